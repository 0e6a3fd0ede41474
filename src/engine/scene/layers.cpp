#include "engine/scene/layers.h"

#include <iterator>

namespace Engine {
namespace {

// Those of `Layer`, and then the ones that assets know by name alone.
constexpr std::string_view Names[] = {"Default", "Background", "Game",          "GameVFX", "Distortion",
                                      "UI",      "ModelUI",    "ModelRenderer", "Dragged"};
constexpr int NamedLayerCount = static_cast<int>(std::size(Names));

}  // namespace

int NameToLayer(std::string_view name) {
    for (int layer = 0; layer < NamedLayerCount; ++layer) {
        if (Names[layer] == name) return layer;
    }
    return -1;
}

std::string_view LayerToName(int layer) { return layer >= 0 && layer < NamedLayerCount ? Names[layer] : ""; }

}  // namespace Engine
