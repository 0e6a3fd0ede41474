#include "app/shell/root_errors.h"
#include "backend/offline/offline_save_storage.h"
#include "content/records/records.h"
#include "engine/device/application.h"
#include "foundation/json/json.h"
#include "foundation/preferences/local_client_persistent_settings.h"
#include "match/play/hub/hud_hub.h"
#include "meta/flow/road.h"
#include "meta/screens/starters/starters.h"
#include "rules/play_rules.h"
#include "support/driver/shipped_text.h"
#include "support/players/screen.h"
#include "ui/lists/children_list.h"

namespace Qev::Qaz::Meta {
namespace {

using Testing::ShippedText;
using namespace std::chrono_literals;
using namespace Jub::Meta::Model;

class MainRoad : public RoadTest {
protected:
    const MissionRef& nextMission() const { return meta().missions().GetNextMissionForSelectedRegion(); }

    void StartNextMission() {
        ClearDialogs();
        app->Tap("HomeTab");
        app->WaitFor("MissionInfo");
        Settle();
        Shot("road-mission");
        app->Tap("StartPlace/Start");
        AwaitBoard();
    }

    /// Scrolls the map, as a player does, until the card of the shop is wholly in view, and taps it.
    void TapShopCard(int index) {
        const Engine::Rect view = app->ScreenRectOf(app->Find("RegionListPage/Content/Body/Cards"));
        Engine::RectTransform& card =
            app->Find("RegionListPage/Content/Body/Cards/Content").transform().GetChild(index);
        for (int notches = 0; notches < 20; ++notches) {
            const Engine::Rect at = app->ScreenRectOf(card.sceneObject());
            if (at.yMin() >= view.yMin() && at.yMax() <= view.yMax()) break;
            // The screen's y grows upwards, and a notch up brings what lies above into view.
            app->Scroll("RegionListPage/Content/Body/Cards", at.yMax() > view.yMax() ? 1.f : -1.f);
            Settle();
        }
        app->Tap(card);
    }

    /// Taps away the notices that hold the day, as many as come, and wins it.
    void WinPastTheNotices() {
        for (int notices = 0; notices < 5 && app->AdvanceUntil([&] { return app->IsShown("TapHint"); }, 3s);
             ++notices) {
            app->Tap("TapHint");
            Settle();
        }
        Win();
        app->WaitFor("LandingScreen");
        Settle();
    }

    /// Lives as the save holds them.
    int64_t SavedLives() const {
        Jub::Meta::Protocol::OfflineSaveStorage storage(Resolve<JSON::IJSON>());
        return storage.Load()->persistent.At(meta().configRef().livesRef->id).count;
    }
};

TEST_F(MainRoad, AWinLeadsToTheMenuAndSurvivesARelaunch) {
    OpenMenu();
    const MissionRef& mission = nextMission();
    const auto id = mission.id;
    const int lives = meta().lives().count();
    StartNextMission();
    // The start price is taken and saved at once, while the top bar still shows the life.
    EXPECT_EQ(SavedLives(), lives - 1);
    EXPECT_EQ(meta().lives().count(), lives);
    Win();
    app->WaitFor("LandingScreen");
    Settle();
    Shot("road-back");
    EXPECT_EQ(match(), nullptr);
    EXPECT_TRUE(meta().missions().IsFinished(mission));
    EXPECT_EQ(meta().lives().count(), lives);

    Open();
    EXPECT_EQ(meta().missions().GetLastFinishedMission()->id, id);
    EXPECT_EQ(SavedLives(), lives);
    EXPECT_EQ(meta().lives().count(), lives);
}

// A dialog opened during a lesson lies over all of it: what the lesson lifts goes under the dialog's backdrop, and is
// lifted again once the dialog has closed.
TEST_F(MainRoad, ADialogOpenedDuringALessonLiesOverWhatTheLessonLifts) {
    OpenMenu();
    const auto rules = Resolve<IPlayRules>();
    rules->inventory().Apply({{"cookie", 2}});
    Jub::Meta::Protocol::OfflineSaveStorage(Resolve<JSON::IJSON>()).Save(rules->gameState());
    OpenMenu();
    StartNextMission();
    const auto lesson = [] { return match()->Resolve<Gameplay::IHudModel>()->tutorialMessageTemplate(); };
    // A customer grows restless, and the lesson points at the cookie.
    ASSERT_TRUE(app->AdvanceUntil([&] { return lesson() == "Cookie"; }, 120s));
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"GameplaySettings", [&] { app->PressKey(Engine::Key::P); }},
        {"AbortMissionConfirmation", [&] { app->PressCloseButton(); }}};
    for (const auto& [width, height] : {std::pair{540, 1170}, {1024, 768}, {1920, 1080}}) {
        SCOPED_TRACE(Base::Format("{0}x{1}", width, height));
        app->Resize(width, height);
        Settle();
        const Engine::Vector2 cookie = Testing::AppDriver::ScreenRectOf(app->Find("Shelf/Buttons")).center();
        const auto seen = [&] { return app->Screenshot().At(int(cookie.x), int(cookie.y)); };
        const Engine::Color lifted = seen();
        for (const auto& [dialog, open] : ways) {
            SCOPED_TRACE(dialog);
            open();
            Settle();
            ASSERT_TRUE(app->IsShown(dialog));
            Shot(Base::Format("lesson-{0}-{1}x{2}", dialog, width, height));
            EXPECT_FALSE(Testing::ColorsMatch(seen(), lifted)) << "drawn over the dialog";
            app->PressKey(Engine::Key::Escape);
            Settle();
            ASSERT_FALSE(app->IsShown(dialog));
            EXPECT_TRUE(Testing::ColorsMatch(seen(), lifted)) << "lifted again";
            EXPECT_EQ(lesson(), "Cookie");
        }
    }
}

