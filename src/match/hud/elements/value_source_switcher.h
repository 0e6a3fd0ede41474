#pragma once

#include "base/rx/rx.h"

namespace Qev::Qaz::UI::Game {

/// A value to bind to, which stays in place while the stream behind it is exchanged.
template <class T>
class IReactiveValueSourceSwitcher : public virtual Base::IDisposable {
public:
    virtual Rx::ReadOnlyProperty<T> reactiveProperty() const = 0;
    /// Ends the previous route and gives the new one.
    virtual Base::Disposable SwitchSource(const Rx::Observable<T>& source) = 0;
};

template <class T>
class ReactiveValueSourceSwitcher final : public IReactiveValueSourceSwitcher<T> {
public:
    explicit ReactiveValueSourceSwitcher(T defaultValue = {}) : _value(std::move(defaultValue)) {}
    /// For a value that must pass repeats on.
    explicit ReactiveValueSourceSwitcher(Rx::Property<T> value) : _value(std::move(value)) {}

    Rx::ReadOnlyProperty<T> reactiveProperty() const override { return _value; }

    Base::Disposable SwitchSource(const Rx::Observable<T>& source) override {
        _route.Clear();
        const Base::Disposable route = source.Subscribe([target = _value](const T& value) { target.Set(value); });
        _route.Set(route);
        return route;
    }

    void Dispose() override {
        _route.Dispose();
        _value.Dispose();
    }

private:
    Rx::Property<T> _value;
    Base::SerialDisposable _route;
};

}  // namespace Qev::Qaz::UI::Game
