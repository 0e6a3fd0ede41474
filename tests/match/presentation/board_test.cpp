/*
 * Plays short matches through simulated mouse, touch and key input, then compares the wares in the
 * simulated world with the views drawn and the sounds heard. The board tests start their match
 * first, because the HUD services, slots and views they ask for belong to it; then they put wares
 * down, drag them and let frames pass. They call Step before reading the result of a drop, and
 * Settle where a glide or animation must have ended. Sounds pile up in one shared log, so a test
 * that checks for silence has to empty it first.
 */
#include "engine/animation/animator.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/scene/layers.h"
#include "engine/ui/canvas.h"
#include "foundation/pooling/scene_object_pool.h"
#include "graphics/sprites/sprite_meshes.h"
#include "match/presentation/board/consumables.h"
#include "match/presentation/board/customer_slots.h"
#include "match/presentation/board/flights.h"
#include "match/presentation/board/ware_slots.h"
#include "match/presentation/input/drag_and_drop.h"
#include "rules/game_analytics_dummy.h"
#include "services/devtools/debug_draw.h"
#include "support/play/play_fixture.h"

namespace Testing {
namespace {

using namespace std::chrono_literals;
using namespace Qev::Qaz::Game::Views;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

/// The small board has five slots to a row, 100 units apart.
class Board : public PlayTest {
protected:
    static Vector3 Place(int32_t slotId) { return world().GetSlot(slotId).position.To<Vector3>(); }
    static std::string PictureOf(const WareView* view) { return Base::Deref(view).image->sprite()->name(); }
    static std::string StateOf(const Engine::Entity& entity) {
        return std::string(entity.GetComponent<Engine::Animator>()->currentState().name);
    }

    // Leaves the pointer down, so that a test can look at the drag while it lasts and end it in
    // its own way. The pointer stops 95% of the way along before it reaches the target: from slot
    // 0 to slot 2, 200 units apart, that is 10 units short. The last move is thus a small one and
    // not a single jump from the start.
    void Hold(Spot from, Spot over) {
        app.Press(from);
        app.MovePointer(Vector2::Lerp(from.point(), over.point(), 0.95f));
        app.MovePointer(over);
    }

    // Carries the drag through to its release, and the Step lets the board act on it before the
    // caller reads the world. A refused ware can still be gliding home afterwards, so a test that
    // needs it at rest calls Settle too.
    void Drop(Spot from, Spot on) {
        app.Drag(from, on);
        Step();
    }

    /// Waits for the customer in the middle, and gives the ware that they ask for.
    std::string AwaitOrder() {
        app.AdvanceUntil(
            [] { return state().customerSlots[0].customerBehaviorMode == CustomerBehaviourMode::AwaitingService; });
        Settle();
        // Names the first wanted item alone. The order is read after the wait above, when the
        // customer has reached their place and is ready to be served.
        return state().customerSlots[0].buyingData->desiredItemsData[0].itemWareRef->id.ToString();
    }

