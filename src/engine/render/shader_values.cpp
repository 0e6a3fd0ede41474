/*
 * Turns property names into small indices, so that comparing two ids compares integers, and keeps
 * values and keywords in flat lists searched by id. The typed getters go through Find and ValueOr,
 * which turn an absent value into a default one. One name table serves all ids and only grows, so
 * an index stays valid once given.
 */
#include "engine/render/shader_values.h"

#include <deque>
#include <unordered_map>

namespace Engine {
namespace {

struct PropertyNames {
    // The keys of `indices` view these strings, so they must stay where they are; a deque does not
    // move its elements when it grows at the end.
    std::deque<std::string> names;
    std::unordered_map<std::string_view, int> indices;
};

PropertyNames& Names() {
    static PropertyNames names;
    return names;
}

template <class T>
T ValueOr(const ShaderValues::Value* value) {
    // Null comes back for a null `value` and also for one that holds another type, so a matrix
    // read as a vector gives a default vector.
    const T* held = std::get_if<T>(value);
    return held ? *held : T{};
}

}  // namespace

PropertyId::PropertyId(std::string_view name) {
    auto& [names, indices] = Names();
    auto known = indices.find(name);
    if (known == indices.end()) {
        const auto index = static_cast<int>(names.size());
        known = indices.emplace(names.emplace_back(name), index).first;
    }
    _index = known->second;
}

const std::string& PropertyId::name() const { return Names().names[static_cast<size_t>(_index)]; }

void ShaderValues::Set(PropertyId id, Value value) {
    for (auto& [key, held] : _values) {
        if (key != id) continue;
        held = std::move(value);
        return;
    }
    _values.emplace_back(id, std::move(value));
}

const ShaderValues::Value* ShaderValues::Find(PropertyId id) const {
    for (const auto& [key, held] : _values) {
        if (key == id) return &held;
    }
    return nullptr;
}

Vector4 ShaderValues::GetVector(PropertyId id) const { return ValueOr<Vector4>(Find(id)); }
Matrix4 ShaderValues::GetMatrix(PropertyId id) const { return ValueOr<Matrix4>(Find(id)); }
std::shared_ptr<Texture> ShaderValues::GetTexture(PropertyId id) const {
    return ValueOr<std::shared_ptr<Texture>>(Find(id));
}

Color ShaderValues::GetColor(PropertyId id) const {
    const auto [r, g, b, a] = GetVector(id);
    return {r, g, b, a};
}

void ShaderKeywords::SetKeyword(PropertyId keyword, bool enabled) {
    // Removing first keeps a keyword from being listed twice.
    std::erase(_keywords, keyword);
    if (enabled) _keywords.push_back(keyword);
}

bool ShaderKeywords::IsKeywordEnabled(PropertyId keyword) const {
    return std::find(_keywords.begin(), _keywords.end(), keyword) != _keywords.end();
}

}  // namespace Engine
