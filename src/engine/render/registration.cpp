/*
 * Makes the render types known to the reflection registry and tells Resources how to obtain them.
 * RegisterRenderTypes does this once, and the lookups of Sprite and Texture2D call it first so
 * that the loaders are in place before a path is resolved. From there a picture goes through
 * LoadSprite or LoadTexture, and both take its import settings from a YAML table in the same
 * folder.
 */
#include "engine/render/registration.h"

#include "base/reflection/describe.h"
#include "base/yaml/reader.h"
#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/sprite.h"
#include "engine/scene/registration.h"

namespace Engine {
namespace fs = std::filesystem;
namespace {

constexpr auto Scope = "Engine";
constexpr int TextureMipLevels = 5;

// The table is keyed by file name without extension: "ui/button.png" looks for "button" in
// "ui/sprites.yaml". A missing table or entry gives the default settings. A parsed table is kept
// for the life of the process, so later edits to the file are not picked up.
SpriteSettings SettingsOf(const fs::path& picture) {
    static std::map<fs::path, Base::Yaml::Node> tables;
    const fs::path file = picture.parent_path() / "sprites.yaml";
    if (!fs::exists(file)) return {};
    if (!tables.contains(file)) tables.emplace(file, Base::Yaml::ParseFile(file));
    const Base::Yaml::Node* entry = tables.at(file).Find(picture.stem().string());
    if (!entry) return {};
    const auto settings = Base::Yaml::Reader().Read<SpriteSettings>(*entry);
    // Written as a negated comparison so that NaN is refused too. Renderers divide by this number.
    if (!(settings.pixelsPerUnit > 0)) entry->Fail("pixelsPerUnit must be positive.");
    return settings;
}

/// Packed sprites outlive the resource cache, so that a picture is never in the atlas twice; the atlas lends the place
/// of one that is not used to others. A large picture has a texture of its own, which goes when nothing holds the
/// sprite any more.
std::shared_ptr<Asset> LoadSprite(const ResourceFile& resource) {
    static std::map<fs::path, std::shared_ptr<Sprite>> packed;
    // A hit returns before the settings are looked up, so a packed sprite keeps those it was first
    // read with.
    if (const auto kept = packed.find(resource.file); kept != packed.end()) return kept->second;
    auto sprite = Sprite::Read(resource.file, SettingsOf(resource.file));
    if (sprite->isPacked()) packed.emplace(resource.file, sprite);
    return sprite;
}

// Shares the sprite settings table, so an entry with a bad pixelsPerUnit fails here as well,
// though a texture uses just `repeat`. Without `repeat` the wrap mode stays as FromFile left it.
std::shared_ptr<Asset> LoadTexture(const ResourceFile& resource) {
    auto texture = Texture2D::FromFile(resource.file, TextureMipLevels);
    if (SettingsOf(resource.file).repeat) texture->wrapMode = WrapMode::Repeat;
    return texture;
}

// The names are case-sensitive, and any other name gives null.
std::shared_ptr<Asset> ProvideMesh(const std::string& path) {
    return path == "Quad" ? Mesh::Quad() : path == "Cube" ? Mesh::Cube() : nullptr;
}

void DescribeAssets() {
    DESCRIBE_STRUCT(Scope, SpriteSettings).FIELDS(border, pixelsPerUnit, pivot, repeat);
    DESCRIBE_CLASS(Scope, Texture);
    DESCRIBE_CLASS(Scope, Texture2D);
    DESCRIBE_CLASS(Scope, RenderTexture);
    DESCRIBE_CLASS(Scope, Sprite);
    DESCRIBE_CLASS(Scope, Shader);
    // The properties write through the setters, so bounds and version follow loaded data. The
    // lambda for "indices" leaves the topology at its default, which makes described meshes
    // triangle lists, and "uv" stands for channel 0 alone.
    DESCRIBE_CLASS(Scope, Mesh)
        .Property("vertices", &Self::vertices, &Self::SetVertices)
        .Property("normals", &Self::normals, &Self::SetNormals)
        .Property("colors", &Self::colors, &Self::SetColors)
        .Property(
            "uv", [](Self& mesh) { return mesh.uvs(); },
            [](Self& mesh, std::vector<Vector4> uvs) { mesh.SetUvs(0, std::move(uvs)); })
        .Property("indices", &Self::indices,
                  [](Self& mesh, std::vector<uint32_t> indices) { mesh.SetIndices(std::move(indices)); });
    Material::Describe();
}

void DescribeComponents() {
    DESCRIBE_ENUM(Scope, CameraClearMode).CONSTANTS(Skybox, SolidColor, Depth, Nothing);
    DESCRIBE_ENUM(Scope, SpriteDrawMode).CONSTANTS(Simple, Sliced);
    DESCRIBE_ENUM(Scope, SpriteMaskInteraction).CONSTANTS(None, VisibleInsideMask, VisibleOutsideMask);
    DESCRIBE_CLASS(Scope, Camera)
        .FIELDS(isMain, orthographic, orthographicSize, fieldOfView, nearClipPlane, farClipPlane, clearMode,
                backgroundColor, skyMaterial, depth, cullingMask, rect);
    DESCRIBE_CLASS(Scope, Renderer).FIELDS(sortingOrder, maskInteraction, material);
    DESCRIBE_CLASS(Scope, MeshRenderer).FIELDS(mesh, texture);
    DESCRIBE_STRUCT(Scope, BoneWeight).FIELDS(bones, weights);
    DESCRIBE_CLASS(Scope, SkinnedMeshRenderer).FIELDS(mesh, bones, boneWeights);
    DESCRIBE_CLASS(Scope, SpriteRenderer).FIELDS(sprite, color, flipX, flipY, drawMode, size);
    DESCRIBE_CLASS(Scope, SpriteMask).FIELDS(sprite, alphaCutoff);
    DESCRIBE_CLASS(Scope, LineRenderer)
        .FIELDS(positions, useWorldSpace, loop, startWidth, endWidth, colorGradient, sprite);
}

void RegisterLoaders() {
    // One extension serves several types: the type asked for picks the loader, so the same picture
    // can be loaded as a sprite and as a texture. Meshes and shaders are answered by name through
    // providers instead.
    Resources::RegisterLoader<Sprite>({".png"}, &LoadSprite);
    Resources::RegisterLoader<Texture>({".png"}, &LoadTexture);
    Resources::RegisterLoader<Texture2D>({".png"}, &LoadTexture);
    Resources::AddProvider(Base::TypeOf<Mesh>(), &ProvideMesh);
    Resources::AddProvider(Base::TypeOf<Shader>(), [](const std::string& name) { return Shader::Find(name); });
}

}  // namespace

// A member of Material because it names private fields. Authored values land in those lists first,
// and OnLoaded passes them on. Reading "renderQueue" gives the shader's queue when the material
// has none of its own.
void Material::Describe() {
    DESCRIBE_CLASS(Scope, Material)
        .Property("shader", &Self::shader, &Self::SetShader)
        .Property("renderQueue", &Self::renderQueue, &Self::SetRenderQueue)
        .Field("floats", &Self::_authoredFloats)
        .Field("colors", &Self::_authoredColors)
        .Field("vectors", &Self::_authoredVectors)
        .Field("textures", &Self::_authoredTextures)
        .Field("keywords", &Self::_authoredKeywords);
}

void RegisterRenderTypes() {
    static bool registered = false;
    // The flag is set before the work begins, so a nested call made during registration returns at
    // once instead of starting over.
    if (std::exchange(registered, true)) return;
    RegisterSceneTypes();
    DescribeAssets();
    DescribeComponents();
    RegisterLoaders();
}

// The names cross here: Find goes to Resources::Load, while Load below goes to Resources::Require.
std::shared_ptr<Sprite> Sprite::Find(std::string_view path) {
    RegisterRenderTypes();
    return Resources::Load<Sprite>(path);
}

std::shared_ptr<Sprite> Sprite::Load(std::string_view path) {
    RegisterRenderTypes();
    return Resources::Require<Sprite>(path);
}

std::shared_ptr<Texture2D> Texture2D::Find(std::string_view path) {
    RegisterRenderTypes();
    return Resources::Load<Texture2D>(path);
}

}  // namespace Engine
