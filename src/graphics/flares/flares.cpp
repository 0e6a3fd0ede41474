/*
 * Tracks enabled flare sources and renderers in two shared lists and draws the sources as textured
 * quads. Whichever side is enabled later is introduced to the other through the registry. Before
 * the post-process program runs, a renderer writes positions and tints into a lookup texture,
 * rebuilds the meshes of dirty atlases and draws one mesh for each atlas. The lookup, the meshes
 * and the draw offsets rely on walking atlases and sources in the same order, so a change to one
 * walk must be made to all.
 */
#include "graphics/flares/flares.h"

#include "base/format.h"
#include "base/reflection/describe.h"
#include "engine/device/console.h"
#include "graphics/common/resources.h"
#include "graphics/flares/registration.h"
#include "graphics/postprocess/registration.h"

namespace Vyx::Ubn {

using namespace Engine;
using Qev::Lumaro::PostProcessManager;

namespace {

// Columns are added this many at a time, so that a few new sources seldom remake the texture and
// the meshes.
constexpr int LookupGrowth = 32;

// These pointers own nothing: `OnDisabled` on either side must run before the object goes away, or
// a dangling one stays here.
std::vector<FlareSetup*> enabledFlares;
std::vector<FlareRenderer*> enabledRenderers;

/// False when it was there already.
template <class T>
bool AddOnce(std::vector<T*>& list, std::type_identity_t<T*> item) {
    if (std::ranges::count(list, item) > 0) return false;
    list.push_back(item);
    return true;
}

}  // namespace

std::optional<Rect> FlareAtlasTexture::GetChunkRect(int chunkIndex) const {
    if (chunkIndex < 0 || chunkIndex >= ChunksCount()) return std::nullopt;
    // Chunk 5 of a three-by-three atlas lies at column 5 % 3 = 2 and row 5 / 3 = 1, which gives x
    // = 2/3, y = 1/3 and sides of 1/3.
    const float size = 1.f / side();
    return Rect{size * (chunkIndex % side()), size * (chunkIndex / side()), size, size};
}

std::array<Vector2, 4> FlareAtlasTexture::GetChunkUVs(int chunkIndex) const {
    if (const auto rect = GetChunkRect(chunkIndex)) {
        // The same corner order as in `RebuildMesh`, which pairs the two lists by position.
        return {rect->min(), {rect->xMin(), rect->yMax()}, rect->max(), {rect->xMax(), rect->yMin()}};
    }
    Console::LogError(Base::Format("Invalid chunk index ({0} out of {1}) specified while retreiving flare UVs.",
                                   chunkIndex, ChunksCount()));
    // Four zeros still fill the quad's place, so the coordinates of later quads stay with their
    // vertices.
    return {};
}

void FlareSetup::SetAtlas(std::shared_ptr<FlareAtlasTexture> atlas) {
    // The renderers find a source by its atlas, so it leaves them under the old one.
    SetEnabled(false);
    _atlas = std::move(atlas);
    SetEnabled(true);
}

void FlareSetup::SetItems(std::vector<SingleFlareData> items) {
    _items = std::move(items);
    RefreshLayout();
}

void FlareSetup::RefreshLayout() {
    // Registering anew marks the atlas dirty, and the next frame rebuilds its mesh from the
    // current items.
    SetEnabled(false);
    SetEnabled(true);
}

void FlareSetup::OnEnabled() {
    if (_atlas) return FlareRegistry::RegisterFlare(*this);
    Console::LogWarning("Disabling this flare setup, as it has no atlas specified.");
    SetEnabled(false);
}

void FlareSetup::OnDisabled() { FlareRegistry::UnregisterFlare(*this); }

void FlareRegistry::RegisterFlare(FlareSetup& flare) {
    if (!AddOnce(enabledFlares, &flare)) return;
    for (FlareRenderer* renderer : enabledRenderers) renderer->RegisterFlare(&flare);
}

void FlareRegistry::UnregisterFlare(FlareSetup& flare) {
    if (std::erase(enabledFlares, &flare) == 0) return;
    for (FlareRenderer* renderer : enabledRenderers) renderer->UnregisterFlare(&flare);
}

void FlareRegistry::RegisterRenderer(FlareRenderer& renderer) {
    if (!AddOnce(enabledRenderers, &renderer)) return;
    for (FlareSetup* flare : enabledFlares) renderer.RegisterFlare(flare);
}

void FlareRegistry::UnregisterRenderer(FlareRenderer& renderer) {
    if (std::erase(enabledRenderers, &renderer) == 0) return;
    // Handing back the sources one by one empties the renderer's atlases, so it can be enabled
    // again without finding them already registered.
    for (FlareSetup* flare : enabledFlares) renderer.UnregisterFlare(flare);
}

void FlareRenderer::OnEnabled() {
    auto* manager = GetComponent<PostProcessManager>();
    if (!manager) {
        SetEnabled(false);
        return Console::LogError("Flare renderer requires PostProcessManager");
    }
    FlareRegistry::RegisterRenderer(*this);
    _subscription = manager->onBeforePostProcessProgramExecuted().Subscribe(
        [this](PostProcessManager* from) { RenderFlares(*from); });
}

void FlareRenderer::OnDisabled() {
    FlareRegistry::UnregisterRenderer(*this);
    _subscription.Dispose();
}

void FlareRenderer::RegisterFlare(FlareSetup* flareSetup) {
    if (!flareSetup || !flareSetup->atlas()) return Console::LogWarning("Trying to register an invalid flare.");
    Atlas* atlas = _atlases.Find(flareSetup->atlas());
    if (!atlas) {
        // The shader name is read here alone, so a change to it reaches only atlases added later.
        _atlases.Add(flareSetup->atlas(), {flareSetup->atlas(), MakeMaterial(flareShaderName, "Flare")});
        atlas = _atlases.Find(flareSetup->atlas());
        atlas->material->SetTexture("_FlareTex", atlas->texture->texture);
    }
    if (atlas->flares.ContainsKey(flareSetup)) return Console::LogWarning("Flare is already registered!");
    atlas->flares.Add(flareSetup, {flareSetup});
    ++_totalFlares;
    atlas->isDirty = true;
}

void FlareRenderer::UnregisterFlare(FlareSetup* flareSetup) {
    if (!flareSetup || !flareSetup->atlas()) return Console::LogWarning("Trying to unregister an invalid flare.");
    Atlas* atlas = _atlases.Find(flareSetup->atlas());
    if (!atlas || !atlas->flares.RemoveKey(flareSetup)) {
        return Console::LogWarning(
            "FlareSetup has tried to be unregistered in the renderer which knows nothing about it.");
    }
    --_totalFlares;
    atlas->isDirty = true;
    // The last source takes the atlas with it, mesh and material included, so `atlas` must not be
    // used after this.
    if (atlas->flares.count() == 0) _atlases.RemoveKey(flareSetup->atlas());
}

std::vector<const FlareSetup*> FlareRenderer::Sources() const {
    std::vector<const FlareSetup*> sources;
    for (const Atlas& atlas : _atlases) {
        for (const Flare& flare : atlas.flares) sources.push_back(flare.setup);
    }
    return sources;
}

void FlareRenderer::UpdateLookup() {
    // 31 sources give 32 columns and 32 give 64. The texture never shrinks; columns past the last
    // source keep old values that no quad looks up.
    const int width = (_totalFlares / LookupGrowth + 1) * LookupGrowth;
    if (!_coordsTex || _coordsTex->width() < width) {
        _coordsTex = std::make_shared<Texture2D>(width, 2, TextureFormat::RGBA32F);
        _coordsTex->filterMode = FilterMode::Point;
        _pixels.resize(2 * width);
        // Every mesh holds coordinates that were made for the old width.
        for (Atlas& atlas : _atlases) atlas.isDirty = true;
    }
    int column = 0;
    for (const Atlas& atlas : _atlases) {
        for (const auto& [flare] : atlas.flares) {
            const Vector3 position = flare->transform().position();
            // The first row holds positions and the second, one width further on, tints.
            _pixels[column] = {position.x, position.y, position.z, 1};
            _pixels[_coordsTex->width() + column++] = flare->dynamicData.tint;
        }
    }
    _coordsTex->SetPixels(_pixels);
}

void FlareRenderer::RebuildMesh(Atlas& atlas) const {
    std::vector<Vector3> positions;
    std::vector<Vector2> chunkUvs, positionUvs, tintUvs;
    std::vector<uint32_t> indices;
    for (int source = 0; source < atlas.flares.count(); ++source) {
        // Half a column is added to hit the middle of a texel: source 2 of 32 columns gets 2.5 /
        // 32 = 0.078125. Counting starts at 0 in each atlas, and `RenderFlares` supplies the
        // columns before it as an offset.
        const float u = (source + 0.5f) / _coordsTex->width();
        for (const auto& [chunk, w, h, rotation] : atlas.flares[source].setup->items()) {
            // This must come before the corners are added: the second quad finds 4 vertices and
            // gets 4, 5, 6, 4, 6, 7.
            for (const uint32_t corner : {0, 1, 2, 0, 2, 3}) indices.push_back(positions.size() + corner);
            for (const Vector3 corner : {Vector3{-w, -h}, {-w, h}, {w, h}, {w, -h}}) {
                positions.push_back(Quaternion::AngleAxis(rotation, Vector3::forward) * corner);
                // With two rows, 0.25 and 0.75 are the middles of the first and the second.
                positionUvs.push_back({u, 0.25f});
                tintUvs.push_back({u, 0.75f});
            }
            std::ranges::copy(atlas.texture->GetChunkUVs(chunk), std::back_inserter(chunkUvs));
        }
    }
    atlas.mesh->SetVertices(std::move(positions));
    atlas.mesh->SetUvs(0, chunkUvs);
    atlas.mesh->SetUvs(1, positionUvs);
    atlas.mesh->SetUvs(2, tintUvs);
    atlas.mesh->SetIndices(std::move(indices));
    // Enough to do here, as a new lookup texture marks every atlas dirty.
    atlas.material->SetTexture("_FlareCoordsTex", _coordsTex);
    atlas.isDirty = false;
}

void FlareRenderer::RenderFlares(PostProcessManager& manager) {
    if (_atlases.count() == 0) return;
    UpdateLookup();
    const Camera& camera = Base::Deref(manager.GetComponent<Camera>());
    // The shader reads the depth texture, so that must not be part of the target.
    Graphics::SetTarget({manager.TargetTexture()});

    float sourcesBefore = 0;
    for (Atlas& atlas : _atlases) {
        if (atlas.isDirty) RebuildMesh(atlas);
        Material& material = *atlas.material;
        material.SetTexture("_CameraDepthTexture", manager.TargetDepthTexture());
        material.SetMatrix("_ViewMatrix", camera.worldToCameraMatrix());
        material.SetMatrix("_ProjectionMatrix", camera.projectionMatrix());
        // After an atlas of 5 sources the next one is offset by 5 / 32 in a lookup of 32 columns;
        // the float counter keeps that from being cut to 0.
        material.SetVector("_UVConstOffset", {sourcesBefore / _coordsTex->width()});
        material.SetVector("_FalloffDistanceFactor", {camera.farClipPlane / falloffDistance, camera.farClipPlane});
        Graphics::SetPass(material);
        Graphics::DrawMeshNow(*atlas.mesh);
        sourcesBefore += atlas.flares.count();
    }
}

// A member, since `_atlas` and `_items` are private.
void FlareSetup::Describe() {
    DESCRIBE_STRUCT("Vyx.Ubn.FlareSetup+", SingleFlareData).FIELDS(chunkIndex, quadWidth, quadHeight, rotation);
    DESCRIBE_STRUCT("Vyx.Ubn.FlareSetup+", DynamicData).FIELDS(tint);
    DESCRIBE_CLASS("Vyx.Ubn", FlareSetup)
        .Field("atlas", &Self::_atlas)
        .Field("items", &Self::_items)
        .FIELDS(dynamicData);
}

void RegisterFlareTypes() {
    Qev::Lumaro::RegisterPostProcessTypes();
    using SplitType = FlareAtlasTexture::SplitType;
    DESCRIBE_ENUM("Vyx.Ubn.FlareAtlasTexture+", SplitType).CONSTANTS(Single, TwoByTwo, ThreeByThree, FourByFour);
    DESCRIBE_CLASS("Vyx.Ubn", FlareAtlasTexture).FIELDS(texture, splitType);
    DESCRIBE_CLASS("Vyx.Ubn", FlareRenderer).FIELDS(flareShaderName, falloffDistance);
    FlareSetup::Describe();
}

}  // namespace Vyx::Ubn
