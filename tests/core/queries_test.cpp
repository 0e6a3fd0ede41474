/*
 * Checks query chains and the collection helpers around them by comparing whole results on small
 * inputs. Query tests wrap a source through QueryWrapper::Wrap or Of, chain operators, and end in
 * a call that walks the source, such as ToList, Count or Single. Building the chain in the first
 * test reads nothing; the walk does the reading, so captured variables must still be alive then.
 * The later tests cover dictionary merging, the shared empty list and map, sorting, a matrix, a
 * keyed list and binary searches. No test leaves state behind for another, so their order does not
 * matter.
 */
#include <gmock/gmock.h>

#include <cmath>
#include <map>

#include "core/helpers.h"
#include "core/keyed_list.h"
#include "core/mirto/collections.h"
#include "core/ordered_dictionary.h"
#include "core/ordered_hash_set.h"

namespace Vyx::Mirto::Core::Collections {
namespace {

using Portable::Utils::MirtoDictionary;
using testing::ElementsAre;
using testing::Pair;
using testing::StrEq;
using testing::ThrowsMessage;

// Serves as the selector wherever the items themselves are the keys or the values to add up.
constexpr std::identity itself;

template <class T>
Queries::IQueryEnumerable<T> Of(std::initializer_list<T> items) {
    return QueryWrapper::Wrap(std::vector<T>(items));
}

// Compares with 0 rather than 1 because the remainder of a negative odd number is -1 in C++.
bool IsOdd(int number) { return number % 2 != 0; }

// Matches a callable, not a value, so the refused call has to be wrapped in a lambda. The whole
// message must be equal.
auto Refuses(const char* message) { return ThrowsMessage<Base::InvalidOperationException>(StrEq(message)); }

// keyCalls is captured by reference and counted up during walks, so the caller's variable must
// outlive the query. shortest is captured by value because it is gone once this function returns.
Queries::IQueryEnumerable<std::string> LongNamesByLength(std::shared_ptr<std::vector<std::string>> names,
                                                         int& keyCalls) {
    size_t shortest = 3;
    return QueryWrapper::Wrap(std::move(names))
        .Where([shortest](const std::string& name) { return name.size() >= shortest; })
        .OrderBy([&keyCalls](const std::string& name) { return ++keyCalls, name.size(); })
        .Select([](const std::string& name) { return name + "!"; });
}

TEST(Query, OutlivesItsMakerSeesLaterChangesAndSortsStably) {
    auto names = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"tart", "ox", "pie", "loaf"});
    int keyCalls = 0;
    const auto query = LongNamesByLength(names, keyCalls);
    // Building the chain has computed no key yet; the work waits for the first walk.
    EXPECT_EQ(keyCalls, 0);
    EXPECT_THAT(query.ToList(), ElementsAre("pie!", "tart!", "loaf!"));
    // One key per item that passed Where: "ox" is dropped before the sort, and comparisons do not
    // compute keys again.
    EXPECT_EQ(keyCalls, 3);
    names->push_back("bun");
    // From here the query holds the list alone. The next walk still finds it, with "bun" in it,
    // and puts "bun" after "pie" because equal lengths keep their source order.
    names.reset();
    EXPECT_THAT(query.ToList(), ElementsAre("pie!", "bun!", "tart!", "loaf!"));
}

Queries::IQueryEnumerable<int> EvenOnesOfALocalList() {
    std::vector<int> numbers{1, 2, 3, 4, 6};
    // numbers is passed by name, not moved, and dies on return, so the query may not merely refer
    // to it.
    return QueryWrapper::Wrap(numbers).Where([](int number) { return number % 2 == 0; });
}

// The walk comes after the function that made the query has returned, and its list with it.
TEST(Query, KeepsAListGivenByNameAliveAfterItsScopeHasEnded) {
    const auto evens = EvenOnesOfALocalList();
    const auto names = [] {
        std::vector<std::string> local{"tart", "bun"};
        return QueryWrapper::Wrap(local);
    }();
    EXPECT_EQ(evens.Count(), 3);
    EXPECT_EQ(names.Count(), 2);
    EXPECT_THAT(names.ToList(), ElementsAre("tart", "bun"));
}

