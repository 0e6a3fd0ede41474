/*
 * Plays matches through the app and checks which tutorial messages come up, in what order, and
 * what they leave behind. A test starts a match, waits for a message, obeys it by touch and then
 * looks at the board, the clock and the stored flags. Lessons either come with the match's
 * parameters or are built by the test from Services() and run until their token is cancelled. The
 * flags live in the client preferences and outlast a match, so a test that expects an explanation
 * clears its flag with Forget.
 */
#include <gmock/gmock.h>

#include "content/records/records.h"
#include "match/tutorials/activity_tips.h"
#include "match/tutorials/guided_sale.h"
#include "match/tutorials/quality_tutorials.h"
#include "rules/game_analytics_dummy.h"
#include "support/bot/bot.h"
#include "support/play/play_fixture.h"
#include "support/players/pupil.h"

namespace Qev::Qaz::Game {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;
using Texts = std::vector<std::string>;

// Keeps the step ids in the order they are logged and drops the other argument, so tests can
// compare the whole sequence.
struct AnalyticsLog final : Portable::GameAnalyticsDummy {
    void LogTutorialEvent(const std::string&, const std::string& stepId) override { steps.push_back(stepId); }
    Texts steps;
};

/// Plays as someone who does what the screen says, with real touches.
class Tutorials : public Testing::PlayTest {
protected:
    static IHudModel& hub() { return *Match<IHudModel>(); }
    static std::string message() { return hub().tutorialMessageTemplate(); }
    static int32_t now() { return world().state().timestampSimMS; }

    bool IsPassed(const std::string& id) const { return Resolve<ILocalClientPrefs>()->GetBool("passed_" + id); }
    // Stores false rather than removing the entry, which is what IsPassed reads back under the
    // same prefixed key.
    void Forget(std::initializer_list<std::string> ids) const {
        for (const std::string& id : ids) Resolve<ILocalClientPrefs>()->SetBool("passed_" + id, false);
    }

    // Names the lesson in the match's own parameters, so the match runs it and the test has no
    // token to cancel.
    Parameters Lesson(const char* missionId, const char* stepId) const {
        Parameters parameters = ParametersOf(missionId);
        parameters.tutorialGameplayRef = &Get<GameplayTutorialStepRef>(stepId);
        return parameters;
    }
    Parameters Holding(std::initializer_list<const char*> ids, const char* missionId = "bakery_02") const {
        Parameters parameters = ParametersOf(missionId);
        auto& consumables = parameters.simulationParameters.players[0].consumables;
        for (const char* id : ids) consumables.Set(&Get<ConsumableRef>(id), 2);
        return parameters;
    }

    /// For a tutorial that the test starts by itself.
    TutorialServices Services() const {
        // Each call makes a new queue. Tutorials built from two calls therefore do not wait for
        // each other; a test that wants to hold up a tutorial has to keep the returned object and
        // enqueue on that same queue. The analytics log is shared by all calls.
        return {std::make_shared<TutorialQueue>(),
                Match<WorldProperty>(),
                Match<IHudController>(),
                Match<IHudModel>(),
                Match<IHudCallbacks>(),
                Match<ITutorialGameplayController>(),
                analytics,
                Resolve<ILocalClientPrefs>()};
    }

    // Compares the simulation's timestamp over 200 ms of app time, after one step that lets a
    // recent pause or resume take hold. It is not a mere query: if the clock runs, the match has
    // moved on afterwards, which counts in tests that measure idle time.
    bool ClockRuns() {
        Step();
        const int32_t before = now();
        app.Advance(200ms);
        return now() > before;
    }

    // A timeout is no failure here; it yields an empty text. ExpectFreePlay builds on this by
    // waiting a short while and expecting nothing, while Follow takes the empty text as the end of
    // the messages.
    std::string AwaitMessage(Base::TimeSpan limit = 60s) {
        app.AdvanceUntil([] { return !message().empty(); }, limit);
        return message();
    }

    // The reference points into the live world state, so callers copy the ids they need before
    // they play on. If nobody comes, the expectation fails first and value() then has nothing to
    // return.
    const CustomerSlotState& AwaitCustomer() {
        EXPECT_TRUE(app.AdvanceUntil([] { return FindAwaitingCustomer(world()).has_value(); }));
        return world().state().customerSlots[FindAwaitingCustomer(world()).value()];
    }

    /// Reads the message that is up, and does what it asks.
    void Obey() {
        // Copied first, because obeying takes the message down and the name is still needed for
        // the screenshot and the failure texts.
        const std::string shown = message();
        app.Advance(2s);
        // A message holds the match still while the player reads it, even after two seconds of app
        // time.
        EXPECT_FALSE(ClockRuns()) << shown;
        Shot("tutorial_" + shown);
        EXPECT_TRUE(Testing::ObeyTutorial(app)) << shown;
    }

    /// Obeys the next `count` messages and names them.
    Texts Follow(int count) {
        // Stops at the first wait that times out, so a missing message gives a shorter list that
        // the caller's ElementsAre reports, and not an endless loop.
        Texts seen;
        while (std::ssize(seen) < count && !AwaitMessage().empty()) {
            seen.push_back(message());
            Obey();
        }
        return seen;
    }

