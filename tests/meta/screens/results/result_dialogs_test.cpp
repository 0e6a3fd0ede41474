/*
 * Ends matches and checks what the result dialogs show, which answer they give and what is paid.
 * Finish has the game's rules calculate a record, applies it to the saved game and leaves its
 * parameters and result in the fixture; the dialog is then shown from these two, and its task
 * completes with the player's answer. The order is therefore Open, Finish, then the dialog.
 * Further tests show the video button, the star and the player widget on their own, or extract the
 * reward lines without a dialog.
 */
#include "meta/screens/results/result_dialogs.h"

#include "base/scoped_disposable.h"
#include "engine/ui/label.h"
#include "meta/screens/goals/registration.h"
#include "meta/screens/results/registration.h"
#include "meta/screens/results/result_widgets.h"
#include "support/driver/shipped_text.h"
#include "support/screens/screens_fixture.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using Testing::ShippedText;
using namespace std::chrono_literals;
using Answer = MissionResultDialogCallback;
using testing::ElementsAre;
using testing::IsEmpty;

class ResultDialogs : public Testing::ScreensTest {
protected:
    void Compose(Vyx::DI::IScopeConfiguration& configuration) override {
        RegisterGoalScreens(configuration);
        RegisterResultScreens(configuration);
    }

    /// Applies a match that earned 84 coins, with every goal at `amount`; unless won, the goal `missed` failed.
    void Finish(const char* missionId, bool isWin, size_t missed = 0, int32_t amount = 3) {
        const MissionRef& mission = Get<MissionRef>(missionId);
        const auto stats = std::make_shared<EndGamePlayerStats>(EndGamePlayerStats{.coins = 84});
        stats->statistics = std::make_shared<GameStatisticsForPlayer>();
        for (const MissionConditionRef* goal : mission.conditions) {
            const auto state = std::make_shared<MissionConditionCountableState>();
            state->amount = amount;
            // On a win the left side decides and `missed` is not looked up. On a loss it must be a
            // valid index: with missed = 1, goal 0 counts as completed and goal 1 as failed.
            state->isCompleted = isWin || goal != mission.conditions.at(missed);
            stats->statistics->missionConditions.Add(goal->id, state);
        }
        // Holds a pointer to the mission in the reference, not a copy, so Finish has to follow the
        // Open whose reference the dialog will use.
        parameters = {.players = {{}}, .missionRef = &mission};
        const auto record = rules->playerMatchmaking().CalculateGameResultForPlayer({}, mission, 0, isWin, {0}, stats);
        // The dialog gets its own copy of the record, so a test can still alter it after Finish,
        // as the abandoned match does, without changing what was applied.
        result.resultRecords = {std::make_shared<GameResultForPlayerPayload>(record)};
        meta->matchmaking().ApplyEndGameResults({}, record);
    }

    Async::Task<Answer> Present() {
        const auto answer =
            Resolve<MissionResultDialogProvider>()->ShowResultDialog(0, parameters, result, false, nullptr);
        // The dialog opens only as time is advanced. After this wait its buttons take presses, so
        // callers can tap at once.
        app.Advance(800ms);
        return answer;
    }

    // For a button that ends the dialog in one step, since the answer is read right after
    // settling. Where something comes in between, such as buying a life, the test keeps the task
    // and checks that it is still pending.
    Answer Choose(const char* button) {
        const auto answer = Present();
        app.Tap(button);
        Settle();
        return answer.Result();
    }

    /// The counts of the reward lines under that object, in their order.
    std::vector<std::string> Lines(const char* list) {
        std::vector<std::string> counts;
        // A hidden list gives no lines, so the caller's comparison fails with a readable
        // difference instead of a failed search.
        if (!app.IsShown(list)) return counts;
        // Inactive children are left out, so the counts are those the player sees. Each active
        // line needs a label somewhere beneath it.
        for (const Engine::RectTransform* line : app.Find(list).transform().children()) {
            if (line->sceneObject().activeInHierarchy())
                counts.push_back(Base::Deref(line->sceneObject().GetComponentInChildren<Engine::Label>()).text());
        }
        return counts;
    }

    SimulationParameters parameters;
    GameplayResult result;
};

