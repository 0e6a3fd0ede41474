/*
 * Both fits turn a world box into two matrices that override the shadow camera's own. They carry
 * the box's eight corners through a view, box them again and scale that box to the clip-space
 * cube. The perspective fit first warps space along the viewer's direction and then reuses the
 * orthographic scaling to fill the map. Nothing is kept between calls.
 */
#include "graphics/shadows/shadow_fits.h"

namespace Vyx::Ubn {

using namespace Engine;

namespace {

constexpr float LeastExtent = 1e-3f;
// Below this, at an angle of about 0.6 degrees, the view counts as parallel to the light.
constexpr float LeastSine = 1e-2f;

BoundsBox BoxAfter(const Matrix4& matrix, const BoundsBox& box) {
    return BoundsPoints::Create(box).Transform(matrix).ToAABB();
}

bool Overlap(const BoundsBox& a, const BoundsBox& b) {
    // The comparisons are strict, so boxes that merely touch do not overlap.
    return std::ranges::all_of(std::array{0, 1, 2},
                               [&](int axis) { return a.max[axis] > b.min[axis] && a.min[axis] < b.max[axis]; });
}

void NarrowOneSidePerAxis(BoundsBox& box, const BoundsBox& limit) {
    for (int axis = 0; axis < 3; ++axis) {
        if (box.min[axis] < limit.min[axis]) {
            box.min[axis] = limit.min[axis];
        } else {
            box.max[axis] = std::min(box.max[axis], limit.max[axis]);
        }
    }
}

// The axes become the rows, and the translation brings the eye to the origin. The last row is not
// written, so this relies on a default Matrix4 being the identity.
Matrix4 ViewAlong(const std::array<Vector3, 3>& axes, Vector3 eye) {
    Matrix4 view;
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) view(row, column) = axes[row][column];
        view(row, 3) = -Vector3::Dot(axes[row], eye);
    }
    return view;
}

// Puts y into w, so x and z shrink with distance along y. With near 1 and far 3, y = 1 maps to -1
// and y = 3 to 1.
Matrix4 PerspectiveAlongY(float near, float far) {
    Matrix4 perspective;
    perspective(1, 1) = (far + near) / (far - near);
    perspective(1, 3) = -2 * far * near / (far - near);
    perspective(3, 1) = 1;
    perspective(3, 3) = 0;
    return perspective;
}

}  // namespace

BoundsPoints BoundsPoints::Create(const BoundsBox& box) {
    const auto& [a, b] = box;
    return {
        {a, {a.x, a.y, b.z}, {a.x, b.y, b.z}, {a.x, b.y, a.z}, {b.x, a.y, a.z}, {b.x, a.y, b.z}, b, {b.x, b.y, a.z}}};
}

BoundsPoints BoundsPoints::Transform(const Matrix4& matrix) const {
    BoundsPoints result = *this;
    for (Vector3& corner : result.corners) corner = matrix.ProjectPoint(corner);
    return result;
}

BoundsBox BoundsPoints::ToAABB() const {
    // Starting from a corner, not from zero, keeps the origin out of the box unless it belongs
    // there.
    BoundsBox box{corners[0], corners[0]};
    for (const Vector3& corner : corners) box.Encapsulate(corner);
    return box;
}

BoundsBox FrustumBox(const Camera& camera, float reach) {
    return BoxAfter((camera.projectionMatrix() * camera.worldToCameraMatrix()).inverse(),
                    {Vector3::one * -reach, Vector3::one * reach});
}

Matrix4 OrthographicShadowMap::CreateOrthoMatrix(const BoundsBox& box) {
    Matrix4 projection;
    for (int axis = 0; axis < 3; ++axis) {
        const float extent = std::max(box.max[axis] - box.min[axis], LeastExtent);
        // A side from 2 to 6 gets scale 0.5 and offset -2, so its ends land on -1 and 1. Depth is
        // not negated, because z grows away from the light in both views.
        projection(axis, axis) = 2 / extent;
        projection(axis, 3) = -(box.max[axis] + box.min[axis]) / extent;
    }
    return projection;
}

void OrthographicShadowMap::UpdateShadowCamera(const Transform& shadowLightTransform, Camera& shadowCamera,
                                               const BoundsBox& worldBoundsBox) {
    const Vector3 centre = (worldBoundsBox.min + worldBoundsBox.max) / 2;
    // Moves the box's centre to the light's position before going into light space, so the light's
    // rotation counts but its position cancels out.
    const Matrix4 view =
        shadowLightTransform.worldToLocal() * Matrix4::Translate(shadowLightTransform.position() - centre);
    shadowCamera.projectionOverride = CreateOrthoMatrix(BoxAfter(view, worldBoundsBox));
    shadowCamera.worldToCameraOverride = view;
}

void LightSpacePerspectiveShadowMap::UpdateShadowCamera(const Camera& viewCamera, const Transform& shadowLightTransform,
                                                        Camera& shadowCamera, BoundsBox& worldBoundsBox) {
    const Matrix4 cameraToWorld = viewCamera.cameraToWorldMatrix();
    const Vector3 eye = cameraToWorld.translation();
    const Vector3 toLight = -shadowLightTransform.forward();
    // Both directions have unit length, so the length of their cross product is the sine of the
    // angle between them. The camera looks along its own negative z.
    const Vector3 across = Vector3::Cross(toLight, cameraToWorld.MultiplyVector(Vector3::back));
    const float sine = across.magnitude();
    const BoundsBox frustum = FrustumBox(viewCamera);
    if (sine < LeastSine || !Overlap(worldBoundsBox, frustum)) {
        return OrthographicShadowMap::UpdateShadowCamera(shadowLightTransform, shadowCamera, worldBoundsBox);
    }
    NarrowOneSidePerAxis(worldBoundsBox, frustum);

    // This is the view direction with its part along the light removed, so y runs away from the
    // viewer across the map.
    const Vector3 up = Vector3::Cross(across, toLight).normalized();
    const std::array axes{Vector3::Cross(toLight, up), up, -toLight};
    const BoundsBox inLight = BoxAfter(ViewAlong(axes, eye), worldBoundsBox);
    const float depth = std::max(inLight.max.y - inLight.min.y, LeastExtent);
    const float near = std::max(viewCamera.nearClipPlane, 1.f);
    const float zn = near / sine;
    // With near 1, sine 1 and depth 8 this gives 4, and a far plane at 12. A smaller sine gives a
    // larger distance and so a weaker warp.
    const float optimalNear = (zn + std::sqrt(zn * (zn + depth * sine))) / sine;

    const Matrix4 perspective = PerspectiveAlongY(optimalNear, optimalNear + depth);
    // Sets the centre of projection behind the eye, so that the near plane falls `near` in front
    // of it: 3 behind and 1 in front in the example above.
    const Matrix4 view = ViewAlong(axes, eye + up * (near - optimalNear));
    const Matrix4 refitToUnitCube =
        OrthographicShadowMap::CreateOrthoMatrix(BoxAfter(perspective * view, worldBoundsBox));
    shadowCamera.projectionOverride = refitToUnitCube * perspective;
    shadowCamera.worldToCameraOverride = view;
}

}  // namespace Vyx::Ubn