TEST_F(MainRoad, ALossAndAnAbandonedRestartCostALifeEach) {
    OpenMenu();
    const int lives = meta().lives().count();
    StartNextMission();
    Lose();
    Shot("road-fail");
    EXPECT_EQ(meta().lives().count(), lives - 1);
    // Before the tap, the dialog says what trying again costs.
    ASSERT_TRUE(app->IsShown("MissionFailDialog/Frame/Body/Summary/Outcome/LostLife/Lines/RetryCost"));
    EXPECT_EQ(app->TextOf("LostLife/Lines/RetryCost"), ShippedText("LID_RESULT_RETRY_COST"));

    app->Tap("Buttons/Restart");
    Settle();
    AwaitBoard();
    Abandon();
    app->WaitFor("LandingScreen");
    EXPECT_EQ(meta().lives().count(), lives - 2);
}

// The close button asks first while a day would cost its life, as leaving does; the next start says what it cost,
// once, however the day was cut short.
TEST_F(MainRoad, ClosingTheWindowDuringADayAsksFirstAndTheNextStartSaysThatItCostALife) {
    using Engine::Application;
    OpenMenu();
    const int lives = meta().lives().count();
    StartNextMission();
    app->PressCloseButton();
    Settle();
    ASSERT_TRUE(app->IsShown("AbortMissionConfirmation"));
    EXPECT_EQ(app->TextOf("AbortMissionConfirmation/Frame/Body/Message"), ShippedText("LID_MISSION_ABORT_BODY"));
    EXPECT_EQ(app->TextOf("GiveUp"), ShippedText("LID_MISSION_CLOSE_LEAVE"));
    Shot("road-close-asked");
    app->Tap("Stay");
    Settle();
    EXPECT_FALSE(Application::isQuitRequested()) << "the day goes on";
    EXPECT_FALSE(app->IsShown("AbortMissionConfirmation"));

    app->PressCloseButton();
    Settle();
    app->PressCloseButton();
    EXPECT_TRUE(Application::isQuitRequested()) << "a second press while it asks means it";

    Open();
    app->WaitFor("GenericDialog");
    Settle();
    EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon/Title"), ShippedText("LID_DAY_UNFINISHED_HEADER"));
    EXPECT_THAT(app->TextOf("GenericDialog/Frame/Body/Message"), testing::HasSubstr("cost a life"));
    Shot("road-unfinished-day");
    EXPECT_EQ(meta().lives().count(), lives - 1);
    app->Tap("GenericDialog/Frame/Body/Buttons/GenericDialogButtonText");
    Settle();
    EXPECT_FALSE(app->IsShown("GenericDialog"));

    // A day that ends as days do leaves nothing to tell.
    Open();
    Settle();
    EXPECT_FALSE(app->IsShown("GenericDialog")) << "told once";
    StartNextMission();
    Abandon();
    app->WaitFor("LandingScreen");
    Open();
    Settle();
    EXPECT_FALSE(app->IsShown("GenericDialog"));
}

