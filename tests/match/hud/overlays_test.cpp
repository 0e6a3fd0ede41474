/*
 * Plays short matches and checks what the HUD draws over the board: patience bars, order bubbles,
 * flying coins, receipts, goals, consumables, guides, tooltips and charge lights. Most tests write
 * the wanted situation straight into the simulation state or publish an event with Raise, then
 * advance frames and read texts, colours, positions and the list of heard sounds. The simulation
 * changes at once while the HUD glides, flies or fades after it, so many checks either wait for
 * the end of a movement or look on purpose at its middle. Coins in flight are tracked by the hub
 * as held, and what the HUD shows is the till less that hold.
 */
#include "base/reflection/describe.h"
#include "base/scoped_disposable.h"
#include "engine/animation/animator.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "foundation/resources/resource_manager.h"
#include "hud_fixture.h"
#include "match/hud/elements/coins.h"
#include "match/hud/registration.h"
#include "match/hud/trap_analytics.h"
#include "match/hud/views/view_utility.h"
#include "match/play/hub/hud_controller.h"
#include "match/presentation/sound/sound_manager.h"
#include "rules/game_analytics_dummy.h"
#include "support/driver/shipped_text.h"

namespace Testing {
namespace {

using Engine::Color;
using Engine::Vector2;
using Engine::Vector3;
using testing::ElementsAre;
using testing::HasSubstr;

// Measures between two spots on the screen, so the tolerances in the tests that use it are in
// screen units.
float Distance(const Spot& a, const Spot& b) { return (a.point() - b.point()).magnitude(); }

TEST_F(HudTest, ACustomersTimerDrainsThroughThreeColours) {
    StartEmpty("bakery_02");
    EXPECT_FALSE(app.IsShown("Bubble"));
    AwaitCustomer();
    EXPECT_NE(app.Find<Engine::Image>("Ware/Square/Icon").sprite(), nullptr);
    EXPECT_EQ(app.TextOf("Queue"), "1/" + std::to_string(state().customerQueue.customersTotal));
    EXPECT_FLOAT_EQ(app.Find("Patience/Room/FastMark").transform().anchorMin().x, 0.5f);
    EXPECT_FLOAT_EQ(app.Find("Patience/Room/SlowMark").transform().anchorMax().x, 0.2f);

    const auto& names = rules->configRef().gameplayConfig->timerColorVersions;
    const Color fast = *Color::ParseHtml(names[0]), mid = *Color::ParseHtml(names[1]),
                slow = *Color::ParseHtml(names[2]);
    // The marks at 0.5 and 0.2 are the borders of the colours. Exactly on a border the fill is an
    // even mix of its two neighbours, and away from it the plain colour.
    const std::pair<float, Color> zones[] = {{0.6f, fast},
                                             {0.5f, Color::Lerp(mid, fast, 0.5f)},
                                             {0.35f, mid},
                                             {0.2f, Color::Lerp(slow, mid, 0.5f)},
                                             {0.1f, slow}};
    // Keeps the simulation from moving the timer while the test sets it by hand.
    place().timerLocked = true;
    for (const auto& [left, color] : zones) {
        // The bar shows what is left while the state counts what has passed: for 0.6 left, the
        // elapsed time is set to 0.4 of the threshold.
        place().elapsedTime = place().thresholdTime * FixedPoint(1 - left);
        app.Frames(1);
        EXPECT_NEAR(app.Find<Engine::Slider>("Patience").value(), left, 0.002f);
        EXPECT_TRUE(ColorsMatch(app.Find<Engine::Image>("Patience/Room/Fill").color(), color)) << left;
    }
}

TEST_F(HudTest, AnOrderForAFinerWareThanTheCommonOneWearsTheRareBubble) {
    StartEmpty("bakery_02");
    AwaitCustomer();
    const Color common = *Color::ParseHtml("#fffdf7"), rare = *Color::ParseHtml("#ead9ff");
    // The bubble and its tail are separate images, and both have to take the colour. The frame
    // lets the view see the changed order first.
    const auto looks = [&](Color color) {
        app.Frames(1);
        return ColorsMatch(app.Find<Engine::Image>("Paper").color(), color) &&
               ColorsMatch(app.Find<Engine::Image>("TailPaper").color(), color);
    };
    auto& wanted = place().buyingData->desiredItemsData[0].requiredQuality;
    // Common comes again at the end to show that the bubble also changes back, not just from plain
    // to rare.
    for (const auto& [quality, color] : {std::pair("common", common), {"fine", rare}, {"common", common}}) {
        wanted = &Get<WareQualityRef>(quality);
        EXPECT_TRUE(looks(color)) << quality;
    }
}

TEST_F(HudTest, ASaleIsCountedUpAndPaidInWhenItsCoinsLand) {
    StartEmpty("bakery_02");
    AwaitCustomer();
    int rises = 0;
    const auto counter = std::dynamic_pointer_cast<Hud::PlayerStateViewModel>(hud()->self());
    // A false in the stream adds 100, so the single check for 1 below fails on a missing rise, a
    // second rise and a fall alike.
    const auto watching = counter->playVfxWhenGained().Subscribe([&](bool isRise) { rises += isRise ? 1 : 100; });
    Serve("fine");
    const int32_t earned = state().players[0].coins;
    ASSERT_GT(earned, 0);
    // The simulation has the money already. The hub holds the same sum back until the coins land,
    // so the till on the screen still reads 0.
    EXPECT_EQ(HeldCoins(), earned);
    EXPECT_EQ(app.TextOf("Praise"), ShippedText("LID_SERVED_FINE"))
        << "praise for the ware, whatever the customer's mood";

    std::vector<std::string> counted;
    // The predicate runs again and again while time advances, and so also serves as the watch: as
    // long as coins are held, till and goal must not move, and each new figure on the receipt is
    // noted once.
    ASSERT_TRUE(app.AdvanceUntil([&] {
        if (HeldCoins() == 0) return true;
        EXPECT_EQ(ShownCoins(), "0");
        EXPECT_EQ(app.TextOf("Goals"), "0/270");
        const std::string amount = app.TextOf("Income/Amount");
        if (counted.empty() || counted.back() != amount) counted.push_back(amount);
        // Emptied on every pass before the landing, so that the list afterwards holds just the
        // sounds from the landing on, and the count of one below concerns the till alone.
        heard->clear();
        return false;
    }));
    EXPECT_THAT(counted, ElementsAre(testing::_, testing::_, std::to_string(earned))) << "price, bonus, tip";
    EXPECT_EQ(ShownCoins(), std::to_string(earned));

    // The goal's figure glides up to the new sum, so it gets time before it is read.
    app.Advance(500ms);
    EXPECT_EQ(app.TextOf("Goals"), std::to_string(earned) + "/270");
    EXPECT_EQ(std::ranges::count(*heard, "coins"), 1);
    EXPECT_EQ(rises, 1);
    EXPECT_EQ(hud()->events()->Count(), 0);
    watching.Dispose();
}

// The takings goal is ticked when its figure reaches the target: not while the coins that reach it still fly.
TEST_F(HudTest, TheTakingsGoalIsTickedWithTheFigureThatReachesIt) {
    StartEmpty("bakery_02");
    // Puts the till 5 coins short of the target of 270, so that one sale reaches it. The half
    // second lets the goal's figure arrive at 265 before the customer is served.
    state().players[0].coins = 265;
    app.Advance(500ms);
    AwaitCustomer();
    const std::string goal = "HUDMissionConditionCountable";
    ASSERT_EQ(app.TextOf(goal), "265/270");
    ASSERT_FALSE(app.IsShown(goal + "/Done"));
    Serve();
    ASSERT_GT(HeldCoins(), 0);
    ASSERT_TRUE(app.AdvanceUntil([&] {
        const bool isTicked = app.IsShown(goal + "/Done");
        // The tick and the reached look of the card must change on the same frame.
        EXPECT_EQ(isTicked, app.IsShown(goal + "/Reached"));
        if (HeldCoins() > 0) EXPECT_FALSE(isTicked) << app.TextOf(goal) << " while coins fly";
        // std::stoi reads the leading digits and stops at the slash, so "270/270" gives 270.
        if (isTicked) EXPECT_GE(std::stoi(app.TextOf(goal)), 270) << app.TextOf(goal) << " beside the tick";
        return isTicked;
    }));
}

TEST_F(HudTest, TheShownCoinsComeOnceBothTheWorldAndTheHubHaveSpoken) {
    StartEmpty("bakery_02");
    state().players[0].coins = 40;
    app.Frames(1);
    // The hub tells its latest change to a new listener, the world its latest state: one value for the two.
    const auto hub = std::make_shared<HudController>(Rx::Return(false));
    // The counter gets a hub of the test's own instead of the match's, so that no other coin
    // flight can disturb the sequence.
    Hud::PlayerStateViewModel counter(Match<WorldProperty>(), 0, hub, Match<Vyx::SoundManager::ISoundManager>(),
                                      rules->configRef());
    std::vector<int> shown;
    const auto watching = counter.coinsDelayed().Subscribe([&](int coins) { shown.push_back(coins); });
    EXPECT_THAT(shown, ElementsAre(40));
    hub->HoldCoins(0, 15);
    hub->ReleaseCoins(0, 15);
    app.Frames(1);
    // Holding 15 of the 40 coins shows 25, and releasing them shows 40 again. The second 40 at the
    // end means that a repeated value is passed on too, so a listener must bear with duplicates.
    EXPECT_THAT(shown, ElementsAre(40, 25, 40, 40));
    watching.Dispose();
    counter.Dispose();
}

TEST_F(HudTest, AGamePointAndItsCanvasPointMeetOnTheScreen) {
    StartEmpty("bakery_02");
    using Hud::ViewUtility;
    const Engine::Camera& game = *Match<Views::IGameplaySceneHandle>()->cameraView()->cameraMain();
    Engine::SceneObject& lens = app.Build("{name: Lens, position: [0, 0, -900], Camera: {orthographic: true}}");
    auto& held = *app.Build("{name: Held, Canvas: {planeDistance: 100}}").GetComponent<Engine::Canvas>();
    held.SetWorldCamera(lens.GetComponent<Engine::Camera>());
    app.Frames(1);
    // The HUD's own canvas is an overlay, whose world is the screen; the other is held before a camera.
    for (const Engine::Canvas* canvas : {&ViewUtility::CanvasOf(AppDriver::Find("Queue").transform()), &held}) {
        const Engine::Camera* seer = canvas->worldCamera();
        SCOPED_TRACE(seer ? "before a camera" : "overlay");
        // The distance between canvas and camera. An overlay canvas has no camera, and there the
        // depth is taken as 0.
        const float depth = seer ? (canvas->transform().position() - seer->transform().position()).magnitude() : 0;
        const Vector3 shown = ViewUtility::GameToUIPos(*canvas, game, game.ScreenToWorldPoint({200, 300, 40}));
        // The point was made from pixel (200, 300) at depth 40, and its counterpart on the canvas
        // must be seen at the same pixel. The depth of 40 is not kept: it becomes the canvas's
        // own.
        EXPECT_LT(Vector2::Distance(ViewUtility::ScreenPoint(*canvas, shown), {200, 300}), 0.05f);
        if (seer) EXPECT_NEAR(seer->WorldToScreenPoint(shown).z, depth, 0.01f);

        // The way back is checked through the game camera: the pixel must be the same again, and
        // the depth that of the canvas instead of the 40 of the start.
        const Vector3 back = game.WorldToScreenPoint(ViewUtility::UIToGamePos(*canvas, game, shown));
        EXPECT_LT(Vector2::Distance(back.xy(), {200, 300}), 0.05f);
        EXPECT_NEAR(back.z, depth, 0.01f) << "on the ray, at the canvas's own distance";
    }
}

TEST_F(HudTest, ACustomerWhoPaysNothingLeavesNoOverlayBehind) {
    StartEmpty("bakery_02");
    // The event carries no items, so there is no income to show, and the overlay must be gone from
    // the list by the time Raise has run its one frame.
    Raise(CustomerServedEvent{});
    EXPECT_EQ(hud()->events()->Count(), 0);
    app.Frames(1);
    EXPECT_FALSE(app.IsShown("Receipt"));
}

TEST_F(HudTest, AReceiptAndAVerdictStayWhollyOnTheScreenAndOverTheirPlaceWhereThereIsRoom) {
    StartEmpty("bazaar_10");
    state().players[0].coins = 100;
    const auto& common = Get<WareQualityRef>("common");
    // The shop seen from further left or right, as far as puts a place at the edge of the screen.
    Engine::Transform& cameras =
        Base::Deref(Match<Views::IGameplaySceneHandle>()->cameraView()->cameraMain()->transform().parent());
    // The resting place of the camera. Each pan is added to it and not to the last position, so
    // that pans of 200 and -200 do not build on each other.
    const Vector3 ahead = cameras.localPosition();
    // Goes through ViewUtility and the canvas that the object hangs on, so the conversion used by
    // the HUD is tested along with the placement.
    const auto screenRect = [](const char* path) {
        const auto& shown = AppDriver::Find(path).transform();
        return Hud::ViewUtility::ScreenRect(Hud::ViewUtility::CanvasOf(shown), shown);
    };
    for (const auto& [width, height] : {std::pair{540, 1170}, std::pair{400, 900}, std::pair{1920, 1080}}) {
        app.Resize(width, height);
        for (const float pan : {0.f, 200.f, -200.f}) {
            cameras.SetLocalPosition(ahead + Vector3(pan, 0, 0));
            app.Frames(2);
            for (int32_t place = 0; place < world().levelManager().CustomerSlotCount(); ++place) {
                const std::string where = std::to_string(width) + "x" + std::to_string(height) + "_" +
                                          std::to_string(static_cast<int>(pan)) + "_" + std::to_string(place);
                // Sale and verdict are published for the same place, one frame apart, so that both
                // overlays are up when they are measured and neither may push the other off the
                // screen.
                CustomerServedEvent served;
                served.slotIndex = place;
                served.items.push_back({.receivedQuality = &common, .baseIncome = 20});
                Raise(served);
                CustomerReputationChangeEvent verdict;
                verdict.slotIndex = place;
                verdict.reputationDelta = 1;
                Raise(verdict);
                // Lets the overlays finish coming in, while leaving them well within their time on
                // the screen.
                app.Advance(400ms);
                Shot("receipt_" + where);
                for (const char* overlay : {"Receipt", "Receipt/Praise", "Verdict"}) {
                    const Engine::Rect drawn = screenRect(overlay);
                    EXPECT_GE(drawn.xMin(), -0.5f) << overlay << " " << where;
                    EXPECT_LE(drawn.xMax(), width + 0.5f) << overlay << " " << where;
                    EXPECT_GE(drawn.yMin(), -0.5f) << overlay << " " << where;
                    EXPECT_LE(drawn.yMax(), height + 0.5f) << overlay << " " << where;
                    // Clear of the counters in the top bar.
                    for (const char* counter : {"Top/Till", "Top/Queue", "Top/Pause"}) {
                        EXPECT_FALSE(drawn.Overlaps(screenRect(counter))) << overlay << " " << counter << " " << where;
                    }
                }
                // Over its place, or as near as the screen lets it be.
                const Engine::Rect receipt = screenRect("Receipt");
                const float over = At(world().levelManager().GetCustomerPosition(place).To<Vector3>()).point().x;
                // The receipt is centred on its place as long as half of its width fits on either
                // side. In a window 400 wide a receipt of 160 may have its centre from 80 to 320,
                // so a place at 30 gives 80.
                EXPECT_NEAR(receipt.center().x, std::clamp(over, receipt.width / 2, width - receipt.width / 2), 1)
                    << where;
                EXPECT_EQ(app.TextOf("Receipt/Praise"), ShippedText("LID_SERVED_COMMON"));
                // Waits until the overlays have left. Otherwise the lookup by name for the next
                // place could find this one's.
                ASSERT_TRUE(app.AdvanceUntil([&] { return hud()->events()->Count() == 0; })) << where;
            }
        }
    }
}

TEST_F(HudTest, CollectedCoinsAreHeldForOneFlightEachInEveryPhase) {
    StartEmpty("bakery_02");
    CollectibleCollectedEvent change;
    change.collectibleRef = &Get<CollectibleRef>("change_2_coins");
    Raise(change);
    // Puts the match into its closing phase by hand. The delay of 10 keeps that phase from running
    // out before the second flight has landed.
    state().phase = WorldPhase::CompletionAwait;
    state().finalDelay = FixedPoint(10);
    Raise(change);
    app.Advance(300ms);
    // Each phase has its own view for the flight, so two names are looked for, one for the coins
    // raised before the phase changed and one for those after.
    EXPECT_TRUE(app.IsShown("IngredientCollectedEvent"));
    EXPECT_TRUE(app.IsShown("IngredientCollectedOnCompletionEvent"));
    // Two events of 2 coins each are in the air, and both are held until their own flight ends.
    EXPECT_EQ(HeldCoins(), 4);

    app.Advance(600ms);
    EXPECT_EQ(HeldCoins(), 0);
    EXPECT_EQ(hud()->events()->Count(), 0);
    // With the flights over, the final delay is still running, and tapping the board ends it at
    // once.
    app.Tap(Slot(7));
    Step();
    EXPECT_TRUE(state().completionForced) << "a tap skips the wait";
}

TEST_F(HudTest, AConsumableFliesToItsButtonIsDraggedFromItAndCoolsDown) {
    auto parameters = ParametersOf("bakery_02");
    auto& stock = parameters.simulationParameters.players[0].consumables;
    stock.Clear();
    // The mirror comes first in the stock but has none left. The shelf then shows the cookie
    // first, so the place on the shelf and the index in the world differ.
    stock.Set(&Get<ConsumableRef>("mirror"), 0);
    stock.Set(&Get<ConsumableRef>("cookie"), 1);
    StartEmpty(parameters);
    AwaitCustomer();
    ASSERT_EQ(hud()->consumables()->At(0)->index(), 1) << "the cookie is ordered first";
    const Spot button("Consumable/Face");

    // The hub takes the world's index, here 1, although the button stands first on the shelf. A
    // mix-up of the two would put the hand elsewhere.
    hub()->ShowConsumableToCustomerAnim(1, 0);
    EXPECT_LT(Distance(At(app.Find("GuideCursor").transform().position()), button), 1);
    hub()->HideGenericAnim();

    Put("cookie_ware", 7);
    app.Tap(Slot(7));
    // The handle turns false once the object is destroyed, so the flight can be followed without
    // touching a dead object.
    const Engine::Handle flight(&app.WaitFor("IngredientCollectedEvent"));
    Vector2 landing;
    // Notes the position on each pass while the flier lives, which leaves the last one before it
    // vanished. That is where it landed.
    app.AdvanceUntil([&] {
        if (flight) landing = Spot(*flight).point();
        return !flight;
    });
    EXPECT_LT(Distance(landing, button), 2);
    EXPECT_EQ(app.TextOf("Consumable/Stock"), "2");

    app.Tap("Consumable/About");
    EXPECT_THAT(app.TextOf("Body/Message"), testing::HasSubstr("wait much longer"));
    EXPECT_FALSE(app.IsShown("Body/NoneLeft"));
    // A tap beside the tooltip closes it, and the pause lets it go before the drag starts from the
    // button.
    app.Tap(Slot(7));
    app.Advance(500ms);

    app.Drag(button, Customer(0));
    Step();
    EXPECT_EQ(app.TextOf("Consumable/Stock"), "1");
    const auto& cover = app.Find<Engine::Image>("Consumable/Face/Cooldown");
    app.Advance(900ms);
    // After 0.9 s about half of the cover is left, so it takes some 1.8 s to clear. The check at
    // 2.1 s in total is past that.
    EXPECT_NEAR(cover.fillAmount(), 0.5f, 0.06f);
    app.Advance(1200ms);
    EXPECT_FALSE(cover.sceneObject().activeInHierarchy());
}

TEST_F(HudTest, AnEmptyConsumableShowsNoCountAndAPressSaysThatNoneIsLeft) {
    StartWithCookies(0);
    EXPECT_FALSE(app.IsShown("Consumable/Stock"));
    EXPECT_FALSE(app.IsShown("ConsumableTooltip"));

    // The button takes a press even with nothing in stock. It opens the usual explanation with a
    // line added to it, the one that a stocked consumable does not show.
    app.Tap("Consumable/Face");
    app.Advance(500ms);
    EXPECT_THAT(app.TextOf("Body/Message"), testing::HasSubstr("wait much longer"));
    EXPECT_EQ(app.TextOf("Body/NoneLeft"), ShippedText("LID_CONSUMABLE_NONE_LEFT"));
}

// It lies over the HUD's corner, where the pause button is, so it must not wait for a tap that a busy player never
// makes.
TEST_F(HudTest, AConsumablesTooltipClosesByItselfAfterAFewSecondsAndOnAnyTap) {
    auto parameters = ParametersOf("bakery_02");
    parameters.simulationParameters.players[0].consumables.Set(&Get<ConsumableRef>("mirror"), 2);
    StartEmpty(parameters);
    AwaitCustomer();
    const auto isOpen = [] { return AppDriver::IsShown("ConsumableTooltip"); };

    app.Tap("Consumable/About");
    app.Advance(4s);
    // The tooltip is still open after 4 s and gone after 5.5 s, so its time lies between the two.
    EXPECT_TRUE(isOpen()) << "there is time to read it";
    Shot("consumable-tooltip");
    app.Advance(1500ms);
    EXPECT_FALSE(isOpen()) << "it closes by itself";

    // The button that opened the tooltip is among the targets: tapping it again must close the
    // tooltip and not open it anew.
    for (const Spot& elsewhere : {Slot(7), Customer(0), Spot("Consumable/About")}) {
        app.Tap("Consumable/About");
        app.Advance(500ms);
        ASSERT_TRUE(isOpen());
        app.Tap(elsewhere);
        app.Advance(500ms);
        EXPECT_FALSE(isOpen()) << "one tap anywhere closes it";
    }
}

// Each kind of consumable is kept when it is let go where it would do nothing, and says so as an empty one does.
TEST_F(HudTest, AConsumableWithNothingToActOnIsNotSpentAndShakesPlaysTheRefusalAndSaysWhy) {
    auto parameters = ParametersOf("bakery_02");
    auto& stock = parameters.simulationParameters.players[0].consumables;
    stock.Clear();
    for (const char* id : {"broom", "shuffler", "potion", "mirror", "cookie"}) stock.Set(&Get<ConsumableRef>(id), 4);
    StartEmpty(parameters);
    AwaitCustomer();
    // The children of the shelf stand in the order of the HUD's list, and index() leads from there
    // to the entry in the world, where the id is found. A plain index into the world's stock would
    // pick the wrong button when the orders differ. Throws if no button holds the id.
    const auto button = [&](const char* id) -> Engine::SceneObject& {
        const auto& buttons = app.Find("Shelf/Buttons").transform().children();
        for (size_t i = 0; i < buttons.size(); ++i) {
            const auto& held = Base::At(world().players()[0].consumables, hud()->consumables()->At(i)->index());
            if (held.consumable->id.ToString() == id) return buttons[i]->sceneObject();
        }
        throw Base::Exception(id);
    };
    // Dereferences the result without checking it, so it may be asked only about consumables
    // stocked at the start of the test.
    const auto countOf = [&](const char* id) {
        return std::ranges::find(world().players()[0].consumables, Get<ConsumableRef>(id).id,
                                 [](const auto& held) { return held.consumable->id; })
            ->count;
    };
    // Fills only the empty slots, so whatever earlier cases have put on the board stays.
    const auto fillBoard = [&](const char* wareId) {
        for (const auto& [slot, unused] : world().state().slots) {
            if (WareIn(slot).empty()) Put(wareId, slot);
        }
    };
    // One refused drag: arrange prepares the board just before it, target is where the button is
    // dropped, and reasonId is the text that has to explain the refusal.
    struct Case {
        const char* consumable;
        std::function<void()> arrange;
        Spot target;
        const char* reasonId;
    };
    // The cases share one match, and their order matters. The loaf of the finest quality stays in
    // slot 3, so when the next case adds wheat in slot 4 the same drop is refused as idle instead
    // of as finest. The mirror comes last because its case fills the board.
    const std::vector<Case> cases{
        {"broom", [] {}, Slot(3), "LID_CONSUMABLE_REFUSED_IDLE"},
        {"shuffler", [] {}, Slot(3), "LID_CONSUMABLE_REFUSED_IDLE"},
        // A potion says whether some other ware could still get finer.
        {"potion",
         [&] {
             Put("loaf", 3);
             state().slots.At(3)->wareState->wareQualityRef = &Get<WareQualityRef>("enchanted");
         },
         Slot(3), "LID_CONSUMABLE_REFUSED_FINEST"},
        {"potion", [&] { Put("wheat", 4); }, Slot(3), "LID_CONSUMABLE_REFUSED_IDLE"},
        {"cookie", [] {}, Slot(3), "LID_CONSUMABLE_REFUSED_TARGET"},
        // A customer who has lost no patience yet has none to get back.
        {"cookie",
         [&] {
             place().timerLocked = true;
             place().elapsedTime = 0;
         },
         Customer(0), "LID_CONSUMABLE_REFUSED_IDLE"},
        {"mirror", [&] { fillBoard("wheat"); }, Slot(3), "LID_CONSUMABLE_REFUSED_ROOM"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.consumable);
        test.arrange();
        heard->clear();
        Engine::SceneObject& shown = button(test.consumable);
        // The face is held by a handle and looked at again after the drag, since it is the face
        // that shakes and not the button around it.
        const Engine::Handle<Engine::SceneObject> face(&Base::Deref(shown.transform().Find("Face")).sceneObject());
        app.Drag(shown, test.target);
        app.Advance(100ms);
        EXPECT_EQ(countOf(test.consumable), 4) << "none was spent";
        EXPECT_EQ(std::ranges::count(*heard, "refuse"), 1);
        // The look comes 100 ms after the drop, in the middle of the shake. Once it is over the
        // face would be back at 0.
        EXPECT_NE(Base::Deref(face.get()).transform().localPosition().x, 0) << "it shakes its head";
        EXPECT_EQ(app.TextOf("Body/Refused"), ShippedText(test.reasonId));
        Shot(std::string("refused-") + test.consumable);
        // Longer than the tooltip stays open, so the next case cannot read this one's reason.
        app.Advance(6s);
        EXPECT_FALSE(app.IsShown("ConsumableTooltip"));
    }

    // Clears the board of what the cases left, so that the cobweb is the one thing to sweep.
    Cheat([](auto& cheats) { cheats.InstantKillAllWares(); });
    Put("cobweb", 5);
    // The broom is dropped on slot 3 while the cobweb is in slot 5: it works on the board and need
    // not hit the pest.
    app.Drag(button("broom"), Slot(3));
    app.Advance(1s);
    EXPECT_EQ(countOf("broom"), 3) << "with a pest to sweep it is spent";
    EXPECT_EQ(WareIn(5), "");
    EXPECT_FALSE(app.IsShown("ConsumableTooltip"));

    // Half of the patience is used up, so now the cookie has something to give back. The same drop
    // on the same customer was refused above, when the elapsed time was 0.
    place().elapsedTime = place().thresholdTime / 2;
    app.Drag(button("cookie"), Customer(0));
    app.Advance(1s);
    EXPECT_EQ(countOf("cookie"), 3) << "a customer who has waited gets patience back";
    EXPECT_LT(place().elapsedTime.ToFloat(), place().thresholdTime.ToFloat() / 2);
}

// The customer answers in their own voice whatever they refuse, a consumable as much as a ware; the HUD then keeps
// its own refusal sound to itself.
TEST_F(HudTest, ACustomerRefusesAConsumableInTheirOwnVoiceAsTheyRefuseAWare) {
    StartWithCookies(4);
    // Shipped customers refuse with the HUD's own sound, so this one is lent a voice of its own for the test.
    auto& customer = const_cast<CustomerRef&>(*place().buyingData->customerRef);
    // std::exchange puts the borrowed voice in and keeps the former one in the closure, which
    // returns it when the test leaves its scope, even through a failed ASSERT. The customer's
    // record is shared content, so later tests would otherwise hear the borrowed voice.
    const Base::ScopedDisposable restored(
        Base::Disposable::Create([&customer, kept = std::exchange(customer.rejectOrderSfx, "customer_angry")] {
            customer.rejectOrderSfx = kept;
        }));
    // With no patience lost and the timer held, a cookie has nothing to do for this customer,
    // which makes the refusal certain.
    place().timerLocked = true;
    place().elapsedTime = 0;
    app.Advance(100ms);
    const auto times = [&](const char* sound) { return std::ranges::count(*heard, sound); };

    heard->clear();
    app.Drag(app.Find("Shelf/Buttons").transform().children().at(0)->sceneObject(), Customer(0));
    app.Advance(100ms);
    EXPECT_EQ(times("customer_angry"), 1);
    EXPECT_EQ(times("refuse"), 0);
    EXPECT_EQ(app.TextOf("Body/Refused"), ShippedText("LID_CONSUMABLE_REFUSED_IDLE")) << "it still says why";

    heard->clear();
    // The same customer now refuses a ware, and the outcome has to be the same: one sound of their
    // own and none from the HUD.
    Put("tea_leaves", 3);
    app.Drag(Slot(3), Customer(0));
    app.Advance(100ms);
    EXPECT_EQ(times("customer_angry"), 1);
    EXPECT_EQ(times("refuse"), 0);

    // A customer without a voice of their own leaves the refusal to the HUD, rather than to silence.
    customer.rejectOrderSfx = "";
    heard->clear();
    app.Drag(app.Find("Shelf/Buttons").transform().children().at(0)->sceneObject(), Customer(0));
    app.Advance(100ms);
    EXPECT_EQ(times("refuse"), 1);
    EXPECT_EQ(times("customer_angry"), 0);
}

// The rules let a till run below zero, but a pest of the shipped content only takes what the till holds.
TEST_F(HudTest, AGremlinEmptiesTheTillButNeverRunsItBelowZero) {
    StartEmpty("harbour_03");
    AwaitCustomer();
    int32_t lowest = 0;
    // The predicate never returns true, so the whole span is played and the till is looked at on
    // each pass. A dip below zero that lasts only a moment is caught this way. As lowest starts at
    // 0, it changes for negative values alone.
    const auto watch = [&](Base::TimeSpan span) {
        app.AdvanceUntil(
            [&] {
                lowest = std::min(lowest, state().players[0].coins);
                return false;
            },
            span);
    };
    Put("gremlin", 7);
    watch(Base::TimeSpan::FromSeconds(13));
    EXPECT_EQ(lowest, 0) << "an empty till gives nothing";
    EXPECT_EQ(ShownCoins(), "0");

    Serve();
    // Both conditions are needed: before the sale is booked nothing is held either, so the hold
    // alone could end the wait too soon.
    ASSERT_TRUE(app.AdvanceUntil([] { return HeldCoins() == 0 && state().players[0].coins > 0; }));
    app.Advance(500ms);
    const int32_t takings = state().players[0].coins;
    EXPECT_EQ(app.TextOf("HUDMissionConditionCountable"), Base::Format("{0}/850", takings));
    // A gang of them, to empty the till before the day is over.
    for (const int32_t slot : {1, 2, 3, 4, 5}) Put("gremlin", slot);
    // The time grows with the takings so that the till is surely empty at the end. The division is
    // in whole numbers: takings of 100 give 100 / 36 = 2, and 6 * (2 + 2) = 24 seconds.
    watch(Base::TimeSpan::FromSeconds(6 * (takings / 36 + 2)));
    EXPECT_EQ(state().players[0].coins, 0) << "the gremlin took it all";
    EXPECT_EQ(lowest, 0) << "and not a coin more";
    EXPECT_EQ(ShownCoins(), "0");
    EXPECT_EQ(app.TextOf("HUDMissionConditionCountable"), "0/850");
    Shot("gremlin-till");

    // Written straight into the state, since the pests never bring the till this far. The goal's
    // figure has to stop at 0 instead of showing a minus.
    state().players[0].coins = -30;
    app.Advance(1s);
    EXPECT_EQ(app.TextOf("HUDMissionConditionCountable"), "0/850") << "a till that the rules let run below zero";
}

// Neither a delivery that cannot land nor a ware that a customer does not take may pass without a word.
TEST_F(HudTest, AFullBoardSaysSoAndAnOrderShakesItsHeadAtAWareThatItDoesNotTake) {
    StartEmpty("bakery_02");
    AwaitCustomer();
    EXPECT_TRUE(app.IsShown("NextDelivery/Caption"));
    EXPECT_FALSE(app.IsShown("NextDelivery/Full"));
    for (const auto& [slot, unused] : world().state().slots) Put("wheat", slot);
    Step();
    EXPECT_FALSE(app.IsShown("NextDelivery/Caption"));
    EXPECT_EQ(app.TextOf("NextDelivery/Full"), ShippedText("LID_HUD_BOARD_FULL"));
    Shot("board-full");

    // An order for wheat would turn the drag below into a sale, so the test first makes sure that
    // something else is wanted.
    ASSERT_NE(place().buyingData->desiredItemsData[0].itemWareRef->id.ToString(), "wheat");
    const auto& bubble = app.Find("Order/Bubble").transform();
    // The resting place is noted before the drag, and the bubble is compared with it in the middle
    // of the shake and again after it.
    const float rest = bubble.localPosition().x;
    heard->clear();
    app.Drag(Slot(0), Customer(0));
    app.Advance(100ms);
    EXPECT_EQ(std::ranges::count(*heard, "refuse"), 1) << "the customer's own refusal";
    EXPECT_NE(bubble.localPosition().x, rest) << "the order shakes its head";
    app.Advance(1s);
    EXPECT_FLOAT_EQ(bubble.localPosition().x, rest);
    EXPECT_EQ(WareIn(0), "wheat") << "the ware goes back";

    // Two equal wares merge in slot 2 and leave slot 1 empty, which is enough to bring the caption
    // back.
    app.Drag(Slot(1), Slot(2));
    Step();
    EXPECT_TRUE(app.IsShown("NextDelivery/Caption")) << "a merge has made room";
    EXPECT_FALSE(app.IsShown("NextDelivery/Full"));
}

TEST_F(HudTest, ASlotsDeveloperTextFollowsItsWareOnlyWhileSwitchedOn) {
    StartEmpty("bakery_02");
    const int32_t slotId = state().slots.begin()->first;
    const auto slot = std::dynamic_pointer_cast<Hud::FieldSlotViewModel>(hud()->fieldSlots()->At(0));
    ASSERT_TRUE(slot);
    std::vector<std::string> texts;
    Base::SerialDisposable listening;
    listening.Set(slot->debugInfo().Subscribe([&](const std::string& text) { texts.push_back(text); }));
    // While the text is switched off the listener hears nothing at all, not even a first value.
    app.Frames(3);
    EXPECT_TRUE(texts.empty());

    hub()->SetDebugInfoEnabled(true);
    // No frame is run in between, so switching on has to deliver the text at once.
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Empty");
    Put("wheat", slotId);
    app.Frames(1);
    EXPECT_THAT(texts.back(), testing::StartsWith("Tier "));

    hub()->SetDebugInfoEnabled(false);
    // The number of texts is taken after switching off, as the switch itself might still send one.
    // From there on it must stand still.
    const size_t shown = texts.size();
    app.Frames(3);
    EXPECT_EQ(texts.size(), shown);
}

TEST_F(HudTest, AFloatingAmountRisesFadesAndEndsItself) {
    // No match is started in this test, so the types of the HUD are registered by hand before the
    // view is built.
    Hud::RegisterMatchHudTypes();
    const auto amount = std::make_shared<Hud::HUDCoinsAnimationViewModel>(12);
    Show(amount);
    // A look at the middle of the movement, where the coin is half faded and the amount has risen
    // by about 60. After another 600 ms the view model must have disposed itself without help.
    app.Advance(475ms);
    EXPECT_EQ(app.TextOf("Float"), "+12");
    EXPECT_NEAR(app.Find<Engine::Image>("Float/Coin").color().a, 0.5f, 0.03f);
    EXPECT_NEAR(app.Find("Float").transform().localPosition().y, 60, 4);
    app.Advance(600ms);
    EXPECT_TRUE(amount->IsDisposed());
}

TEST_F(HudTest, TheTimerWarnsInItsLastSeconds) {
    StartEmpty("bazaar_10");
    const auto timer =
        std::dynamic_pointer_cast<Hud::HUDMissionConditionTimerViewModel>(hud()->missionConditions()->At(1));
    ASSERT_NE(timer, nullptr);
    const std::tuple<int, const char*, bool> cases[] = {{75, "1:15", false}, {12, "0:12", false}, {4, "0:04", true}};
    for (const auto& [left, text, hasFailed] : cases) {
        // The state counts the time that has passed and the HUD shows what is left: with a limit
        // of 120 and 75 left, the timer is set to 45 and the text reads 1:15. The pause keeps the
        // step below from moving it.
        state().timer.time = FixedPoint(timer->maxProgress().value() - left);
        state().timer.isPaused = true;
        Step();
        EXPECT_EQ(app.TextOf("HUDMissionConditionTimer"), text);
        // The failed look is already on with 4 seconds left, so here it serves as the warning and
        // does not mean that the time is up.
        EXPECT_EQ(timer->isConditionFailed().value(), hasFailed);
        EXPECT_FALSE(timer->isConditionDone().value());
    }
}

TEST_F(HudTest, GoalBarsGlideUpDropAtOnceAndRoundHalvesToEven) {
    Start("bakery_02");
    const auto& goalRef = *Get<MissionRef>("bakery_02").conditions[0];
    const auto goal = std::make_shared<Hud::HUDMissionConditionCountableViewModel>(goalRef, *Match<IHudModel>(), 7);
    const auto limit =
        std::make_shared<Hud::HUDMissionConditionCountableInvercedViewModel>(goalRef, *Match<IHudModel>(), 8);
    const Rx::Property<int> progress(2);
    goal->SetProgressSource(10, Rx::Return(9));
    // The second source replaces the first. If the constant 9 were still heard, the text below
    // would not read 2/10.
    goal->SetProgressSource(10, progress);
    limit->SetProgressSource(10, progress);
    // Takes the match's own HUD away, so that the lookups by name find the two views shown here
    // and not the goals of the mission.
    root->SetBackground(nullptr);
    const auto views = {Show(goal), Show(limit)};
    EXPECT_EQ(app.TextOf("HUDMissionConditionCountable"), "2/10");

    progress.Set(6);
    app.Frames(6);
    // The figure climbs by 0.25 a frame: after 6 frames it is at 2 + 1.5 = 3.5, which rounds to
    // the even 4. The limit's bar stands at 10 - 3.5 = 6.5.
    EXPECT_EQ(app.TextOf("HUDMissionConditionCountable"), "4/10");
    EXPECT_NEAR(app.Find<Engine::Slider>("HUDMissionConditionCountableInverced/Bar").value(), 6.5f, 0.01f);
    app.Frames(4);
    // Ten frames make 4.5, so 5.5 are left and round to the even 6. Rounding halves up would give
    // 6 here as well, but 7 at the 6.5 of before.
    EXPECT_EQ(app.TextOf("HUDMissionConditionCountableInverced"), "6/10") << "5.5 left";
    app.Advance(300ms);
    // The figure has reached 6 by now. A fall is shown in full on the next frame, with no glide: 3
    // of 10 on the one, 7 left on the other.
    progress.Set(3);
    app.Frames(1);
    EXPECT_EQ(app.TextOf("HUDMissionConditionCountable"), "3/10");
    EXPECT_EQ(app.TextOf("HUDMissionConditionCountableInverced"), "7/10");
    for (const auto& view : views) view->Dispose();
}

TEST_F(HudTest, AGoalNotToLoseWaresIsNeverDoneAndFailsAtItsLimit) {
    StartEmpty("bakery_09");
    const auto goal = std::dynamic_pointer_cast<Hud::HUDMissionConditionCountableInvercedViewModel>(
        hud()->missionConditions()->At(1));
    ASSERT_TRUE(goal);
    EXPECT_EQ(goal->maxProgress().value(), 3);
    // Sets the total number of lost wares instead of adding to it, so the calls below go from 2 to
    // 3 in all.
    const auto lose = [&](int wares) {
        state().players[0].statistics->usefulWareDeathsCount = wares;
        Step();
    };
    lose(2);
    EXPECT_FALSE(goal->isConditionFailed().value());
    // Below the limit the goal is neither done nor failed. It stays open, since more wares may
    // still be lost.
    EXPECT_TRUE(goal->isConditionUnknown().value());
    lose(3);
    EXPECT_TRUE(goal->isConditionFailed().value());
    EXPECT_FALSE(goal->isConditionDone().value());
    app.Advance(1s);
    EXPECT_TRUE(app.IsShown("HUDMissionConditionCountableInverced/Failed"));
    EXPECT_FALSE(app.IsShown("HUDMissionConditionCountableInverced/Done"));
    EXPECT_EQ(app.TextOf("HUDMissionConditionCountableInverced"), "Failed");
}

// The goal reads as failed from the frame on which it fails: no count running on past its limit, and no red before.
TEST_F(HudTest, AGoalNotToLoseWaresLooksSafeUntilItFailsAndThenLooksFailed) {
    StartEmpty("bakery_09");
    // The extra second lets the card finish its change, so that the checks read its final look.
    const auto lose = [&](int wares) {
        state().players[0].statistics->usefulWareDeathsCount = wares;
        Step();
        app.Advance(1s);
    };
    // Searches below this goal's card, as other goals on the screen have parts with the same
    // names. A missing part throws instead of reading as hidden.
    const auto part = [&](const char* name) -> Engine::SceneObject& {
        const auto& entry = app.Find("HUDMissionConditionCountableInverced").transform();
        return Base::Deref(entry.FindDescendant(name)).sceneObject();
    };
    const auto shown = [&](const char* name) { return part(name).activeInHierarchy(); };
    const auto sprite = [&](const char* name) {
        return Base::Deref(part(name).GetComponent<Engine::Image>()).sprite();
    };

    lose(0);
    EXPECT_FALSE(shown("Reached"));
    EXPECT_FALSE(shown("Lost"));
    EXPECT_EQ(app.TextOf("HUDMissionConditionCountableInverced"), "3/3") << "all three wares are still safe";
    EXPECT_EQ(sprite("Fill"), Qev::Qaz::ResourceManager::LoadSprite("art/ui/fill_green")) << "a full bar of safe wares";

    lose(3);
    EXPECT_TRUE(shown("Reached")) << "the card turns red";
    EXPECT_EQ(sprite("Reached"), Qev::Qaz::ResourceManager::LoadSprite("art/ui/card_red"));
    EXPECT_TRUE(shown("Failed"));
    EXPECT_FALSE(shown("Caption"));
    EXPECT_EQ(app.TextOf("HUDMissionConditionCountableInverced"), "Failed");
    // Losses go on after the goal has failed, but the card must not return to a count.
    lose(34);
    EXPECT_EQ(app.TextOf("HUDMissionConditionCountableInverced"), "Failed") << "34/3 would read like progress";
}

// The count and the bar say the same thing, the wares that the pests may still take, and stop once the goal is lost.
TEST_F(HudTest, GuardingWaresCountsTheSafeWaresDownAsPestsTakeThemAndStopsWhenTheGoalIsLost) {
    StartEmpty("bakery_09");
    const auto goal = hud()->missionConditions()->At(1);
    const auto countable = std::dynamic_pointer_cast<Hud::HUDMissionConditionCountableViewModel>(goal);
    const auto label = [] { return AppDriver::TextOf("HUDMissionConditionCountableInverced"); };
    const auto bar = [] { return AppDriver::Find<Engine::Slider>("HUDMissionConditionCountableInverced/Bar").value(); };
    const auto lost = [] { return state().players[0].statistics->usefulWareDeathsCount; };
    // A mouse in the middle of the board, with a ware on each side and one more to spare.
    int32_t middle = -1;
    std::vector<int32_t> neighbours;
    // Takes the first slot without a -1 among its sides, that is one with a neighbour in each
    // direction, and remembers the four neighbours along with it. Later slots are passed over
    // because middle is set by then.
    for (const auto& [slot, unused] : world().state().slots) {
        const auto& around = world().levelManager().GetSlotData(slot);
        const std::vector<int32_t> sides{around.top, around.right, around.bottom, around.left};
        if (middle < 0 && !std::ranges::count(sides, -1)) std::tie(middle, neighbours) = std::pair(slot, sides);
    }
    ASSERT_GE(middle, 0);
    Put("mouse", middle);
    for (const int32_t slot : neighbours) Put("wheat", slot);
    int32_t spare = -1;
    // Finds the first empty slot away from the mouse for the fifth ware, which stays there until
    // it is moved into the mouse's reach.
    for (const auto& [slot, unused] : world().state().slots) {
        if (spare < 0 && slot != middle && WareIn(slot).empty()) spare = slot;
    }
    Put("wheat", spare);
    app.Advance(1s);
    EXPECT_EQ(label(), "3/3");
    EXPECT_FLOAT_EQ(bar(), 3);

    ASSERT_TRUE(app.AdvanceUntil([&] { return lost() >= 1; }));
    app.Advance(1s);
    EXPECT_EQ(label(), "2/3");
    EXPECT_FLOAT_EQ(bar(), 2);
    Shot("guard-wares");
    // The player moves a ware back beside the mouse, where the eaten one stood.
    const auto eaten = std::ranges::find_if(neighbours, [](int32_t slot) { return WareIn(slot).empty(); });
    ASSERT_NE(eaten, neighbours.end());
    // The mouse has four wares around it and the goal allows fewer losses than the test wants to
    // see, so the spare ware is moved up to make a fifth.
    app.Drag(Slot(spare), Slot(*eaten));
    Step();
    ASSERT_EQ(WareIn(*eaten), "wheat");

    // All five wares are gone in the end, two more than the limit of 3, which is what shows that
    // bar and count stop.
    ASSERT_TRUE(app.AdvanceUntil([&] { return lost() == 5; }, Base::TimeSpan::FromSeconds(60)));
    app.Advance(1s);
    EXPECT_EQ(label(), "Failed");
    EXPECT_FLOAT_EQ(bar(), 0) << "no bar of losses past the limit";
    EXPECT_EQ(countable->progress().value(), 3) << "the count stops at the limit";
}

/// What a position bind may be pointed at.
class Placard final : public Qev::Qaz::WithCompositeDisposable {
public:
    // spot is a plain value that a bind has to read anew, share is a stream that reports its
    // changes, and name has a type that cannot be a position.
    Engine::Vector2 spot{10, 20};
    Rx::Property<float> share{0.25f};
    std::string name = "plain";
};

TEST_F(HudTest, APositionBindTakesAnchorsFromStreamsAndReadsPlainValuesEveryFrame) {
    Start("bakery_02");
    // Describes the members for lookup by name, which the binds in the markup depend on. It has to
    // run before a view is shown that names them.
    DESCRIBE_CLASS("Testing", Placard).PROPERTIES(spot, share, name);
    const auto placard = std::make_shared<Placard>();
    const auto show = [&](std::string_view bind) {
        return Show(placard,
                    "Canvas: {overrideSorting: true, sortingOrder: 500}\nrect: center 300 300\nReflectiveView: {}\n"
                    "/Tag: {rect: center 40 40, Image: {}, RectTransformPositionBind: " +
                        std::string(bind) + "}\n");
    };
    const auto view = show("{_AnchorXPropertyName: share, _PivotPropertyName: spot}");
    Engine::RectTransform& tag = app.Find<Engine::RectTransform>("Tag");
    // The stream sets the horizontal part of both anchors, while the vertical 0.5 comes from the
    // centred rectangle.
    EXPECT_EQ(tag.anchorMin(), Engine::Vector2(0.25f, 0.5f));
    EXPECT_EQ(tag.anchorMax(), Engine::Vector2(0.25f, 0.5f));
    EXPECT_EQ(tag.anchoredPosition(), Engine::Vector2(10, 20));

    // Assigning the plain value tells nobody, so the bind can see it only by reading it again on
    // the next frame.
    placard->spot = {30, -5};
    placard->share.Set(0.75f);
    tag.SetAnchorMin({0.75f, 0.1f});
    app.Frames(1);
    EXPECT_EQ(tag.anchoredPosition(), Engine::Vector2(30, -5));
    EXPECT_EQ(tag.anchorMin(), Engine::Vector2(0.75f, 0.1f)) << "the other axis is the rectangle's own";
    EXPECT_EQ(tag.anchorMax(), Engine::Vector2(0.75f, 0.5f));
    view->Dispose();

    // A string cannot give a position, so the bind reports an error. Taking the errors here checks
    // that there is just the one.
    show("{_PivotPropertyName: name}");
    app.Frames(1);
    EXPECT_THAT(app.TakeErrors(),
                ElementsAre(HasSubstr("Problem binding pivot position. Property name name was specified")));
}

TEST_F(HudTest, TheGuidesHandRepeatsItsDragAndHidesWhileThePlayerDrags) {
    StartEmpty("bakery_02");
    Put("wheat", 0);
    EXPECT_FALSE(app.IsShown("GuideCursor"));
    hub()->ShowMergeAnim(0, 4);
    const Engine::Handle hand(&app.Find("GuideCursor"));
    // Works out the hand's place on the screen at each call, as the hand keeps moving.
    const auto handSpot = [&] { return At(hand->transform().position()); };
    EXPECT_LT(Distance(handSpot(), Slot(0)), 1);

    // The shipped stroke: a press of 0.1 s, a move of 0.8 s, a release of 0.2 s at the target. Started over, the
    // hand would be half way at the end.
    app.Advance(500ms);
    hub()->ShowMergeAnim(0, 4);
    app.Advance(500ms);
    // By now 1.0 s has passed since the first call. The move ended at 0.1 + 0.8 = 0.9 s, so the
    // hand rests on the target until 1.1 s.
    EXPECT_LT(Distance(handSpot(), Slot(4)), 1) << "the same guide does not start over";

    app.Press(Slot(0));
    app.MovePointer(Slot(7));
    // The drag is still held here, and the guide must give way to it before the player lets go.
    Step();
    EXPECT_FALSE(hand->activeSelf());
    app.Release();
    hub()->HideMergeAnim();
    // There is no consumable with index 99. The call must leave the hand hidden and not point at
    // some other place.
    hub()->ShowConsumableToWareAnim(99, 0);
    EXPECT_FALSE(hand->activeSelf()) << "there is no such button";

    root->SetBackground(nullptr);
    app.Frames(1);
    // The hand belongs to the HUD, so it is destroyed along with the background, and the handle
    // turns false.
    EXPECT_FALSE(hand);
}

// The back key goes on from the message as a tap does: not before its delay, and not once it has gone.
TEST_F(HudTest, AMessageTakesATapOnlyAfterItsDelay) {
    Start("bakery_02");
    int taps = 0;
    const auto callbacks = Match<IHudCallbacks>();
    const auto hud = Match<IHudModel>();
    const auto counting = callbacks->onTapToContinuePressed.Subscribe([&] { ++taps; });
    const auto message = std::make_shared<Hud::TutorialMessageViewModel>("Any", *callbacks, hud, 1.5f);
    const auto view = Show(message, R"(
ReflectiveView: {}
TutorialMessageView: {tapToContinueParent: GoOn, tapToContinueDelayOffset: 0.5}
/GoOn: {Button: {}, ButtonBind: onTapToContinue}
)");
    // The delay is the model's 1.5 s plus the view's offset of 0.5 s, so 2.0 s in all: at 1.9 s
    // the button is still hidden, at 2.1 s it is there.
    app.Advance(1900ms);
    EXPECT_FALSE(app.IsShown("GoOn"));
    // During the delay the message takes the key and does nothing with it. Returning true keeps
    // the key from going on to something else, such as the pause menu.
    EXPECT_TRUE(hud->TryBackKeyTap()) << "the key is the message's";
    EXPECT_EQ(taps, 0);
    app.Advance(200ms);
    app.Tap("GoOn");
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(hud->TryBackKeyTap());
    EXPECT_EQ(taps, 2);
    // Disposing the view disposes the message too, which then lets go of the key: the call returns
    // false and no tap is counted.
    view->Dispose();
    EXPECT_TRUE(message->IsDisposed());
    EXPECT_FALSE(hud->TryBackKeyTap());
    EXPECT_EQ(taps, 2);
    counting.Dispose();
}

TEST_F(HudTest, MergesSoundAndLightTheCharges) {
    StartEmpty("bakery_03");
    Put("wheat", 0);
    Put("wheat", 1);
    app.Drag(Slot(0), Slot(1));
    Step();
    // The merged ware stands in slot 1 and is moved to the empty slot 2. This must add neither a
    // second sound nor a second light.
    app.Drag(Slot(1), Slot(2));
    app.Advance(400ms);
    EXPECT_EQ(std::ranges::count(*heard, "merge"), 1) << "a move to an empty slot is silent";
    std::vector<int> lights;
    for (const auto* child : app.Find("Charges").transform().children()) {
        // Children without an animator are not lights and are skipped. The state read here is the
        // one that the view has set, so one merge gives 1 for the first light and 0 for the other
        // three.
        if (const auto* light = child->GetComponent<Engine::Animator>()) lights.push_back(light->GetInteger("state"));
    }
    EXPECT_THAT(lights, ElementsAre(1, 0, 0, 0));
}

// On the first days merges fill no charges, and a row of empty lights would only puzzle a new player.
TEST_F(HudTest, TheChargeLightsShowOnlyOnDaysWhoseMergesFillThem) {
    for (const auto& [missionId, isShown] :
         {std::pair{"bakery_01", false}, {"bakery_02", false}, {"bakery_03", true}}) {
        SCOPED_TRACE(missionId);
        Start(missionId);
        EXPECT_EQ(app.IsShown("Charges"), isShown);
        EXPECT_TRUE(app.IsShown("NextDelivery/Caption")) << "the basket's bar says what it counts down to";
        // Ends this match before the loop starts the next, so that the lookups there cannot find
        // the former HUD.
        gameplay->Dispose();
        app.Advance(1s);
    }
}

TEST_F(HudTest, TrapsAreReportedOnceForEachEvent) {
    struct Log final : Qev::Qaz::Portable::GameAnalyticsDummy {
        using Text = const std::string&;
        // Writes down only the event under test. The parameters without a name are not looked at.
        void LogGamePlayTrapDestroyEvent(Text trap, int x, int y, const std::vector<std::string>&, Text match, Text,
                                         Text, Text) override {
            lines.push_back(Base::Format("{0} destroyed at {1},{2} in {3}", trap, x, y, match));
        }
        std::vector<std::string> lines;
    };
    const auto parameters = ParametersOf("bakery_02");
    StartEmpty(parameters);
    const auto log = std::make_shared<Log>();
    const auto logging = Hud::LogTraps(Match<WorldProperty>(), log, rules->configRef(), parameters.matchContext);
    Put("wheat", 0);
    Put("mouse", 7);
    EffectResolvedOnTargetEvent death;
    // Any effect of instant death will do here, so the first in the reference is taken.
    death.effectRef = rules->reference().GetAll<InstantDeathEffectRef>()[0];
    // Both the wheat and the mouse are reported as hit, but only the mouse is a trap, so a single
    // line may come out.
    for (const int32_t slotId : {0, 7}) {
        death.targetUnitId = world().GetSlot(slotId).wareState->id;
        Raise(death);
    }
    // Another step without a new event, which would bring a second line if the same event were
    // read again.
    Step();
    EXPECT_THAT(log->lines, ElementsAre("mouse destroyed at 2,1 in test"));
    logging.Dispose();
}

TEST_F(HudTest, AMatchEndedInMidFlightAndUnderAFreezeLeavesNothingToTheNext) {
    StartEmpty("bakery_02");
    AwaitCustomer();
    Serve();
    // The match must end while coins are in the air, and the pause then stops time, so that their
    // flight can no longer finish by itself.
    app.WaitFor("SaleCoins");
    app.PressKey(Engine::Key::P);
    ASSERT_EQ(Base::FrameLoop::Current().timeScale(), 0);
    // Held weakly, so that the test does not keep the view model alive. If it has not expired
    // after the disposal, a subscription or a flight still owns it.
    const std::weak_ptr ended = hud();
    gameplay->Dispose();
    app.Advance(1s);
    // The time scale belongs to the frame loop that all matches share. Left at 0 by the pause, it
    // would freeze the next one.
    EXPECT_EQ(Base::FrameLoop::Current().timeScale(), 1);
    EXPECT_TRUE(ended.expired());
    EXPECT_FALSE(app.IsShown("GameplaySettings"));

    Start("bakery_02");
    // A hold left over from the broken-off flight would show here, as the new match begins with
    // its own hub and nothing held.
    EXPECT_EQ(HeldCoins(), 0);
    EXPECT_EQ(ShownCoins(), "0");
    EXPECT_FALSE(app.IsShown("SaleCoins"));
}

}  // namespace
}  // namespace Testing
