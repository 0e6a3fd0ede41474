/*
 * Follows one coin in the sandbox from more than 300 away from the counter to within 5 of it, and
 * expects another coin to be shown once the first is gone.
 */
#include "services/sandbox/coin_flight.h"

#include "support/driver/app_driver.h"

namespace Qev::Qaz::Sandbox {
namespace {

class CoinFlightSandbox : public Testing::AppTest {};

TEST_F(CoinFlightSandbox, ACoinReachesTheCounterBeforeTheNextSetsOff) {
    OpenCoinFlightSandbox();
    const Engine::Handle first(&app.WaitFor("IngredientCollectedEvent"));
    Engine::Vector2 lastSeen = Testing::Spot(*first).point();
    const Engine::Vector2 counter = Testing::Spot("Counter").point();
    EXPECT_GT((lastSeen - counter).magnitude(), 300);

    ASSERT_TRUE(app.AdvanceUntil([&] {
        // The position is read while the handle still holds, because nothing can be measured after
        // the coin is gone; lastSeen thus keeps its final spot.
        if (first) lastSeen = Testing::Spot(*first).point();
        return !first;
    }));
    EXPECT_LT((lastSeen - counter).magnitude(), 5);
    EXPECT_TRUE(app.IsShown("IngredientCollectedEvent"));
}

}  // namespace
}  // namespace Qev::Qaz::Sandbox
