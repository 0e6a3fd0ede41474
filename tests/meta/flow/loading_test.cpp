/*
 * Loads the meta game in-process, through a real MetaFactoryAsync, against an offline server
 * protocol and recording fakes, and checks what a load reports, shows, logs, saves and leaves
 * behind. The MetaLoading fixture holds the inputs of a load as fields: a test changes them, then
 * calls Load, which disposes the previous scope, runs the app until the load completes and keeps
 * the new scope. The loader survives from one load to the next, so a second Load acts as a soft
 * restart, while RenewLoader stands for a new process. The fakes are shared with the loader by
 * pointer, so a test reads their logs after the load.
 */
#include <nlohmann/json.hpp>

#include <set>

#include "app/shell/persistent_settings.h"
#include "app/shell/root_errors.h"
#include "app/shell/root_view_model.h"
#include "backend/offline/offline_save_storage.h"
#include "backend/offline/offline_server_protocol.h"
#include "backend/transport/token_container.h"
#include "base/file.h"
#include "content/records/records.h"
#include "engine/device/application.h"
#include "engine/ui/canvas.h"
#include "foundation/json/codec.h"
#include "foundation/localization/localization.h"
#include "match/presentation/sound/sound_manager.h"
#include "match/presentation/sound/ui_sounds.h"
#include "meta/flow/flows.h"
#include "meta/flow/meta_factory_async.h"
#include "meta/flow/road.h"
#include "meta/flow/support/local_notifications.h"
#include "meta/models/quests.h"
#include "meta/models/store.h"
#include "rules/time/time_context.h"
#include "services/analytics/shared_analytics.h"
#include "services/sdk/app_analytics_sdk.h"
#include "services/sdk/crash_reporter.h"
#include "services/sdk/publisher.h"
#include "services/sdk/social_network.h"
#include "services/sdk/support_desk.h"
#include "support/content/content.h"
#include "support/driver/shipped_text.h"
#include "support/loopback/loopback_server.h"

namespace Qev::Qaz::Meta {
namespace {

using Testing::ShippedText;
using namespace Jub::Meta::Model;
using Jub::Meta::Protocol::IServerProtocol;
using testing::ElementsAre;
using Vyx::DI::IScope;

// Records the names of app events and, on demand, makes a load fail late. With isBroken set,
// LogAppEvent throws before it records, so a failed call leaves no entry. It reports itself
// initialized but logged out.
struct SocialLog final : ISocialNetwork {
    void Init() override {}
    void Login() override {}
    void Logout() override {}
    bool IsInitialized() const override { return true; }
    bool IsLoggedIn() const override { return false; }
    std::optional<std::string> AppId() const override { return std::nullopt; }
    void LogAppEvent(const std::string& name, std::optional<float>, const SocialParameters&) override {
        if (isBroken) throw Base::InvalidOperationException("broken");
        events.push_back(name);
    }
    void LogPurchase(float, const std::string&, const SocialParameters&) override {}
    void LogCreditSpends(float, const std::string&, const std::string&) override {}

    std::vector<std::string> events;
    bool isBroken = false;
};

// Stands in for the phone's notification centre. Bodies are kept in the order of scheduling, which
// tests compare, and fire times are kept by identifier.
struct NotificationCenter final : INotificationCenterSdk {
    void Add(const Notification& notification) override {
        pending.push_back(notification.body);
        // Adding the same identifier again overwrites its time, while pending gets one more body.
        fireTimes[notification.identifier] = notification.fireTime;
    }
    void RemoveAllPending() override {
        // Both containers are emptied together, so that they go on describing the same
        // notifications.
        pending.clear();
        fireTimes.clear();
    }
    void RemoveAllDelivered() override {}
    void SetIconBadgeNumber(int) override {}
    void Enable() override {}

    std::vector<std::string> pending;
    std::map<std::string, Base::DateTime> fireTimes;
};

/// The names of the events that the game's own analytics send.
struct AnalyticsLog final : Analytics::ISharedAnalytics {
    void LogEvent(const std::string& name, Analytics::Record&) override { events.push_back(name); }
    void LogException(const std::exception_ptr&) override {}
    void ZelkMetric(const std::string& name) override { metrics.push_back(name); }
    void SetRegDate(Base::DateTime) override {}
    void SetPlayerId(const std::string&) override {}
    void OnApplicationLoad(const std::string&) override {}

