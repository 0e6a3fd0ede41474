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

void ShadowBlobManager::AddCaster(IShadowBlobCaster& caster) {
    if (!isActiveAndEnabled() || std::ranges::count(_casters, &caster, &CasterData::caster) > 0) return;
    _casters.push_back({&caster, std::min(caster.GetShadowBlobMaxDistance(), maxRaycastDistance)});
}

void ShadowBlobManager::RemoveCaster(IShadowBlobCaster& caster) {
    _lostCaster |= std::erase_if(_casters, [&](const CasterData& data) { return data.caster == &caster; }) > 0;
}

void ShadowBlobManager::OnEnabled() {
    _renderer = &SceneObject::Create("ShadowBlobsSattelite").AddComponent<MeshRenderer>();
    _renderer->material = MakeMaterial("Hidden/ShadowBlob", "ShadowBlob");
    _renderer->mesh = std::make_shared<Mesh>();
}

void ShadowBlobManager::OnDisabled() {
    _casters.clear();
    DestroyObjectOf(_renderer);
}

void ShadowBlobManager::OnLateUpdate() {
    _renderer->material->SetMainTexture(shadowBlobTexture);
    _renderer->material->SetColor("_ShadowParams", shadowColor.WithAlpha(shadowStrength));
    bool changed = std::exchange(_lostCaster, false);
    for (CasterData& data : _casters) changed |= Follow(data);
    if (changed) FillMesh();
}

bool ShadowBlobManager::Follow(CasterData& data) const {
    const auto now = data.caster->GetShadowBlobPositionAndSize();
    if (data.placement && data.placement->size == now.size &&
        (data.placement->position - now.position).sqrMagnitude() <= 1e-5f) {
        return false;
    }
    data.placement = now;
    data.blob.reset();
    if (const auto hit = Raycast({now.position, Vector3::down}, data.maxDistance, groundLayerMask)) {
        data.blob = {hit->point, hit->normal, 1 - Math::InverseLerp(0, data.maxDistance, hit->distance)};
    }
    return true;
}

// The normals carry each corner's texture coordinates and the blob's fade.
void ShadowBlobManager::FillMesh() {
    std::vector<Vector3> positions, normals;
    std::vector<uint32_t> indices;
    for (const auto& [caster, maxDistance, placement, blob] : _casters) {
        if (!blob) continue;
        const Vector3 right = followSlope ? Vector3::Cross(blob->normal, Vector3::forward) : Vector3::right;
        const Vector3 forward = followSlope ? Vector3::Cross(blob->normal, right) : Vector3::forward;
        const auto first = static_cast<uint32_t>(positions.size());
        for (const Vector2 corner : {Vector2{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
            positions.push_back(blob->centre +
                                (right * (2 * corner.x - 1) + forward * (2 * corner.y - 1)) * placement->size);
            normals.emplace_back(corner, blob->fade);
        }
        for (const uint32_t corner : {0, 1, 2, 3, 2, 1}) indices.push_back(first + corner);
    }
    Mesh& mesh = *_renderer->mesh;
    mesh.Clear();
    mesh.SetVertices(std::move(positions));
    mesh.SetNormals(std::move(normals));
    mesh.SetIndices(std::move(indices));
}

}  // namespace Vyx::Ubn
