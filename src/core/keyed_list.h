#pragma once

#include <concepts>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/collections.h"
#include "base/errors.h"

/// A list with look-up by key and removal in constant time: the last value takes a removed value's slot. Each value,
/// or the object that it points to, has a `key()` and must be added under that key.
template <class TKey, class TValue>
class KeyedList {
public:
    KeyedList() = default;
    explicit KeyedList(int capacity) {
        if (capacity < 0) throw Base::ArgumentOutOfRangeException("capacity");
        _list.reserve(capacity);
        _keyDict.reserve(capacity);
    }

    int count() const { return Base::Count(_list); }
    const TValue& operator[](int index) const {
        if (index < 0 || index >= count()) throw Base::ArgumentOutOfRangeException("index");
        return _list[index];
    }
    /// A value may change, but not its key.
    TValue& operator[](int index) { return const_cast<TValue&>(std::as_const(*this)[index]); }
    auto begin() const { return _list.begin(); }
    auto end() const { return _list.end(); }
    auto begin() { return _list.begin(); }
    auto end() { return _list.end(); }

    /// Does nothing if the key is present.
    void Add(const TKey& key, TValue value) {
        if (_keyDict.emplace(key, count()).second) _list.push_back(std::move(value));
    }

    bool ContainsKey(const TKey& key) const { return _keyDict.contains(key); }
    bool ContainsValue(const TValue& value) const {
        const TValue* stored = Find(KeyOf(value));
        return stored && *stored == value;
    }
    /// The value, or null.
    const TValue* Find(const TKey& key) const {
        const auto found = _keyDict.find(key);
        return found == _keyDict.end() ? nullptr : &_list[found->second];
    }
    TValue* Find(const TKey& key) { return const_cast<TValue*>(std::as_const(*this).Find(key)); }
    bool TryGetValue(const TKey& key, TValue& value) const {
        const TValue* stored = Find(key);
        value = stored ? *stored : TValue{};
        return stored != nullptr;
    }

    bool RemoveKey(const TKey& key) {
        const auto removed = _keyDict.extract(key);
        if (!removed) return false;
        if (const int slot = removed.mapped(); slot < count() - 1) {
            _list[slot] = std::move(_list.back());
            _keyDict[KeyOf(_list[slot])] = slot;
        }
        _list.pop_back();
        return true;
    }
    bool Remove(const TValue& value) { return RemoveKey(KeyOf(value)); }
    bool RemoveAt(int index) { return Remove((*this)[index]); }
    void Clear() {
        _keyDict.clear();
        _list.clear();
    }

private:
    static TKey KeyOf(const TValue& value) {
        if constexpr (requires { value.key(); }) {
            return value.key();
        } else {
            return Base::Deref(value).key();
        }
    }

    std::vector<TValue> _list;
    std::unordered_map<TKey, int, Base::Hash> _keyDict;
};
