/*
 * Keeps the loaded scenes and their root objects, and makes the newest stage the one that
 * Current() returns. Objects enter through AddScene(), which clones content into a new scene, and
 * leave through UnloadScene() or by moving to the persistent scene, which is not in the scene
 * list, so that no unloading reaches it. Listings copy the root pointers, with scenes in loading
 * order and persistent objects last. Stages nest through a saved previous pointer, so they must be
 * destroyed in the reverse order of their creation.
 */
#include "engine/scene/stage.h"

#include "base/errors.h"
#include "engine/scene/cloning.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/registration.h"

namespace Engine {
namespace {

Stage* currentStage = nullptr;

// Matches from the last name upwards: for "Panel/Icon" the node must be named "Icon" and its
// parent "Panel". Running out of parents before names is a mismatch.
bool PathEndsWith(const Transform* node, std::string_view path) {
    const size_t slash = path.rfind('/');
    if (!node || node->name() != path.substr(slash + 1)) return false;
    return slash == path.npos || PathEndsWith(node->parent(), path.substr(0, slash));
}

SceneObject* FindBelow(SceneObject& object, std::string_view path, bool includeInactive) {
    if (!includeInactive && !object.activeInHierarchy()) return nullptr;
    // The plain comparison lets an object whose own name contains a slash be found as well.
    if (object.name() == path || PathEndsWith(&object.transform(), path)) return &object;
    for (RectTransform* child : object.transform().children()) {
        if (SceneObject* found = FindBelow(child->sceneObject(), path, includeInactive)) return found;
    }
    return nullptr;
}

/// Also destroys the objects that the destruction of others creates.
void DestroyRoots(const Scene& scene) {
    // Stops once a pass finds the same roots as the one before, since destroying them again would
    // change nothing. If destroying A creates B, the second pass destroys B, and the loop ends
    // when the list stays empty.
    for (std::vector<SceneObject*> done, roots = scene.rootObjects(); roots != done; roots = scene.rootObjects()) {
        for (SceneObject* root : roots) DestroyImmediate(root);
        done = std::move(roots);
    }
}

}  // namespace

std::vector<SceneObject*> Scene::rootObjects() const {
    std::vector<SceneObject*> objects;
    objects.reserve(_roots.size());
    for (RectTransform* root : _roots) objects.push_back(&root->sceneObject());
    return objects;
}

Stage::Stage() : _state(std::make_unique<State>()) {
    RegisterSceneTypes();
    _state->previous = std::exchange(currentStage, this);
    _state->levelLoadTime = _state->loop.time();
    _state->activeScene = _state->scenes.emplace_back(std::make_shared<Scene>("Main")).get();
    Lifecycle::SubscribePhases(*_state);
}

Stage::~Stage() {
    _state->phases.Dispose();
    do {
        while (!_state->scenes.empty()) UnloadScene(*_state->scenes.back());
        DestroyRoots(_state->persistent);
        Lifecycle::CollectGarbage(*_state);
        // The list is swapped out first, so an action that registers another does not change the
        // vector being walked. Root objects that the actions leave behind send the loop round
        // again.
        for (const auto& action : std::exchange(_state->shutdownActions, {})) _state->loop.RunGuarded(action);
        Lifecycle::CollectGarbage(*_state);
    } while (!rootObjects().empty());
    currentStage = _state->previous;
}

Stage& Stage::Current() {
    if (!currentStage) throw Base::InvalidOperationException("Scene objects need a stage, and none exists");
    return *currentStage;
}

bool Stage::Exists() { return currentStage != nullptr; }

const std::vector<std::shared_ptr<Scene>>& Stage::scenes() const { return _state->scenes; }

std::shared_ptr<Scene> Stage::FindScene(std::string_view name) const {
    const auto found = std::ranges::find_if(_state->scenes, [&](const auto& scene) { return scene->name() == name; });
    return found == _state->scenes.end() ? nullptr : *found;
}

Scene& Stage::activeScene() const { return *_state->activeScene; }

void Stage::SetActiveScene(Scene& scene) {
    if (!scene.isLoaded()) throw Base::ArgumentException("The scene " + scene.name() + " is not loaded", "scene");
    _state->activeScene = &scene;
}

std::shared_ptr<Scene> Stage::AddScene(std::string name, const SceneObject* content, SceneLoadMode mode) {
    // Cloned before any unloading, because `content` may belong to a scene that single mode
    // destroys.
    SceneObject* holder = content ? &CloneDetached(*content) : nullptr;
    const auto scene = std::make_shared<Scene>(std::move(name));
    if (mode == SceneLoadMode::Single) {
        // Walks a copy, since UnloadScene() erases from the list.
        for (const auto& other : std::vector(_state->scenes)) UnloadScene(*other);
        _state->levelLoadTime = _state->loop.time();
    }
    // Adding to a stage that still has scenes leaves the active scene as it was.
    if (_state->scenes.empty()) _state->activeScene = scene.get();
    _state->scenes.push_back(scene);
    if (holder) Lifecycle::Unpack(*holder, *scene);
    _state->sceneLoaded.OnNext(mode);
    return scene;
}

void Stage::UnloadScene(Scene& scene) {
    const auto found = std::ranges::find_if(_state->scenes, [&](const auto& loaded) { return loaded.get() == &scene; });
    // A nested call for a scene that is already being unloaded ends here, because the scene leaves
    // the list before its objects are destroyed.
    if (found == _state->scenes.end()) return;
    // The list may hold the last reference, and `scene` is still used after the erase.
    const std::shared_ptr<Scene> keptAlive = *found;
    _state->scenes.erase(found);
    // From here on SetActiveScene() and MoveToScene() refuse the scene.
    scene._isLoaded = false;
    if (_state->activeScene == &scene) {
        // activeScene() returns a reference, so there must be a target even when no scene is left.
        _state->activeScene = _state->scenes.empty() ? &_state->persistent : _state->scenes.front().get();
    }
    DestroyRoots(scene);
    // What is left was already being destroyed by our caller, and must not point at a freed scene.
    for (SceneObject* root : scene.rootObjects()) MakePersistent(*root);
}

Rx::Observable<SceneLoadMode> Stage::onSceneLoaded() { return _state->sceneLoaded; }

double Stage::timeSinceLevelLoad() const { return _state->loop.time() - _state->levelLoadTime; }

void Stage::MoveToScene(SceneObject& root, Scene& scene) {
    if (!scene.isLoaded()) throw Base::ArgumentException("The scene " + scene.name() + " is not loaded", "scene");
    Lifecycle::MoveRoot(root, scene);
}

void Stage::MakePersistent(SceneObject& root) { Lifecycle::MoveRoot(root, _state->persistent); }

std::vector<SceneObject*> Stage::rootObjects() const {
    std::vector<SceneObject*> objects;
    const auto append = [&](const Scene& scene) {
        for (RectTransform* root : scene._roots) objects.push_back(&root->sceneObject());
    };
    for (const auto& scene : _state->scenes) append(*scene);
    append(_state->persistent);
    return objects;
}

SceneObject* Stage::Find(std::string_view path, bool includeInactive) const {
    for (SceneObject* root : rootObjects()) {
        if (SceneObject* found = FindBelow(*root, path, includeInactive)) return found;
    }
    return nullptr;
}

void Stage::NotifyPause(bool isPaused) { Lifecycle::NotifyPause(isPaused); }
void Stage::NotifyFocus(bool hasFocus) { Lifecycle::NotifyFocus(hasFocus); }
void Stage::NotifyQuit() { Lifecycle::NotifyQuit(); }

void Stage::OnShutdown(std::function<void()> action) { _state->shutdownActions.push_back(std::move(action)); }

}  // namespace Engine
