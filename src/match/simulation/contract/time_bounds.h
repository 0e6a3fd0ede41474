#pragma once

#include <string>

#include "base/time.h"

namespace Qev::Qaz::Portable::Shared {

/// One window of a period of activity, in UTC. Both ends are exclusive.
struct TimeBounds {
    Base::DateTime startBound;
    Base::DateTime endBound;
    /// The end of the current activation: `endBound`, unless an activation duration cuts it shorter.
    Base::DateTime endTime;

    bool Same(const TimeBounds& other) const;
    std::string ToString() const;
};

}  // namespace Qev::Qaz::Portable::Shared
