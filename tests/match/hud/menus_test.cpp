/*
 * Drives the dialogs that open over a match, namely stories, mission goals, the pause menu with
 * its confirmations and the cheat and log panels, and checks what they do to match time, saved
 * lives and coins. Most tests start a match, act through taps or keys, let the dialogs settle and
 * then read the outcome from the simulation, the saved values or the recorded hints. The cheat
 * tests instead build view models by hand and run their commands directly, stepping the match
 * afterwards so that the commands reach the world.
 */
#include "app/shell/persistent_settings.h"
#include "app/shell/story_dialog_provider.h"
#include "hud_fixture.h"
#include "match/hud/developer/cheat_panels.h"
#include "match/hud/developer/log_panel.h"
#include "match/hud/menus/pause_menu.h"
#include "support/driver/shipped_text.h"

namespace Testing {
namespace {

using testing::ElementsAre;

class HudMenus : public HudTest {
protected:
    void OpenMenu() {
        app.Tap("Pause");
        Settle();
    }
    // Taps the middle of the screen until the story is gone. The limit of 20 taps makes a story
    // that never closes fail the test instead of hanging it, and looking before each tap keeps a
    // stray one from hitting what lies beneath.
    void ReadStory() {
        app.WaitFor("StoryDialog");
        for (int taps = 0; taps < 20 && app.IsShown("StoryDialog"); ++taps) {
            app.Tap({270, 480});
            app.Advance(400ms);
        }
    }
    // Compares the timer across one step. The step before it lets a pause or resume that was just
    // asked for take effect. A running match therefore moves on by two steps with each call.
    bool IsTimeRunning() {
        Step();
        const FixedPoint before = state().timer.time;
        Step();
        return state().timer.time > before;
    }
    // Reads the answer from the list of unfinished Gameplay dialogs: whatever is not in it counts
    // as finished. The check therefore means something only for the id of a gameplay dialog.
    bool IsFinished(const char* dialogId) {
        return !Base::Contains(meta->dialogs().GetNotFinishedDialogs(DialogTypes::Gameplay), &Get<DialogRef>(dialogId));
    }
    /// The first mission may be restarted by a new player, once its lesson no longer holds them.
    void StartAfterTheLesson(bool hasInfiniteLives = false) {
        // Must come before Start, so that the match begins with the lesson already behind the
        // player. Steps that are already finished are left alone.
        for (const auto* step : rules->reference().GetAll<GameplayTutorialStepRef>()) {
            if (!meta->tutorial().HasFinishedGameplayStep(*step)) meta->tutorial().FinishGameplayStep(*step);
        }
        auto parameters = ParametersOf("bakery_01");
        parameters.simulationParameters.players[0].livesWasInfiniteOnStart = hasInfiniteLives;
        Start(parameters);
    }
};

TEST_F(HudMenus, AMatchOpensWithItsStoryThenItsGoalsWhoseIconsFlyToTheHud) {
    Begin(ParametersOf("bakery_01"));
    const auto model = Match<IHudModel>();
    app.WaitFor("StoryDialog");
    EXPECT_FALSE(app.IsShown("MissionConditionsDialog"));
    EXPECT_TRUE(model->isTutorialLocked());

    ReadStory();
    app.WaitFor("MissionConditionsDialog");
    EXPECT_TRUE(model->isTutorialLocked());
    // The icon in the HUD stays hidden while its flier is on the way, and appears only when the
    // flight has brought it.
    app.WaitFor("GameplayConditionVfx/Flier");
    EXPECT_FALSE(app.IsShown("Place/Icon"));

    app.WaitFor("Place/Icon");
    EXPECT_TRUE(app.AdvanceUntil([&] { return !model->isTutorialLocked(); }));
    EXPECT_EQ(hud()->conditionsVfx()->Count(), 0);
    EXPECT_TRUE(IsTimeRunning());
    EXPECT_TRUE(IsFinished("story_welcome"));
}

TEST_F(HudMenus, GoalsGetTheirIconsEvenIfTheirDialogIsDismissed) {
    Start("bakery_02");
    EXPECT_TRUE(app.IsShown("Place/Icon"));
}

TEST_F(HudMenus, AStoryCutShortByTheEndOfTheMatchIsNotFinished) {
    Begin(ParametersOf("bakery_01"));
    app.WaitFor("StoryDialog");
    gameplay->Dispose();
    // The story was never read, so the disposal closes it. That must neither count as reading it
    // nor let the next dialog of the opening appear.
    Settle();
    EXPECT_FALSE(IsFinished("story_welcome"));
    EXPECT_FALSE(app.IsShown("MissionConditionsDialog"));
}

TEST_F(HudMenus, ADialogThatASaleTriggersPausesTheMatchAndPaysOnce) {
    const int64_t coins = Saved("coins");
    StartEmpty("bakery_08");
    AwaitCustomer();
    // Writes the statistic that the story asks for straight into the state. Nothing may open from
    // that alone, because the condition is looked at when a sale happens, which Serve brings about
    // below.
    state().players[0].statistics->soldItems.Set("wheat", 1);
    app.Advance(500ms);
    EXPECT_FALSE(app.IsShown("StoryDialog"));
    Serve();
    app.WaitFor("StoryDialog");
    EXPECT_FALSE(IsTimeRunning());

    ReadStory();
    app.Advance(1s);
    EXPECT_FALSE(app.IsShown("StoryDialog"));
    EXPECT_TRUE(IsTimeRunning());
    // The second after the story gives a repeated trigger its chance, so a reward paid twice would
    // show here: from 100 coins the total must be 125 and not 150.
    EXPECT_EQ(Saved("coins"), coins + 25);

    gameplay->Dispose();
    // Looks again after the match is gone, so the finished story must have been recorded outside
    // the match.
    Open();
    EXPECT_TRUE(IsFinished("story_cake"));
}

TEST_F(HudMenus, StoryConditionsFollowTheCounter) {
    StartEmpty("bakery_02");
    // Visit picks the checker that belongs to the condition's type, and Check then asks it about
    // the current match.
    const auto holds = [](const DialogConditionRef& condition) {
        return Match<Qev::Qaz::UI::IStoryDialogConditions>()->Visit(condition)->Check(condition);
    };
    DialogConditionCustomersEnteredCountRef entered;
    entered.count = 1;
    ASSERT_TRUE(app.AdvanceUntil([] { return place().customerBehaviorMode == CustomerBehaviourMode::Entering; }));
    DialogConditionCustomersExistsRef present;
    // The same customer is listed twice on purpose: one such customer at the counter is enough for
    // both entries.
    present.customersList = {place().buyingData->customerRef, place().buyingData->customerRef};
    // Someone who is still walking in neither counts as entered nor as present. Both conditions
    // turn true once the customer awaits service.
    EXPECT_FALSE(holds(entered));
    EXPECT_FALSE(holds(present));
    AwaitCustomer();
    EXPECT_TRUE(holds(entered));
    EXPECT_TRUE(holds(present));

    const WareRef& ware = *place().buyingData->desiredItemsData[0].itemWareRef;
    DialogConditionSellItemToCustomerRef sale;
    sale.categoryRef = ware.category;
    EXPECT_FALSE(holds(sale));
    Serve("fine");
    EXPECT_TRUE(holds(sale));
    // The sold ware no longer matches by tier. Setting wareRef below makes the condition hold
    // again although the tier stays wrong, so a named ware takes the place of category and tier,
    // while the quality is still asked for.
    sale.tier = ware.tier + 1;
    EXPECT_FALSE(holds(sale));
    sale.wareRef = &ware;
    EXPECT_TRUE(holds(sale));
    sale.qualityRef = &Get<WareQualityRef>("enchanted");
    EXPECT_FALSE(holds(sale));
}

// A story that falls due as the player pauses waits for the menu to close, rather than opening over it.
TEST_F(HudMenus, AStoryDueAsTheMenuOpensWaitsForItToClose) {
    const int64_t coins = Saved("coins");
    StartEmpty("bakery_08");
    AwaitCustomer();
    state().players[0].statistics->soldItems.Set("wheat", 1);
    Serve();
    // The key is pressed straight after the sale, before the story has had time to open. The menu
    // must be the one dialog on the stack, and the story comes when Resume closes it.
    app.PressKey(Engine::Key::P);
    app.Advance(2s);
    EXPECT_TRUE(app.IsShown("GameplaySettings"));
    EXPECT_FALSE(app.IsShown("StoryDialog"));
    EXPECT_EQ(root->foregroundDialogs()->Count(), 1);

    app.Tap("Resume");
    ReadStory();
    app.Advance(1s);
    EXPECT_EQ(root->foregroundDialogs()->Count(), 0);
    EXPECT_TRUE(IsTimeRunning());
    EXPECT_EQ(Saved("coins"), coins + 25);
}

TEST_F(HudMenus, EachWayToPauseOpensOneMenuThatStopsTimeAndCloses) {
    Start("bakery_02");
    const std::function<void()> ways[] = {[&] { app.Tap("Pause"); }, [&] { app.PressKey(Engine::Key::P); },
                                          [&] { app.PressKey(Engine::Key::Escape); }, [&] { app.Suspend(5s); }};
    for (const auto& pause : ways) {
        pause();
        // A second request to pause arrives before the first menu has settled. It must neither
        // stack another menu nor close the one that is opening.
        app.PressKey(Engine::Key::P);
        Settle();
        EXPECT_EQ(root->foregroundDialogs()->Count(), 1);
        EXPECT_FALSE(IsTimeRunning());
        app.Tap("Resume");
        Settle();
        EXPECT_FALSE(app.IsShown("GameplaySettings"));
        EXPECT_TRUE(IsTimeRunning());
    }
}

TEST_F(HudMenus, TheSwitchesChangeTheDevicesSettings) {
    Start("bakery_02");
    const auto settings = Match<Qev::Qaz::IPersistentSettings>();
    // 45 is neither of the two rates that the switch knows. Opening the menu moves it to 60, so
    // the tap on the switch then gives 30.
    settings->fps().Set(45);
    OpenMenu();
    EXPECT_EQ(settings->fps().value(), 60);
    app.Tap("Fps");
    app.Tap("Music");
    EXPECT_EQ(settings->fps().value(), 30);
    EXPECT_FALSE(settings->music().value());
    EXPECT_TRUE(settings->sound().value());
}

TEST_F(HudMenus, RestartingChargesOnceHoweverOftenItIsTapped) {
    StartAfterTheLesson();
    const int64_t lives = Saved("lives");
    OpenMenu();
    // One spot serves both taps, and no time passes between them in the test, so the second
    // reaches the same point while the first is still being handled.
    const Spot restart("Restart");
    app.Tap(restart);
    app.Tap(restart);
    app.WaitFor("StartAgain");
    Settle();
    const Spot startAgain("StartAgain");
    app.Tap(startAgain);
    app.Tap(startAgain);
    Settle();
    // Both buttons were tapped twice, yet a player with 5 lives must end with 4.
    EXPECT_EQ(Saved("lives"), lives - 1);
    EXPECT_TRUE(AwaitEnd());
}

// Like leaving, starting again says what it costs before it is paid.
TEST_F(HudMenus, RestartingAsksFirst) {
    StartAfterTheLesson();
    const int64_t lives = Saved("lives");
    OpenMenu();
    app.Tap("Restart");
    app.WaitFor("StartAgain");
    Settle();
    EXPECT_EQ(app.TextOf("Body/Message"), ShippedText("LID_MISSION_RESTART_BODY"));
    EXPECT_EQ(Saved("lives"), lives);
    app.Tap("Stay");
    Settle();
    EXPECT_TRUE(IsTimeRunning());
    EXPECT_FALSE(AwaitEnd(1s));
    EXPECT_EQ(Saved("lives"), lives);
}

TEST_F(HudMenus, RestartingWithInfiniteLivesDoesNotAsk) {
    StartAfterTheLesson(true);
    OpenMenu();
    app.Tap("Restart");
    // Had a question come up, nobody would answer it and the match would not end within these
    // three seconds.
    EXPECT_TRUE(AwaitEnd(3s));
    EXPECT_TRUE(played->Result().resultRecords.at(0)->restartRequired);
}

TEST_F(HudMenus, RestartingWithoutALifeExplainsItself) {
    StartAfterTheLesson();
    while (meta->lives().CanTakeLife()) meta->missions().HandleMissionStart(Get<MissionRef>("bakery_01"));
    // The loop above has used up the lives after the match began, so the menu finds CanTakeLife
    // false when it opens. The barred button still takes a tap, but answers with a hint and leaves
    // the menu open.
    OpenMenu();
    EXPECT_TRUE(app.IsShown("Restart/Barred"));
    app.Tap("Restart");
    Settle();
    EXPECT_THAT(hints, ElementsAre("LID_CANT_PAY_RESTART"));
    EXPECT_TRUE(app.IsShown("GameplaySettings"));
}

// A lesson's day can be neither given up nor started again: its Leave asks instead whether to close the game, in
// place of the menu, and "Keep going" goes back to the day. A locked day cannot be started again.
TEST_F(HudMenus, ALessonCannotBeLeftButClosedAndALockedMissionCannotBeRestarted) {
    // Started without StartAfterTheLesson, so the first mission's lesson still holds the player.
    Start("bakery_01");
    const int64_t lives = Saved("lives");
    OpenMenu();
    app.Tap("Restart");
    app.Tap("Leave");
    app.WaitFor("AbortMissionConfirmation");
    Settle();
    EXPECT_FALSE(app.IsShown("GameplaySettings"));
    EXPECT_EQ(app.TextOf("GiveUp"), ShippedText("LID_MISSION_CLOSE_LEAVE"));
    app.Tap("Stay");
    Settle();
    EXPECT_FALSE(app.IsShown("AbortMissionConfirmation"));
    EXPECT_FALSE(app.IsShown("GameplaySettings"));
    EXPECT_FALSE(AwaitEnd(1s)) << "the lesson is not given up";
    EXPECT_EQ(Saved("lives"), lives);
    gameplay->Dispose();
    Start("bakery_04");
    OpenMenu();
    app.Tap("Restart");
    // The hints pile up over both matches in the order of the taps: the first comes from Restart
    // during the lesson, the second from the locked day. Leave added none, as it opened a question
    // instead.
    EXPECT_THAT(hints, ElementsAre("LID_CANT_LEAVE_LESSON", "LID_CANT_RESTART_DAY"));
}

TEST_F(HudMenus, LeavingAsksFirst) {
    StartAfterTheLesson();
    // Goes from the open match through the menu to one answer. Waiting for the answer and settling
    // before the tap keeps the tap from hitting a dialog that is still moving in.
    const auto leaveAnd = [&](const char* answer) {
        OpenMenu();
        app.Tap("Leave");
        app.WaitFor(answer);
        Settle();
        app.Tap(answer);
        Settle();
    };
    leaveAnd("Stay");
    EXPECT_TRUE(IsTimeRunning());
    leaveAnd("GiveUp");
    EXPECT_TRUE(AwaitEnd());
}

TEST_F(HudMenus, LeavingWithInfiniteLivesDoesNotAsk) {
    StartAfterTheLesson(true);
    OpenMenu();
    app.Tap("Leave");
    EXPECT_TRUE(AwaitEnd(3s));
}

// A replay cannot be loaded yet, so its menu is opened over a lesson, which outside a replay can be neither left nor
// restarted.
TEST_F(HudMenus, InAReplayEitherButtonJustEndsTheMatch) {
    for (const char* button : {"Leave", "Restart"}) {
        SCOPED_TRACE(button);
        Start("bakery_01");
        const int64_t lives = Saved("lives");
        int exits = 0;
        // The menu is built by hand with its first argument set to true, the replay mode. The exit
        // callback is wrapped to count its calls and still passes each one on, so that the match
        // really ends.
        const auto menu = std::make_shared<Hud::GameplaySettingsViewModel>(
            true, Get<MissionRef>("bakery_01"), *meta->configRef().gameplayConfig, Match<IGameplayController>(),
            Match<Qev::Qaz::IPersistentSettings>(),
            [&exits, exit = Match<Play::ExitFromGame>()] {
                ++exits;
                exit();
            },
            Match<Qev::Qaz::UI::Meta::IItemViewModelFactory>(), Match<Qev::Jub::Meta::Model::IGameplayMeta>(),
            Match<Qev::Qaz::UI::Meta::ShowLocalizedTextHint>());
        // The task that is returned succeeds once the menu has closed, which is how the test tells
        // a proper close from a menu that was left hanging.
        const auto shown = Qev::Qaz::UI::ShowAndDispose(root, menu, {});
        Settle();
        EXPECT_FALSE(IsTimeRunning());
        app.Tap(button);
        app.Tap(button);
        EXPECT_TRUE(AwaitEnd());
        Settle();
        EXPECT_TRUE(shown.IsSucceeded());
        EXPECT_FALSE(app.IsShown("GameplaySettings"));
        // Both taps hit the button, but the exit may run just once. No hint, no lost life and no
        // abort flag may come of it either, unlike in the menu of a running lesson.
        EXPECT_EQ(exits, 1);
        EXPECT_FALSE(menu->missionAborted().value());
        EXPECT_THAT(hints, ElementsAre());
        EXPECT_EQ(Saved("lives"), lives);
        gameplay->Dispose();
        Settle();
    }
}

TEST_F(HudMenus, CheatRowsSpawnWaresAndForceGoals) {
    StartEmpty("bakery_02");
    const auto category = [&](int) -> const WareCategoryRef& { return Get<WareCategoryRef>("bread"); };
    Hud::DropWareDirectlyCheatViewModel drop(Match<IGameplayCheats>(), 1, category, 3);
    Show(drop.selectedCount(), R"(
Canvas: {overrideSorting: true, sortingOrder: 500}
CheatPaginatorView: {leftButton: Fewer, rightButton: More, label: Page}
/Fewer: {rect: left 100 100, Button: {}}
/Page: {RichLabel: {}}
/More: {rect: right 100 100, Button: {}}
)");
    // Tapping Fewer must end at 0 on the label, and the five taps on More then raise the selection
    // before the spawn command runs.
    app.Tap("Fewer");
    EXPECT_EQ(app.TextOf("Page"), "0");
    for (int taps = 0; taps < 5; ++taps) app.Tap("More");
    drop.spawnWares().Execute();
    Step();
    EXPECT_EQ(world().GetEmptyBuildingSlots().size(), 18u);
    // A category without a single ware makes the command throw, and the message has to name the
    // category.
    WareCategoryRef bare;
    bare.id = "bare";
    Hud::DropWareDirectlyCheatViewModel dropNothing(
        Match<IGameplayCheats>(), 1, [&](int) -> const auto& { return bare; }, 3);
    EXPECT_THAT([&] { dropNothing.spawnWares().Execute(); },
                testing::ThrowsMessage<Base::Exception>(testing::HasSubstr("The category bare has no wares")));

    // This condition belongs to another mission than the one being played, so the match holds no
    // entry for it. It then reads as forced both ways, and its reset must run without throwing.
    Hud::MissionConditionCheatViewModel foreign(Match<WorldProperty>(), *Get<MissionRef>("bakery_01").conditions[0], 0);
    EXPECT_TRUE(foreign.isForcedCompleted().value() && foreign.isForcedFailed().value());
    foreign.setForcedReset().Execute();

    // A reset is open only after something was forced, and forcing completion is closed once it
    // has been done. The step in between carries the command into the world.
    Hud::MissionConditionCheatViewModel own(Match<WorldProperty>(), *Get<MissionRef>("bakery_02").conditions[0], 0);
    EXPECT_FALSE(own.setForcedReset().canExecute().value());
    own.setForcedCompleted().Execute();
    Step();
    EXPECT_TRUE(hud()->missionConditions()->At(0)->isConditionDone().value());
    EXPECT_FALSE(own.setForcedCompleted().canExecute().value());
}

/// A panel that only tells whether the pointer is over it.
class HoverPanel final : public Hud::ICheatsViewModel {
public:
    // The subject goes out by value, yet the copy has to feed the same listeners as the member,
    // since the test listens on the member while the view reports through the copy.
    Rx::Subject<bool> isHoverOverCheats() const override { return hovers; }
    Rx::Command<> switchMenuVisibility() const override { return _switch; }
    bool visible() const override { return true; }
    void SetVisible(bool) override {}

