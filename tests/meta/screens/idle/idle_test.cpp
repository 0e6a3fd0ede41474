#include "meta/screens/idle/afk_rewards.h"
#include "meta/screens/idle/registration.h"
#include "support/content/content.h"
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

    app.Suspend(1h);
    app.Advance(1100ms);
    EXPECT_TRUE(app.IsShown("AfkRewardHomeButton/Badge"));
    app.Tap("AfkRewardHomeButton");
    Settle();
    Shot("idle_rewards");

    const Testing::Spot collect("Collect");
    app.Tap(collect);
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
    ASSERT_EQ(texts.size(), 1u);

    app.Advance(40s);
    meta->NotifyChanged();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[1], texts[0]);
}

TEST_F(IdleRewards, ASourceWithoutAnIntervalShowsNoIntervalText) {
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