TEST_F(ResultDialogs, AWinShowsItsDayAndTakings) {
    Open();
    Finish("bakery_01", true);
    const auto answer = Present();
    EXPECT_EQ(app.TextOf("Title"), "Day 1");
    EXPECT_EQ(app.TextOf("GameResult_Reward/Count"), "84");
    // Finish does not fill result.missionRewards, so this win has nothing to list beside the
    // takings. The next test fills it by hand.
    EXPECT_FALSE(app.IsShown("DayReward"));
    Shot("win");
    app.Tap("Continue");
    Settle();
    EXPECT_EQ(answer.Result(), Answer::None);
}

TEST_F(ResultDialogs, AFirstWinShowsWhatTheMissionPaysBesideTheTakings) {
    Open();
    // A day that pays a consumable and something that is not held, such as the quest that it opens.
    const auto isHeld = [&](const auto& id) {
        const EntityRef& reward = meta->reference().Get(id);
        return reward.As<CurrencyRef>() || reward.As<ConsumableRef>();
    };
    const auto paysAll = [&](const MissionRef& mission) {
        bool hasConsumable = false, hasOther = false;
        for (const auto& [id, amount] : mission.rewards) {
            hasConsumable |= meta->reference().Get(id).As<ConsumableRef>() != nullptr;
            hasOther |= !isHeld(id);
        }
        return hasConsumable && hasOther;
    };
    const auto& missions = meta->reference().GetAll<MissionRef>();
    const auto found = std::ranges::find_if(missions, [&](const MissionRef* mission) { return paysAll(*mission); });
    // The day is found by what it pays, not by a fixed id. The assertion stops the test before the
    // end iterator is dereferenced if no mission pays both kinds.
    ASSERT_NE(found, missions.end());
    const MissionRef* day = *found;
    std::vector<std::string> expected;
    // Keeps the order of the mission's rewards, which the comparison below checks too. A day
    // paying 20 of a currency, 1 consumable and 1 quest would give "+20" and "+1".
    for (const auto& [id, amount] : day->rewards) {
        if (isHeld(id)) expected.push_back("+" + std::to_string(amount));
    }

    Finish(day->id.ToString().c_str(), true);
    result.missionRewards = day->rewards;
    const auto answer = Present();
    Shot("win-day-reward");
    // Once the day pays something of its own, the 84 coins of the match appear in the takings line
    // and are not mixed into the day's rewards.
    EXPECT_EQ(app.TextOf("Takings/Rewards"), "84");
    // The quest that the day opens is no thing to hold.
    EXPECT_THAT(Lines("DayReward/Rewards"), testing::ElementsAreArray(expected)) << day->id.ToString();
    app.Tap("Continue");
    Settle();
    EXPECT_EQ(answer.Result(), Answer::None);
}

TEST_F(ResultDialogs, AnAbandonedMatchLeavesOnlyItsLastFrame) {
    Open();
    Finish("bakery_01", false);
    result.resultRecords[0]->abandoned = true;
    // No button is tapped: the task must already be complete when Present returns.
    EXPECT_EQ(Present().Result(), Answer::None);
    EXPECT_TRUE(app.IsShown("GameResultLastFrame"));
}

TEST_F(ResultDialogs, ALossListsOnlyTheMissedGoalsAndRemindsOfUpgradesTheSecondTime) {
    Open();
    Finish("bakery_07", false);
    EXPECT_EQ(Choose("Restart"), Answer::Restart);

    // Shown again without another Finish, so it is the second showing that brings the hint, not a
    // second lost match. By the third the hint is gone.
    const auto answer = Present();
    // With missed left at 0 only the first goal failed, hence one row. Its state holds the default
    // amount of 3 against the 7 that the goal asks for.
    EXPECT_EQ(app.Find("Rows").transform().childCount(), 1);
    EXPECT_EQ(app.TextOf("Value/Amount"), "3/7");
    EXPECT_TRUE(app.IsShown("Hint"));
    Shot("loss");
    app.Tap("MissionConditionItemFailed");
    EXPECT_EQ(app.TextOf("MissionConditionTooltip"), localization->GetString("LID_GOAL_SELL_FAILED"));
    app.Tap("Upgrades");
    Settle();
    EXPECT_EQ(answer.Result(), Answer::ShowDecors);

    const auto third = Present();
    EXPECT_FALSE(app.IsShown("Hint"));
    // Calls the handler on top of the stack, as the back button would; this way out answers None,
    // just as Continue does after a win.
    root->backButtonStack().back()->operator()();
    Settle();
    EXPECT_EQ(third.Result(), Answer::None);
}