TEST(Query, OrdersTextKeysAsAReaderDoesAndEqualOnesAsTheyCame) {
    // Two spellings of the same visible word: one code point for the accented letter, or a plain
    // "e" followed by a combining accent. Their bytes differ, yet they rank as equal, so the
    // composed one stays first as it came first.
    const std::string composed = "\u00E9clair", decomposed = "e\u0301clair";
    const auto words =
        Of<std::string>({"banana", "Apple", composed, "apple", "_tag", "2", "10", "Zebra", "eclair", decomposed});
    // Text is compared character by character, so "10" precedes "2". Case decides only between
    // words that are otherwise equal: "apple" moves ahead of "Apple" although it came later, while
    // "Zebra" still ends the list.
    EXPECT_THAT(words.OrderBy(itself).ToList(),
                ElementsAre("_tag", "10", "2", "apple", "Apple", "banana", "eclair", composed, decomposed, "Zebra"));
    EXPECT_THAT(Generic::Collections::Sort(std::vector<std::string>{"b", "B", "a"}).ToList(),
                ElementsAre("a", "b", "B"));
}

TEST(Query, FailsWithTheStatedMessages) {
    const auto none = QueryWrapper::Empty<int>();
    EXPECT_THAT([&] { none.Last(); }, Refuses("Sequence contains no elements"));
    EXPECT_THAT([&] { none.MaxLong(itself); }, Refuses("Sequence contains no elements"));
    // With a predicate the message speaks of a matching element; without one it speaks of the
    // sequence itself. Single and SingleOrDefault follow the same split below.
    EXPECT_THAT([&] { Of({2}).First(IsOdd); }, Refuses("Sequence contains no matching element"));
    EXPECT_THAT([&] { Of({1, 2}).SingleOrDefault(); }, Refuses("Sequence contains more than one element"));
    EXPECT_THAT([&] { Of({1, 3}).Single(IsOdd); }, Refuses("Sequence contains more than one matching element"));
    EXPECT_THAT(
        [&] {
            Of({4, 4}).ToDictionary(itself, itself);
        },
        ThrowsMessage<Base::ArgumentException>(StrEq("An item with the same key has already been added. Key: 4")));
    // The 32-bit sum throws instead of wrapping. SumLong adds the same items in 64 bits:
    // 2147483647 + 1 = 2147483648, which is 1 << 31.
    EXPECT_THROW(Of({INT32_MAX, 1}).SumInteger(itself), Base::OverflowException);
    EXPECT_EQ(Of({INT32_MAX, 1}).SumLong(itself), int64_t{1} << 31);
    EXPECT_EQ(none.FirstOrDefault(), 0);
}

TEST(Query, ChangingTheSourceDuringAWalkThrows) {
    // The list is shared so that the callback changes the very vector being walked. Growing a
    // vector may move its items, so a walk that went on unaware could read freed memory.
    const auto list = std::make_shared<std::vector<int>>(std::vector{1, 2});
    EXPECT_THROW(QueryWrapper::Wrap(list).ForEach([&](int item) { list->push_back(item); }),
                 Base::InvalidOperationException);
    OrderedCollections::OrderedDictionary<int, int> map{{1, 1}, {2, 2}};
    // A view of the keys notices changes made through its map, so removing a key inside the
    // callback ends the walk as well.
    EXPECT_THAT([&] { QueryWrapper::Wrap(map.Keys()).ForEach([&](int key) { map.Remove(key); }); },
                Refuses("EnumFailedVersion"));
}

TEST(Query, SlicesAndCombinesAfreshAtEveryWalk) {
    const auto numbers = Of({3, 1, 3, 2, 1, 4});
    // Except and Intersect also drop repeats and keep the order of the left side, hence {3, 2, 4}
    // and {3, 4}. OrderBy puts false before true, so even numbers lead. Join matches n with the
    // tens of the right side: 1 meets 10 and 11, giving 11 and 12; 2 meets 25, giving 27; 3 meets
    // nothing.
    const std::pair<Queries::IQueryEnumerable<int>, std::vector<int>> cases[] = {
        {numbers.Distinct(), {3, 1, 2, 4}},
        {numbers.Except(std::vector{1}), {3, 2, 4}},
        {numbers.Intersect(std::vector{4, 3, 9}), {3, 4}},
        {numbers.Skip(4).Concat(numbers.Take(1)), {1, 4, 3}},
        {numbers.Take(-1), {}},
        {numbers.TakeWhile(IsOdd), {3, 1, 3}},
        {numbers.SkipWhile(IsOdd), {2, 1, 4}},
        {numbers.OrderBy(IsOdd), {2, 4, 3, 1, 3, 1}},
        {Of({1, 0, 2}).SelectMany([](int count) { return std::vector(count, count); }), {1, 2, 2}},
        {Of({1, 3, 2}).Join(
             Of({10, 25, 11}), itself, [](int n) { return n / 10; }, std::plus()),
         {11, 12, 27}},
        {HelperExt::Pairwise(Of({1, 2, 4}), [](int a, int b) { return b - a; }), {1, 2}},
        {Generic::Collections::Sort(std::vector{2, 3, 1}), {1, 2, 3}}};
    for (const auto& [query, expected] : cases) {
        EXPECT_EQ(query.ToList(), expected);
        // The second walk must give the same list, which fails if an operator keeps a position or
        // a set of seen items from the first.
        EXPECT_EQ(query.ToList(), expected);
    }
}

