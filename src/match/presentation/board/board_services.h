#pragma once

#include "match/play/contract/game_loop_analytics.h"
#include "match/presentation/names.h"
#include "match/simulation/lockstep/gameplay_controller.h"

namespace Qev::Qaz::Game::Views {

/// The board belongs to the first player.
inline constexpr int32_t BoardPlayerIndex = 0;

/// What every controller of something that can be dragged, or dropped on, works with.
struct BoardServices {
    WorldProperty world;
    std::shared_ptr<IHudModel> hudModel;
    std::shared_ptr<IHudCallbacks> hudCallbacks;
    std::shared_ptr<IGameplayController> gameplayController;
    std::shared_ptr<IGameLoopAnalytics> analytics;

    const IReadOnlyWorld& now() const { return *world.value(); }
    const ConsumableState& Consumable(int32_t index) const {
        return Base::At(Base::At(now().players(), BoardPlayerIndex).consumables, index);
    }
    /// Whether a tutorial's lock leaves `id` alone.
    bool IsAllowed(const IdList& exceptions, int32_t id) const {
        return !hudModel->mergeLocked().value() || Base::Contains(exceptions, id);
    }
};

}  // namespace Qev::Qaz::Game::Views
