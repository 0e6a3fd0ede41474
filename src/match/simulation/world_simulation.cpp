/*
 * Runs one simulation step: validation, then inputs, then the clock, then the simulators in their
 * given order, all on one reused world object.
 */
#include "match/simulation/world_simulation.h"

namespace Qev::Qaz::Game::Simulation {

WorldSimulation::WorldSimulation(WorldFactory worldFactory, std::shared_ptr<ISimulator> validation,
                                 std::shared_ptr<IWorldInputApplicator> inputApplicator,
                                 std::vector<std::shared_ptr<ISimulator>> simulators)
    : _world(std::move(worldFactory)),
      _validation(std::move(validation)),
      _inputApplicator(std::move(inputApplicator)),
      _simulators(std::move(simulators)) {}

const FrameInputs& WorldSimulation::AdvanceWorldState(const std::shared_ptr<WorldState>& worldState,
                                                      int32_t deltaTimeMS, const FrameInputs& inputs) {
    IWorld& world = _world.Over(worldState);
    _validation->Simulate(world, 0);
    const FrameInputs& applied = _inputApplicator->ApplyInputs(worldState, inputs);
    // Checked after the inputs, so they are applied even while paused and an input can lift the
    // pause within the same step.
    if (worldState->pauseCounter != 0) return applied;

    worldState->timestampSimMS = Base::WrappingAdd(worldState->timestampSimMS, deltaTimeMS);
    // By now a negative delta has already moved the clock back, but it runs no simulators. A delta
    // of zero still runs them.
    if (deltaTimeMS < 0 || world.isAllFinished()) return applied;

    // Converting before dividing keeps the fraction: 500 ms becomes 0.5 s, where integer division
    // would give 0.
    const FixedPoint dt = FixedPoint(deltaTimeMS) / 1000;
    for (const auto& simulator : _simulators) simulator->Simulate(world, dt);
    return applied;
}

}  // namespace Qev::Qaz::Game::Simulation
