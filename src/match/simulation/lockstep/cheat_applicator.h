/*
 * Extends the base applicator to developer inputs by overriding its step for a single input, while
 * the inherited ApplyInputs still walks the players and clears declined entries; the parameters
 * are kept for that step.
 */
#pragma once

#include "match/simulation/contract/simulation_parameters.h"
#include "match/simulation/lockstep/input_applicator.h"

namespace Qev::Qaz::Game::Simulation {

/// Knows the cheats as well as the commands of players.
class WorldCheatInputApplicator final : public WorldInputApplicator {
public:
    WorldCheatInputApplicator(SimulationParameters parameters, WorldFactory worldFactory)
        : WorldInputApplicator(std::move(worldFactory)), _parameters(std::move(parameters)) {}

private:
    bool TryApplyInput(IWorld& world, int32_t playerIndex, const InputData* inputData) override;

    SimulationParameters _parameters;
};

}  // namespace Qev::Qaz::Game::Simulation