    Rx::Subject<bool> hovers;

private:
    Rx::Command<> _switch;
};

TEST_F(HudMenus, CheatPanelsFollowThePointerOwnTheirRowsAndTriggerSpawners) {
    StartEmpty("bakery_02");
    const auto panel = std::make_shared<HoverPanel>();
    std::vector<bool> hovers;
    panel->hovers.Subscribe([&](bool isOver) { hovers.push_back(isOver); });
    Show(Base::Value(std::shared_ptr<Hud::ICheatsViewModel>(panel)), R"(
Canvas: {overrideSorting: true, sortingOrder: 500}
rect: left 200 200
CheatView: {}
CheatControlView: {buttonRoot: Button, sliderRoot: Slider}
/Face: {rect: fill, Image: {}}
/Button: {rect: top 100 40, Image: {}}
/Slider: {rect: bottom 100 40, Image: {}}
)");
    EXPECT_FALSE(app.IsShown("Button"));
    EXPECT_FALSE(app.IsShown("Slider"));
    app.MovePointer("Face");
    app.Frames(1);
    app.MovePointer({520, 480});
    app.Frames(1);
    // The first false comes from the view before the pointer has touched it, the true from moving
    // onto the face, and the last false from moving off it.
    EXPECT_THAT(hovers, ElementsAre(false, true, false));

    const int spawners = Base::Count(state().players[0].spawners);
    ASSERT_GT(spawners, 0);
    Hud::TriggerSpawnerCheatViewModel trigger(
        Match<IGameplayCheats>(), [](int index) { return "spawner " + std::to_string(index); }, spawners);
    std::string name;
    trigger.spawnerName().Subscribe([&](const std::string& shown) { name = shown; });
    trigger.selectedSpawner()->onPageDecrease();
    EXPECT_EQ(name, "spawner 0");
    // Goes one page further than there are spawners to show that the selection stops at the last:
    // with 3 spawners, 4 increases end at index 2. The decrease above showed the same at 0.
    for (int page = 0; page <= spawners; ++page) trigger.selectedSpawner()->onPageIncrease();
    EXPECT_EQ(name, "spawner " + std::to_string(spawners - 1));
    // Back to the first spawner by one step fewer than there are spawners, so that the trigger
    // below fires index 0.
    for (int page = 1; page < spawners; ++page) trigger.selectedSpawner()->onPageDecrease();
    const size_t empty = world().GetEmptyBuildingSlots().size();
    trigger.triggerSpawner().Execute();
    Step();
    EXPECT_LT(world().GetEmptyBuildingSlots().size(), empty);

    std::vector<std::string> disposed;
    // Makes a factory for a row that writes down its name when it is disposed. The name is
    // captured by value because the factory outlives this call, while the list of names is shared
    // by reference.
    const auto row = [&](std::string name) {
        return [&disposed, name] {
            const auto made = std::make_shared<Base::CompositeDisposable>();
            made->OnDispose([&disposed, name] { disposed.push_back(name); });
            return std::static_pointer_cast<Base::IDisposable>(made);
        };
    };
    int exits = 0;
    const auto group = std::make_shared<Hud::CheatGroupViewModel>(
        "Board", [&] { ++exits; },
        std::vector<std::function<Hud::CheatGroupViewModel::Item()>>{row("spawn"), row("trigger")});
    ASSERT_EQ(group->items()->Count(), 2);
    group->onExit().Execute();
    EXPECT_EQ(exits, 1);
    // Leaving the group only calls back and keeps the rows alive. They go when the group is
    // disposed, in an order that the test leaves open.
    EXPECT_TRUE(disposed.empty());
    group->Dispose();
    EXPECT_THAT(disposed, testing::UnorderedElementsAre("spawn", "trigger"));
}

TEST(HudLog, FollowsACategoryUntilThatIsLetGo) {
    const auto record = [](const char* text) { return std::make_shared<Hud::LoggerRecordViewModel>(text); };
    Hud::LoggerCollectionViewModel log;
    log.categories = {record("sales")};
    Rx::List<Hud::LoggerRecordPtr> sales;
    sales.Add(record("one"));
    const Base::Disposable following = log.SwitchToCategory(sales);
    sales.Add(record("two"));
    // The log shows the record that was there before the switch and the one added after it, so it
    // copies the list and then follows it.
    EXPECT_EQ(log.logs()->Count(), 2);

    // Going back shows the categories again, and disposing the returned handle ends the following.
    // The third record must then leave the shown list at its single category entry.
    log.HistoryBack();
    following.Dispose();
    sales.Add(record("three"));
    ASSERT_EQ(log.logs()->Count(), 1);
    EXPECT_EQ(log.logs()->At(0), log.categories[0]);
}

}  // namespace
}  // namespace Testing
