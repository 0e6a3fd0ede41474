/*
 * Drives a match from the engine's frame loop. On every engine frame WorldUpdateLoop first moves
 * the clock, then checks the disconnection deadline, and then lets the simulation loop catch up.
 * WorldSimulationLoop advances its state by one fixed step for each finished clock frame and
 * publishes the result. The outcome of that update feeds back into the deadline for the next
 * frame.
 */
#include "match/simulation/lockstep/loops.h"

#include "base/frame_loop.h"

namespace Qev::Qaz::Game::Simulation {

WorldSimulationLoop::WorldSimulationLoop(std::shared_ptr<const IClock> clock, const FullSimulation& simulation,
                                         std::shared_ptr<IClientInputHistory> inputHistory,
                                         std::shared_ptr<IWorldStatePublisher> publisher)
    : _clock(std::move(clock)),
      _worldSimulation(simulation.worldSimulation),
      _inputHistory(std::move(inputHistory)),
      _publisher(std::move(publisher)),
      _worldState(simulation.initialWorldStateFactory->Create(_clock->currentTimeMS())) {
    // A step of zero length without inputs runs the simulation once over the fresh state before
    // any frame counts.
    _worldSimulation->AdvanceWorldState(_worldState, 0, {});
}

bool WorldSimulationLoop::Update() {
    // Runs only frames the clock has left behind. With 3 as the next frame and the clock at 6, it
    // runs 3, 4 and 5; frame 6 waits until the clock shows 7.
    for (; _currentClockFrame < _clock->currentFrame(); ++_currentClockFrame) {
        const FrameInputStruct& frame = _inputHistory->GetConsolidatedFrameInput(_currentClockFrame);
        _worldSimulation->AdvanceWorldState(_worldState, _clock->frameLengthMS(), frame.inputs);
    }
    _publisher->PublishWorldState(_worldState, _worldState);
    // True even when no frame was due, so with this loop the deadline is lifted at the first
    // update.
    return true;
}

WorldUpdateLoop::WorldUpdateLoop(std::shared_ptr<IClockControl> clock,
                                 std::shared_ptr<IClientSimulationLoop> clientSimulationLoop,
                                 std::shared_ptr<IRootEngineUnhandledExceptionHook> exceptionHook,
                                 std::function<bool()> netConnected, int32_t disconnectionTimeoutMS)
    : _clock(std::move(clock)),
      _simulationLoop(std::move(clientSimulationLoop)),
      _exceptionHook(std::move(exceptionHook)),
      _netConnected(std::move(netConnected)),
      _disconnectionTimeoutMs(disconnectionTimeoutMS) {}

// The caller must keep the returned subscription, as disposing it ends the ticking and removes the
// exception hook.
Base::Disposable WorldUpdateLoop::Run() {
    _connectedAndWorking = true;
    _hasEverSimulated = false;
    ArmDeadline();

    // The callback owns a share of the loop, which must itself be held by a shared_ptr for
    // shared_from_this to work.
    const auto ticking = Base::FrameLoop::Current().Subscribe(Base::FramePhase::Update,
                                                              [self = shared_from_this()] { self->OnFrame(); });
    _exceptionHook->SetUnhandledExceptionsHook([exception = _exception](const auto& message, const auto& stackTrace) {
        exception.Set(std::make_exception_ptr(GameplayException(message, stackTrace)));
    });
    return Base::Disposable::CreateSubscription([ticking, hook = _exceptionHook] {
        ticking.Dispose();
        hook->SetUnhandledExceptionsHook(nullptr);
    });
}

void WorldUpdateLoop::OnFrame() {
    _clock->Update();
    // Measured in clock time, so the timeout does not run while the clock stands still.
    if (_clock->currentTimeMS() >= _disconnectTimestampMS) throw Base::Exception("Disconnection timeout!");
    // Before the zero frame nothing is simulated and the connection is not judged.
    if (_clock->currentFrame() >= 0) TrackConnection(_simulationLoop->Update());
}

void WorldUpdateLoop::TrackConnection(bool hasWorked) {
    _hasEverSimulated |= hasWorked;
    if (hasWorked) {
        _disconnectTimestampMS = NoDeadline;
    } else if (_hasEverSimulated) {
        // Arms only on the change from working to failing; arming on each failing frame would push
        // the deadline ahead forever.
        if (_connectedAndWorking) ArmDeadline();
    } else if (!_netConnected() && _disconnectTimestampMS - _clock->currentTimeMS() >= _disconnectionTimeoutMs / 2) {
        // The first connection gets half the timeout before it counts as a problem.
        return;
    }
    _connectedAndWorking = hasWorked;
}

void WorldUpdateLoop::ArmDeadline() {
    _disconnectTimestampMS = Base::WrappingAdd(_clock->currentTimeMS(), _disconnectionTimeoutMs);
}

}  // namespace Qev::Qaz::Game::Simulation
