/*
 * Drives the other list controls with a simulated pointer and checks where their items end up: a
 * virtual list, a carousel, a slot that swaps its content, a tiled layout, a drag source and a row
 * that is scaled to fit. The screen is 1080 by 1920, so pointer positions and item positions can
 * be compared as plain numbers. Most expected values follow from the size of an item plus its
 * spacing, and time is advanced by hand so that springs, flings and clips run their course before
 * a check.
 */
#include "base/text.h"
#include "engine/ui/slider.h"
#include "list_fixture.h"
#include "ui/lists/animated_list.h"
#include "ui/lists/drag_source.h"
#include "ui/lists/tiled_layout.h"
#include "ui/lists/virtual_list.h"

namespace Vyx::RxMvvm {
namespace {

using namespace std::chrono_literals;
using Engine::Vector2;

/// One unit is one pixel.
class ListControls : public ListTest {
protected:
    ListControls() { app.Resize(1080, 1920); }
};

class VirtualLists : public ListControls {
protected:
    // An item takes 100 plus a spacing of 10, so item n starts at 110 * n. In a window of 450,
    // items 0 to 4 are in view and item 4 starts at 440. Numbers equal indices until a test
    // changes them.
    VirtualList& ShowList(int count) {
        shelf->numbers.Set(UpTo(count));
        Show(shelf, R"(
            ReflectiveView: {}
            /Window:
              rect: top 500 450
              /List:
                rect: top 100% 100%
                VirtualList: {spacing: 10, inertiaTime: 1, scrollbar: Bar}
                CollectionBind: {propertyName: wares, prototype: $Ware}
            /Bar: {rect: right 20 100%, Scrollbar: {}}
        )");
        return app.Find<VirtualList>("List");
    }

    /// How far below the top of the window an item starts.
    static float TopOf(int number) { return 1920 - RowOf(number).transform().position().y; }