// The day's result, won or lost, is the first of the menu's dialogs: the window's close button asks over it as it does
// over the menu's own, "Stay" leaves the result as it was, and a second press while it asks means it.
TEST_F(MainRoad, TheCloseButtonAsksOverTheDaysResultAsOverTheMenusDialogs) {
    using Engine::Application;
    const auto win = [] { Base::Deref(match()).Resolve<Game::Simulation::IGameplayCheats>()->WinRace(); };
    const std::pair<const char*, std::function<void()>> endings[] = {
        {"MissionFailDialog", [this] { Lose(); }},
        {"MissionWinDialog", win},
    };
    OpenMenu();
    for (const auto& [result, end] : endings) {
        SCOPED_TRACE(result);
        StartNextMission();
        end();
        app->WaitFor(result, 60s);
        Settle();
        app->PressCloseButton();
        Settle();
        Shot(Base::Format("road-close-over-{0}", result));
        ASSERT_FALSE(Application::isQuitRequested());
        ASSERT_TRUE(app->IsShown("GenericDialog"));
        EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon/Title"), ShippedText("LID_CONFIRM_QUIT_HEADER"));
        app->Tap("GenericDialog/Frame/Body/Buttons/GenericDialogButtonText");
        Settle();
        EXPECT_FALSE(Application::isQuitRequested());
        EXPECT_FALSE(app->IsShown("GenericDialog"));
        EXPECT_TRUE(app->IsShown(result)) << "the result stays as it was";

        app->PressCloseButton();
        Settle();
        app->PressKey(Engine::Key::Escape);
        Settle();
        EXPECT_FALSE(app->IsShown("GenericDialog")) << "the back key answers the question as Stay does";
        EXPECT_TRUE(app->IsShown(result));
        if (std::string_view(result) == "MissionWinDialog") break;
        app->PressKey(Engine::Key::Escape);
        app->WaitFor("LandingScreen");
        Settle();
    }
    app->PressCloseButton();
    Settle();
    ASSERT_FALSE(Application::isQuitRequested());
    app->PressCloseButton();
    EXPECT_TRUE(Application::isQuitRequested()) << "a second press while it asks means it";
}

// A day that is over counts once its result has been kept, after the last of it has been shown. The close button
// pressed in between, once or again, waits for the result, and then asks over it; leaving then loses nothing.
TEST_F(MainRoad, TheCloseButtonAsTheDayEndsWaitsForItsResultAndLosesNothing) {
    using Engine::Application;
    OpenMenu();
    const auto wins = [this] {
        return meta().missions().GetWinsCountInRegion(meta().reference().Get<MissionRegionRef>("bakery"));
    };
    const int before = wins();
    StartNextMission();
    Base::Deref(match()).Resolve<Game::Simulation::IGameplayCheats>()->WinRace();
    ASSERT_TRUE(app->AdvanceUntil([] { return Testing::Screen::World().isAllFinished(); }, 60s));
    ASSERT_FALSE(app->IsShown("MissionWinDialog")) << "the day's end is still to be shown";
    app->PressCloseButton();
    app->Frames();
    app->PressCloseButton();
    ASSERT_FALSE(Application::isQuitRequested());
    app->WaitFor("MissionWinDialog", 60s);
    Settle();
    Shot("road-close-as-the-day-ends");
    const auto dialogs = rootScope().Resolve<UI::IRootViewModel>()->foregroundDialogs();
    ASSERT_GT(dialogs->Count(), 0);
    EXPECT_NE(dynamic_cast<UI::Meta::GenericDialogViewModel*>(dialogs->At(dialogs->Count() - 1).get()), nullptr)
        << "the question lies over the result";
    EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon/Title"), ShippedText("LID_CONFIRM_QUIT_HEADER"));
    app->Tap("GenericDialog/Frame/Body/Buttons/GenericDialogButtonRedText");
    ASSERT_TRUE(Application::isQuitRequested());

    Open();
    app->Advance(2s);
    Settle();
    EXPECT_EQ(wins(), before + 1) << "the day counts";
    EXPECT_FALSE(app->IsShown("GenericDialog")) << "no day was cut off";

    // A day started again ends without a result: the press that waited is answered in the new day, where a second
    // press still closes the game.
    StartNextMission();
    const auto played = match();
    // The day's lesson comes first.
    while (app->AdvanceUntil([] { return Testing::AppDriver::IsShown("TapHint"); }, 3s)) {
        app->Tap("TapHint");
        Settle();
    }
    Base::Deref(played).Resolve<Game::Simulation::IGameplayController>()->Restart();
    ASSERT_TRUE(app->AdvanceUntil([] { return Testing::Screen::World().isAllFinished(); }, 60s));
    app->PressCloseButton();
    ASSERT_TRUE(app->AdvanceUntil([&] { return match() && match() != played; }, 60s));
    Settle();
    ASSERT_FALSE(Application::isQuitRequested());
    EXPECT_TRUE(app->IsShown("AbortMissionConfirmation")) << "the new day asks";
    app->PressCloseButton();
    EXPECT_TRUE(Application::isQuitRequested()) << "a second press while it asks means it";
}

