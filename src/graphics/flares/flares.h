#pragma once

#include <span>

#include "base/disposable.h"
#include "core/keyed_list.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "graphics/postprocess/post_process_manager.h"

namespace Vyx::Ubn {

/// A texture cut into equal chunks, counted row by row from the bottom.
class FlareAtlasTexture final : public Engine::Asset {
public:
    enum class SplitType { Single, TwoByTwo, ThreeByThree, FourByFour };

    std::shared_ptr<Engine::Texture> texture;
    SplitType splitType = SplitType::Single;

    int ChunksCount() const { return side() * side(); }
    std::optional<Engine::Rect> GetChunkRect(int chunkIndex) const;
    /// Clockwise from the lower left. A chunk that does not exist is logged, and gives zeros.
    std::array<Engine::Vector2, 4> GetChunkUVs(int chunkIndex) const;

private:
    int side() const { return static_cast<int>(splitType) + 1; }
};

/// A source of lens flare: sprites that face the screen at this object's position.
class FlareSetup final : public Engine::Component {
public:
    struct SingleFlareData {
        int chunkIndex = 0;
        /// Half sizes, in world units at the source's distance.
        float quadWidth = 0;
        float quadHeight = 0;
        float rotation = 0;
    };
    /// What may change in every frame at no cost.
    struct DynamicData {
        Engine::Color tint = Engine::Color::white;
    };

    DynamicData dynamicData;

    const std::shared_ptr<FlareAtlasTexture>& atlas() const { return _atlas; }
    const std::vector<SingleFlareData>& items() const { return _items; }
    /// These three leave the source enabled.
    void SetAtlas(std::shared_ptr<FlareAtlasTexture> atlas);
    void SetItems(std::vector<SingleFlareData> items);
    void RefreshLayout();

    static void Describe();

private:
    void OnEnabled() override;
    void OnDisabled() override;

    std::shared_ptr<FlareAtlasTexture> _atlas;
    std::vector<SingleFlareData> _items;
};

/// Draws every flare source into the frame of the post-process manager on its object, with one draw for each atlas.
/// Positions and tints reach the shader through a lookup texture, so moving a source rebuilds no mesh.
class FlareRenderer final : public Engine::Component {
public:
    std::string flareShaderName = "Vyx/Flare";
    /// How far behind the scene's depth a source is when it has faded out.
    float falloffDistance = 10;

    void RegisterFlare(FlareSetup* flareSetup);
    void UnregisterFlare(FlareSetup* flareSetup);

    /// The sources in the order of their columns in the lookup texture, atlas after atlas.
    std::vector<const FlareSetup*> Sources() const;

private:
    struct Flare {
        const FlareSetup* setup;
        const FlareSetup* key() const { return setup; }
    };
    // Sources come and go as objects are enabled, so an atlas and a source are found and removed in constant time:
    // the last one takes a removed one's place.
    struct Atlas {
        std::shared_ptr<FlareAtlasTexture> texture;
        std::shared_ptr<Engine::Material> material;
        std::unique_ptr<Engine::Mesh> mesh = std::make_unique<Engine::Mesh>();
        KeyedList<const FlareSetup*, Flare> flares;
        bool isDirty = true;

        const std::shared_ptr<FlareAtlasTexture>& key() const { return texture; }
    };

    void OnEnabled() override;
    void OnDisabled() override;
    void RenderFlares(Qev::Lumaro::PostProcessManager& manager);
    void UpdateLookup();
    void RebuildMesh(Atlas& atlas) const;

    KeyedList<std::shared_ptr<FlareAtlasTexture>, Atlas> _atlases;
    std::shared_ptr<Engine::Texture2D> _coordsTex;
    std::vector<Engine::Color> _pixels;
    int _totalFlares = 0;
    Base::Disposable _subscription;
};

/// Keeps every enabled renderer told about every enabled source.
namespace FlareRegistry {

void RegisterFlare(FlareSetup& flare);
void UnregisterFlare(FlareSetup& flare);
void RegisterRenderer(FlareRenderer& renderer);
void UnregisterRenderer(FlareRenderer& renderer);

}  // namespace FlareRegistry

}  // namespace Vyx::Ubn