    void StartWithMirrors() {
        Parameters parameters = ParametersOf("bakery_01");
        // The mirrors go into the parameters before the match starts. They are the entry that the
        // tests later read as consumables[0], with a count of 3.
        parameters.simulationParameters.players[0].consumables.Set(&Get<ConsumableRef>("mirror"), 3);
        StartEmpty(parameters);
        app.Advance(2s);
    }
};

TEST_F(Board, DraggingAWareOntoItsTwinMergesThem) {
    StartEmpty();
    Put("wheat", 0);
    Put("wheat", 7);
    Hold(Slot(0), Slot(7));
    // During the drag the view still belongs to slot 0, although it is drawn at slot 7; the merge
    // waits for the release. No Step comes before this check, as extra frames would hide a ware
    // that lags behind the pointer.
    EXPECT_LT(Vector2::Distance(Base::Deref(SlotView(0).view()).position().xy(), Place(7).xy()), 1)
        << "it follows in the same frame";
    app.Release();
    Step();

    EXPECT_EQ(WareIn(7), "loaf");
    EXPECT_EQ(SlotView(0).view(), nullptr);
    EXPECT_EQ(PictureOf(SlotView(7).view()), "loaf");
    EXPECT_EQ(StateOf(*SlotView(7).view()), "Merged");
    EXPECT_THAT(*heard, testing::IsSupersetOf({"pick", "merge"}));
}

TEST_F(Board, ARefusedDropGlidesBackAndAnEmptySlotTakesTheWare) {
    StartEmpty();
    Put("wheat", 0);
    Put("loaf", 2);
    // Slot 2 is 200 units from slot 0 and its loaf is no twin of the wheat. Three frames after the
    // refusal the ware must be more than 5 and less than 195 units from home, so it has neither
    // jumped back nor stayed where it was let go.
    app.Drag(Slot(0), Slot(2));
    app.Frames(3);
    const float away = Vector3::Distance(Base::Deref(SlotView(0).view()).position(), Place(0));
    EXPECT_TRUE(away > 5 && away < 195) << away;
    Settle();
    EXPECT_EQ(Base::Deref(SlotView(0).view()).position(), Place(0));
    EXPECT_FALSE(SlotView(0).isHighlighted());

    Drop(Slot(0), Slot(13));
    EXPECT_EQ(WareIn(13), "wheat");
    EXPECT_EQ(WareIn(2), "loaf");
}

// Another window taking the focus lets go of the ware held over its twin: the drag ends there as a release would, and
// the day goes on, since only a window sent out of sight pauses it.
TEST_F(Board, TakingTheFocusAwayEndsTheDragAsAReleaseWhileTheDayGoesOn) {
    StartEmpty();
    Put("wheat", 0);
    Put("wheat", 7);
    Hold(Slot(0), Slot(7));
    // The simulation counts in milliseconds, so three seconds without the focus must add at least
    // 3000 to this stamp.
    const int32_t before = world().state().timestampSimMS;
    app.LoseFocus(3s);
    Step();
    EXPECT_GE(world().state().timestampSimMS - before, 3000) << "the day stood still";
    EXPECT_FALSE(app.IsShown("GameplaySettings"));
    EXPECT_EQ(WareIn(7), "loaf") << "the ware is still held";
    EXPECT_EQ(WareIn(0), "");
}

TEST_F(Board, AFlickThatStopsShortOfTheTwinStillMergesButALaterTapDoesNot) {
    StartEmpty();
    for (const int32_t slotId : {0, 1, 3, 4, 19}) Put("wheat", slotId);
    // The ware is let go after 35 of the 100 units to slot 1, well short of its twin, so the merge
    // has to come from the direction of the drag.
    Drop(Slot(0), At(Place(0) + Vector3(35, 0)));
    EXPECT_EQ(WareIn(1), "loaf");

    // This drag heads for slot 4 too, but a lock keeps it from merging.
    Match<IHudController>()->LockMerge({3}, SlotPermission::Drag);
    Drop(Slot(3), At(Place(3) + Vector3(35, 0)));
    Match<IHudController>()->UnlockMerge();
    Settle();
    // The locked drag must leave no chosen target behind. If slot 4 were still remembered, this
    // tap on another wheat could merge the two, so slots 4 and 19 are both checked.
    app.Tap(Slot(19));
    Step();
    EXPECT_EQ(WareIn(4), "wheat");
    EXPECT_EQ(WareIn(19), "wheat");
}

// A board slot that the level's layout leaves out has no outline to cross, so the flick looks past it.
TEST_F(Board, AFlickLooksPastASlotThatTheLayoutDoesNotHold) {
    using namespace Qev::Qaz::Game::Simulation;
    const Parameters parameters = ParametersOf("bakery_01");
    StartEmpty(parameters);
    Put("wheat", 0);
    Put("wheat", 1);
    // The slot is erased from a copy, so the running match keeps slot 1 and its wheat. Both
    // supports below share the same callbacks and view provider and differ in their level alone,
    // so a difference in their answers can come only from the layout.
    LevelData withoutTheTwin = parameters.levelData;
    std::erase_if(withoutTheTwin.buildingPoints, [](const LevelData::WareSlotPoint& slot) { return slot.id == 1; });
    const auto supportOver = [](std::shared_ptr<ILevelManager> level) {
        return std::make_shared<TestMergeSupport>(Match<IHudCallbacks>(), Match<IDragAndDropViewProvider>(),
                                                  std::move(level), Match<Qev::Utils::DebugDraw>());
    };
    const auto whole = supportOver(Match<ILevelManager>());
    const auto holed = supportOver(std::make_shared<LevelManager>(withoutTheTwin, world().levelManager().levelRef()));

    Hold(Slot(0), At(Place(0) + Vector3(35, 0)));
    EXPECT_NE(whole->CheckForBetterVariants(nullptr), nullptr);
    EXPECT_EQ(holed->CheckForBetterVariants(nullptr), nullptr);
    // The match itself judges the release, and its own level still holds slot 1, so the wheat
    // merges whatever the support with the shortened layout found.
    app.Release();
    Step();
    EXPECT_EQ(WareIn(1), "loaf");
}

TEST_F(Board, APestCannotBeDraggedButAnswersToATap) {
    StartEmpty();
    Put("cobweb", 0);
    std::vector<int32_t> taps;
    Match<IHudCallbacks>()->onTap.Subscribe([&](int32_t slotId) { taps.push_back(slotId); });
    Drop(Slot(0), Slot(2));
    app.Tap(Slot(1));
    EXPECT_EQ(WareIn(0), "cobweb");

    app.Tap(Slot(0));
    Settle();
    EXPECT_EQ(WareIn(0), "");
    // Three gestures leave one entry: neither the attempt to drag the pest nor the tap on the
    // empty slot 1 raises onTap.
    EXPECT_THAT(taps, ElementsAre(0));
}

/// Keeps the pests that the board reports.
struct PestLog final : Qev::Qaz::Portable::GameAnalyticsDummy {
    // Overrides this one event and leaves the others to the dummy. The numbers arrive as column
    // and then row, the order in which the test builds the text it expects.
    void LogGamePlayTrapSpawnedEvent(const std::string& trapName, int x, int y, const std::string& roomId) override {
        reports.push_back(Base::Format("{0} at {1},{2} in {3}", trapName, x, y, roomId));
    }
    std::vector<std::string> reports;
};

class ReportedBoard : public Board {
protected:
    // Member initializers run before this body, so the log exists here although it is declared
    // further down. It is set ahead of StartEmpty, which the test calls later, so that the match
    // starts with it.
    ReportedBoard() { matchAnalytics = pests; }

