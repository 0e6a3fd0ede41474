/*
 * Takes a match from the start of its world loop to its result, and cleans up after it. PlayMatch
 * runs the procedure, which starts the services in order and then waits on the GameResultAwaiter.
 * ExitMatch is the other end of that wait: it hands over the result or the failure that lets the
 * procedure finish. What the procedure holds is released before PlayMatch passes the outcome on.
 */
#include "match/play/play_procedure.h"

#include "app/shell/root_view_model.h"
#include "content/records/records.h"
#include "match/play/end_of_match.h"
#include "match/play/gameplay_factory.h"
#include "match/play/match_services.h"
#include "match/presentation/audio_behaviours.h"
#include "match/presentation/board/consumables.h"
#include "match/presentation/board/customer_slots.h"
#include "match/presentation/board/flights.h"
#include "match/presentation/board/ware_slots.h"
#include "match/presentation/input/drag_and_drop.h"
#include "match/presentation/scene_handle.h"
#include "match/presentation/vfx/visual_effects.h"
#include "match/simulation/diagnostics/spawn_monitor.h"
#include "match/simulation/effects/seeds.h"
#include "match/simulation/lockstep/loops.h"

namespace Qev::Qaz::Gameplay {
namespace {

using namespace Game::Views;
using Jub::Game::Vfx::VisualEffectsViewController;
using Vyx::DI::WeakScope;

class PlayProcedure final : public std::enable_shared_from_this<PlayProcedure> {
public:
    /// The token ends with the match object. The procedure's own waits observe it too, besides the tutorials: a match
    /// disposed while it runs must leave them, so that what they hold is released before its scope goes.
    PlayProcedure(WeakScope scope, Async::CancellationToken token)
        : _scope(std::move(scope)), _token(std::move(token)) {}

    Async::Task<GameplayResult> Run() {
        // Held first and therefore released last, so the tutorial, the menu and the monitors are
        // gone before the world loop stops.
        _held.push_back(_scope->Resolve<IWorldUpdateLoop>()->Run());
        Start<IGameplayCameraViewController>();
        co_await Async::NextFrame(_token);
        // A match that is already decided returns here, before any presentation, tutorial or frame
        // measuring has started. Only the loop is held by then.
        if (std::optional<GameplayResult> known = ResultKnownAtStart()) co_return *known;

        StartPresentation();
        const auto parameters = _scope->Resolve<GameplayStartupParameters>();
        const MissionRef& mission = Base::Deref(parameters.simulationParameters.missionRef);
        // This delegate may be empty, and then nobody is told of the mission.
        if (const auto tellDisplay = _scope->Resolve<SetCurrentDisplay>()) tellDisplay(mission.id.ToString());
        const auto frameTimes = _scope->Resolve<IGameplayFrameTimeAnalyzerHandler>();
        frameTimes->Start(mission.id.ToString(), mission.sceneName);
        _scope->Resolve<AttachDefaultBots>()();
        // Comes before the back key is enabled, so that the first press already finds the pause
        // menu.
        Start<BackButtonOverride>();
        // The back key answers all through the day, over a lesson's words too.
        _scope->Resolve<UI::BackButtonHandler>()->SetEnabled(true);

        _held.push_back(_scope->Resolve<UnitsSpawnsMonitorAndLogServiceFactory>()());
        _held.push_back(FailAfterLongAbsence(Base::Deref(parameters.systemConfig).gameSoftRestartAfterDelaySec));
        _held.push_back(ShowFirstFailure());
        _held.push_back(_scope->Resolve<ShowGamePlayMenu>()());
        _held.push_back(_scope->Resolve<RunTutorial>()(_token));

        const auto awaiter = _scope->Resolve<GameResultAwaiter>();
        // Ends with the result that ExitMatch sets, or throws the failure set there or by a long
        // absence.
        const GameplayResult result = co_await awaiter->WaitForGameResult(_token);
        frameTimes->End();
        co_return result;
    }

