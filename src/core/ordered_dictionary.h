#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>

#include "base/collections.h"
#include "core/linked_list.h"
#include "core/node_index.h"

namespace OrderedCollections {
namespace Internal {

[[noreturn]] void ThrowKeyTaken(const std::string& value, const std::string& key, const std::string& storedValue);
void CheckCopyRange(size_t arrayLength, int arrayIndex, int count);

/// Picks the key (0) or the value (1) of a pair.
template <size_t Half>
struct HalfOf {
    const auto& operator()(const auto& pair) const { return std::get<Half>(pair); }
};

}  // namespace Internal

/// A dictionary that walks in the order in which its keys were first added, so that the simulation never depends on
/// hashing. Walks hand out copies. Adding or removing a key, or clearing, makes a running walk throw
/// `InvalidOperationException`; replacing a value does not.
template <class TKey, class TValue>
class OrderedDictionary {
public:
    using key_type = TKey;
    using mapped_type = TValue;
    using value_type = std::pair<TKey, TValue>;

private:
    using List = Internal::LinkedList<value_type>;

    /// A walk over the pairs, or over the part of them that `Project` picks.
    template <class Project>
    class Walk {
    public:
        Walk() = default;
        explicit Walk(const List& list) : _list(&list), _listEnumerator(list) {}

        bool MoveNext() { return _listEnumerator.MoveNext(); }
        const auto& Current() const { return Project()(_listEnumerator.Current()); }
        /// Starts again, also after the dictionary has changed.
        void Reset() { _listEnumerator = _list->GetEnumerator(); }

    private:
        const List* _list = nullptr;
        typename List::Enumerator _listEnumerator;
    };

    /// A live, read-only view of the keys or of the values.
    template <size_t Half>
    class View {
    public:
        using value_type = std::tuple_element_t<Half, std::pair<TKey, TValue>>;
        using Enumerator = Walk<Internal::HalfOf<Half>>;
        using iterator = Internal::EnumeratorIterator<Enumerator>;

        explicit View(const OrderedDictionary& owner) : _orderedDictionary(&owner) {}

        int count() const { return _orderedDictionary->count(); }
        size_t size() const { return _orderedDictionary->size(); }
        bool Contains(const value_type& item) const {
            if constexpr (Half == 0) return _orderedDictionary->ContainsKey(item);
            return Base::IndexOf(*this, item) >= 0;
        }
        void CopyTo(std::span<value_type> array, int arrayIndex) const { CopyAll(*this, array, arrayIndex); }
        std::vector<value_type> ToList() const { return {begin(), end()}; }

        Enumerator GetEnumerator() const { return Enumerator(_orderedDictionary->_list); }
        iterator begin() const { return iterator(GetEnumerator()); }
        iterator end() const { return {}; }

    private:
        const OrderedDictionary* _orderedDictionary;
    };

public:
    using Enumerator = Walk<std::identity>;
    using KeyCollection = View<0>;
    using ValueCollection = View<1>;
    using iterator = Internal::EnumeratorIterator<Enumerator>;

    OrderedDictionary() = default;
    OrderedDictionary(std::initializer_list<value_type> pairs) {
        for (const auto& pair : pairs) Add(pair);
    }
    OrderedDictionary(const OrderedDictionary& other) {
        for (const auto& [key, value] : other) Append(key, value);
    }
    OrderedDictionary(OrderedDictionary&& other) noexcept { Swap(other); }
    OrderedDictionary& operator=(OrderedDictionary other) noexcept {
        Swap(other);
        return *this;
    }

    int count() const { return _list.count(); }
    size_t size() const { return _list.count(); }
    bool empty() const { return _list.count() == 0; }
    KeyCollection Keys() const { return KeyCollection(*this); }
    ValueCollection Values() const { return ValueCollection(*this); }

    /// Throws `ArgumentException` if the key is present.
    void Add(const TKey& key, TValue value) {
        if (const TValue* stored = Find(key)) {
            Internal::ThrowKeyTaken(Base::ToText(value), Base::ToText(key), Base::ToText(*stored));
        }
        Append(key, std::move(value));
    }
    void Add(const value_type& pair) { Add(pair.first, pair.second); }
    /// Adds the entry, or replaces the value and keeps its place.
    void Set(const TKey& key, TValue value) {
        if (TValue* stored = Find(key)) {
            *stored = std::move(value);
        } else {
            Append(key, std::move(value));
        }
    }

    /// Throws `KeyNotFoundException` if the key is absent.
    const TValue& At(const TKey& key) const {
        const TValue* stored = Find(key);
        if (!stored) Base::Detail::ThrowKeyNotFound(Base::ToText(key));
        return *stored;
    }
    /// The same as `At`; use `Set` to write.
    const TValue& operator[](const TKey& key) const { return At(key); }
    /// The value, or null.
    TValue* Find(const TKey& key) {
        auto* node = _index.Find(key);
        return node ? &node->value().second : nullptr;
    }
    const TValue* Find(const TKey& key) const { return const_cast<OrderedDictionary*>(this)->Find(key); }
    TValue GetValueOrDefault(const TKey& key, TValue fallback = TValue{}) const {
        const TValue* stored = Find(key);
        return stored ? *stored : std::move(fallback);
    }
    /// An absent key gives false and the empty value.
    bool TryGetValue(const TKey& key, TValue& value) const {
        const TValue* stored = Find(key);
        value = stored ? *stored : TValue{};
        return stored != nullptr;
    }
    bool ContainsKey(const TKey& key) const { return _index.Find(key) != nullptr; }
    bool Contains(const value_type& pair) const {
        const TValue* stored = Find(pair.first);
        return stored && *stored == pair.second;
    }

    bool Remove(const TKey& key) {
        const typename List::Handle node = _index.Take(key);
        if (node) _list.Remove(node);
        return static_cast<bool>(node);
    }
    bool Remove(const value_type& pair) { return Contains(pair) && Remove(pair.first); }
    void Clear() {
        _index.Clear();
        _list.Clear();
    }
    void clear() { Clear(); }

    void CopyTo(std::span<value_type> array, int arrayIndex) const { CopyAll(*this, array, arrayIndex); }

    Enumerator GetEnumerator() const { return Enumerator(_list); }
    iterator begin() const { return iterator(GetEnumerator()); }
    iterator end() const { return {}; }

private:
    template <class Source, class Item>
    static void CopyAll(const Source& source, std::span<Item> array, int arrayIndex) {
        Internal::CheckCopyRange(array.size(), arrayIndex, source.count());
        for (const Item& item : source) array[arrayIndex++] = item;
    }
    void Append(const TKey& key, TValue value) { _index.Add(_list.AddLast(value_type(key, std::move(value))).get()); }
    void Swap(OrderedDictionary& other) noexcept {
        _list.Swap(other._list);
        std::swap(_index, other._index);
    }

    List _list;
    Internal::NodeIndex<TKey, typename List::Node, Internal::HalfOf<0>> _index;
};

}  // namespace OrderedCollections
