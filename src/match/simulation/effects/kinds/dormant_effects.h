#pragma once

#include "match/simulation/effects/conditions.h"
#include "match/simulation/effects/effect_simulator.h"

// The simulators of the two states that no cast makes. The resolver does not list them.

namespace Qev::Qaz::Game::Simulation {

/// Keeps the child effect on the target while the condition holds.
class ConditionalEffectSimulator final : public EffectSimulator<ConditionalEffect> {
    void Update(IWorld& world, ConditionalEffect& effect) override;
    void Finish(IWorld& world, ConditionalEffect& effect) override;

    EffectConditions::EffectConditionResolver _conditionResolver;
};

/// Casts the child effect on the first empty slot of the pattern, else on a random empty slot, else on the target.
class MoveWareToRandomEmptySlotEffectSimulator final : public EffectSimulator<SearchRandomEmptySlotEffect> {
    void Start(IWorld& world, SearchRandomEmptySlotEffect& effect) override;
};

}  // namespace Qev::Qaz::Game::Simulation
