#pragma once

#include "engine/render/shader_values.h"
#include "engine/scene/asset.h"

#include <memory>
#include <optional>

namespace Engine {

class Shader;

/// A shader with values for its properties and a set of keywords.
class Material : public Asset, public ShaderValues, public ShaderKeywords {
public:
    explicit Material(std::shared_ptr<Shader> shader);

    /// Draws sprites, UI and text with the shader "sprite". It is shared: change a clone.
    static const std::shared_ptr<Material>& Default();
    /// Loads "<path>.yaml" once. Null when there is no such file.
    static std::shared_ptr<Material> Find(std::string_view path);
    std::shared_ptr<Material> Clone() const;

    const std::shared_ptr<Shader>& shader() const { return _shader; }
    void SetShader(std::shared_ptr<Shader> shader);
    int renderQueue() const;
    void SetRenderQueue(int queue) { _renderQueue = queue; }

    /// "_MainTex".
    std::shared_ptr<Texture> mainTexture() const;
    void SetMainTexture(std::shared_ptr<Texture> texture);
    /// Sets "<texture>_ST" to (scale, offset).
    void SetTextureScaleOffset(PropertyId texture, Vector2 scale, Vector2 offset);

private:
    std::shared_ptr<Shader> _shader;
    std::optional<int> _renderQueue;
};

}  // namespace Engine
