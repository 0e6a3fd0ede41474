#pragma once

#include <algorithm>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "base/collections.h"
#include "base/disposable.h"
#include "base/errors.h"

namespace Vyx::RxMvvm {

/// A list that disposes the items that leave it. Any thread may use it, and an item's disposal may call back into it.
/// Once the list is disposed, it stays empty and disposes whatever it is given.
template <class T>
class ListDisposable final : public virtual Base::IDisposable {
public:
    using Item = std::shared_ptr<T>;

    ListDisposable() = default;
    explicit ListDisposable(std::vector<Item> disposables) : _disposables(std::move(disposables)) {}
    explicit ListDisposable(int capacity) {
        if (capacity < 0) throw Base::ArgumentOutOfRangeException("capacity");
        _disposables.reserve(static_cast<size_t>(capacity));
    }

    int Count() const {
        return Locked([&] { return Base::Count(_disposables); });
    }
    bool IsDisposed() const {
        return Locked([&] { return _disposed; });
    }
    Item At(int index) const {
        return Locked([&] { return Base::At(_disposables, index); });
    }
    int IndexOf(const Item& item) const {
        return Locked([&] { return Base::IndexOf(_disposables, item); });
    }
    bool Contains(const Item& item) const { return IndexOf(Required(item)) >= 0; }
    /// A snapshot, safe to walk while the list changes.
    std::vector<Item> ToVector() const {
        return Locked([&] { return _disposables; });
    }
    void CopyTo(std::span<Item> array, int arrayIndex) const {
        if (arrayIndex < 0 || arrayIndex >= std::ssize(array)) throw Base::ArgumentOutOfRangeException("arrayIndex");
        const std::vector<Item> items = ToVector();
        if (std::ssize(items) > std::ssize(array) - arrayIndex)
            throw Base::ArgumentException("The array is too short.");
        std::ranges::copy(items, array.begin() + arrayIndex);
    }

    void Add(const Item& item) {
        Store(Required(item), [&] {
            _disposables.push_back(item);
            return Item();
        });
    }
    void Insert(int index, const Item& item) {
        Store(item, [&] {
            if (index < 0 || index > Base::Count(_disposables)) throw Base::ArgumentOutOfRangeException("index");
            _disposables.insert(_disposables.begin() + index, item);
            return Item();
        });
    }
    void Set(int index, const Item& item) {
        Store(item, [&] { return std::exchange(Base::At(_disposables, index), item); });
    }
    bool Remove(const Item& item) {
        const Item removed = Locked([&] {
            const int index = Base::IndexOf(_disposables, Required(item));
            return index >= 0 ? Take(index) : nullptr;
        });
        DisposeItem(removed);
        return removed != nullptr;
    }
    void RemoveAt(int index) {
        DisposeItem(Locked([&] { return Take(index); }));
    }
    void Clear() {
        for (const Item& item : Locked([&] { return std::exchange(_disposables, {}); })) DisposeItem(item);
    }
    void Dispose() override {
        Locked([&] { _disposed = true; });
        Clear();
    }

private:
    static const Item& Required(const Item& item) {
        if (!item) throw Base::ArgumentNullException("item");
        return item;
    }
    static void DisposeItem(const Item& item) {
        if (item) item->Dispose();
    }

    auto Locked(auto action) const {
        const std::lock_guard lock(_gate);
        return action();
    }
    /// `put` stores the item and gives the one that it displaces, if any.
    void Store(const Item& item, auto put) {
        DisposeItem(Locked([&] { return _disposed ? item : put(); }));
    }
    Item Take(int index) {
        if (index < 0 || index >= Base::Count(_disposables)) throw Base::ArgumentOutOfRangeException("index");
        Item item = Base::At(_disposables, index);
        _disposables.erase(_disposables.begin() + index);
        return item;
    }

    mutable std::mutex _gate;
    bool _disposed = false;
    std::vector<Item> _disposables;
};

}  // namespace Vyx::RxMvvm
