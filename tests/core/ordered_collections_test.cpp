/*
 * Tests insertion-ordered dictionaries and sets, a linked list with pooled nodes, and a hash set,
 * checking contents, walking order and exact refusal messages. Two tests drive the containers with
 * random operations and compare them with simple standard-library models; the others trace small
 * fixed cases. A recurring rule is that a structural change makes an enumerator already under way
 * refuse its next move. `Walk` and `Refuses` turn a container into a comparable vector and an
 * exception into a matcher.
 */
#include <gmock/gmock.h>

#include <set>

#include "base/random.h"
#include "core/hash_set.h"
#include "core/ordered_dictionary.h"
#include "core/ordered_hash_set.h"

namespace OrderedCollections {
namespace {

using Internal::HashSet;
using Internal::LinkedList;
using Internal::LinkedListNode;
using testing::ElementsAre;
using testing::StrEq;
using testing::ThrowsMessage;

template <class Range>
auto Walk(const Range& range) {
    // The parentheses matter: braces would build a vector holding the two iterators instead of the
    // elements between them.
    return std::vector(range.begin(), range.end());
}

// Matches a callable that throws this exception type with exactly this text, so callers wrap the
// refused operation in a lambda.
auto Refuses(const char* message) { return ThrowsMessage<Base::InvalidOperationException>(StrEq(message)); }

TEST(OrderedCollections, ARandomRunWalksLikeAPlainList) {
    Base::Random random(7);
    OrderedDictionary<int64_t, int> dictionary;
    OrderedHashSet<int64_t> set;
    // The model is a plain vector in insertion order, searched linearly, so its behaviour is easy
    // to trust as the reference.
    std::vector<std::pair<int64_t, int>> model;
    for (int step = 0; step < 10'000; ++step) {
        // On odd steps the key is shifted by 33 bits, so 3 becomes 25769803776. Such keys have 32
        // zero low bits and would all collapse to 0 if a container cut them to 32 bits.
        const int64_t key = int64_t{random.Next(-40, 40)} << (step % 2 * 33);
        const auto entry = std::ranges::find(model, key, &std::pair<int64_t, int>::first);
        const bool present = entry != model.end();
        const int action = random.Next(1000);
        ASSERT_EQ(dictionary.ContainsKey(key), present);
        // Clearing is kept rare, one action value in a thousand, so that the containers have time
        // to fill between clears.
        if (action == 0) {
            dictionary.Clear();
            set.Clear();
            model.clear();
        } else if (action < 400) {
            ASSERT_EQ(dictionary.Remove(key), present);
            ASSERT_EQ(set.Remove(key), present);
            if (present) model.erase(entry);
        } else {
            // A present key must go through `Set`, since `Add` refuses duplicates. An absent one
            // takes either path depending on whether `action` is odd, so both ways of inserting
            // are exercised. The model updates a present entry in place, which requires `Set` to
            // keep its position.
            present || action % 2 ? dictionary.Set(key, step) : dictionary.Add(key, step);
            ASSERT_EQ(set.Add(key), !present);
            (present ? *entry : model.emplace_back(key, 0)).second = step;
        }
        // The full comparison is made on every sixteenth step only; the return values are checked
        // on all of them.
        if (step % 16 != 0) continue;
        ASSERT_EQ(Walk(dictionary), model);
        ASSERT_EQ(Walk(set), dictionary.Keys().ToList());
    }
}

TEST(OrderedDictionary, AWalkSurvivesReplacedValuesButNoStructuralChange) {
    OrderedDictionary<int, std::string> wares{{5, "loaf"}, {1, "bun"}, {3, "pie"}};
    std::string seen;
    for (const auto& [id, name] : wares) {
        // Key 3 exists already, so this replaces a value without changing the structure. The walk
        // reaches it last and must read the new text.
        wares.Set(3, "tart");
        seen += name;
    }
    EXPECT_EQ(seen, "loafbuntart");

    const auto removeLast = [&] {
        for (const auto& [id, name] : wares) {
            // Removing the entry being visited does not fail by itself. `name` is still read on
            // the next line, and the refusal comes when the loop tries to move on, even though no
            // entry is left.
            if (id == 3) wares.Remove(id);
            seen = name;
        }
    };
    EXPECT_THAT(removeLast, Refuses("EnumFailedVersion"));
    EXPECT_EQ(seen, "tart");

    wares.Clear();
    auto walk = wares.GetEnumerator();
    // Clearing an empty dictionary still counts as a change and invalidates the walk; `Reset`
    // makes the enumerator usable again.
    wares.Clear();
    EXPECT_THAT([&] { walk.MoveNext(); }, Refuses("EnumFailedVersion"));
    walk.Reset();
    EXPECT_FALSE(walk.MoveNext());
}

TEST(OrderedDictionary, RefusalsNameTheKeyAndChangeNothing) {
    OrderedDictionary<int, std::string> wares{{5, "loaf"}};
    EXPECT_THAT([&] { wares.Add(5, "bun"); },
                ThrowsMessage<Base::ArgumentException>(
                    StrEq("Can't add value bun because there's already key 5 with value loaf")));
    // Reading a missing key through the index operator throws rather than inserting a default.
    EXPECT_THAT([&] { wares[6]; }, ThrowsMessage<Base::KeyNotFoundException>(
                                       StrEq("The given key '6' was not present in the dictionary.")));
    // Removal by pair needs the value to match too; key 5 holds "loaf", so nothing goes.
    EXPECT_FALSE(wares.Remove({5, "bun"}));
    std::vector<std::string> names(1);
    // One name does not fit at offset 1 of a one-element vector, and the copy is refused.
    EXPECT_THROW(wares.Values().CopyTo(names, 1), Base::ArgumentException);
    wares.Values().CopyTo(names, 0);
    EXPECT_THAT(names, ElementsAre("loaf"));
}

TEST(OrderedDictionary, CopiesAreIndependentAndMovesKeepWorking) {
    OrderedDictionary<int, int> original{{1, 10}, {2, 20}};
    auto copy = original;
    // Removing from both the copy and the moved-to dictionary shows that neither relies on the
    // storage or links of the other or of `original`.
    copy.Remove(1);
    auto moved = std::move(original);
    moved.Remove(2);
    EXPECT_THAT(Walk(copy.Values()), ElementsAre(20));
    EXPECT_THAT(Walk(moved.Values()), ElementsAre(10));
}

TEST(OrderedHashSet, FiltersKeepTheOrderOfTheSurvivors) {
    OrderedHashSet<int> ids{7, 3, 0, 9, 4};
    EXPECT_EQ(ids.RemoveWhere([](int id) { return id == 3 || id == 4; }), 2);
    EXPECT_THAT(Walk(ids), ElementsAre(7, 0, 9));
    // The survivors keep the set's own order, 7 before 9, not the order of the argument; 100 is
    // not added.
    ids.IntersectWith(std::vector{9, 7, 100});
    EXPECT_THAT(Walk(ids), ElementsAre(7, 9));
    EXPECT_THROW(ids.UnionWith(std::vector<int>()), Base::NotSupportedException);
}

TEST(LinkedList, LinksAnywhereAndRefusesForeignNodes) {
    LinkedList<int> list(std::vector{2, 4});
    // The list grows as 1 2 4, then 1 2 3 4, then 1 2 3 4 1, and finally gets 0 in front. The
    // second 1 gives `FindLast` something to tell apart from the first.
    list.AddBefore(list.first(), 1);
    list.AddAfter(list.Find(2), 3);
    list.AddAfter(list.last(), 1);
    list.AddFirst(0);
    EXPECT_THAT(Walk(list), ElementsAre(0, 1, 2, 3, 4, 1));
    EXPECT_EQ(list.FindLast(1), list.last());
    EXPECT_FALSE(list.first()->previous());

    LinkedList<int> other;
    // A node can be removed only through the list that owns it, and cannot be added anywhere while
    // it is still attached.
    EXPECT_THAT([&] { other.Remove(list.first()); }, Refuses("ExternalLinkedListNode"));
    EXPECT_THAT([&] { other.AddLast(list.first()); }, Refuses("LinkedListNodeIsAttached"));
    EXPECT_THAT([&] { other.RemoveLast(); }, Refuses("LinkedListEmpty"));
}

TEST(LinkedList, ThePoolKeepsABoundedNumberOfNodesThatNobodyHolds) {
    // A type local to this test gives `LinkedListNode` its own instantiation, whose pool no other
    // test can have filled.
    struct Ware {
        int id = 0;
    };
    using Node = LinkedListNode<Ware>;
    Node::Handle held;
    {
        LinkedList<Ware> list;
        for (int i = 1; i <= 100'000; ++i) list.AddLast(Ware{i});
        held = list.first();
        list.RemoveFirst();
        // The removed node is still referenced by `held`, so it must not enter the pool.
        EXPECT_EQ(Node::NodePool().count(), 0);
    }
    // Destroying the list releases 99,999 nodes, of which the pool retains 150.
    EXPECT_EQ(Node::NodePool().count(), 150);

    LinkedList<Ware> next;
    // The 200 additions use up the 150 pooled nodes and need 50 more. None may be `held`, or its
    // holder would see the value change to 1.
    for (int i = 0; i < 200; ++i) ASSERT_NE(next.AddLast(Ware{1}), held);
    EXPECT_EQ(Node::NodePool().count(), 0);
    // Removal resets the value from 1 to its default and detaches the node, so a held handle no
    // longer leads into a list.
    EXPECT_EQ(held->value().id, 0);
    EXPECT_EQ(held->list(), nullptr);
    EXPECT_FALSE(held->next());
}

TEST(HashSet, GrowsThroughPrimesAndReusesVacatedSlots) {
    HashSet<int> set;
    // Collects the distinct capacities. The fourth item forces 3 up to 7, the eighth 17 and the
    // eighteenth 37: twice the old size, raised to a prime.
    Base::Set<int> capacities;
    for (int i = 0; i < 18; ++i) {
        set.Add(i);
        capacities.Add(set.capacity());
    }
    EXPECT_THAT(capacities.ToList(), ElementsAre(3, 7, 17, 37));

    set.RemoveWhere([](int item) { return item > 3; });
    set.TrimExcess();
    set.Remove(1);
    // 40 takes the slot that 1 vacated, and because a walk follows the slots it appears second,
    // not last.
    set.Add(40);
    EXPECT_THAT(set.ToArray(), ElementsAre(0, 40, 2, 3));
    // Ten inputs hold two distinct values, and the capacity follows the distinct count.
    EXPECT_EQ(HashSet<int>(std::vector{1, 2, 1, 2, 1, 2, 1, 2, 1, 2}).capacity(), 3);
}

TEST(HashSet, CopiesOnlyWithinTheArrayAndAStaleWalkFails) {
    HashSet<int> set;
    // Starts at 7 to show that a failed lookup overwrites it with 0.
    int found = 7;
    EXPECT_FALSE(set.TryGetValue(3, found) || set.Contains(3) || set.Remove(3));
    EXPECT_EQ(found, 0);
    EXPECT_EQ(set.capacity(), 0) << "asking allocates nothing";
    for (int item : {4, 5}) set.Add(item);

    struct Copy {
        int index, count;
        const char* refusal;
    };
    // With three array slots, {1, 2} fits exactly, {2, 2} would need a fourth, and {4, 0} starts
    // past the end even though it copies nothing.
    const Copy copies[] = {{3, 0, ""},
                           {1, 2, ""},
                           {-1, 0, "arrayIndex: NeedNonNegNum"},
                           {0, -1, "count: NeedNonNegNum"},
                           {4, 0, "ArrayPlusOffTooSmall"},
                           {2, 2, "ArrayPlusOffTooSmall"}};
    std::vector<int> array(3);
    for (const auto& [index, count, refusal] : copies) {
        std::string said;
        try {
            set.CopyTo(array, index, count);
        } catch (const Base::ArgumentException& error) {
            said = (error.paramName().empty() ? "" : error.paramName() + ": ") + error.message();
        }
        EXPECT_EQ(said, refusal) << index << ", " << count;
    }
    // The refused calls wrote nothing; 4 and 5 come from the {1, 2} row.
    EXPECT_THAT(array, ElementsAre(0, 4, 5));

    auto walk = set.GetEnumerator();
    set.Remove(4);
    EXPECT_THAT([&] { walk.MoveNext(); }, Refuses("EnumFailedVersion"));
}

TEST(HashSet, ItsAlgebraAgreesWithAReferenceSet) {
    Base::Random random(3);
    // Few items from a tiny range make duplicates, overlaps and empty inputs common.
    const auto draw = [&] {
        std::vector<int> items(random.Next(7));
        for (int& item : items) item = random.Next(5);
        return items;
    };
    const auto check = [](const HashSet<int>& set, const auto& other) {
        // `std::set` removes duplicates and sorts, and `std::ranges::includes` needs sorted input.
        const std::set<int> a(set.begin(), set.end()), b(other.begin(), other.end());
        EXPECT_EQ(set.IsSubsetOf(other), std::ranges::includes(b, a));
        EXPECT_EQ(set.IsProperSubsetOf(other), std::ranges::includes(b, a) && a != b);
        EXPECT_EQ(set.IsSupersetOf(other), std::ranges::includes(a, b));
        EXPECT_EQ(set.IsProperSupersetOf(other), std::ranges::includes(a, b) && a != b);
        EXPECT_EQ(set.SetEquals(other), a == b);
        // The operations change a set in place, so each one gets its own copy.
        HashSet<int> both = set, onlyMine = set, onlyOne = set;
        both.IntersectWith(other);
        onlyMine.ExceptWith(other);
        onlyOne.SymmetricExceptWith(other);
        EXPECT_EQ(set.Overlaps(other), both.count() > 0);
        for (int item = 0; item < 5; ++item) {
            EXPECT_EQ(both.Contains(item), a.contains(item) && b.contains(item));
            EXPECT_EQ(onlyMine.Contains(item), a.contains(item) && !b.contains(item));
            EXPECT_EQ(onlyOne.Contains(item), a.contains(item) != b.contains(item));
        }
    };
    for (int round = 0; round < 500 && !HasFailure(); ++round) {
        HashSet<int> set(draw());
        // Removing an item can leave a vacated slot, so the algebra is also run on sets with gaps.
        set.Remove(random.Next(5));
        check(set, draw());
        check(set, HashSet<int>(draw()));
    }
}

TEST(HashSet, HonoursItsComparer) {
    // Items that compare equal must also hash equally: 21 and 1 both give 1.
    struct LastDigit : Internal::EqualityComparer<int> {
        bool Equals(const int& x, const int& y) const override { return x % 10 == y % 10; }
        int GetHashCode(const int& item) const override { return item % 10; }
    };
    const HashSet<int> one(std::vector{1}, std::make_shared<LastDigit>());
    int stored = 0;
    EXPECT_TRUE(one.TryGetValue(21, stored));
    // The lookup returns the stored item, not the 21 that was asked for.
    EXPECT_EQ(stored, 1);

    const HashSet<int> plainOne(std::vector{1}), two(std::vector{1, 2}), reversed(std::vector{2, 1});
    const auto comparer = HashSet<int>::CreateSetComparer();
    // The set comparer accepts sets whose item comparers differ.
    EXPECT_TRUE(comparer.Equals(&plainOne, &one));
    // Checked both ways round, because {1} lies within {1, 2} and a one-sided containment test
    // would pass in one direction.
    EXPECT_FALSE(comparer.Equals(&two, &one));
    EXPECT_FALSE(comparer.Equals(&one, &two));
    EXPECT_EQ(comparer.GetHashCode(&two), comparer.GetHashCode(&reversed));
}

}  // namespace
}  // namespace OrderedCollections
