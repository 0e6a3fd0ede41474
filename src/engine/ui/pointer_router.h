#pragma once

#include <vector>

#include "engine/input/input.h"
#include "engine/ui/pointer.h"

namespace Engine {

/// Follows one pointer from frame to frame and sends its events to the objects that it touches.
class PointerRouter {
public:
    int dragThreshold = 10;

    void Update();

    bool isOverUi() const { return _event.target; }
    Selectable* selected() const { return _selected; }
    void SetSelected(Selectable* control);

private:
    const Touch* FollowedTouch() const;
    void MoveTo(std::optional<Vector2> position);
    void UpdateHover();
    void Press(int fingerId);
    void Move();
    void Release(bool mayClick);
    void TurnWheel();

    PointerEvent _event;
    Handle<Camera> _targetCamera;
    /// The target and everything above it, innermost first.
    std::vector<Handle<SceneObject>> _hovered;
    std::optional<int> _fingerId;
    Handle<SceneObject> _pressHit;
    Handle<SceneObject> _pressed;
    Handle<SceneObject> _dragged;
    Handle<Selectable> _selected;
};

}  // namespace Engine
