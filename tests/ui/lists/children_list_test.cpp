/*
 * Shows shelves of numbered wares in list controls and checks which rows stand where after the
 * numbers change. A test sets `shelf->numbers`, the shelf turns them into wares, the bound control
 * makes or reuses rows for them, and the labels are read back from the object named "List".
 * Helpers shared by the list tests come first, then tests of plain, scrolled and recycling lists,
 * and last those of the collection that disposes what leaves it. Rows are looked up by the text
 * they show, so a number has to be on show to be found.
 */
#include "ui/lists/children_list.h"

#include <atomic>
#include <thread>

#include "base/reflection/describe.h"
#include "base/text.h"
#include "list_fixture.h"
#include "ui/lists/registration.h"
#include "ui/lists/smooth_scroll.h"

namespace Vyx::RxMvvm {

ListTest::ListTest() {
    RegisterListsTypes();
    DESCRIBE_CLASS("Tests", WareViewModel).PROPERTIES(title, pick);
    DESCRIBE_CLASS("Tests", ShelfViewModel).PROPERTIES(wares, numbers, selectedIndex, scrollTo, canScroll);
    assets.Write("templates/Ware.yaml", R"(
        rect: top 100% 100
        ReflectiveView: {}
        Label: {}
        TextBind: title
        Button: {}
        ButtonBind: pick
    )");
}

std::string ListTest::Titles() {
    std::vector<std::string> titles;
    for (const auto* label : Testing::AppDriver::Find("List").GetComponentsInChildren<Engine::Label>()) {
        titles.push_back(label->text());
    }
    return Base::Join(" ", titles);
}

// The first label with exactly this text wins, and a number that is not on show throws instead of
// giving null. The result is the object that carries the label, which is the row itself only while
// the template has its Label at the root.
Engine::SceneObject& ListTest::RowOf(int number) {
    for (const auto* label : Testing::AppDriver::Find("List").GetComponentsInChildren<Engine::Label>()) {
        if (label->text() == std::to_string(number)) return label->sceneObject();
    }
    throw Base::KeyNotFoundException("No row shows " + std::to_string(number));
}

// Replaces the wares of the shelf, so it has to run before a control is bound to them.
void ListTest::MakeWaresGreedy() {
    DESCRIBE_CLASS("Tests", GreedyWare).PROPERTIES(grab);
    assets.Write("templates/GreedyWare.yaml", "{ReflectiveView: {}, Label: {}, TextBind: grab}");
    shelf->wares = ToDisposableSelectionCollection(shelf->numbers, [this](int number) {
        const auto ware = std::make_shared<GreedyWare>(number);
        // From 1 2 3 4 this puts 9 before 2 and takes 3 out while 2 is still being bound.
        // GreedyWare clears `onBind` before calling it, so a second read of `grab` does not repeat
        // the change.
        if (number == 2) ware->onBind = [this] { shelf->numbers.Set({1, 9, 2, 4}); };
        return std::shared_ptr<WareViewModel>(ware);
    });
}

namespace {

using namespace std::chrono_literals;
using Engine::ScrollView;
using testing::HasSubstr;

constexpr auto ByTemplate = "{ReflectiveView: {}, /List: {ChildrenList: {}, CollectionBind: wares}}";
// Row is a child of the list as well as the source of the clones, so it counts among the children
// of "List".
constexpr auto ByPrototype = R"(
    ReflectiveView: {}
    /List: {ChildrenList: {}, CollectionBind: {propertyName: wares, prototype: Row}, /Row: {include: Ware}}
)";

class ChildrenLists : public ListTest {
protected:
    int objectCount() { return app.Find("List").transform().childCount(); }
};

TEST_F(ChildrenLists, SeveralEditsInOneFrameKeepTheOrderAndTheUnchangedViews) {
    for (const char* yaml : {ByTemplate, ByPrototype}) {
        shelf->numbers.Set({1, 2, 3, 4});
        const auto view = Show(shelf, yaml);
        const Engine::Handle kept(&RowOf(3));
        // No frame runs between these edits. 7 comes and goes again, 1 and 4 leave, and 3 is in
        // every version, so its row must still be the same object at the end.
        shelf->numbers.Set({2, 3, 4});
        shelf->numbers.Set({2, 7, 3, 4, 5});
        shelf->numbers.Set({0, 2, 8, 3, 5});
        app.Frames();
        EXPECT_EQ(Titles(), "0 2 8 3 5") << yaml;
        EXPECT_EQ(&RowOf(3), kept.get());
        view->Dispose();
        app.Frames();
    }
}

TEST_F(ChildrenLists, NewItemsFindTheirPlaceBesideOneThatIsStillLeaving) {
    assets.Write("templates/Ware.yaml", "{ReflectiveView: {}, Label: {}, TextBind: title, DelayedDestruction: 1}");
    shelf->numbers.Set({1, 2, 3});
    Show(shelf, ByTemplate);
    shelf->numbers.Set({2, 3});
    // 9 is item 1 of the new list but has to become child 2, because the leaving row of 1 still
    // stands first. Placing it by its item index alone would give 1 9 2 3.
    shelf->numbers.Set({2, 9, 3});
    EXPECT_EQ(Titles(), "1 2 9 3");
    app.Advance(1100ms);
    EXPECT_EQ(Titles(), "2 9 3");
}

TEST_F(ChildrenLists, ClonesAreReusedAndNoneOutlivesTheBinding) {
    shelf->numbers.Set(UpTo(12));
    const auto view = Show(shelf, ByPrototype);
    const auto leaving = shelf->wares->At(0);
    int picks = 0;
    leaving->pick.Subscribe([&] { ++picks; });
    shelf->numbers.Set({50});
    EXPECT_EQ(Titles(), "50");
    app.Tap(RowOf(50));
    EXPECT_EQ(picks, 0) << "a reused clone has forgotten its old item";
    shelf->numbers.Set(UpTo(12));
    // Twelve clones and the prototype: shrinking to one item and growing again adds no objects.
    EXPECT_EQ(objectCount(), 13);

    // Only the bindings are disposed, so "List" is still there to be counted. The change that
    // follows must make no row, and the one child left is the prototype.
    view->binds().Dispose();
    shelf->numbers.Set({1});
    app.Frames();
    EXPECT_EQ(objectCount(), 1);
    EXPECT_EQ(Titles(), "");
}

TEST_F(ChildrenLists, AControlThatIsDestroyedFirstLetsGoOfItsItems) {
    for (const char* yaml : {ByTemplate, ByPrototype}) {
        shelf->numbers.Set({1, 2});
        const auto view = Show(shelf, yaml);
        // Weak, so that the test does not keep ware 1 alive itself. It expires only when the
        // shelf, which drops it for 3, and the destroyed control have both let go.
        const std::weak_ptr first = shelf->wares->At(0);
        Engine::DestroyImmediate(view->sceneObject());
        shelf->numbers.Set({3});
        app.Frames();
        EXPECT_TRUE(first.expired()) << yaml;
        view->Dispose();
    }
}

TEST_F(ChildrenLists, AnItemWithoutATemplateIsReportedAndKeepsItsPlace) {
    struct LostViewModel : WareViewModel {
        using WareViewModel::WareViewModel;
    };
    DESCRIBE_CLASS("Tests", LostViewModel);
    shelf->wares = ToDisposableSelectionCollection(shelf->numbers, [](int number) -> std::shared_ptr<WareViewModel> {
        return number == 0 ? std::make_shared<LostViewModel>(0) : std::make_shared<WareViewModel>(number);
    });
    // The item without a template stands in the middle, so skipping it would show: 2 would get
    // sibling index 1. Once 0 leaves the list, the object that held its place has to go too.
    shelf->numbers.Set({1, 0, 2});
    Show(shelf, ByTemplate);
    EXPECT_THAT(app.TakeErrors(), testing::ElementsAre(HasSubstr("Couldn't load template Lost from resources")));
    EXPECT_EQ(RowOf(2).transform().siblingIndex(), 2);
    shelf->numbers.Set({1, 2});
    app.Frames();
    EXPECT_EQ(objectCount(), 2);
}

TEST_F(ChildrenLists, AViewThatChangesTheListWhileItBindsLeavesEveryItemInItsPlace) {
    MakeWaresGreedy();
    constexpr auto ByGreedyPrototype = R"(
        ReflectiveView: {}
        /List: {ChildrenList: {}, CollectionBind: {propertyName: wares, prototype: Row}, /Row: {include: GreedyWare}}
    )";
    for (const char* yaml : {ByTemplate, ByGreedyPrototype}) {
        shelf->numbers.Set({1, 2, 3, 4});
        const auto view = Show(shelf, yaml);
        app.Frames();
        EXPECT_EQ(Titles(), "1 9 2 4") << yaml;
        view->Dispose();
        app.Frames();
    }
}

