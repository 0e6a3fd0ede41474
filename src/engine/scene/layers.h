#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace Engine {

/// The numbered layers that cameras and ray queries select objects by.
enum class Layer : int { Default = 0, Background = 1, Game = 2, GameVFX = 3, Distortion = 4, UI = 5, ModelUI = 6 };

inline constexpr int LayerCount = 32;

/// The number of a layer, or -1 for an unknown name.
int NameToLayer(std::string_view name);
/// Empty for a layer without a name.
std::string_view LayerToName(int layer);

/// A set of layers, one bit for each. Authored as `Everything`, `Nothing`, a layer or a list of layers.
struct LayerMask {
    uint32_t bits = 0;

    static constexpr LayerMask Everything() { return {~0u}; }
    static constexpr LayerMask Only(int layer) { return {layer >= 0 && layer < LayerCount ? 1u << layer : 0}; }
    static constexpr LayerMask Of(std::initializer_list<Layer> layers) {
        LayerMask mask;
        for (Layer layer : layers) mask.bits |= Only(static_cast<int>(layer)).bits;
        return mask;
    }

    constexpr bool Contains(int layer) const { return (bits & Only(layer).bits) != 0; }
    constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace Engine
