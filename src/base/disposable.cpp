#include "base/disposable.h"

#include <algorithm>
#include <exception>

#include "base/errors.h"

namespace Base {
namespace {

template <class Interface>
class ActionDisposable final : public Interface {
public:
    explicit ActionDisposable(std::function<void()> action) : _action(std::move(action)) {}

    void Dispose() override {
        if (auto action = std::exchange(_action, nullptr)) action();
    }

private:
    std::function<void()> _action;
};

// Takes the items by value: one of them may destroy the composite that they came from.
void DisposeAll(std::vector<Disposable> items) {
    std::exception_ptr firstError;
    for (const Disposable& item : items) {
        try {
            item.Dispose();
        } catch (...) {
            if (!firstError) firstError = std::current_exception();
        }
    }
    if (firstError) std::rethrow_exception(firstError);
}

void EndIfSubscription(const Disposable& item) {
    if (dynamic_cast<ISubscription*>(item.target().get())) item.Dispose();
}

}  // namespace

Disposable Disposable::Create(std::function<void()> action) {
    return std::make_shared<ActionDisposable<IDisposable>>(std::move(action));
}

Disposable Disposable::CreateSubscription(std::function<void()> unsubscribe) {
    return std::make_shared<ActionDisposable<ISubscription>>(std::move(unsubscribe));
}

Disposable Disposable::Combine(std::vector<Disposable> items) {
    auto composite = std::make_shared<CompositeDisposable>();
    for (Disposable& item : items) composite->Add(std::move(item));
    return composite;
}

void Disposable::Dispose() const {
    // The copy keeps the target alive if disposing it overwrites this handle.
    if (auto target = _target) target->Dispose();
}

CompositeDisposable::~CompositeDisposable() {
    _isDisposed = true;
    for (const Disposable& item : std::exchange(_items, {})) EndIfSubscription(item);
}

void CompositeDisposable::Add(Disposable item) {
    if (_isDisposed) {
        item.Dispose();
    } else if (item) {
        _items.push_back(std::move(item));
    }
}

void CompositeDisposable::AddRequired(Disposable item) {
    if (!item) throw ArgumentNullException("item");
    Add(std::move(item));
}

void CompositeDisposable::OnDispose(std::function<void()> action) { Add(Disposable::Create(std::move(action))); }

bool CompositeDisposable::Remove(const Disposable& item) {
    auto found = std::find(_items.begin(), _items.end(), item);
    if (found == _items.end()) return false;
    Disposable removed = std::move(*found);
    _items.erase(found);
    removed.Dispose();
    return true;
}

void CompositeDisposable::Clear() { DisposeAll(std::exchange(_items, {})); }

void CompositeDisposable::Dispose() {
    if (std::exchange(_isDisposed, true)) return;
    Clear();
}

SerialDisposable::~SerialDisposable() { EndIfSubscription(_current); }

void SerialDisposable::Set(Disposable item) {
    if (_isDisposed) {
        item.Dispose();
    } else {
        std::exchange(_current, std::move(item)).Dispose();
    }
}

void SerialDisposable::Dispose() {
    _isDisposed = true;
    std::exchange(_current, {}).Dispose();
}

}  // namespace Base
