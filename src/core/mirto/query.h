#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/collections.h"
#include "base/numeric.h"
#include "core/enumeration.h"
#include "core/mirto/strings.h"

namespace Vyx::Mirto::Core::Collections {
namespace Queries {

template <class T>
class QueryEnumerable;

namespace Detail {

[[noreturn]] void ThrowNoElement(bool hadPredicate);
[[noreturn]] void ThrowSeveralElements(bool hadPredicate);

template <class T>
struct Assignable : std::type_identity<T> {};
template <class K, class V>
struct Assignable<std::pair<const K, V>> : std::type_identity<std::pair<K, V>> {};

template <class Range>
using ElementOf = typename Assignable<std::remove_cvref_t<decltype(*std::begin(std::declval<const Range&>()))>>::type;

template <class F, class... Args>
using ResultOf = std::remove_cvref_t<std::invoke_result_t<F&, const Args&...>>;

/// The same kind of pointer as `pointer`, to a subtype; null if the target is none.
template <class TSubtype, class T>
auto DownCast(T* pointer) {
    return dynamic_cast<std::conditional_t<std::is_const_v<T>, const TSubtype, TSubtype>*>(pointer);
}
template <class TSubtype, class T>
auto DownCast(const std::shared_ptr<T>& pointer) {
    return std::dynamic_pointer_cast<std::conditional_t<std::is_const_v<T>, const TSubtype, TSubtype>>(pointer);
}

template <class Key>
bool IsMissing(const Key& key) {
    if constexpr (requires { !key, *key; }) return !key;
    return false;
}

/// Stands for "no predicate".
struct Always {
    bool operator()(const auto&) const { return true; }
};

/// The element type's own order, in which texts follow the reader's order rather than their code units.
struct DefaultOrder {
    template <class T>
    int operator()(const T& a, const T& b) const {
        if constexpr (std::convertible_to<const T&, std::string_view>) {
            return Base::CompareInvariant(a, b);
        } else {
            return Types::Comparator::Compare(a, b);
        }
    }
};

}  // namespace Detail
}  // namespace Queries

/// Starts fluent queries.
struct QueryWrapper {
    /// A query that shares its source and sees later changes to it.
    template <class Range>
    static Queries::QueryEnumerable<Queries::Detail::ElementOf<Range>> Wrap(std::shared_ptr<Range> source);

    /// A query keeps what it reads alive, since it may well outlive the scope that made it: it takes over a
    /// temporary and copies a container given by name. To share a container, and see later changes to it, pass it
    /// in a `shared_ptr`.
    template <std::ranges::range Range>
    static auto Wrap(Range&& source) {
        using Plain = std::remove_cvref_t<Range>;
        if constexpr (std::is_same_v<Plain, Queries::QueryEnumerable<Queries::Detail::ElementOf<Plain>>>) {
            return Plain(source);
        } else {
            return Wrap(std::make_shared<const Plain>(std::forward<Range>(source)));
        }
    }

    template <class T>
    static Queries::QueryEnumerable<T> Empty() {
        return {};
    }
};

namespace Queries {

/// A lazy sequence with fluent operations. Those that return a query read nothing until it is walked, run again at
/// each walk, and own the functions given to them: do not capture by reference what the query may outlive.
template <class T>
class QueryEnumerable {
    using Always = Detail::Always;

public:
    using value_type = T;
    /// Gives the next element at each call, and nothing at the end, after which it is not called again.
    using Cursor = std::function<std::optional<T>()>;

    /// What a wrapped collection can tell without a walk; either may be empty.
    struct Shortcuts {
        std::function<int()> count;
        std::function<bool(const T&)> contains;
    };

    class Enumerator {
    public:
        Enumerator() = default;
        explicit Enumerator(Cursor cursor) : _cursor(std::move(cursor)) {}

        bool MoveNext() {
            _current = _cursor ? _cursor() : std::nullopt;
            if (!_current) _cursor = nullptr;
            return _current.has_value();
        }
        const T& Current() const { return Base::Deref(_current); }

