#include "meta/flow/flows.h"

#include "app/landing/landing_screen.h"
#include "app/shell/generic_dialog.h"
#include "app/shell/meta/meta_services.h"
#include "app/shell/meta_ui_model.h"
#include "app/shell/overlays.h"
#include "app/shell/root_errors.h"
#include "app/shell/root_view_model.h"
#include "app/shell/status/loading.h"
#include "app/shell/story_dialog_provider.h"
#include "backend/protocol/server_protocol.h"
#include "base/scoped_disposable.h"
#include "content/records/records.h"
#include "delivery/refused_content.h"
#include "foundation/di/factories.h"
#include "foundation/pooling/scene_object_pool.h"
#include "foundation/preferences/local_client_persistent_settings.h"
#include "foundation/resources/resource_manager.h"
#include "meta/flow/meta_factory_async.h"
#include "meta/flow/meta_registrator.h"
#include "meta/flow/support/heartbeat.h"
#include "meta/flow/support/local_notifications.h"
#include "meta/flow/support/matchmakers.h"
#include "meta/models/meta_model.h"
#include "meta/screens/chests/model_collection.h"
#include "meta/screens/debug/debug_panels.h"
#include "meta/screens/idle/afk_rewards.h"
#include "meta/screens/regions/new_region.h"
#include "meta/screens/settings/profile.h"
#include "meta/screens/store/store_manager.h"
#include "meta/tutorials/tutorial_model.h"
#include "rules/behaviour_tree/service/behaviour_tree_service.h"
#include "rules/game_analytics.h"
#include "services/sdk/social_network.h"

