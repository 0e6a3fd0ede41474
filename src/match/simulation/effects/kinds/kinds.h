#pragma once

#include "match/simulation/effects/effect_simulator.h"

namespace Qev::Qaz::Game::Simulation {

/// Chance, set, filter, search, aura, trigger and periodic effects, which only cast other effects.
void AddCompositeEffectSimulators(EffectSimulatorResolver& resolver);
/// The effects that act once on the board.
void AddWareEffectSimulators(EffectSimulatorResolver& resolver);
void AddConnectedSlotEffectSimulator(EffectSimulatorResolver& resolver);
/// The effects on coins, customers and collectibles.
void AddShopEffectSimulators(EffectSimulatorResolver& resolver);

/// Ends the effects on a unit that `parent` cast directly. The unit may be gone.
void EndChildrenOn(IWorld& world, const IEffectState& parent, int32_t unitId);

}  // namespace Qev::Qaz::Game::Simulation