    private:
        Cursor _cursor;
        std::optional<T> _current;
    };
    using iterator = OrderedCollections::Internal::EnumeratorIterator<Enumerator>;

    /// The empty sequence.
    QueryEnumerable() = default;
    /// `open` makes the cursor of one walk.
    explicit QueryEnumerable(std::function<Cursor()> open, Shortcuts shortcuts = {})
        : _source(std::make_shared<const Source>(Source{std::move(open), std::move(shortcuts)})) {}

    Enumerator GetEnumerator() const { return _source ? Enumerator(_source->open()) : Enumerator(); }
    iterator begin() const { return iterator(GetEnumerator()); }
    iterator end() const { return {}; }

    template <class Predicate = Always>
    bool Any(Predicate predicate = {}) const {
        return FindFirst(predicate).has_value();
    }
    bool All(auto predicate) const { return !Any(std::not_fn(predicate)); }
    bool Contains(const T& value) const {
        if (_source && _source->shortcuts.contains) return _source->shortcuts.contains(value);
        return Any([&](const T& item) { return item == value; });
    }
    int Count() const { return _source && _source->shortcuts.count ? _source->shortcuts.count() : Count(Always()); }
    int Count(auto predicate) const {
        return SumInteger([&](const T& item) { return std::invoke(predicate, item) ? 1 : 0; });
    }

    // These throw `InvalidOperationException` when there is no such element, and `Single` also when there are several.
    template <class Predicate = Always>
    T First(Predicate predicate = {}) const {
        return Required<Predicate>(FindFirst(predicate));
    }
    template <class Predicate = Always>
    T Last(Predicate predicate = {}) const {
        return Required<Predicate>(FindLast(predicate));
    }
    template <class Predicate = Always>
    T Single(Predicate predicate = {}) const {
        return Required<Predicate>(FindSingle(predicate));
    }

    // With a subtype as the first template argument, these look only at the elements of that type.
    template <class TSubtype = void, class Predicate = Always>
    auto FirstOrDefault(Predicate predicate = {}) const {
        return OrDefault(Narrowed<TSubtype>().FindFirst(predicate));
    }
    template <class TSubtype = void, class Predicate = Always>
    auto LastOrDefault(Predicate predicate = {}) const {
        return OrDefault(Narrowed<TSubtype>().FindLast(predicate));
    }
    template <class Predicate = Always>
    T SingleOrDefault(Predicate predicate = {}) const {
        return OrDefault(FindSingle(predicate));
    }

    template <class TSubtype = void, class Predicate>
    auto Where(Predicate predicate) const {
        return Narrowed<TSubtype>().Filter([predicate] { return predicate; });
    }
    template <class Selector, class R = Detail::ResultOf<Selector, T>>
    QueryEnumerable<R> Select(Selector selector) const {
        return Then<R>([selector](Enumerator& source) mutable -> std::optional<R> {
            if (!source.MoveNext()) return std::nullopt;
            return std::optional<R>(std::in_place, std::invoke(selector, source.Current()));
        });
    }
    template <class Selector, class R = Detail::ElementOf<Detail::ResultOf<Selector, T>>>
    QueryEnumerable<R> SelectMany(Selector selector) const {
        using Inner = typename QueryEnumerable<R>::Enumerator;
        return Then<R>([selector, inner = Inner()](Enumerator& source) mutable -> std::optional<R> {
            while (!inner.MoveNext()) {
                if (!source.MoveNext()) return std::nullopt;
                inner = QueryWrapper::Wrap(std::invoke(selector, source.Current())).GetEnumerator();
            }
            return std::optional<R>(std::in_place, inner.Current());
        });
    }

