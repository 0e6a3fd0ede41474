/*
 * Takes a match from its last moves to its exit. Players' results are stored as they arrive, with
 * flags read from the world at that moment, while a controller watches both the store and the
 * simulation for the local player and then calls the exit function. The play procedure learns the
 * outcome by polling an awaiter for a result or a failure. Two helpers capture the screen and
 * measure how long the application was suspended.
 */
#include "match/play/end_of_match.h"

#include "base/async/streams.h"
#include "engine/device/application.h"
#include "engine/render/graphics.h"

namespace Qev::Qaz::Gameplay {
namespace {

enum class Ending { NotYet, Abandoned, Finished };

Ending EndingOf(const WorldState& state, int32_t playerIndex) {
    // Checked first, so abandoning counts even while the match goes on for the others.
    if (Base::At(state.players, playerIndex).hasAbandoned) return Ending::Abandoned;
    const bool hasResult = Base::At(state.gameplayResults.results, playerIndex) != GameplayResults::None;
    return state.phase == WorldPhase::Finished && hasResult ? Ending::Finished : Ending::NotYet;
}

// The parameters are taken by value because the coroutine runs on after the constructor that
// starts it has returned.
Async::Task<> ExitWhenOver(Async::Task<Ending> ending, Async::Task<> result, EndGameController::Waits waits,
                           ExitFromGame exitFromGame, Async::CancellationToken token) {
    co_await Async::WhenAny({ending, result});
    token.ThrowIfCancellationRequested();
    // The result came first. The simulation gets a limited time to report the end; if it does not,
    // the match is left without the viewing delay.
    if (!ending.IsCompleted()) co_await Async::WhenAny({ending, Async::Delay(waits.waitForSimulationTimeout, token)});
    if (ending.IsCompleted()) {
        const bool hasAbandoned = ending.Result() == Ending::Abandoned;
        co_await Async::Delay(hasAbandoned ? waits.minTimeBeforeExitWhenAbandoned : waits.minTimeBeforeExitWhenFinished,
                              token);
        // If the ending came first, the result may still be on its way, and this wait has no time
        // limit.
        co_await result;
    }
    token.ThrowIfCancellationRequested();
    exitFromGame();
}

// A gameplay failure is thrown on as it is, and any other error is wrapped in one. An error that
// is not a standard exception gets an empty message but keeps its description.
[[noreturn]] void FailWith(const std::exception_ptr& error) {
    if (const auto* failure = Base::ErrorAs<GameplayException>(error)) throw *failure;
    const auto* other = Base::ErrorAs<std::exception>(error);
    throw GameplayException(other ? other->what() : "", Base::Describe(error));
}

}  // namespace

// Needs a world that already holds its players, as the list gets one empty slot for each. The size
// is read from the member, since the parameter has been moved from by then.
GameplayResultsHolder::GameplayResultsHolder(WorldProperty world,
                                             const std::shared_ptr<IGameResultForPlayerReceiver>& receiver,
                                             std::shared_ptr<IGameplayPerformanceEvaluator> gamePerformance)
    : _world(std::move(world)),
      _gamePerformance(std::move(gamePerformance)),
      _gameResults(GameResultRecords(_world.value()->players().size())) {
    receiver->gameplayResults().Subscribe([this](const auto& payload) { Store(payload); }).AddTo(*this);
}

void GameplayResultsHolder::Store(const std::shared_ptr<GameResultForPlayerPayload>& payload) {
    const PlayerState& player = Base::At(_world.value()->players(), payload->playerWorldIndex);
    // The flags are written into the shared payload itself, so every holder of it sees them.
    payload->abandoned = player.hasAbandoned;
    payload->restartRequired = player.restartRequired;

    GameResultRecords records = _gameResults.value();
    Base::At(records, payload->playerWorldIndex) = payload;
    // Notification is forced because storing the same payload again leaves an equal list, although
    // its flags may have changed.
    _gameResults.SetAndForceNotify(std::move(records));
}

GameplayResult GameplayResultsHolder::GetGameplayResult() const {
    return {.debugString = "via GameplayResultsHolder.GetGameplayResult",
            .resultRecords = _gameResults.value(),
            .fps = _gamePerformance->fps(),
            .ping = _gamePerformance->rtt(),
            .declinedClientInputCount = _gamePerformance->declinedClientInputCount()};
}

Async::Task<GameplayResult> GameResultAwaiter::WaitForGameResult(Async::CancellationToken token) {
    do {
        // Waiting before looking lets a failure set in the same frame as a result still win.
        co_await Async::NextFrame(token);
        if (_exception) FailWith(_exception);
    } while (!_gamePlayResult);
    co_return *_gamePlayResult;
}

EndGameController::EndGameController(const IGameplayResultsHolder& resultsHolder,
                                     std::shared_ptr<IWorldStateHolder> worldStateHolder, int32_t selfPlayerIndex,
                                     ExitFromGame exitFromGame, Waits waits) {
    // Disposing the controller cancels this token, which ends the waits and prevents a late exit.
    const Async::CancellationToken token = Async::TokenOf(*this);
    const auto endings =
        Rx::EveryUpdate()
            .Select([=] { return EndingOf(*worldStateHolder->PullCurrentWorldState(), selfPlayerIndex); })
            .Where([](Ending ending) { return ending != Ending::NotYet; });
    const auto results = resultsHolder.gameResults().Where(
        [=](const GameResultRecords& records) { return Base::At(records, selfPlayerIndex) != nullptr; });
    const Async::Task<Ending> ending = Async::FirstValue(endings, token);
    ExitWhenOver(ending, Async::FirstValue(results, token), waits, std::move(exitFromGame), token).Forget();
}

Async::Task<std::shared_ptr<Engine::Texture>> ScreenshotMaker::Capture() {
    // Waiting for the next frame first lets changes made just before the call be drawn, and its
    // end is when the picture is complete.
    co_await Async::NextFrame();
    co_await Async::EndOfFrame();
    co_return Engine::Graphics::CaptureScreen();
}

GameSuspendResumeHandler::GameSuspendResumeHandler() : _suspendTime(Base::DateTime::MaxValue()) {
    Add(Engine::Application::OnPause([this](bool isPaused) { OnApplicationPause(isPaused); }));
}

void GameSuspendResumeHandler::OnApplicationPause(bool isPaused) {
    const Base::DateTime now = Base::UtcNow();
    // A pause stores its time and a return takes it out, putting the marker for "not paused" back.
    // Leaving at 12:00:00 and returning at 12:01:30 reports 90. A second pause without a return
    // restarts the count.
    const Base::DateTime since = std::exchange(_suspendTime, isPaused ? now : Base::DateTime::MaxValue());
    if (!isPaused) _resume.OnNext(Base::ToInt64((now - since).totalSeconds()));
}

}  // namespace Qev::Qaz::Gameplay
