#pragma once

#include "engine/render/shader_values.h"
#include "engine/scene/asset.h"

#include <memory>
#include <string>
#include <string_view>

namespace Engine {

/// The values and keywords that every shader sees.
class GlobalShaderState : public ShaderValues, public ShaderKeywords {};

/// Where the uniforms and keywords of one draw call come from, before the global ones.
struct ShaderInputs {
    const ShaderValues* rendererValues = nullptr;
    const ShaderValues* materialValues = nullptr;
    const ShaderKeywords* keywords = nullptr;
    /// Stands in for "_MainTex".
    Texture* mainTexture = nullptr;
};

/// A GLSL ES 3.00 program in numbered passes, each with its blend, depth and cull state. A variant for each set of
/// keywords is compiled when it is first drawn with. docs/engine.md describes the file format.
class Shader : public Asset {
public:
    /// Loads "shaders/<name>.shader" once. Null when there is no such file.
    static std::shared_ptr<Shader> Find(std::string_view name);
    /// As `Find`, but a missing file is an error.
    static std::shared_ptr<Shader> Load(std::string_view name);
    static GlobalShaderState& globals();

    /// `origin` names the source in error messages.
    Shader(std::string_view source, std::string origin);
    ~Shader() override;

    int passCount() const;
    /// Empty when the shader lacks the tag.
    std::string_view GetTag(std::string_view tag) const;
    /// The first pass that carries the tag with this value, or -1.
    int FindPassByTag(std::string_view tag, std::string_view value) const;
    /// Renderers are drawn by rising queue: 2000 is opaque, and 3000, the default, transparent.
    int renderQueue() const;
    const ShaderValues& defaults() const;

    /// Makes a pass current on the device. `Graphics` calls it.
    void Use(int pass, const ShaderInputs& inputs);
    /// Hands the matrices to the pass that is current.
    static void SetMatrices(const Matrix4& model, const Matrix4& view, const Matrix4& projection);

private:
    struct State;
    std::unique_ptr<State> _state;
};

}  // namespace Engine