TEST_F(ChildrenLists, OnlyASelectionListCanBeBoundAndItsIndexWins) {
    Show(shelf, "{ReflectiveView: {}, ChildrenList: {}, CollectionBind: numbers}");
    EXPECT_THAT(app.TakeErrors(), testing::SizeIs(1));

    Show(shelf, ByTemplate);
    const Rx::Property<int> control = app.Find<ChildrenList>("List").selectionIndex();
    EXPECT_EQ(control.value(), -1);
    // The shelf is still empty here, so the index is passed on without a check against the number
    // of items.
    control.Set(3);
    EXPECT_EQ(shelf->selectedIndex().value(), 3);
    shelf->wares->selectionIndex().Set(1);
    EXPECT_EQ(control.value(), 1);
}

class ScrolledLists : public ListTest {
protected:
    // Twenty rows of 100 make 2000 in a window of 500, which leaves 1500 to scroll. Rows 2 to 17
    // can therefore reach the exact centre, and the tests choose among those.
    ScrollView& ShowScrolled() {
        shelf->numbers.Set(UpTo(20));
        Show(shelf, R"(
            ReflectiveView: {}
            /Window:
              rect: 500 500
              ScrollView: {}
              /List: {rect: top 100% 0, Column: {}, SizeFitter: {height: true}, ChildrenList: {}, CollectionBind: wares}
            ScrollRectHelpBind: {scrollRect: Window, memberSelected: selectedIndex, memberNormalize: scrollTo,
                                 memberEnableScroll: canScroll}
        )");
        return app.Find<ScrollView>("Window");
    }

