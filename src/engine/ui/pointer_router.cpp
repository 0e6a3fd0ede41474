/*
 * Follows one touch, or the hovering mouse when there is none, and turns its changes into handler
 * calls. Each update first finds what is under the pointer and sends exits and enters, then
 * handles press, drag and release, and the wheel last. A press fixes the object that may be
 * clicked; the object to drag is chosen only when the movement reaches the threshold. Handlers can
 * change the scene or the selection, so state is held in handles and mostly updated before they
 * are called.
 */
#include "engine/ui/pointer_router.h"

#include "base/collections.h"
#include "base/frame_loop.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"

namespace Engine {
namespace {

using Callback = void (IPointerHandler::*)(const PointerEvent&);

SceneObject* ParentOf(const SceneObject& object) {
    const RectTransform* parent = object.transform().parent();
    return parent ? &parent->sceneObject() : nullptr;
}

IPointerHandler* AsRunningHandler(Component* component) {
    return component && component->isActiveAndEnabled() ? dynamic_cast<IPointerHandler*>(component) : nullptr;
}

/// The nearest object from `start` upward that takes the gesture; given a direction, one that follows it comes first.
SceneObject* FindTaker(SceneObject* start, Gesture gesture, std::optional<Vector2> direction = {}) {
    SceneObject* nearest = nullptr;
    for (SceneObject* object = start; object; object = ParentOf(*object)) {
        for (Component* component : object->components()) {
            const IPointerHandler* handler = AsRunningHandler(component);
            if (!handler || !handler->Takes(gesture)) continue;
            // A handler that refuses the direction is only remembered. If no object further up
            // follows it either, the nearest taker gets the gesture after all.
            if (!direction || handler->Follows(*direction)) return object;
            if (!nearest) nearest = object;
        }
    }
    return nearest;
}

/// Calls the object's handlers that take the gesture, or all of them. Any of them may destroy the object, or throw.
void Send(const SceneObject* object, std::optional<Gesture> gesture, Callback callback, const PointerEvent& event) {
    if (!object) return;
    // Handles in a separate list let a handler add, remove or destroy components during the loop.
    // Each one is tested again just before its call.
    const std::vector<Handle<Component>> components(object->components().begin(), object->components().end());
    for (Component* component : components) {
        IPointerHandler* handler = AsRunningHandler(component);
        if (!handler || (gesture && !handler->Takes(*gesture))) continue;
        Base::FrameLoop::Current().RunGuarded([&] { (handler->*callback)(event); });
    }
}

PointerEvent WithoutMovement(PointerEvent event) {
    event.delta = {};
    return event;
}

}  // namespace

void PointerRouter::Update() {
    const Touch* touch = FollowedTouch();
    if (!touch) {
        // The followed finger vanished without an end phase, so the press is finished without a
        // click.
        if (_fingerId) Release(false);
        MoveTo(Input::mousePresent() ? std::optional(Input::mousePosition()) : std::nullopt);
    } else {
        // Must come before the press, move or release, which all read the position and target that
        // it sets. A touch that begins and ends within one frame passes through both `Press` and
        // `Release`.
        MoveTo(touch->position);
        _fingerId ? Move() : Press(touch->fingerId);
        if (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled) {
            Release(touch->phase == TouchPhase::Ended);
        }
    }
    TurnWheel();
}

void PointerRouter::SetSelected(Selectable* control) {
    if (_selected.get() == control) return;
    // The new selection is stored before the callback. If `OnDeselected` selects something else,
    // that choice stands and the test below skips `OnSelected` for this control.
    if (Selectable* previous = std::exchange(_selected, control)) previous->OnDeselected();
    if (control && _selected.get() == control) control->OnSelected();
}

const Touch* PointerRouter::FollowedTouch() const {
    for (const Touch& touch : Input::touches()) {
        // Further fingers are ignored during a press. Afterwards only a touch that has just begun
        // is picked up, not one that was already down.
        if (_fingerId ? touch.fingerId == *_fingerId : touch.phase == TouchPhase::Began) return &touch;
    }
    return nullptr;
}

void PointerRouter::MoveTo(std::optional<Vector2> position) {
    const RaycastHit hit = position ? EventSystem::Raycast(*position) : RaycastHit();
    // Without a position the pointer stays where it was with no movement, and its empty target
    // makes the hovered objects receive their exits.
    _event.delta = position.value_or(_event.position) - _event.position;
    _event.position = position.value_or(_event.position);
    _event.target = hit.object;
    _targetCamera = hit.camera;
    UpdateHover();
}

void PointerRouter::UpdateHover() {
    if (_hovered.empty() ? !_event.target : _event.target && _hovered.front().get() == _event.target.get()) return;
    std::vector<Handle<SceneObject>> hovered;
    for (SceneObject* object = _event.target; object; object = ParentOf(*object)) hovered.emplace_back(object);
    // Going from C inside B inside A to D inside A sends exits to C and B and an enter to D; A
    // hears nothing.
    const std::vector<Handle<SceneObject>> before = std::exchange(_hovered, hovered);
    for (SceneObject* object : before) {
        if (!Base::Contains(hovered, object)) Send(object, {}, &IPointerHandler::OnPointerExit, _event);
    }
    for (SceneObject* object : hovered) {
        if (!Base::Contains(before, object)) Send(object, {}, &IPointerHandler::OnPointerEnter, _event);
    }
}

void PointerRouter::Press(int fingerId) {
    _fingerId = fingerId;
    _event.delta = {};
    _event.pressPosition = _event.position;
    _event.pressCamera = _targetCamera;
    _pressHit = _event.target;
    if (_selected && !(_pressHit && _pressHit->transform().IsChildOf(_selected->transform()))) SetSelected(nullptr);

    _pressed = FindTaker(_pressHit, Gesture::Press);
    Send(_pressed, Gesture::Press, &IPointerHandler::OnPointerDown, _event);
    // No direction is known yet, so the object told here may differ from the one that `Move` picks
    // later.
    Send(FindTaker(_pressHit, Gesture::Drag), Gesture::Drag, &IPointerHandler::OnDragPossible, _event);
}

void PointerRouter::Move() {
    if (_event.delta == Vector2::zero) return;
    const Vector2 travel = _event.position - _event.pressPosition;
    // `_pressHit` also marks that no drag was decided yet, and clearing it limits the choice to
    // one per press. With a threshold of 10, a travel of (6, 8) is just enough.
    if (_pressHit && travel.magnitude() >= static_cast<float>(dragThreshold)) {
        _dragged = FindTaker(std::exchange(_pressHit, nullptr), Gesture::Drag, travel);
        // Clearing `_pressed` rules out a later click. An object that takes both gestures keeps
        // its press and can still be clicked after a drag.
        if (_dragged && _dragged.get() != _pressed.get()) {
            Send(std::exchange(_pressed, nullptr), Gesture::Press, &IPointerHandler::OnPointerUp, _event);
        }
        Send(_dragged, Gesture::Drag, &IPointerHandler::OnBeginDrag, WithoutMovement(_event));
    }
    Send(_dragged, Gesture::Drag, &IPointerHandler::OnDrag, _event);
}

void PointerRouter::Release(bool mayClick) {
    _fingerId.reset();
    _pressHit = nullptr;
    const Handle<SceneObject> pressed = std::exchange(_pressed, nullptr);
    Send(pressed, Gesture::Press, &IPointerHandler::OnPointerUp, _event);
    // Compares takers rather than targets, so letting go over another child of the pressed button
    // still clicks.
    if (mayClick && pressed.get() == FindTaker(_event.target, Gesture::Press)) {
        Send(pressed, Gesture::Press, &IPointerHandler::OnPointerClick, _event);
    }
    Send(std::exchange(_dragged, nullptr), Gesture::Drag, &IPointerHandler::OnEndDrag, WithoutMovement(_event));
}

void PointerRouter::TurnWheel() {
    _event.scrollDelta = Input::mouseScrollDelta();
    if (_event.scrollDelta == Vector2::zero) return;
    Send(FindTaker(_event.target, Gesture::Wheel, _event.scrollDelta), Gesture::Wheel, &IPointerHandler::OnWheel,
         _event);
}

}  // namespace Engine
