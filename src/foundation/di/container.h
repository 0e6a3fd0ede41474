#pragma once

// The dependency-injection container of the composition roots. See docs/composition.md.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "base/disposable.h"
#include "base/reflection/value.h"

namespace Vyx::DI {

/// Tells apart registrations of one type; usually a text.
using Key = Base::Value;

struct ObjectHolder {
    /// The key of every unkeyed registration.
    static const Key& nullObject();
};

enum class Reuse {
    None,       ///< The factory runs for every resolution.
    Scope,      ///< One instance for each scope.
    Hierarchy,  ///< One instance for each scope, which its descendants see too.
};

namespace Internal {

template <class T>
struct Service {
    using Identity = T;
    using Instance = std::conditional_t<Base::Detail::HasIdentity<std::remove_const_t<T>>, std::shared_ptr<T>, T>;
};

template <class T>
struct Service<std::shared_ptr<T>> {
    using Identity = T;
    using Instance = std::shared_ptr<T>;
};

template <class T>
const Base::Type& ServiceType() {
    return Base::TypeOf<typename Service<T>::Identity>();
}

/// The settings of a context value. They are fixed by its first resolution.
class IContextFluid {
public:
    virtual IContextFluid& ReuseScope() = 0;
    virtual IContextFluid& ReuseHierarchy() = 0;
    /// The scope never disposes the instances.
    virtual IContextFluid& ExternallyOwned() = 0;
    virtual IContextFluid& ScopeOwned() = 0;

protected:
    ~IContextFluid() = default;
};

/// The settings of a registration. They are fixed by its first resolution.
class IRegistrationFluid : public IContextFluid {
public:
    virtual IRegistrationFluid& ReuseNone() = 0;
    IRegistrationFluid& ReuseScope() override = 0;
    IRegistrationFluid& ReuseHierarchy() override = 0;
    IRegistrationFluid& ExternallyOwned() override = 0;
    IRegistrationFluid& ScopeOwned() override = 0;

protected:
    ~IRegistrationFluid() = default;
};

class ScopeRegistry;

}  // namespace Internal

/// How a service travels: as `shared_ptr<T>` if `T` is polymorphic or cannot be copied, else by value.
/// To share a plain copyable class, name `shared_ptr<T>` as the service.
template <class T>
using Instance = typename Internal::Service<T>::Instance;

class IConfigurableScope;
class WeakScope;

/// Builds services on demand and owns them. Disposal goes by order of registration, not of creation.
class IScope : public virtual Base::IDisposable, public std::enable_shared_from_this<IScope> {
public:
    /// Nothing if there is no such registration; a registration that fails still throws.
    virtual std::optional<Base::Value> TryResolveDynamic(const Base::Type& type,
                                                         const Key& key = ObjectHolder::nullObject()) = 0;
    virtual std::shared_ptr<IConfigurableScope> OpenScope(const std::string& scopeKey) = 0;
    virtual std::string ToString() const = 0;

    Base::Value ResolveDynamic(const Base::Type& type, const Key& key = ObjectHolder::nullObject());
    Base::Value ResolveDynamicOrDefault(const Base::Type& type, const Key& key = ObjectHolder::nullObject());

    template <class T>
    Instance<T> Resolve(const Key& key = ObjectHolder::nullObject()) {
        return ResolveDynamic(Internal::ServiceType<T>(), key).template As<Instance<T>>();
    }
    template <class T>
    std::optional<Instance<T>> TryResolve(const Key& key = ObjectHolder::nullObject()) {
        const std::optional<Base::Value> found = TryResolveDynamic(Internal::ServiceType<T>(), key);
        if (!found) return std::nullopt;
        return found->As<Instance<T>>();
    }
    template <class T>
    Instance<T> ResolveOrDefault(const Key& key = ObjectHolder::nullObject()) {
        return TryResolve<T>(key).value_or(Instance<T>{});
    }

    /// What a closure that this scope stores should capture.
    WeakScope Weak();
};

/// Reaches a scope without keeping it alive. Using it after the scope is gone throws.
class WeakScope {
public:
    explicit WeakScope(std::weak_ptr<IScope> scope) : _scope(std::move(scope)) {}
    std::shared_ptr<IScope> operator->() const;

private:
    std::weak_ptr<IScope> _scope;
};

/// A scope that takes ready-made objects, until its first lookup.
class IConfigurableScope : public IScope {
public:
    virtual Internal::IContextFluid& SetContextDynamic(const Base::Type& type, const Key& key, Base::Value context) = 0;

    template <class T>
    Internal::IContextFluid& SetContext(const Key& key, Instance<T> context) {
        return SetContextDynamic(Internal::ServiceType<T>(), key, Base::Value::From(std::move(context)));
    }
    template <class T>
    Internal::IContextFluid& SetContext(Instance<T> context) {
        return SetContext<T>(ObjectHolder::nullObject(), std::move(context));
    }
};

/// The registrations from which scopes of one key are opened. A service type is matched exactly.
class IScopeConfiguration {
public:
    using Factory = std::function<Base::Value(IScope&)>;

    virtual ~IScopeConfiguration() = default;
    /// Registering a type and key again replaces the factory and keeps the place in the disposal order.
    virtual Internal::IRegistrationFluid& RegisterDynamic(const Base::Type& type, const Key& key, Factory factory) = 0;

    Internal::IRegistrationFluid& RegisterDynamic(const Base::Type& type, Factory factory) {
        return RegisterDynamic(type, ObjectHolder::nullObject(), std::move(factory));
    }
    template <class T, class F>
    Internal::IRegistrationFluid& Register(const Key& key, F factory) {
        return RegisterDynamic(Internal::ServiceType<T>(), key, [factory = std::move(factory)](IScope& scope) mutable {
            return Base::Value::From(Instance<T>(factory(scope)));
        });
    }
    template <class T, class F>
    Internal::IRegistrationFluid& Register(F factory) {
        return Register<T>(ObjectHolder::nullObject(), std::move(factory));
    }
};

/// A factory that resolves `Dependencies` in the order given and passes them to the constructor of `T`.
template <class T, class... Dependencies>
std::shared_ptr<T> Construct([[maybe_unused]] IScope& scope) {
    return std::apply([](auto&&... arguments) { return std::make_shared<T>(std::move(arguments)...); },
                      std::tuple<Instance<Dependencies>...>{scope.Resolve<Dependencies>()...});
}

/// A factory that hands out the registration of `T`, to offer it under another type too.
template <class T>
Instance<T> Alias(IScope& scope) {
    return scope.Resolve<T>();
}

class IContainer {
public:
    virtual ~IContainer() = default;
    /// The registrations for `scopeKey`. Throws once any scope has been opened.
    virtual IScopeConfiguration& Scope(const std::string& scopeKey) = 0;
    /// A new, independent root scope. It does not need the container to stay alive.
    virtual std::shared_ptr<IConfigurableScope> OpenScope(const std::string& scopeKey) = 0;
};

/// Collects registrations and opens root scopes from them.
class Container final : public IContainer {
public:
    Container();

    IScopeConfiguration& Scope(const std::string& scopeKey) override;
    std::shared_ptr<IConfigurableScope> OpenScope(const std::string& scopeKey) override;

private:
    std::shared_ptr<Internal::ScopeRegistry> _scopeRegistry;
};

}  // namespace Vyx::DI
