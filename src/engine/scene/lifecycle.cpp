/*
 * Decides which objects are active and which components run, and calls their callbacks to match. A
 * change in the tree first updates the activity flags of the objects affected, then creates,
 * enables or disables their components, which enter or leave the stage's running list. The frame
 * phases walk that list by index, so a component that stops leaves an empty slot until the next
 * Start phase. Destruction runs the farewell callbacks first, then empties the handles and moves
 * ownership to the graveyard, which the Destruction phase clears.
 */
#include "engine/scene/lifecycle.h"

#include "base/errors.h"

namespace Engine {
namespace {

// When a callback throws, the walk over the other components and the state changes that follow the
// call still go ahead.
template <class Action>
void Guarded(Action action) {
    try {
        action();
    } catch (...) {
        Base::FrameLoop::Current().ReportUnhandled(std::current_exception());
    }
}

/// Visits the items that the list had at the start, and stays in bounds when `visit` changes the list.
template <class Item, class Visit>
void ForEachCurrent(const std::vector<Item>& items, Visit visit) {
    const size_t count = items.size();
    for (size_t i = 0; i < count && i < items.size(); ++i) {
        if (Item item = items[i]) visit(*item);
    }
}

}  // namespace

void Lifecycle::Place(SceneObject& object, Transform* parent, Scene* scene) {
    // Only a root records its scene; for a child this is null, and its activity follows from the
    // parent.
    object._scene = parent ? nullptr : scene;
    object.transform().Attach(parent ? &parent->self() : nullptr);
    object.transform().Reflow();
}

void Lifecycle::MoveRoot(SceneObject& root, Scene& scene) {
    if (root.transform().parent() || !root._scene) {
        throw Base::ArgumentException(root.ToString() + " is not a root object of a scene", "root");
    }
    root.transform().Detach();
    Place(root, nullptr, &scene);
}

void Lifecycle::Unpack(SceneObject& holder, Scene& scene) {
    std::vector<SceneObject*> changed;
    for (RectTransform* child : std::vector(holder.transform().children())) {
        child->Detach();
        Place(child->sceneObject(), nullptr, &scene);
        CollectActivityChanges(child->sceneObject(), true, changed);
    }
    // The children have left by now, so they survive this, and the holder is gone before their
    // callbacks run.
    Destroy(holder);
    ApplyActivityChanges(changed);
}

void Lifecycle::Refresh(SceneObject& root) {
    const Transform* parent = root.transform().parent();
    std::vector<SceneObject*> changed;
    // A root outside every scene counts as inactive, which keeps a detached clone free of
    // callbacks.
    CollectActivityChanges(root, parent ? parent->sceneObject()._activeInHierarchy : root._scene != nullptr, changed);
    ApplyActivityChanges(changed);
}

// Works in two passes, so that `OnEnabled` can count on the other newly active objects having had
// their `OnCreated` calls. The component lists are copied because callbacks may add or remove
// components.
void Lifecycle::ApplyActivityChanges(const std::vector<SceneObject*>& changed) {
    for (SceneObject* object : changed) {
        for (Component* component : std::vector(object->_components)) EnsureCreated(*component);
    }
    for (SceneObject* object : changed) {
        for (Component* component : std::vector(object->_components)) Refresh(*component);
        AnnounceActivity(*object);
    }
}

void Lifecycle::CollectActivityChanges(SceneObject& object, bool isParentActive, std::vector<SceneObject*>& changed) {
    const bool isActive = isParentActive && object._activeSelf && !object._isDying;
    // This object affects those below it only through its activity, so an unchanged one ends the
    // descent.
    if (isActive == object._activeInHierarchy) return;
    object._activeInHierarchy = isActive;
    changed.push_back(&object);
    for (RectTransform* child : object.transform().children()) {
        CollectActivityChanges(child->sceneObject(), isActive, changed);
    }
}

void Lifecycle::EnsureCreated(Component& component) {
    if (component._isCreated || component._isDying || !component.sceneObject()._activeInHierarchy) return;
    // Set before the call, so that a refresh from inside `OnCreated` does not call it again.
    component._isCreated = true;
    Guarded([&] { component.OnCreated(); });
}

void Lifecycle::Refresh(Component& component) {
    if (&component == &component.transform()) return;
    EnsureCreated(component);
    const bool isAwake = component.sceneObject()._activeInHierarchy && !component._isDying;
    // Disabling just the component leaves its routines running; deactivating its object or
    // destroying it ends them.
    if (!isAwake) StopRoutines(component);
    const bool shouldRun = isAwake && component._enabled;
    if (shouldRun == component._isRunning) return;

    // Updated before the callback, which may itself toggle the component and come back here.
    component._isRunning = shouldRun;
    std::vector<Component*>& running = state().running;
    if (shouldRun) {
        component._updateSlot = static_cast<int>(running.size());
        running.push_back(&component);
        Guarded([&] { component.OnEnabled(); });
    } else {
        // Emptied, not erased, because the slots of other components and any walk in progress
        // depend on the positions.
        running[component._updateSlot] = nullptr;
        Guarded([&] { component.OnDisabled(); });
    }
}

void Lifecycle::AnnounceActivity(SceneObject& object) {
    // If a callback has switched the object back in the meantime, the two flags agree again and
    // neither stream reports anything.
    if (object._isAnnouncedActive == object._activeInHierarchy) return;
    object._isAnnouncedActive = object._activeInHierarchy;
    if (!object._streams) return;
    Guarded([&] { (object._activeInHierarchy ? object._streams->enabled : object._streams->disabled).OnNext({}); });
}

void Lifecycle::Destroy(Entity& entity) {
    if (entity._isDying) return;
    SceneObject& object = entity.sceneObject();
    if (&entity == &object.transform())
        throw Base::InvalidOperationException("A transform cannot be destroyed by itself");

    std::vector<std::shared_ptr<Entity>> withoutStage;
    auto& graveyard = Stage::Exists() ? state().graveyard : withoutStage;
    entity._isDying = true;
    if (&entity != &object) {
        auto& component = static_cast<Component&>(entity);
        SayFarewell(component);
        std::erase(object._components, &component);
        Bury(component, graveyard);
        return;
    }
    // As the object is marked as dying, this deactivates its whole tree, so the `OnDisabled` calls
    // there come before the first `OnDestroyed`.
    Refresh(object);
    SayFarewell(object);
    // Read only after the farewells, whose callbacks may have moved the object to another parent.
    Transform* parent = object.transform().parent();
    object.transform().Detach();
    BuryTree(object, graveyard);
    NotifyChildrenChanged(parent);
}

void Lifecycle::SayFarewell(Component& component) {
    component._isDying = true;
    Refresh(component);
    // The exchange limits `OnDestroyed` to components that had their `OnCreated`, and to one call.
    if (std::exchange(component._isCreated, false)) Guarded([&] { component.OnDestroyed(); });
    if (component._owned) Guarded([&] { component._owned->Dispose(); });
}

void Lifecycle::SayFarewell(SceneObject& object) {
    object._isDying = true;
    for (Component* component : std::vector(object._components)) SayFarewell(*component);
    if (SceneObject::Streams* streams = object._streams.get()) {
        Guarded([&] { streams->destroyed.OnNext({}); });
        for (auto* stream : {&streams->enabled, &streams->disabled, &streams->destroyed, &streams->sizeChanged}) {
            Guarded([&] { stream->OnCompleted(); });
        }
    }
    if (object._owned) Guarded([&] { object._owned->Dispose(); });
    // A callback may have rescued a child by giving it another parent.
    for (RectTransform* child : std::vector(object.transform().children())) {
        // A child that is already dying gets its farewell from the call that marked it.
        if (child->parent() == &object.transform() && !child->sceneObject()._isDying) SayFarewell(child->sceneObject());
    }
}

// Handles share `_link`, so clearing it empties all of them at once. A second burial, as when a
// child's callback destroys its parent, finds `_self` already moved and adds nothing.
void Lifecycle::Bury(Entity& entity, std::vector<std::shared_ptr<Entity>>& graveyard) {
    entity._isDying = true;
    *entity._link = nullptr;
    if (entity._self) graveyard.push_back(std::move(entity._self));
}

void Lifecycle::BuryTree(SceneObject& object, std::vector<std::shared_ptr<Entity>>& graveyard) {
    for (RectTransform* child : std::exchange(object.transform()._children, {})) {
        child->_parent = nullptr;
        BuryTree(child->sceneObject(), graveyard);
    }
    for (Component* component : std::exchange(object._components, {})) Bury(*component, graveyard);
    object._scene = nullptr;
    Bury(object, graveyard);
}

void Lifecycle::Notify(SceneObject& object, Callback callback) {
    if (!object._activeInHierarchy) return;
    ForEachCurrent(object._components, [&](Component& component) {
        // Checked at each visit, because an earlier callback may have disabled the component.
        if (component._isRunning) Guarded([&] { (component.*callback)(); });
    });
}

void Lifecycle::NotifyResized(SceneObject& object) {
    Notify(object, &Component::OnRectSizeChanged);
    if (object._streams && object._activeInHierarchy) Guarded([&] { object._streams->sizeChanged.OnNext({}); });
}

void Lifecycle::NotifyChildrenChanged(Transform* parent) {
    if (parent) Notify(parent->sceneObject(), &Component::OnChildrenChanged);
}

void Lifecycle::NotifyParentChange(Transform& root, bool isDone) {
    if (!root.sceneObject()._activeInHierarchy) return;
    Notify(root.sceneObject(), isDone ? &Component::OnParentChanged : &Component::OnParentChanging);
    ForEachCurrent(root.children(), [&](Transform& child) { NotifyParentChange(child, isDone); });
}

void Lifecycle::NotifyPause(bool isPaused) {
    ForEachCurrent(state().running,
                   [&](Component& component) { Guarded([&] { component.OnApplicationPause(isPaused); }); });
}

void Lifecycle::NotifyFocus(bool hasFocus) {
    ForEachCurrent(state().running,
                   [&](Component& component) { Guarded([&] { component.OnApplicationFocus(hasFocus); }); });
}

void Lifecycle::NotifyQuit() {
    ForEachCurrent(state().running, [](Component& component) { Guarded([&] { component.OnApplicationQuit(); }); });
}

RoutineHandle Lifecycle::StartRoutine(Component& owner, Routine routine) {
    if (!owner.sceneObject()._activeInHierarchy || owner._isDying) return {};
    const auto run = std::make_shared<RoutineRun>(owner, std::move(routine));
    // The run is registered before its first step, so that a step which deactivates the owner also
    // finds and stops it.
    owner._hasRoutines = true;
    state().routines.push_back(run);
    run->Step();
    return RoutineHandle(run);
}

void Lifecycle::StopRoutines(Component& owner) {
    if (!std::exchange(owner._hasRoutines, false)) return;
    ForEachCurrent(state().routines, [&](RoutineRun& run) {
        if (run.owner() == &owner) run.Stop();
    });
}

void Lifecycle::StepRoutines(Stage::State& stage, bool atEndOfFrame) {
    // Routines started during the walk lie beyond the counted items and wait for the next one.
    // Stopped ones are erased only afterwards, when no index is in use.
    ForEachCurrent(stage.routines, [&](RoutineRun& run) {
        if (run.IsDue(atEndOfFrame)) run.Step();
    });
    std::erase_if(stage.routines, [](const auto& run) { return !run->isRunning(); });
}

// Closes the gaps: [A, empty, C] becomes [A, C], and the slot of C changes from 2 to 1. No walk
// over the list may be in progress.
void Lifecycle::SweepRunning(Stage::State& stage) {
    int slot = 0;
    for (Component* component : stage.running) {
        if (!component) continue;
        component->_updateSlot = slot;
        stage.running[slot++] = component;
    }
    stage.running.resize(slot);
}

// Calls `OnStart` just before a component's first phase callback. Components enabled during the
// walk are appended past `count` and wait for the next phase. The list must not shrink meanwhile,
// as the index is not checked against its size.
void Lifecycle::RunPhase(Stage::State& stage, Callback callback) {
    const size_t count = stage.running.size();
    for (size_t i = 0; i < count; ++i) {
        Component* component = stage.running[i];
        if (!component) continue;
        if (!component->_isStarted) {
            component->_isStarted = true;
            Guarded([&] { component->OnStart(); });
        }
        // `OnStart` may have stopped the component, which empties this slot.
        if (callback && stage.running[i]) Guarded([&] { (component->*callback)(); });
    }
}

void Lifecycle::CollectGarbage(Stage::State& stage) {
    // Callbacks may doom more entities, so each batch is taken out and the list is looked at again
    // until it is empty.
    while (!stage.doomed.empty()) {
        for (const Handle<Entity>& entity : std::exchange(stage.doomed, {})) Guarded([&] { DestroyImmediate(entity); });
    }
    // A destructor may destroy further objects.
    while (!stage.graveyard.empty()) std::exchange(stage.graveyard, {});
}

// The actions hold a reference to `stage`, so it must stay in place for as long as the
// subscriptions in `stage.phases` last.
void Lifecycle::SubscribePhases(Stage::State& stage) {
    using Base::FramePhase;
    const auto on = [&](FramePhase phase, std::function<void()> action) {
        stage.loop.Subscribe(phase, std::move(action)).AddTo(stage.phases);
    };
    on(FramePhase::Start, [&] {
        SweepRunning(stage);
        RunPhase(stage, nullptr);
    });
    on(FramePhase::Update, [&] {
        RunPhase(stage, &Component::OnUpdate);
        StepRoutines(stage, false);
    });
    on(FramePhase::Animation, [&] { RunPhase(stage, &Component::OnAnimate); });
    on(FramePhase::LateUpdate, [&] { RunPhase(stage, &Component::OnLateUpdate); });
    on(FramePhase::EndOfFrame, [&] { StepRoutines(stage, true); });
    on(FramePhase::Destruction, [&] { CollectGarbage(stage); });
}

}  // namespace Engine