    /// For pointers: the targets that are a `TSubtype`.
    template <class TSubtype, class Predicate = Always>
    auto OfType(Predicate predicate = {}) const {
        return Select([](const T& item) { return Detail::DownCast<TSubtype>(item); })
            .Where([predicate](const auto& item) { return item && std::invoke(predicate, item); });
    }
    /// For pointers: throws `InvalidCastException` on reaching a target that is no `TSubtype`.
    template <class TSubtype>
    auto Cast() const {
        return Select([](const T& item) {
            auto converted = Detail::DownCast<TSubtype>(item);
            if (item && !converted) throw Base::InvalidCastException();
            return converted;
        });
    }

    QueryEnumerable Distinct() const { return Except(QueryEnumerable()); }
    template <class Range>
    QueryEnumerable Except(Range&& subset) const {
        return Filter([subset = QueryWrapper::Wrap(std::forward<Range>(subset))] {
            return
                [seen = Base::Set<T>(subset.begin(), subset.end())](const T& item) mutable { return seen.Add(item); };
        });
    }
    template <class Range>
    QueryEnumerable Intersect(Range&& other) const {
        return Filter([other = QueryWrapper::Wrap(std::forward<Range>(other))] {
            return
                [left = Base::Set<T>(other.begin(), other.end())](const T& item) mutable { return left.Remove(item); };
        });
    }
    template <class Range>
    QueryEnumerable Concat(Range&& additinal) const {
        std::vector<QueryEnumerable> halves{*this, QueryWrapper::Wrap(std::forward<Range>(additinal))};
        return QueryWrapper::Wrap(std::move(halves)).SelectMany(std::identity());
    }

    QueryEnumerable Take(int count) const {
        return Then<T>([count](Enumerator& source) mutable -> std::optional<T> {
            if (count <= 0 || !source.MoveNext()) return std::nullopt;
            --count;
            return source.Current();
        });
    }
    QueryEnumerable TakeWhile(auto predicate) const {
        return Then<T>([predicate](Enumerator& source) mutable -> std::optional<T> {
            if (!source.MoveNext() || !std::invoke(predicate, source.Current())) return std::nullopt;
            return source.Current();
        });
    }
    QueryEnumerable Skip(int count) const {
        return SkipWhile([left = int64_t{count}](const T&) mutable { return left-- > 0; });
    }
    QueryEnumerable SkipWhile(auto predicate) const {
        return Where([predicate, skipping = true](const T& item) mutable {
            skipping = skipping && std::invoke(predicate, item);
            return !skipping;
        });
    }

    /// Sorts stably and asks for each element's key once. `compare` gives a negative, zero or positive number.
    template <class KeySelector, class Compare = Detail::DefaultOrder>
    QueryEnumerable OrderBy(KeySelector keySelector, Compare compare = {}) const {
        return Deferred<T>([source = *this, keySelector, compare] {
            std::vector<std::pair<Detail::ResultOf<KeySelector, T>, T>> keyed;
            for (const T& item : source.ToList()) keyed.emplace_back(std::invoke(keySelector, item), item);
            std::stable_sort(keyed.begin(), keyed.end(),
                             [&](const auto& a, const auto& b) { return compare(a.first, b.first) < 0; });
            return QueryWrapper::Wrap(std::move(keyed)).Select([](const auto& entry) { return entry.second; });
        });
    }

    /// Pairs each element with the inner elements of an equal key, in their order. A null key matches nothing.
    template <class Range, class OuterKey, class InnerKey, class Result, class Equals = std::equal_to<>,
              class GetHash = Base::Hash>
    auto Join(Range&& inner, OuterKey outerKeySelector, InnerKey innerKeySelector, Result resultSelector,
              Equals equals = {}, GetHash getHash = {}) const {
        using TInner = Detail::ElementOf<Range>;
        using TResult = Detail::ResultOf<Result, T, TInner>;
        using Groups = std::unordered_map<Detail::ResultOf<InnerKey, TInner>, std::vector<TInner>, GetHash, Equals>;
        return Deferred<TResult>([=, outer = *this, inner = QueryWrapper::Wrap(std::forward<Range>(inner))] {
            const auto groups = std::make_shared<Groups>(0, getHash, equals);
            for (const TInner& item : inner) {
                const auto key = std::invoke(innerKeySelector, item);
                if (!Detail::IsMissing(key)) (*groups)[key].push_back(item);
            }
            return outer.SelectMany([=](const T& item) {
                const auto key = std::invoke(outerKeySelector, item);
                const auto group = Detail::IsMissing(key) ? groups->end() : groups->find(key);
                if (group == groups->end()) return QueryEnumerable<TResult>();
                return QueryWrapper::Wrap(group->second).Select(std::bind_front(resultSelector, item));
            });
        });
    }

