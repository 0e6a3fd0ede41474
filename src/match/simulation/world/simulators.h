#pragma once

#include "match/simulation/simulator.h"

// The simulators that keep the board running.

namespace Qev::Qaz::Game::Simulation {

/// Rebuilds the derived fields of the state: the ware of each slot and the effects of each unit.
class Simulator_ValidateNonSerializedFields final : public ISimulator {
public:
    void Simulate(IWorld& world, FixedPoint dt) override;
};

/// Drops the events that are more than 200 ms old and lists the others as recent.
class Simulator_Events final : public ISimulator {
public:
    void Simulate(IWorld& world, FixedPoint dt) override;

private:
    std::vector<int32_t> _expired;
};

/// Lands the wares that fly onto the board.
class Simulator_DeliverItems final : public ISimulator {
public:
    void Simulate(IWorld& world, FixedPoint dt) override;
};

/// Lands the wares that fly between slots.
class Simulator_TransitionItems final : public ISimulator {
public:
    void Simulate(IWorld& world, FixedPoint dt) override;
};

/// Rebuilds each living unit's modifiers from the modifier effects on it.
class Simulator_UnitModifiers final : public ISimulator {
public:
    void Simulate(IWorld& world, FixedPoint dt) override;
};

/// Runs the match timer.
class Simulator_Timer final : public ISimulator {
public:
    void Simulate(IWorld& world, FixedPoint dt) override;
};

/// Takes each unit without health one stage nearer to its removal.
class Simulator_UnitLifecycle final : public ISimulator {
public:
    void Simulate(IWorld& world, FixedPoint dt) override;

private:
    std::vector<int32_t> _ids;
};

/// Folds modifiers into the behaviour of units and the tips of customers.
class Simulator_Stats final : public ISimulator {
public:
    void Simulate(IWorld& world, FixedPoint dt) override;
};

/// Uses each spawner when its delay has passed and the board has room.
class Simulator_Spawners final : public ISimulator {
public:
    void Simulate(IWorld& world, FixedPoint dt) override;
};

}  // namespace Qev::Qaz::Game::Simulation
