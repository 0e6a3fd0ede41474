/*
 * Tests the lists and dictionaries that follow a stream of snapshots or another list. The
 * fixture's log takes in the making and disposal of cards, the change events and the selection
 * callbacks, so an expectation on it checks the order between them as well as the events
 * themselves. `TakeLog` empties the log, which lets each step of a test be checked on its own.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <numeric>

#include "ui/collections/managed_dictionary.h"
#include "ui/collections/selection_lists.h"

namespace Vyx::RxMvvm {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Log = std::vector<std::string>;
using Numbers = std::vector<int>;

/// An item view model that writes its disposal into the log.
class Card : public ISelectable, public virtual Base::IDisposable {
public:
    // Keeps a reference to the log, so a card must not outlive the fixture.
    Card(int number, Log& log) : number(number), _log(log) {}

    Rx::Command<> select() const override { return _select; }
    Rx::Property<bool> isSelected() const override { return _isSelected; }
    void Dispose() override { _log.push_back("dispose " + std::to_string(number)); }

    const int number;

private:
    Log& _log;
    Rx::Command<> _select;
    Rx::Property<bool> _isSelected;
};
using CardPtr = std::shared_ptr<Card>;

class DerivedCollections : public testing::Test {
protected:
    void Note(const std::string& what, int number) { log.push_back(what + " " + std::to_string(number)); }
    // `std::exchange` leaves an empty log behind, so the next expectation sees only what happened
    // since.
    Log TakeLog() { return std::exchange(log, {}); }

    // Subscribe after creating the list: what it made or added at its start is then not noted as
    // an event. A move is noted by its new index only.
    void Watch(const auto& list) {
        list.ObserveAdd().Subscribe([this](const auto& event) { Note("add at", event.index); }).AddTo(watching);
        list.ObserveRemove().Subscribe([this](const auto& event) { Note("remove at", event.index); }).AddTo(watching);
        list.ObserveReplace().Subscribe([this](const auto& event) { Note("replace at", event.index); }).AddTo(watching);
        list.ObserveMove().Subscribe([this](const auto& event) { Note("move to", event.newIndex); }).AddTo(watching);
        list.ObserveReset().Subscribe([this] { log.push_back("reset"); }).AddTo(watching);
    }

    Log log;
    // Notes the number before the card exists, so "make" stands ahead of the event that announces
    // the card.
    const std::function<CardPtr(int)> makeCard = [this](int number) {
        Note("make", number);
        return std::make_shared<Card>(number, log);
    };
    Base::CompositeDisposable watching;
};

TEST_F(DerivedCollections, FollowerEditsLittleAndRebuildsOnALargeChange) {
    const Rx::Property<Numbers> snapshots({1, 2, 3, 4, 5});
    const auto list = Follow(snapshots);
    Watch(*list);

    // Moving the 1 from the front to the back takes two edits, a remove at 0 and an add at 4, and
    // the other four items stay untouched.
    snapshots.Set({2, 3, 4, 5, 1});
    EXPECT_THAT(TakeLog(), ElementsAre("remove at 0", "add at 4"));
    snapshots.Set({2, 3, 9, 5, 1});
    EXPECT_THAT(TakeLog(), ElementsAre("replace at 2"));

    // Going from five items to sixteen takes at least eleven edits, and the list is rebuilt
    // instead: one reset and sixteen adds make the 17 entries.
    Numbers many(16);
    std::iota(many.begin(), many.end(), 0);
    snapshots.Set(many);
    EXPECT_EQ(log.size(), 17u);
    EXPECT_EQ(TakeLog().front(), "reset");

    // A disposed follower ignores new snapshots but keeps its last items.
    list->Dispose();
    snapshots.Set({});
    EXPECT_THAT(log, IsEmpty());
    EXPECT_EQ(list->ToVector(), many);
}

TEST_F(DerivedCollections, FollowerAppliesASnapshotCausedByItsOwnEventAfterwards) {
    const Rx::Subject<Numbers> snapshots;
    const auto list = Follow(snapshots);
    // The first add sends an empty snapshot while the list is still taking in {1, 2, 3}. Applied
    // on the spot, it would be followed by the remaining adds; the count of 0 shows that it waits
    // for them.
    list->ObserveAdd().Take(1).Subscribe([&] { snapshots.OnNext({}); }).AddTo(watching);
    snapshots.OnNext({1, 2, 3});
    EXPECT_EQ(list->Count(), 0);
}

TEST_F(DerivedCollections, MappedListDisposesWhatLeavesItAtTheRightMoment) {
    Rx::List<int> source({1, 2, 3});
    const auto cards = ToDisposableSelectionCollection(source, makeCard);
    Watch(*cards);
    EXPECT_THAT(TakeLog(), ElementsAre("make 1", "make 2", "make 3"));

    // The source goes from 1, 2, 3 to 2, 3, 1, then 3, 1, then 4, 1. A removed card is disposed
    // after its event. In a replace the old card is disposed first, then the new one is made, and
    // the event comes last.
    source.Move(0, 2);
    source.RemoveAt(0);
    source.Set(0, 4);
    EXPECT_THAT(TakeLog(), ElementsAre("move to 2", "remove at 0", "dispose 2", "dispose 3", "make 4", "replace at 0"));
    // On a clear the event also comes first, then the cards are disposed in list order.
    source.Clear();
    source.Add(5);
    EXPECT_THAT(TakeLog(), ElementsAre("reset", "dispose 4", "dispose 1", "make 5", "add at 0"));

    // The second call must not dispose card 5 again. The list still holds that card afterwards,
    // and the 6 added to the source no longer makes one.
    cards->Dispose();
    cards->Dispose();
    source.Add(6);
    EXPECT_THAT(TakeLog(), ElementsAre("dispose 5"));
    EXPECT_EQ(cards->Count(), 1);
}

// The log has no "dispose" entry: a plain `Transform` lets card 1 go without disposing it.
// Disposing `connected` ends the mapping, so the 3 makes no card, while card 2 stays readable.
TEST_F(DerivedCollections, MappedListWithoutADisposerOnlyDrops) {
    const auto source = std::make_shared<Rx::List<int>>(Numbers{1});
    const auto cards = Transform(source, makeCard);
    const auto connected = DisposableReadOnlyReactiveCollection::Create(cards, cards);
    source->Set(0, 2);
    connected->Dispose();
    source->Add(3);
    EXPECT_THAT(log, ElementsAre("make 1", "make 2"));
    EXPECT_EQ(connected->At(0)->number, 2);
}

TEST_F(DerivedCollections, KeyedListKeepsTheItemOfASurvivingKeyAndFilters) {
    using Stock = Base::Map<int, int>;
    using Entry = std::pair<int, int>;
    // Only entries with a positive amount get a card, so key 2 never makes one. In the second
    // snapshot key 1 falls to 0 and its card is disposed; key 3 changes from 1 to 7 but keeps its
    // card, as there is no second "make 3".
    const Rx::Property<Stock> stock({{1, 5}, {2, 0}, {3, 1}});
    const auto cards = ToDisposableSelectionCollection(
        stock, &Entry::first, [&](const Entry& entry) { return makeCard(entry.first); },
        [](const Entry& entry) { return entry.second > 0; });
    EXPECT_THAT(TakeLog(), ElementsAre("make 1", "make 3"));

    stock.Set({{1, 0}, {2, 0}, {3, 7}});
    EXPECT_THAT(TakeLog(), ElementsAre("dispose 1"));
    EXPECT_EQ(cards->ValueAt(0).Get<Card>().number, 3);
}

TEST_F(DerivedCollections, SelectionStaysAtItsPositionWhileItemsMove) {
    const Rx::Property<Numbers> snapshots({1, 2, 3});
    const auto cards = ToDisposableSelectionCollection(snapshots, makeCard);
    const auto selection = SubscribeSelectedElement(
        cards, true, [&](const CardPtr& card) { Note("select", card->number); },
        [&](const CardPtr& card) { Note("unselect", card->number); });
    const CardPtr first = cards->At(0);
    // Drops the three "make" entries from the start.
    TakeLog();

    first->select().Execute();
    cards->At(1)->select().Execute();
    EXPECT_THAT(TakeLog(), ElementsAre("select 1", "unselect 1", "select 2"));
    // The selected position is 1 and still holds card 2, yet the callbacks run again because the
    // list has changed. They must therefore cope with the same item being unselected and selected.
    snapshots.Set({1, 2, 3, 4});
    EXPECT_THAT(TakeLog(), ElementsAre("make 4", "unselect 2", "select 2"));
    // Without card 1, position 1 holds card 3, so the selection passes to it. Card 1 is disposed
    // only after the callbacks have run.
    snapshots.Set({2, 3, 4});
    EXPECT_THAT(TakeLog(), ElementsAre("unselect 2", "select 3", "dispose 1"));
    EXPECT_EQ(selection->selectedItem().value()->number, 3);

    // The test's own pointer keeps card 1 alive after its disposal, so its command can still be
    // executed; the selection has to stay at 1.
    first->select().Execute();
    EXPECT_EQ(cards->selectionIndex().value(), 1) << "an item that has left no longer selects";
    // Card 3 is the selected one, and selecting it again clears the selection: the index becomes
    // -1 and the item null.
    cards->At(1)->select().Execute();
    EXPECT_EQ(cards->selectionIndex().value(), -1);
    EXPECT_EQ(selection->selectedItem().value(), nullptr);
}

TEST_F(DerivedCollections, ElementStreamsGiveADefaultOutsideTheListAndIgnoreAReset) {
    SelectionCollectionModel<int> list(Numbers{7, 8});
    Numbers selected, second;
    list.ObserveSelectedElement().Subscribe([&](int value) { selected.push_back(value); }).AddTo(watching);
    list.ObserveElementAt(1).Subscribe([&](int value) { second.push_back(value); }).AddTo(watching);
    EXPECT_EQ(list.IndexOf(8), 1);

    list.selectionIndex().Set(1);
    list.Insert(0, 6);
    list.Clear();
    // A 0 is the default `int` for no selected element. With index 1 the stream gives 8, and 7
    // once the 6 is inserted in front.
    EXPECT_THAT(selected, ElementsAre(0, 0, 8, 7, 0));
    // Position 1 holds 8 at first and 7 after the insert. The clear adds nothing here, not even a
    // default.
    EXPECT_THAT(second, ElementsAre(8, 7));
    EXPECT_EQ(list.IndexOf(8), -1);
}

TEST_F(DerivedCollections, SubscribedTargetIsReplacedAndThenFollows) {
    const Rx::Property<Numbers> snapshots({1, 2});
    // The 99 gives way to the items of the first snapshot without being passed to the drop
    // callback.
    const auto target = std::make_shared<SelectionCollectionModel<int>>(Numbers{99});
    const Base::Disposable link = SubscribeSelectionCollection(
        snapshots, nullptr, target, [](int number) { return number * 10; }, [&](int item) { Note("drop", item); });
    snapshots.Set({2, 3});
    link.Dispose();
    snapshots.Set({});
    EXPECT_THAT(target->items(), ElementsAre(20, 30));
    // Both items of the first snapshot are dropped, although the second one contains the 2 as
    // well. Disposing the link drops nothing: 20 and 30 stay in the target.
    EXPECT_THAT(log, ElementsAre("drop 10", "drop 20"));
}

TEST_F(DerivedCollections, ManagedDictionaryRemovesBeforeItAddsAndDisposesEachValueOnce) {
    Numbers live{1, 2};
    // The subject carries a pointer to `live`, so editing the vector has no effect until `OnNext`
    // sends the pointer again.
    const Rx::BehaviorSubject<const Numbers*> world(&live);
    const auto update = [&](const CardPtr& card, int number) {
        Note("update", number);
        return card;
    };
    const auto cards = ToManagedReactiveDictionary(world, std::identity(), makeCard, update);
    cards->ObserveRemove().Subscribe([&](const auto& event) { Note("removed", event.key); }).AddTo(watching);
    EXPECT_THAT(TakeLog(), ElementsAre("make 1", "make 2"));

    // Key 1 is removed and disposed before key 3 is made. The rest follows the order of the
    // snapshot, 3 before 2, and a key that stays is updated, not made again.
    live = {3, 2};
    world.OnNext(&live);
    EXPECT_THAT(TakeLog(), ElementsAre("removed 1", "dispose 1", "make 3", "update 2"));

    // The duplicate key is refused before anything changes: no card is made or disposed. The next
    // snapshot removes 3, which shows that the old entries were still in place.
    live = {4, 4};
    EXPECT_THROW(world.OnNext(&live), Base::ArgumentException);
    EXPECT_THAT(log, IsEmpty());
    live = {2};
    world.OnNext(&live);
    EXPECT_THAT(TakeLog(), ElementsAre("removed 3", "dispose 3", "update 2"));

    // Unlike the lists above, a disposed dictionary ends up empty, and its value is disposed once
    // in spite of the second call.
    cards->Dispose();
    cards->Dispose();
    world.OnNext(&live);
    EXPECT_THAT(TakeLog(), ElementsAre("dispose 2"));
    EXPECT_EQ(cards->Count(), 0);
}

TEST_F(DerivedCollections, ManagedDictionaryFiltersAndCleansUpAfterAFailedStart) {
    const Rx::Property<Numbers> snapshots({-1, 1, 2});
    const auto isPositive = [](int number) { return number > 0; };
    const auto failOnTwo = [&](int number) {
        if (number == 2) throw Base::InvalidOperationException();
        return makeCard(number);
    };
    // The filter drops -1, card 1 is made and the 2 throws. The caller gets the exception, but
    // card 1 must be disposed first, and the subscription must be gone too, or the 5 would make a
    // card.
    EXPECT_THROW(ToManagedReactiveDictionary(snapshots, isPositive, std::identity(), failOnTwo),
                 Base::InvalidOperationException);
    snapshots.Set({5});
    EXPECT_THAT(log, ElementsAre("make 1", "dispose 1"));
}

}  // namespace
}  // namespace Vyx::RxMvvm