TEST(Query, FloatingAggregatesFollowTheirRules) {
    // A float cannot hold 16777217, so a running float total would stay at 16777216. The exact
    // result needs a wider total that is narrowed at the end.
    EXPECT_EQ(Of({16777216.f, 1.f, 1.f}).SumFloat(itself), 16777218.f);
    const auto withNan = Of<double>({1, NAN, 2});
    // NaN behaves as if it ranked below every number: the maximum passes over it and the minimum
    // returns it.
    EXPECT_EQ(withNan.MaxDouble(itself), 2);
    EXPECT_TRUE(std::isnan(withNan.MinDouble(itself)));
}

TEST(Query, NarrowsPointersByTheirRunTimeType) {
    struct Ware {
        // The virtual destructor makes the type polymorphic, which a run-time type check through a
        // Ware pointer requires.
        virtual ~Ware() = default;
    };
    struct Loaf : Ware {};
    const Ware ware;
    const Loaf loaf;
    const auto wares = Of<const Ware*>({nullptr, &loaf, &ware});
    // OfType drops the null pointer as well as the plain Ware.
    EXPECT_THAT(wares.OfType<Loaf>().ToList(), ElementsAre(&loaf));
    EXPECT_EQ(wares.LastOrDefault<Loaf>(), &loaf);
    // Cast lets null through, and it checks items as they are walked: Take(2) stops before the
    // plain Ware, whereas Count below reaches it and throws.
    EXPECT_THAT(wares.Cast<Loaf>().Take(2).ToList(), ElementsAre(nullptr, &loaf));
    EXPECT_THROW(wares.Cast<Loaf>().Count(), Base::InvalidCastException);
}

TEST(MirtoDictionary, MergeResolvesCollisionsInPlaceAndAppendsTheRest) {
    using Items = Base::Map<std::string, int>;
    const auto sum = [](const std::string&, int a, int b) { return a + b; };
    Items to{{"b", 10}, {"c", 5}};
    // "b" collides and becomes 10 + 2 = 12 in its old place. "z" and "a" are new and go to the end
    // in the order of the merged map, not sorted.
    MirtoDictionary::Merge(to, Items{{"z", 7}, {"a", 1}, {"b", 2}}, itself, sum);
    MirtoDictionary::Merge(to, "c", 1, sum);
    EXPECT_THAT(QueryWrapper::Wrap(to).ToList(), ElementsAre(Pair("b", 12), Pair("c", 6), Pair("z", 7), Pair("a", 1)));

    Generic::Collections::AccumulateDictionary(to, Items{{"a", INT32_MAX}, {"n", 3}});
    // Accumulating adds 1 + INT32_MAX and wraps around to INT32_MIN, unlike SumInteger, which
    // throws.
    EXPECT_EQ(to.At("a"), INT32_MIN);
    EXPECT_EQ(MirtoDictionary::GetValue(to, "n", [](const std::string&) { return -1; }), 3);
    EXPECT_EQ(MirtoDictionary::TryGetValue(to, "missing", 9), 9);
    EXPECT_EQ(&Generic::Collections::entrySet(to), &to);
}

