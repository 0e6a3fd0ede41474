#pragma once

#include "base/collections.h"
#include "base/rx/subject.h"

namespace Rx {

/// An element that entered or left a list.
template <class T>
struct ItemEvent {
    int index;
    T value;
};

template <class T>
struct MoveEvent {
    int oldIndex;
    int newIndex;
    T value;
};

template <class T>
struct ReplaceEvent {
    int index;
    T oldValue;
    T newValue;
};

template <class T>
class IReadOnlyList;

/// What reactive lists and dictionaries have in common.
class IReadOnlyCollection {
public:
    virtual ~IReadOnlyCollection() = default;

    virtual int Count() const = 0;
    /// The count after each change of it, and first the current one if asked.
    virtual Observable<int> ObserveCountChanged(bool notifyCurrentCount = false) const = 0;
    /// Signals that the collection was cleared.
    virtual Observable<Unit> ObserveReset() const = 0;
};

/// The reflection facet of every reactive list type, for code that learns the element type only at run time.
struct ListFacet {
    const Base::Type& (*itemType)();
    /// Takes a boxed list and gives a live view of it with boxed elements. Null stays null.
    std::shared_ptr<IReadOnlyList<Base::Value>> (*asValues)(const Base::Value& list);
};

template <class T>
std::shared_ptr<IReadOnlyList<Base::Value>> AsValueList(std::shared_ptr<IReadOnlyList<T>> list);

/// A list that announces each change right after making it.
template <class T>
class IReadOnlyList : public virtual IReadOnlyCollection {
public:
    using ItemType = T;

    /// Throws for an index out of range.
    virtual T At(int index) const = 0;
    virtual Observable<ItemEvent<T>> ObserveAdd() const = 0;
    virtual Observable<ItemEvent<T>> ObserveRemove() const = 0;
    virtual Observable<MoveEvent<T>> ObserveMove() const = 0;
    virtual Observable<ReplaceEvent<T>> ObserveReplace() const = 0;

    T operator[](int index) const { return At(index); }

    /// A snapshot, safe to walk while the list changes.
    std::vector<T> ToVector() const {
        std::vector<T> items;
        for (int i = 0, count = Count(); i < count; ++i) items.push_back(At(i));
        return items;
    }

    /// Signals after any change.
    Observable<Unit> ObserveChanged() const {
        return MergeSignals(ObserveAdd(), ObserveRemove(), ObserveMove(), ObserveReplace(), ObserveReset());
    }

    static void ExtendType(Base::TypeEditor& editor) {
        editor.AddFacet(ListFacet{&Base::TypeOf<T>, [](const Base::Value& list) {
                                      return AsValueList(list.As<std::shared_ptr<IReadOnlyList>>());
                                  }});
    }
};

namespace Detail {

template <class T>
class BoxedList final : public IReadOnlyList<Base::Value> {
    using Value = Base::Value;

public:
    explicit BoxedList(std::shared_ptr<IReadOnlyList<T>> list) : _list(std::move(list)) {}

    int Count() const override { return _list->Count(); }
    Value At(int index) const override { return Value::From(_list->At(index)); }
    Observable<int> ObserveCountChanged(bool notifyCurrentCount) const override {
        return _list->ObserveCountChanged(notifyCurrentCount);
    }
    Observable<Unit> ObserveReset() const override { return _list->ObserveReset(); }
    Observable<ItemEvent<Value>> ObserveAdd() const override { return _list->ObserveAdd().Select(&BoxItem); }
    Observable<ItemEvent<Value>> ObserveRemove() const override { return _list->ObserveRemove().Select(&BoxItem); }
    Observable<MoveEvent<Value>> ObserveMove() const override {
        return _list->ObserveMove().Select([](const MoveEvent<T>& event) {
            return MoveEvent<Value>{event.oldIndex, event.newIndex, Value::From(event.value)};
        });
    }
    Observable<ReplaceEvent<Value>> ObserveReplace() const override {
        return _list->ObserveReplace().Select([](const ReplaceEvent<T>& event) {
            return ReplaceEvent<Value>{event.index, Value::From(event.oldValue), Value::From(event.newValue)};
        });
    }

private:
    static ItemEvent<Value> BoxItem(const ItemEvent<T>& event) { return {event.index, Value::From(event.value)}; }

    std::shared_ptr<IReadOnlyList<T>> _list;
};

/// The count and reset streams of a collection. Copies share them, so a copy outlives a collection that a handler
/// frees.
class CountEvents {
public:
    Observable<int> ObserveCount(bool notifyCurrentCount) const;
    Observable<Unit> ObserveReset() const { return _reset; }

    /// Records the new count, runs `announce`, and then announces the count.
    void Change(int count, const std::function<void()>& announce) const;
    void Reset() const;
    void Complete() const;

private:
    std::shared_ptr<int> _count = std::make_shared<int>(0);
    Subject<int> _countChanged;
    Subject<Unit> _reset;
};

}  // namespace Detail

template <class T>
std::shared_ptr<IReadOnlyList<Base::Value>> AsValueList(std::shared_ptr<IReadOnlyList<T>> list) {
    if (!list) return nullptr;
    return std::make_shared<Detail::BoxedList<T>>(std::move(list));
}

/// The changeable reactive list. Disposing it completes its streams and leaves the elements alone.
template <class T>
class List : public virtual IReadOnlyList<T>, public virtual Base::IDisposable {
public:
    List() = default;
    explicit List(std::vector<T> items) {
        for (auto&& item : items) Add(std::move(item));
    }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    int Count() const override { return Base::Count(_items); }
    T At(int index) const override { return Base::At(_items, index); }
    const std::vector<T>& items() const { return _items; }
    int IndexOf(const auto& item) const { return Base::IndexOf(_items, item); }
    bool Contains(const auto& item) const { return IndexOf(item) >= 0; }