// The close button pressed at any frame from the start of a day to its board asks as it would in the day, once the
// day is up: nothing quits unasked, and nothing is lost by asking.
TEST_F(MainRoad, TheCloseButtonWhileTheDayLoadsAsksOnceTheDayIsUp) {
    using Engine::Application;
    OpenMenu();
    const int lives = meta().lives().count();
    bool wasUp = false;
    for (int frames = 0; !wasUp && !HasFatalFailure(); ++frames) {
        SCOPED_TRACE(Base::Format("pressed after {0} frames", frames));
        ClearDialogs();
        app->Tap("HomeTab");
        app->WaitFor("MissionInfo");
        Settle();
        app->Tap("StartPlace/Start");
        app->Frames(frames);
        wasUp = match() && app->IsShown("Top/Pause");
        app->PressCloseButton();
        ASSERT_FALSE(Application::isQuitRequested());
        ASSERT_TRUE(app->AdvanceUntil([] { return match() != nullptr; }));
        Settle();
        ASSERT_FALSE(Application::isQuitRequested());
        ASSERT_TRUE(app->IsShown("AbortMissionConfirmation"));
        EXPECT_FALSE(app->IsShown("GenericDialog")) << "the menu's question stays out of the day";
        app->Tap("Stay");
        Settle();
        EXPECT_FALSE(app->IsShown("AbortMissionConfirmation"));
        // The day's stories and notices come after the question, and hold the day.
        ClearDialogs();
        ClearDialogs();
        WinPastTheNotices();
        EXPECT_EQ(meta().lives().count(), lives) << "nothing is paid for asking";
    }
}

// In the menu the window's close button asks what Escape asks, and a second press while it asks means it.
TEST_F(MainRoad, TheMenusCloseButtonAsksAsEscapeDoes) {
    using Engine::Application;
    OpenMenuAfterWins(4);
    ClearDialogs();
    const std::function<void()> asks[] = {[&] { app->PressKey(Engine::Key::Escape); },
                                          [&] { app->PressCloseButton(); }};
    for (const auto& ask : asks) {
        ask();
        Settle();
        ASSERT_TRUE(app->IsShown("GenericDialog"));
        EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon/Title"), ShippedText("LID_CONFIRM_QUIT_HEADER"));
        EXPECT_FALSE(Application::isQuitRequested());
        app->Tap("GenericDialog/Frame/Body/Buttons/GenericDialogButtonText");
        Settle();
        EXPECT_FALSE(app->IsShown("GenericDialog")) << "the player stays";
        EXPECT_FALSE(Application::isQuitRequested());
    }
    app->PressCloseButton();
    Settle();
    app->PressCloseButton();
    EXPECT_TRUE(Application::isQuitRequested()) << "a second press while it asks means it";
}

