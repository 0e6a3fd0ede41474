#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/disposable.h"
#include "base/reflection/object.h"
#include "engine/scene/handle.h"

namespace Engine {

class Component;
class RectTransform;
class SceneObject;

/// What scene objects and components have in common: a life that ends with `Destroy`, and a place in a tree to search
/// for components from.
///
/// The scene owns every entity. A plain pointer to one is good for the current frame; keep a `Handle` for longer.
class Entity : public Base::Object {
public:
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    ~Entity() override;

    /// The object itself, or the one that carries the component. Not available inside a component's constructor.
    SceneObject& sceneObject() const { return *_sceneObject; }
    RectTransform& transform() const;
    const std::string& name() const;
    bool isDestroyed() const { return *_link == nullptr; }

    /// Disposes `item` when this is destroyed: `stream.Subscribe(...).AddTo(*this)`.
    void Add(Base::Disposable item);

    /// The name, then the type in parentheses.
    std::string ToString() const override;

    /// The first component of a class or interface on this object, disabled ones too; null when there is none.
    template <class T>
    T* GetComponent() const {
        return static_cast<T*>(FindFirst(Reach::Self, true, &Cast<T>));
    }
    /// Looks at this object, then depth first below it.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        return static_cast<T*>(FindFirst(Reach::Children, includeInactive, &Cast<T>));
    }
    /// Looks at this object, then at each one above it.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        return static_cast<T*>(FindFirst(Reach::Parents, includeInactive, &Cast<T>));
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        return FindAll<T>(Reach::Self, true);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        return FindAll<T>(Reach::Children, includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        return FindAll<T>(Reach::Parents, includeInactive);
    }

protected:
    Entity();

private:
    friend class HandleBase;
    friend class Lifecycle;
    friend class SceneObject;
    friend class Transform;

    enum class Reach { Self, Children, Parents };
    using Caster = void* (*)(Component*);

    template <class T>
    static void* Cast(Component* component) {
        return const_cast<std::remove_const_t<T>*>(dynamic_cast<T*>(component));
    }
    template <class T>
    std::vector<T*> FindAll(Reach reach, bool includeInactive) const {
        std::vector<void*> found;
        Search(reach, includeInactive, &Cast<T>, &found);
        std::vector<T*> result;
        result.reserve(found.size());
        for (void* component : found) result.push_back(static_cast<T*>(component));
        return result;
    }
    void* FindFirst(Reach reach, bool includeInactive, Caster cast) const {
        return Search(reach, includeInactive, cast, nullptr);
    }
    /// Returns the first match or, given `all`, collects every one.
    void* Search(Reach reach, bool includeInactive, Caster cast, std::vector<void*>* all) const;

    /// Keeps the entity alive until it is destroyed.
    std::shared_ptr<Entity> _self;
    std::shared_ptr<Entity*> _link;
    SceneObject* _sceneObject = nullptr;
    std::unique_ptr<Base::CompositeDisposable> _owned;
    bool _isDying = false;
};

/// Destroys an object (with everything below it) or a component at the end of the frame. A missing one is ignored.
void Destroy(Entity* entity);
/// The same, once `delay` seconds of game time have passed.
void Destroy(Entity* entity, float delay);
void DestroyImmediate(Entity* entity);

}  // namespace Engine
