#pragma once

// Private to the scene library.

#include "base/frame_loop.h"
#include "base/rx/rx.h"
#include "engine/scene/stage.h"

namespace Engine {

struct SceneObject::Streams {
    Rx::Subject<Rx::Unit> enabled;
    Rx::Subject<Rx::Unit> disabled;
    Rx::Subject<Rx::Unit> destroyed;
    Rx::Subject<Rx::Unit> sizeChanged;
};

/// A routine that a component has started.
class RoutineRun {
public:
    RoutineRun(Component& owner, Routine routine) : _owner(&owner), _routine(std::move(routine)) {}

    const Component* owner() const { return _owner; }
    bool isRunning() const { return _isRunning; }
    bool IsDue(bool atEndOfFrame) const;
    void Step();
    void Stop();

private:
    const Component* _owner;
    Routine _routine;
    int64_t _lastFrame = -1;
    bool _isRunning = true;
    bool _isStepping = false;
};

struct Stage::State {
    Base::FrameLoop& loop = Base::FrameLoop::Current();
    Stage* previous = nullptr;
    std::vector<std::shared_ptr<Scene>> scenes;
    Scene persistent{"Persistent"};
    Scene* activeScene = nullptr;
    double levelLoadTime = 0;
    Rx::Subject<SceneLoadMode> sceneLoaded;

    /// In order of enabling. A disabled component leaves a null, which is swept out at the start of the next frame.
    std::vector<Component*> running;
    std::vector<std::shared_ptr<RoutineRun>> routines;
    std::vector<Handle<Entity>> doomed;
    /// Destroyed entities stay in memory until the frame ends, since their own code may still be on the stack.
    std::vector<std::shared_ptr<Entity>> graveyard;

    std::vector<std::function<void()>> shutdownActions;
    Base::CompositeDisposable phases;
};

/// Moves objects and components through their lives, and makes every callback.
///
/// Callbacks may change the tree freely, so each step compares the state that should be with the state that is,
/// instead of trusting what was true when the walk began.
class Lifecycle {
public:
    static Stage::State& state() { return *Stage::Current()._state; }

    /// An inactive object outside of any scene; it takes no part in anything until it is placed.
    static SceneObject& CreateDetached(std::string name) { return SceneObject::CreateDetached(std::move(name)); }
    /// Puts a detached object under `parent`, or at the root of `scene`, without activating it.
    static void Place(SceneObject& object, Transform* parent, Scene* scene);
    static void MoveRoot(SceneObject& root, Scene& scene);
    /// Makes the children of a detached object the roots of `scene`, activates them and destroys the holder.
    static void Unpack(SceneObject& holder, Scene& scene);

    /// Brings the activity of a subtree into line with its flags and its place.
    static void Refresh(SceneObject& root);
    static void Refresh(Component& component);
    static void Destroy(Entity& entity);

    static void NotifyResized(SceneObject& object);
    static void NotifyChildrenChanged(Transform* parent);
    static void NotifyParentChange(Transform& root, bool isDone);
    static void NotifyPause(bool isPaused);
    static void NotifyFocus(bool hasFocus);
    static void NotifyQuit();

    static RoutineHandle StartRoutine(Component& owner, Routine routine);
    static void StopRoutines(Component& owner);

    static void SubscribePhases(Stage::State& stage);
    static void CollectGarbage(Stage::State& stage);

private:
    using Callback = void (Component::*)();

    static void CollectActivityChanges(SceneObject& object, bool isParentActive, std::vector<SceneObject*>& changed);
    static void ApplyActivityChanges(const std::vector<SceneObject*>& changed);
    static void EnsureCreated(Component& component);
    static void AnnounceActivity(SceneObject& object);
    static void SayFarewell(Component& component);
    static void SayFarewell(SceneObject& object);
    static void Bury(Entity& entity, std::vector<std::shared_ptr<Entity>>& graveyard);
    static void BuryTree(SceneObject& object, std::vector<std::shared_ptr<Entity>>& graveyard);
    static void Notify(SceneObject& object, Callback callback);
    static void SweepRunning(Stage::State& stage);
    static void RunPhase(Stage::State& stage, Callback callback);
    static void StepRoutines(Stage::State& stage, bool atEndOfFrame);
};

}  // namespace Engine