// Over a dialog that the menu has open, the close button asks as well: above it, taking the
// taps. "Stay" leaves it open as it was, and a press while it asks quits, as one does while Escape's question asks.
TEST_F(MainRoad, TheMenusCloseButtonAsksOverItsDialogsAndLeavesThemAsTheyWere) {
    using Engine::Application;
    const auto notice = [this] { Notify("LID_DAY_UNFINISHED_HEADER", "LID_DAY_UNFINISHED_BODY"); };
    const std::tuple<const char*, std::function<void()>, const char*> cases[] = {
        {"the decor list", [this] { app->Tap("Controls/ShowUpgrades"); }, "DecorUpgrades"},
        {"the settings", [this] { app->Tap("TopPanel/Settings"); }, "SettingsMenu"},
        {"a notice", notice, "GenericDialog"},
    };
    // The root's view is made anew with each start.
    const auto dialogs = [this] { return app->Find<Vyx::RxMvvm::ChildrenList>("ForegroundDialogs").ChildrenCount(); };
    const auto newest = [&]() -> Engine::SceneObject& {
        return *app->Find<Vyx::RxMvvm::ChildrenList>("ForegroundDialogs").ChildAt(dialogs() - 1);
    };
    const auto inNewest = [&](std::string_view path) -> Engine::SceneObject& {
        return Base::Deref(newest().transform().Find(path)).sceneObject();
    };
    OpenMenuAfterWins(4);
    for (const auto& [what, open, shown] : cases) {
        ClearDialogs();
        open();
        app->WaitFor(shown);
        Settle();
        const int before = dialogs();
        Engine::SceneObject* const opened = before > 0 ? &newest() : nullptr;
        app->PressCloseButton();
        Settle();
        ASSERT_FALSE(Application::isQuitRequested()) << what;
        ASSERT_EQ(dialogs(), before + 1) << what;
        EXPECT_EQ(app->TextOf(inNewest("Frame/Ribbon/Title")), ShippedText("LID_CONFIRM_QUIT_HEADER")) << what;
        Shot(std::string("close-asks-over-") + what);
        app->Tap(inNewest("Frame/Body/Buttons/GenericDialogButtonText"));
        Settle();
        EXPECT_FALSE(Application::isQuitRequested()) << what;
        ASSERT_EQ(dialogs(), before) << what << " stays open";
        if (opened) EXPECT_EQ(app->OpacityOf(*opened), 1) << what << " shows again";
        EXPECT_TRUE(app->IsShown(shown)) << what;
    }

    notice();
    Settle();
    app->PressCloseButton();
    Settle();
    app->PressCloseButton();
    EXPECT_TRUE(Application::isQuitRequested()) << "a second press while it asks over a notice";

    OpenMenuAfterWins(4);
    ClearDialogs();
    app->PressKey(Engine::Key::Escape);
    Settle();
    ASSERT_EQ(dialogs(), 1);
    app->PressCloseButton();
    EXPECT_TRUE(Application::isQuitRequested()) << "a press while Escape's question asks";
}

// A day cut short without the close button, as by a signal or a crash, is told of as well.
TEST_F(MainRoad, ADayThatTheProgramDidNotSeeToItsEndIsToldOfAtTheNextStart) {
    OpenMenu();
    const int lives = meta().lives().count();
    StartNextMission();
    Open();
    app->WaitFor("GenericDialog");
    EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon/Title"), ShippedText("LID_DAY_UNFINISHED_HEADER"));
    EXPECT_EQ(meta().lives().count(), lives - 1);
}

