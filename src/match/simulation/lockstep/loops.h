#pragma once

#include <limits>

#include "match/simulation/full_simulation.h"
#include "match/simulation/lockstep/gameplay_controller.h"
#include "match/simulation/lockstep/match_host.h"
#include "match/simulation/lockstep/world_state_holder.h"

namespace Qev::Qaz::Game::Simulation {

/// Brings the world up to the clock.
class IClientSimulationLoop {
public:
    virtual ~IClientSimulationLoop() = default;

    /// False while the loop cannot work.
    virtual bool Update() = 0;
};

/// Simulates every frame that has fully elapsed, however many that are, and then publishes the state.
class WorldSimulationLoop final : public IClientSimulationLoop {
public:
    /// Creates the world at the clock's current time and builds its board.
    WorldSimulationLoop(std::shared_ptr<const IClock> clock, const FullSimulation& simulation,
                        std::shared_ptr<IClientInputHistory> inputHistory,
                        std::shared_ptr<IWorldStatePublisher> publisher);

    bool Update() override;

private:
    std::shared_ptr<const IClock> _clock;
    std::shared_ptr<IWorldSimulation> _worldSimulation;
    std::shared_ptr<IClientInputHistory> _inputHistory;
    std::shared_ptr<IWorldStatePublisher> _publisher;
    std::shared_ptr<WorldState> _worldState;
    /// The next frame to simulate.
    int32_t _currentClockFrame = 0;
};

/// Runs a match from the engine's frames.
class IWorldUpdateLoop {
public:
    virtual ~IWorldUpdateLoop() = default;

    /// The match runs until the result is disposed.
    virtual Base::Disposable Run() = 0;
};

/// How the running of a match is going.
class IWorldUpdateStatus {
public:
    virtual ~IWorldUpdateStatus() = default;

    /// Null, or a `GameplayException` for the latest error that nobody handled while the match ran.
    virtual Rx::ReadOnlyProperty<std::exception_ptr> exception() const = 0;
    virtual bool connectedAndWorking() const = 0;
};

/// Ticks the clock and the simulation loop in every engine frame, and fails when the loop stays stalled for too long.
class WorldUpdateLoop final : public IWorldUpdateLoop,
                              public IWorldUpdateStatus,
                              public std::enable_shared_from_this<WorldUpdateLoop> {
public:
    WorldUpdateLoop(std::shared_ptr<IClockControl> clock, std::shared_ptr<IClientSimulationLoop> clientSimulationLoop,
                    std::shared_ptr<IRootEngineUnhandledExceptionHook> exceptionHook,
                    std::function<bool()> netConnected, int32_t disconnectionTimeoutMS);

    /// The loop must be owned by a shared pointer; it stays alive while it runs.
    Base::Disposable Run() override;
    Rx::ReadOnlyProperty<std::exception_ptr> exception() const override { return _exception; }
    bool connectedAndWorking() const override { return _connectedAndWorking; }

private:
    static constexpr int32_t NoDeadline = std::numeric_limits<int32_t>::max();

    void OnFrame();
    void TrackConnection(bool hasWorked);
    void ArmDeadline();

    std::shared_ptr<IClockControl> _clock;
    std::shared_ptr<IClientSimulationLoop> _simulationLoop;
    std::shared_ptr<IRootEngineUnhandledExceptionHook> _exceptionHook;
    std::function<bool()> _netConnected;
    int32_t _disconnectionTimeoutMs;
    int32_t _disconnectTimestampMS = NoDeadline;
    bool _connectedAndWorking = false;
    bool _hasEverSimulated = false;
    Rx::Property<std::exception_ptr> _exception;
};

}  // namespace Qev::Qaz::Game::Simulation
