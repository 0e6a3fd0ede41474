/*
 * Keeps one mesh of ground quads in step with a list of casters. In each late update Follow casts
 * a ray down for those that moved, the casters with a blob are numbered without gaps, and FillMesh
 * rewrites the quads whose content or slot differs from what was last written. The mesh and its
 * renderer live on a separate object that exists only while the manager is enabled.
 */
#include "graphics/shadows/shadow_blobs.h"

#include "base/errors.h"
#include "engine/render/mesh.h"
#include "engine/scene/collider.h"
#include "engine/scene/stage.h"
#include "graphics/common/resources.h"

namespace Vyx::Ubn {

using namespace Engine;

ShadowBlobManager& ShadowBlobManager::Get(LayerMask groundLayerMask, std::span<IShadowBlobCaster* const> casters) {
    if (auto* existing = Stage::Current().FindComponent<ShadowBlobManager>()) return *existing;
    auto& manager = SceneObject::Create("ShadowBlobs").AddComponent<ShadowBlobManager>();
    manager.groundLayerMask = groundLayerMask;
    manager.AddCasters(casters);
    return manager;
}

void ShadowBlobManager::AddCasters(std::span<IShadowBlobCaster* const> casters) {
    for (IShadowBlobCaster* caster : casters) AddCaster(Base::Deref(caster));
}

// A caster already in the list is ignored. Its distance is read once, here, so later changes to it
// or to maxRaycastDistance do not reach a caster that is already listed.
void ShadowBlobManager::AddCaster(IShadowBlobCaster& caster) {
    if (!isActiveAndEnabled() || std::ranges::count(_casters, &caster, &CasterData::caster) > 0) return;
    _casters.push_back({&caster, std::min(caster.GetShadowBlobMaxDistance(), maxRaycastDistance)});
}

void ShadowBlobManager::RemoveCaster(IShadowBlobCaster& caster) {
    // The flag makes the next update refill the mesh even if no remaining caster moved, because
    // those behind the removed one slide down a slot.
    _lostCaster |= std::erase_if(_casters, [&](const CasterData& data) { return data.caster == &caster; }) > 0;
}

void ShadowBlobManager::OnEnabled() {
    _renderer = &SceneObject::Create("ShadowBlobsSattelite").AddComponent<MeshRenderer>();
    _renderer->material = MakeMaterial("Hidden/ShadowBlob", "ShadowBlob");
    _renderer->mesh = std::make_shared<Mesh>();
}

void ShadowBlobManager::OnDisabled() {
    _casters.clear();
    _positions.clear();
    _normals.clear();
    // OnEnabled starts with an empty mesh, so the counts must return to 0 for FillMesh to build
    // its indices again.
    _reservedSlots = _lastLive = 0;
    DestroyObjectOf(_renderer);
}

void ShadowBlobManager::OnLateUpdate() {
    _renderer->material->SetMainTexture(shadowBlobTexture);
    _renderer->material->SetColor("_ShadowParams", shadowColor.WithAlpha(shadowStrength));
    bool changed = std::exchange(_lostCaster, false);
    size_t live = 0;
    for (CasterData& data : _casters) {
        changed |= Follow(data);
        // Follow has to run first, as it decides whether there is a blob. If the second of three
        // casters finds no ground, the slots are 0, none and 1.
        data.streamIndex = data.blob ? std::optional(live++) : std::nullopt;
    }
    if (changed) FillMesh(live);
}

bool ShadowBlobManager::Follow(CasterData& data) const {
    const auto now = data.caster->GetShadowBlobPositionAndSize();
    // The comparison is with the last accepted placement, not the last frame, so slow drift adds
    // up until it exceeds about 0.003 units.
    if (data.placement && data.placement->size == now.size &&
        (data.placement->position - now.position).sqrMagnitude() <= 1e-5f) {
        return false;
    }
    data.placement = now;
    data.blob.reset();
    // Forces the quad to be rewritten even if the caster keeps its slot.
    data.writtenIndex.reset();
    if (const auto hit = Raycast({now.position, Vector3::down}, data.maxDistance, groundLayerMask)) {
        // With a maximum distance of 10, a hit at 2.5 gives a fade of 0.75.
        data.blob = {hit->point, hit->normal, 1 - Math::InverseLerp(0, data.maxDistance, hit->distance)};
    }
    return true;
}

void ShadowBlobManager::FillMesh(size_t live) {
    Mesh& mesh = *_renderer->mesh;
    bool upload = false;
    // The buffers grow to the highest number of blobs so far and shrink only on disabling.
    if (live > _reservedSlots) {
        _reservedSlots = live;
        _positions.resize(4 * live);
        _normals.resize(4 * live);
        std::vector<uint32_t> indices;
        for (uint32_t slot = 0; slot < live; ++slot) {
            // Two triangles with the same winding; slot 2 gets 8, 9, 10 and 11, 10, 9.
            for (const uint32_t corner : {0, 1, 2, 3, 2, 1}) indices.push_back(4 * slot + corner);
        }
        // The index channel must not name vertices that the mesh does not have yet.
        mesh.Clear();
        mesh.SetVertices(_positions);
        mesh.SetIndices(std::move(indices));
        upload = true;
    }
    for (CasterData& data : _casters) {
        if (!data.streamIndex || data.streamIndex == data.writtenIndex) continue;
        WriteQuad(data);
        data.writtenIndex = data.streamIndex;
        upload = true;
    }
    if (live < _lastLive) {
        // The indices still name these quads, so their corners are moved to one point, where they
        // cover nothing. Going from 5 blobs to 2 clears vertices 8 to 19.
        std::fill(_positions.begin() + 4 * live, _positions.begin() + 4 * _lastLive, Vector3::zero);
        upload = true;
    }
    _lastLive = live;
    if (!upload) return;
    mesh.SetVertices(_positions);
    mesh.SetNormals(_normals);
}

void ShadowBlobManager::WriteQuad(const CasterData& data) {
    const Blob& blob = *data.blob;
    const Vector3 right = followSlope ? Vector3::Cross(blob.normal, Vector3::forward) : Vector3::right;
    const Vector3 forward = followSlope ? Vector3::Cross(blob.normal, right) : Vector3::forward;
    const size_t first = 4 * *data.streamIndex;
    size_t corner = 0;
    // The corner order must match the indices built in FillMesh. Mapping 0..1 to -1..1 makes the
    // size half a side.
    for (const Vector2 at : {Vector2{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        _positions[first + corner] =
            blob.centre + (right * (2 * at.x - 1) + forward * (2 * at.y - 1)) * data.placement->size;
        _normals[first + corner++] = Vector3(at, blob.fade);
    }
}

}  // namespace Vyx::Ubn
