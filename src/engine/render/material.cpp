/*
 * Keeps a shader with the values set for it; constructors and loaded data both pass through the
 * setters, so a null shader is refused in one place, SetShader.
 */
#include "engine/render/material.h"

#include "base/errors.h"
#include "engine/render/shader.h"

namespace Engine {

Material::Material() : Material(Shader::Load("sprite")) {}

Material::Material(std::shared_ptr<Shader> shader) { SetShader(std::move(shader)); }

const std::shared_ptr<Material>& Material::Default() {
    static const auto material = std::make_shared<Material>();
    return material;
}

std::shared_ptr<Material> Material::Clone() const { return std::make_shared<Material>(*this); }

void Material::SetShader(std::shared_ptr<Shader> shader) {
    if (!shader) throw Base::ArgumentNullException("shader");
    _shader = std::move(shader);
}

// The shader is asked even when the material has a queue of its own, because the argument of
// value_or is evaluated first.
int Material::renderQueue() const { return _renderQueue.value_or(_shader->renderQueue()); }

std::shared_ptr<Texture> Material::mainTexture() const { return GetTexture("_MainTex"); }
void Material::SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }

// Scale (2, 2) and offset (0.5, 0) for "_MainTex" set "_MainTex_ST" to (2, 2, 0.5, 0).
void Material::SetTextureScaleOffset(PropertyId texture, Vector2 scale, Vector2 offset) {
    SetVector(texture.name() + "_ST", {scale.x, scale.y, offset.x, offset.y});
}

void Material::OnLoaded() {
    // Each exchange leaves its list empty, so a second call would not overwrite values set since
    // the first.
    for (const auto& [property, value] : std::exchange(_authoredFloats, {})) SetFloat(property, value);
    for (const auto& [property, value] : std::exchange(_authoredColors, {})) SetColor(property, value);
    for (const auto& [property, value] : std::exchange(_authoredVectors, {})) SetVector(property, value);
    for (const auto& [property, value] : std::exchange(_authoredTextures, {})) SetTexture(property, value);
    for (const auto& keyword : std::exchange(_authoredKeywords, {})) EnableKeyword(keyword);
}

}  // namespace Engine