    void Add(T item) { Insert(Count(), std::move(item)); }
    void Insert(int index, T item) {
        if (index < 0 || index > Count()) throw Base::ArgumentOutOfRangeException("index");
        _items.insert(_items.begin() + index, item);
        _counts.Change(Count(), [&] { _added.OnNext({index, std::move(item)}); });
    }
    void RemoveAt(int index) {
        T item = At(index);
        _items.erase(_items.begin() + index);
        _counts.Change(Count(), [&] { _removed.OnNext({index, std::move(item)}); });
    }
    bool Remove(const auto& item) {
        const int index = IndexOf(item);
        if (index >= 0) RemoveAt(index);
        return index >= 0;
    }
    void Set(int index, T item) {
        T old = At(index);
        _items[index] = item;
        _replaced.OnNext({index, std::move(old), std::move(item)});
    }
    void Move(int oldIndex, int newIndex) {
        if (newIndex < 0 || newIndex >= Count()) throw Base::ArgumentOutOfRangeException("newIndex");
        T item = At(oldIndex);
        _items.erase(_items.begin() + oldIndex);
        _items.insert(_items.begin() + newIndex, item);
        _moved.OnNext({oldIndex, newIndex, std::move(item)});
    }
    void Clear() {
        const std::vector<T> old = std::exchange(_items, {});
        _counts.Reset();
    }

    Observable<ItemEvent<T>> ObserveAdd() const override { return _added; }
    Observable<ItemEvent<T>> ObserveRemove() const override { return _removed; }
    Observable<MoveEvent<T>> ObserveMove() const override { return _moved; }
    Observable<ReplaceEvent<T>> ObserveReplace() const override { return _replaced; }
    Observable<Unit> ObserveReset() const override { return _counts.ObserveReset(); }
    Observable<int> ObserveCountChanged(bool notifyCurrentCount = false) const override {
        return _counts.ObserveCount(notifyCurrentCount);
    }

    void Dispose() override {
        _added.OnCompleted();
        _removed.OnCompleted();
        _moved.OnCompleted();
        _replaced.OnCompleted();
        _counts.Complete();
    }

private:
    std::vector<T> _items;
    Detail::CountEvents _counts;
    Subject<ItemEvent<T>> _added;
    Subject<ItemEvent<T>> _removed;
    Subject<MoveEvent<T>> _moved;
    Subject<ReplaceEvent<T>> _replaced;
};

/// An entry that entered or left a dictionary.
template <class K, class V>
struct EntryEvent {
    K key;
    V value;
};

template <class K, class V>
struct EntryReplaceEvent {
    K key;
    V oldValue;
    V newValue;
};

/// A dictionary, in insertion order, that announces each change right after making it.
template <class K, class V>
class IReadOnlyDictionary : public virtual IReadOnlyCollection {
public:
    virtual const Base::Map<K, V>& entries() const = 0;
    virtual Observable<EntryEvent<K, V>> ObserveAdd() const = 0;
    virtual Observable<EntryEvent<K, V>> ObserveRemove() const = 0;
    virtual Observable<EntryReplaceEvent<K, V>> ObserveReplace() const = 0;

    int Count() const override { return entries().count(); }
    bool ContainsKey(const K& key) const { return entries().ContainsKey(key); }
    /// The value, or null.
    const V* Find(const K& key) const { return entries().Find(key); }
    /// Throws for a missing key.
    const V& At(const K& key) const { return entries().At(key); }
};

/// The changeable reactive dictionary. Disposing it completes its streams and leaves the values alone.
template <class K, class V>
class Dictionary : public virtual IReadOnlyDictionary<K, V>, public virtual Base::IDisposable {
public:
    Dictionary() = default;
    Dictionary(const Dictionary&) = delete;
    Dictionary& operator=(const Dictionary&) = delete;

    const Base::Map<K, V>& entries() const override { return _entries; }

    /// Throws if the key is present.
    void Add(K key, V value) {
        _entries.Add(key, value);
        _counts.Change(_entries.count(), [&] { _added.OnNext({std::move(key), std::move(value)}); });
    }
    /// Adds or replaces.
    void Set(K key, V value) {
        V* present = _entries.Find(key);
        if (!present) return Add(std::move(key), std::move(value));
        V old = std::exchange(*present, value);
        _replaced.OnNext({std::move(key), std::move(old), std::move(value)});
    }
    bool Remove(K key) {
        V* present = _entries.Find(key);
        if (!present) return false;
        V value = std::move(*present);
        _entries.Remove(key);
        _counts.Change(_entries.count(), [&] { _removed.OnNext({std::move(key), std::move(value)}); });
        return true;
    }
    void Clear() {
        const Base::Map<K, V> old = std::exchange(_entries, {});
        _counts.Reset();
    }

    Observable<EntryEvent<K, V>> ObserveAdd() const override { return _added; }
    Observable<EntryEvent<K, V>> ObserveRemove() const override { return _removed; }
    Observable<EntryReplaceEvent<K, V>> ObserveReplace() const override { return _replaced; }
    Observable<Unit> ObserveReset() const override { return _counts.ObserveReset(); }
    Observable<int> ObserveCountChanged(bool notifyCurrentCount = false) const override {
        return _counts.ObserveCount(notifyCurrentCount);
    }

    void Dispose() override {
        _added.OnCompleted();
        _removed.OnCompleted();
        _replaced.OnCompleted();
        _counts.Complete();
    }

private:
    Base::Map<K, V> _entries;
    Detail::CountEvents _counts;
    Subject<EntryEvent<K, V>> _added;
    Subject<EntryEvent<K, V>> _removed;
    Subject<EntryReplaceEvent<K, V>> _replaced;
};

}  // namespace Rx