    // Positive above the centre and negative below it, in screen units. Expected offsets in list
    // units are therefore multiplied by the scale of the layer.
    float OffCentre(int number) { return Testing::Spot(RowOf(number)).point().y - layer->position().y; }
};

TEST_F(ScrolledLists, ATappedItemIsSelectedAndGlidesToTheCentre) {
    const ScrollView& window = ShowScrolled();
    const auto selection = SubscribeSelectedElement(shelf->wares, false);
    app.Tap(RowOf(4));
    EXPECT_TRUE(shelf->wares->At(4)->selected.value());
    EXPECT_FALSE(window.vertical);
    app.Advance(400ms);
    EXPECT_NEAR(OffCentre(4), 0, .1f);
    EXPECT_TRUE(window.vertical);

    app.Tap(RowOf(6));
    EXPECT_FALSE(shelf->wares->At(4)->selected.value());
    // Arrives while the move to 6 is under way. The lock on dragging must be gone once the second
    // move ends, whatever became of the first.
    shelf->wares->selectionIndex().Set(12);
    app.Advance(400ms);
    EXPECT_NEAR(OffCentre(12), 0, .1f) << "a selection during a move takes over";
    EXPECT_TRUE(window.vertical);
    selection->Dispose();
}

TEST_F(ScrolledLists, MovesAndTheViewModelShareOneLock) {
    const ScrollView& window = ShowScrolled();
    shelf->canScroll.Set(false);
    // The lock stops the user, not a requested move. The y of -2 is brought into the range from 0
    // to 1, so the move ends at the bottom, and the window stays locked afterwards because the
    // view model still says so.
    shelf->scrollTo.OnNext({.5f, -2});
    app.Advance(400ms);
    EXPECT_NEAR(window.normalizedPosition().y, 0, 1e-4f);
    EXPECT_FALSE(window.vertical);
    shelf->canScroll.Set(true);
    EXPECT_TRUE(window.vertical);
    EXPECT_FALSE(window.horizontal);
    EXPECT_TRUE(ScrollRectUtility::SmoothScrollTo(window, {0, 0}).IsSucceeded());

    const Async::CancellationTokenSource stop;
    const auto cancelled = ScrollRectUtility::SmoothScrollTo(window, {0, 1}, stop.token());
    // Cancelling ends the task and unlocks the window at once: no frame runs before the checks.
    stop.Cancel();
    EXPECT_TRUE(cancelled.IsCanceled());
    EXPECT_TRUE(window.vertical);

    const auto orphaned = ScrollRectUtility::SmoothScrollTo(window, {0, 1});
    Engine::DestroyImmediate(&window.sceneObject());
    EXPECT_TRUE(orphaned.IsCanceled());
}