TEST(CollectionHelpers, GroupCopyAndAppend) {
    // Groups come in the order in which their keys are first met. 2 opens the even group, 1 the
    // odd one, and 4 joins the first: 2 + 4 = 6, then 1.
    const auto groups = Portable::Utils::MirtoList::GroupListBy(
        std::vector{2, 1, 4}, IsOdd, [](bool) { return 0; }, [](int& total, int item) { total += item; });
    EXPECT_THAT(groups.ToList(), ElementsAre(6, 1));

    std::vector target{0, 0, 0, 0};
    // The last argument is the index of the last item to copy, not a count: 2 copies indices 0 to
    // 2. That is why 1 is out of range for a source of one item.
    Arrays::CopyTo(std::vector{1, 2, 3, 4}, target, 2);
    EXPECT_THAT(target, ElementsAre(1, 2, 3, 0));
    EXPECT_THROW(Arrays::CopyTo(std::vector{1}, target, 1), Base::IndexOutOfRangeException);

    OrderedCollections::OrderedHashSet<int> set{3};
    // The set already holds 3, so it keeps its first place and only 1, 2 and 0 are appended.
    CollectionsExtension::AddRange(set, target);
    target.clear();
    CollectionsExtension::AddRange(target, set);
    EXPECT_THAT(target, ElementsAre(3, 1, 2, 0));
    // Text put in for one name is searched for the next: {a} becomes "x{b}", and its {b} then
    // becomes "y". A name without a value, {c}, is left as written.
    EXPECT_EQ(StringReplacementExtensions::Template("{a} and {b} {c}", {{"a", "x{b}"}, {"b", "y"}}), "xy and y {c}");
}

TEST(CollectionHelpers, TheEmptyListIsSharedHoldsNothingAndRefusesChange) {
    using Generic::Collections;
    // Both accessors hand out one object per item type, so the tests compare addresses rather than
    // contents.
    const auto& empty = Collections::EmptyList<int>();
    EXPECT_EQ(&empty, &Collections::EmptyReadonlyList<int>());
    EXPECT_EQ(&empty, &Collections::EmptyList<int>());
    EXPECT_TRUE(empty.IsReadOnly());
    EXPECT_EQ(empty.Count(), 0);
    for (const int index : {0, -1}) {
        // Uses a plain try block because paramName() has to be read from the caught exception.
        // Reaching the line after the access means that nothing was thrown.
        try {
            (void)empty[index];
            ADD_FAILURE() << index;
        } catch (const Base::ArgumentOutOfRangeException& error) {
            EXPECT_EQ(error.paramName(), "It's empty list");
        }
        EXPECT_THROW(empty.Set(index, 1), Base::ArgumentOutOfRangeException);
    }
    const auto readonly = ThrowsMessage<Base::NotSupportedException>(StrEq("It's readonly empty list"));
    EXPECT_THAT([&] { empty.Add(1); }, readonly);
    EXPECT_THAT([&] { empty.Insert(0, 1); }, readonly);
    EXPECT_THAT([&] { empty.RemoveAt(0); }, readonly);
    // Clear and Remove would leave an empty list as it is, so they succeed quietly, while RemoveAt
    // throws like Add and Insert.
    empty.Clear();
    EXPECT_FALSE(empty.Remove(1));
    EXPECT_EQ(empty.IndexOf(1), -1);
    EXPECT_EQ(QueryWrapper::Wrap(std::vector(empty.begin(), empty.end())).Count(), 0);
}

TEST(CollectionHelpers, TheEmptyMapFindsNoKeyAndNamesWhatItWasGiven) {
    using Generic::Collections;
    using Prices = Generic::EmptyDictionaryImpl<std::string, int>;
    const Prices& empty = Collections::EmptyDictionary<std::string, int>();
    const Prices& readonly = Collections::EmptyReadonlyDictionary<std::string, int>();
    EXPECT_EQ(&empty, &readonly);
    EXPECT_THROW((void)empty.At("bread"), Base::KeyNotFoundException);
    // The message shows which overload was called: key and value are joined by " : ", a pair is
    // printed as [key, value].
    EXPECT_THAT([&] { empty.Set("bread", 3); }, ThrowsMessage<Base::NotSupportedException>(
                                                    StrEq("Attempt to .Add element bread : 3 to EmptyDictionary ")));
    EXPECT_THAT(
        [&] {
            empty.Add({"bread", 3});
        },
        ThrowsMessage<Base::NotSupportedException>(StrEq("Attempt to .Add element [bread, 3] to EmptyDictionary ")));
    const auto& maybePrices = Collections::EmptyDictionary<std::string, std::optional<int>>();
    // An empty optional prints as nothing, which leaves two spaces before "to".
    EXPECT_THAT(
        [&] { maybePrices.Add("bun", std::nullopt); },
        ThrowsMessage<Base::NotSupportedException>(StrEq("Attempt to .Add element bun :  to EmptyDictionary ")));
    EXPECT_THAT(
        [&] {
            // Merging into the empty map reaches its key and value form of adding, so the refusal
            // names the first item, "a : 1".
            MirtoDictionary::Merge(empty, Base::Map<std::string, int>{{"a", 1}}, itself,
                                   [](const std::string&, int a, int b) { return a + b; });
        },
        ThrowsMessage<Base::NotSupportedException>(testing::HasSubstr("element a : 1")));
    EXPECT_THAT([&] { empty.Keys().Add("bread"); },
                ThrowsMessage<Base::NotSupportedException>(StrEq("EmptyReadonlyCoolection is readonly")));
    EXPECT_EQ(&empty.Keys(), &empty.Keys());
    EXPECT_NE(static_cast<const void*>(&empty.Keys()), static_cast<const void*>(&empty.Values()));

    // Starts at 7 so that the 0 afterwards proves that a failed lookup resets the output instead
    // of leaving it alone.
    int found = 7;
    EXPECT_FALSE(empty.TryGetValue("bread", found));
    EXPECT_EQ(found, 0);
    RefObject<int> held{7};
    EXPECT_FALSE(Generic::Collections::TryGetValue(empty, "bread", held));
    EXPECT_EQ(held.Value, 0);
    empty.Clear();
    EXPECT_FALSE(empty.Remove("bread"));
    EXPECT_FALSE(empty.ContainsKey("bread"));
    EXPECT_EQ(empty.begin(), empty.end());
}