// As on the HUD during the day: the wares that were still safe, which never run below none.
TEST_F(ResultDialogs, ALostGuardOfTheWaresShowsTheSafeWaresThatWereLeft) {
    Open();
    // Fails goal 1 with an amount of 48 against its 3. What is left would be 3 - 48 = -45, so the
    // row has to stop at 0.
    Finish("bakery_09", false, 1, 48);
    const auto answer = Present();
    EXPECT_EQ(app.TextOf("Value/Amount"), "0/3") << "not 48/3";
    Shot("guard-lost");
    root->backButtonStack().back()->operator()();
    Settle();
    EXPECT_EQ(answer.Result(), Answer::None);
}

TEST_F(ResultDialogs, ATillBelowZeroHasReachedNothingOfItsGoal) {
    Open();
    Finish("harbour_03", false, 0, -266);
    const auto answer = Present();
    // The amount of -266 is raised to 0 for display, while the target of 850 stays.
    EXPECT_EQ(app.TextOf("Value/Amount"), "0/850");
    root->backButtonStack().back()->operator()();
    Settle();
    EXPECT_EQ(answer.Result(), Answer::None);
}

TEST_F(ResultDialogs, RestartingWithoutALifeBuysExactlyOne) {
    OpenWith({{"lives", -5}});
    Finish("bakery_01", false);
    const auto answer = Present();
    app.Tap("Restart");
    Settle();
    // Without a life, Restart only leads to the purchase, so the dialog must not have answered
    // yet.
    EXPECT_FALSE(answer.IsCompleted());
    app.Tap("BuyLife");
    // The second tap comes before the app has settled. It must not buy again, so the balance below
    // is 1 and not 2.
    app.Tap("BuyLife");
    Settle();
    EXPECT_EQ(answer.Result(), Answer::Restart);
    EXPECT_EQ(Saved("lives"), 1);
}

// A player who keeps tapping the board as the day ends must not start the next try unseen. The button is pressed
// where it is at that moment, while the dialog grows.
TEST_F(ResultDialogs, TryAgainTakesNoPressThatBeganBeforeTheDialogHadOpened) {
    Open();
    Finish("bakery_07", false);
    // Does not use Present, whose 800 ms wait would let the dialog open before the first press.
    const auto answer = Resolve<MissionResultDialogProvider>()->ShowResultDialog(0, parameters, result, false, nullptr);
    // Counting only the time advanced here, the presses begin at 0, 0, 50 and 150 ms and end at 0,
    // 50, 150 and 550 ms. The last one is held long into the opening and must still not count,
    // because it began too early.
    for (const auto heldFor : {0ms, 50ms, 100ms, 400ms}) {
        app.Press("Restart");
        app.Advance(heldFor);
        app.Release();
    }
    EXPECT_FALSE(answer.IsCompleted());

    // Brings the time to about 850 ms, when a fresh press has to work.
    app.Advance(300ms);
    app.Tap("Restart");
    Settle();
    EXPECT_EQ(answer.Result(), Answer::Restart);
}

TEST_F(ResultDialogs, AVideoAddsToTheRewardLinesAndTheRatingKeepsItsSign) {
    Open();
    const GameResultForPlayerPayload record{.mmrDelta = -5, .rewardsReceived = {{"coins", 10}}};
    const auto lines = [&](const CvaButtonResult& watched) {
        std::string text;
        for (const auto& line : MissionResultDialogViewModel::ExtractRewards(record, watched, *meta, true)) {
            text += GameResult_RewardViewModel(line).count() + " ";
        }
        return text;
    };
    EXPECT_EQ(lines({}), "-5 10 ");
    // The video's report is added to the record: the rating becomes -5 + 5 = 0 and is written
    // "+0", the coins become 10 + 10 = 20, and the 2 gems, which the record lacks, follow as a new
    // line.
    EXPECT_EQ(lines({true, DoubleRewardCvaReport{5, {{"gems", 2}, {"coins", 10}}}}), "+0 20 2 ");
    // A reward that cannot be shown as a line, here a cake, raises an exception and is not
    // silently dropped.
    EXPECT_THROW(lines({true, DoubleRewardCvaReport{0, {{"cake", 1}}}}), Base::NotSupportedException);
}