// Minutes apart are no absence; after a real one the welcome says how long, in words that cannot be misread. A welcome
// closed without the tips does not come back at the next start minutes later.
TEST_F(MainRoad, TheTipJarWelcomesBackOnlyAfterARealAbsenceAndSaysHowLongInWords) {
    OpenMenu();
    const std::tuple<Base::TimeSpan, bool, const char*> cases[] = {
        {Base::TimeSpan::FromMinutes(18), false, ""},
        {Base::TimeSpan::FromHours(5) + Base::TimeSpan::FromSeconds(22), true, "5\u00A0h"},
        {Base::TimeSpan::FromMinutes(95) + Base::TimeSpan::FromSeconds(30), true, "1\u00A0h\u00A035\u00A0min"},
    };
    for (const auto& [away, isWelcomed, shown] : cases) {
        SCOPED_TRACE(shown);
        {
            Jub::Meta::Protocol::OfflineSaveStorage storage(Resolve<JSON::IJSON>());
            const auto state = storage.Load();
            const Base::DateTime left = Base::UtcNow() - away;
            state->lastAfkRewardsConsumeTime = left;
            state->persistent.Set("idle_coins", {0, left});
            storage.Save(*state);
            Resolve<LocalClientPersistentSettings>()->SetWelcomedBackAt(left);
        }
        Open();
        app->WaitFor("LandingScreen");
        Settle();
        EXPECT_TRUE(meta().afkRewards().HasRewardsToConsume());
        EXPECT_EQ(app->IsShown("AfkRewardsDialog"), isWelcomed);
        if (!isWelcomed) continue;
        EXPECT_THAT(app->TextOf("Rewards/Away"), testing::HasSubstr(shown)) << "the welcome says how long";
        EXPECT_THAT(app->TextOf("Rates/AfkReward/Rate"), testing::HasSubstr("5\u00A0min"));
        Shot("road-welcome-back");
    }
    CloseTheWelcomeAndComeBack();
    EXPECT_TRUE(meta().afkRewards().HasRewardsToConsume()) << "the tips wait in the jar";
    EXPECT_FALSE(app->IsShown("AfkRewardsDialog"));
}

TEST_F(MainRoad, ALostDayLeadsToTheDecorOnlyWhenThePlayerCanAffordSome) {
    OpenMenu();
    for (const bool canAfford : {false, true}) {
        EXPECT_EQ(meta().decor().HasUpgradableDecor(&meta().missions().GetSelectedRegion()), canAfford);
        StartNextMission();
        Abandon();
        app->WaitFor("LandingScreen");
        Settle();
        Shot("road-after-loss");
        EXPECT_EQ(app->IsShown("DecorUpgrades"), canAfford);

        Jub::Meta::Protocol::OfflineSaveStorage storage(Resolve<JSON::IJSON>());
        const auto state = storage.Load();
        state->persistent.At(meta().configRef().currencySc->id).count += 5000;
        storage.Save(*state);
        OpenMenu();
    }
}

// What the player buys is on the disk at once: neither a lost process nor a relaunch takes it back. (A test that
// changes the state of the rules in memory, or writes the save while the game runs, loses its change to the game's next
// save.)
TEST_F(MainRoad, DecorBoughtByATapOutlivesTheProcess) {
    OpenMenuAfterWins(4);
    const auto coins = meta().configRef().currencySc->id;
    {
        Jub::Meta::Protocol::OfflineSaveStorage storage(Resolve<JSON::IJSON>());
        const auto state = storage.Load();
        state->persistent.At(coins).count += 50000;
        storage.Save(*state);
    }
    OpenMenu();
    ClearDialogs();
    const auto levels = [this] {
        int total = 0;
        for (const auto& [decor, level] : Resolve<IPlayRules>()->gameState().decors) total += level;
        return total;
    };
    const auto coinsHeld = [this] { return meta().currencies().GetQuantity(*meta().configRef().currencySc); };
    const int before = levels();
    const int64_t money = coinsHeld();
    app->Tap("Controls/ShowUpgrades");
    app->WaitFor("DecorUpgrades");
    Settle();
    app->Tap("DecorUpgrades/Frame/Body/Cards/Content/Decor/Offer/Upgrade");
    app->Advance(3s);
    ASSERT_EQ(levels(), before + 1);
    const int64_t spent = money - coinsHeld();
    ASSERT_GT(spent, 0);
    Kill();
    Open();
    EXPECT_EQ(levels(), before + 1);
    EXPECT_EQ(coinsHeld(), money - spent);
}

