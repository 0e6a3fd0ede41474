#include "delivery/refused_content.h"

#include <algorithm>

#include "base/errors.h"
#include "delivery/files/downloadable_files.h"
#include "engine/net/network.h"

namespace Qev::Delivery {

ContentFailure ContentFailureOf(const std::exception_ptr& failure) {
    if (!failure) return ContentFailure::None;
    // A file larger than the game takes is refused as one that does not read would be, whoever made it so large.
    if (Base::ErrorAs<Engine::ReplyTooLargeException>(failure)) return ContentFailure::Unusable;
    const bool isUndelivered = Base::ErrorAs<DownloadableFiles::FileNotAvailableException>(failure) ||
                               Base::ErrorAs<DownloadableFiles::FileCutShortException>(failure) ||
                               Base::ErrorAs<Engine::RedirectRefusedException>(failure) ||
                               Base::ErrorAs<Engine::MalformedAnswerException>(failure);
    if (isUndelivered) return ContentFailure::Undelivered;
    // A time-out of its own is an answer that came too slowly; one that holds a cause is told by it.
    if (const auto* timeout = Base::ErrorAs<Base::TimeoutException>(failure))
        return timeout->inner() ? ContentFailureOf(timeout->inner()) : ContentFailure::Undelivered;
    const bool isElsewhere =
        Base::ErrorAs<Base::IOException>(failure) || Base::ErrorAs<Base::OperationCanceledException>(failure);
    if (isElsewhere) return ContentFailure::None;
    const auto* wrapper = Base::ErrorAs<Base::Exception>(failure);
    return wrapper && wrapper->inner() ? ContentFailureOf(wrapper->inner()) : ContentFailure::Unusable;
}

bool IsRefusedContent(const std::exception_ptr& failure) {
    return ContentFailureOf(failure) == ContentFailure::Unusable;
}

void RefusedContent::Refuse(Refusal refusal) {
    const auto same = std::ranges::find(_refusals, refusal.part, &Refusal::part);
    if (same == _refusals.end()) _refusals.push_back(refusal);
}

std::vector<RefusedContent::Refusal> RefusedContent::Take() { return std::exchange(_refusals, {}); }

}  // namespace Qev::Delivery
