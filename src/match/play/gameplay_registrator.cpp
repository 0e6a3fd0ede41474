/*
 * Wires the services of a match into its scope, and holds the short functions that run when some
 * of them are resolved or called. The gameplay delegate leads to PlayMatch, which is bound under
 * PlayImplementation; the menu and error delegates lead to ShowHud and ShowFailure, which place
 * their views in the root view model. Services with state use ReuseScope, so that those who
 * resolve them within a match share one instance. Factories and delegates get the scope as an
 * argument and look up their inputs when they run, not during registration.
 */
#include "match/play/gameplay_registrator.h"

#include "app/shell/status/fatal_error.h"
#include "app/shell/status/registration.h"
#include "content/records/records.h"
#include "engine/device/application.h"
#include "engine/input/input.h"
#include "foundation/di/factories.h"
#include "match/hud/hud_view_model.h"
#include "match/hud/menus/pause_menu.h"
#include "match/hud/registration.h"
#include "match/play/end_of_match.h"
#include "match/play/hub/hud_controller.h"
#include "match/play/level/level_design.h"
#include "match/play/match_services.h"
#include "match/play/play_procedure.h"
#include "match/presentation/registration.h"
#include "match/simulation/registration.h"
#include "match/tutorials/registration.h"
#include "meta/screens/goals/registration.h"