    /// The starts and stops of sessions.
    std::vector<std::string> sessions() const {
        // Filters a copy, so events keeps the full log and the method can be called at any point
        // of a test.
        std::vector<std::string> kept = events;
        std::erase_if(kept, [](const std::string& name) { return !name.starts_with("session_"); });
        return kept;
    }

    std::vector<std::string> events;
    std::vector<std::string> metrics;
};

// Its presence makes the loader act as on a phone. It keeps the last user id it was given, to be
// compared with the player id of the protocol.
struct PhoneAnalytics final : IAppAnalyticsSdk {
    void SetCollectionEnabled(bool) override {}
    void SetUserId(const std::string& id) override { userId = id; }
    void LogEvent(const std::string&, const Parameters&) override {}

    std::string userId;
};

/// A loader of the test's own, on the services of the real root.
class MetaLoading : public RoadTest {
protected:
    void SetUp() override {
        // Open has to come first: the scope and the services read below belong to the meta game it
        // brings up. That scope is kept in _loaded, so the first Unload disposes it like one made
        // by Load.
        Open();
        _loaded = metaScope();
        content = Resolve<const Reference::IReference>();
        analytics = rootScope().Resolve<Analytics::ISharedAnalytics>();
        _canvas = _loaded->Resolve<Engine::Handle<Engine::Canvas>>("UICanvas");
        _properties = Resolve<RuntimeGameProperties>();
    }

    /// Starts over with a loader, as a new process would.
    void RenewLoader() {
        // The old game goes before the new loader is made. A test that replaces analytics or
        // appAnalytics needs this call if a loader exists already, because a loader keeps the
        // pointers it was built with.
        Unload();
        _loader = MakeLoader();
    }

    /// A loader of the test's own, on what the test has chosen so far.
    std::shared_ptr<MetaFactoryAsync> MakeLoader() {
        IScope& root = rootScope();
        // There are two kinds of input here. The lambdas capture this and read environment,
        // variant and content at each load, so changing those fields affects the next Load of the
        // same loader. The pointers, such as analytics, social, appAnalytics and center, are
        // copied now, and assigning the fields later does not reach a loader already built.
        return std::make_shared<MetaFactoryAsync>(MetaServices{
            .environmentStateFactory = [this] { return Async::FromResult(environment); },
            .serverProtocolFactory = [this](const EnvironmentState&) { return MakeProtocol(); },
            .referenceFactory = [this](const ABTestingMap&) { return Async::FromResult(content); },
            .rootViewModel = root.Resolve<UI::IRootViewModel>(),
            .uiCanvas = _canvas,
            .exceptionProcessor = root.Resolve<IRootExceptionProcessor>(),
            .maintenanceProcessor = root.Resolve<IRootMaintenanceProcessor>(),
            .localization = root.Resolve<Vyx::Localization::ILocalization>(),
            .timeContext = root.Resolve<Portable::ITimeContext>(),
            .zelk = root.Resolve<IZelk>(),
            .supportDesk = root.Resolve<ITobelSupport>(),
            .crashReporter = root.Resolve<ICrashReporter>(),
            .socialNetwork = social,
            .soundManager = root.Resolve<Vyx::SoundManager::ISoundManager>(),
            .musicPlayer = root.Resolve<Vyx::SoundManager::IMusicPlayer>(),
            .persistentSettings = root.Resolve<IPersistentSettings>(),
            .sharedAnalytics = analytics,
            .properties = _properties,
            .tokenContainer = root.Resolve<NewTransport::IJovTokenContainer>(),
            .downloadableContentChecker = [](const ABTestingMap&) { return Async::CompletedTask(); },
            .dialogCloseTimeout = 3000,
            .platform = {.appAnalytics = appAnalytics, .notificationCenter = center},
        });
    }

    void TearDown() override { Unload(); }

    /// Changes the save while no meta game holds it.
    void Rewrite(const std::function<void(Portable::GameState&)>& change) {
        Unload();
        // A storage of its own works here because the save lives outside the protocol: the one
        // that the next load creates reads what is written here.
        Jub::Meta::Protocol::OfflineSaveStorage storage(rootScope().Resolve<JSON::IJSON>());
        const auto state = storage.Load();
        change(*state);
        storage.Save(*state);
    }

