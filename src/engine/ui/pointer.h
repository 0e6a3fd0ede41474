#pragma once

#include <array>
#include <optional>

#include "base/rx/rx.h"
#include "engine/ui/ui_component.h"

namespace Engine {

class Selectable;

/// The pointer at the moment of an event. Positions are screen pixels from the bottom left.
struct PointerEvent {
    Vector2 position;
    /// The movement since the previous frame.
    Vector2 delta;
    Vector2 pressPosition;
    /// Wheel notches; positive y is away from the player.
    Vector2 scrollDelta;
    /// The camera of the canvas that was pressed; none for an overlay.
    Handle<Camera> pressCamera;
    /// The topmost object under the pointer, if any.
    Handle<SceneObject> target;
};

/// The families of events that go to only one object: the nearest one, from the hit upward, that takes them.
enum class Gesture { Press, Drag, Wheel };

/// A component that receives pointer events. Enter and exit reach every handler from the hit upward.
class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;

    virtual bool Takes(Gesture gesture) const = 0;
    /// False passes a drag or a turn of the wheel in that direction on to a handler further up, if there is one.
    virtual bool Follows(Vector2) const { return true; }

    virtual void OnPointerEnter(const PointerEvent&) {}
    virtual void OnPointerExit(const PointerEvent&) {}
    virtual void OnPointerDown(const PointerEvent&) {}
    /// Also comes, with no click after it, when another object takes the press over as a drag.
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
    /// The pointer went down, and moving it may start a drag of this object.
    virtual void OnDragPossible(const PointerEvent&) {}
    /// Begin and end carry no movement; all of it comes through `OnDrag`.
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}
    virtual void OnWheel(const PointerEvent&) {}
};

/// The pointer events of any object as streams. The object takes a gesture once one of its streams was asked for.
class PointerEvents : public UiComponent, public IPointerHandler {
public:
    /// Adds the component when the object has none.
    static PointerEvents& Of(const Entity& entity);

    Rx::Observable<PointerEvent> enter() { return Stream(Enter); }
    Rx::Observable<PointerEvent> exit() { return Stream(Exit); }
    Rx::Observable<PointerEvent> down() { return Stream(Down); }
    Rx::Observable<PointerEvent> up() { return Stream(Up); }
    Rx::Observable<PointerEvent> click() { return Stream(Click); }
    Rx::Observable<PointerEvent> beginDrag() { return Stream(BeginDrag); }
    Rx::Observable<PointerEvent> drag() { return Stream(Drag); }
    Rx::Observable<PointerEvent> endDrag() { return Stream(EndDrag); }

    bool Takes(Gesture gesture) const override;
    void OnPointerEnter(const PointerEvent& event) override { Publish(Enter, event); }
    void OnPointerExit(const PointerEvent& event) override { Publish(Exit, event); }
    void OnPointerDown(const PointerEvent& event) override { Publish(Down, event); }
    void OnPointerUp(const PointerEvent& event) override { Publish(Up, event); }
    void OnPointerClick(const PointerEvent& event) override { Publish(Click, event); }
    void OnBeginDrag(const PointerEvent& event) override { Publish(BeginDrag, event); }
    void OnDrag(const PointerEvent& event) override { Publish(Drag, event); }
    void OnEndDrag(const PointerEvent& event) override { Publish(EndDrag, event); }

protected:
    void OnDestroyed() override;

private:
    enum Kind { Enter, Exit, Down, Up, Click, BeginDrag, Drag, EndDrag, KindCount };

    Rx::Observable<PointerEvent> Stream(Kind kind);
    void Publish(Kind kind, const PointerEvent& event);

    std::array<std::optional<Rx::Subject<PointerEvent>>, KindCount> _subjects;
};

/// What the pointer would land on.
struct RaycastHit {
    SceneObject* object = nullptr;
    Camera* camera = nullptr;
};

/// Turns the polled input into pointer events at the start of each frame. It runs by itself once there is a canvas.
namespace EventSystem {

/// The topmost object at a screen point, as the canvases stand now.
RaycastHit Raycast(Vector2 screenPoint);
/// Whether the pointer was over some UI object at the start of this frame.
bool IsPointerOverUi();

/// How far, in pixels, a press must move to become a drag.
int dragThreshold();
void SetDragThreshold(int pixels);

/// The control that has the focus. It loses it to a press anywhere outside its own object.
Selectable* selected();
void SetSelected(Selectable* control);

}  // namespace EventSystem

}  // namespace Engine