    // The state after a lesson has let go: no message within two seconds, simulated time moving,
    // merges unlocked, and neither the guide's animations nor the board highlight left on. A
    // lesson that forgets to release any one of these is caught here.
    void ExpectFreePlay() {
        EXPECT_EQ(AwaitMessage(2s), "");
        EXPECT_TRUE(ClockRuns());
        EXPECT_FALSE(hub().mergeLocked().value());
        EXPECT_FALSE(hub().mergeAnimEnabled() || hub().sellAnimEnabled() || hub().genericAnimEnabled());
        EXPECT_FALSE(hub().boardHighlighted());
    }

    /// Lets the bot play until a message is up.
    void PlayOn(const Parameters& parameters) {
        Testing::Bot bot(*Match<IGameplayController>(), *parameters.simulationParameters.configRef);
        // The bot moves only while no message is up. The comma expression makes its move and then
        // yields false so that the wait goes on; as soon as a message shows, the bot is left out
        // and the wait ends.
        app.AdvanceUntil([&] { return message().empty() ? (bot.Play(world()), false) : true; }, 180s);
    }

    // Clears slots 0 and 1, lays a fresh pair there and drags 0 onto 1, so the product lies in
    // slot 1, where later sales pick it up. Whatever an earlier call left in these slots is thrown
    // away. The step after the kills lets them act before the new wares are put down.
    void MergeByHand(const char* wareId) {
        for (int32_t slotId : {0, 1}) Cheat([=](auto& cheats) { cheats.InstantKillWareInSlot(slotId); });
        Step();
        for (int32_t slotId : {0, 1}) Put(wareId, slotId);
        app.Advance(500ms);
        app.Drag(Slot(0), Slot(1));
        Step();
    }

    void MakeRestless() {
        AwaitCustomer();
        CustomerSlotState& place = state().customerSlots[FindAwaitingCustomer(world()).value()];
        // Sets the customer's elapsed time to three fifths of the threshold, for example 30 of 50.
        // The numbers are fixed point, like the simulation's own, and AwaitCustomer has to come
        // first because an empty place has no wait to shorten.
        place.elapsedTime = place.thresholdTime * FixedPoint(3) / FixedPoint(5);
    }

    // Leaves the running match midway and opens another on an empty board. The stored flags
    // survive this, which lets tests tell a lesson that was finished from one that was only shown.
    // References into the old world must not be used afterwards.
    void Restart(const Parameters& parameters) {
        gameplay->Dispose();
        app.Advance(1s);
        StartEmpty(parameters);
    }

    /// How far a ware shook sideways, and how large the guide's hand grew, over a span of frames.
    struct Signs {
        float shake = 0;
        float hand = 0;
    };
    // Samples every frame and keeps the peaks, because a shake or a beat is over quickly and a
    // single look at the end could miss it. The sideways offset is taken without its sign, as a
    // shake goes both ways.
    Signs Watch(Base::TimeSpan span, const Engine::Transform& ware) {
        const Engine::Handle hand(&app.Find("GuideCursor"));
        Signs seen;
        const double until = app.time() + span.totalSeconds();
        while (app.time() < until) {
            app.Frames(1);
            seen.shake = std::max(seen.shake, std::abs(ware.localPosition().x));
            seen.hand = std::max(seen.hand, hand->transform().localScale().x);
        }
        return seen;
    }

