#pragma once

#include "base/rx/property.h"

namespace Rx {

namespace Detail {

class CommandState final : public Erased::Holder {
public:
    CommandState() = default;
    CommandState(const Observable<bool>& condition, bool initially);

    bool Execute(const void* parameter);
    void Dispose() override;

    Property<bool> canExecute{true};
};

}  // namespace Detail

/// Something the player can ask for, while its condition holds. As a stream, it emits each execution's parameter.
/// Copies share one command.
template <class T = Unit>
class Command : public Observable<T> {
public:
    /// A command that can always be executed.
    Command() : Observable<T>(Erased::Broadcaster::Make<Detail::CommandState>()) {}
    Command(std::nullptr_t) {}
    /// Follows `condition` until the command is disposed; give it an owner with `AddTo`.
    explicit Command(const Observable<bool>& condition, bool initially = true)
        : Observable<T>(Erased::Broadcaster::Make<Detail::CommandState>(condition, initially)) {}

    /// Does nothing and returns false while the command cannot be executed.
    bool Execute(const T& parameter = {}) const { return State().Execute(&parameter); }
    void ForceExecute(const T& parameter = {}) const { State().Next(&parameter); }
    ReadOnlyProperty<bool> canExecute() const { return State().canExecute; }

    /// Disables the command for good and completes its subscribers.
    void Dispose() const { State().Dispose(); }
    bool IsDisposed() const { return State().isDisposed(); }
    template <class Owner>
    Command AddTo(Owner& owner) const {
        owner.Add(this->AsDisposable());
        return *this;
    }

private:
    Detail::CommandState& State() const { return this->template StateAs<Detail::CommandState>(); }
};

}  // namespace Rx
