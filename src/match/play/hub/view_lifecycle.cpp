/*
 * Gives the update of one shared frame subscription out as a stream for each phase, raised in the
 * order in which the enum declares them. A subscriber finds the live source or makes a new one.
 */
#include "match/play/hub/view_lifecycle.h"

#include <array>

#include "base/rx/rx.h"

namespace Qev::Qaz::Gameplay {
namespace {

using Phase = ViewLifecycle::Phase;

/// The one per-frame source. The frame loop owns it, until a frame finds nobody listening.
class PhaseSource {
public:
    static std::shared_ptr<PhaseSource> Current() {
        static std::weak_ptr<PhaseSource> current;
        if (auto source = current.lock(); source && source->_ticks) return source;
        const auto source = std::make_shared<PhaseSource>();
        const auto ticks = Base::FrameLoop::Current().Subscribe(Base::FramePhase::Update, [source] { source->Tick(); });
        source->_ticks = ticks;
        current = source;
        return source;
    }

    Rx::Observable<> Turn(Phase phase) const { return _turns[static_cast<size_t>(phase)]; }

private:
    void Tick() {
        // The source ends its own tick when nobody listens. Current also checks `_ticks`, so the
        // next subscriber gets a new source, not this stopped one.
        if (std::ranges::none_of(_turns, &Rx::Subject<>::HasObservers)) return std::exchange(_ticks, {}).Dispose();
        for (const Rx::Subject<>& turn : _turns) Base::FrameLoop::Current().RunGuarded([&] { turn.OnNext(); });
    }

    std::array<Rx::Subject<>, static_cast<size_t>(Phase::Cheats) + 1> _turns;
    Base::Disposable _ticks;
};

}  // namespace

Rx::Observable<Phase> ViewLifecycle::EveryUpdate(Phase phase) {
    // Deferred, because a stream kept past an idle frame must look the source up again on
    // subscription.
    return Rx::Defer([phase] { return PhaseSource::Current()->Turn(phase).Select([phase] { return phase; }); });
}

}  // namespace Qev::Qaz::Gameplay