    // The extremes throw on an empty sequence and count NaN as below every number. Integer sums throw on overflow.
    int32_t MaxInteger(auto selector) const { return Extreme<int32_t>(selector, 1); }
    int32_t MinInteger(auto selector) const { return Extreme<int32_t>(selector, -1); }
    int32_t SumInteger(auto selector) const { return Sum<int32_t>(selector, Base::CheckedAdd<int32_t>); }
    int64_t MaxLong(auto selector) const { return Extreme<int64_t>(selector, 1); }
    int64_t MinLong(auto selector) const { return Extreme<int64_t>(selector, -1); }
    int64_t SumLong(auto selector) const { return Sum<int64_t>(selector, Base::CheckedAdd<int64_t>); }
    double MaxDouble(auto selector) const { return Extreme<double>(selector, 1); }
    double MinDouble(auto selector) const { return Extreme<double>(selector, -1); }
    double SumDouble(auto selector) const { return Sum<double>(selector, std::plus<double>()); }
    float MaxFloat(auto selector) const { return Extreme<float>(selector, 1); }
    float MinFloat(auto selector) const { return Extreme<float>(selector, -1); }
    float SumFloat(auto selector) const { return static_cast<float>(SumDouble(selector)); }

    void ForEach(auto consumer) const {
        for (const T& item : *this) consumer(item);
    }
    std::vector<T> ToList() const { return std::vector<T>(begin(), end()); }
    std::vector<T> ToArray() const { return ToList(); }
    /// Throws `ArgumentException` for a repeated key.
    template <class KeySelector, class ItemSelector>
    auto ToDictionary(KeySelector keySelect, ItemSelector itemSelect) const {
        Base::Map<Detail::ResultOf<KeySelector, T>, Detail::ResultOf<ItemSelector, T>> map;
        for (const T& item : *this) {
            const auto key = std::invoke(keySelect, item);
            map.Add(key, std::invoke(itemSelect, item));
        }
        return map;
    }

private:
    template <class>
    friend class QueryEnumerable;

    struct Source {
        std::function<Cursor()> open;
        Shortcuts shortcuts;
    };

    /// A query whose every walk has its own copy of `step`, which makes each element from a walk of this query.
    template <class R, class Step>
    QueryEnumerable<R> Then(Step step) const {
        return QueryEnumerable<R>([source = *this, step] {
            return [walk = source.GetEnumerator(), step = step]() mutable { return step(walk); };
        });
    }
    /// A query that is made anew at the first step of every walk.
    template <class R, class Make>
    static QueryEnumerable<R> Deferred(Make make) {
        return QueryWrapper::Wrap(std::views::single(0)).SelectMany([make](int) { return make(); });
    }
    /// Keeps the elements that pass a test, which is made anew at the first step of every walk.
    template <class MakeTest>
    QueryEnumerable Filter(MakeTest makeTest) const {
        using Test = std::optional<decltype(makeTest())>;
        return Then<T>([makeTest, test = Test()](Enumerator& source) mutable -> std::optional<T> {
            if (!test) test.emplace(makeTest());
            while (source.MoveNext()) {
                if (std::invoke(*test, source.Current())) return source.Current();
            }
            return std::nullopt;
        });
    }
    template <class TSubtype>
    auto Narrowed() const {
        if constexpr (std::is_void_v<TSubtype>) {
            return *this;
        } else {
            return OfType<TSubtype>();
        }
    }