TEST(CollectionHelpers, SortTakesAComparerOrAThreeWayFunction) {
    using Generic::Collections;
    // A positive result puts the first argument after the second: for 1 and 3 it is 3 - 1 = 2, so
    // 3 comes first.
    const auto descending = [](const int& a, const int& b) { return b - a; };
    const Collections::LambdaComparer<int> comparer(descending);
    EXPECT_EQ(comparer.Compare(1, 3), 2);
    EXPECT_THAT(Collections::Sort(std::vector{2, 3, 1}, comparer).ToList(), ElementsAre(3, 2, 1));
    EXPECT_THAT(Collections::Sort(std::vector{2, 3, 1}, descending).ToList(), ElementsAre(3, 2, 1));
    // 15 and 12 both count as 1, 3 and 7 both as 0, so this also checks that equal items keep
    // their order.
    const auto byTens = [](const int& a, const int& b) { return a / 10 - b / 10; };
    EXPECT_THAT(Collections::Sort(std::vector{15, 3, 12, 7}, byTens).ToList(), ElementsAre(3, 7, 15, 12));
}

TEST(Matrix, ReportsTheCopiedSizeButKeepsItsGrid) {
    Generic::Matrix<int> matrix(2, 3);
    matrix.Fill([](int row, int col) { return row * 10 + col; });
    // GetRows takes a column and walks down the rows: column 1 holds 0 * 10 + 1 = 1 and 1 * 10 + 1
    // = 11.
    EXPECT_THAT(matrix.GetRows(1).ToList(), ElementsAre(1, 11));
    matrix.CopyFrom({{7}}, 1, 1, 1, 2);
    EXPECT_EQ(matrix.At(1, 2), 7);
    // After copying a 1 by 1 block the matrix lists a single cell, (0, 0), which still holds 0. At
    // goes by the 2 by 3 grid, so (1, 2) is reachable and column 3 is not.
    EXPECT_THAT(Generic::Matrix(matrix).ToList(), ElementsAre(0));
    EXPECT_THROW(matrix.At(0, 3), Base::IndexOutOfRangeException);
    EXPECT_THAT([] { Generic::MatrixSize(0, 0); }, ThrowsMessage<Base::ArgumentException>(StrEq("Size is zero")));
}

TEST(KeyedList, TheLastValueTakesARemovedSlot) {
    struct Flare {
        char name = 0;
        int size = 0;
        char key() const { return name; }
    };
    KeyedList<char, Flare> flares;
    // The size records the count before each call: 0, 1, 2 and 3. The second 'c' is not added, so
    // the list holds three values and 'c' keeps size 2.
    for (const char name : {'a', 'b', 'c', 'c'}) flares.Add(name, {name, flares.count()});
    // 'c' moves from the end into slot 0 and 'b' stays at 1. Indices and pointers to the last
    // value therefore do not survive a removal.
    EXPECT_TRUE(flares.RemoveAt(0));
    EXPECT_EQ(flares.count(), 2);
    EXPECT_EQ(flares.Find('c'), &flares[0]);
    EXPECT_EQ(flares[0].size, 2);
    // Find returns a pointer into the list, so the change is visible through the index too.
    flares.Find('b')->size = 9;
    EXPECT_EQ(flares[1].size, 9);
    EXPECT_FALSE(flares.RemoveKey('a'));
    EXPECT_THROW(flares[2], Base::ArgumentOutOfRangeException);
}