// The second loss in a row points to the decor, but not in a shop whose decor is all bought.
TEST_F(MainRoad, ALossDoesNotPointToTheDecorOfAShopWhoseDecorIsAllBought) {
    OpenMenuAfterWins(4);
    const auto rules = Resolve<Portable::IPlayRules>();
    for (const DecorRef* decor : meta().decor().GetListOfItems(&meta().missions().GetSelectedRegion())) {
        rules->gameState().decors.Set(decor->id, meta().decor().GetMaxLevel(*decor));
    }
    StartNextMission();
    for (const int loss : {1, 2}) {
        SCOPED_TRACE(loss);
        // The day's lessons come first.
        while (app->AdvanceUntil([] { return Testing::AppDriver::IsShown("TapHint"); }, 3s)) {
            app->Tap("TapHint");
            Settle();
        }
        Lose();
        EXPECT_FALSE(app->IsShown("MissionFailDialog/Frame/Body/Hint"));
        app->Tap("MissionFailDialog/Frame/Body/Buttons/Restart");
        AwaitBoard();
    }
}

TEST_F(MainRoad, AWinLeadsToTheDecorUnlessItIsTheOneThatFinishesTheRegion) {
    OpenMenu();
    {
        const MissionRegionRef& region = meta().missions().GetSelectedRegion();
        Jub::Meta::Protocol::OfflineSaveStorage storage(Resolve<JSON::IJSON>());
        const auto state = storage.Load();
        state->regions.Set(region.id, region.lastNonReplayableMissionIndex);
        state->persistent.At(meta().configRef().currencySc->id).count += 5000;
        storage.Save(*state);
    }
    OpenMenu();
    const MissionRegionRef& region = meta().missions().GetSelectedRegion();
    for (const bool finishesRegion : {true, false}) {
        SCOPED_TRACE(finishesRegion);
        ASSERT_TRUE(meta().decor().HasUpgradableDecor(&region));
        ClearDialogs();
        Resolve<StartMission>()(meta().missions().GetNextMission(region));
        AwaitBoard();
        // The last day of the region begins with notices that hold the match.
        WinPastTheNotices();
        EXPECT_TRUE(meta().missions().IsFinished(region));
        EXPECT_EQ(app->IsShown("DecorUpgrades"), !finishesRegion);
    }
}

// The shop of a region is built while the map hides the home page, and still shows its decor when the player goes home.
TEST_F(MainRoad, AShopChosenOnTheMapShowsItsDecor) {
    OpenMenu();
    {
        Jub::Meta::Protocol::OfflineSaveStorage storage(Resolve<JSON::IJSON>());
        const auto state = storage.Load();
        for (const AccessRef* access : meta().reference().GetAll<AccessRef>()) state->accesses[access->id] = 1;
        for (const MissionRegionRef* region : meta().missions().GetAllRegions()) state->regions.Set(region->id, 3);
        storage.Save(*state);
    }
    OpenMenu();
    const std::vector<const MissionRegionRef*>& regions = meta().missions().GetAllRegions();
    // To each shop in turn and back again.
    const int count = static_cast<int>(regions.size());
    std::vector<int> visits;
    for (int index = 0; index < count; ++index) visits.push_back(index);
    for (int index = count - 2; index >= 0; --index) visits.push_back(index);
    for (const int index : visits) {
        SCOPED_TRACE(regions[index]->id.ToString());
        ClearDialogs();
        app->Tap("RegionsTab");
        app->WaitFor("RegionListPage/Content/Body/Cards/Content");
        Settle();
        TapShopCard(index);
        app->Advance(2s);
        const std::string& id = regions[index]->id.ToString();
        Shot("road-shop-" + id);
        ASSERT_FALSE(app->IsShown("FatalError"));
        ASSERT_TRUE(app->IsShown("HomePage"));
        ASSERT_EQ(meta().missions().GetSelectedRegion().id, regions[index]->id);
        EXPECT_TRUE(app->IsShown(id + "_page/decor_1"));
        // No decor is bought yet, so nothing that the shop gains with its decor stands in it.
        EXPECT_FALSE(app->IsShown(id + "_page/Awning"));
    }
}

