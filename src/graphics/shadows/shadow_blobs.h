#pragma once

#include <span>

#include "engine/render/renderer.h"

namespace Vyx::Ubn {

/// Something that has a blob of shadow on the ground below it. It must be removed from the manager before it goes.
class IShadowBlobCaster {
public:
    struct Placement {
        Engine::Vector3 position;
        /// Half the blob's side.
        float size = 0;
    };

    virtual ~IShadowBlobCaster() = default;
    /// The height at which the blob has faded away.
    virtual float GetShadowBlobMaxDistance() const = 0;
    virtual Placement GetShadowBlobPositionAndSize() const = 0;
};

/// The cheap alternative to a shadow map: one mesh with a quad where the ray down from each caster meets the ground.
/// While it is disabled it has no casters and takes none.
class ShadowBlobManager final : public Engine::Component {
public:
    /// The manager of the loaded scenes as it is, or else a new one with these casters.
    static ShadowBlobManager& Get(Engine::LayerMask groundLayerMask, std::span<IShadowBlobCaster* const> casters = {});

    Engine::LayerMask groundLayerMask;
    float maxRaycastDistance = 100;
    std::shared_ptr<Engine::Texture> shadowBlobTexture;
    bool followSlope = false;
    float shadowStrength = 1;
    Engine::Color shadowColor = Engine::Color::white;

    void AddCasters(std::span<IShadowBlobCaster* const> casters);
    void AddCaster(IShadowBlobCaster& caster);
    /// Its blob goes in the next frame; it is not asked anything more.
    void RemoveCaster(IShadowBlobCaster& caster);

private:
    struct Blob {
        Engine::Vector3 centre, normal;
        float fade;
    };
    struct CasterData {
        IShadowBlobCaster* caster;
        float maxDistance;
        std::optional<IShadowBlobCaster::Placement> placement;
        std::optional<Blob> blob;
        /// Its quad in the mesh, while it has a blob, and the quad that was last written for it.
        std::optional<size_t> streamIndex, writtenIndex;
    };

    void OnEnabled() override;
    void OnDisabled() override;
    void OnLateUpdate() override;
    /// False when the caster has not moved.
    bool Follow(CasterData& data) const;
    /// Writes the quads that moved or changed place, collapses those no longer used, and uploads what changed.
    void FillMesh(size_t live);
    void WriteQuad(const CasterData& data);

    std::vector<CasterData> _casters;
    Engine::Handle<Engine::MeshRenderer> _renderer;
    bool _lostCaster = false;
    /// Four corners a quad; the normals carry each corner's texture coordinates and the blob's fade.
    std::vector<Engine::Vector3> _positions, _normals;
    size_t _reservedSlots = 0;
    size_t _lastLive = 0;
};

}  // namespace Vyx::Ubn
