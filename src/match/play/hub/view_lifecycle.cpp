#include "match/play/hub/view_lifecycle.h"

#include <array>

#include "base/rx/rx.h"

namespace Qev::Qaz::Gameplay {
namespace {

using Phase = ViewLifecycle::Phase;

/// One subject for each phase, in running order.
using Turns = std::array<Rx::Subject<>, static_cast<size_t>(Phase::Cheats) + 1>;

/// The frame loop owns the turns, so they end with it.
std::shared_ptr<Turns> CurrentTurns() {
    static std::weak_ptr<Turns> current;
    if (auto turns = current.lock()) return turns;
    const auto turns = std::make_shared<Turns>();
    Base::FrameLoop::Current().Subscribe(Base::FramePhase::Update, [turns] {
        for (const Rx::Subject<>& turn : *turns) Base::FrameLoop::Current().RunGuarded([&] { turn.OnNext(); });
    });
    current = turns;
    return turns;
}

}  // namespace

Rx::Observable<Phase> ViewLifecycle::EveryUpdate(Phase phase) {
    return (*CurrentTurns())[static_cast<size_t>(phase)].Select([phase] { return phase; });
}

}  // namespace Qev::Qaz::Gameplay