// A day that asks for masterpieces says, when its goal is tapped, how to make one: a player may come to it long after
// the lesson.
TEST_F(MainRoad, TheGoalOfMasterpiecesSaysHowToMakeThem) {
    OpenMenu();
    const std::vector<const MissionRegionRef*>& regions = meta().missions().GetAllRegions();
    {
        Jub::Meta::Protocol::OfflineSaveStorage storage(Resolve<JSON::IJSON>());
        const auto state = storage.Load();
        for (const AccessRef* access : meta().reference().GetAll<AccessRef>()) state->accesses[access->id] = 1;
        for (const MissionRegionRef* region : regions) state->regions.Set(region->id, region == regions[2] ? 4 : 12);
        storage.Save(*state);
    }
    OpenMenu();
    ClearDialogs();
    app->Tap("RegionsTab");
    app->WaitFor("RegionListPage/Content/Body/Cards/Content");
    Settle();
    app->Tap(app->Find("RegionListPage/Content/Body/Cards/Content").transform().GetChild(2));
    app->Advance(2s);
    ClearDialogs();
    app->Tap("HomeTab");
    app->WaitFor("MissionInfo");
    Settle();
    const std::vector<Engine::RectTransform*>& goals =
        app->Find("MissionInfo/Frame/Body/Goals/Rows").transform().children();
    const auto masterpieces = std::ranges::find_if(goals, [](const Engine::RectTransform* goal) {
        return Testing::AppDriver::TextOf(goal->sceneObject()) == ShippedText("LID_GOAL_TOP");
    });
    ASSERT_NE(masterpieces, goals.end());
    app->Tap((*masterpieces)->sceneObject());
    Settle();
    Shot("road-masterpieces");
    // Which ware of a chain is one, and what to merge into it.
    const std::string info = app->TextOf("MissionConditionTooltip/Body/Message");
    EXPECT_THAT(info, testing::HasSubstr("fifth"));
    EXPECT_THAT(info, testing::HasSubstr("merge"));
}

TEST_F(MainRoad, AResultThatCannotBeReadStillLetsTheHeldLifeGo) {
    OpenMenu();
    const int lives = meta().lives().count();
    meta().lives().HoldLives(true);
    ASSERT_EQ(meta().lives().count(), lives + 1);
    Game::Simulation::GameplayStartupParameters parameters;
    parameters.selfIndex = 2;
    const auto flow = Resolve<UI::Meta::ShowEndGameDefaultFlow>()(parameters, {});
    EXPECT_TRUE(flow.IsFaulted());
    EXPECT_EQ(meta().lives().count(), lives);
}

TEST_F(MainRoad, TheSettingsOfferOnlyTheLinksThatLeadSomewhere) {
    // The first days' guide locks the screen.
    OpenMenuAfterWins(2);
    ClearDialogs();
    app->Tap("TopPanel/Settings");
    app->WaitFor("SettingsMenu");
    Settle();
    Shot("road-settings");
    // The shipped content gives no addresses, and a desktop has no support desk.
    for (const char* link : {"Support", "Community", "Privacy", "Terms"}) EXPECT_FALSE(app->IsShown(link)) << link;
    app->Tap("Licences");
    app->WaitFor("LicensePopup");
}

TEST_F(MainRoad, AMissionsTutorialIsFinishedByAWinButNotByGivingUp) {
    Open();
    const MissionRef& mission = nextMission();
    const GameplayTutorialStepRef& step = Base::Deref(meta().tutorial().FindGameplayStepForMission(mission));
    Resolve<StartMission>()(mission);
    AwaitBoard();
    Abandon();
    app->WaitFor("LandingScreen");
    EXPECT_FALSE(meta().tutorial().HasFinishedGameplayStep(step));

    Resolve<StartMission>()(mission);
    AwaitBoard();
    Win();
    app->WaitFor("LandingScreen");
    EXPECT_TRUE(meta().tutorial().HasFinishedGameplayStep(step));
}

TEST_F(MainRoad, ASoftRestartEndsTheMatchOrItsResultDialog) {
    OpenMenu();
    for (const bool hasEnded : {false, true}) {
        StartNextMission();
        if (hasEnded) Lose();
        const std::weak_ptr<IMetaModel> old = Resolve<IMetaModel>();
        rootScope().Resolve<DoSoftRestart>()();
        Settle();
        app->WaitFor("LandingScreen");
        Settle();
        EXPECT_EQ(match(), nullptr);
        EXPECT_FALSE(app->IsShown("MissionFailDialog"));
        EXPECT_TRUE(old.expired());
    }
}

}  // namespace
}  // namespace Qev::Qaz::Meta
