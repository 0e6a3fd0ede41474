#pragma once

#include <string>

#include "base/time.h"

namespace Qev::Qaz::Portable::Shared {

/// One window of a period of activity, in UTC: from `startBound` up to, but without, `endBound`.
struct TimeBounds {
    Base::DateTime startBound;
    Base::DateTime endBound;
    /// The end of the current activation, also exclusive: `endBound`, unless an activation duration cuts it shorter.
    Base::DateTime endTime;

    bool Same(const TimeBounds& other) const;
    std::string ToString() const;
};

}  // namespace Qev::Qaz::Portable::Shared
