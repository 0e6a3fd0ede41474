/*
 * Renders an exception and its inner ones as numbered text, and gives the local time as a decimal
 * tick count.
 */
#include "app/root/callback_http_logger.h"

#include "base/errors.h"
#include "base/format.h"
#include "base/frame_loop.h"

namespace Qev::Qaz {

void CallbackHttpLogger::Exception(std::string_view, std::string_view, std::exception_ptr error) {
    // A null error has no chain to describe.
    if (!error) return;
    try {
        [[maybe_unused]] const std::string chain = DescribeChain(error);
    } catch (...) {
        // Nothing may fail the request that is being told of.
    }
}

std::string CallbackHttpLogger::DescribeChain(const std::exception_ptr& error) {
    std::string chain;
    int position = 1;
    for (std::exception_ptr link = error; link; ++position) {
        chain += Base::Format("{0}: {1} {2}\n", position, Base::MessageOf(link), Base::OriginOf(link));
        // Only a Base::Exception can lead to an inner error, so a link of another type is the last
        // one listed.
        const auto* own = Base::ErrorAs<Base::Exception>(link);
        link = own ? own->inner() : nullptr;
    }
    return chain;
}

std::string CallbackHttpLogger::GetFormattedTime() { return std::to_string(Base::UtcNow().ToLocalTime().ticks()); }

}  // namespace Qev::Qaz
