#pragma once

// What the binder's operations share.

#include <string>
#include <string_view>

#include "base/errors.h"
#include "ui/mvvm/typed_binder.h"

namespace Vyx::RxMvvm {

inline bool Exists(const Engine::Entity* entity) { return entity && !entity->isDestroyed(); }

/// An argument-null error for a missing or destroyed target.
void RequireTarget(const Engine::Entity* target, const char* parameter);

/// An argument-null error "<parameter> must not be null when binding <before><target><after>".
void RequireSource(bool isPresent, const char* parameter, const Engine::Entity* target, std::string_view before = {},
                   std::string_view after = {});

/// An argument error for an empty id.
void RequireId(const std::string& id, const char* parameter);

/// The text form of a value, and "<null>" for none.
std::string TextOrNullMark(const Base::Value& value);

/// The string of a key, or else its id, a blank and its context.
std::string LocalizeOrShowKey(const Localization::ILocalization& localization,
                              const Localization::LocalizedStringId& key);

/// Runs `refresh` on each change of language until `container` is disposed.
void OnStringsChanged(const std::shared_ptr<Localization::ILocalization>& localization, std::function<void()> refresh,
                      Bindings& container);

/// A binding object: it follows one stream, for as long as the container that owns it. Its handler holds it weakly,
/// since a value may unbind the view whose container that is.
template <class T>
class ToObservableBinding : public Base::IDisposable, public std::enable_shared_from_this<ToObservableBinding<T>> {
public:
    /// Call it once, after a shared pointer owns the binding. An error of the stream is raised again where it comes.
    void Follow(const Rx::Observable<T>& observable) {
        _subscription.Set(observable.Subscribe([weak = this->weak_from_this()](const T& value) {
            if (const auto self = weak.lock()) self->OnNext(value);
        }));
    }
    void Dispose() override { _subscription.Dispose(); }

protected:
    virtual void OnNext(const T& value) = 0;

private:
    Base::SerialDisposable _subscription;
};

/// Creates a binding of that class in `container`, and has it follow the stream.
template <class Binding, class Stream, class... Args>
void FollowWith(const Stream& observable, Bindings& container, Args&&... args) {
    container.Add(std::make_shared<Binding>(std::forward<Args>(args)...))->Follow(observable);
}

/// Shows each view model of a stream as its one child: the child of the previous value is unbound before the next one
/// is shown. Disposal ends the stream first and then the last child; completion keeps the last child.
class ChildToObservableBinding : public ToObservableBinding<Base::Value> {
public:
    void Dispose() override;

protected:
    virtual void Show(const Base::Value& viewModel, Bindings& childBindings) = 0;

private:
    void OnNext(const Base::Value& viewModel) final;

    Base::SerialDisposable _currentViewBinding;
};

using ShowChild = std::function<void(const Base::Value& viewModel, Bindings& childBindings)>;

/// Calls `show` for each value with a fresh container, after disposing that of the previous value.
void FollowViewModels(const AnyStream& stream, Bindings& container, ShowChild show);

/// Calls `apply(target, value)` for each value, for as long as the target exists.
template <class T, class Target, class F>
void FollowUnguarded(const Rx::Observable<T>& stream, Target* target, Bindings& container, F apply) {
    stream
        .Subscribe([handle = Engine::Handle<Target>(target), apply = std::move(apply)](const T& value) {
            if (handle) std::invoke(apply, *handle, value);
        })
        .AddTo(container);
}

/// The same, with errors offered to the binder.
template <class T, class Target, class F>
void Follow(ITypedBinder& binder, const Rx::Observable<T>& stream, Target* target, Bindings& container, F apply) {
    FollowUnguarded(stream, target, container, [&binder, apply = std::move(apply)](Target& alive, const T& value) {
        binder.Guard([&] { std::invoke(apply, alive, value); });
    });
}

/// Passes each event of a control to a handler, with errors offered to the binder.
template <class T, class F>
void Listen(ITypedBinder& binder, const Rx::Observable<T>& events, Bindings& container, F handler) {
    events
        .Subscribe([&binder, handler = std::move(handler)](const T& event) {
            binder.Guard([&] { Rx::Detail::Call(handler, event); });
        })
        .AddTo(container);
}

}  // namespace Vyx::RxMvvm
