#pragma once

#include <array>

#include "engine/render/camera.h"

// How a box of the world becomes the view and the projection of the shadow camera.
namespace Vyx::Ubn {

struct BoundsBox {
    Engine::Vector3 min, max;

    void Encapsulate(Engine::Vector3 point) { Encapsulate(BoundsBox{point, point}); }
    void Encapsulate(const BoundsBox& other) {
        min = Engine::Vector3::Min(min, other.min);
        max = Engine::Vector3::Max(max, other.max);
    }
};

/// The eight corners of a box.
struct BoundsPoints {
    std::array<Engine::Vector3, 8> corners;

    static BoundsPoints Create(const BoundsBox& box);
    /// Divides by w.
    BoundsPoints Transform(const Engine::Matrix4& matrix) const;
    BoundsBox ToAABB() const;
};

/// The world box around the clip-space cube from -`reach` to `reach` of a camera.
BoundsBox FrustumBox(const Engine::Camera& camera, float reach = 1);

namespace OrthographicShadowMap {

/// Maps the box onto the clip-space cube. A side of no length is widened a little.
Engine::Matrix4 CreateOrthoMatrix(const BoundsBox& box);
/// Looks along the light at the box, which just fills the map.
void UpdateShadowCamera(const Engine::Transform& shadowLightTransform, Engine::Camera& shadowCamera,
                        const BoundsBox& worldBoundsBox);

}  // namespace OrthographicShadowMap

namespace LightSpacePerspectiveShadowMap {

/// Gives more of the map to what is near the viewer, and narrows the box towards the view. Falls back to the
/// orthographic fit when the box is out of view or the view runs along the light.
void UpdateShadowCamera(const Engine::Camera& viewCamera, const Engine::Transform& shadowLightTransform,
                        Engine::Camera& shadowCamera, BoundsBox& worldBoundsBox);

}  // namespace LightSpacePerspectiveShadowMap

}  // namespace Vyx::Ubn
