/*
 * Converts rectangles and points between local, canvas, world and screen space for painting and
 * pointer input. Rectangles are carried over corner by corner and come back as upright bounds.
 * Throughout, a null camera means that world and screen coordinates are the same, and CameraOf
 * supplies the camera that suits an entity's canvas.
 */
#include "engine/ui/ui_component.h"

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_system.h"

namespace Engine {
namespace {

// Any corner can become the outermost one once the rectangle is turned, so all four are projected.
// The bounds start from a real corner, as starting from zero would stretch them to the origin.
template <class Projection>
Rect BoundsOfCorners(const Rect& rect, Projection project) {
    Vector2 min = project(rect.min());
    Vector2 max = min;
    for (const Vector2 corner : {Vector2{rect.x, rect.yMax()}, rect.max(), Vector2{rect.xMax(), rect.y}}) {
        const Vector2 point = project(corner);
        min = Vector2::Min(min, point);
        max = Vector2::Max(max, point);
    }
    return Rect::FromMinMax(min, max);
}

Rect Transformed(const Rect& rect, const Matrix4& matrix) {
    return BoundsOfCorners(rect, [&](Vector2 corner) { return matrix.MultiplyPoint(corner).xy(); });
}

}  // namespace

Rect PaintState::ToCanvas(const Transform& owner, const Rect& local) const {
    return Transformed(local, worldToCanvas * owner.localToWorld());
}

// Nested clips can only narrow the area; the first one is taken as it is.
void PaintState::ClipTo(const Rect& area) { clip = clip ? Rect::Intersection(*clip, area) : area; }

Canvas* UiComponent::canvas() const { return GetComponentInParent<Canvas>(true); }

void UiComponent::Repaint() const { CanvasSystem::Invalidate(transform()); }

namespace RectUtility {

Vector2 WorldToScreenPoint(const Camera* camera, Vector3 worldPoint) {
    return (camera ? camera->WorldToScreenPoint(worldPoint) : worldPoint).xy();
}

std::optional<Vector3> ScreenToWorldPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
    const Ray ray = camera ? camera->ScreenPointToRay(screenPoint) : Ray{screenPoint};
    const Vector3 normal = Vector3::Cross(rect.TransformVector(Vector3::right), rect.TransformVector(Vector3::up));
    // Cuts the ray with the rectangle's plane. A ray parallel to the plane, or a rectangle scaled
    // to nothing, divides by zero and yields infinity or NaN, which becomes an empty result.
    const float distance = Vector3::Dot(rect.position() - ray.origin, normal) / Vector3::Dot(ray.direction, normal);
    return std::isfinite(distance) ? std::optional(ray.GetPoint(distance)) : std::nullopt;
}

std::optional<Vector2> ScreenToLocalPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
    const auto world = ScreenToWorldPoint(rect, screenPoint, camera);
    return world ? std::optional(rect.InverseTransformPoint(*world).xy()) : std::nullopt;
}

bool ContainsScreenPoint(const RectTransform& rect, Vector2 screenPoint, const Camera* camera) {
    const auto local = ScreenToLocalPoint(rect, screenPoint, camera);
    // Testing in local space is exact for turned rectangles too, whereas ScreenRect gives only the
    // bounds around them.
    return local && rect.rect().Contains(*local);
}

Rect ScreenRect(const RectTransform& rect, const Camera* camera) {
    return BoundsOfCorners(rect.rect(),
                           [&](Vector2 corner) { return WorldToScreenPoint(camera, rect.TransformPoint(corner)); });
}

Rect RelativeRect(const RectTransform& rect, const Transform& space) {
    // Goes by way of world space, so neither transform has to be an ancestor of the other.
    return Transformed(rect.rect(), space.worldToLocal() * rect.localToWorld());
}

Camera* CameraOf(const Entity& entity) {
    const Canvas* canvas = entity.GetComponentInParent<Canvas>(true);
    return canvas ? canvas->worldCamera() : nullptr;
}

}  // namespace RectUtility
}  // namespace Engine
