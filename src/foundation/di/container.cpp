#include "foundation/di/container.h"

#include <deque>

#include "base/collections.h"
#include "base/reflection/object.h"
#include "foundation/di/errors.h"

namespace Vyx::DI {
namespace {

class RegistrationEntry final : public Internal::IRegistrationFluid {
public:
    explicit RegistrationEntry(IScopeConfiguration::Factory factory) : _factory(std::move(factory)) {}

    IRegistrationFluid& ReuseNone() override { return Change(_reuse, Reuse::None); }
    IRegistrationFluid& ReuseScope() override { return Change(_reuse, Reuse::Scope); }
    IRegistrationFluid& ReuseHierarchy() override { return Change(_reuse, Reuse::Hierarchy); }
    IRegistrationFluid& ExternallyOwned() override { return Change(_isOwnedExternally, true); }
    IRegistrationFluid& ScopeOwned() override { return Change(_isOwnedExternally, false); }

    Reuse reuse() const { return _reuse; }
    bool isOwnedExternally() const { return _isOwnedExternally; }

    Base::Value Create(IScope& scope) {
        _isFrozen = true;
        return _factory(scope);
    }

private:
    template <class T>
    IRegistrationFluid& Change(T& setting, T value) {
        if (_isFrozen) throw RegistrationAfterResolutionException();
        setting = value;
        return *this;
    }

    IScopeConfiguration::Factory _factory;
    Reuse _reuse = Reuse::None;
    bool _isOwnedExternally = false;
    bool _isFrozen = false;
};

/// Entries by type and key, each level in order of first registration.
class RegistrationMap final : public IScopeConfiguration {
public:
    Internal::IRegistrationFluid& RegisterDynamic(const Base::Type& type, const Key& key, Factory factory) override {
        if (_isClosed) throw RegistrationAfterResolutionException();
        if (key.isNull()) throw Base::ArgumentNullException("key");
        // A replaced entry is kept, because its caller may still hold its settings.
        return *_entries[&type].Set(key, &_storage.emplace_back(std::move(factory)));
    }

    void ForbidRegistrations() { _isClosed = true; }

    RegistrationEntry* GetEntry(const Base::Type& type, const Key& key) const {
        const auto* byKey = _entries.Find(&type);
        return byKey ? byKey->GetValueOrDefault(key) : nullptr;
    }

    std::vector<RegistrationEntry*> InDisposalOrder() const {
        std::vector<RegistrationEntry*> entries;
        for (const auto& [type, byKey] : _entries) {
            for (const auto& [key, entry] : byKey) entries.push_back(entry);
        }
        return entries;
    }

private:
    Base::Map<const Base::Type*, Base::Map<Key, RegistrationEntry*>> _entries;
    std::deque<RegistrationEntry> _storage;
    bool _isClosed = false;
};

void DisposeInstance(Base::Value instance) {
    try {
        if (auto* disposable = instance.TryGet<Base::IDisposable>()) disposable->Dispose();
    } catch (...) {
        throw ObjectDisposeException(instance, std::current_exception());
    }
}

/// What one scope has made from one entry.
class Resolver {
public:
    Base::Value Resolve(RegistrationEntry& entry, IScope& scope) {
        if (_isBuilding) throw InternalCircularDependancyException();
        const bool isShared = entry.reuse() != Reuse::None;
        if (isShared && !_instances.empty()) return _instances.front();
        Base::Value instance = Build(entry, scope);
        if (isShared || (!entry.isOwnedExternally() && instance.Is<Base::IDisposable>())) {
            _instances.push_back(instance);
        }
        return instance;
    }

    void DisposeInstances() {
        // By index, because a `Dispose` may resolve this entry again.
        for (std::size_t i = 0; i < _instances.size(); ++i) DisposeInstance(_instances[i]);
        std::exchange(_instances, {});
    }

private:
    Base::Value Build(RegistrationEntry& entry, IScope& scope) {
        struct Guard {
            ~Guard() { isBuilding = false; }
            bool& isBuilding;
        } guard{_isBuilding = true};
        return entry.Create(scope);
    }

    std::vector<Base::Value> _instances;
    bool _isBuilding = false;
};

}  // namespace

class Internal::ScopeRegistry {
public:
    Base::Map<std::string, RegistrationMap> templates;
    bool registrationsForbidden = false;
};

namespace {

class RuntimeScope final : public IConfigurableScope {
public:
    RuntimeScope(std::string name, std::shared_ptr<Internal::ScopeRegistry> registry, RegistrationMap& registrations)
        : _name(std::move(name)), _registry(std::move(registry)), _template(registrations) {}

