#pragma once

#include <optional>
#include <utility>

#include "engine/scene/scene_object.h"

namespace Engine {

class Camera;
class Canvas;

/// What an object passes down to its graphics and its children while a canvas is painted.
struct PaintState {
    /// From world space to that of the root canvas.
    Matrix4 worldToCanvas;
    float alpha = 1;
    /// In the space of the root canvas.
    std::optional<Rect> clip;
    bool blocksRaycasts = true;

    /// The upright box, in canvas space, around a rectangle given in the local space of `owner`.
    Rect ToCanvas(const Transform& owner, const Rect& local) const;
    void ClipTo(const Rect& area);
};

/// A component that has a say in how its canvas is drawn or hit. Overrides of its callbacks must call the base's.
class UiComponent : public Component {
public:
    /// The nearest canvas on this object or above it, or null.
    Canvas* canvas() const;

    /// Changes what this object and everything below it are painted with.
    virtual void ModifyPaint(PaintState&) const {}
    /// Whether the pointer can land on this object's rectangle because of this component.
    virtual bool takesHits() const { return false; }

    void OnAnimated() override { Repaint(); }

protected:
    void OnEnabled() override { Repaint(); }
    void OnDisabled() override { Repaint(); }

    /// Has the canvas put its batches together again before the next draw.
    void Repaint() const;

    /// Stores the value and tells whether it differs from the old one.
    template <class T>
    static bool Assign(T& field, T value) {
        if (field == value) return false;
        field = std::move(value);
        return true;
    }
};

/// A component that lets the pointer through parts of its object.
class IRaycastFilter {
public:
    virtual ~IRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* camera) const = 0;
};

/// Conversions between the screen and UI rectangles. `camera` is that of the canvas: null for an overlay.
namespace RectUtility {

Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint);
/// Where the screen point meets the rectangle's plane; nothing when that is seen edge-on or scaled to nothing.
std::optional<Vector3> ScreenToWorldPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera);
std::optional<Vector2> ScreenToLocalPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera);
bool ContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera);
/// The upright box around the rectangle, in screen pixels.
Rect ScreenRect(const RectTransform& rect, const Camera* camera);
/// The upright box around `rect` in the local space of `space`.
Rect RelativeRect(const RectTransform& rect, const Transform& space);
/// The camera of the canvas that the object lies in, or null.
Camera* CameraOf(const Entity& entity);

}  // namespace RectUtility

}  // namespace Engine
