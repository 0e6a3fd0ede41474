#pragma once

#include "engine/scene/entity.h"
#include "engine/scene/math.h"
#include "engine/scene/routine.h"

namespace Engine {

/// One piece of a scene object's behaviour or look. Subclasses override the callbacks that they need.
///
/// An exception that leaves a callback goes to the frame loop's hook. A loaded template is never active, so its
/// components get no callbacks; only their clones do.
class Component : public Entity {
public:
    ~Component() override;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// True from just before `OnEnabled` until just before `OnDisabled`.
    bool isActiveAndEnabled() const { return _isRunning; }

    /// Runs the first step at once. The routine is stopped when the object is deactivated or this component is
    /// destroyed; on an inactive object it does not start.
    RoutineHandle StartRoutine(Routine routine);
    void StopAllRoutines();

    /// Called by an animation after it has written members of this component.
    virtual void OnAnimated() {}

protected:
    Component();

    /// Once, as soon as the object is active (even if the component is disabled). Stored fields are set by then.
    virtual void OnCreated() {}
    virtual void OnEnabled() {}
    /// Once, before the first update.
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    /// Between update and late update.
    virtual void OnAnimate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisabled() {}
    /// Only after an `OnCreated`. Handles to the component and to its tree are still good.
    virtual void OnDestroyed() {}

    // The following reach only active and enabled components.
    virtual void OnRectSizeChanged() {}
    /// A direct child was added, removed or moved among its siblings.
    virtual void OnChildrenChanged() {}
    /// This object, or one above it, is about to get another parent.
    virtual void OnParentChanging() {}
    /// This object, or one above it, has got another parent.
    virtual void OnParentChanged() {}
    virtual void OnApplicationPause(bool isPaused) {}
    virtual void OnApplicationFocus(bool hasFocus) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Lifecycle;

    int _updateSlot = -1;
    bool _enabled = true;
    bool _isCreated = false;
    bool _isRunning = false;
    bool _isStarted = false;
    bool _hasRoutines = false;
};

}  // namespace Engine