    // The head may start at most one spacing of 10 below the top. The tail must start at 340 or
    // lower, since 340 + 100 + 10 reaches the end of the window at 450. Items between them stand
    // 110 apart, so there is no hole.
    void ExpectWindowFilled(const VirtualList& list) {
        EXPECT_LE(list.tailIndex() - list.headIndex(), 5);
        EXPECT_LE(TopOf(list.headIndex()), 10.01f);
        EXPECT_GE(TopOf(list.tailIndex()), 339.99f);
        EXPECT_NEAR(TopOf(list.tailIndex()) - TopOf(list.headIndex()),
                    110.f * static_cast<float>(list.tailIndex() - list.headIndex()), .1f);
    }
};

TEST_F(VirtualLists, TenThousandItemsHoldOnlyWhatIsInViewThroughDragFlingAndSpring) {
    const VirtualList& list = ShowList(10000);
    EXPECT_EQ(Titles(), "0 1 2 3 4");
    app.Press({540, 1800});
    app.MovePointer({540, 1700});
    EXPECT_EQ(TopOf(0), 100);
    app.Release();
    app.Advance(210ms);
    EXPECT_NEAR(TopOf(0), 0, .01f);
    app.Advance(1s);

    app.Press({540, 1500});
    // Eight moves of 50 pull the list up by 400, which takes item 4 from 440 to 40. Without a
    // fling the head would stop at item 3, so a head beyond 6 shows that the list ran on after the
    // release.
    for (float y = 1550; y <= 1900; y += 50) app.MovePointer({540, y});
    EXPECT_EQ(TopOf(4), 40);
    app.Release();
    for (int frame = 0; frame < 100; ++frame) {
        app.Frames();
        ExpectWindowFilled(list);
    }
    EXPECT_GT(list.headIndex(), 6);
    EXPECT_LE(list.transform().childCount(), 7);
    // With five items in view the head can go no further than 10000 - 5 = 9995, and the scrollbar
    // runs from 0 to 1 over that range.
    EXPECT_NEAR(app.Find<Engine::Scrollbar>("Bar").value(), static_cast<float>(list.headIndex()) / 9995, 1e-5f);
}

TEST_F(VirtualLists, ItRestsAgainstItsEndAndAShortOneAtItsStart) {
    ShowList(8);
    // Eight items take 8 * 110 - 10 = 870, so only 420 can be scrolled, and two pulls of 400
    // overshoot. Item 7 comes back to 350, where it ends with the window at 450.
    for (int pull = 0; pull < 2; ++pull) app.Drag({540, 1500}, {540, 1900});
    app.Advance(1s);
    EXPECT_NEAR(TopOf(7), 350, .01f);

    shelf->numbers.Set({20, 21});
    app.Advance(1s);
    app.Drag({540, 1500}, {540, 1900});
    app.Advance(1s);
    EXPECT_EQ(Titles(), "20 21");
    EXPECT_NEAR(TopOf(20), 0, .01f);
    EXPECT_EQ(app.Find<Engine::Scrollbar>("Bar").value(), 0);
}

TEST_F(VirtualLists, EditsChangeOnlyWhatIsInView) {
    VirtualList& list = ShowList(7);
    // The first step inserts 9 in view. The second replaces 1 in view and 6 out of view, and the
    // third removes the head. The last inserts 1 before the head, which moves nothing on screen
    // but raises the head index to 1, so 4, now item 5, stays at (5 - 1) * 110 = 440.
    const std::pair<std::vector<int>, std::string> steps[] = {
        {{0, 9, 1, 2, 3, 4, 5, 6}, "0 9 1 2 3"},
        {{0, 9, 8, 2, 3, 4, 5, 7}, "0 9 8 2 3"},
        {{9, 8, 2, 3, 4, 5, 7}, "9 8 2 3 4"},
        {{1, 9, 8, 2, 3, 4, 5, 7}, "9 8 2 3 4"},
    };
    for (const auto& [numbers, titles] : steps) {
        shelf->numbers.Set(numbers);
        EXPECT_EQ(Titles(), titles);
    }
    EXPECT_EQ(list.headIndex(), 1);
    EXPECT_EQ(TopOf(4), 440);
    // The list has eight items, so 8 is the last index for an insertion and 7 the last for a
    // removal.
    EXPECT_THROW(list.Insert(9), Base::ArgumentException);
    EXPECT_THROW(list.Remove(8), Base::ArgumentException);
    EXPECT_THROW(list.InitProvider(nullptr, 0), Base::InvalidOperationException);
}

TEST_F(VirtualLists, ADragWhileTimeStandsStillMovesItWithoutAFling) {
    const VirtualList& list = ShowList(100);
    // With no time passing, the drag has a distance but no speed. The list still follows it by 400
    // and then stays where it was let go.
    app.SetTimeScale(0);
    app.Drag({540, 1500}, {540, 1900});
    app.SetTimeScale(1);
    app.Advance(1s);
    EXPECT_NEAR(TopOf(4), 40, .01f);
    ExpectWindowFilled(list);
    shelf->numbers.Set({500});
    app.Advance(1s);
    EXPECT_NEAR(TopOf(500), 0, .01f);
}

TEST_F(VirtualLists, ARowRunsEitherWayAndStretchesItsItemsAcross) {
    struct Case {
        const char* orientation;
        const char* side;
        float sign;
    };
    for (const Case& each : {Case{"LeftToRight", "left", 1}, Case{"RightToLeft", "right", -1}}) {
        shelf->numbers.Set(UpTo(1000));
        const auto view = Show(shelf, Base::Replace(Base::Replace(R"(
            ReflectiveView: {}
            /Window:
              rect: SIDE 450 300
              /List:
                rect: SIDE 100% 100%
                VirtualList: {orientation: ORIENTATION, forceExpandChildren: true, spacing: 10, inertiaTime: 1, scrollbar: Bar}
                CollectionBind: {propertyName: wares, prototype: Tile}
                /Tile: {include: Ware, rect: SIDE 100 50}
            /Bar: {rect: bottom 100% 20, Scrollbar: {}}
        )",
                                                                  "SIDE", each.side),
                                                    "ORIENTATION", each.orientation));
        const auto& list = app.Find<VirtualList>("List");
        // How far from the start of the window an item starts.
        const auto startOf = [&](int number) {
            const float x = RowOf(number).transform().position().x;
            return each.sign > 0 ? x : 1080 - x;
        };
        // Mirrored about the middle of the screen, 1080 - 300 = 780, so both directions are
        // gripped at the same distance from their start.
        const Vector2 grip = {each.sign > 0 ? 300.f : 780.f, 960};
        EXPECT_EQ(Titles(), "0 1 2 3 4") << each.orientation;
        EXPECT_NEAR(startOf(4), 440, .01f);
        EXPECT_EQ(RowOf(2).transform().rect().height, 300);

        app.Press(grip);
        app.MovePointer(grip + Vector2{100 * each.sign, 0});
        EXPECT_NEAR(startOf(0), 100, .01f);
        app.Release();
        app.Advance(210ms);
        EXPECT_NEAR(startOf(0), 0, .01f) << "it springs back to its start";

        app.SetTimeScale(0);
        // 330 is three items of 110, so item 3 lands exactly on the start. Time stands still
        // during the drag to keep a fling from adding to it.
        app.Drag(grip, grip - Vector2{330 * each.sign, 0});
        app.SetTimeScale(1);
        app.Advance(1s);
        EXPECT_EQ(Titles(), "3 4 5 6 7");
        EXPECT_EQ(list.headIndex(), 3);
        EXPECT_NEAR(startOf(3), 0, .01f);
        EXPECT_NEAR(app.Find<Engine::Scrollbar>("Bar").value(), 3.f / 995, 1e-6f);
        view->Dispose();
        app.Frames();
    }
}

TEST_F(ListControls, ACarouselSettlesOnAnItemAndFollowsTheSelection) {
    shelf->numbers.Set(UpTo(6));
    shelf->wares->selectionIndex().Set(2);
    Show(shelf, R"(
        ReflectiveView: {}
        /List:
          AnimatedList: {sideItemsLimit: 1, scrollbar: Bar}
          CollectionBind: {propertyName: wares, prototype: Card}
          /Card: {include: Ware, ClipPlayer: {clip: {position.x: {0: -1000, 1: 1000}}}}
        /Bar: {rect: bottom 100% 20, Scrollbar: {direction: LeftToRight, handle: Thumb}, /Thumb: {}}
    )");
    const auto xOf = [](int number) { return RowOf(number).transform().anchoredPosition().x; };
    const auto selected = [&] { return shelf->selectedIndex().value(); };
    EXPECT_EQ(Titles(), "1 3 2");
    // The clip spans 2000 units and a neighbour stands 200 from the centre, so one item is worth
    // 200 units of dragging. The selected item comes last among the titles because it is drawn
    // over its neighbours.
    EXPECT_NEAR(xOf(3), 200, .01f);

    app.Press({700, 900});
    // A pull of 140 brings 3 from 200 to 60 while 2 moves to -140, so 3 is the nearest at the
    // release. During the drag nothing is selected, which is -1.
    app.MovePointer({560, 900});
    EXPECT_EQ(selected(), -1);
    EXPECT_NEAR(xOf(3), 60, .01f);
    app.Release();
    app.Advance(100ms);
    EXPECT_EQ(selected(), 3);
    EXPECT_EQ(Titles(), "2 4 3");

    app.Drag({700, 900}, {500, 900}, 1);
    app.Frames();
    EXPECT_EQ(selected(), 4) << "a swipe of exactly one item";

    shelf->wares->selectionIndex().Set(1);
    app.Advance(100ms);
    EXPECT_EQ(selected(), 1);
    EXPECT_NEAR(xOf(1), 0, .01f);

    app.Drag("Thumb", {1079, 10});
    app.Advance(100ms);
    EXPECT_EQ(selected(), 5);
    // The selected item 5 no longer exists, so the selection falls back to the new last one. The
    // carousel does not wrap round, so 4 has a neighbour on one side only.
    shelf->numbers.Set(UpTo(5));
    app.Advance(100ms);
    EXPECT_EQ(selected(), 4);
    EXPECT_EQ(Titles(), "3 4");
}

TEST_F(ListControls, ACarouselWhoseItemChangesTheListWhileItBindsShowsEachItemOnce) {
    MakeWaresGreedy();
    shelf->numbers.Set({1, 2, 3, 4});
    Show(shelf, "{ReflectiveView: {}, /List: {AnimatedList: {}, CollectionBind: wares}}");
    app.Frames();
    std::vector<std::string> titles = Base::Split(Titles(), " ");
    // The carousel draws its items in an order of its own, so they are sorted to compare which
    // ones are shown and how often.
    std::ranges::sort(titles);
    EXPECT_THAT(titles, testing::ElementsAre("1", "2", "4", "9"));
}

TEST_F(VirtualLists, AnItemThatChangesTheListWhileItBindsGetsNoStaleChild) {
    constexpr auto Window = R"(
        ReflectiveView: {}
        /Window:
          rect: top 500 450
          /List: {rect: top 100% 100%, VirtualList: {spacing: 10}, CollectionBind: wares}
    )";
    MakeWaresGreedy();
    assets.Write("templates/GreedyWare.yaml", "{rect: top 100% 100, ReflectiveView: {}, Label: {}, TextBind: grab}");
    shelf->numbers.Set({1, 2, 3, 4});
    const auto first = Show(shelf, Window);
    app.Frames();
    EXPECT_EQ(Titles(), "1 9 2 4") << "while the window fills";
    first->Dispose();
    app.Frames();

