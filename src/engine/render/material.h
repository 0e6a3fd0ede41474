#pragma once

#include "engine/render/shader_values.h"
#include "engine/scene/asset.h"

#include <map>
#include <memory>
#include <optional>

namespace Engine {

class Shader;

/// A shader with values for its properties and a set of keywords.
class Material : public Asset, public ShaderValues, public ShaderKeywords {
public:
    /// Starts with the shader "sprite".
    Material();
    explicit Material(std::shared_ptr<Shader> shader);

    /// Draws sprites, UI and text with the shader "sprite". It is shared: change a clone.
    static const std::shared_ptr<Material>& Default();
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

    void OnLoaded() override;
    static void Describe();

private:
    // What an authored material lists. They become values and keywords when it has been read.
    std::map<std::string, float> _authoredFloats;
    std::map<std::string, Color> _authoredColors;
    std::map<std::string, Vector4> _authoredVectors;
    std::map<std::string, std::shared_ptr<Texture>> _authoredTextures;
    std::vector<std::string> _authoredKeywords;

    std::shared_ptr<Shader> _shader;
    std::optional<int> _renderQueue;
};

}  // namespace Engine
