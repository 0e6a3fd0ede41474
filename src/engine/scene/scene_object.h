#pragma once

#include <concepts>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/layers.h"
#include "engine/scene/transform.h"

namespace Base {
class Type;
}

namespace Rx {
struct Unit;
template <class T>
class Observable;
}  // namespace Rx

namespace Engine {

class Scene;

/// A named node of a scene, with a transform and an ordered list of components.
class SceneObject final : public Entity {
public:
    ~SceneObject() override;

    /// Makes an active object under `parent`, whose layer it takes, or at the root of the active scene.
    static SceneObject& Create(std::string name, Transform* parent = nullptr);
    /// Makes the root of a tree that belongs to no scene and never becomes active: something to clone from.
    static std::shared_ptr<SceneObject> CreateTemplate(std::string name);

    void SetName(std::string name) { _name = std::move(name); }
    /// The names from the root down, such as "Canvas/Dialog/Ok".
    std::string path() const;
    int layer() const { return _layer; }
    void SetLayer(int layer);
    void SetLayerRecursively(int layer);
    /// Null inside a template.
    Scene* scene() const;

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    /// In order of addition, the transform first. Copy the list before adding or destroying while walking it.
    const std::vector<Component*>& components() const { return _components; }

    /// On an active object the new component is created and enabled before this returns.
    template <std::derived_from<Component> T, class... Args>
    T& AddComponent(Args&&... arguments) {
        return static_cast<T&>(AddComponent(std::make_shared<T>(std::forward<Args>(arguments)...)));
    }
    template <std::derived_from<Component> T>
    T& GetOrAddComponent() {
        T* existing = GetComponent<T>();
        return existing ? *existing : AddComponent<T>();
    }
    /// Adds a component that was made by hand, so that its fields can be set before it is created.
    Component& AddComponent(std::shared_ptr<Component> component);
    Component& AddComponent(const Base::Type& type);

    // Each of these fires after the components' own callbacks, and completes when the object is destroyed.
    Rx::Observable<Rx::Unit> onEnabled();
    Rx::Observable<Rx::Unit> onDisabled();
    Rx::Observable<Rx::Unit> onDestroyed();
    Rx::Observable<Rx::Unit> onSizeChanged();

private:
    friend class Entity;
    friend class Lifecycle;
    friend class Transform;
    struct Streams;

    explicit SceneObject(std::string name);
    static SceneObject& CreateDetached(std::string name);
    Streams& streams();

    std::string _name;
    RectTransform* _transform = nullptr;
    std::vector<Component*> _components;
    std::unique_ptr<Streams> _streams;
    Scene* _scene = nullptr;
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _isAnnouncedActive = false;
};

inline RectTransform& Entity::transform() const { return *_sceneObject->_transform; }
inline const std::string& Entity::name() const { return _sceneObject->_name; }

/// Clones a template or a live subtree under `parent` (or at the root of the active scene), keeping its name, local
/// placement and active flag.
///
/// Only reflected fields are copied. Handles into the original tree are pointed into the clone, all before any
/// `OnCreated`; handles to anything else are kept. Objects on the default layer take the parent's.
SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr);

/// Clones the object that carries `original`, and returns the component's counterpart.
Component& InstantiateComponent(const Component& original, Transform* parent);

template <std::derived_from<Component> T>
T& Instantiate(const T& original, Transform* parent = nullptr) {
    return static_cast<T&>(InstantiateComponent(original, parent));
}

}  // namespace Engine