    std::optional<T> FindFirst(auto& predicate) const {
        for (const T& item : *this) {
            if (std::invoke(predicate, item)) return item;
        }
        return std::nullopt;
    }
    std::optional<T> FindLast(auto& predicate) const {
        std::optional<T> found;
        for (const T& item : *this) {
            if (std::invoke(predicate, item)) found = item;
        }
        return found;
    }
    template <class Predicate>
    std::optional<T> FindSingle(Predicate& predicate) const {
        std::optional<T> found;
        for (const T& item : *this) {
            if (!std::invoke(predicate, item)) continue;
            if (found) Detail::ThrowSeveralElements(!std::is_same_v<Predicate, Always>);
            found = item;
        }
        return found;
    }
    template <class Predicate, class U>
    static U Required(std::optional<U> found) {
        if (!found) Detail::ThrowNoElement(!std::is_same_v<Predicate, Always>);
        return *std::move(found);
    }
    template <class U>
    static U OrDefault(std::optional<U> found) {
        return found ? *std::move(found) : U{};
    }

    template <class Number>
    Number Extreme(auto& selector, int direction) const {
        std::optional<Number> best;
        for (const T& item : *this) {
            const Number value = std::invoke(selector, item);
            if (!best || Types::Comparator::Compare(value, *best) * direction > 0) best = value;
        }
        return Required<Always>(best);
    }
    template <class Number>
    Number Sum(auto& selector, auto add) const {
        Number total = 0;
        for (const T& item : *this) total = add(total, std::invoke(selector, item));
        return total;
    }

    std::shared_ptr<const Source> _source;
};

/// The type that rules return a query as.
template <class T>
using IQueryEnumerable = QueryEnumerable<T>;

namespace Detail {

// A list is walked by position, because growing it would leave an iterator dangling.
template <class T, std::ranges::random_access_range Range>
typename QueryEnumerable<T>::Cursor OpenCursor(std::shared_ptr<const Range> source) {
    return [source, size = std::ranges::ssize(*source), position = 0]() mutable -> std::optional<T> {
        if (std::ranges::ssize(*source) != size) Base::Detail::ThrowCollectionModified();
        if (position == size) return std::nullopt;
        return std::optional<T>(std::in_place, std::begin(*source)[position++]);
    };
}

template <class T, class Range>
typename QueryEnumerable<T>::Cursor OpenCursor(std::shared_ptr<const Range> source) {
    return [source, position = std::optional<decltype(std::begin(*source))>()]() mutable -> std::optional<T> {
        if (position) {
            ++*position;
        } else {
            position = std::begin(*source);
        }
        if (*position == std::end(*source)) return std::nullopt;
        return std::optional<T>(std::in_place, **position);
    };
}

}  // namespace Detail
}  // namespace Queries

template <class Range>
Queries::QueryEnumerable<Queries::Detail::ElementOf<Range>> QueryWrapper::Wrap(std::shared_ptr<Range> source) {
    using T = Queries::Detail::ElementOf<Range>;
    typename Queries::QueryEnumerable<T>::Shortcuts shortcuts;
    if constexpr (requires { source->size(); }) shortcuts.count = [source] { return Base::Count(Base::Deref(source)); };
    if constexpr (
        requires { typename Range::key_type; } && !requires { typename Range::mapped_type; }) {
        shortcuts.contains = [source](const T& item) {
            if constexpr (requires { source->Contains(item); }) {
                return Base::Deref(source).Contains(item);
            } else {
                return Base::Deref(source).contains(item);
            }
        };
    }
    const auto open = [source] {
        Base::Deref(source);
        return Queries::Detail::OpenCursor<T, std::remove_const_t<Range>>(source);
    };
    return Queries::QueryEnumerable<T>(open, std::move(shortcuts));
}

}  // namespace Vyx::Mirto::Core::Collections
