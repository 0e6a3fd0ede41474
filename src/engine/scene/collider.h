#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "engine/scene/scene_object.h"

namespace Engine {

/// A box that ray queries can hit while it is active and enabled. It moves, turns and scales with its object.
class BoxCollider : public Component {
public:
    Vector3 center;
    Vector3 size = Vector3::one;

    /// The axis-aligned box around the collider in world space.
    Bounds bounds() const;

protected:
    void OnEnabled() override;
    void OnDisabled() override;
};

struct RaycastHit {
    Handle<BoxCollider> collider;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

inline constexpr float UnlimitedDistance = std::numeric_limits<float>::infinity();

/// The nearest colliders that the ray enters within `maxDistance`, nearest first.
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = UnlimitedDistance,
                                   LayerMask layers = LayerMask::Everything(), size_t maxHits = SIZE_MAX);
std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = UnlimitedDistance,
                                  LayerMask layers = LayerMask::Everything());

}  // namespace Engine
