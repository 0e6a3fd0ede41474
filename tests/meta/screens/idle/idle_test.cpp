/*
 * Tests of the coins that pile up while the player is away, with the app's time moved by hand. A
 * test opens a game, lets time pass with Suspend or Advance, shows the dialog through the home
 * button or ShowAfkRewards, and taps Collect. Payments are read as the difference between two
 * calls of Saved, so they do not depend on the starting balance. Two tests skip the dialog and
 * look at the view models directly.
 */
#include "meta/screens/idle/afk_rewards.h"
#include "meta/screens/idle/registration.h"
#include "support/content/content.h"
#include "support/driver/shipped_text.h"
#include "support/screens/screens_fixture.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace std::chrono_literals;

class IdleRewards : public Testing::ScreensTest {
protected:
    void Compose(Vyx::DI::IScopeConfiguration& configuration) override { RegisterIdleScreens(configuration); }
};

TEST_F(IdleRewards, AreOfferedByTheHomeButtonAndPaidOnce) {
    Open();
    Base::CompositeDisposable owned;
    const auto button = owned.Add(std::make_shared<AfkRewardHomeButton>(meta, Resolve<ShowAfkRewards>()));
    owned.Add(binder->CreateChild(button, &app.Find("Background").transform()));
    EXPECT_FALSE(app.IsShown("AfkRewardHomeButton/Badge"));
    const int64_t before = Saved("coins");

    // One hour at 3 coins each 5 minutes makes 12 intervals, so 36 coins wait to be collected.
    app.Suspend(1h);
    app.Advance(1100ms);
    EXPECT_TRUE(app.IsShown("AfkRewardHomeButton/Badge"));
    app.Tap("AfkRewardHomeButton");
    Settle();
    Shot("idle_rewards");

    const Testing::Spot collect("Collect");
    app.Tap(collect);
    // No Settle stands between the two taps, so the second comes before the first has played out,
    // and the 36 coins must still be paid once.
    app.Tap(collect);
    Settle();
    EXPECT_EQ(Saved("coins"), before + 12 * 3);
    EXPECT_EQ(root->foregroundDialogs()->Count(), 0);
}

TEST_F(IdleRewards, NothingCanBeCollectedWhileThereIsNothing) {
    Open();
    Resolve<ShowAfkRewards>()({}).Forget();
    Settle();
    app.Tap("Collect");
    Settle();
    // The dialog still being open shows that the tap did nothing, as a successful Collect closes
    // it in the test above.
    EXPECT_EQ(root->foregroundDialogs()->Count(), 1);
}

TEST_F(IdleRewards, TheAwayTimeMovesWithTheModelAndNotWithTheClock) {
    Open();
    Base::CompositeDisposable owned;
    const auto content =
        std::dynamic_pointer_cast<AfkRewardsViewModel>(owned.Add(Resolve<AfkRewardsViewModelFactory>()()));
    ASSERT_NE(content, nullptr);
    std::vector<std::string> texts;
    content->timePassedStr().Subscribe([&](const std::string& text) { texts.push_back(text); }).AddTo(owned);
    app.Advance(20s);
    // The one text is the value delivered on subscribing; 20 seconds of running clock add none.
    ASSERT_EQ(texts.size(), 1u);

    // A full minute has now passed in all, and NotifyChanged brings the second text.
    app.Advance(40s);
    meta->NotifyChanged();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1], texts[0]);
}

// Here the jar holds 30 coins, full after 50 minutes at 3 coins each 5 minutes, well before the longest absence that
// counts, 8 hours. Its words never say that it filled for longer than it did, and it pays no more than its limit.
TEST_F(IdleRewards, AJarFullBeforeTheLongestAbsenceSaysItIsFull) {
    std::string shipped = Testing::ShippedRecords();
    const std::string_view jar = "countPerInterval: 3, limit: 300}";
    // If the record's wording changes, this stops the test before replace is called with npos,
    // which would throw.
    ASSERT_NE(shipped.find(jar), std::string::npos);
    shipped.replace(shipped.find(jar), jar.size(), "countPerInterval: 3, limit: 30}");
    content = Testing::LoadContent({shipped});
    struct Absence {
        Base::TimeSpan away;
        const char* words;
        const char* figure;
        int64_t coins;
    };
    // After 20 minutes 4 intervals have paid 12 coins. After 50 minutes 10 intervals reach the
    // limit of 30, and 3 hours, worth 108 coins, are cut to it. Two days count as 8 hours, so the
    // figure stops there too.
    const Absence absences[] = {
        {Base::TimeSpan::FromMinutes(20), "LID_AFK_FILLING", "20\u00a0min", 12},
        {Base::TimeSpan::FromMinutes(50), "LID_AFK_FULL", "50\u00a0min", 30},
        {Base::TimeSpan::FromHours(3), "LID_AFK_FULL", "3\u00a0h", 30},
        {Base::TimeSpan::FromDays(2), "LID_AFK_FULL", "8\u00a0h", 30},
    };
    for (const Absence& absence : absences) {
        SCOPED_TRACE(absence.figure);
        Open();
        app.Suspend(absence.away);
        meta->NotifyChanged();
        EXPECT_EQ(meta->afkRewards().maxAfkTime(), Base::TimeSpan::FromHours(8)) << "the configured longest";
        EXPECT_EQ(meta->afkRewards().timeToFill(), Base::TimeSpan::FromMinutes(50));
        Resolve<ShowAfkRewards>()({}).Forget();
        Settle();
        std::string words = Testing::ShippedText(absence.words);
        if (const size_t at = words.find("{timePassedStr}"); at != std::string::npos) {
            words.replace(at, std::string_view("{timePassedStr}").size(), absence.figure);
        }
        EXPECT_EQ(app.TextOf("Away"), words);
        const int64_t before = Saved("coins");
        app.Tap("Collect");
        Settle();
        EXPECT_EQ(Saved("coins"), before + absence.coins);
    }
}

TEST_F(IdleRewards, ASourceWithoutAnIntervalShowsNoIntervalText) {
    // The extra record is loaded beside the shipped ones, so a source with an interval and one
    // with interval 0 can be compared in one game.
    content = Testing::LoadContent({Testing::ShippedRecords(), R"(
idle_at_once: !AfkRewardRef {rewardRef: coins, interval: 0, countPerInterval: 5, limit: 5})"});
    Open();
    Base::CompositeDisposable owned;
    const auto every = owned.Add(Resolve<AfkRewardViewModelFactory>()(Get<AfkRewardRef>("idle_coins")));
    EXPECT_NE(every->intervalStr, "");
    EXPECT_EQ(every->count, 3);
    const auto atOnce = owned.Add(Resolve<AfkRewardViewModelFactory>()(Get<AfkRewardRef>("idle_at_once")));
    EXPECT_EQ(atOnce->intervalStr, "");
    EXPECT_EQ(atOnce->count, 5);
}

}  // namespace
}  // namespace Qev::Qaz::UI::Meta
