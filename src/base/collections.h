#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <list>
#include <optional>
#include <source_location>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "base/format.h"

namespace Base {

constexpr size_t HashCombine(size_t seed, size_t hash) {
    return seed ^ (hash + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

/// Hashes a key through its `GetHashCode()`, its pair halves or `std::hash`. Never let the number reach a result.
struct Hash {
    template <class T>
    size_t operator()(const T& key) const {
        if constexpr (requires { key.GetHashCode(); }) {
            return static_cast<size_t>(key.GetHashCode());
        } else if constexpr (requires { key.first, key.second; }) {
            return HashCombine((*this)(key.first), (*this)(key.second));
        } else if constexpr (requires { key.has_value(), *key; }) {
            return key.has_value() ? (*this)(*key) : 0;
        } else {
            return std::hash<T>{}(key);
        }
    }
};

namespace Detail {

[[noreturn]] void ThrowDuplicateKey(const std::string& key);
[[noreturn]] void ThrowKeyNotFound(const std::string& key);
[[noreturn]] void ThrowCollectionModified();
[[noreturn]] void ThrowBadIndex(int64_t index, size_t size, std::source_location where);

/// Walks a container and throws, rather than misbehave, once the container has gained or lost an entry.
template <class Inner>
class CheckedIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = typename Inner::value_type;
    using difference_type = std::ptrdiff_t;
    using pointer = typename Inner::pointer;
    using reference = typename Inner::reference;

    CheckedIterator() = default;
    CheckedIterator(Inner position, const uint32_t& version)
        : _position(position), _version(&version), _seen(version) {}

    reference operator*() const { return *_position; }
    pointer operator->() const { return &*_position; }
    CheckedIterator& operator++() {
        if (*_version != _seen) ThrowCollectionModified();
        ++_position;
        return *this;
    }
    CheckedIterator operator++(int) {
        CheckedIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CheckedIterator& other) const { return _position == other._position; }

private:
    Inner _position{};
    const uint32_t* _version = nullptr;
    uint32_t _seen = 0;
};

}  // namespace Detail

/// A hash map that walks in insertion order. References to values stay valid until their entry is removed. Adding or
/// removing an entry during a walk makes the walk throw `InvalidOperationException`.
template <class K, class V, class Hasher = Hash>
class Map {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;

private:
    using Entries = std::list<value_type>;

public:
    using iterator = Detail::CheckedIterator<typename Entries::iterator>;
    using const_iterator = Detail::CheckedIterator<typename Entries::const_iterator>;

    Map() = default;
    Map(std::initializer_list<value_type> entries) {
        for (const auto& [key, value] : entries) Add(key, value);
    }
    Map(const Map& other) : _entries(other._entries) {
        for (auto entry = _entries.begin(); entry != _entries.end(); ++entry) _index.emplace(entry->first, entry);
    }
    Map(Map&& other) noexcept { Swap(other); }
    Map& operator=(Map other) noexcept {
        Swap(other);
        return *this;
    }

    int count() const { return static_cast<int>(_entries.size()); }
    size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }

    /// Throws `ArgumentException` if the key is present.
    V& Add(const K& key, V value) {
        if (ContainsKey(key)) Detail::ThrowDuplicateKey(ToText(key));
        return Append(key, std::move(value));
    }
    bool TryAdd(const K& key, V value) {
        if (ContainsKey(key)) return false;
        Append(key, std::move(value));
        return true;
    }
    /// Adds the entry, or replaces the value and keeps its place.
    V& Set(const K& key, V value) {
        if (V* present = Find(key)) return *present = std::move(value);
        return Append(key, std::move(value));
    }
    /// Adds a default value if the key is absent.
    V& operator[](const K& key) {
        V* present = Find(key);
        return present ? *present : Append(key, V{});
    }

    bool ContainsKey(const K& key) const { return _index.contains(key); }
    /// The value, or null.
    V* Find(const K& key) {
        const auto found = _index.find(key);
        return found == _index.end() ? nullptr : &found->second->second;
    }
    const V* Find(const K& key) const { return const_cast<Map*>(this)->Find(key); }
    /// Throws `KeyNotFoundException` if the key is absent.
    V& At(const K& key) {
        V* present = Find(key);
        if (!present) Detail::ThrowKeyNotFound(ToText(key));
        return *present;
    }
    const V& At(const K& key) const { return const_cast<Map*>(this)->At(key); }
    V GetValueOrDefault(const K& key, V fallback = V{}) const {
        const V* present = Find(key);
        return present ? *present : std::move(fallback);
    }

    bool Remove(const K& key) {
        const auto found = _index.find(key);
        if (found == _index.end()) return false;
        // The value dies last, when the map is whole again: its destructor may use the map.
        Entries removed;
        removed.splice(removed.end(), _entries, found->second);
        _index.erase(found);
        ++_version;
        return true;
    }
    /// Removes each entry for which `matches(key, value)` holds, and returns their number.
    template <class Predicate>
    int RemoveWhere(Predicate matches) {
        std::vector<K> doomed;
        for (const auto& [key, value] : *this) {
            if (matches(key, value)) doomed.push_back(key);
        }
        for (const K& key : doomed) Remove(key);
        return static_cast<int>(doomed.size());
    }
    void Clear() { Map().Swap(*this); }
    /// Makes room in the index for `count` entries in all.
    void Reserve(size_t count) { _index.reserve(count); }

    std::vector<K> Keys() const {
        std::vector<K> keys;
        for (const auto& entry : _entries) keys.push_back(entry.first);
        return keys;
    }
    std::vector<V> Values() const {
        std::vector<V> values;
        for (const auto& entry : _entries) values.push_back(entry.second);
        return values;
    }

    iterator begin() { return {_entries.begin(), _version}; }
    iterator end() { return {_entries.end(), _version}; }
    const_iterator begin() const { return {_entries.begin(), _version}; }
    const_iterator end() const { return {_entries.end(), _version}; }

    // The standard library's spellings, for generic code.
    bool contains(const K& key) const { return ContainsKey(key); }
    V& at(const K& key) { return At(key); }
    const V& at(const K& key) const { return At(key); }
    size_t erase(const K& key) { return Remove(key) ? 1 : 0; }
    void clear() { Clear(); }
    void reserve(size_t count) { Reserve(count); }
    iterator find(const K& key) {
        const auto found = _index.find(key);
        return found == _index.end() ? end() : iterator(found->second, _version);
    }
    const_iterator find(const K& key) const {
        const auto found = _index.find(key);
        return found == _index.end() ? end() : const_iterator(found->second, _version);
    }

    /// Equal maps have the same entries in the same order.
    bool operator==(const Map& other) const { return _entries == other._entries; }

private:
    V& Append(const K& key, V value) {
        _entries.emplace_back(key, std::move(value));
        _index.emplace(key, std::prev(_entries.end()));
        ++_version;
        return _entries.back().second;
    }
    void Swap(Map& other) noexcept {
        _entries.swap(other._entries);
        _index.swap(other._index);
        ++_version;
        ++other._version;
    }

    Entries _entries;
    std::unordered_map<K, typename Entries::iterator, Hasher> _index;
    uint32_t _version = 0;
};

/// A hash set that walks in insertion order, with the same check on changes during a walk as `Map`.
template <class T, class Hasher = Hash>
class Set {
    using Items = std::list<T>;

public:
    using key_type = T;
    using value_type = T;
    using const_iterator = Detail::CheckedIterator<typename Items::const_iterator>;
    using iterator = const_iterator;

