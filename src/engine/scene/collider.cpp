/*
 * Answers ray queries by testing the ray against one list of boxes, which colliders join and leave
 * through their enable and disable callbacks. Each test runs in the box's own unrotated space and
 * its result is carried back to world space. The hits are then sorted by distance and cut to the
 * number asked for.
 */
#include "engine/scene/collider.h"

namespace Engine {
namespace {

std::vector<BoxCollider*>& LiveColliders() {
    static std::vector<BoxCollider*> colliders;
    return colliders;
}

// Picks the axis on which the point lies least deep. With extents (1, 2, 3) and an offset of (-1,
// 0.5, 0) the depths are 0, 1.5 and 3, so the normal is (-1, 0, 0).
Vector3 FaceNormalAt(const Bounds& box, Vector3 point) {
    const Vector3 offset = point - box.center;
    const auto depth = [&](int axis) { return box.extents()[axis] - std::abs(offset[axis]); };
    int nearest = 0;
    for (int axis : {1, 2}) {
        if (depth(axis) < depth(nearest)) nearest = axis;
    }
    Vector3 normal;
    normal[nearest] = Math::Sign(offset[nearest]);
    return normal;
}

/// Works in the collider's turned but unscaled space, so that a box flattened on one axis can still be hit.
std::optional<RaycastHit> Intersect(BoxCollider& collider, const Ray& ray) {
    const Transform& transform = collider.transform();
    const Quaternion rotation = transform.rotation();
    const Quaternion undo = Quaternion::Inverse(rotation);
    const Bounds box = Bounds{collider.center, collider.size}.Transformed(Matrix4::Scale(transform.lossyScale()));
    // Moving and turning preserve lengths, so the distance found here also holds along the world
    // ray.
    const Ray local{undo * (ray.origin - transform.position()), undo * ray.direction};
    const std::optional<float> distance = box.IntersectRay(local);
    if (!distance) return std::nullopt;
    return RaycastHit{&collider, ray.GetPoint(*distance), rotation * FaceNormalAt(box, local.GetPoint(*distance)),
                      *distance};
}

}  // namespace

Bounds BoxCollider::bounds() const { return Bounds{center, size}.Transformed(transform().localToWorld()); }

void BoxCollider::OnEnabled() { LiveColliders().push_back(this); }

void BoxCollider::OnDisabled() { std::erase(LiveColliders(), this); }

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, LayerMask layers, size_t maxHits) {
    // With a unit direction, distances come out in world units and can be compared with
    // `maxDistance`.
    const Ray unitRay{ray.origin, ray.direction.normalized()};
    std::vector<RaycastHit> hits;
    for (BoxCollider* collider : LiveColliders()) {
        if (!layers.Contains(collider->sceneObject().layer())) continue;
        const std::optional<RaycastHit> hit = Intersect(*collider, unitRay);
        if (hit && hit->distance <= maxDistance) hits.push_back(*hit);
    }
    // Hits at equal distance stay in the order in which their colliders were enabled.
    std::ranges::stable_sort(hits, {}, &RaycastHit::distance);
    hits.resize(std::min(hits.size(), maxHits));
    return hits;
}

std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, LayerMask layers) {
    const std::vector<RaycastHit> hits = RaycastAll(ray, maxDistance, layers, 1);
    return hits.empty() ? std::nullopt : std::optional(hits.front());
}

}  // namespace Engine
