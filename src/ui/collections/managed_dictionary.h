/*
 * Keeps a dictionary in step with a stream of snapshots, and creates, updates and disposes its
 * values along the way. Each snapshot is filtered and copied into `_waiting`, then swapped into
 * `_itemsToAdd` and applied by a loop that also takes up what arrives meanwhile. Callbacks and
 * subscribers may send another snapshot or dispose the feed. For that reason `_isBusy` keeps the
 * loop from nesting, and the steps check `_connection` again as they go.
 */
#pragma once

#include <memory_resource>
#include <unordered_set>
#include <vector>

#include "base/rx/collections.h"
#include "ui/collections/items.h"

namespace Vyx::RxMvvm {

/// A dictionary that owns one value for each key of the latest snapshot. Disposing it disposes them all.
template <class K, class V>
class ManagedReactiveDictionary : public virtual Rx::IReadOnlyDictionary<K, V>, public virtual Base::IDisposable {
public:
    const Base::Map<K, V>& entries() const override { return _inner.entries(); }
    Rx::Observable<Rx::EntryEvent<K, V>> ObserveAdd() const override { return _inner.ObserveAdd(); }
    Rx::Observable<Rx::EntryEvent<K, V>> ObserveRemove() const override { return _inner.ObserveRemove(); }
    Rx::Observable<Rx::EntryReplaceEvent<K, V>> ObserveReplace() const override { return _inner.ObserveReplace(); }
    Rx::Observable<> ObserveReset() const override { return _inner.ObserveReset(); }
    Rx::Observable<int> ObserveCountChanged(bool notifyCurrentCount = false) const override {
        return _inner.ObserveCountChanged(notifyCurrentCount);
    }

protected:
    Rx::Dictionary<K, V> _inner;
};

template <class K, class V>
using ManagedDictionaryPtr = std::shared_ptr<ManagedReactiveDictionary<K, V>>;

namespace Detail {

/// Applies snapshots to a managed dictionary: all removals first, then updates and additions in snapshot order.
/// It runs in every frame of a match, so its scratch memory is kept and reused.
template <class In, class K, class V>
class DictionaryFeed final : public ManagedReactiveDictionary<K, V>,
                             public std::enable_shared_from_this<DictionaryFeed<In, K, V>> {
public:
    struct Functions {
        Predicate<In> predicate;
        std::function<K(const In&)> keySelector;
        std::function<V(const In&)> valueSelector;
        std::function<V(const V&, const In&)> valueUpdater;
        std::function<void(const V&)> valueDisposer;
    };

    explicit DictionaryFeed(Functions functions) : _functions(std::move(functions)) {
        if (!_functions.valueDisposer) _functions.valueDisposer = &DisposeIfDisposable<V>;
    }

    /// Of the snapshots that arrive during the subscription, only the last is applied.
    template <class Snapshot>
    void Connect(const Rx::Observable<Snapshot>& source) {
        try {
            // While the feed is marked busy, snapshots are only gathered. A source that replays
            // three of them on subscription therefore creates values just for the third.
            _isBusy = true;
            _connection.Set(source.Subscribe([this](const Snapshot& snapshot) {
                Gather(ItemsOf(snapshot));
                if (!_isBusy) ApplyWaiting();
            }));
            ApplyWaiting();
        } catch (...) {
            // The caller never receives the feed after a failure, so the values made so far are
            // disposed here.
            Dispose();
            throw;
        }
    }

    void Dispose() override {
        if (_connection.IsDisposed()) return;
        const auto alive = this->shared_from_this();
        // This comes first: it stops new snapshots, and the steps under way read it as the signal
        // to end.
        _connection.Dispose();
        this->_inner.Dispose();
        for (const V& value : this->entries().Values()) _functions.valueDisposer(value);
        this->_inner.Clear();
    }

private:
    void Gather(const auto& items) {
        // Stays false until the list is complete, so a selector that throws halfway cannot leave a
        // partial snapshot to be applied as if the other keys had vanished.
        _hasWaiting = false;
        _waiting.clear();
        for (const In& item : items) {
            if (_functions.predicate && !_functions.predicate(item)) continue;
            _waiting.emplace_back(_functions.keySelector(item), item);
        }
        _hasWaiting = true;
    }

    void ApplyWaiting() {
        const auto alive = this->shared_from_this();
        _isBusy = true;
        try {
            while (std::exchange(_hasWaiting, false)) {
                // The vectors trade places, so a snapshot that arrives now fills the other one
                // while this one is walked. Both keep their capacity for later snapshots.
                _itemsToAdd.swap(_waiting);
                RemoveVanished();
                for (const auto& [key, item] : _itemsToAdd) AddOrUpdate(key, item);
                _itemsToAdd.clear();
            }
        } catch (...) {
            _isBusy = false;
            throw;
        }
        _isBusy = false;
    }

    // If the dictionary holds 1, 2 and 3 and the snapshot has 2 and 4, this removes 1 and 3 and
    // leaves 2 and 4 to AddOrUpdate.
    void RemoveVanished() {
        _keys.clear();
        for (const auto& [key, item] : _itemsToAdd) {
            // Duplicates are found before the first change, so such a snapshot leaves the
            // dictionary as it was.
            if (!_keys.insert(key).second) Base::Detail::ThrowDuplicateKey(Base::ToText(key));
        }
        // The keys are collected first, since removing entries while walking them could invalidate
        // the walk.
        _keysToRemove.clear();
        for (const auto& [key, value] : this->entries()) {
            if (!_keys.contains(key)) _keysToRemove.push_back(key);
        }
        for (const K& key : _keysToRemove) {
            // A subscriber or disposer may have disposed the feed in the last round. Its entries
            // are then gone, and the lookup below would miss.
            if (_connection.IsDisposed()) return;
            // A copy, because the value must outlive its entry: it is disposed only after it has
            // left the dictionary.
            const V value = this->At(key);
            this->_inner.Remove(key);
            _functions.valueDisposer(value);
        }
    }

    void AddOrUpdate(const K& key, const In& item) {
        if (_connection.IsDisposed()) return;
        const V* present = this->Find(key);
        if (present && !_functions.valueUpdater) return;
        // The updater gets a copy, as it may dispose the feed and so destroy the entry that
        // `present` points to. The value it replaces is not handed to the disposer; what becomes
        // of it is up to the updater.
        V value = present ? _functions.valueUpdater(V(*present), item) : _functions.valueSelector(item);
        if (!_connection.IsDisposed()) {
            this->_inner.Set(key, std::move(value));
        } else if (!present) {
            // The feed was disposed while the selector ran, so this value never entered the
            // dictionary and Dispose could not reach it.
            _functions.valueDisposer(value);
        }
    }

    Functions _functions;
    std::vector<std::pair<K, In>> _waiting;
    std::vector<std::pair<K, In>> _itemsToAdd;
    std::vector<K> _keysToRemove;
    // Declared before `_keys`, so that it is built first and destroyed last. The pool holds on to
    // freed nodes, so clearing and refilling the set can reuse them.
    std::pmr::unsynchronized_pool_resource _keyMemory;
    std::pmr::unordered_set<K, Base::Hash> _keys{&_keyMemory};
    bool _hasWaiting = false;
    bool _isBusy = false;
    Base::SerialDisposable _connection;
};

}  // namespace Detail

/// Keeps a value for each item of the latest snapshot that `predicate` accepts. A value whose key stays is kept, or
/// replaced by what `valueUpdater` returns; one that leaves goes to `valueDisposer`, or is disposed if it can be.
template <class Snapshot, class KeySelector, class ValueSelector, class In = Detail::ElementOf<Snapshot>,
          class K = Detail::ResultOf<KeySelector, In>, class V = Detail::ResultOf<ValueSelector, In>>
ManagedDictionaryPtr<K, V> ToManagedReactiveDictionary(
    const Rx::Observable<Snapshot>& source, std::type_identity_t<Predicate<In>> predicate, KeySelector keySelector,
    ValueSelector valueSelector, std::type_identity_t<std::function<V(const V&, const In&)>> valueUpdater = nullptr,
    std::type_identity_t<std::function<void(const V&)>> valueDisposer = nullptr) {
    using Feed = Detail::DictionaryFeed<In, K, V>;
    auto feed = std::make_shared<Feed>(typename Feed::Functions{std::move(predicate), std::move(keySelector),
                                                                std::move(valueSelector), std::move(valueUpdater),
                                                                std::move(valueDisposer)});
    // The feed must already have a shared owner here, because both applying and disposing call
    // `shared_from_this`.
    feed->Connect(source);
    return feed;
}

/// The same for every item.
template <class Snapshot, class KeySelector, class ValueSelector, class In = Detail::ElementOf<Snapshot>,
          class K = Detail::ResultOf<KeySelector, In>, class V = Detail::ResultOf<ValueSelector, In>>
ManagedDictionaryPtr<K, V> ToManagedReactiveDictionary(
    const Rx::Observable<Snapshot>& source, KeySelector keySelector, ValueSelector valueSelector,
    std::type_identity_t<std::function<V(const V&, const In&)>> valueUpdater = nullptr,
    std::type_identity_t<std::function<void(const V&)>> valueDisposer = nullptr) {
    // An empty predicate lets every item through.
    return ToManagedReactiveDictionary(source, nullptr, std::move(keySelector), std::move(valueSelector),
                                       std::move(valueUpdater), std::move(valueDisposer));
}

}  // namespace Vyx::RxMvvm
