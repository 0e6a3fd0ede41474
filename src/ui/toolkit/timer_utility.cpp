#include "ui/toolkit/timer_utility.h"

#include <memory>

#include "base/frame_loop.h"

namespace Qev::Qaz::UI::Meta {

Rx::Observable<int64_t> TimerUtility::EverySecond() {
    // The tick belongs to one frame loop. That holds it through a step which does nothing, and drops it as it ends.
    static std::weak_ptr<Rx::Observable<int64_t>> current;
    if (const auto ticks = current.lock()) return *ticks;
    const auto ticks =
        std::make_shared<Rx::Observable<int64_t>>(Rx::Interval(Base::TimeSpan::FromSeconds(1)).Share().StartWith(-1));
    Base::FrameLoop::Current().Subscribe(Base::FramePhase::Destruction, [ticks] {});
    current = ticks;
    return *ticks;
}

}  // namespace Qev::Qaz::UI::Meta
