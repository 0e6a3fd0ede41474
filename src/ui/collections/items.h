/*
 * Supplies the small generic pieces that the derived collections share: comparing items, disposing
 * them, and working out the element and result types of what a caller passes in. The functions
 * choose their branch at compile time from what the type supports. The checks are ordered, and the
 * first that fits wins.
 */
#pragma once

#include <concepts>
#include <functional>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

#include "base/disposable.h"
#include "base/errors.h"

namespace Vyx::RxMvvm {

template <class T>
using Comparer = std::function<bool(const T&, const T&)>;
template <class T>
using Predicate = std::function<bool(const T&)>;

/// Values compare with `==`; objects by identity, unless they have an `Equals`. A value without `==` is always new.
template <class T>
bool DefaultComparer(const T& lhs, const T& rhs) {
    // `Equals` is tried before a plain `==`, which for pointers sees only identity. The short
    // circuit handles null: two nulls are equal, and null against an object is unequal without a
    // call.
    if constexpr (requires { lhs->Equals(*rhs); }) {
        return lhs == rhs || (lhs && rhs && lhs->Equals(*rhs));
    } else if constexpr (std::equality_comparable<T>) {
        return lhs == rhs;
    } else {
        return false;
    }
}

/// Disposes an item whose run-time type is disposable, and leaves any other alone.
template <class T>
void DisposeIfDisposable(const T& item) {
    if constexpr (std::same_as<T, Base::Disposable>) {
        item.Dispose();
    } else if constexpr (requires { item.template TryGet<Base::IDisposable>(); }) {
        if (auto* disposable = item.template TryGet<Base::IDisposable>()) disposable->Dispose();
    } else if constexpr (requires { dynamic_cast<Base::IDisposable*>(std::addressof(*item)); }) {
        // A null item is skipped, and a pointee that is not disposable makes the cast yield null.
        if (auto* disposable = item ? dynamic_cast<Base::IDisposable*>(std::addressof(*item)) : nullptr) {
            disposable->Dispose();
        }
    }
}

namespace Detail {

template <class T>
concept Sequence = requires(const T& sequence) { std::begin(sequence) != std::end(sequence); };

/// A snapshot is a sequence, or any kind of pointer to one.
template <Sequence Snapshot>
const Snapshot& ItemsOf(const Snapshot& snapshot) {
    return snapshot;
}

template <class Pointer>
    requires(!Sequence<Pointer>)
auto ItemsOf(const Pointer& snapshot) -> decltype(*snapshot) {
    if (!snapshot) throw Base::ArgumentNullException("snapshot");
    return *snapshot;
}

template <class T>
struct Assignable {
    using Type = T;
};
// Map entries have a const key and so cannot be assigned. An entry with a `const int` key becomes
// a pair with an `int` key, which a vector can shift and overwrite.
template <class K, class V>
struct Assignable<std::pair<const K, V>> {
    using Type = std::pair<K, V>;
};

template <class Snapshot>
using ElementOf =
    typename Assignable<std::remove_cvref_t<decltype(*std::begin(ItemsOf(std::declval<const Snapshot&>())))>>::Type;

// Decayed, so a function that returns a `const std::string&` gives a collection that stores its
// own strings.
template <class Function, class Argument>
using ResultOf = std::decay_t<std::invoke_result_t<Function&, const Argument&>>;

template <class T>
bool IsAbsent(const T& item) {
    if constexpr (requires { *item, item == nullptr; }) {
        return item == nullptr;
    } else {
        return false;
    }
}

}  // namespace Detail
}  // namespace Vyx::RxMvvm
