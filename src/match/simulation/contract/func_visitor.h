#pragma once

#include <concepts>
#include <functional>

#include "base/collections.h"
#include "base/reflection/value.h"

namespace Qev::Qaz::Game::Simulation {

/// Maps an object to a result by its run-time class.
template <class TBase, class TResult>
class IFuncVisitor {
public:
    virtual ~IFuncVisitor() = default;
    virtual TResult Visit(const TBase& value) const = 0;
};

/// A registry of handlers by class. A class without a handler of its own is served by its most derived registered base.
template <class TBase, class TResult>
class FuncVisitor final : public IFuncVisitor<TBase, TResult> {
public:
    /// Takes a function from `const T&` to the result, or the result itself. Replaces an earlier registration of `T`.
    template <std::derived_from<TBase> T, class THandler>
    void Register(THandler handler) {
        _map.Set(&Base::TypeOf<T>(), [handler = std::move(handler)](const TBase& value) -> TResult {
            if constexpr (std::is_invocable_r_v<TResult, const THandler&, const T&>) {
                return handler(static_cast<const T&>(value));
            } else {
                return handler;
            }
        });
    }

    /// Throws when no registration fits.
    TResult Visit(const TBase& value) const override { return HandlerOf(Base::RuntimeTypeOf(value))(value); }

private:
    using Handler = std::function<TResult(const TBase&)>;

    const Handler& HandlerOf(const Base::Type& type) const {
        if (const Handler* own = _map.Find(&type)) return *own;
        if (const Handler* cached = _fallbackMap.Find(&type)) return *cached;

        const Base::Type* nearest = nullptr;
        for (const auto& [key, handler] : _map) {
            if (key->IsAssignableFrom(type) && !(nearest && key->IsAssignableFrom(*nearest))) nearest = key;
        }
        if (!nearest) throw Base::Exception("Cannot find registration for given type: " + type.name());
        return _fallbackMap.Add(&type, _map.At(nearest));
    }

    Base::Map<const Base::Type*, Handler> _map;
    mutable Base::Map<const Base::Type*, Handler> _fallbackMap;
};

}  // namespace Qev::Qaz::Game::Simulation