TEST(Searches, FindBoundsAndTheEarliestBest) {
    using Search = Yul::Queries::BinarySearchExtension;
    const std::vector sorted{1, 3, 3, 5};
    // Each row is a value, the first index holding at least it, and the last index holding at most
    // it. When nothing fits, the first is the length, 4, and the last is -1. For 4, which is
    // absent, the two cross: 3 and 2.
    for (const auto& [value, first, last] : {std::tuple{0, 0, -1}, {3, 1, 2}, {4, 3, 2}, {6, 4, 3}}) {
        EXPECT_EQ(Search::BinarySearchFirst(sorted, value, std::greater_equal()), first);
        EXPECT_EQ(Search::BinarySearchLast(sorted, value, std::less_equal()), last);
    }
    // The answer is a position in key order, not a key or a value; when every key is smaller it is
    // the size of the map, 2.
    EXPECT_EQ(Search::FindFirstIndexGreaterThanOrEqualTo(std::map<float, int>{{1.f, 0}, {2.f, 0}}, 1.5f), 1);
    EXPECT_EQ(Search::FindFirstIndexGreaterThanOrEqualTo(std::map<int, int>{{1, 0}, {2, 0}}, 2), 1);
    EXPECT_EQ(Search::FindFirstIndexGreaterThanOrEqualTo(std::map<int, int>{{1, 0}, {2, 0}}, 3), 2);
    // The functors are of no size and are resolved as the search is compiled.
    static_assert(std::is_empty_v<Search::StackAllocatedInt32LessThan>);
    static_assert(Search::StackAllocatedFloatLessThanOrEquals().Evaluate(1.5f, 1.5f));
    static_assert(!Search::StackAllocatedInt32GreaterThan().Evaluate(2, 2));
    const std::vector scores{0.5f, 1.5f, 1.5f, 3.f};
    for (const auto& [value, first, last] : {std::tuple{1.5f, 1, 2}, {2.f, 3, 2}, {-1.f, 0, -1}}) {
        EXPECT_EQ(Search::BinarySearchFirst(scores, value, Search::StackAllocatedFloatGreaterThanOrEquals()), first);
        EXPECT_EQ(Search::BinarySearchLast(scores, value, Search::StackAllocatedFloatLessThanOrEquals()), last);
        // The first item above a value directly follows the last one not above it: for 1.5 that is
        // 3 = 2 + 1, for -1 it is 0 = -1 + 1.
        EXPECT_EQ(Search::BinarySearchFirst(scores, value, Search::StackAllocatedFloatGreaterThan()),
                  Search::BinarySearchLast(scores, value, Search::StackAllocatedFloatLessThanOrEquals()) + 1);
    }
    std::vector<int> ints{1, 3, 3, 5};
    EXPECT_EQ(Search::BinarySearchLast(ints, 3, Search::StackAllocatedInt32LessThan()), 0);
    EXPECT_EQ(Search::BinarySearchFirst(ints, 3, Search::StackAllocatedInt32GreaterThan()), 3);
    EXPECT_EQ(Search::BinarySearchLast(ints, 3, Search::StackAllocatedInt32LessThanOrEquals()), 2);
    EXPECT_EQ(Search::BinarySearchFirst(ints, 3, Search::StackAllocatedInt32GreaterThanOrEquals()), 1);
    EXPECT_EQ(Search::BinarySearchLast(scores, 1.5f, Search::StackAllocatedFloatLessThan()), 0);

    using Qev::Queries::EnumerableExtensions;
    const std::vector prices{30, 71, 75, 22};
    // The scores are 3, 7, 7 and 2, and of the two equal best ones the earlier wins, so 71 and not
    // 75.
    EXPECT_EQ(EnumerableExtensions::MostSuitable(prices, [](int price) { return price / 10; }), 71);
    // The predicate leaves 71 and 75, and less prefers the smaller; without the predicate 22 would
    // win. If nothing passes, as below, the result is 0.
    EXPECT_EQ(EnumerableExtensions::MostSuitable(prices, std::less<int>(), IsOdd), 71);
    EXPECT_EQ(EnumerableExtensions::MostSuitable(std::vector{2}, itself, IsOdd), 0);
}

}  // namespace
}  // namespace Vyx::Mirto::Core::Collections
