#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/scene_object.h"
#include "ui/mvvm/view.h"

namespace Engine {
class AnimationClip;
class Canvas;
}  // namespace Engine

namespace Vyx::RxMvvm {

/// Stands for a scene object until it is disposed.
class IDisposableSceneObject : public virtual Base::IDisposable {
public:
    /// Null once the object has been destroyed.
    virtual Engine::SceneObject* sceneObject() const = 0;
};

/// A bound scene object.
class ISceneObjectView : public IDisposableSceneObject {
public:
    virtual Bindings& binds() = 0;
};

/// Disposing unbinds the object and then, if this owns it, destroys it through its outro.
class SceneObjectView final : public ISceneObjectView {
public:
    SceneObjectView(Engine::SceneObject* sceneObject, bool isOwner) : _sceneObject(sceneObject), _isOwner(isOwner) {}

    Engine::SceneObject* sceneObject() const override { return _sceneObject; }
    void SetSceneObject(Engine::SceneObject* sceneObject) { _sceneObject = sceneObject; }
    Bindings& binds() override { return _binds; }
    void Dispose() override;

private:
    Bindings _binds;
    Engine::Handle<Engine::SceneObject> _sceneObject;
    bool _isOwner;
};

/// A component that takes over the destruction of its object, to play an outro first.
class IDestruction {
public:
    virtual ~IDestruction() = default;
    virtual void Destroy() = 0;
};

/// Plays the named clip of the object's clip player, then destroys the object.
class AnimationDestruction final : public Engine::Component, public IDestruction {
public:
    std::string destructionAnimation;
    void Destroy() override;
};

/// Plays a clip on the object's clip player, then destroys the object.
class AnimationClipDestruction final : public Engine::Component, public IDestruction {
public:
    std::shared_ptr<Engine::AnimationClip> clip;
    void Destroy() override;
};

/// Destroys the object after some seconds.
class DelayedDestruction final : public Engine::Component, public IDestruction {
public:
    float delay = 0;
    void Destroy() override { Engine::Destroy(&sceneObject(), delay); }
};

namespace SceneObjectExtension {

/// Destroys the object through its first `IDestruction`, if it has one. A missing object is ignored.
void Destroy(Engine::SceneObject* sceneObject);
/// Such as "/Canvas/Dialog/Ok".
std::string GetFullName(const Engine::Entity& entity);
/// The root canvas on or above the object, or null.
Engine::Canvas* FindRootCanvas(const Engine::Transform& currentTransform);

/// Switches the object and every object below it, each parent before its children. A missing object is ignored.
void SetActiveAllChild(Engine::SceneObject* parrent, bool isActive);

/// Runs `job` on each element that still exists.
template <class T, class F>
void SafeForEach(const std::vector<Engine::Handle<T>>& handles, F job) {
    for (const Engine::Handle<T>& handle : handles) {
        if (handle) job(*handle);
    }
}

/// The first element that still exists, or null.
template <class T>
T* TryFindFirstNotNull(const std::vector<Engine::Handle<T>>& handles) {
    for (const Engine::Handle<T>& handle : handles) {
        if (handle) return handle;
    }
    return nullptr;
}

}  // namespace SceneObjectExtension

/// Makes the scene object of a view from a template name.
using TemplateFactory = std::function<Engine::SceneObject&(const std::string& templateName, Engine::Transform* parent)>;

namespace TemplateLoader {
/// Clones the template of that resource path under `parent`.
Engine::SceneObject& Load(const std::string& templateName, Engine::Transform* parent);
}  // namespace TemplateLoader

}  // namespace Vyx::RxMvvm
