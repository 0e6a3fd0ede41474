#include "meta/screens/idle/afk_rewards.h"
#include "meta/screens/idle/registration.h"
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
    Resolve<ShowAfkRewards>()({});
    Settle();
    app.Tap("Collect");
    Settle();
    EXPECT_EQ(root->foregroundDialogs()->Count(), 1);
}

}  // namespace
}  // namespace Qev::Qaz::UI::Meta