    // A list that is edited in place tells the control of an edit while the one before it is under way.
    const auto numbers = std::make_shared<Rx::List<int>>(std::vector{1, 3, 4});
    shelf->wares = ToDisposableSelectionCollection(numbers, [numbers](int number) {
        const auto ware = std::make_shared<GreedyWare>(number);
        if (number == 2) ware->onBind = [numbers] { numbers->Insert(1, 9); };
        return std::shared_ptr<WareViewModel>(ware);
    });
    Show(shelf, Window);
    // 1 3 4 becomes 1 2 3 4, and binding 2 inserts 9 before it while this insertion is still being
    // handled.
    numbers->Insert(1, 2);
    app.Frames();
    EXPECT_EQ(Titles(), "1 9 2 3 4") << "on an insertion";
    // Replaces 3 by a new ware 2, whose binding again inserts 9 at index 1. The list becomes 1 9 9
    // 2 2 4, of which the first five fit the window.
    numbers->Set(3, 2);
    app.Frames();
    EXPECT_EQ(Titles(), "1 9 9 2 2") << "on a replacement";
}

TEST_F(ListControls, ASlotShowsEachContentInTurnAndDestroysTheOneBefore) {
    AnimatedSlot& slot = *app.Build(R"(
        AnimatedSlot: {bringInParent: In, fadeOutParent: Out, transitionAnimationName: swap}
        ClipPlayer: {clips: {swap: {length: 0.5}}}
        /In: {}
        /Out: {}
    )")
                              .GetComponent<AnimatedSlot>();
    const Engine::Handle first(&Engine::SceneObject::Create("First"));
    slot.SetContent(first);
    // Waits for the first swap of half a second, so Second is not shown at 100 ms. At 600 ms the
    // second swap is running, with First on its way out, and at 1100 ms First has been destroyed.
    slot.SetContent(&Engine::SceneObject::Create("Second"));
    app.Advance(100ms);
    EXPECT_TRUE(app.IsShown("In/First") && !app.IsShown("Second"));
    app.Advance(500ms);
    EXPECT_TRUE(app.IsShown("Out/First") && app.IsShown("In/Second"));
    app.Advance(500ms);
    EXPECT_FALSE(first);
}

