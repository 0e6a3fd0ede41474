#pragma once

#include "foundation/di/container.h"

namespace Vyx::DI {

/// Makes a `T` from `arguments` followed by `Dependencies`, which are resolved in the order given.
template <class T, class... Dependencies, class... Arguments>
std::shared_ptr<T> ConstructWith([[maybe_unused]] const WeakScope& scope, Arguments&&... arguments) {
    return std::apply(
        [&](auto&&... services) {
            return std::make_shared<T>(std::forward<Arguments>(arguments)..., std::move(services)...);
        },
        std::tuple<Instance<Dependencies>...>{scope->Resolve<Dependencies>()...});
}

/// Registers a delegate, one for each scope, that calls `body(scope, arguments...)`.
template <class Delegate, class Body>
void RegisterDelegate(IScopeConfiguration& configuration, Body body) {
    configuration
        .Register<Delegate>([body](IScope& scope) {
            return Delegate([body, weak = scope.Weak()]<class... Arguments>(Arguments&&... arguments) {
                return body(weak, std::forward<Arguments>(arguments)...);
            });
        })
        .ReuseScope();
}

/// Registers a delegate that makes a new `T` from its own arguments followed by `Dependencies`.
template <class Delegate, class T, class... Dependencies>
void RegisterFactory(IScopeConfiguration& configuration) {
    RegisterDelegate<Delegate>(configuration, []<class... Arguments>(const WeakScope& scope, Arguments&&... arguments) {
        return ConstructWith<T, Dependencies...>(scope, std::forward<Arguments>(arguments)...);
    });
}

}  // namespace Vyx::DI