    Set() = default;
    Set(std::initializer_list<T> items) { UnionWith(items); }
    template <class Iterator>
    Set(Iterator first, Iterator last) {
        for (; first != last; ++first) Add(*first);
    }
    Set(const Set& other) { UnionWith(other); }
    Set(Set&& other) noexcept { Swap(other); }
    Set& operator=(Set other) noexcept {
        Swap(other);
        return *this;
    }

    int count() const { return static_cast<int>(_items.size()); }
    size_t size() const { return _items.size(); }
    bool empty() const { return _items.empty(); }

    /// False if the item was present.
    bool Add(const T& item) {
        if (Contains(item)) return false;
        _index.emplace(item, _items.insert(_items.end(), item));
        ++_version;
        return true;
    }
    template <class Range>
    void UnionWith(const Range& items) {
        for (const auto& item : items) Add(item);
    }
    bool Contains(const T& item) const { return _index.contains(item); }
    bool Remove(const T& item) {
        const auto found = _index.find(item);
        if (found == _index.end()) return false;
        Items removed;
        removed.splice(removed.end(), _items, found->second);
        _index.erase(found);
        ++_version;
        return true;
    }
    template <class Predicate>
    int RemoveWhere(Predicate matches) {
        int removed = 0;
        for (const T& item : ToList()) removed += matches(item) && Remove(item);
        return removed;
    }
    void Clear() { Set().Swap(*this); }
    std::vector<T> ToList() const { return {_items.begin(), _items.end()}; }