TEST_F(ResultDialogs, TheVideoButtonDoublesOnce) {
    Open([](IPlayRules& saved) { saved.inventory().Give("doubled_rewards", 1); });
    Finish("bakery_01", true);
    // Read after Finish, so the 84 coins of the match are already in it. Doubling adds 84 once
    // more; if the second tap counted too, it would be 168.
    const int64_t before = Saved("coins");
    const auto button = Resolve<CvaButtonDoubleRewardViewModelFactoryDelegate>()();
    Show(button);
    EXPECT_EQ(app.TextOf("Caption"), ShippedText("LID_DOUBLE_REWARD"));
    app.Tap("Caption");
    app.Tap("Caption");
    app.Advance(1500ms);
    EXPECT_EQ(app.TextOf("Caption"), "Doubled!");
    EXPECT_FALSE(button->cvaActivate().canExecute().value());
    EXPECT_EQ(Saved("coins"), before + 84);
    button->Dispose();
}

// A button that goes with its dialog while its video plays lets go of it: the video plays on, and the model doubles
// the reward, but nothing of the button waits on or runs when the video ends.
TEST_F(ResultDialogs, AVideoButtonDisposedDuringItsVideoIsReleasedAndTheVideoStillDoubles) {
    Open([](IPlayRules& saved) { saved.inventory().Give("doubled_rewards", 1); });
    Finish("bakery_01", true);
    const int64_t before = Saved("coins");
    auto button = Resolve<CvaButtonDoubleRewardViewModelFactoryDelegate>()();
    int ended = 0;
    // Counts how often the button reports the end of its video. Being declared after `ended`, the
    // subscription is released before the counter that it refers to.
    const Base::ScopedDisposable counting(button->endWatch().Subscribe([&ended] { ++ended; }));
    const auto view = Show(button);
    app.Tap("Caption");
    app.Advance(100ms);
    // If the coins had already been paid here, disposing the button would no longer happen during
    // the video and the rest would prove nothing.
    ASSERT_EQ(Saved("coins"), before) << "the video has not ended";

    // A weak pointer does not keep the button alive. Once the view and the button are disposed and
    // the test's own pointer is reset, it expires only if no running task or subscription still
    // shares the button.
    const std::weak_ptr<CvaButtonDoubleRewardViewModel> watching = button;
    view->Dispose();
    button->Dispose();
    button.reset();
    EXPECT_TRUE(watching.expired()) << "the button's task holds on to it";
    // The same time in which the test above sees the doubling finish, so a late report from the
    // button would have been counted by now.
    app.Advance(1500ms);
    EXPECT_EQ(ended, 0);
    EXPECT_EQ(Saved("coins"), before + 84) << "the video still pays";
}

TEST_F(ResultDialogs, AStarLightsUpAfterItsDelay) {
    Open();
    Show(std::make_shared<GameResultStarViewModel>(false, true, .3f));
    // Looked at before time is advanced, while the star's delay of 0.3 s is still running.
    EXPECT_FALSE(app.IsShown("Lit"));
    Settle();
    EXPECT_TRUE(app.IsShown("Lit") && app.IsShown("Flash") && !app.IsShown("Dark"));

    // The remaining widgets are placed by their rectangles at different heights, so that one
    // picture can hold them all.
    Show(std::make_shared<GameResult_PlayerViewModel>(SimulationPlayerParameters{.nickName = "Ada", .MMR = 1250}, true),
         "{include: GameResult_Player, rect: 780 120 at 0 -250}");
    Show(Resolve<CvaButtonDoubleRewardViewModelFactoryDelegate>()(),
         "{include: CvaButtonDoubleReward, rect: 560 140 at 0 250}");
    Show(std::make_shared<CvaButtonDoubleAfkRewardViewModel>());
    EXPECT_EQ(app.TextOf("Rating"), "1250");
    Shot("result_widgets");
}

}  // namespace
}  // namespace Qev::Qaz::UI::Meta