// The list is 250 high and a row 100, so three rows are at least partly in view. A row that
// touches an edge has its centre 125 - 50 = 75 away from the centre of the list.
constexpr auto Recycling = R"(
    ReflectiveView: {}
    /List:
      rect: 500 250
      RecyclingScrollerChildrenList: {}
      CollectionBind: wares
      ScrollView: {}
      ScrollRectHelpBind: {memberSelected: selectedIndex}
)";

TEST_F(ScrolledLists, ARecyclingListBindsOnlyTheCellsInViewAndStartsOverOnAChange) {
    shelf->numbers.Set(UpTo(50));
    const auto view = Show(shelf, Recycling);
    EXPECT_EQ(Titles(), "0 1 2");
    shelf->wares->selectionIndex().Set(30);
    app.Advance(500ms);
    EXPECT_NEAR(OffCentre(30), -75 * layer->lossyScale().y, .1f) << "it comes into view at the far edge";
    EXPECT_LE(app.Find("List/Content").transform().childCount(), 4);

    shelf->numbers.Set({7, 8});
    EXPECT_NEAR(OffCentre(7), 75 * layer->lossyScale().y, .1f);
    // Two rows take 200 of the 250, so there is nothing to scroll and even the last row is reached
    // at the top, y = 1.
    EXPECT_EQ(app.Find<RecyclingScrollerChildrenList>("List").GetRelativeChildOffset(app.Find<ScrollView>("List"), 1),
              (Engine::Vector2{0, 1}));
    view->binds().Dispose();
    EXPECT_EQ(Titles(), "");
}

TEST_F(ScrolledLists, ARecyclingListWhoseCellChangesTheListWhileItBindsShowsOnlyTheNewItems) {
    MakeWaresGreedy();
    // Pooled cells come back in any order among the siblings, so they are read from the top down.
    const auto shownFromTheTop = [] {
        std::vector<std::pair<float, std::string>> rows;
        for (const auto* label : Testing::AppDriver::Find("List").GetComponentsInChildren<Engine::Label>()) {
            // y grows upwards, so it is negated to sort the highest row first.
            rows.emplace_back(-Testing::Spot(*label).point().y, label->text());
        }
        std::ranges::sort(rows);
        std::vector<std::string> titles;
        for (auto& row : rows) titles.push_back(std::move(row.second));
        return Base::Join(" ", titles);
    };
    // The second cell is bound to be shown, or, with a layout of its own, first to be measured.
    for (const char* cell : {"{rect: top 100% 100, ReflectiveView: {}, Label: {}, TextBind: grab}",
                             "{rect: top 100% 100, Column: {}, LayoutElement: {preferredHeight: 100}, ReflectiveView: "
                             "{}, Label: {}, TextBind: grab}"}) {
        assets.Write("templates/GreedyWare.yaml", cell);
        shelf->numbers.Set({1, 2, 3, 4});
        const auto view = Show(shelf, Recycling);
        app.Frames();
        EXPECT_EQ(shownFromTheTop(), "1 9 2") << cell;
        // Item 3 is the last of 1 9 2 4 and ends at 4 * 100, so the item below the view is
        // measured as well.
        EXPECT_EQ(app.Find<Engine::RecyclingScroller>("List").GetScrollPositionAfter(3), 400) << cell;
        shelf->numbers.Set({5});
        EXPECT_EQ(shownFromTheTop(), "5") << "no cell keeps an older item; " << cell;
        view->Dispose();
        app.Frames();
    }
}

TEST_F(ScrolledLists, ARecycledCellWithALayoutIsMeasuredWithItsItem) {
    assets.Write("templates/Ware.yaml", R"(
        ReflectiveView: {}
        Column: {}
        /Text: {Label: {fontSize: 200}, TextBind: title}
    )");
    // The cell has no fixed height, so it must be measured with its item bound. 2000000 needs two
    // lines in a width of 500, and with the single line of item 0 the end of item 1 lies at three
    // lines.
    shelf->numbers.Set({1, 2000000});
    Show(shelf, Recycling);
    const auto& scroller = app.Find<Engine::RecyclingScroller>("List");
    const float oneLine = scroller.GetScrollPositionAfter(0);
    EXPECT_GT(oneLine, 200);
    EXPECT_NEAR(scroller.GetScrollPositionAfter(1), 3 * oneLine, 5) << "the long number wraps at the list's width";
}

