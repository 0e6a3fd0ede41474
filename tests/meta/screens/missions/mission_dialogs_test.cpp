/*
 * Tests of the dialogs around a mission: its page with the day and goals, the offer of lives, the
 * goals shown at the start of a match, and the question before giving up. The match is replaced by
 * a LoggedController and the start of a mission by a counter, so the tests see what the dialogs
 * ask for without a match being played. A dialog is opened through its resolved delegate, which
 * returns a task; the test taps and settles, then checks that the task has ended. Order matters in
 * the match log, which is compared as a whole.
 */
#include <limits>

#include "match/simulation/lockstep/gameplay_controller.h"
#include "meta/screens/goals/registration.h"
#include "meta/screens/missions/mission_info.h"
#include "meta/screens/missions/registration.h"
#include "support/screens/screens_fixture.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace std::chrono_literals;
using Game::Simulation::IGameplayController;
using testing::ElementsAre;
using testing::IsEmpty;

// Keeps the order of the calls that the dialogs are expected to make. The other calls are accepted
// and leave no trace, so a test cannot tell whether they were made.
class LoggedController final : public IGameplayController {
public:
    void Abandon() override { log.push_back("abandon"); }
    void SetPause(bool pause) override { log.push_back(pause ? "pause" : "resume"); }
    void Restart() override {}
    void Merge(int32_t, int32_t) override {}
    void UseConsumable(int32_t, int32_t) override {}
    void OfferCustomerItem(int32_t, int32_t) override {}
    void TapWareSlot(int32_t) override {}
    void SkipCompletion() override {}

    std::vector<std::string> log;
};

class MissionDialogs : public Testing::ScreensTest {
protected:
    void Compose(Vyx::DI::IScopeConfiguration& configuration) override {
        RegisterGoalScreens(configuration);
        RegisterMatchDialogs(configuration);
        RegisterMissionScreens(configuration);
        // The controller is looked up in the fixture when asked for, so the dialogs write into the
        // same log that the test reads.
        configuration.Register<IGameplayController>([this](auto&) { return match; });
        // Stands in for the real start: it tells the missions model, then counts, so that a double
        // start shows up as 2.
        Vyx::DI::RegisterDelegate<StartMission>(configuration, [this](const auto&, const MissionRef& mission) {
            meta->missions().HandleMissionStart(mission);
            ++starts;
        });
    }

    // Returns the task without waiting for its end, as the page stays open until the test acts on
    // it. Settle lets the page finish appearing, so its texts can be read at once.
    Async::Task<> Present(const char* mission) {
        const auto shown = Resolve<ShowMissionInfo>()(Get<MissionRef>(mission), {});
        Settle();
        return shown;
    }

    std::shared_ptr<LoggedController> match = std::make_shared<LoggedController>();
    int starts = 0;
};

TEST_F(MissionDialogs, ADoubleTapStartsTheMissionOnce) {
    Open();
    const UIElementId dialog = UIElementIdFactory::MissionDialog(Get<MissionRef>("bakery_01"));
    const auto shown = Present("bakery_01");
    EXPECT_TRUE(ui->IsElementVisible(dialog));
    EXPECT_EQ(app.TextOf("Title"), "Day 1");
    EXPECT_EQ(app.TextOf("Value/Amount"), "4");
    EXPECT_FALSE(app.IsShown("NextLife"));
    Shot("mission_info");

    app.Tap("Start");
    app.Tap("Start");
    Settle();
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(shown.IsSucceeded());
    EXPECT_FALSE(ui->IsElementVisible(dialog));
}

TEST_F(MissionDialogs, TheDayFollowsTheWinsThatTheSaveHoldsWithinTheirBounds) {
    // The day is the number of wins plus one, after the wins are held between 0 and 1000000000. So
    // 4 gives day 5, and -5 counts as 0 and gives day 1. The largest int is cut before one is
    // added, which would otherwise overflow.
    const std::pair<int, const char*> cases[] = {
        {4, "Day 5"}, {std::numeric_limits<int>::max(), "Day 1000000001"}, {-5, "Day 1"}};
    for (const auto& [wins, title] : cases) {
        Open([wins](IPlayRules& saved) { saved.gameState().regions.Set("bakery", wins); });
        const auto shown = Present("bakery_01");
        EXPECT_EQ(app.TextOf("Title"), title) << wins;
    }
}