    void Unload() {
        // The root view model lets go of its contents before the scope that made them is disposed.
        rootScope().Resolve<UI::IRenewableRootViewModel>()->Cleanup();
        // The field is emptied before Dispose runs, so a repeated Unload, as when TearDown follows
        // a test that has unloaded already, skips the disposal. The pointer returned by exchange
        // keeps the scope alive until Dispose returns.
        if (_loaded) std::exchange(_loaded, nullptr)->Dispose();
    }

    /// Throws what the load fails with.
    IScope& Load() {
        Unload();
        // Cleared for each load, so steps describes the latest one, including one that failed
        // halfway.
        steps.clear();
        const Rx::Subject<std::string> progress;
        progress.Subscribe([this](const std::string& step) { steps.push_back(step); }, [](std::exception_ptr) {});
        // Made at the first Load, not in SetUp, so that whatever a test assigns before it is taken
        // in. Later loads reuse it, along with anything it remembers between them.
        if (!_loader) _loader = MakeLoader();
        const auto loading = _loader->LoadMeta(progress);
        // The load makes progress while the app advances, so waiting for it without pumping the
        // app would not finish.
        app->AdvanceUntil([&] { return loading.IsCompleted(); });
        // Result rethrows the failure of the load. The assignment is then skipped and _loaded
        // stays null, so the next Unload has no scope to dispose.
        _loaded = loading.Result();
        return *_loaded;
    }

    // Returned by the environment factory at each load. Setting forcedUpdate makes the load end in
    // a MaintenanceException.
    EnvironmentState environment;
    // The answer of the A/B test resolver. Both keys are needed for a load to succeed; tests take
    // keys away to make it fail at different depths.
    ABTestingMap variant = {{"referenceId", "test"}, {"replays_cdn", ""}};
    std::shared_ptr<const Reference::IReference> content;
    std::vector<std::string> steps;
    // Watches the protocol made last without owning it. Once a load has failed, expired() tells
    // that nothing holds on to its protocol any more.
    std::weak_ptr<IServerProtocol> protocol;
    std::shared_ptr<SocialLog> social = std::make_shared<SocialLog>();
    std::shared_ptr<NotificationCenter> center = std::make_shared<NotificationCenter>();
    std::shared_ptr<Analytics::ISharedAnalytics> analytics;
    /// Present on a phone.
    std::shared_ptr<IAppAnalyticsSdk> appAnalytics;

private:
    // Called by the loader for each load that gets as far as creating a protocol, so every such
    // load has a fresh one. Variant and content are read through this when the protocol asks for
    // them.
    std::shared_ptr<IServerProtocol> MakeProtocol() {
        using namespace Jub::Meta::Protocol;
        const auto json = rootScope().Resolve<JSON::IJSON>();
        const auto time = rootScope().Resolve<Portable::TimeContextWrapper>();
        const auto operations = rootScope().Resolve<Portable::ITimeOperations>();
        const auto made = std::make_shared<OfflineServerProtocol>(OfflineServerProtocol::Services{
            .json = json,
            .offlineGameStateFactory = MakeOfflineGameStateFactory(time, operations),
            .playRulesFactory = MakeOfflinePlayRulesFactory(operations),
            .timeContext = time,
            .trustDeviceTimeContext = rootScope().Resolve<Portable::TrustDeviceTimeContext>(),
            .abTestingResolver = [this](const std::string&) { return Async::FromResult(variant); },
            .asyncReferenceFactory = [this](const ABTestingMap&) { return Async::FromResult(content); },
            .saveStorage = std::make_shared<OfflineSaveStorage>(json),
        });
        // Only a weak reference stays in the fixture; a strong one would keep the protocol alive
        // and defeat the checks on expired().
        protocol = made;
        return made;
    }

