#pragma once

#include "base/rx/observable.h"

namespace Rx {

namespace Detail {

template <class T>
class PropertyState final : public Erased::Holder {
public:
    explicit PropertyState(std::optional<T> initial)
        : value(initial.has_value() ? std::move(*initial) : T{}), hasValue(initial.has_value()) {}

    void Next(const void* next) override { Set(As<T>(next), false); }

    // Subscribers get a copy, so that their argument stays put if one of them sets the property again.
    void Set(T next, bool force) {
        if (hasValue && !force && !passesRepeats && IsRepeat(value, next)) return;
        // The old value dies last: its destructor may free this property.
        [[maybe_unused]] const T previous = std::exchange(value, next);
        hasValue = true;
        Broadcaster::Next(&next);
    }

    T value;
    bool hasValue;

private:
    void Greet(Erased::Sink& sink) override {
        if (!hasValue) return;
        const T current = value;
        sink.Next(&current);
    }
};

}  // namespace Detail

/// A value that can be read and watched: a new subscriber gets the current value, and then every change.
/// Copies share one property; a default-constructed handle is null.
template <class T>
class ReadOnlyProperty : public Observable<T> {
public:
    ReadOnlyProperty() = default;
    ReadOnlyProperty(std::nullptr_t) {}

    /// A property that never changes.
    static ReadOnlyProperty Constant(T value) { return Holding(std::optional<T>(std::in_place, std::move(value))); }
    static ReadOnlyProperty Following(const Observable<T>& source, std::optional<T> initial,
                                      bool passesRepeats = false) {
        ReadOnlyProperty property = Holding(std::move(initial));
        property.State().passesRepeats = passesRepeats;
        property.State().Follow(source.source());
        return property;
    }

    /// The current value; a default one while there is none yet.
    const T& value() const { return State().value; }
    bool hasValue() const { return State().hasValue; }
    /// The changes without the current value.
    Observable<T> Changes() const {
        return Defer([self = *this] { return self.Skip(self.hasValue() ? 1 : 0); });
    }

    /// Stops following its source and completes the subscribers. The value stays readable.
    void Dispose() const { State().Dispose(); }
    bool IsDisposed() const { return State().isDisposed(); }
    template <class Owner>
    ReadOnlyProperty AddTo(Owner& owner) const {
        owner.Add(this->AsDisposable());
        return *this;
    }

protected:
    static ReadOnlyProperty Holding(std::optional<T> initial) {
        return ReadOnlyProperty(Erased::Broadcaster::Make<Detail::PropertyState<T>>(std::move(initial)));
    }
    Detail::PropertyState<T>& State() const { return this->template StateAs<Detail::PropertyState<T>>(); }

private:
    explicit ReadOnlyProperty(Erased::SourcePtr state) : Observable<T>(std::move(state)) {}
};

/// A property that its holder can set. Copies share one property; a default-constructed one holds `T{}`.
template <class T>
class Property : public ReadOnlyProperty<T> {
public:
    Property() : Property(T{}) {}
    explicit Property(T initial) : ReadOnlyProperty<T>(ReadOnlyProperty<T>::Constant(std::move(initial))) {}

    /// An absent property.
    static Property Null() { return Property(Adopt{}, nullptr); }
    /// A property that tells its subscribers nothing until it is first set.
    static Property WithoutValue() { return Property(Adopt{}, ReadOnlyProperty<T>::Holding(std::nullopt)); }
    /// A property that notifies on every `Set`, changed or not.
    static Property WithRepeats(T initial = {}) {
        Property property(std::move(initial));
        property.State().passesRepeats = true;
        return property;
    }
    /// A property that follows `source` until it is disposed, and can be set in between.
    static Property Following(const Observable<T>& source, std::optional<T> initial = std::nullopt) {
        return Property(Adopt{}, ReadOnlyProperty<T>::Following(source, std::move(initial)));
    }

    /// Notifies if the value differs. A type without `==` always differs; pointers compare by address.
    void Set(T value) const { this->State().Set(std::move(value), false); }
    void SetAndForceNotify(T value) const { this->State().Set(std::move(value), true); }
    void ForceNotify() const { SetAndForceNotify(this->value()); }
    /// A handler that sets this property: `stream.Subscribe(property.Setter())`.
    auto Setter() const {
        return [self = *this](const T& value) { self.Set(value); };
    }

    template <class Owner>
    Property AddTo(Owner& owner) const {
        owner.Add(this->AsDisposable());
        return *this;
    }

private:
    struct Adopt {};
    Property(Adopt, ReadOnlyProperty<T> property) : ReadOnlyProperty<T>(std::move(property)) {}
};

}  // namespace Rx