namespace Qev::Qaz::Meta {
namespace {

using namespace Jub::Meta::Model;
using namespace UI;
using namespace UI::Meta;
using Vyx::DI::WeakScope;
using Choice = MissionResultDialogCallback;

/// The shortest time away that the start welcomes back from.
const Base::TimeSpan WelcomeBackAbsence = Base::TimeSpan::FromMinutes(30);

/// Cancelled when its scope is disposed. A flow asks it after each wait, because dialogs outlive a soft restart.
struct MetaLifetime final : WithCompositeDisposable {
    const Async::CancellationToken token = Async::TokenOf(*this);
};

/// The panel stays in the root's slot from the first main menu on; filling the slot again would dispose it.
struct ShownDebugPanel final : Base::Object {
    ShownDebugPanel(const std::shared_ptr<IRootViewModel>& root, std::shared_ptr<DebugViewModel> panel) {
        root->SetDebug(std::move(panel));
    }
};

void ReportFailureOf(const WeakScope& scope, const std::function<void()>& flow) {
    try {
        flow();
    } catch (...) {
        scope->Resolve<IRootExceptionProcessor>()->ProcessException(std::current_exception(), true);
    }
}

void StartBackgroundServices(const WeakScope& scope) {
    scope->Resolve<BehaviourTree::BehaviourTreeService>()->StartBehaviourTree();
    scope->Resolve<ILocalNotificationController>();
    scope->Resolve<PurchaseRewardHandler>();
    scope->Resolve<IModelUICollection>();
}

void LogStart(const WeakScope& scope, MetaRunState& run) {
    const auto analytics = scope->Resolve<IGameAnalytics>();
    analytics->LogAndroidDev();
    analytics->LogSessionStart();
    if (!run.isSoftRestart) scope->Resolve<ISocialNetwork>()->LogAppEvent("app_start");
    run.isSoftRestart = true;

    const auto settings = scope->Resolve<LocalClientPersistentSettings>();
    if (!settings->IsFirstLaunch()) return;
    analytics->AddMetric("first_open");
    settings->SetIsFirstLaunch(false);
}

/// A day that took its life and never ended, because the game was closed, killed or broke down, is told of until the
/// player has closed the notice: one that the program's end takes away is told again at the next start.
Async::Task<> TellOfAnUnfinishedDay(WeakScope scope, Async::CancellationToken token) {
    const auto settings = scope->Resolve<LocalClientPersistentSettings>();
    if (settings->UnfinishedDay().empty()) co_return;
    const auto dialog = ConstructWith<GenericDialogViewModel, ILocalization>(scope);
    dialog->SetHeader(LocalizedStringId("LID_DAY_UNFINISHED_HEADER"));
    dialog->SetBody(LocalizedStringId("LID_DAY_UNFINISHED_BODY"));
    dialog->EnableDefaultCloseButton();
    dialog->AddButtonText().SetText(LocalizedStringId("LID_OK")).SetAction([close = dialog->close()] {
        close.Execute();
    });
    co_await ShowAndDispose(scope->Resolve<IRootViewModel>(), dialog, token);
    if (!token.IsCancellationRequested()) settings->SetUnfinishedDay("");
}

/// What the player reads of served content that stands aside, by its cause.
struct RefusalWords {
    const char* header;
    const char* kept;
    const char* shipped;
    const char* texts;
};
constexpr RefusalWords UnusableWords{"LID_SERVED_CONTENT_HEADER", "LID_SERVED_CONTENT_KEPT_BODY",
                                     "LID_SERVED_CONTENT_SHIPPED_BODY", "LID_SERVED_TEXTS_BODY"};
constexpr RefusalWords UndeliveredWords{"LID_UNDELIVERED_CONTENT_HEADER", "LID_UNDELIVERED_CONTENT_KEPT_BODY",
                                        "LID_UNDELIVERED_CONTENT_SHIPPED_BODY", "LID_UNDELIVERED_TEXTS_BODY"};

/// Served content that the game could not use or that did not come, and what it went on with instead.
Async::Task<> TellOfRefusedContent(WeakScope scope, Async::CancellationToken token) {
    using Delivery::RefusedContent;
    const auto refusals = scope->ResolveOrDefault<std::shared_ptr<RefusedContent>>();
    for (const RefusedContent::Refusal& refusal :
         refusals ? refusals->Take() : std::vector<RefusedContent::Refusal>{}) {
        // Content that did not come is told as such: the server sent nothing that the game could have refused.
        const bool isUndelivered = refusal.cause == Delivery::ContentFailure::Undelivered;
        const RefusalWords& words = isUndelivered ? UndeliveredWords : UnusableWords;
        const char* body = refusal.part == RefusedContent::Part::Texts            ? words.texts
                           : refusal.standIn == RefusedContent::StandIn::LastKept ? words.kept
                                                                                  : words.shipped;
        const auto dialog = ConstructWith<GenericDialogViewModel, ILocalization>(scope);
        dialog->SetHeader(LocalizedStringId(words.header));
        dialog->SetBody(LocalizedStringId(body));
        dialog->EnableDefaultCloseButton();
        dialog->AddButtonText().SetText(LocalizedStringId("LID_OK")).SetAction([close = dialog->close()] {
            close.Execute();
        });
        co_await ShowAndDispose(scope->Resolve<IRootViewModel>(), dialog, token);
        if (token.IsCancellationRequested()) co_return;
    }
}

/// First of the news of a start, as the others would tell of a game that these may correct.
Async::Task<> TellOfTheSavedGamesIn(WeakScope scope, Async::CancellationToken lifetime) {
    if (const auto tell = scope->TryResolve<TellOfTheSavedGames>(); tell && *tell) {
        co_await (*tell)(scope->Resolve<Jub::Meta::Protocol::IServerProtocol>(), lifetime);
    }
}

/// What the start has to tell comes one dialog at a time, and the stories wait while the sequence is held. The
/// player is welcomed back once the welcome has been closed: one that the program's end took away comes again.
Async::Task<> TellTheNews(WeakScope scope, Async::CancellationToken lifetime, bool welcomesBack) {
    const Base::ScopedDisposable sequence(scope->Resolve<IRootViewModel>()->StartDialogSequence());
    co_await TellOfTheSavedGamesIn(scope, lifetime);
    if (lifetime.IsCancellationRequested()) co_return;
    co_await TellOfRefusedContent(scope, lifetime);
    if (lifetime.IsCancellationRequested()) co_return;
    co_await TellOfAnUnfinishedDay(scope, lifetime);
    if (!welcomesBack || lifetime.IsCancellationRequested()) co_return;
    const auto settings = scope->Resolve<LocalClientPersistentSettings>();
    co_await scope->Resolve<ShowAfkRewards>()(lifetime);
    if (!lifetime.IsCancellationRequested()) settings->SetWelcomedBackAt(Base::UtcNow());
}

/// The lesson that starts by itself in place of the menu, if there is one. A region won whole, with nothing to repeat,
/// has no next mission, and no lesson is bound to that.
const MissionAutostartRef* FindAutoStartTutorial(const IMetaModel& meta) {
    for (const MissionAutostartRef* binding : meta.tutorial().GetAllAutostartSteps()) {
        if (meta.tutorial().HasFinishedGameplayStep(Base::Deref(binding->gameplayTutorialRef))) continue;
        const MissionRef* next = meta.missions().FindNextMissionForSelectedRegion();
        if (!next || next->id != Base::Deref(binding->missionRef).id) continue;
        return binding;
    }
    return nullptr;
}

Async::Task<> TellTheNewsThenStartTheLesson(WeakScope scope, Async::CancellationToken lifetime) {
    co_await TellOfTheSavedGamesIn(scope, lifetime);
    if (lifetime.IsCancellationRequested()) co_return;
    co_await TellOfRefusedContent(scope, lifetime);
    if (lifetime.IsCancellationRequested()) co_return;
    co_await TellOfAnUnfinishedDay(scope, lifetime);
    if (!lifetime.IsCancellationRequested()) scope->Resolve<TryAutoStartTutorialForNextMission>()();
}

Async::Task<> Start(WeakScope scope, std::shared_ptr<MetaRunState> run, Rx::Observer<std::string> progress) {
    const Async::CancellationToken lifetime = scope->Resolve<MetaLifetime>()->token;
    run->isMetaStarted = true;
    StartBackgroundServices(scope);
    LogStart(scope, *run);

    progress.OnNext("Load resources");
    if (const std::string& path = scope->Resolve<const GameConfigRef*>()->metaPoolPresetPath; !path.empty()) {
        progress.OnNext("Load pool preset at path " + path);
        ResourceManager::LoadAsset<Pooling::SceneObjectPoolPreset>(path);
    }
    progress.OnNext("Checking for auto starting tutorial");
    // A lesson that starts by itself skips the menu, so what the start has to tell is told before it starts.
    if (FindAutoStartTutorial(*scope->Resolve<IMetaModel>())) {
        TellTheNewsThenStartTheLesson(scope, lifetime).Forget();
        co_return;
    }

    progress.OnNext("Showing Main Menu");
    co_await Async::NextFrame(lifetime);
    // A dialog whose one button the backend cannot serve would only lead the player astray; and a start minutes after
    // the last is no absence to welcome back from, whether the tips were collected then or the welcome was closed
    // without them; the home screen's button still offers the tips.
    const auto& idle = scope->Resolve<IMetaModel>()->afkRewards();
    const auto settings = scope->Resolve<LocalClientPersistentSettings>();
    const Base::DateTime now = Base::UtcNow();
    const Base::TimeSpan sinceWelcome = now - settings->WelcomedBackAt();
    const bool welcomesBack = idle.canCollect() && idle.HasRewardsToConsume() &&
                              idle.clampedAfkTime() >= WelcomeBackAbsence &&
                              (sinceWelcome >= WelcomeBackAbsence || sinceWelcome < Base::TimeSpan::Zero());
    // The news comes before the menu, in the same frame: what the menu's coming up lets open once the screen is free (a
    // new shop's fanfare, a story) then waits for the news, and comes at once where there is none.
    TellTheNews(scope, lifetime, welcomesBack).Forget();
    scope->Resolve<ShowMainMenu>()(Choice::None);
}

bool TryAutoStartTutorial(const WeakScope& scope) {
    const MissionAutostartRef* binding = FindAutoStartTutorial(*scope->Resolve<IMetaModel>());
    if (!binding) return false;
    scope->Resolve<StartTutorialGameplay>()(Base::Deref(binding->missionRef),
                                            Base::Deref(binding->gameplayTutorialRef));
    return true;
}

void StartTutorial(const WeakScope& scope, const MissionRef& mission, const GameplayTutorialStepRef& step) {
    scope->Resolve<IRootViewModel>()->SetBackground(std::make_shared<LoadingViewModel>());
    scope->Resolve<ITutorialGameplayStarter>()->Start(mission, step);
}

/// What runs only while a landing screen is up. It holds its services, as it may be undone after the scope has gone.
Base::Disposable SwitchOnMenuServices(const WeakScope& scope) {
    const auto backButton = scope->Resolve<BackButtonHandler>();
    const auto newRegions = scope->Resolve<INewRegionUnlockedHandler>();
    const auto setRunning = [meta = scope->Resolve<IMetaModel>(), backButton, newRegions](bool isRunning) {
        meta->metaNotifications().EnableBackgroundCheck = isRunning;
        meta->offers().SetEnableBackgroundCheck(isRunning);
        newRegions->SetEnabled(isRunning);
        backButton->SetEnabled(true);
        // Anywhere in the menu the window's close button asks first, over its dialogs as well.
        backButton->SetAsksOverDialogs(isRunning);
    };
    setRunning(true);
    const auto uiModel = scope->Resolve<IMetaUIModel>();
    // A lesson that holds the screen takes the back key where the key does what it asks.
    const auto takesBackKey = [uiModel] { return uiModel->TryBackKeyTap(); };
    const Base::Disposable lockWatch = uiModel->changed().Subscribe([uiModel, backButton, takesBackKey] {
        backButton->SetLessonHold(uiModel->IsScreenLocked() ? std::function<bool()>(takesBackKey) : nullptr);
    });
    const auto release = [setRunning, backButton] {
        backButton->SetLessonHold(nullptr);
        setRunning(false);
    };
    return Base::Disposable::Combine({lockWatch, Base::Disposable::Create(release)});
}

void ShowMenu(const WeakScope& scope, Choice choice) {
    const auto root = scope->Resolve<IRootViewModel>();
    const auto landing = scope->Resolve<LandingScreenViewModelFactory>()();
    landing->Add(SwitchOnMenuServices(scope));
    scope->Resolve<IMetaProfiler>()->OnMetaEnter();
    scope->Resolve<HeartBeatService>()->SetCurrentDisplay("Home");
    scope->Resolve<ShownDebugPanel>();
    root->SetBackground(landing);
    scope->Resolve<IMetaTutorialModel>()->SetEnabled(true);
    landing->Add(scope->Resolve<MainMenuSuspendResumeHandlerFactory>()());
    scope->Resolve<IStoryDialogProvider>();
    if (choice == Choice::ShowDecors) scope->Resolve<Rx::Subject<std::string>>("eventBus").OnNext("showDecorUpgrades");
}

void LogFirstMatch(const WeakScope& scope) {
    const auto settings = scope->Resolve<LocalClientPersistentSettings>();
    if (!settings->IsFirstGamePlay()) return;
    scope->Resolve<ISocialNetwork>()->LogAppEvent("first_gameplay");
    scope->Resolve<IGameAnalytics>()->AddMetric("first_gameplay");
    settings->SetIsFirstGamePlay(false);
}

void BeginMission(const WeakScope& scope, const MissionRef& mission) {
    LogFirstMatch(scope);
    scope->Resolve<IMetaProfiler>()->OnMetaExit();
    scope->Resolve<IMetaTutorialModel>()->SetEnabled(false);
    const auto meta = scope->Resolve<IMetaModel>();
    meta->lives().HoldLives(true);
    const bool costsALife = !meta->lives().areInfinite();
    meta->missions().HandleMissionStart(mission);
    if (costsALife) scope->Resolve<LocalClientPersistentSettings>()->SetUnfinishedDay(mission.id.ToString());
    if (const GameplayTutorialStepRef* step = meta->tutorial().FindGameplayStepForMission(mission)) {
        scope->Resolve<StartTutorialGameplay>()(mission, *step);
    } else {
        scope->Resolve<IOfflineGameplayStarter>()->Start(mission);
    }
}

Base::Disposable CoverWithLoadingScreen(const WeakScope& scope, const MissionRef&) {
    const auto root = scope->Resolve<IRootViewModel>();
    root->SetBlockScreen(std::make_shared<LoadingMissionViewModel>());
    return Base::Disposable::Create([root] { root->SetBlockScreen(nullptr); });
}

/// Leads the player to the decor that he can afford, unless he has just won the last new mission of the region.
Choice MenuChoice(const IMetaModel& meta, const MissionRegionRef* region, bool isWin, Choice playersChoice) {
    if (!meta.decor().HasUpgradableDecor(region)) return playersChoice;
    const IMissionsModel& missions = meta.missions();
    const bool finishedRegion = isWin && missions.GetWinsCountInRegion(Base::Deref(region)) ==
                                             missions.GetNonReplayableMissionCount(Base::Deref(region));
    return finishedRegion ? playersChoice : Choice::ShowDecors;
}

Async::Task<> EndMatch(WeakScope scope, GameplayStartupParameters parameters, GameplayResult result) {
    const Async::CancellationToken lifetime = scope->Resolve<MetaLifetime>()->token;
    const auto meta = scope->Resolve<IMetaModel>();
    // First, so that a result that cannot be read leaves no lives held.
    meta->lives().HoldLives(false);
    scope->Resolve<LocalClientPersistentSettings>()->SetUnfinishedDay("");
    const auto& playerResult = Base::Deref(Base::At(result.resultRecords, parameters.selfIndex));
    const GameplayTutorialStepRef* step = parameters.tutorialGameplayRef;
    const bool isReplay = parameters.simulationType == Game::Simulation::SimuationType::Replay;
    const auto& simulation = parameters.simulationParameters;

    if (!step) {
        const auto settings = scope->Resolve<LocalClientPersistentSettings>();
        settings->SetRealOnlineMissionsPlayedCount(settings->RealOnlineMissionsPlayedCount() + 1);
    }
    const auto dialogs = scope->Resolve<MissionResultDialogProvider>();
    Choice choice = Choice::None;
    {
        // The day's result is the menu's first dialog: the window's close button asks over it, as it does in the menu.
        const auto backButton = scope->Resolve<BackButtonHandler>();
        backButton->SetAsksOverDialogs(true);
        const Base::ScopedDisposable asking(
            Base::Disposable::Create([backButton] { backButton->SetAsksOverDialogs(false); }));
        const Async::Task<Choice> shown =
            dialogs->ShowResultDialog(parameters.selfIndex, simulation, result, isReplay, step);
        // The result is kept, and on the screen: a press as the day ended, which waited for it, is answered now.
        backButton->AnswerDeferredClose();
        choice = co_await shown;
    }
    lifetime.ThrowIfCancellationRequested();

    if (step && !playerResult.abandoned) meta->tutorial().FinishGameplayStep(*step);
    const MissionRef& played = Base::Deref(simulation.missionRef);
    if (choice == Choice::Restart) {
        scope->Resolve<StartMission>()(simulation.originalLevelRef ? *simulation.originalLevelRef : played);
    } else if (!scope->Resolve<TryAutoStartTutorialForNextMission>()()) {
        scope->Resolve<ShowMainMenu>()(MenuChoice(*meta, played.regionRef, playerResult.isWin, choice));
        const std::string playerId = scope->Resolve<Jub::Meta::Protocol::IServerProtocol>()->playerId();
        if (isReplay) scope->Resolve<ShowPlayerInfoDialog>()(playerId, "", {});
    }
}

void BeginChallenge(const WeakScope& scope, const std::shared_ptr<ChallengeId>& challengeId) {
    const auto matchmaker = std::make_shared<Matchmaker_Jov>(scope->Resolve<IMetaModel>(), false, 0, challengeId);
    scope->Resolve<ShowMatchmakingView>()(matchmaker);
}

}  // namespace

void RegisterFlows(Vyx::DI::IScopeConfiguration& meta, const std::shared_ptr<MetaRunState>& run) {
    using Vyx::DI::RegisterDelegate;
    meta.Register<MetaLifetime>(Vyx::DI::Construct<MetaLifetime>).ReuseScope();
    meta.Register<ShownDebugPanel>(Vyx::DI::Construct<ShownDebugPanel, IRootViewModel, DebugViewModel>).ReuseScope();

    RegisterDelegate<StartMeta>(meta, [run](const WeakScope& scope, Rx::Observer<std::string> progress) {
        return Start(scope, run, std::move(progress));
    });
    RegisterDelegate<TryAutoStartTutorialForNextMission>(meta, &TryAutoStartTutorial);
    RegisterDelegate<StartTutorialGameplay>(meta, &StartTutorial);
    RegisterDelegate<ShowMainMenu>(meta, &ShowMenu);

    RegisterDelegate<StartMission>(meta, [](const WeakScope& scope, const MissionRef& mission) {
        ReportFailureOf(scope, [&] { BeginMission(scope, mission); });
    });
    RegisterDelegate<StartChallengeMatch>(meta, [](const WeakScope& scope, const std::shared_ptr<ChallengeId>& id) {
        ReportFailureOf(scope, [&] { BeginChallenge(scope, id); });
    });
    RegisterDelegate<ShowMissionLoadingScreen>(meta, &CoverWithLoadingScreen);
    RegisterDelegate<ShowEndGameDefaultFlow>(meta, &EndMatch);
    RegisterDelegate<ShowReplay>(
        meta, [](const WeakScope&, const std::string&) { throw Base::NotImplementedException("ShowReplay"); });
    RegisterDelegate<ShowReplayFromChat>(meta, [](const WeakScope&, const std::string&, const std::string&) {
        throw Base::NotImplementedException("ShowReplayFromChat");
    });
    RegisterDelegate<ShowGameResultsAfterReplay>(
        meta, [](const WeakScope& scope, const auto&, const auto&) { scope->Resolve<ShowMainMenu>()(Choice::None); });
}

}  // namespace Qev::Qaz::Meta