TEST_F(ListControls, TilesFillColumnsAndLargeOnesStartAFreshColumn) {
    const Engine::SceneObject& tiles = app.Build(R"(
        rect: top-left 0 0
        TiledLayoutGroup: {spacing: [10, 20]}
        SizeFitter: {width: true, height: true}
        /A: {}
        /Off: {active: false}
        /Tall: {TiledLayoutElement: Column}
        /B: {}
        /C: {}
        /Big: {TiledLayoutElement: Quad}
        /D: {}
    )",
                                                 layer);
    app.Frames();
    // The boxes are measured from the top left corner, with y at the lower edge. A column holds
    // two tiles, 2 * 100 + 20 = 220. Tall needs a whole column and leaves the cell under A empty,
    // Big takes two columns, 2 * 100 + 10 = 210, and the inactive Off takes no room.
    const std::pair<const char*, Engine::Rect> expected[] = {{"A", {0, -100, 100, 100}},
                                                             {"Tall", {110, -220, 100, 220}},
                                                             {"C", {220, -220, 100, 100}},
                                                             {"Big", {330, -220, 210, 220}},
                                                             {"D", {550, -100, 100, 100}}};
    for (const auto& [name, box] : expected) {
        EXPECT_EQ(Engine::RectUtility::RelativeRect(app.Find(name).transform(), tiles.transform()), box) << name;
    }
    EXPECT_EQ(tiles.transform().rect().size(), (Vector2{650, 220}));
    // Zero rows are laid out like one. Tall and Big shrink to a single cell, so six tiles give a
    // width of 6 * 100 + 5 * 10 = 650.
    tiles.GetComponent<TiledLayoutGroup>()->SetRowCount(0);
    app.Frames();
    EXPECT_EQ(tiles.transform().rect().size(), (Vector2{650, 100}));
}

