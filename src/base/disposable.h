#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Base {

/// Something that is ended explicitly. `Dispose` is repeatable. Always derive from it virtually.
class IDisposable {
public:
    virtual ~IDisposable() = default;
    virtual void Dispose() = 0;
};

/// A disposable that only stops callbacks. An owner that is destroyed without having been disposed still ends these,
/// so a handler that captured the owner is never called on freed memory.
class ISubscription : public virtual IDisposable {};

/// A copyable handle to any disposable, possibly empty. Dropping the handle does not dispose.
class Disposable {
public:
    Disposable() = default;
    Disposable(std::nullptr_t) {}
    template <std::derived_from<IDisposable> T>
    Disposable(std::shared_ptr<T> target) : _target(std::move(target)) {}
    template <std::derived_from<IDisposable> T>
    Disposable(std::unique_ptr<T> target) : _target(std::move(target)) {}

    /// Runs `action` on the first `Dispose`.
    static Disposable Create(std::function<void()> action);
    /// Like `Create`, for an action that only unhooks a callback (see `ISubscription`).
    static Disposable CreateSubscription(std::function<void()> unsubscribe);
    /// Disposes `items` in order.
    static Disposable Combine(std::vector<Disposable> items);

    void Dispose() const;

    /// Hands this to anything with an `Add(Disposable)`.
    template <class Owner>
    Disposable AddTo(Owner& owner) const {
        owner.Add(*this);
        return *this;
    }

    const std::shared_ptr<IDisposable>& target() const { return _target; }
    explicit operator bool() const { return _target != nullptr; }
    bool operator==(const Disposable&) const = default;

private:
    std::shared_ptr<IDisposable> _target;
};

/// Disposes its items once, in order of addition. An item added after that is disposed at once.
class CompositeDisposable : public virtual IDisposable {
public:
    CompositeDisposable() = default;
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;
    ~CompositeDisposable() override;

    /// An empty handle is ignored: it stands for something with nothing to undo, such as the registration on a token
    /// that can never be cancelled, and owners add those as they come (`CompletionSource::CancelOn` for every wait).
    void Add(Disposable item);

    /// Returns `item`, so that a child is made and owned in one expression. A null pointer is an argument error: it is
    /// something that should have been made and was not.
    template <std::derived_from<IDisposable> T>
    std::shared_ptr<T> Add(std::shared_ptr<T> item) {
        AddRequired(item);
        return item;
    }

    /// Adds an action to run on disposal.
    void OnDispose(std::function<void()> action);

    /// Takes `item` out and disposes it; false if it was not here.
    bool Remove(const Disposable& item);

    /// Disposes the items and stays usable.
    void Clear();

    /// Every item is disposed even if one throws; the first error is then rethrown.
    void Dispose() override;

    bool IsDisposed() const { return _isDisposed; }
    std::size_t DisposableCount() const { return _items.size(); }

private:
    void AddRequired(Disposable item);

    std::vector<Disposable> _items;
    bool _isDisposed = false;
};

/// Holds at most one disposable: setting a new one disposes the previous one.
class SerialDisposable : public virtual IDisposable {
public:
    SerialDisposable() = default;
    SerialDisposable(const SerialDisposable&) = delete;
    SerialDisposable& operator=(const SerialDisposable&) = delete;
    ~SerialDisposable() override;

    /// After `Dispose`, `item` is disposed at once.
    void Set(Disposable item);
    void Clear() { Set({}); }
    void Dispose() override;

    const Disposable& current() const { return _current; }
    bool IsDisposed() const { return _isDisposed; }

private:
    Disposable _current;
    bool _isDisposed = false;
};

}  // namespace Base