    /// In reverse order of acquisition.
    void Release() {
        std::ranges::reverse(_held);
        // The list is emptied before anything is disposed, so a further call finds nothing left to
        // release.
        Base::Disposable::Combine(std::exchange(_held, {})).Dispose();
    }

private:
    /// These services go to work when they are created, and the scope ends them.
    template <class... Services>
    void Start() const {
        (_scope->Resolve<Services>(), ...);
    }

    std::optional<GameplayResult> ResultKnownAtStart() const {
        GameplayResult result = _scope->Resolve<IGameplayResultsHolder>()->GetGameplayResult();
        // A null record stands for an outcome that is still open. One null among the records means
        // that the match has to be played, while a list without any, even an empty one, counts as
        // decided.
        if (Base::Contains(result.resultRecords, nullptr)) return std::nullopt;
        result.resultsKnownAtStart = true;
        return result;
    }

    void StartPresentation() const {
        // The services are resolved from left to right, so the order of this list is the order in
        // which they are first asked for.
        Start<IGameplayPerformanceEvaluator, VisualEffectsViewController, GameplayMusicViewController,
              IGameSuspendResumeHandler, EndGameController, IWorldWareSlotController, IWorldWareTransitionController,
              IWorldConsumableController, IDragAndDropController, IUserTapController, ICustomerViewGroupController,
              IBoardViewController>();
        TypesCache::EnsureCacheIsInitialized();
        if (!_scope->Resolve<GameplayOptimizationParameters>().disablePostProcessing)
            Start<PostProcessViewController>();
    }

    // A limit of zero or less turns this off. With a limit of 300, an absence of 300 seconds
    // passes and one of 301 fails the match: the exception goes to the awaiter, and from there
    // through Run to the caller of PlayMatch.
    Base::Disposable FailAfterLongAbsence(int64_t limitSeconds) const {
        return _scope->Resolve<IGameSuspendResumeHandler>()
            ->resume()
            .Where([limitSeconds](int64_t seconds) { return limitSeconds > 0 && seconds > limitSeconds; })
            .Subscribe([scope = _scope] {
                scope->Resolve<GameResultAwaiter>()->SetException(
                    std::make_exception_ptr(GameplayException("Long delay, we should go to soft restart")));
            });
    }

    // Only the first failure is shown, so a world that keeps failing does not pile up messages.
    // Showing it does not end the match; ExitMatch later passes the failure to the awaiter.
    Base::Disposable ShowFirstFailure() const {
        return _scope->Resolve<IWorldUpdateStatus>()->exception().WhereTrue().Take(1).Subscribe(
            [scope = _scope](const std::exception_ptr& error) { scope->Resolve<ShowFatalError>()(error); });
    }

    WeakScope _scope;
    Async::CancellationToken _token;
    std::vector<Base::Disposable> _held;
};

}  // namespace

Async::Task<GameplayResult> PlayMatch(WeakScope scope, Async::CancellationToken token) {
    const auto procedure = std::make_shared<PlayProcedure>(scope, token);
    const Async::Task<GameplayResult> run = procedure->Run();
    // Waits for the end of the run without taking its outcome, so that Release happens after a
    // failure or a cancellation as well. Result then returns the value or throws.
    co_await run.Settled();
    procedure->Release();
    co_return run.Result();
}

Async::Task<> ExitMatch(WeakScope scope) {
    const auto awaiter = scope->Resolve<GameResultAwaiter>();
    // A failure of the world outranks any result, and skips the closing of dialogs and the
    // screenshot.
    if (const std::exception_ptr failure = scope->Resolve<IWorldUpdateStatus>()->exception().value()) {
        awaiter->SetException(failure);
        co_return;
    }
    GameplayResult result = scope->Resolve<IGameplayResultsHolder>()->GetGameplayResult();
    // Closed before the capture, so that the last frame is taken without them.
    scope->Resolve<UI::IRootViewModel>()->CloseAllDialogs();
    result.lastFrame = co_await ScreenshotMaker::Capture();
    // Set last, because it lets Run go on to the release; until then the board is still held for
    // the capture.
    awaiter->SetGamePlayResult(std::move(result));
}

}  // namespace Qev::Qaz::Gameplay
