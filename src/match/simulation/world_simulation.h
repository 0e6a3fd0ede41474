#pragma once

#include "match/simulation/lockstep/input_applicator.h"
#include "match/simulation/simulator.h"

namespace Qev::Qaz::Game::Simulation {

/// The one entry point of the simulation.
class IWorldSimulation {
public:
    virtual ~IWorldSimulation() = default;

    /// Applies the inputs and, unless the world is paused, moves its time on and runs the simulators. Returns the
    /// inputs that were applied, by player; the list is valid until the next step. A failure leaves the state half
    /// changed.
    virtual const FrameInputs& AdvanceWorldState(const std::shared_ptr<WorldState>& worldState, int32_t deltaTimeMS,
                                                 const FrameInputs& inputs) = 0;
};

class WorldSimulation final : public IWorldSimulation {
public:
    /// The simulators run in the order given.
    WorldSimulation(WorldFactory worldFactory, std::shared_ptr<ISimulator> validation,
                    std::shared_ptr<IWorldInputApplicator> inputApplicator,
                    std::vector<std::shared_ptr<ISimulator>> simulators);

    const FrameInputs& AdvanceWorldState(const std::shared_ptr<WorldState>& worldState, int32_t deltaTimeMS,
                                         const FrameInputs& inputs) override;

private:
    ReusableWorld _world;
    std::shared_ptr<ISimulator> _validation;
    std::shared_ptr<IWorldInputApplicator> _inputApplicator;
    std::vector<std::shared_ptr<ISimulator>> _simulators;
};

}  // namespace Qev::Qaz::Game::Simulation
