#pragma once

#include "engine/scene/math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine {

class Texture;

/// The name of a shader property. Keep one in a constant to save looking the name up on every use.
class PropertyId {
public:
    PropertyId(std::string_view name);
    PropertyId(const char* name) : PropertyId(std::string_view(name)) {}
    PropertyId(const std::string& name) : PropertyId(std::string_view(name)) {}

    const std::string& name() const;
    bool operator==(const PropertyId&) const = default;

private:
    int _index;
};

/// Named values for shaders. A uniform takes the renderer's value, else the material's, else the global one, else the
/// shader's default, else zero or the white texture.
class ShaderValues {
public:
    /// Floats and colours are kept as vectors.
    using Value = std::variant<Vector4, Matrix4, std::vector<Vector4>, std::shared_ptr<Texture>>;

    void SetFloat(PropertyId id, float value) { SetVector(id, {value, 0, 0, 0}); }
    void SetColor(PropertyId id, Color value) { SetVector(id, {value.r, value.g, value.b, value.a}); }
    void SetVector(PropertyId id, Vector4 value) { Set(id, value); }
    void SetVectorArray(PropertyId id, std::vector<Vector4> values) { Set(id, std::move(values)); }
    void SetMatrix(PropertyId id, const Matrix4& value) { Set(id, value); }
    void SetTexture(PropertyId id, std::shared_ptr<Texture> texture) { Set(id, std::move(texture)); }
    void Set(PropertyId id, Value value);
    void Clear() { _values.clear(); }

    /// A property that is not set reads as zero, the identity or null.
    float GetFloat(PropertyId id) const { return GetVector(id).x; }
    Color GetColor(PropertyId id) const;
    Vector4 GetVector(PropertyId id) const;
    Matrix4 GetMatrix(PropertyId id) const;
    std::shared_ptr<Texture> GetTexture(PropertyId id) const;

    bool HasProperty(PropertyId id) const { return Find(id) != nullptr; }
    bool isEmpty() const { return _values.empty(); }
    const Value* Find(PropertyId id) const;

private:
    std::vector<std::pair<PropertyId, Value>> _values;
};

/// The switches that pick a shader's variant.
class ShaderKeywords {
public:
    void EnableKeyword(PropertyId keyword) { SetKeyword(keyword, true); }
    void DisableKeyword(PropertyId keyword) { SetKeyword(keyword, false); }
    void SetKeyword(PropertyId keyword, bool enabled);
    bool IsKeywordEnabled(PropertyId keyword) const;
    void ClearKeywords() { _keywords.clear(); }

private:
    std::vector<PropertyId> _keywords;
};

}  // namespace Engine