namespace Qev::Qaz::Gameplay {
namespace {

using namespace std::chrono_literals;
using namespace Vyx::DI;
using UI::IRootViewModel;

std::shared_ptr<EndGameController> MakeEndGameController(IScope& scope) {
    const auto results = scope.Resolve<IGameplayResultsHolder>();
    const auto state = scope.Resolve<IWorldStateHolder>();
    const int32_t selfIndex = scope.Resolve<GameplayStartupParameters>().selfIndex;
    const auto exit = scope.Resolve<ExitFromGame>();
    const GameplayConfigRef& config = Base::Deref(scope.Resolve<const GameConfigRef*>()->gameplayConfig);
    // An abandoned match has no minimum stay, while a finished one has the configured time: with
    // minDelayBeforeExitGameplay at 3, the two waits are 0 s and 3 s.
    const EndGameController::Waits waits{
        .minTimeBeforeExitWhenAbandoned = 0s,
        .minTimeBeforeExitWhenFinished = Base::TimeSpan::FromSeconds(config.minDelayBeforeExitGameplay),
        .waitForSimulationTimeout = 1s};
    return std::make_shared<EndGameController>(*results, state, selfIndex, exit, waits);
}

void RegisterPlay(IScopeConfiguration& match) {
    // The lambda gets the scope first and then the delegate's own arguments, here the release
    // bundle from LoadGameplay. PlayImplementation is looked up when the delegate is called.
    RegisterDelegate<GameplayFactory>(match, [](const WeakScope& scope, Base::Disposable release) {
        return MakeGameplay(std::move(release), scope->Resolve<PlayImplementation>());
    });
    RegisterDelegate<PlayImplementation>(match, PlayMatch);
    // Forget lets the exit run on without being awaited, so whoever calls ExitFromGame cannot rely
    // on the match being gone when the call returns.
    RegisterDelegate<ExitFromGame>(match, [](const WeakScope& scope) { ExitMatch(scope).Forget(); });
    match.Register<GameResultAwaiter>(Construct<GameResultAwaiter>).ReuseScope();
    match.Register<EndGameController>(MakeEndGameController).ReuseScope();
    match
        .Register<IGameplayResultsHolder>(Construct<GameplayResultsHolder, WorldProperty, IGameResultForPlayerReceiver,
                                                    IGameplayPerformanceEvaluator>)
        .ReuseScope();
    match.Register<IGameSuspendResumeHandler>(Construct<GameSuspendResumeHandler>).ReuseScope();

    // An offline match has no bots, no automatic play and no cheats of its own to switch on.
    RegisterDelegate<AttachDefaultBots>(match, [](const WeakScope&) {});
    // Does nothing, yet has to be registered, because ShowHud resolves and calls it.
    RegisterDelegate<EnableCheatForGamePlay>(match, [](const WeakScope&) {});
    RegisterDelegate<EnableAutoPlay>(match, [](const WeakScope&, bool) { throw Base::NotImplementedException(); });
}

void RegisterAnalytics(IScopeConfiguration& match) {
    match
        .Register<GameplayPerformanceEvaluator>(
            [](IScope&) { return std::make_shared<GameplayPerformanceEvaluator>(2s); })
        .ReuseScope();
    // The alias leads to the instance registered above, so both types share one evaluator and its
    // state.
    match.Register<IGameplayPerformanceEvaluator>(Alias<GameplayPerformanceEvaluator>).ReuseScope();
    match
        .Register<IGameLoopAnalytics>(Construct<GameLoopAnalytics, Portable::IGameAnalytics,
                                                IGameplayPerformanceEvaluator, GameplayStartupParameters>)
        .ReuseScope();
    match.Register<IGameplayFrameTimeAnalyzerHandler>(Construct<GameplayFrameTimeAnalyzerHandler>).ReuseScope();
}

std::shared_ptr<HudController> MakeHub(IScope& scope) {
    const auto root = scope.Resolve<IRootViewModel>();
    // Dialogs of both kinds count together. With one in the background and none in front the sum
    // is 1, so the result is true; another in front makes 2, which is still true.
    const auto dialogExists = root->foregroundDialogs()->ObserveCountChanged(true).CombineLatest(
        root->backgroundDialogs()->ObserveCountChanged(true), [](int front, int back) { return front + back > 0; });
    // Repeats must be dropped: a second true would make HudController::OnDialog stash the guides
    // it has just blanked, and those from before the dialog would be lost.
    return std::make_shared<HudController>(dialogExists.DistinctUntilChanged());
}

void RegisterHub(IScopeConfiguration& match) {
    // One hub stands behind the three interfaces. With separate instances, input reported through
    // IHudCallbacks would not reach the readers of IHudModel.
    match.Register<HudController>(MakeHub).ReuseScope();
    match.Register<IHudModel>(Alias<HudController>).ReuseScope();
    match.Register<IHudController>(Alias<HudController>).ReuseScope();
    match.Register<IHudCallbacks>(Alias<HudController>).ReuseScope();
}

Base::Disposable ShowHud(const WeakScope& scope) {
    const auto hud = scope->Resolve<UI::Game::HUDViewModelFactory>()();
    const auto pause = [showSettings = scope->Resolve<ShowGameplaySettings>()] { showSettings({}); };
    // This subscription and the next belong to the HUD and end with it, so neither can open the
    // settings after the HUD is disposed.
    Rx::EveryUpdate().Where([] { return Engine::Input::GetKeyDown(Engine::Key::P); }).Subscribe(pause).AddTo(*hud);
    Engine::Application::OnPause([pause](bool) { pause(); }).AddTo(*hud);
    scope->Resolve<EnableCheatForGamePlay>()();

    const auto root = scope->Resolve<IRootViewModel>();
    root->SetBackground(hud);
    return Base::Disposable::Create([hud, root] {
        // The root disposes a background that it replaces, and what it shows by then is not ours to clear.
        if (hud->IsDisposed()) return;
        hud->Dispose();
        root->SetBackground(nullptr);
    });
}

void ShowFailure(const WeakScope& scope, const std::exception_ptr& error) {
    const auto root = scope->Resolve<IRootViewModel>();
    // The root holds the dialog and the dialog holds this closure, so a strong pointer to the root
    // would close a cycle.
    const DoSoftRestart leave = [weakRoot = std::weak_ptr(root), exit = scope->Resolve<ExitFromGame>()] {
        // Clearing the slot ends the dialog that holds this very closure.
        const ExitFromGame exitFromGame = exit;
        if (const auto shownIn = weakRoot.lock()) shownIn->SetExceptions(nullptr);
        exitFromGame();
    };
    root->SetExceptions(std::make_shared<UI::FatalErrorViewModel>(
        error, leave, scope->Resolve<Vyx::Localization::ILocalization>(), scope->Resolve<bool>("ReachesServers")));
}

void RegisterScreens(IScopeConfiguration& match) {
    UI::Game::RegisterMatchHud(match);
    Game::RegisterMatchTutorials(match);
    UI::Meta::RegisterMatchDialogs(match);
    RegisterDelegate<ShowGamePlayMenu>(match, ShowHud);
    RegisterDelegate<ShowFatalError>(match, ShowFailure);
    match.Register<BackButtonOverride>(Construct<BackButtonOverride, UI::Game::PauseMenuFlow, IRootViewModel>)
        .ReuseScope();
}

}  // namespace

// The first four calls take no scope; the others fill the given one. Because services end in the
// order of registration, the hub comes last and is still there while the others end.
void GameplayRegistrator::RegisterGameplay(IScopeConfiguration& gameplayScope) {
    RegisterMatchSimulationTypes();
    RegisterLevelDesignTypes();
    Game::Views::RegisterMatchPresentationTypes();
    UI::RegisterShellStatusTypes();

    RegisterPlay(gameplayScope);
    RegisterAnalytics(gameplayScope);
    RegisterSimulation(gameplayScope);
    RegisterPresentation(gameplayScope);
    RegisterScreens(gameplayScope);
    RegisterHub(gameplayScope);
}

}  // namespace Qev::Qaz::Gameplay