TEST_F(MissionDialogs, WithoutALifeTheMissionSaysWhenTheNextComesAndStartsOnlyAfterOneIsBought) {
    OpenWith({{"lives", -5}});
    const auto shown = Present("bakery_01");
    // Both the day and the offer say so before anything is pressed, and count down.
    const std::string wait = app.TextOf("MissionInfo/Frame/Body/NextLife/Message");
    // In words, as a clock's "9:08" would read as a time of day, each figure held to its unit by a no-break space.
    EXPECT_THAT(wait,
                testing::MatchesRegex("No lives left\\. The next one comes in [0-9]+\u00A0min\u00A0[0-9]+\u00A0s\\."));
    Shot("mission_info_no_lives");
    app.Tap("Start");
    Settle();
    const std::string offered = app.TextOf("PurchaseLivesDialog/Frame/Body/NextLife/Message");
    app.Advance(2s);
    EXPECT_NE(app.TextOf("PurchaseLivesDialog/Frame/Body/NextLife/Message"), offered);
    EXPECT_NE(offered, wait);
    Shot("out_of_lives");
    app.Tap("PurchaseLivesDialog/Frame/Close");
    Settle();
    // Closing the offer without buying leaves the page open and the mission not started.
    EXPECT_EQ(starts, 0);

    app.Tap("Start");
    Settle();
    // The purchase itself carries on with the start that was asked for; Start is not tapped again.
    app.Tap("BuyLife");
    Settle();
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(shown.IsSucceeded());
}

// The offer of lives goes with the day's page that asked for it, as a restart takes the page: none is left over to buy
// into a game that has gone.
TEST_F(MissionDialogs, TheOfferOfLivesGoesWithThePageThatAskedForIt) {
    OpenWith({{"lives", -5}});
    Async::CancellationTokenSource page;
    const auto shown = Resolve<ShowMissionInfo>()(Get<MissionRef>("bakery_01"), page.token());
    Settle();
    app.Tap("Start");
    Settle();
    // Without this check the count of 0 at the end would also hold if the offer had never opened.
    ASSERT_TRUE(app.IsShown("PurchaseLivesDialog"));
    // The token was given to the page alone, yet cancelling it must take down the offer opened
    // from that page as well.
    page.Cancel();
    Settle();
    EXPECT_EQ(root->foregroundDialogs()->Count(), 0);
}

TEST_F(MissionDialogs, ALockedMissionDoesNotStartButExplainsItsGoalsAndPointsToTheDecor) {
    OpenWith({{"coins", 100}});
    const auto shown = Present("bakery_06");
    app.Tap("Start");
    EXPECT_EQ(starts, 0);
    EXPECT_TRUE(app.IsShown("Hint"));

    app.Tap("MissionConditionItem");
    Settle();
    EXPECT_EQ(app.TextOf("MissionConditionTooltip"), localization->GetString("LID_GOAL_COINS_HINT"));
    Shot("mission_hint");

    std::vector<std::string> events;
    const auto listening = binder->eventBus().Subscribe([&](const std::string& event) { events.push_back(event); });
    app.Tap("Upgrades");
    Settle();
    EXPECT_THAT(events, ElementsAre("showDecorUpgradesFromMissionInfo"));
    EXPECT_TRUE(shown.IsSucceeded());
    // The handler writes into a local vector, so the subscription is ended before that vector
    // goes.
    listening.Dispose();
}

TEST_F(MissionDialogs, TheGoalsHoldTheMatchUntilTheirIconsHaveLeft) {
    Open();
    // The indexes go into the same log as pause and resume, so one comparison proves the order
    // between the icons and the match.
    const auto send = [this](int index) { match->log.push_back(std::to_string(index)); };
    const auto shown = Resolve<ShowMissionConditions>()(Get<MissionRef>("bakery_07"), send, {});
    // Nothing has left after 1.5 s; the first icon has gone by 1.7 s and the second by 2.5 s. The
    // match resumes after the last one, not after the first.
    app.Advance(1500ms);
    EXPECT_THAT(match->log, ElementsAre("pause"));
    Shot("mission_goals");
    app.Advance(200ms);
    EXPECT_THAT(match->log, ElementsAre("pause", "0"));
    app.Advance(800ms);
    EXPECT_THAT(match->log, ElementsAre("pause", "0", "1", "resume"));
    EXPECT_TRUE(shown.IsSucceeded());
}

TEST_F(MissionDialogs, CancellingTheGoalsResumesTheMatch) {
    Open();
    const Async::CancellationTokenSource leave;
    const auto shown = Resolve<ShowMissionConditions>()(
        Get<MissionRef>("bakery_07"), [](int) { FAIL(); }, leave.token());
    Settle();
    leave.Cancel();
    // Three seconds is longer than the whole showing takes in the test above, so a late icon or a
    // second resume would be caught.
    app.Advance(3s);
    EXPECT_THAT(match->log, ElementsAre("pause", "resume"));
    EXPECT_TRUE(shown.IsSucceeded());
}

TEST_F(MissionDialogs, OnlyGivingUpAbandonsTheMatch) {
    Open();
    for (const char* button : {"Stay", "GiveUp"}) {
        // In the second round this proves that Stay left the match alone. The log is not cleared
        // between rounds, so the final check covers both answers, and also shows that asking does
        // not pause the match.
        EXPECT_THAT(match->log, IsEmpty());
        const auto shown = Resolve<ShowAbortMissionConfirmation>()({});
        Settle();
        Shot("mission_abort");
        app.Tap(button);
        Settle();
        EXPECT_TRUE(shown.IsSucceeded());
    }
    EXPECT_THAT(match->log, ElementsAre("abandon"));
}

}  // namespace
}  // namespace Qev::Qaz::UI::Meta
