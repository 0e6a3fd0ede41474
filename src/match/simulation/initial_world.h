#pragma once

#include "match/simulation/contract/simulation_parameters.h"
#include "match/simulation/simulator.h"

namespace Qev::Qaz::Game::Simulation {

/// Makes the first state of a match. It has no board until its first step.
class IInitialWorldStateFactory {
public:
    virtual ~IInitialWorldStateFactory() = default;

    /// The creation time is also the seed of the match.
    virtual std::shared_ptr<WorldState> Create(int32_t creationTimestamp) const = 0;
};

class InitialWorldStateFactory final : public IInitialWorldStateFactory {
public:
    InitialWorldStateFactory(SimulationParameters parameters, std::shared_ptr<const ILevelManager> levelManager,
                             std::shared_ptr<IExpressionEvaluator> evaluator);

    std::shared_ptr<WorldState> Create(int32_t creationTimestamp) const override;

private:
    PlayerState CreatePlayer(int32_t playerIndex) const;
    WareSpawnerState CreateSpawner(int32_t playerIndex, const WareSpawnerRef& record, int32_t level) const;

    SimulationParameters _parameters;
    std::shared_ptr<const ILevelManager> _levelManager;
    std::shared_ptr<IExpressionEvaluator> _evaluator;
};

/// Builds the board in a state's first step: the units, the starting wares, the consumables and the global effects.
class Simulator_Initializer final : public ISimulator {
public:
    Simulator_Initializer(SimulationParameters parameters, const GameplayConfigRef& config);

    void Simulate(IWorld& world, FixedPoint dt) override;

private:
    void CreatePlayerUnits(IWorld& world) const;
    void CreateSlots(IWorld& world) const;
    void PlaceFixedWares(IWorld& world) const;
    void PlaceRandomWares(IWorld& world) const;
    void HandOutConsumables(IWorld& world) const;
    void CastGlobalEffects(IWorld& world) const;

    SimulationParameters _parameters;
    const MissionRef& _mission;
    const GameplayConfigRef& _config;
};

}  // namespace Qev::Qaz::Game::Simulation