    std::shared_ptr<AnalyticsLog> analytics = std::make_shared<AnalyticsLog>();
};

TEST_F(Tutorials, TheFirstMatchLeadsANewPlayerByTheHand) {
    Begin(Lesson("bakery_01", "lesson_basics"));
    ASSERT_TRUE(hub().isTutorialLocked());
    EXPECT_EQ(AwaitMessage(1s), "");
    // Every poll closes whatever dialogs have come up by then and only afterwards asks for the
    // lock, so a dialog that opens late is closed too.
    app.AdvanceUntil([&] { return root->CloseAllDialogs(), !hub().isTutorialLocked(); });
    EXPECT_THAT(Follow(2), ElementsAre("Timer", "Order"));

    ASSERT_EQ(AwaitMessage(), "Merge");
    const MergeAnimInfo guided = hub().mergeAnimInfo();
    // Neither a drag straight to the customer, which is not the move asked for, nor a pause dialog
    // that is opened and closed may end the step. The message is still there afterwards, which is
    // why the next Follow starts with the same one.
    app.Drag(Slot(guided.slot1), Customer(0));
    app.PressKey(Engine::Key::P);
    Settle();
    EXPECT_GT(root->foregroundDialogs()->Count() + root->backgroundDialogs()->Count(), 0);
    root->CloseAllDialogs();
    Settle();
    EXPECT_EQ(message(), "Merge");

    EXPECT_THAT(Follow(4), ElementsAre("Merge", "Sell", "WellDone", "CustomerCount"));
    EXPECT_GT(world().players()[0].coins, 0);
    ExpectFreePlay();
}

TEST_F(Tutorials, BasicsSkipsMissingMessagesAndFollowsTheNextCustomerIfItsOwnLeaves) {
    Start("bakery_01");
    // Only the merge step gets a message here. The steps for time and order have none, yet both
    // are still logged, and the clock does not stop for them.
    BasicsGameplayTutorialStepRef step;
    step.mergeDelay = 1;
    step.mergePrefab = "Merge";
    const Async::CancellationTokenSource match;
    std::make_shared<BasicsTutorial>(Services(), step)->Run(match.token());
    AwaitCustomer();
    EXPECT_TRUE(ClockRuns());
    EXPECT_THAT(analytics->steps, ElementsAre("bubble_time", "bubble_order"));

    // The customer whom the lesson was following leaves. The pair is then laid out for the order
    // of whoever comes next, and the merge message proves that the lesson has moved over to that
    // customer.
    state().customerSlots[FindAwaitingCustomer(world()).value()].Vacate();
    for (int32_t slotId : {0, 1}) {
        Put(AwaitCustomer().buyingData->desiredItemsData[0].itemWareRef->source->id.ToString().c_str(), slotId);
    }
    EXPECT_EQ(AwaitMessage(), "Merge");
    match.Cancel();
}

TEST_F(Tutorials, TheSecondMatchGuidesAMergeAndASaleAndShowsTheTip) {
    Start(Lesson("bakery_02", "lesson_advanced"));
    EXPECT_THAT(Follow(3), ElementsAre("MergeAgain", "Sell", "Tips"));
    ExpectFreePlay();
}

// Each signal is told when its step is done: the merge's and the tip's while their message still shows, the sale's
// once its message has gone.
TEST_F(Tutorials, TheSecondMatchTellsEachStepsSignalAsItsStepEnds) {
    Start("bakery_02");
    // The step keeps plain pointers to these three signals, so they have to live until the
    // tutorial has been cancelled at the end of the test.
    GameplayTutorialAnalyticsSignalRef merged, sold, finished;
    merged.str2 = "merged";
    sold.str2 = "sold";
    finished.str2 = "finished";
    const auto& lesson = Get<AdvancedGameplayTutorialStepRef>("lesson_advanced");
    // The match is started without a lesson, and this copy takes the real lesson's delays and
    // messages but its own signals, so that the log holds nothing but the three names.
    AdvancedGameplayTutorialStepRef step;
    step.startDelay = lesson.startDelay;
    step.mergePrefab = lesson.mergePrefab;
    step.sellPrefab = lesson.sellPrefab;
    step.finalMessageDelayMS = lesson.finalMessageDelayMS;
    step.finalPrefab = lesson.finalPrefab;
    step.mergeAnalyticsSignal = &merged;
    step.sellAnalyticsSignal = &sold;
    step.finalAnalyticsSignal = &finished;
    const Async::CancellationTokenSource match;
    std::make_shared<AdvancedTutorial>(Services(), step)->Run(match.token());

    std::vector<std::pair<std::string, Texts>> seen;
    while (std::ssize(seen) < 3 && !AwaitMessage().empty()) {
        // Takes down what had been logged when the message came up, before it is obeyed. With the
        // sale's message the log holds only "merged", and with the tip's it holds "merged" and
        // "sold".
        seen.emplace_back(message(), analytics->steps);
        Obey();
    }
    EXPECT_THAT(seen, ElementsAre(std::pair{std::string("MergeAgain"), Texts{}},
                                  std::pair{std::string("Sell"), Texts{"merged"}},
                                  std::pair{std::string("Tips"), Texts{"merged", "sold"}}));
    app.AdvanceUntil([&] { return std::ssize(analytics->steps) == 3; }, 2s);
    EXPECT_THAT(analytics->steps, ElementsAre("merged", "sold", "finished"));
    match.Cancel();
}

/// Whether the player drags the guided pair the other way round from the guide's hand.
class GuidedMerge : public Tutorials, public testing::WithParamInterface<bool> {};

// The guide's hand goes one way, but the board merges twins either way round, and so does the lesson. Only a ware
// outside the pair is refused, and the refusal is seen and heard.
TEST_P(GuidedMerge, TakesThePairEitherWayRoundAndAnswersAnyOtherWare) {
    Start(Lesson("bakery_02", "lesson_advanced"));
    // Finds the first free slot for a ware that does not belong to the guided pair.
    int32_t other = 0;
    while (!WareIn(other).empty()) ++other;
    Put("cake", other);
    ASSERT_EQ(AwaitMessage(), "MergeAgain");
    const MergeAnimInfo guided = hub().mergeAnimInfo();
    const std::string ware = WareIn(guided.slot1);
    ASSERT_EQ(WareIn(guided.slot2), ware);
    const std::string otherWare = WareIn(other);
    ASSERT_EQ(otherWare, "cake");
    // The hand changes its size even when nothing is wrong, so its usual peak is measured first
    // and the refusal has to exceed that by a fifth.
    const float usualHand = Watch(2s, SlotView(other).subView->transform()).hand;

    heard->clear();
    // The press is held while the answer is watched, then carried to one of the guided slots and
    // let go. Had the refused ware been picked up after all, this would move or merge it, and the
    // checks on both slots would fail.
    app.Press(Slot(other));
    const Signs answer = Watch(300ms, SlotView(other).subView->transform());
    app.MovePointer(Slot(guided.slot1));
    app.Release();
    Step();
    EXPECT_THAT(*heard, testing::Contains("refuse"));
    EXPECT_GT(answer.shake, 1) << "the ware shakes";
    EXPECT_GT(answer.hand, usualHand * 1.2f) << "the hand beats";
    EXPECT_EQ(message(), "MergeAgain");
    EXPECT_EQ(WareIn(other), otherWare);
    EXPECT_EQ(WareIn(guided.slot1), ware);

    const bool reversed = GetParam();
    // As shown, the drag goes from slot1 to slot2; reversed, from slot2 to slot1. In both cases
    // the slot that was dragged from ends up empty and the other holds a new ware.
    const int32_t from = reversed ? guided.slot2 : guided.slot1;
    const int32_t onto = reversed ? guided.slot1 : guided.slot2;
    app.Advance(500ms);
    app.Drag(Slot(from), Slot(onto));
    Step();
    EXPECT_EQ(WareIn(from), "");
    EXPECT_NE(WareIn(onto), ware);
    EXPECT_NE(WareIn(onto), "");
    EXPECT_THAT(Follow(2), ElementsAre("Sell", "Tips"));
}

INSTANTIATE_TEST_SUITE_P(Directions, GuidedMerge, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Reversed" : "AsShown"; });

TEST_F(Tutorials, EnchantmentIsFollowedFromTheFirstChargeToTheSale) {
    StartEmpty(Lesson("bakery_03", "lesson_enchantment"));
    const std::string source = AwaitCustomer().buyingData->desiredItemsData[0].itemWareRef->source->id;
    const int32_t customer = FindAwaitingCustomer(world()).value();
    Cheat([=](auto& cheats) { cheats.SetCustomerTimerMode(customer, true); });
    Texts seen;
    // Not every merge brings a message, so a quiet one just leads to the next. The limit of 20
    // ends the loop if the third message never comes, and the comparison below then fails.
    for (int merges = 0; merges < 20 && seen.size() < 3; ++merges) {
        MergeByHand(source.c_str());
        if (AwaitMessage(1500ms).empty()) continue;
        seen.push_back(message());
        Obey();
    }
    EXPECT_THAT(seen, ElementsAre("ChargeStart", "ChargeFull", "Enchanted"));
    // Seeing all three messages is not enough: the lesson counts as passed only once the product
    // in slot 1 has been sold.
    EXPECT_FALSE(IsPassed("id_gameplay_tutorial_enchanting"));

    app.Drag(Slot(1), Customer(customer));
    EXPECT_TRUE(IsPassed("id_gameplay_tutorial_enchanting"));
    ExpectFreePlay();
}

TEST_F(Tutorials, AMergeThatEnchantsNothingLeavesTheBoardFreeUntilOneDoes) {
    // A day with tornadoes: feeding one a ware is a merge that spends no charge and makes no ware.
    StartEmpty(Lesson("bazaar_07", "lesson_enchantment"));
    const std::string source = AwaitCustomer().buyingData->desiredItemsData[0].itemWareRef->source->id;
    const int32_t customer = FindAwaitingCustomer(world()).value();
    Cheat([=](auto& cheats) { cheats.SetCustomerTimerMode(customer, true); });
    // Merges until the awaited message is the latest one, and returns every message on the way, so
    // an unexpected one in between fails the comparison as well.
    const auto mergeUntil = [&](const char* awaited) {
        Texts seen;
        for (int merges = 0; merges < 20 && (seen.empty() || seen.back() != awaited); ++merges) {
            MergeByHand(source.c_str());
            if (AwaitMessage(1500ms).empty()) continue;
            seen.push_back(message());
            Obey();
        }
        return seen;
    };
    EXPECT_THAT(mergeUntil("ChargeFull"), ElementsAre("ChargeStart", "ChargeFull"));

    Put("tornado", 2);
    Put(source.c_str(), 0);
    app.Advance(500ms);
    // The tornado takes the ware and both are gone. The lesson must not mistake this for the
    // awaited merge, nor keep the board locked while it goes on waiting.
    app.Drag(Slot(0), Slot(2));
    app.Advance(2s);
    ASSERT_EQ(WareIn(2), "");
    EXPECT_FALSE(hub().mergeLocked().value());
    EXPECT_EQ(message(), "");

    EXPECT_THAT(mergeUntil("Enchanted"), ElementsAre("Enchanted"));
    app.Drag(Slot(1), Customer(customer));
    EXPECT_TRUE(IsPassed("id_gameplay_tutorial_enchanting"));
    ExpectFreePlay();
}

TEST_F(Tutorials, ChargesSpentWhileAnotherTutorialSpeaksDoNotLockTheBoardAfterTheirMessage) {
    const Parameters parameters = ParametersOf("bakery_04");
    StartEmpty(parameters);
    // Kept in a variable because the test later blocks this very queue; another call of Services()
    // would give a queue that the tutorial does not use.
    const TutorialServices services = Services();
    const Async::CancellationTokenSource match;
    std::make_shared<WareEnchantmentTutorial>(services, Get<WareEnchantmentTutorialStepRef>("lesson_enchantment"),
                                              parameters.simulationParameters.configRef->enchantmentChargesCount)
        ->Run(match.token());
    const std::string source = AwaitCustomer().buyingData->desiredItemsData[0].itemWareRef->source->id;
    Cheat([](auto& cheats) { cheats.SetCustomerTimerMode(FindAwaitingCustomer(world()).value(), true); });
    MergeByHand(source.c_str());
    ASSERT_EQ(AwaitMessage(), "ChargeStart");
    Obey();

    // The charges fill up, and a merge spends them, while the queue is taken; the message comes after.
    const Async::CompletionSource<> speaking;
    // This step ends only when the test completes it, so any message that the tutorial wants to
    // show in the meantime has to wait behind it.
    services.queue->Enqueue([speaking] { return speaking.task(); }).Forget();
    // The first merge has left a charge, so the loop begins above zero and ends when the full
    // charges have been spent. The assertion below tells that end from running into the limit of
    // 20.
    for (int merges = 0; merges < 20 && world().chargesCount() > 0; ++merges) MergeByHand(source.c_str());
    ASSERT_EQ(world().chargesCount(), 0);
    speaking.TrySetResult();
    ASSERT_EQ(AwaitMessage(), "ChargeFull");
    Obey();

    // The announced charges are already gone, so there is no enchantment left for the lesson to
    // wait for. An ordinary merge must leave the board unlocked and bring no further message.
    MergeByHand(source.c_str());
    app.Advance(2s);
    EXPECT_FALSE(hub().mergeLocked().value());
    EXPECT_EQ(message(), "");
    match.Cancel();
}

TEST_F(Tutorials, AChoosyCustomerIsExplained) {
    const Parameters parameters = Lesson("bakery_05", "lesson_quality");
    Start(parameters);
    PlayOn(parameters);
    EXPECT_THAT(Follow(2), ElementsAre("QualityOrder", "QualityCharges"));
    ExpectFreePlay();
}

TEST_F(Tutorials, WaresAndEffectsAreExplainedOnceButAgainIfThePlayerLeftMidway) {
    Forget({"first_cobweb", "first_frost"});
    StartEmpty("bakery_02");
    Put("cobweb", 3);
    // The message is up but is not obeyed before the match is left, so the flag must stay clear
    // and the same ware be explained again in the next match.
    ASSERT_EQ(message(), "Cobweb");
    Restart(ParametersOf("bakery_02"));
    EXPECT_FALSE(IsPassed("first_cobweb"));

    // The frost is sent to slot 5 below and needs a ware there to act on.
    Put("wheat", 5);
    Put("cobweb", 3);
    EXPECT_THAT(Follow(1), ElementsAre("Cobweb"));
    Cheat([&](auto& cheats) { cheats.SpawnHarmfulWare(&Get<WareHarmFullRef>("spawn_frost"), 5); });
    EXPECT_THAT(Follow(1), ElementsAre("Frost"));

    Restart(ParametersOf("bakery_02"));
    Put("cobweb", 3);
    ExpectFreePlay();
}

// Each goal is explained on the first day that has it, once; the sales of the first day are its lesson's, and nothing
// explains them again.
TEST_F(Tutorials, GoalsAreExplainedOnceFromTheirMissionOn) {
    // Clears the flag of every goal tutorial in the content, so the test does not need a list of
    // its own.
    for (const auto* goal : rules->reference().GetAll<MissionGoalTutorialRef>()) Forget({goal->id.ToString()});
    Start("bakery_01");
    ExpectFreePlay();

    gameplay->Dispose();
    app.Advance(1s);
    Start("bakery_02");
    EXPECT_THAT(Follow(1), ElementsAre("GoalCoins"));

    gameplay->Dispose();
    app.Advance(1s);
    Start("bakery_04");
    EXPECT_THAT(Follow(1), ElementsAre("GoalLikes"));
    Restart(ParametersOf("bakery_04"));
    ExpectFreePlay();

    // The fifth day's goals, coins and sales, are known by then, and nothing explains them again.
    gameplay->Dispose();
    app.Advance(1s);
    Start("bakery_05");
    ExpectFreePlay();
}

/// A cookie's moment comes while a goal's step has the queue and waits for the clock.
class CookieBehindAGoal : public Tutorials {
protected:
    void SetUp() override {
        Tutorials::SetUp();
        Forget({"goal_likes", "use_cookie"});
        auto& goal = const_cast<MissionGoalTutorialRef&>(Get<MissionGoalTutorialRef>("goal_likes"));
        // The content record is changed in place and is shared, so the old delay is put back
        // below. The longer delay must be there before the match starts and last until the
        // customer has grown restless, or the goal's message could come up first. Restoring it
        // before the assertion leaves the record as it was even if that fails.
        const float waitDelay = std::exchange(goal.waitDelay, 10);
        Start(Holding({"cookie"}, "bakery_04"));
        MakeRestless();
        Step();
        goal.waitDelay = waitDelay;
        ASSERT_EQ(message(), "");
    }
};

TEST_F(CookieBehindAGoal, BothShowInTurn) {
    Cheat([](auto& cheats) { cheats.SetCustomerTimerMode(FindAwaitingCustomer(world()).value(), true); });
    EXPECT_THAT(Follow(2), ElementsAre("GoalLikes", "Cookie"));
    EXPECT_TRUE(IsPassed("use_cookie"));
    ExpectFreePlay();
}

TEST_F(CookieBehindAGoal, NothingShowsIfTheMomentHasGone) {
    // Takes the cookies away while their lesson is still queued behind the goal's. When its turn
    // comes it has nothing to point at, so it shows nothing and does not count as passed.
    state().players[0].consumables[world().GetConsumableSlotByRef(&Get<ConsumableRef>("cookie"))].count = 0;
    EXPECT_THAT(Follow(1), ElementsAre("GoalLikes"));
    ExpectFreePlay();
    EXPECT_FALSE(IsPassed("use_cookie"));
}

// A guide to a consumable that the board refuses would hold the clock for good.
TEST_F(Tutorials, NoConsumableIsPointedAtWhileTheBoardWouldRefuseIt) {
    struct Refusal {
        const char* why;
        std::function<void(WorldState&, ConsumableState&)> begin;
        /// None for a refusal that ends by itself.
        std::function<void(WorldState&)> end;
    };
    const Refusal refusals[] = {
        {"cooling down", [](WorldState& now, ConsumableState& stock) { stock.timestampUsedMs = now.timestampSimMS; }},
        {"the day is decided", [](WorldState& now, ConsumableState&) { now.phase = WorldPhase::CompletionAwait; },
         [](WorldState& now) { now.phase = WorldPhase::Active; }},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.why);
        Forget({"use_cookie"});
        Start(Holding({"cookie"}));
        AwaitCustomer();
        Cheat([](auto& cheats) { cheats.SetCustomerTimerMode(FindAwaitingCustomer(world()).value(), true); });
        const int32_t stock = world().GetConsumableSlotByRef(&Get<ConsumableRef>("cookie"));
        // The refusal is in force before the customer grows restless, so the cookie's moment
        // arises while the board would turn the cookie down.
        refusal.begin(state(), state().players[0].consumables[stock]);
        MakeRestless();
        EXPECT_EQ(AwaitMessage(1500ms), "");

        // The phase has to be set back by hand, whereas the cooldown has no end function and runs
        // out while Follow waits for the message.
        if (refusal.end) refusal.end(state());
        EXPECT_THAT(Follow(1), ElementsAre("Cookie"));
        EXPECT_TRUE(IsPassed("use_cookie"));
        ExpectFreePlay();
        gameplay->Dispose();
        app.Advance(1s);
    }
}

TEST_F(Tutorials, TheMirrorIsTaughtAndNoOtherHintFollowsInThatMatch) {
    Forget({"use_mirror", "use_cookie"});
    Parameters parameters = Holding({"cookie", "mirror"});
    StartEmpty(parameters);
    Put(AwaitCustomer().buyingData->desiredItemsData[0].itemWareRef->source->id.ToString().c_str(), 7);
    EXPECT_THAT(Follow(1), ElementsAre("Mirror"));
    EXPECT_TRUE(IsPassed("use_mirror"));

    // A restless customer would be the moment for the cookie, whose flag is clear as well, but the
    // mirror's lesson has already been given in this match.
    MakeRestless();
    ExpectFreePlay();
    // The ware put in slot 7 and its copy.
    EXPECT_EQ(world().state().wareItems.count(), 2);
}

// A lesson that locked the board under a moving finger would take the ware out of the player's hand.
TEST_F(Tutorials, ALessonWaitsUntilTheDragInFlightHasEnded) {
    Forget({"first_cobweb"});
    StartEmpty("bakery_02");
    Put("wheat", 0);
    Put("wheat", 1);
    std::vector<SlotMerge> merges;
    const auto counting =
        Match<IHudCallbacks>()->onSlotMerge.Subscribe([&](SlotMerge merge) { merges.push_back(merge); });
    app.Press(Slot(0));
    // The finger stays down halfway between the two wares when the cobweb appears, and a full
    // second passes with the drag still open.
    app.MovePointer(Engine::Vector2::Lerp(Slot(0).point(), Slot(1).point(), 0.5f));
    Put("cobweb", 3);
    app.Advance(1s);
    EXPECT_EQ(message(), "") << "the lesson waits";
    EXPECT_FALSE(hub().mergeLocked().value());

    app.MovePointer(Slot(1));
    app.Release();
    // The drag that was under way still reaches the board as the merge of slot 0 into slot 1, and
    // only then does the lesson speak.
    EXPECT_THAT(merges, ElementsAre(SlotMerge{0, 1}));
    EXPECT_EQ(AwaitMessage(2s), "Cobweb");
    Obey();
    Step();
    EXPECT_EQ(WareIn(0), "");
    EXPECT_NE(WareIn(1), "wheat");
    // The handler writes into a local vector, so the subscription has to end before the test
    // returns.
    counting.Dispose();
}

// A move that the lesson does not allow is answered: a sound, a shake of the ware, and the guide's hand again.
TEST_F(Tutorials, AMoveThatALessonRefusesIsAnsweredVisibly) {
    Forget({"use_mirror"});
    StartEmpty(Holding({"mirror"}));
    // The cake is the ware that the lesson does not want; the one in slot 7 is the order's source,
    // which the mirror is meant for.
    Put("cake", 0);
    Put(AwaitCustomer().buyingData->desiredItemsData[0].itemWareRef->source->id.ToString().c_str(), 7);
    ASSERT_EQ(AwaitMessage(), "Mirror");
    const Engine::Handle hand(&app.Find("GuideCursor"));
    const auto largestHandWithin = [&](Base::TimeSpan span) {
        float largest = 0;
        const double until = app.time() + span.totalSeconds();
        while (app.time() < until) {
            app.Frames(1);
            largest = std::max(largest, hand->transform().localScale().x);
        }
        return largest;
    };
    const float usualHand = largestHandWithin(2s);
    const Engine::Transform& cake = SlotView(0).subView->transform();
    float widestShake = 0;
    float largestHand = 0;
    const auto watch = [&](Base::TimeSpan span) {
        const double until = app.time() + span.totalSeconds();
        while (app.time() < until) {
            app.Frames(1);
            widestShake = std::max(widestShake, std::abs(cake.localPosition().x));
            largestHand = std::max(largestHand, hand->transform().localScale().x);
        }
    };

    struct Refused {
        const char* move;
        std::function<void()> make;
        // Where this is false, the test makes no demand on the cake's shake; the sound and the
        // hand's beat are required of both moves.
        bool shakesTheCake;
    };
    const Refused moves[] = {
        {"pressing another ware",
         [&] {
             app.Press(Slot(0));
             watch(300ms);
             app.Release();
         },
         true},
        {"dropping the mirror elsewhere",
         [&] {
             app.Drag(Testing::Spot("Consumable/Face"), Slot(0));
             watch(300ms);
         },
         false},
    };
    for (const Refused& refused : moves) {
        SCOPED_TRACE(refused.move);
        heard->clear();
        // The peaks add up over several watches, so they start from zero for each move; otherwise
        // the first move's answer would pass for the second's.
        widestShake = largestHand = 0;
        refused.make();
        EXPECT_THAT(*heard, testing::Contains("refuse"));
        EXPECT_GT(largestHand, usualHand * 1.2f) << "the hand beats";
        if (refused.shakesTheCake) EXPECT_GT(widestShake, 1);
        EXPECT_EQ(message(), "Mirror");
        EXPECT_EQ(WareIn(0), "cake");
    }
}

// A player who has just used a consumable well needs no lesson on it.
TEST_F(Tutorials, AConsumableJustUsedWellIsNotTaught) {
    Forget({"use_mirror"});
    StartEmpty(Holding({"mirror"}));
    const std::string source = AwaitCustomer().buyingData->desiredItemsData[0].itemWareRef->source->id.ToString();
    Put("cake", 0);
    app.Drag(Testing::Spot("Consumable/Face"), Slot(0));
    app.Advance(1s);
    ASSERT_EQ(world().state().wareItems.count(), 2) << "the mirror made a second cake";

    // The ware that calls for the mirror's lesson elsewhere arrives only after the mirror has been
    // used. No message comes, and yet the flag is set.
    Put(source.c_str(), 7);
    ExpectFreePlay();
    EXPECT_TRUE(IsPassed("use_mirror"));
}

TEST_F(Tutorials, TheShufflerIsTaughtOnAStuckBoard) {
    StartEmpty(Holding({"shuffler"}));
    for (int32_t slotId = 0; slotId < 8; ++slotId) Put(slotId % 2 ? "cake" : "teapot", slotId);
    // The flag is cleared after all eight wares are down, so the lesson is open with the full
    // board in place.
    Forget({"use_shuffler"});
    EXPECT_THAT(Follow(1), ElementsAre("Shuffler"));
    EXPECT_TRUE(IsPassed("use_shuffler"));
    ExpectFreePlay();
}

TEST_F(Tutorials, TheGremlinIsPointedAtUntilItIsTappedAway) {
    Forget({"first_gremlin"});
    StartEmpty("bakery_02");
    Put("gremlin", 7);
    EXPECT_THAT(Follow(2), ElementsAre("Gremlin", "TapGremlin"));
    // After the second message the match goes on while the hand keeps pointing, and the lesson is
    // not passed until the gremlin has been tapped away.
    EXPECT_TRUE(ClockRuns());
    EXPECT_TRUE(hub().mergeAnimEnabled());
    EXPECT_FALSE(IsPassed("first_gremlin"));

    for (int taps = 0; taps < 3; ++taps) {
        app.Tap(Slot(7));
        app.Advance(400ms);
    }
    ExpectFreePlay();
    EXPECT_TRUE(IsPassed("first_gremlin"));
}

TEST_F(Tutorials, TheTornadoIsFedTheCheapestWare) {
    Forget({"first_tornado"});
    StartEmpty("bakery_02");
    Put("cake", 0);
    Put("wheat", 1);
    Put("tornado", 12);
    EXPECT_THAT(Follow(2), ElementsAre("Tornado", "FeedTornado"));
    ExpectFreePlay();
    // Both the wheat and the tornado are gone, and the dearer cake is untouched.
    EXPECT_THAT((Texts{WareIn(0), WareIn(1), WareIn(12)}), ElementsAre("cake", "", ""));
    EXPECT_TRUE(IsPassed("first_tornado"));
}

TEST_F(Tutorials, ATipComesAfterEachIdleSpell) {
    StartEmpty("bakery_02");
    const Async::CancellationTokenSource match;
    std::make_shared<ActivityTipsTutorial>(Services(), 2)->Run(match.token());
    app.Advance(1500ms);
    Put("wheat", 0);
    // Three seconds have passed by now, but only 1.5 since the wheat appeared, which started the
    // two-second count anew. One more second makes it 2.5, and the tip comes.
    app.Advance(1500ms);
    EXPECT_THAT(analytics->steps, IsEmpty());

    app.Advance(1s);
    EXPECT_FALSE(ClockRuns());
    // Pressing the button answers the tip and sets the clock going, and a second idle spell brings
    // a second tip.
    Match<IHudCallbacks>()->onPowerupButtonPressed.OnNext();
    EXPECT_TRUE(ClockRuns());
    app.Advance(2s);
    EXPECT_THAT(analytics->steps, ElementsAre("hint", "hint"));
    match.Cancel();
}

TEST_F(Tutorials, NoTipComesWithoutADelayAndAMoveIsNoActivity) {
    StartEmpty("bakery_02");
    const Async::CancellationTokenSource match;
    std::make_shared<ActivityTipsTutorial>(Services(), 0)->Run(match.token());
    app.Advance(3s);
    EXPECT_THAT(analytics->steps, IsEmpty());
    EXPECT_TRUE(ClockRuns());

    Put("wheat", 0);
    std::make_shared<ActivityTipsTutorial>(Services(), 2)->Run(match.token());
    app.Advance(1500ms);
    // Slot 5 is empty, so this merely moves the wheat. At the check below 2.2 seconds have passed
    // since the tutorial began but only 0.7 since the move, so the tip shows that the move did not
    // restart the count.
    Match<IGameplayController>()->Merge(0, 5);
    app.Advance(300ms);
    ASSERT_EQ(WareIn(5), "wheat");
    app.Advance(400ms);
    EXPECT_THAT(analytics->steps, ElementsAre("hint")) << "the same wares elsewhere on the board are no news";
    EXPECT_FALSE(ClockRuns());
    match.Cancel();
}

TEST_F(Tutorials, PausesAreCounted) {
    StartEmpty();
    const auto clock = Match<ITutorialGameplayController>();
    // A resume without a pause must not be saved up. If it were, the two pauses and one resume
    // that follow would cancel out and the clock would run at the next check.
    clock->Unpause();
    clock->Pause();
    clock->Pause();
    clock->Unpause();
    EXPECT_FALSE(ClockRuns());
    clock->Unpause();
    EXPECT_TRUE(ClockRuns());
}

TEST_F(Tutorials, AWaitForSimulatedTimeCountsFromItsCallAndNeedsMoreThanItsSpan) {
    StartEmpty();
    const auto clock = Match<ITutorialGameplayController>();
    const WorldProperty published = Match<WorldProperty>();
    Base::CompositeDisposable waits;
    std::vector<int32_t> passed;
    // Records how much simulated time has passed since the given moment, which is fixed when the
    // callback is made and not when it fires.
    const auto mark = [&](int32_t since) { return [&passed, since] { passed.push_back(now() - since); }; };

    clock->Pause();
    GameplayTutorialUtility::OnSimTimePassed(published, {}).Subscribe(mark(now())).AddTo(waits);
    EXPECT_THAT(passed, ElementsAre(0)) << "no time at all has passed at once, though the clock stands";
    GameplayTutorialUtility::OnSimTimePassed(published, 2s).Subscribe(mark(now())).AddTo(waits);
    app.Advance(3s);
    EXPECT_EQ(passed.size(), 1u) << "a stopped clock lets no time pass";

    clock->Unpause();
    const int32_t called = now();
    const auto oneSecond = GameplayTutorialUtility::OnSimTimePassed(published, 1s);
    app.Advance(500ms);
    // Subscribed half a second after the wait was made. Counted from here, it would end after more
    // than 1500 ms, well above the limit of 1050.
    oneSecond.Subscribe(mark(called)).AddTo(waits);
    app.AdvanceUntil([&] { return passed.size() == 3; }, 5s);
    ASSERT_EQ(passed.size(), 3u);
    EXPECT_GT(passed[1], 1000);
    EXPECT_LE(passed[1], 1050) << "the second is counted from the call, not from the subscription";
    // This wait was made while the clock stood, so the pause adds nothing to it, and it ends after
    // the one-second wait although it was subscribed earlier.
    EXPECT_GT(passed[2], 2000);
    EXPECT_LE(passed[2], 2050);
}

}  // namespace
}  // namespace Qev::Qaz::Game
