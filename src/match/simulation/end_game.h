#pragma once

#include "match/simulation/completion_params.h"
#include "match/simulation/mission_conditions.h"

namespace Qev::Qaz::Game::Simulation {

/// The ware of a tier on the merge chain of `ware`, or the end of the chain in that direction.
const WareRef& GetWareWithSameTier(const WareRef& ware, int32_t targetTier);

/// Gives each player a result and then closes the match: a wait, the leftover wares turned into coins, another wait.
class Simulator_EndGame final : public ISimulator {
public:
    Simulator_EndGame(const GameplayConfigRef& config, MissionCompletionParams timings,
                      std::shared_ptr<const IGameplayConditionChecker> conditionChecker);

    void Simulate(IWorld& world, FixedPoint dt) override;

private:
    void UpdateResults(IWorld& world) const;
    void AdvancePhase(IWorld& world, FixedPoint dt) const;

    /// True once nothing is left to collect.
    bool AutoCollect(IWorld& world, PlayerState& player, FixedPoint dt) const;
    void PlanAutoCollection(const IWorld& world, PlayerState& player) const;
    void Act(IWorld& world, PlayerState& player, int32_t position) const;
    static const WareState* WareToActOn(const IWorld& world, const PlayerState& player, int32_t slotId);
    void Transform(IWorld& world, int32_t playerIndex, const WareState& ware, bool isFirst) const;

    std::shared_ptr<const IGameplayConditionChecker> _conditionChecker;
    const GameplayConfigRef& _config;
    MissionCompletionParams _timings;
};

}  // namespace Qev::Qaz::Game::Simulation
