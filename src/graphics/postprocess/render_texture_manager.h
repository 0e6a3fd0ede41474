#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/collections.h"
#include "engine/render/graphics.h"

namespace Qev::Lumaro {

/// A texture that an effect will write in one of its passes.
struct PostEffectTextureRequirement {
    int sizeX = 0;
    int sizeY = 0;
    int passIndex = 0;
    /// Its cell is not given to another requirement later in the frame.
    bool isFinal = false;

    /// Equal for requirements that may share a cell.
    int Tag() const { return sizeY + sizeX * 4096; }
};

/// Something to draw from or into: a whole render texture, a cell of one, or the screen.
class RenderTextureWrapper {
public:
    RenderTextureWrapper() = default;
    /// `cell` is in fractions of the texture.
    RenderTextureWrapper(std::shared_ptr<Engine::RenderTexture> texture, const Engine::Rect& cell);
    static RenderTextureWrapper WrapSingleRenderTexture(std::shared_ptr<Engine::RenderTexture> texture);
    /// The screen.
    static RenderTextureWrapper WrapSingleRenderTexture(int width, int height);

    /// Binds the texture to `paramName`, and the cell's scale and offset to `paramNameST`.
    void ApplyToMaterial(Engine::ShaderValues& material, Engine::PropertyId paramName,
                         Engine::PropertyId paramNameST) const;
    void ApplyToGlobal(Engine::PropertyId paramName, Engine::PropertyId paramNameST) const;
    void SetAsDestination() const;

    const std::shared_ptr<Engine::RenderTexture>& texture() const { return _texture; }
    const Engine::Rect& cell() const { return _cell; }
    int Width() const { return static_cast<int>(_pixels.width); }
    int Height() const { return static_cast<int>(_pixels.height); }

private:
    std::shared_ptr<Engine::RenderTexture> _texture;
    Engine::Rect _cell{0, 0, 1, 1};
    Engine::Rect _pixels;
};

/// Gives the intermediate textures of all effects a cell in one of two shared textures, one for even passes and one
/// for odd ones, so that a pass never reads the texture that it writes.
class RenderTextureManager {
public:
    static constexpr Engine::Color ClearColor = Engine::Color::clear;

    RenderTextureManager() = default;
    RenderTextureManager(const RenderTextureManager&) = delete;
    ~RenderTextureManager() { DestroyAllRenderTextures(); }

    /// Null when the device refuses it, after one more try with 16 depth bits if `tryDepthFallback` is set.
    static std::shared_ptr<Engine::RenderTexture> CreateRenderTexture(const std::string& name,
                                                                      Engine::RenderTextureDescriptor descriptor,
                                                                      bool tryDepthFallback = false);
    /// Fills `dst` with one pass of the material, which reads `src` as "_MainTex".
    static void Blit(const RenderTextureWrapper& src, const RenderTextureWrapper& dst, Engine::Material& material,
                     int pass = 0);
    static void DrawMeshNow(const RenderTextureWrapper* src, const RenderTextureWrapper& dst, Engine::Mesh& mesh,
                            Engine::Material& material, int pass, const Engine::Matrix4& transformMatrix);
    static void DrawScreenQuad();

    /// The wrapper gets its cell from `CreateAllRenderTextures`.
    std::shared_ptr<const RenderTextureWrapper> RegisterRenderTextureDemand(
        const PostEffectTextureRequirement& requirement);
    void CreateAllRenderTextures();
    /// Also forgets the demands.
    void DestroyAllRenderTextures();

    const std::vector<std::shared_ptr<Engine::RenderTexture>>& uberTextures() const { return _uberTextures; }

private:
    struct Demand {
        PostEffectTextureRequirement requirement;
        std::shared_ptr<RenderTextureWrapper> wrapper;
    };
    /// The demands that take turns in one cell.
    using Cell = std::vector<const Demand*>;

    std::vector<Cell> AssignCells(const std::vector<Demand>& demands, int parity) const;
    void CreateUberTexture(const std::vector<Cell>& cells);

    std::vector<std::shared_ptr<Engine::RenderTexture>> _uberTextures;
    Base::Map<int, std::vector<Demand>> _tagToReqMap;
    int _maxPassIndex = 0;
};

}  // namespace Qev::Lumaro
