#pragma once

#include <cstdint>

#include "base/rx/observable.h"

namespace Qev::Qaz::UI::Meta {

/// The tick that all countdowns on the screen share, so that they change together.
struct TimerUtility {
    /// Gives -1 at once, then the seconds of game time, from 0, for as long as anybody has been listening.
    static Rx::Observable<int64_t> EverySecond();
};

}  // namespace Qev::Qaz::UI::Meta
