/*
 * Adapts enumerators that are advanced by `MoveNext()` to C++ iterators, so that collections can
 * offer `begin()` and `end()`.
 */
#pragma once

#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

namespace OrderedCollections::Internal {

[[noreturn]] void ThrowChangedDuringWalk();

/// Lets range-for and the standard algorithms drive an enumerator, which has `MoveNext()` and `Current()`.
template <class Enumerator>
class EnumeratorIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using reference = decltype(std::declval<const Enumerator&>().Current());
    using value_type = std::remove_cvref_t<reference>;
    using pointer = const value_type*;
    using difference_type = std::ptrdiff_t;

    /// The end of every walk.
    EnumeratorIterator() = default;
    // An enumerator starts before its first element, so one step is taken here; an empty sequence
    // then equals the end at once.
    explicit EnumeratorIterator(Enumerator enumerator) : _enumerator(std::move(enumerator)) { ++*this; }

    reference operator*() const { return _enumerator.Current(); }
    // Needs a `Current()` that returns a reference, since its address is taken.
    pointer operator->() const { return &_enumerator.Current(); }
    EnumeratorIterator& operator++() {
        _atEnd = !_enumerator.MoveNext();
        return *this;
    }
    void operator++(int) { ++*this; }
    // Compares only the end flags, so two unfinished walks are equal wherever they stand.
    bool operator==(const EnumeratorIterator& other) const { return _atEnd == other._atEnd; }

private:
    Enumerator _enumerator{};
    bool _atEnd = true;
};

}  // namespace OrderedCollections::Internal
