/*
 * Wraps the engine calls with which effects make and give up materials, hidden cameras and render
 * textures. A texture is handed out only after the device has created it, and given up only after
 * it has stopped being the current target.
 */
#include "graphics/common/resources.h"

namespace Vyx::Ubn {

using namespace Engine;

std::shared_ptr<Material> MakeMaterial(std::string_view shader, std::string name) {
    auto material = std::make_shared<Material>(Shader::Load(shader));
    material->SetName(std::move(name));
    return material;
}

Camera& MakeHiddenCamera(std::string name) {
    auto& camera = SceneObject::Create(std::move(name)).AddComponent<Camera>();
    camera.SetEnabled(false);
    return camera;
}

void DestroyObjectOf(Component* component) {
    if (component) DestroyImmediate(&component->sceneObject());
}

bool DepthRenderTexturesSupported() { return Graphics::SupportsRenderTextureFormat(TextureFormat::Depth16); }

std::shared_ptr<RenderTexture> MakeRenderTexture(std::string name, const RenderTextureDescriptor& descriptor) {
    auto texture = std::make_shared<RenderTexture>(descriptor);
    texture->SetName(std::move(name));
    const bool holdsDepth = descriptor.format == TextureFormat::Depth16 || descriptor.format == TextureFormat::Depth24;
    // OpenGL ES does not filter depth.
    if (holdsDepth) texture->filterMode = FilterMode::Point;
    // Creating it now rather than at first use lets the caller learn of a refusal at once, as
    // null.
    return texture->Create() ? texture : nullptr;
}

void StopDrawingInto(const RenderTexture* texture) {
    const RenderTarget& target = Graphics::target();
    if (texture && (target.color.get() == texture || target.depth.get() == texture)) Graphics::SetTarget({});
}

void DestroyRenderTexture(std::shared_ptr<RenderTexture>& slot) {
    if (!slot) return;
    StopDrawingInto(slot.get());
    // The pointer taken out of the slot keeps the texture alive until `Release` returns.
    std::exchange(slot, nullptr)->Release();
}

void ClearTexture(std::shared_ptr<RenderTexture> texture, Color color) {
    // The texture is still the target on return, so drawing to the screen needs a new `SetTarget`.
    Graphics::SetTarget({std::move(texture)});
    Graphics::Clear(true, true, color);
}

void SetGlobalKeyword(PropertyId keyword, bool enabled) { Shader::globals().SetKeyword(keyword, enabled); }

}  // namespace Vyx::Ubn
