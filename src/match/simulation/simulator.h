#pragma once

#include "match/simulation/world/writable_world.h"

namespace Qev::Qaz::Game::Simulation {

/// Looks after one aspect of the world in every step. It keeps no match data, so it can step several states in turn.
class ISimulator {
public:
    virtual ~ISimulator() = default;

    /// `dt` is the length of the step in seconds.
    virtual void Simulate(IWorld& world, FixedPoint dt) = 0;
};

}  // namespace Qev::Qaz::Game::Simulation