    const std::shared_ptr<PestLog> pests = std::make_shared<PestLog>();
};

TEST_F(ReportedBoard, AWareIsHeardAfterTheQuietStartUnlessMergedAndAPestIsReportedWhereItLands) {
    StartEmpty();
    // The clock is set by hand instead of waiting: at 0 a new ware is silent, at 5 it is heard.
    state().timer.time = FixedPoint(0);
    Put("wheat", 0);
    EXPECT_THAT(*heard, Not(Contains("spawn"))) << "the start of a match is quiet";
    state().timer.time = FixedPoint(5);
    Put("wheat", 1);
    // The exchange returns the sounds so far and empties the log. Without it, this spawn would
    // still be there after the merge and make the check for its absence fail.
    EXPECT_THAT(std::exchange(*heard, {}), Contains("spawn"));

    Drop(Slot(1), Slot(0));
    EXPECT_EQ(WareIn(0), "loaf");
    EXPECT_THAT(std::exchange(*heard, {}), Not(Contains("spawn"))) << "a merge has a sound of its own";
    Drop(Slot(0), Slot(13));
    EXPECT_EQ(WareIn(13), "loaf");
    EXPECT_THAT(*heard, Contains("spawn")) << "a moved ware is heard where it lands, merged or not";

    EXPECT_THAT(pests->reports, IsEmpty());
    Put("cobweb", 8);
    // The cell is asked of the world instead of being written out, so the test does not depend on
    // where the grid begins to count.
    const auto cell = world().GetSlotGridPosition(8);
    EXPECT_THAT(pests->reports, ElementsAre(Base::Format("cobweb at {0},{1} in test", cell.column, cell.row)));
}

// The pair merges either way round, as twins do on a free board.
TEST_F(Board, AMergeLockAllowsOnlyItsOwnPair) {
    StartEmpty();
    for (const int32_t slotId : {0, 4, 15}) Put("wheat", slotId);
    // With the pair 0 and 15 locked in, three drops of wheat on wheat are refused: 4 on 15, 0 on 4
    // and 15 on 4. Had the first merged, slot 4 would be empty; had either of the others, it would
    // hold a loaf. The pair is then joined from 15 to 0, against the order in which it was named.
    Match<IHudController>()->LockConcreteMerge(0, 15);
    Drop(Slot(4), Slot(15));
    Drop(Slot(0), Slot(4));
    Drop(Slot(15), Slot(4));
    Settle();
    EXPECT_EQ(WareIn(4), "wheat");
    Drop(Slot(15), Slot(0));
    EXPECT_EQ(WareIn(0), "loaf");
    EXPECT_EQ(WareIn(15), "");
}

TEST_F(Board, FingersDragAsTheMouseDoes) {
    using Engine::TouchPhase;
    StartEmpty();
    Put("wheat", 0);
    Put("wheat", 7);
    for (const auto& [phase, slotId] :
         {std::pair(TouchPhase::Began, 0), {TouchPhase::Moved, 7}, {TouchPhase::Ended, 7}}) {
        // Each phase gets frames of its own, so the board sees a touch begin, move and end one
        // after the other. The point is worked out anew each time from the slot for that phase.
        Engine::InputQueue::PushTouch(0, phase, Slot(slotId).point());
        app.Frames();
    }
    Step();
    EXPECT_EQ(WareIn(7), "loaf");
}

TEST_F(Board, PickingHitsTheDrawnSlotInAnyWindow) {
    StartEmpty();
    Put("loaf", 0);
    int32_t at = 0;
    for (const auto& [width, height] : {std::pair(540, 1170), {1280, 720}}) {
        app.Resize(width, height);
        Step();
        // The middle of the HUD's area is put off the window's own middle, at (280, 555) in the
        // first window and (650, 330) in the second. A camera that ignored the area would miss
        // these points.
        const Vector2 centre(width / 2 + 10, height / 2 - 30);
        Match<IGameplayCameraViewController>()->SetHudArea({centre});
        EXPECT_LT(Vector2::Distance(At(Vector3::zero).point(), centre), 0.01f);

        const auto drawn = [](int32_t slotId) {
            // Aims 40 units off the slot's middle on both axes. Slots are 100 apart, so the point
            // lies within 50 of the middle and still belongs to this slot, but a small error in
            // the conversion would pick a neighbour.
            return At(SlotView(slotId).transform().position() + Vector3(40, -40));
        };
        // Swaps the ends of the drag in each round: the loaf goes from 0 to 19 in the first window
        // and from 19 back to 0 in the second, so it need not be put down again.
        const int32_t from = std::exchange(at, 19 - at);
        EXPECT_TRUE(Engine::Rect(0, 0, width, height).Contains(drawn(from).point()));
        Drop(drawn(from), drawn(at));
        EXPECT_EQ(WareIn(at), "loaf");
        Settle();
    }
}

TEST_F(Board, ACustomerLightsUpForTheWantedWareAndBuysIt) {
    StartEmpty();
    // The temporary string lives until the end of this statement, so its characters stay valid for
    // as long as Put runs.
    Put(AwaitOrder().c_str(), 2);
    Put("tea_leaves", 3);

    Hold(Slot(3), Customer(0));
    EXPECT_FALSE(app.IsShown("Welcome"));
    app.Release();
    EXPECT_THAT(*heard, Contains("refuse"));

    Hold(Slot(2), Customer(0));
    EXPECT_TRUE(app.IsShown("Welcome"));
    EXPECT_TRUE(Match<IHudModel>()->customersHighlighted().Contains(0));
    app.Release();
    Step();
    EXPECT_FALSE(app.IsShown("Welcome"));
    EXPECT_GT(state().players[0].coins, 0);
    EXPECT_EQ(WareIn(2), "");
    EXPECT_THAT(*heard, Contains("sale"));
}

// No template shows a spawner's progress bar yet; its factory still hands the bar a slot that follows the board.
TEST_F(Board, ASpawnersBarFollowsItsSlotAndItsWareAtEveryWorld) {
    StartEmpty();
    Put("wheat", 4);
    // The cast gives null for another kind of bar, and the ASSERT below then ends the test before
    // the pointer is used.
    const auto bar = std::dynamic_pointer_cast<UnitSpawnBuildingBarController>(
        Match<BuildingViewProgressBarControllerFactory>()(4, 0, 1, SlotView(4).view()));
    ASSERT_NE(bar, nullptr);
    int slotsTold = 0, waresTold = 0;
    bar->slot().Subscribe([&] { ++slotsTold; }).AddTo(*bar);
    bar->ware().Subscribe([&] { ++waresTold; }).AddTo(*bar);
    EXPECT_EQ(bar->slot().value().id, 4);
    EXPECT_EQ(bar->ware().value(), bar->slot().value().wareState);
    EXPECT_EQ(bar->ware().value()->wareRef->id.ToString(), "wheat");

    app.Frames(3);
    // Three frames must bring at least four calls, more than one per frame, although nothing on
    // the board has changed. Code that listens to the slot therefore cannot take a call as a sign
    // of a change.
    EXPECT_GE(slotsTold, 4) << "an unchanged slot is told again";
    EXPECT_EQ(waresTold, slotsTold);
    Put("loaf", 4);
    Step();
    EXPECT_EQ(bar->ware().value()->wareRef->id.ToString(), "loaf");
    // The callbacks write to local counters, so the bar is disposed before those go out of scope.
    // The Step that follows must then leave the count where it was.
    bar->Dispose();
    const int told = slotsTold;
    Step();
    EXPECT_EQ(slotsTold, told) << "a disposed bar follows nothing";
}

TEST_F(Board, ADragThatIsCutShortLeavesNothingToDropLater) {
    StartEmpty();
    Put(AwaitOrder().c_str(), 2);
    Put("cobweb", 4);
    Hold(Slot(2), Customer(0));
    // The lock comes while the ware is over the customer who wants it. The next move of the
    // pointer, 8 pixels on, ends the drag, and the release after it sells nothing.
    Match<IHudController>()->LockMerge();
    app.MovePointer(Customer(0).point() + Vector2(8, 0));
    EXPECT_FALSE(app.IsShown("Welcome"));
    EXPECT_FALSE(Match<IHudModel>()->isSlotDragging());
    app.Release();

    Match<IHudController>()->UnlockMerge();
    // The cobweb cannot be dragged, so this gesture carries nothing to the customer. Coins could
    // come only from the first drag, had its ware or its target been kept.
    Drop(Slot(4), Customer(0));
    EXPECT_EQ(state().players[0].coins, 0);
}

TEST_F(Board, ADialogThatOpensDuringADragSendsNoCommand) {
    StartEmpty();
    Put("wheat", 0);
    Put("wheat", 7);
    Hold(Slot(0), Slot(7));
    // The key opens a dialog with the ware still held over its twin, so the release falls while
    // the dialog is up. It must neither merge the pair at once nor do so after the dialogs close.
    app.PressKey(Engine::Key::P);
    app.Release();
    root->CloseAllDialogs();
    app.Advance(1s);
    EXPECT_EQ(WareIn(7), "wheat");
    EXPECT_EQ(Base::Deref(SlotView(0).view()).position(), Place(0));
}

TEST_F(Board, ACustomerGrowsCrossLeavesAndGoesBackToThePool) {
    // Long frames keep the wait short: 90 seconds take at most 360 frames of 250 ms. They must
    // stay shorter than every phase, as the loop below looks once per frame and would miss a phase
    // that fits between two looks.
    app.frameLength = 250ms;
    StartEmpty();
    AwaitOrder();
    state().customerQueueActive = false;
    const Handle animator = app.stage().FindComponent<CustomerView>()->customerPortraitAnimator.get();
    std::vector<int> phases;
    app.AdvanceUntil(
        [&] {
            const int phase = animator->GetInteger("customerPhase");
            // Notes a phase only when it differs from the last one, so the list holds the changes
            // and not one entry per frame. It begins at 2 because the customer is already waiting
            // when the recording starts.
            if (phases.empty() || phases.back() != phase) phases.push_back(phase);
            return !animator->sceneObject().activeSelf();
        },
        90s);
    EXPECT_THAT(phases, ElementsAre(2, 3, 4, 5));
    EXPECT_EQ(Match<Qev::Pooling::IObjectPoolingStatisticsReporter>()->GetStatistics("Customer").returnCount, 1);
}

TEST_F(Board, AConsumableIsDraggedFromTheBarAndThenHasToCoolDown) {
    StartWithMirrors();
    Put("pie", 7);
    const auto count = [] { return state().players[0].consumables[0].count; };
    Hold("Consumable", Slot(7));
    EXPECT_TRUE(app.IsShown("ConsumableView/Held"));
    app.Release();
    Settle();
    EXPECT_EQ(count(), 2);
    EXPECT_FALSE(app.IsShown("ConsumableView/Held"));

    // The first use took the count from 3 to 2 and began the cooldown, so this drag does not lift
    // the consumable. Two seconds later the count is still 2, and the next drop brings it to 1.
    Hold("Consumable", Slot(7));
    EXPECT_FALSE(app.IsShown("ConsumableView/Held"));
    app.Release();
    app.Advance(2s);
    EXPECT_EQ(count(), 2);
    Drop("Consumable", Slot(7));
    EXPECT_EQ(count(), 1);
}

// A consumable let go glides back on the game's time, so it waits where it was while the clock stands; its count and
// cooldown are the bar's to show, and setting them on the board's view changes nothing.
TEST_F(Board, ADroppedConsumableGlidesBackOnTheGamesTime) {
    StartWithMirrors();
    auto& view = app.Find<ConsumableView>("ConsumableView");
    view.SetCount(0);
    view.SetCooldownRatio(.5f);
    Hold("Consumable", Slot(3));
    app.Release();
    app.Frames(2);
    ASSERT_TRUE(view.IsMovingBack());
    // Frames go on while the scale is 0, so the two seconds below would finish a glide that ran on
    // real time. The scale has to return to 1 before Settle, or the glide could not end.
    Base::FrameLoop::Current().SetTimeScale(0);
    app.Advance(2s);
    EXPECT_TRUE(view.IsMovingBack()) << "it glides on while the game's time stands";
    EXPECT_TRUE(app.IsShown("ConsumableView/Held"));
    Base::FrameLoop::Current().SetTimeScale(1);
    Settle();
    EXPECT_FALSE(view.IsDraggedOrMovingBack());
    EXPECT_FALSE(app.IsShown("ConsumableView/Held"));
    EXPECT_EQ(state().players[0].consumables[0].count, 3) << "let go over an empty slot";
}

// The merge support draws the drag's trail in magenta and, from each new place, its heading in blue.
TEST_F(Board, TheMergeSupportDrawsTheTrailAndTheHeadingOfADrag) {
    StartEmpty();
    Put("wheat", 0);
    Match<Qev::Utils::DebugDraw>()->SetEnabled(true);
    Hold(Slot(0), Slot(7));
    std::vector<Engine::Color> colours;
    for (const auto* line : app.stage().FindComponents<Engine::LineRenderer>()) {
        // Picks the debug lines by the start of their object's name, as the stage may hold other
        // line renderers. They are read while the ware is still held.
        if (line->sceneObject().name().starts_with("debugLR"))
            colours.push_back(line->colorGradient.colorKeys.at(0).color);
    }
    EXPECT_THAT(colours, Contains(Engine::Color::magenta));
    EXPECT_THAT(colours, Contains(Engine::Color::blue));
    EXPECT_THAT(colours, testing::Each(testing::AnyOf(Engine::Color::magenta, Engine::Color::blue)));
    app.Release();
    Step();
}

TEST_F(Board, AFlightArcsToItsSlotWithTheRightPicture) {
    StartEmpty();
    Put("pie", 5);
    Put("wheat", 0);
    // The pool's next ware view still shows wheat.
    Cheat([](auto& cheats) { cheats.InstantKillWareInSlot(0); });
    const auto writable = std::dynamic_pointer_cast<IWorld>(Match<WorldProperty>().value());
    writable->TransitionWare(5, 9, 1000, "Board/Flight", nullptr);
    // Slots 5 and 9 are the two ends of one row, so halfway through the 1000 ms flight the ware is
    // near x = 0 and more than 100 units above the row. After another 600 ms the flight is over
    // and its view is switched off.
    app.Advance(500ms);

    const Handle flight = app.stage().FindComponent<WareTransitionView>();
    EXPECT_EQ(PictureOf(flight->view()), "pie");
    EXPECT_NEAR(flight->view()->position().x, 0, 25);
    EXPECT_GT(flight->view()->position().y, Place(5).y + 100);
    app.Advance(600ms);
    EXPECT_FALSE(flight->sceneObject().activeSelf());
    EXPECT_EQ(PictureOf(SlotView(9).view()), "pie");
}

TEST_F(Board, TheHubHighlightsSlotsWithTheirWaresAndTheTray) {
    StartEmpty();
    Put("wheat", 3);
    // The 99 has no slot on this board and is passed over, while slot 3 still lights up.
    Match<IHudController>()->HighlightSlots({3, 99});
    EXPECT_TRUE(SlotView(3).view()->isHighlighted());
    EXPECT_FALSE(app.IsShown("Beacon/Light"));
    const Base::Disposable wholeBoard = Match<IHudModel>()->HighlightBoard();
    EXPECT_TRUE(app.IsShown("Beacon/Light") && app.IsShown("Board/Rim"));

    Match<IHudController>()->HighlightSlots({4});
    EXPECT_FALSE(SlotView(3).isHighlighted());
    // The later call for slot 4 replaced the earlier one and already put out slot 3. Ending a
    // highlight that is not on throws, so each DisableHighlight needs a highlight before it.
    EXPECT_THROW(SlotView(3).DisableHighlight(), Base::Exception);
}

TEST_F(Board, ALossShakesTheCameraOnce) {
    StartEmpty();
    state().gameplayResults.results[0] = GameplayResults::Lost;
    app.Frames(2);
    EXPECT_EQ(StateOf(app.Find("Cameras")), "Shaken");
    app.Advance(600ms);
    EXPECT_FALSE(app.Find<Engine::Animator>("Cameras").GetBool("Defeat"));
    EXPECT_EQ(StateOf(app.Find("Cameras")), "Steady");
}

TEST_F(Board, ACarriedWareIsDrawnOverTheOrderBubble) {
    StartEmpty();
    const std::string order = AwaitOrder();
    Put(order.c_str(), 2);
    // As in the application, the HUD is drawn by the camera of the interface, after those of the match.
    Base::Deref(app.Find("Bubble").GetComponentInParent<Engine::Canvas>())
        .rootCanvas()
        .SetWorldCamera(app.Instantiate("shell/Camera").GetComponent<Engine::Camera>());
    // On the bubble's paper, beside the picture of the order.
    const Vector2 onBubble = Spot("Bubble/Paper").point() - Vector2(45, 0);
    const Vector2 onBoard = Slot(13).point();
    const auto seenAt = [&](Vector2 point) {
        Settle();
        return app.Screenshot().At(static_cast<int>(point.x), static_cast<int>(point.y));
    };
    const Engine::Color32 paper = seenAt(onBubble);

    Hold(Slot(2), onBoard);
    const Engine::Color32 ware = seenAt(onBoard);
    // The colour under the pointer must be the ware's here as well, which shows that it is drawn
    // over the bubble. That the ware and the paper differ is checked afterwards, since equal
    // colours would let this pass without proof.
    app.MovePointer(onBubble);
    EXPECT_EQ(seenAt(onBubble), ware);

    EXPECT_NE(ware, paper);
    // Back over the empty slot 13 before the release, so that the ware lands on the board. No ware
    // view may keep the Dragged layer after that.
    app.MovePointer(onBoard);
    app.Release();
    EXPECT_EQ(seenAt(onBubble), paper);
    for (const WareView* view : app.stage().FindComponents<WareView>()) {
        EXPECT_NE(view->sceneObject().layer(), Engine::NameToLayer("Dragged"));
    }
}

TEST_F(Board, TheShopFillsAWideWindowAndAPortraitOneReadsNoPictureBesideTheRoom) {
    const auto isRead = [this](const char* side) {
        const auto& renderer = app.Find<Engine::SpriteRenderer>(side);
        return dynamic_cast<const Engine::Texture2D&>(*renderer.sprite->texture()).isLoaded();
    };
    // In windows of phones held upright, where the large board shows the room's whole width.
    StartEmpty("bakery_05");
    // Upright windows come first, since the wide ones load the side pictures that must still be
    // unread here. The screenshot is taken for its drawing alone: a picture needed for the frame
    // would be loaded by it.
    for (const auto& [width, height] : {std::pair{540, 960}, {540, 1170}, {480, 1200}}) {
        app.Resize(width, height);
        Settle();
        app.Screenshot();
        EXPECT_FALSE(isRead("LeftRoom")) << width << "x" << height;
        EXPECT_FALSE(isRead("RightRoom")) << width << "x" << height;
        EXPECT_FALSE(isRead("FarRightRoom")) << width << "x" << height;
    }
    // The widest window shows the pictures furthest beside the room.
    for (const auto& [width, height] : {std::pair{1280, 720}, {2560, 1080}, {3840, 1080}}) {
        app.Resize(width, height);
        Settle();
        EXPECT_TRUE(FillsTheWidth(app.Screenshot())) << width << "x" << height;
    }
    EXPECT_TRUE(isRead("LeftRoom"));
    EXPECT_TRUE(isRead("FarRightRoom"));
}

TEST(CustomerPlaces, OnlyAnArrivalInTheMiddleOrPastAWaitingCustomerThereCounts) {
    using enum CustomerBehaviourMode;
    // Sets the middle place, index 0, to the given mode, with a customer always entering at index
    // 2. The result is the index of the arrival that counts, or -1. Seen from place 1, an arrival
    // in the middle gives 0, a waiting customer there gives 2 and a leaving one gives -1; seen
    // from place 0, its own arrival gives -1.
    const auto other = [](CustomerBehaviourMode middle, int32_t seenFrom) {
        return CustomerViewController::OtherEntering(
            {{.customerBehaviorMode = middle}, {}, {.customerBehaviorMode = Entering}}, seenFrom);
    };
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_THAT((std::array{other(Entering, 1), other(AwaitingService, 1), other(Leaving, 1), other(Entering, 0)}),
                ElementsAre(0, 2, -1, -1));
}

}  // namespace
}  // namespace Testing
