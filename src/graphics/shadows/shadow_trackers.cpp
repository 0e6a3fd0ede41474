/*
 * Works out the world-space box that shadows must cover and fits a light's hidden camera around
 * it. Each tracker answers WorldBox in its own way, and the base class passes the box on to the
 * view-dependent or the orthographic fit. InitShadowCamera must come before UpdateShadowCamera,
 * which uses the light and camera stored there. The camera slice and the point of interest cache
 * their box, while the renderer tracker caches just its list of renderers.
 */
#include "graphics/shadows/shadow_trackers.h"

#include "graphics/shadows/shadow_light.h"

namespace Vyx::Ubn {

using namespace Engine;

bool ShadowTracker::InitShadowCamera(ShadowLight& shadowLight, Camera& shadowCamera) {
    _shadowLight = &shadowLight;
    _shadowCamera = &shadowCamera;
    return true;
}

bool ShadowTracker::UpdateShadowCamera(const Camera* viewCamera) {
    std::optional<BoundsBox> box = WorldBox();
    if (!box) return false;
    const Transform& light = _shadowLight->transform();
    // This widens a local copy, so the boxes that trackers cache stay free of the light's
    // position.
    if (includeLightPosition) box->Encapsulate(light.position());
    if (viewCamera) {
        LightSpacePerspectiveShadowMap::UpdateShadowCamera(*viewCamera, light, *_shadowCamera, *box);
    } else {
        OrthographicShadowMap::UpdateShadowCamera(light, *_shadowCamera, *box);
    }
    return true;
}

void ShadowTracker::OnDestroyed() {
    // A tracker that the light has since replaced can go without disabling it.
    if (_shadowLight && _shadowLight->shadowTracker == this) _shadowLight->SetEnabled(false);
}

void ShadowTrackerCamera::SetNearDistance(float distance) {
    _nearDistance = std::max(distance, MinNearFarSeparation);
    // Far gives way to near: a near distance of 200 with far at 100 moves far to 200.01.
    if (_farDistance <= _nearDistance) _farDistance = _nearDistance + MinNearFarSeparation;
}

Matrix4 ShadowTrackerCamera::SliceProjection() const {
    // The camera's clip planes are borrowed for one matrix and then put back, so the slice shares
    // its other projection settings.
    const float ownNear = std::exchange(_camera->nearClipPlane, _nearDistance);
    const float ownFar = std::exchange(_camera->farClipPlane, _farDistance);
    const Matrix4 projection = _camera->projectionMatrix();
    _camera->nearClipPlane = ownNear;
    _camera->farClipPlane = ownFar;
    return projection;
}

std::optional<BoundsBox> ShadowTrackerCamera::WorldBox() {
    if (!_camera) _camera = GetComponent<Camera>();
    if (!_camera) return std::nullopt;
    // With near 1, far 100 and 5 percent, the reach is 1.0005. In a perspective projection
    // infinity lies at depth (far + near) / (far - near), here about 1.02, so scaling by near /
    // far keeps the enlarged far side finite, at about 102.5.
    const Slice slice{_camera->transform().worldVersion(), SliceProjection(),
                      oversizePercent * 0.01f * _nearDistance / _farDistance + 1};
    if (_box && _box->first == slice) return _box->second;
    const Matrix4 toWorld = (slice.projection * _camera->worldToCameraMatrix()).inverse();
    const BoundsBox box =
        BoundsPoints::Create({Vector3::one * -slice.reach, Vector3::one * slice.reach}).Transform(toWorld).ToAABB();
    _box.emplace(slice, box);
    return box;
}

std::optional<BoundsBox> ShadowTrackerPointOfInterest::WorldBox() {
    if (!pointOfInterest) return std::nullopt;
    // The pointer is compared too, as two transforms may have the same version number.
    const Carrier carrier{pointOfInterest.get(), pointOfInterest->worldVersion(), boundsMin, boundsMax};
    if (_box && _box->first == carrier) return _box->second;
    const BoundsBox box =
        BoundsPoints::Create({boundsMin, boundsMax}).Transform(pointOfInterest->localToWorld()).ToAABB();
    _box.emplace(carrier, box);
    return box;
}

void ShadowTrackerRendererBounds::AddRoot(Transform& root) {
    _roots.emplace_back(&root);
    RecacheRenderers();
}

void ShadowTrackerRendererBounds::RemoveRoot(Transform& root) {
    const auto found = std::ranges::find(_roots, &root, &Handle<Transform>::get);
    if (found != _roots.end()) _roots.erase(found);
    RecacheRenderers();
}

bool ShadowTrackerRendererBounds::InitShadowCamera(ShadowLight& shadowLight, Camera& shadowCamera) {
    RecacheRenderers();
    return ShadowTracker::InitShadowCamera(shadowLight, shadowCamera);
}

void ShadowTrackerRendererBounds::Collect(const Transform& node, LayerMask mask) {
    auto* renderer = node.GetComponent<Renderer>();
    if (renderer && mask.Contains(node.sceneObject().layer())) _renderers->emplace_back(renderer);
    // Children are visited even where the node's own layer is masked out.
    for (const Transform* child : node.children()) Collect(*child, mask);
}

std::optional<BoundsBox> ShadowTrackerRendererBounds::WorldBox() {
    // Gathering waits for the first use, when the light's masks are at hand. The bounds below are
    // read on each call, so moving renderers are followed.
    if (!_renderers) {
        _renderers.emplace();
        for (const Transform* root : _roots) {
            if (root) Collect(*root, {_shadowLight->cullingMask.bits | _shadowLight->staticsCullingMask.bits});
        }
    }
    std::optional<BoundsBox> box;
    bool lostOne = false;
    for (const Renderer* renderer : *_renderers) {
        lostOne |= !renderer;
        if (!renderer) continue;
        const Bounds bounds = renderer->bounds();
        // Starting at the first centre keeps the world's origin out of the box.
        if (!box) box = {bounds.center, bounds.center};
        box->Encapsulate(BoundsBox{bounds.min(), bounds.max()});
    }
    // The reset waits until the loop has left the list; the next call gathers it anew.
    if (lostOne) RecacheRenderers();
    return box;
}

}  // namespace Vyx::Ubn
