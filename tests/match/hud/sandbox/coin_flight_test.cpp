/*
 * Plays the coin-flight sandbox in a driven app and checks the placeholder objects that stand in
 * for a real match there. The flight tests watch one coin at a time through a handle: it turns
 * false once the coin's object is destroyed, and that marks the end of a flight. The remaining
 * tests build the placeholder level, world and sound manager directly and check which questions
 * they answer and which they refuse by throwing.
 */
#include "match/hud/sandbox/coin_flight.h"

#include "base/errors.h"
#include "content/records/records.h"
#include "engine/scene/transform.h"
#include "match/hud/elements/event_flights.h"
#include "match/hud/sandbox/placeholders.h"
#include "support/driver/app_driver.h"

namespace Qev::Qaz::Sandbox {
namespace {

class CoinFlightSandbox : public Testing::AppTest {
protected:
    // Returns a handle, not a reference, so that the caller can go on asking whether the coin
    // still exists after its object is gone.
    Engine::Handle<Engine::SceneObject> NextFlight() {
        EXPECT_TRUE(app.AdvanceUntil([&] { return app.IsShown("IngredientCollectedEvent"); }));
        return Engine::Handle(&app.Find("IngredientCollectedEvent"));
    }
};

TEST_F(CoinFlightSandbox, ACoinReachesTheCounterBeforeTheNextSetsOff) {
    OpenCoinFlightSandbox();
    const Engine::Handle first(&app.WaitFor("IngredientCollectedEvent"));
    Engine::Vector2 lastSeen = Testing::Spot(*first).point();
    const Engine::Vector2 counter = Testing::Spot("Counter").point();
    EXPECT_GT((lastSeen - counter).magnitude(), 300);

    auto& sandbox = app.Find<FinalCollectionTest>("Sandbox");
    ASSERT_TRUE(app.AdvanceUntil([&] {
        // The sandbox may report an unfinished bind only once the coin is gone. The position is
        // stored on every step because it can no longer be read after the object is destroyed, so
        // lastSeen ends as the place where the coin vanished.
        EXPECT_TRUE(sandbox.bindComplete() || !first);
        if (first) lastSeen = Testing::Spot(*first).point();
        return !first;
    }));
    EXPECT_LT((lastSeen - counter).magnitude(), 5);
    EXPECT_FALSE(sandbox.bindComplete());
    EXPECT_NE(NextFlight(), first);
}

TEST_F(CoinFlightSandbox, WithOneAnchorEveryCoinSetsOffFromIt) {
    OpenCoinFlightSandbox();
    auto& sandbox = app.Find<FinalCollectionTest>("Sandbox");
    sandbox.parents = {&app.Find("Middle").transform()};
    // This coin may have set off before the anchors were replaced, so it is waited out and only
    // the following one gives the reference point.
    const auto before = NextFlight();
    ASSERT_TRUE(app.AdvanceUntil([&] { return !before; }));
    const Engine::Vector2 middle = Testing::Spot(*NextFlight()).point();
    for (int flight = 0; flight < 3; ++flight) {
        const auto shown = NextFlight();
        EXPECT_LT((Testing::Spot(*shown).point() - middle).magnitude(), 5) << flight;
        ASSERT_TRUE(app.AdvanceUntil([&] { return !shown; }));
    }
    // One anchor gives exactly one slot: index 0 answers with the anchor's position and index 1
    // throws.
    const TestLevelManager level(sandbox.parents, app.Find("Centre").transform());
    EXPECT_EQ(level.GetSlotData(0).position.To<Engine::Vector3>().x, app.Find("Middle").transform().position().x);
    EXPECT_THROW(level.GetSlotData(1), Base::NullReferenceException);
}

TEST(SandboxPlaceholders, AnswerOnlyWhatTheFlightAsks) {
    TestWorld world;
    EXPECT_EQ(world.chargesCount(), 0);
    EXPECT_EQ(world.defaultWareQuality(), nullptr);
    EXPECT_THROW(world.evaluator(), Base::NullReferenceException);
    EXPECT_THROW(world.findQuality({}), Base::NullReferenceException);
    EXPECT_THROW(world.GetUnit(1), Base::NotImplementedException);
    TestSoundManager sounds;
    // The two volumes are independent: setting the music to .5 leaves the sounds at 0.
    sounds.SetVolumeMusic(.5f);
    EXPECT_EQ(sounds.VolumeMusic(), .5f);
    EXPECT_EQ(sounds.VolumeSounds(), 0);
    EXPECT_THROW(sounds.GetEffect("tap"), Base::NotImplementedException);
}

TEST_F(CoinFlightSandbox, WithoutAHudOnlyCoinsHaveSomewhereToGo) {
    OpenCoinFlightSandbox();
    auto& sandbox = app.Find<FinalCollectionTest>("Sandbox");
    const TestLevelManager level(sandbox.parents, app.Find("Centre").transform());
    const auto world = Rx::ReadOnlyProperty<std::shared_ptr<IReadOnlyWorld>>::Constant(std::make_shared<TestWorld>());
    // A booster is collected here, not a coin, and the view model's constructor already refuses it
    // when its last arguments are null.
    WareRef ware;
    ConsumableRef booster;
    booster.wareRef = &ware;
    Game::Simulation::CollectibleCollectedEvent collected;
    collected.collectibleRef = &booster;
    EXPECT_THROW(UI::Game::IngredientCollectedEventViewModel(collected, world, level, {}, nullptr, nullptr, nullptr),
                 Base::ArgumentNullException);
}

}  // namespace
}  // namespace Qev::Qaz::Sandbox
