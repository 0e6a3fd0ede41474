/*
 * Collects the textures that effects need in their passes and packs them as cells into shared
 * textures, split by even and odd pass. Effects register their demands first and get back empty
 * wrappers. CreateAllRenderTextures then assigns cells, packs them and fills those same wrappers
 * in place. Drawing goes through the wrappers, which turn a cell into a viewport when written and
 * into a scale and offset when read. Destroying the textures also ends the demands, so the cycle
 * starts again with registration.
 */
#include "graphics/postprocess/render_texture_manager.h"

#include "graphics/common/resources.h"
#include "graphics/postprocess/rect_packer.h"

namespace Qev::Lumaro {

using namespace Engine;
using namespace Vyx::Ubn;

namespace {

void BeginPass(const RenderTextureWrapper* src, const RenderTextureWrapper& dst, Material& material, int pass) {
    static const PropertyId mainTex("_MainTex"), mainTexST("_MainTex_ST");
    dst.SetAsDestination();
    // Without a source, the material keeps whatever main texture it had.
    if (src) src->ApplyToMaterial(material, mainTex, mainTexST);
    Graphics::SetPass(material, pass);
}

}  // namespace

RenderTextureWrapper::RenderTextureWrapper(std::shared_ptr<RenderTexture> texture, const Rect& cell)
    : _texture(std::move(texture)), _cell(cell) {
    // Rounded, because a fraction times the size can fall just short of the whole pixel that it stands for.
    const float width = Base::Deref(_texture).width(), height = _texture->height();
    // Width and Height cut off fractions, so an unrounded 9.9999 would be reported as 9. In a
    // texture 21 pixels wide, a cell at 11/21 comes back as pixel 11.
    _pixels = {std::round(cell.x * width), std::round(cell.y * height), std::round(cell.width * width),
               std::round(cell.height * height)};
}

RenderTextureWrapper RenderTextureWrapper::WrapSingleRenderTexture(std::shared_ptr<RenderTexture> texture) {
    return {std::move(texture), {0, 0, 1, 1}};
}

RenderTextureWrapper RenderTextureWrapper::WrapSingleRenderTexture(int width, int height) {
    // The texture stays null, which as a destination stands for the screen, so the size has to
    // come from the caller.
    RenderTextureWrapper screen;
    screen._pixels = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    return screen;
}

void RenderTextureWrapper::ApplyToMaterial(ShaderValues& material, PropertyId paramName, PropertyId paramNameST) const {
    material.SetTexture(paramName, _texture);
    // Scale comes first, then offset. For a cell at x = 11/21 with a width of 10/21, a coordinate
    // of 0 maps to 11/21 and 1 maps to the texture's right edge.
    material.SetVector(paramNameST, {_cell.width, _cell.height, _cell.x, _cell.y});
}

void RenderTextureWrapper::ApplyToGlobal(PropertyId paramName, PropertyId paramNameST) const {
    ApplyToMaterial(Shader::globals(), paramName, paramNameST);
}

void RenderTextureWrapper::SetAsDestination() const {
    Graphics::SetTarget({_texture});
    // Confines the draw to this cell, so that its neighbours in the shared texture keep their
    // content.
    Graphics::SetViewport(_pixels);
}

std::shared_ptr<RenderTexture> RenderTextureManager::CreateRenderTexture(const std::string& name,
                                                                         RenderTextureDescriptor descriptor,
                                                                         bool tryDepthFallback) {
    if (auto texture = MakeRenderTexture(name, descriptor)) return texture;
    if (!tryDepthFallback) return nullptr;
    // A depth texture carries its precision in the format, other textures in their depth bits.
    // With 16 bits or fewer already, a second try would ask for the same thing, so it is skipped.
    // The descriptor is a copy, and the caller's stays as it was.
    if (descriptor.format == TextureFormat::Depth24) {
        descriptor.format = TextureFormat::Depth16;
    } else if (descriptor.depthBits > 16) {
        descriptor.depthBits = 16;
    } else {
        return nullptr;
    }
    return MakeRenderTexture(name, descriptor);
}

void RenderTextureManager::Blit(const RenderTextureWrapper& src, const RenderTextureWrapper& dst, Material& material,
                                int pass) {
    BeginPass(&src, dst, material, pass);
    DrawScreenQuad();
}

void RenderTextureManager::DrawMeshNow(const RenderTextureWrapper* src, const RenderTextureWrapper& dst, Mesh& mesh,
                                       Material& material, int pass, const Matrix4& transformMatrix) {
    BeginPass(src, dst, material, pass);
    Graphics::DrawMeshNow(mesh, transformMatrix);
}

void RenderTextureManager::DrawScreenQuad() {
    // The matrices are restored afterwards, so the orthographic view does not leak into later
    // draws.
    Graphics::PushMatrix();
    Graphics::LoadOrtho();
    Graphics::DrawQuad();
    Graphics::PopMatrix();
}

std::shared_ptr<const RenderTextureWrapper> RenderTextureManager::RegisterRenderTextureDemand(
    const PostEffectTextureRequirement& requirement) {
    // The effect and the demand share this object, so the cell assigned later shows up in the
    // wrapper that the effect already holds.
    auto wrapper = std::make_shared<RenderTextureWrapper>();
    if (!_tagToReqMap.Find(requirement.Tag())) _tagToReqMap.Add(requirement.Tag(), {});
    _tagToReqMap.At(requirement.Tag()).push_back({requirement, wrapper});
    _maxPassIndex = std::max(_maxPassIndex, requirement.passIndex);
    return wrapper;
}

void RenderTextureManager::CreateAllRenderTextures() {
    for (const int parity : {0, 1}) {
        std::vector<Cell> cells;
        // The cells point into the demand lists, so no demand may be registered until both
        // textures are done.
        for (const auto& [tag, demands] : _tagToReqMap)
            std::ranges::move(AssignCells(demands, parity), std::back_inserter(cells));
        CreateUberTexture(cells);
    }
}

// What is written in one pass is read in the next, so its cell is free again in the pass after that. The cells are
// handed out free ones first, in the order that the passes leave them.
std::vector<RenderTextureManager::Cell> RenderTextureManager::AssignCells(const std::vector<Demand>& demands,
                                                                          int parity) const {
    std::vector<Cell> free, occupied;
    const auto release = [&] {
        // The last demand in a cell is the one whose content it holds now. A final one keeps its
        // cell occupied for the rest of the frame.
        const auto released =
            std::ranges::stable_partition(occupied, [](const Cell& cell) { return cell.back()->requirement.isFinal; });
        std::ranges::move(released, std::back_inserter(free));
        occupied.erase(released.begin(), released.end());
    };
    // Suppose pass 0 writes A and a final B, and pass 2 writes C and D, all of one size. C takes
    // over A's cell, B keeps its own and D gets a new one, which makes three cells for four
    // demands.
    for (int pass = parity; pass <= _maxPassIndex; pass += 2) {
        if (pass > parity) release();
        for (const Demand& demand : demands) {
            if (demand.requirement.passIndex != pass) continue;
            Cell& cell = occupied.emplace_back();
            if (!free.empty()) {
                cell = std::move(free.front());
                free.erase(free.begin());
            }
            cell.push_back(&demand);
        }
    }
    // The step past the last pass releases the cells of the other parity only.
    if (_maxPassIndex % 2 != parity) release();
    std::ranges::move(occupied, std::back_inserter(free));
    return free;
}

void RenderTextureManager::CreateUberTexture(const std::vector<Cell>& cells) {
    std::vector<Rect> rects;
    for (const Cell& cell : cells) {
        // Demands in one cell share a tag, so the first one's size stands for the others.
        const PostEffectTextureRequirement& requirement = cell.front()->requirement;
        rects.push_back({0, 0, static_cast<float>(requirement.sizeX), static_cast<float>(requirement.sizeY)});
    }
    // Rewrites `rects` in place without reordering it, so `rects[i]` still belongs to `cells[i]`
    // below. It throws when no layout fits, before a wrapper of this parity is touched.
    const Vector2Int size = RectPacker::FitV2(rects, Texture::maxSize(), 1);
    // Without cells the size is zero and no texture is made, as for the odd passes when the
    // demands are all for pass 0.
    if (size.x <= 0 || size.y <= 0) return;

    const auto texture = CreateRenderTexture("_UberRenderTexture", {size.x, size.y});
    if (!texture) throw Base::InvalidOperationException("The device refused the texture for the post effects' passes.");
    ClearTexture(texture, ClearColor);
    _uberTextures.push_back(texture);
    for (size_t i = 0; i < cells.size(); ++i) {
        for (const Demand* demand : cells[i]) *demand->wrapper = {texture, rects[i]};
    }
}

void RenderTextureManager::DestroyAllRenderTextures() {
    // Wrappers still held by effects keep pointing at the destroyed textures and must not be drawn
    // with.
    for (auto& texture : _uberTextures) DestroyRenderTexture(texture);
    _uberTextures.clear();
    _tagToReqMap.Clear();
    _maxPassIndex = 0;
}

}  // namespace Qev::Lumaro
