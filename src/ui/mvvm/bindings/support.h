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