TEST_F(ScrolledLists, ASidewaysRecyclingListMeasuresWidthsAndBringsTheSelectionInFromTheRight) {
    assets.Write("templates/Ware.yaml", R"(
        rect: left 120 100%
        LayoutElement: {preferredHeight: 30}
        ReflectiveView: {}
        Label: {}
        TextBind: title
    )");
    shelf->numbers.Set(UpTo(50));
    const auto view = Show(shelf, R"(
        ReflectiveView: {}
        /List:
          rect: 500 250
          RecyclingScroller: {scrollDirection: Horizontal}
          RecyclingScrollerChildrenList: {}
          CollectionBind: wares
          ScrollView: {}
          ScrollRectHelpBind: {memberSelected: selectedIndex}
    )");
    const auto offCentre = [&](int number) {
        return (Testing::Spot(RowOf(number)).point().x - layer->position().x) / layer->lossyScale().x;
    };
    const auto& scroller = app.Find<Engine::RecyclingScroller>("List");
    // Two cells of 120. Along a width of 500 five cells are in view, and a cell at an edge has its
    // centre 250 - 60 = 190 from the middle.
    EXPECT_EQ(scroller.GetScrollPositionAfter(1), 240) << "the width, not the preferred height";
    EXPECT_EQ(Titles(), "0 1 2 3 4");
    EXPECT_NEAR(offCentre(0), -190, .1f);

    shelf->wares->selectionIndex().Set(30);
    app.Advance(500ms);
    EXPECT_NEAR(offCentre(30), 190, .1f) << "it comes into view at the far edge";
    EXPECT_LE(app.Find("List/Content").transform().childCount(), 6);
    EXPECT_EQ(app.Find<RecyclingScrollerChildrenList>("List").GetRelativeChildOffset(app.Find<ScrollView>("List"), 49),
              (Engine::Vector2{1, 0}));

    shelf->numbers.Set(UpTo(10));
    EXPECT_NEAR(offCentre(0), -190, .1f) << "a change starts over";
    view->binds().Dispose();
    EXPECT_EQ(Titles(), "");
}

TEST(ListDisposables, DisposeWhatLeavesThemAndMayBeCalledBackMeanwhile) {
    ListDisposable<Base::IDisposable> list;
    std::string log;
    const auto item = [&](char name) {
        return Base::Disposable::Create([&, name] { log += name + std::to_string(list.Count()); }).target();
    };
    for (const char name : {'a', 'b', 'c'}) list.Add(item(name));
    // The replaced a sees 3 because d already has its place, and b sees 2 once it is out. Clear
    // empties the list before it disposes, so d and c both see 0. x was never in the list and is
    // not disposed, while f, added after Dispose, is disposed at once.
    list.Set(0, item('d'));
    list.RemoveAt(1);
    EXPECT_THROW(list.RemoveAt(2), Base::ArgumentOutOfRangeException);
    EXPECT_FALSE(list.Remove(item('x')));
    list.Clear();
    list.Insert(0, item('e'));
    list.Dispose();
    list.Add(item('f'));
    EXPECT_EQ(log, "a3b2d0c0e0f0");
}

TEST(ListDisposables, LoseNothingWhenSeveralThreadsAddAndRemoveAtOnce) {
    ListDisposable<Base::IDisposable> list;
    std::atomic<int> disposals = 0;
    std::atomic<int> misses = 0;
    constexpr int PerThread = 2000;
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 4; ++thread) {
        threads.emplace_back([&, thread] {
            for (int step = 0; step < PerThread; ++step) {
                const auto item = Base::Disposable::Create([&] {
                                      ++disposals;
                                      // Calls back into the list during a disposal, which could
                                      // hang if the list held a non-recursive lock while
                                      // disposing.
                                      list.Count();
                                  }).target();
                // In even steps threads 0 and 2 append while 1 and 3 insert at the front, and in
                // odd steps the other way round, so items shift under each other. Index 0 is valid
                // at any size.
                step % 2 == thread % 2 ? list.Add(item) : list.Insert(0, item);
                if (!list.Contains(item) || !list.Remove(item)) ++misses;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(misses, 0);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(disposals, 4 * PerThread);
}

}  // namespace
}  // namespace Vyx::RxMvvm
