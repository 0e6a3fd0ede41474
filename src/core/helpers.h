#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/collections.h"
#include "base/text.h"
#include "core/mirto/query.h"

/// Bulk operations on any collection.
struct CollectionsExtension {
    static void AddRange(auto& destination, const auto& source) {
        if constexpr (requires { destination.push_back(*std::begin(source)); }) {
            if (static_cast<const void*>(&destination) == &source) return AddCopy(destination);
            destination.insert(destination.end(), std::begin(source), std::end(source));
        } else {
            for (const auto& item : source) destination.Add(item);
        }
    }

private:
    template <class List>
    static void AddCopy(List& list) {
        const List copy = list;
        list.insert(list.end(), copy.begin(), copy.end());
    }
};

/// Small operations on lists and sequences.
struct HelperExt {
    /// The position of the first match, or -1. The predicate may change the list.
    static int FindIndex(const auto& source, auto match) {
        for (int i = 0; i < Base::Count(source); ++i) {
            if (match(source[i])) return i;
        }
        return -1;
    }

    /// A lazy query of `resultSelector(previous, next)` for each pair of neighbours.
    template <class Range>
    static auto Pairwise(Range&& source, auto resultSelector) {
        const auto items = Vyx::Mirto::Core::Collections::QueryWrapper::Wrap(std::forward<Range>(source));
        using T = typename decltype(items)::value_type;
        const auto withPrevious = [previous = std::optional<T>()](const T& item) mutable {
            return std::pair(std::exchange(previous, item), item);
        };
        return items.Select(withPrevious).Skip(1).Select([resultSelector](const auto& neighbours) {
            return resultSelector(*neighbours.first, neighbours.second);
        });
    }
};

/// Fills named placeholders in a text.
struct StringReplacementExtensions {
    /// Replaces each "{key}" by its value, entry after entry, so a later entry also fills what an earlier one put in.
    static std::string Template(std::string source, const Base::Map<std::string, std::string>& values) {
        for (const auto& [key, value] : values) source = Base::Replace(source, "{" + key + "}", value);
        return source;
    }
};

/// The platform texts of the analytics envelope.
struct ApplicationUtilities {
    static std::string OSName() { return "unknown"; }
    static std::string OSVersion() { return "unknown"; }
};

namespace Vyx::Yul::Queries {

/// Searches in sorted lists. A comparer is called with an element and the value, like `std::greater_equal<>`, or is a
/// compare functor, whose `Evaluate(element, value)` says the same.
struct BinarySearchExtension {
    /// A comparison of two `T` that a search can take by its type, resolved as it is compiled.
    template <class Functor, class T>
    static constexpr bool ICompareFunctor = requires(const Functor& functor, const T& x) {
        { functor.Evaluate(x, x) } -> std::convertible_to<bool>;
    };

    /// A compare functor without state, made of an operator such as `std::less<>`.
    template <class T, class Operator>
    struct StackAllocated {
        constexpr bool Evaluate(T x, T y) const { return Operator()(x, y); }
    };
    using StackAllocatedInt32LessThan = StackAllocated<int32_t, std::less<>>;
    using StackAllocatedInt32LessThanOrEquals = StackAllocated<int32_t, std::less_equal<>>;
    using StackAllocatedInt32GreaterThan = StackAllocated<int32_t, std::greater<>>;
    using StackAllocatedInt32GreaterThanOrEquals = StackAllocated<int32_t, std::greater_equal<>>;
    using StackAllocatedFloatLessThan = StackAllocated<float, std::less<>>;
    using StackAllocatedFloatLessThanOrEquals = StackAllocated<float, std::less_equal<>>;
    using StackAllocatedFloatGreaterThan = StackAllocated<float, std::greater<>>;
    using StackAllocatedFloatGreaterThanOrEquals = StackAllocated<float, std::greater_equal<>>;

    /// The first position at which the comparer holds, or the count. It must fail for a leading run only.
    static int BinarySearchFirst(const auto& list, const auto& value, auto comparer) {
        return LeadingRun(list, [&](const auto& element) { return !Holds(comparer, element, value); });
    }
    /// The last position at which the comparer holds, or -1. It must hold for a leading run only.
    static int BinarySearchLast(const auto& list, const auto& value, auto comparer) {
        return LeadingRun(list, [&](const auto& element) { return Holds(comparer, element, value); }) - 1;
    }
    /// For key and value pairs in ascending order of their keys, 32-bit whole or floating.
    template <class Map>
        requires std::same_as<typename Map::key_type, int32_t> || std::same_as<typename Map::key_type, float>
    static int FindFirstIndexGreaterThanOrEqualTo(const Map& sortedList, typename Map::key_type key) {
        using Key = typename Map::key_type;
        using AtLeast = std::conditional_t<std::is_same_v<Key, float>, StackAllocatedFloatGreaterThanOrEquals,
                                           StackAllocatedInt32GreaterThanOrEquals>;
        std::vector<Key> keys;
        for (const auto& entry : sortedList) keys.push_back(entry.first);
        return BinarySearchFirst(keys, key, AtLeast());
    }

private:
    template <class Comparer, class T>
    static bool Holds(const Comparer& comparer, const T& element, const auto& value) {
        if constexpr (ICompareFunctor<Comparer, T>) {
            return comparer.Evaluate(element, value);
        } else {
            return comparer(element, value);
        }
    }

    static int LeadingRun(const auto& list, auto holds) {
        return static_cast<int>(
            std::distance(std::begin(list), std::partition_point(std::begin(list), std::end(list), holds)));
    }
};

}  // namespace Vyx::Yul::Queries

namespace Qev::Queries {

/// Picks the best element of a sequence: the earliest of equals, or the default value if none passes the predicate.
struct EnumerableExtensions {
    /// An element beats the best so far when `comparerFunc(itsKey, bestKey)` is positive.
    template <class Range>
    static auto MostSuitable(const Range& source, auto keySelector, auto comparerFunc, auto predicate) {
        using T = std::ranges::range_value_t<Range>;
        T best{};
        std::optional<std::remove_cvref_t<std::invoke_result_t<decltype(keySelector), const T&>>> bestKey;
        for (const T& item : source) {
            if (!predicate(item)) continue;
            auto key = std::invoke(keySelector, item);
            if (bestKey && comparerFunc(key, *bestKey) <= 0) continue;
            best = item;
            bestKey = std::move(key);
        }
        return best;
    }

    /// `rank` either gives an element's key, of which the largest wins, or tells of two elements whether the first is
    /// better.
    template <class Range, class Rank, class Predicate = Vyx::Mirto::Core::Collections::Queries::Detail::Always>
    static auto MostSuitable(const Range& source, Rank rank, Predicate predicate = {}) {
        using T = std::ranges::range_value_t<Range>;
        if constexpr (std::is_invocable_v<Rank, const T&>) {
            return MostSuitable(source, rank, Vyx::Mirto::Core::Collections::Queries::Detail::DefaultOrder(),
                                predicate);
        } else {
            const auto compare = [&](const T& item, const T& best) { return rank(item, best) ? 1 : -1; };
            return MostSuitable(source, std::identity(), compare, predicate);
        }
    }
};

}  // namespace Qev::Queries