    Internal::IContextFluid& SetContextDynamic(const Base::Type& type, const Key& key, Base::Value context) override {
        return _context.RegisterDynamic(type, key, [context](IScope&) { return context; });
    }

    std::optional<Base::Value> TryResolveDynamic(const Base::Type& type, const Key& key) override {
        for (auto scope = Self(); scope; scope = scope->_parent.lock()) {
            RegistrationEntry* entry = scope->GetEntry(type, key);
            const bool isVisible = entry && (scope.get() == this || entry->reuse() == Reuse::Hierarchy);
            if (isVisible) return scope->InstanceOf(*entry, type, key);
        }
        return std::nullopt;
    }

    std::shared_ptr<IConfigurableScope> OpenScope(const std::string& scopeKey) override {
        RegistrationMap* registrations = _registry->templates.Find(scopeKey);
        if (!registrations) throw ScopeNotRegisteredException("No scope is registered as \"" + scopeKey + "\".");
        const auto child = std::make_shared<RuntimeScope>(scopeKey, _registry, *registrations);
        child->_parent = Self();
        _children.push_back(child);
        return child;
    }

    void Dispose() override {
        const auto self = Self();
        for (const auto& child : std::vector(_children)) child->Dispose();
        DisposeInstancesOf(_context);
        DisposeInstancesOf(_template);
        if (const auto parent = _parent.lock()) Base::Remove(parent->_children, self);
    }

    std::string ToString() const override { return _name; }

private:
    std::shared_ptr<RuntimeScope> Self() { return {shared_from_this(), this}; }

    RegistrationEntry* GetEntry(const Base::Type& type, const Key& key) {
        _context.ForbidRegistrations();
        RegistrationEntry* entry = _context.GetEntry(type, key);
        return entry ? entry : _template.GetEntry(type, key);
    }

    Base::Value InstanceOf(RegistrationEntry& entry, const Base::Type& type, const Key& key) {
        try {
            return _resolvers[&entry].Resolve(entry, *this);
        } catch (const InternalCircularDependancyException&) {
            throw CircularDependancyException(std::current_exception(), _name, type, key);
        } catch (const CircularDependancyException&) {
            throw CircularDependancyException(std::current_exception(), _name, type, key);
        } catch (...) {
            throw ResolutionException(std::current_exception(), _name, type, key);
        }
    }

    void DisposeInstancesOf(const RegistrationMap& registrations) {
        for (const RegistrationEntry* entry : registrations.InDisposalOrder()) {
            Resolver* resolver = _resolvers.Find(entry);
            if (resolver && !entry->isOwnedExternally()) resolver->DisposeInstances();
        }
    }

    std::string _name;
    std::shared_ptr<Internal::ScopeRegistry> _registry;
    RegistrationMap& _template;
    RegistrationMap _context;
    Base::Map<const RegistrationEntry*, Resolver> _resolvers;
    std::weak_ptr<RuntimeScope> _parent;
    std::vector<std::shared_ptr<RuntimeScope>> _children;
};

}  // namespace

const Key& ObjectHolder::nullObject() {
    struct DefaultKey : Base::Object {};
    static const Key key = std::make_shared<DefaultKey>();
    return key;
}

Base::Value IScope::ResolveDynamic(const Base::Type& type, const Key& key) {
    if (auto instance = TryResolveDynamic(type, key)) return *instance;
    throw ResolutionException(std::make_exception_ptr(Base::Exception("Registration not found")), ToString(), type,
                              key);
}

Base::Value IScope::ResolveDynamicOrDefault(const Base::Type& type, const Key& key) {
    return TryResolveDynamic(type, key).value_or(nullptr);
}

WeakScope IScope::Weak() { return WeakScope(weak_from_this()); }

std::shared_ptr<IScope> WeakScope::operator->() const {
    if (auto scope = _scope.lock()) return scope;
    throw Base::ObjectDisposedException("The scope is gone.");
}

Container::Container() : _scopeRegistry(std::make_shared<Internal::ScopeRegistry>()) {}

IScopeConfiguration& Container::Scope(const std::string& scopeKey) {
    if (_scopeRegistry->registrationsForbidden) throw RegistrationAfterResolutionException();
    return _scopeRegistry->templates[scopeKey];
}

std::shared_ptr<IConfigurableScope> Container::OpenScope(const std::string& scopeKey) {
    _scopeRegistry->registrationsForbidden = true;
    for (auto& [key, registrations] : _scopeRegistry->templates) registrations.ForbidRegistrations();
    return std::make_shared<RuntimeScope>("root", _scopeRegistry, _scopeRegistry->templates[scopeKey]);
}

}  // namespace Vyx::DI
