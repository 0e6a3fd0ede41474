#pragma once

#include "match/simulation/lockstep/inputs.h"
#include "match/simulation/world/writable_world.h"

namespace Qev::Qaz::Game::Simulation {

/// Carries out the inputs of a frame.
class IWorldInputApplicator {
public:
    virtual ~IWorldInputApplicator() = default;

    /// Returns the inputs without those that were declined; the list is valid until the next call.
    virtual const FrameInputs& ApplyInputs(const std::shared_ptr<WorldState>& worldState,
                                           const FrameInputs& inputs) = 0;
};

/// Knows the commands of players, but no cheats.
class WorldInputApplicator : public IWorldInputApplicator {
public:
    explicit WorldInputApplicator(WorldFactory worldFactory) : _world(std::move(worldFactory)) {}

    const FrameInputs& ApplyInputs(const std::shared_ptr<WorldState>& worldState, const FrameInputs& inputs) override;

protected:
    /// False when the input no longer fits the world. Throws for a kind that it does not know.
    virtual bool TryApplyInput(IWorld& world, int32_t playerIndex, const InputData* inputData);

    [[noreturn]] static void FailUnhandled(const InputData* inputData);

private:
    ReusableWorld _world;
    FrameInputs _applied;
};

}  // namespace Qev::Qaz::Game::Simulation
