#pragma once

#include "match/play/contract/delegates.h"
#include "match/play/contract/game_loop_analytics.h"
#include "match/simulation/lockstep/offline_results.h"

namespace Qev::Qaz::Gameplay {

class IGameplayResultsHolder {
public:
    virtual ~IGameplayResultsHolder() = default;

    virtual Rx::ReadOnlyProperty<GameResultRecords> gameResults() const = 0;
    /// The outcome as far as it is known now, without a last frame.
    virtual GameplayResult GetGameplayResult() const = 0;
};

/// Collects each player's result as it arrives.
class GameplayResultsHolder final : public IGameplayResultsHolder, public WithCompositeDisposable {
public:
    GameplayResultsHolder(WorldProperty world, const std::shared_ptr<IGameResultForPlayerReceiver>& receiver,
                          std::shared_ptr<IGameplayPerformanceEvaluator> gamePerformance);

    Rx::ReadOnlyProperty<GameResultRecords> gameResults() const override { return _gameResults; }
    GameplayResult GetGameplayResult() const override;

private:
    void Store(const std::shared_ptr<GameResultForPlayerPayload>& payload);

    WorldProperty _world;
    std::shared_ptr<IGameplayPerformanceEvaluator> _gamePerformance;
    Rx::Property<GameResultRecords> _gameResults;
};

/// Takes the outcome of a match, a result or a failure, to its play procedure.
class GameResultAwaiter final : public Base::Object, public std::enable_shared_from_this<GameResultAwaiter> {
public:
    void SetException(std::exception_ptr exception) { _exception = std::move(exception); }
    void SetGamePlayResult(GameplayResult result) { _gamePlayResult = std::move(result); }

    /// Looks once in each frame, from the next on. A failure wins over a result, and comes as a `GameplayException`.
    Async::Task<GameplayResult> WaitForGameResult(Async::CancellationToken token);

private:
    std::optional<GameplayResult> _gamePlayResult;
    std::exception_ptr _exception;
};

/// Leaves the match once the local player has a result, after letting them look at the final board.
class EndGameController final : public WithCompositeDisposable {
public:
    struct Waits {
        Base::TimeSpan minTimeBeforeExitWhenAbandoned;
        Base::TimeSpan minTimeBeforeExitWhenFinished;
        /// How long a result that has arrived waits for the simulation to report the end.
        Base::TimeSpan waitForSimulationTimeout;
    };

    EndGameController(const IGameplayResultsHolder& resultsHolder, std::shared_ptr<IWorldStateHolder> worldStateHolder,
                      int32_t selfPlayerIndex, ExitFromGame exitFromGame, Waits waits);
};

namespace ScreenshotMaker {

/// The screen at the end of the next frame.
Async::Task<std::shared_ptr<Engine::Texture>> Capture();

}  // namespace ScreenshotMaker

class IGameSuspendResumeHandler {
public:
    virtual ~IGameSuspendResumeHandler() = default;

    /// The whole seconds that the application was away, each time it comes back.
    virtual Rx::Observable<int64_t> resume() const = 0;
};

/// A resume that no pause came before reports a negative time.
class GameSuspendResumeHandler final : public IGameSuspendResumeHandler, public WithCompositeDisposable {
public:
    GameSuspendResumeHandler();

    Rx::Observable<int64_t> resume() const override { return _resume; }

private:
    void OnApplicationPause(bool isPaused);

    Rx::Subject<int64_t> _resume;
    Base::DateTime _suspendTime;
};

}  // namespace Qev::Qaz::Gameplay