    std::shared_ptr<MetaFactoryAsync> _loader;
    Engine::Handle<Engine::Canvas> _canvas;
    std::shared_ptr<RuntimeGameProperties> _properties;
    std::shared_ptr<IScope> _loaded;
};

TEST_F(MetaLoading, ReportsItsStepsInOrderAndLogsTheStartOnce) {
    IScope& first = Load();
    // These steps name single presets. Dropping them keeps the expected list independent of which
    // presets the content loads.
    std::erase_if(steps, [](const std::string& step) { return step.starts_with("Load pool preset"); });
    EXPECT_THAT(steps, ElementsAre("Getting Environment.config", "Creating IServerProtocol", "Authenticate",
                                   "Resolving ABTesting", "Updating crash reporter player id",
                                   "Updating shared analytics player id", "Check IDFA", "Logging in into Zelk",
                                   "Retrieving Reference", "Initialize DLC", "Requesting StartSession", "Opening Scope",
                                   "Starting Meta", "Load resources", "Checking for auto starting tutorial",
                                   "Showing Main Menu", "Meta loading complete"));
    EXPECT_EQ(first.Resolve<IMetaModel>(), first.Resolve<MetaModel>());

    // Taken before the second load, since that load disposes the scope that first refers to. Being
    // weak, it does not itself keep the old model alive.
    const std::weak_ptr<IMetaModel> firstModel = first.Resolve<IMetaModel>();
    Load();
    Settle();
    EXPECT_TRUE(firstModel.expired());
    // Two loads by one loader log a single start of the app.
    EXPECT_THAT(social->events, ElementsAre("app_start"));
}

TEST_F(MetaLoading, MaintenanceStopsItBeforeTheLoginUnlessTheMarkerIsThere) {
    environment.forcedUpdate = true;
    EXPECT_THROW(Load(), MaintenanceException);
    EXPECT_THAT(steps, ElementsAre("Getting Environment.config"));

    // The file is empty: its being there is what counts. The forced update is still set, so the
    // second load passes because of the marker alone.
    Base::File::WriteAllText(Engine::Folders::persistentData() / "skip-maintenance", "");
    EXPECT_NO_THROW(Load());
}

TEST_F(MetaLoading, AFailedStartLeavesNothingAliveAndCanBeRetried) {
    // Keeps the complete map for the retry and leaves variant empty, so the load fails on a
    // missing key.
    const ABTestingMap complete = std::exchange(variant, {});
    EXPECT_THROW(Load(), Base::KeyNotFoundException);
    EXPECT_TRUE(protocol.expired());

    // Now the scope is open when the load fails.
    variant = {{"referenceId", "test"}};
    EXPECT_THROW(Load(), Base::KeyNotFoundException);
    EXPECT_TRUE(protocol.expired());

    variant = complete;
    // The third failure comes from a service, not from data: the first app event that the load
    // logs throws.
    social->isBroken = true;
    EXPECT_THROW(Load(), Base::InvalidOperationException);
    Settle();
    EXPECT_TRUE(protocol.expired());

    social->isBroken = false;
    // The same loader is used after three failures, so none of them may leave it in a state that
    // blocks a retry.
    Load();
    app->WaitFor("LandingScreen");
}

TEST_F(MetaLoading, ContentWithTwoGameConfigurationsIsRefused) {
    // The shipped records hold one game configuration, and the appended record makes it two, the
    // number the message is expected to give.
    content = Testing::LoadContent({Testing::ShippedRecords(), "second_config: !GameConfigRef {}"});
    try {
        Load();
        // Reached when Load does not throw. The try block is used in place of EXPECT_THROW because
        // the text of the error is checked too.
        ADD_FAILURE() << "The meta game loaded.";
    } catch (const Base::Exception& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("one game configuration, but has 2"));
    }
    EXPECT_TRUE(protocol.expired());
}

TEST_F(MetaLoading, APendingAutoStartTutorialTakesThePlaceOfTheMenu) {
    // The added lesson copies lesson_basics under a new id, so the player has not finished it and
    // it is due as soon as bakery_01 is next.
    content = Testing::LoadContent({Testing::ShippedRecords(), R"(
        at_once: !MissionAutostartRef
          missionRef: bakery_01
          gameplayTutorialRef: !BasicsGameplayTutorialStepRef {id: new_lesson, like: lesson_basics})"});
    const auto model = Load().Resolve<IMetaModel>();
    EXPECT_THAT(steps, testing::Not(testing::Contains("Showing Main Menu")));
    EXPECT_FALSE(app->IsShown("LandingScreen"));

    // Finishes the lesson in the model without playing it. The content still binds it to
    // bakery_01, so the menu shown by the next load comes from the recorded finish.
    model->tutorial().FinishGameplayStep(content->Get<GameplayTutorialStepRef>("new_lesson"));
    Settle();
    Load();
    app->WaitFor("LandingScreen");
}

// Content may leave a region nothing to repeat: once it is won whole, no lesson is bound to its next mission.
TEST_F(MetaLoading, ARegionWonWholeWithNothingToRepeatStillShowsTheMenu) {
    std::string shipped = Testing::ShippedRecords();
    const std::string playedOnce = "lastNonReplayableMissionIndex: ";
    // The inner find starts the search at the bakery region, so that the key of an earlier region
    // is not hit. Adding the length of the key moves the index to the first character of its
    // value.
    const size_t index = shipped.find(playedOnce, shipped.find("bakery: !MissionRegionRef")) + playedOnce.size();
    // Overwrites exactly two characters, so the shipped value has to be two digits wide. Indices
    // count from 0: with 14 missions the last is 13, and so no mission is left that can be
    // replayed.
    shipped.replace(index, 2, "13");
    content = Testing::LoadContent({shipped, R"(
        at_once: !MissionAutostartRef
          missionRef: bakery_01
          gameplayTutorialRef: !BasicsGameplayTutorialStepRef {id: new_lesson, like: lesson_basics})"});
    const int count = content->Get<MissionRegionRef>("bakery").missions.count();
    // Guards the 13 written above: if the number of missions changes, that index must change with
    // it.
    ASSERT_EQ(count, 14);
    // Progress equal to the count means the region is won whole: 14 is one past the last index,
    // 13, so there is no next mission.
    Rewrite([count](Portable::GameState& state) { state.regions.Set("bakery", count); });
    const auto model = Load().Resolve<IMetaModel>();
    app->WaitFor("LandingScreen");
    EXPECT_THAT(steps, testing::Contains("Showing Main Menu"));
    EXPECT_EQ(model->missions().FindNextMissionForSelectedRegion(), nullptr);
    // The home tab, tapped again, has no mission to show.
    ClearDialogs();
    app->Tap("HomeTab");
    // Gives a wrongly opened dialog time to appear, since the checks below expect that nothing is
    // shown.
    app->Advance(std::chrono::seconds(2));
    EXPECT_FALSE(app->IsShown("MissionInfo"));
    EXPECT_FALSE(app->IsShown("FatalError"));
}

// A lesson that starts by itself skips the menu, where an unfinished day is told of; it is told before the lesson.
TEST_F(MetaLoading, ALessonThatStartsByItselfFirstTellsOfTheUnfinishedDayThatCostALife) {
    const MissionRef& mission = Resolve<IMetaModel>()->missions().GetNextMissionForSelectedRegion();
    // Read before the mission starts, as the life lost is measured against this count.
    const int lives = Resolve<IMetaModel>()->lives().count();
    Resolve<StartMission>()(mission);
    // The match is left running. The Load below tears the meta game down in the middle of it,
    // which is what makes the day unfinished.
    ASSERT_TRUE(app->AdvanceUntil([] { return match() != nullptr; }));

    const std::string lesson =
        "at_once: !MissionAutostartRef\n  missionRef: " + mission.id.ToString() +
        "\n  gameplayTutorialRef: !BasicsGameplayTutorialStepRef {id: new_lesson, like: lesson_basics}";
    content = Testing::LoadContent({Testing::ShippedRecords(), lesson});
    Load();
    app->WaitFor("GenericDialog");
    Settle();
    EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon/Title"), ShippedText("LID_DAY_UNFINISHED_HEADER"));
    EXPECT_EQ(match(), nullptr) << "the lesson waits until the player has read it";
    Shot("unfinished-day-before-lesson");
    EXPECT_EQ(Resolve<IMetaModel>()->lives().count(), lives - 1);
    app->Tap("GenericDialog/Frame/Body/Buttons/GenericDialogButtonText");
    AwaitBoard();
    EXPECT_FALSE(app->IsShown("LandingScreen"));

    // Told once.
    Load();
    AwaitBoard();
    EXPECT_FALSE(app->IsShown("GenericDialog"));
}

TEST_F(MetaLoading, OnAPhoneAsOnADesktopEveryMetaGameAndEveryPauseEndAnAnalyticsSession) {
    for (const bool isPhone : {false, true}) {
        SCOPED_TRACE(isPhone ? "phone" : "desktop");
        const auto log = std::make_shared<AnalyticsLog>();
        analytics = log;
        const auto phone = isPhone ? std::make_shared<PhoneAnalytics>() : nullptr;
        appAnalytics = phone;
        // The loader of the previous round still holds the earlier log and phone, so a new one is
        // needed to take in those of this round.
        RenewLoader();
        Load();
        Engine::Application::NotifyPause(true);
        Engine::Application::NotifyPause(false);
        // A soft restart.
        Load();
        // The first load starts a session, the pause stops it and the return starts another; the
        // second load stops that one with the old game and starts the last. That makes five
        // entries, the same on both platforms.
        EXPECT_THAT(log->sessions(),
                    ElementsAre("session_start", "session_stop", "session_start", "session_stop", "session_start"));
        if (phone) EXPECT_EQ(phone->userId, protocol.lock()->playerId());
    }
}

// A desktop has no app analytics of the platform; the game's own reach the collector, each record as standard JSON.
TEST_F(MetaLoading, OnADesktopTheMetaGameSendsEachKindOfItsEventsToTheCollector) {
    Testing::LoopbackServer collector;
    analytics = std::make_shared<Analytics::SharedAnalytics>(
        std::make_shared<Analytics::AnalyticsJsonSender>(rootScope().Resolve<JSON::IJSON>()),
        rootScope().Resolve<IZelk>(), "session", collector.url("/events"), "JUB");
    appAnalytics = nullptr;
    // Every run beats.
    std::string shipped = Testing::ShippedRecords();
    const std::string share = "heartBeatProbabilityPercents: ";
    // Replaces two characters, so the shipped percentage must have two digits. At 100 the
    // heartbeat no longer depends on chance.
    shipped.replace(shipped.find(share) + share.size(), 2, "100");
    content = Testing::LoadContent({shipped});
    RenewLoader();
    const auto model = Load().Resolve<IMetaModel>();
    // Leaving and returning ends one session and starts the next, which supplies the session_stop
    // event.
    Engine::Application::NotifyPause(true);
    Engine::Application::NotifyPause(false);
    model->quests().GetDailyQuestModel(model->quests().currentDailyQuestStates().at(0))->ResetQuest();
    // Finds the first item in the active layouts that is a StoreItemScMetaModel and can be bought
    // now. Null means the shipped store offers none, and the assertion below stops the test before
    // the purchase.
    const auto buyable = [&]() -> Jub::Meta::Model::StoreItemPtr {
        for (const auto& layout : model->store().GetActiveLayouts()) {
            for (const auto& item : layout->GetItems()) {
                if (dynamic_cast<const Jub::Meta::Model::StoreItemScMetaModel*>(item.get()) && item->CanBuy())
                    return item;
            }
        }
        return nullptr;
    }();
    ASSERT_NE(buyable, nullptr);
    buyable->Buy();
    app->Advance(std::chrono::seconds(61));
    Unload();

    const std::vector<std::string> kinds = {"android_dev", "session_start", "session_stop",   "quest_refresh",
                                            "eco_sink",    "eco_source",    "heartbeat_event"};
    std::set<std::string> sent;
    const auto hasEachKind = [&] {
        // Rebuilt from all requests received so far at each poll, because records arrive while the
        // test is waiting. A body that is not valid JSON, or has no evt_name, makes the parser
        // throw instead of being passed over.
        sent.clear();
        for (const auto& request : collector.RequestsTo("/events"))
            sent.insert(nlohmann::json::parse(request.body).at("evt_name").get<std::string>());
        // Asks that every expected kind is present; further kinds may arrive and are not a
        // failure.
        return std::ranges::all_of(kinds, [&](const std::string& kind) { return sent.contains(kind); });
    };
    EXPECT_TRUE(Testing::PumpUntil(hasEachKind)) << testing::PrintToString(sent);
}

TEST_F(MetaLoading, ATutorialStepPaysItsRewardOnceWhenItIsWon) {
    // The lesson carries a reward of 1000 coins of its own, which the checks below separate from
    // the reward of the mission.
    content = Testing::LoadContent({Testing::ShippedRecords(), R"(
        at_once: !MissionAutostartRef
          missionRef: bakery_01
          gameplayTutorialRef: !BasicsGameplayTutorialStepRef {id: paid_lesson, like: lesson_basics, rewards: {coins: 1000}})"});
    const auto model = Load().Resolve<IMetaModel>();
    const CurrencyRef& coins = *model->configRef().currencySc;
    const int64_t before = model->currencies().GetQuantity(coins);
    AwaitBoard();
    Abandon();
    // Given up, the lesson pays nothing, and starts again.
    AwaitBoard();
    EXPECT_EQ(model->currencies().GetQuantity(coins), before);

    // Wins through the cheat, so the outcome does not depend on how the board is played.
    match()->Resolve<Game::Simulation::IGameplayCheats>()->WinRace();
    app->WaitFor("MissionWinDialog", std::chrono::seconds(60));
    // Its buttons take no press until it has opened.
    Settle();
    // The takings of the day, the lesson's reward among them.
    const int64_t takings = Base::Parse<int64_t>(app->TextOf("Takings/Rewards/GameResult_Reward/Count"));
    // A lower bound, as the takings also hold what the day itself earned.
    EXPECT_GE(takings, 1000);
    // A dialog takes no tap that begins while it is still opening.
    Settle();
    app->Tap("MissionWinDialog/Frame/Body/Continue");
    app->WaitFor("LandingScreen");
    Settle();
    // The coins for first winning the mission are paid on top of the takings shown in the dialog,
    // so they are added separately.
    const int64_t firstWin = content->Get<MissionRef>("bakery_01").rewards.At(coins.id);
    // An exact sum shows that the reward is paid once. With 500 coins before, takings of 1200 and
    // a first win of 50, the balance must be 1750; a second payment would make it 2750.
    EXPECT_EQ(model->currencies().GetQuantity(coins), before + takings + firstWin);
    Jub::Meta::Protocol::OfflineSaveStorage storage(rootScope().Resolve<JSON::IJSON>());
    // Reads the save through a fresh storage, so the reward is proved to be written and not just
    // held by the model.
    EXPECT_EQ(storage.Load()->persistent.At(coins.id).count, before + takings + firstWin);
}

TEST_F(MetaLoading, OnlyTheFirstMissionOfAnInstallationIsLoggedAsItsFirstGame) {
    const auto log = std::make_shared<AnalyticsLog>();
    analytics = log;
    // Makes sure that the loader in use holds the log assigned above.
    RenewLoader();
    // Two loads with two starts each make four starts of the same mission, with one first game
    // expected among them.
    for (int meta = 0; meta < 2; ++meta) {
        IScope& scope = Load();
        for (int start = 0; start < 2; ++start) {
            scope.Resolve<StartMission>()(content->Get<MissionRef>("bakery_01"));
            AwaitBoard();
            Abandon();
            app->WaitFor("LandingScreen");
        }
    }
    // Counted, not compared as a whole list, because the social log also holds other events, such
    // as app_start. The metrics below must contain nothing else.
    EXPECT_EQ(std::ranges::count(social->events, "first_gameplay"), 1);
    EXPECT_THAT(log->metrics, ElementsAre("first_gameplay"));
}

TEST_F(MetaLoading, NotificationsAreScheduledOnlyWhileTheGameIsAway) {
    // Today's first quest is claimed, so it is replaced at the daily reset.
    Rewrite([](Portable::GameState& state) { Base::Deref(state.quests.activeQuests.at(0)).isRewardClaimed = true; });
    IScope& scope = Load();
    const auto model = scope.Resolve<IMetaModel>();
    model->missions().HandleMissionStart(model->missions().GetNextMissionForSelectedRegion());
    const NotificationConfigRef& config = *model->configRef().notificationsConfigRef;
    // Texts are looked up by the localization of the loaded scope, so the test compares what a
    // player would read without fixing the wording.
    const auto textOf = [&](const std::string& id) {
        return scope.Resolve<Vyx::Localization::ILocalization>()->GetStringSafe(
            Vyx::Localization::LocalizedStringId(id));
    };
    const auto quest = model->quests().GetDailyQuestModel(model->quests().currentDailyQuestStates().at(0));
    // Worked out before the pause from the time left, so it can be compared with the fire time
    // scheduled during the pause.
    const Base::DateTime reset = Base::UtcNow() + quest->GetTimeLeftForQuestsReset();

    Engine::Application::NotifyPause(true);
    // ElementsAre checks the order of scheduling too: reminder, new quests, restored currency.
    EXPECT_THAT(center->pending, ElementsAre(textOf(config.reminderMessage), textOf(config.newDailyQuestsMessage),
                                             textOf(config.restoringCurrencyMessage)));
    // The quests' group, 2, above an index of 0.
    const Base::DateTime questsTime = center->fireTimes.at("131072");
    // The two times come from separate readings of the clock, hence the margin of two seconds.
    // Duration drops the sign, so a fire time too early fails as well as one too late.
    EXPECT_LE((questsTime - reset).Duration(), Base::TimeSpan::FromSeconds(2));
    Engine::Application::NotifyPause(false);
    // Coming back withdraws everything that was scheduled for the absence.
    EXPECT_THAT(center->pending, testing::IsEmpty());
}

}  // namespace
}  // namespace Qev::Qaz::Meta
