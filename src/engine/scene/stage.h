#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/scene_object.h"

namespace Engine {

/// A named group of root objects that are loaded and unloaded together.
class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}

    const std::string& name() const { return _name; }
    /// False once unloaded; the scene is then empty for good.
    bool isLoaded() const { return _isLoaded; }
    std::vector<SceneObject*> rootObjects() const;

    /// Every `T` of the scene, root by root and depth first.
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> found;
        for (RectTransform* root : _roots) {
            for (T* component : root->GetComponentsInChildren<T>(includeInactive)) found.push_back(component);
        }
        return found;
    }

private:
    friend class Lifecycle;
    friend class Stage;
    friend class Transform;

    std::string _name;
    std::vector<RectTransform*> _roots;
    bool _isLoaded = true;
};

enum class SceneLoadMode { Additive, Single };

/// Holds the scenes and runs their components on the current frame loop, which must outlive it.
///
/// A new stage becomes `Current()` until it is destroyed, which destroys every object. It starts with one empty
/// scene. Scene files are loaded by `LoadScene` of the assets library.
class Stage {
public:
    Stage();
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage();

    /// Throws when there is none.
    static Stage& Current();
    static bool Exists();

    /// The loaded scenes in order of loading.
    const std::vector<std::shared_ptr<Scene>>& scenes() const;
    /// Null when no scene of that name is loaded.
    std::shared_ptr<Scene> FindScene(std::string_view name) const;
    /// The scene that new root objects go to.
    Scene& activeScene() const;
    void SetActiveScene(Scene& scene);

    /// Adds a scene holding clones of the children of `content`. In single mode every other scene is unloaded first.
    std::shared_ptr<Scene> AddScene(std::string name, const SceneObject* content = nullptr,
                                    SceneLoadMode mode = SceneLoadMode::Additive);
    /// Destroys the scene's objects at once.
    void UnloadScene(Scene& scene);
    /// Fires when a scene has been added and its objects are created.
    Rx::Observable<SceneLoadMode> onSceneLoaded();
    /// Seconds of game time since the last scene that was loaded in single mode, or since the stage was made.
    double timeSinceLevelLoad() const;

    /// Moves a root object to another scene.
    void MoveToScene(SceneObject& root, Scene& scene);
    /// Takes a root object out of its scene, so that it survives every unloading.
    void MakePersistent(SceneObject& root);

    /// The root objects of all scenes, then the persistent ones.
    std::vector<SceneObject*> rootObjects() const;
    /// The first object with that name, or whose path ends in a path such as "Panel/Icon"; null when there is none.
    SceneObject* Find(std::string_view path, bool includeInactive = false) const;
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        std::vector<T*> found;
        for (SceneObject* root : rootObjects()) {
            for (T* component : root->GetComponentsInChildren<T>(includeInactive)) found.push_back(component);
        }
        return found;
    }
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        for (SceneObject* root : rootObjects()) {
            if (T* component = root->GetComponentInChildren<T>(includeInactive)) return component;
        }
        return nullptr;
    }

    // The application passes its events on to the components through these.
    void NotifyPause(bool isPaused);
    void NotifyFocus(bool hasFocus);
    void NotifyQuit();

    /// Runs `action` after the last object of this stage has been destroyed.
    void OnShutdown(std::function<void()> action);

private:
    friend class Lifecycle;
    struct State;

    std::unique_ptr<State> _state;
};

}  // namespace Engine
