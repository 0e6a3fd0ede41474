#include "delivery/refused_content.h"

#include <algorithm>

#include "base/errors.h"
#include "delivery/files/downloadable_files.h"
#include "engine/net/network.h"

namespace Qev::Delivery {

bool IsRefusedContent(const std::exception_ptr& failure) {
    if (!failure) return false;
    // A file larger than the game takes is refused as one that does not read would be, whoever made it so large.
    if (Base::ErrorAs<Engine::ReplyTooLargeException>(failure)) return true;
    const bool isElsewhere = Base::ErrorAs<Base::IOException>(failure) ||
                             Base::ErrorAs<Base::TimeoutException>(failure) ||
                             Base::ErrorAs<Base::OperationCanceledException>(failure) ||
                             Base::ErrorAs<DownloadableFiles::FileNotAvailableException>(failure);
    if (isElsewhere) return false;
    // A wrapper that names the file blames whatever it holds.
    const auto* wrapper = Base::ErrorAs<Base::Exception>(failure);
    return !wrapper || !wrapper->inner() || IsRefusedContent(wrapper->inner());
}

void RefusedContent::Refuse(Refusal refusal) {
    const auto same = std::ranges::find(_refusals, refusal.part, &Refusal::part);
    if (same == _refusals.end()) _refusals.push_back(refusal);
}

std::vector<RefusedContent::Refusal> RefusedContent::Take() { return std::exchange(_refusals, {}); }

}  // namespace Qev::Delivery
