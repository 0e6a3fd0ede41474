/*
 * Keeps elements in a linked list, which holds their order, and finds them through a hash index
 * that points at the list's nodes. The two must describe the same elements: an addition goes to
 * the list first, because the index needs the node, and a removal goes to the index first, because
 * probing reads the keys inside the nodes. Walks run over the list alone, so hashing has no effect
 * on their order.
 */
#pragma once

#include <functional>
#include <initializer_list>
#include <span>

#include "base/collections.h"
#include "core/linked_list.h"
#include "core/node_index.h"

namespace OrderedCollections {

/// A set that walks in the order in which its elements were added. Adding or removing an element, or clearing, makes a
/// running walk throw `InvalidOperationException`.
template <class T>
class OrderedHashSet {
    using List = Internal::LinkedList<T>;

public:
    using key_type = T;
    using value_type = T;
    using Enumerator = typename List::Enumerator;
    using iterator = typename List::iterator;

    OrderedHashSet() = default;
    OrderedHashSet(std::initializer_list<T> items) {
        for (const T& item : items) Add(item);
    }
    // The index holds pointers to nodes, so a copy adds the elements anew; copied pointers would
    // lead into the other set's list.
    OrderedHashSet(const OrderedHashSet& other) {
        for (const T& item : other) Add(item);
    }
    OrderedHashSet(OrderedHashSet&& other) noexcept { Swap(other); }
    // The parameter is already complete when the swap starts, so a copy that throws leaves this
    // set as it was.
    OrderedHashSet& operator=(OrderedHashSet other) noexcept {
        Swap(other);
        return *this;
    }

    int count() const { return _items.count(); }
    size_t size() const { return _items.count(); }
    bool empty() const { return _items.count() == 0; }

    /// False if the element was present.
    bool Add(const T& item) {
        // A duplicate keeps its first place. The check also meets the index's demand that a new
        // key be absent.
        if (Contains(item)) return false;
        _set.Add(_items.AddLast(item).get());
        return true;
    }
    bool Contains(const T& item) const { return _set.Find(item) != nullptr; }
    bool Remove(const T& item) {
        const typename List::Handle node = _set.Take(item);
        if (node) _items.Remove(node);
        return static_cast<bool>(node);
    }
    /// Asks about each element once, in order, and returns how many were removed.
    template <class Predicate>
    int RemoveWhere(Predicate match) {
        int removed = 0;
        for (typename List::Handle node = _items.first(); node && node->list();) {
            // The copy stays valid once the node is gone, and the step to the next node comes
            // before the removal, which would otherwise lose the place.
            const T item = node->value();
            node = node->next();
            removed += match(item) && Remove(item);
        }
        return removed;
    }
    template <class Range>
    void IntersectWith(const Range& other) {
        // Built in full before the first removal, so passing this very set as the range works and
        // removes nothing.
        const Base::Set<T> kept(std::begin(other), std::end(other));
        RemoveWhere([&](const T& item) { return !kept.Contains(item); });
    }
    void Clear() {
        _set.Clear();
        _items.Clear();
    }
    void clear() { Clear(); }

    // The rest of the set algebra is not offered; `HashSet` has it, and `AddRange` adds a whole sequence.
    void UnionWith(const auto&) { throw Base::NotSupportedException(); }
    void ExceptWith(const auto&) { throw Base::NotSupportedException(); }
    void SymmetricExceptWith(const auto&) { throw Base::NotSupportedException(); }
    bool IsSubsetOf(const auto&) const { throw Base::NotSupportedException(); }
    bool IsProperSubsetOf(const auto&) const { throw Base::NotSupportedException(); }
    bool IsSupersetOf(const auto&) const { throw Base::NotSupportedException(); }
    bool IsProperSupersetOf(const auto&) const { throw Base::NotSupportedException(); }
    bool Overlaps(const auto&) const { throw Base::NotSupportedException(); }
    bool SetEquals(const auto&) const { throw Base::NotSupportedException(); }

    void CopyTo(std::span<T> array, int arrayIndex) const { _items.CopyTo(array, arrayIndex); }

    Enumerator GetEnumerator() const { return _items.GetEnumerator(); }
    iterator begin() const { return _items.begin(); }
    iterator end() const { return _items.end(); }

private:
    void Swap(OrderedHashSet& other) noexcept {
        _items.Swap(other._items);
        std::swap(_set, other._set);
    }

    List _items;
    Internal::NodeIndex<T, typename List::Node, std::identity> _set;
};

}  // namespace OrderedCollections