    const_iterator begin() const { return {_items.begin(), _version}; }
    const_iterator end() const { return {_items.end(), _version}; }

    // The standard library's spellings, for generic code.
    bool contains(const T& item) const { return Contains(item); }
    bool insert(const T& item) { return Add(item); }
    size_t erase(const T& item) { return Remove(item) ? 1 : 0; }
    void clear() { Clear(); }

    /// Equal sets have the same items in the same order.
    bool operator==(const Set& other) const { return _items == other._items; }

private:
    void Swap(Set& other) noexcept {
        _items.swap(other._items);
        _index.swap(other._index);
        ++_version;
        ++other._version;
    }

    Items _items;
    std::unordered_map<T, typename Items::iterator, Hasher> _index;
    uint32_t _version = 0;
};

/// The size of a container as the signed number that game code counts with.
template <class Container>
int Count(const Container& items) {
    return static_cast<int>(std::size(items));
}

/// The element at `index`; throws `IndexOutOfRangeException` if there is none.
template <class List>
decltype(auto) At(List& list, int64_t index, std::source_location where = std::source_location::current()) {
    if (static_cast<uint64_t>(index) >= std::size(list)) Detail::ThrowBadIndex(index, std::size(list), where);
    return list[static_cast<size_t>(index)];
}

/// The position of the first match, or -1.
template <class Range, class Predicate>
int FindIndex(const Range& items, Predicate matches) {
    int index = 0;
    for (const auto& item : items) {
        if (matches(item)) return index;
        ++index;
    }
    return -1;
}

template <class Range, class T>
int IndexOf(const Range& items, const T& wanted) {
    return Base::FindIndex(items, [&](const auto& item) { return item == wanted; });
}

template <class Range, class T>
    requires(!std::convertible_to<const Range&, std::string_view>)
bool Contains(const Range& items, const T& wanted) {
    return Base::IndexOf(items, wanted) >= 0;
}

/// Removes the first element equal to `item`; false if there is none.
template <class T, class U>
bool Remove(std::vector<T>& list, const U& item) {
    const int index = Base::IndexOf(list, item);
    if (index >= 0) list.erase(list.begin() + index);
    return index >= 0;
}

template <class T>
void RemoveAt(std::vector<T>& list, int64_t index, std::source_location where = std::source_location::current()) {
    if (static_cast<uint64_t>(index) >= list.size()) Detail::ThrowBadIndex(index, list.size(), where);
    list.erase(list.begin() + index);
}

/// Sorts stably by a key.
template <class T, class KeyOf>
void SortBy(std::vector<T>& list, KeyOf keyOf) {
    std::stable_sort(list.begin(), list.end(),
                     [&](const T& left, const T& right) { return keyOf(left) < keyOf(right); });
}

}  // namespace Base