TEST_F(ListControls, ADraggedVisualFollowsThePointerAndGoesHome) {
    app.Build(R"(
        /Eye: {position: [0, 0, -500], Camera: {}}
        /Table:
          Canvas: {worldCamera: Eye}
          DragEnvironment: Air
          /Source: {rect: 100 100, Image: {}, DragSource: Ghost, /Ghost: {rect: 50 50 at 20 0}}
          /Basket: {rect: top 200 200, Image: {}}
          /Air: {}
    )");
    std::vector<std::string> drops;
    const DragSource& source = app.Find<DragSource>("Source");
    source.endDrag().Subscribe([&](DragSource::Target over) { drops.push_back(over ? over->name() : "nothing"); });
    app.Press("Source");
    app.MovePointer({540, 980});
    app.MovePointer({540, 1800});
    // The offset is taken where the drag begins, at 980, and not at the press. The ghost then
    // still stands at (560, 960), which is 20 to the right of the pointer and 20 below it, and it
    // keeps that distance at 1800.
    EXPECT_LT(Vector2::Distance(Testing::Spot("Air/Ghost").point(), {560, 1780}), .1f);
    app.Release();
    app.Drag("Source", {10, 10});
    EXPECT_THAT(drops, testing::ElementsAre("Basket", "nothing"));
    EXPECT_FALSE(app.IsShown("Ghost"));
    EXPECT_EQ(source.draggedRoot->parent(), &source.transform());
    EXPECT_LT(Vector2::Distance(source.draggedRoot->anchoredPosition(), {20, 0}), .1f);
}

TEST_F(ListControls, ARowThatOutgrowsItsRoomIsShrunkToFit) {
    shelf->numbers.Set(UpTo(2));
    Show(shelf, R"(
        rect: 400 100
        ReflectiveView: {}
        ScaleLayoutGroupToFitWidth: {target: List, fitDimensionsOf: Parent}
        /List:
          Row: {}
          SizeFitter: {width: true}
          ChildrenList: {}
          CollectionBind: {propertyName: wares, prototype: Cell}
          /Cell: {include: Ware, rect: 100 100}
    )");
    EXPECT_EQ(app.Find("List").transform().localScale().x, 1);
    // Eight cells of 100 in a room of 400 give a scale of 400 / 800. The two cells before fitted,
    // and the row was not enlarged to fill the room.
    shelf->numbers.Set(UpTo(8));
    app.Frames();
    EXPECT_EQ(app.Find("List").transform().localScale().x, .5f);
}

}  // namespace
}  // namespace Vyx::RxMvvm
