#pragma once

#include <concepts>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "base/reflection/traits.h"

namespace Engine {

class Entity;

/// The part of a `Handle` that does not depend on its type.
class HandleBase {
public:
    /// The object or component referred to; null when there is none or it has been destroyed.
    Entity* entity() const { return _link ? *_link : nullptr; }

protected:
    HandleBase() = default;
    explicit HandleBase(const Entity* entity);
    [[noreturn]] void ThrowMissing() const;

private:
    std::shared_ptr<Entity*> _link;
};

/// Refers to a scene object, a component or an interface of one, and tests false once that is destroyed.
///
/// It converts to and from a plain pointer. Reaching through a missing handle throws `NullReferenceException`.
template <class T>
class Handle : public HandleBase {
public:
    using element_type = T;

    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : HandleBase(EntityOf(target)), _target(target) {}
    template <class U>
        requires(!std::same_as<U, T> && std::convertible_to<U*, T*>)
    Handle(const Handle<U>& other) : HandleBase(other), _target(other.get()) {}

    T* get() const { return entity() ? _target : nullptr; }
    operator T*() const { return get(); }
    T* operator->() const {
        if (!entity()) ThrowMissing();
        return _target;
    }
    T& operator*() const { return *operator->(); }

private:
    static const Entity* EntityOf(T* target) {
        if constexpr (std::is_base_of_v<Entity, T>) {
            return target;
        } else {
            return dynamic_cast<const Entity*>(target);
        }
    }

    T* _target = nullptr;
};

template <class T>
Handle(T*) -> Handle<T>;

}  // namespace Engine

template <class T>
struct Base::PointerTraits<Engine::Handle<T>> {
    using Pointee = T;
    static T* Get(const Engine::Handle<T>& handle) { return handle.get(); }
    static Engine::Handle<T> Make(T* target, const std::shared_ptr<void>&) { return target; }
};
