#pragma once

#include "engine/assets/asset_reader.h"
#include "engine/scene/transform.h"

namespace Engine {

/// Adds the short forms of vectors, colours, curves, gradients and layer masks to `AssetReader`.
void AddMathNotations();

/// Reads "top-left 200 80 at 10 -10", "bottom 100%-40 120" or "fill 16". Throws `FormatException`.
RectPlacement ParseRectPlacement(std::string_view text);

/// A layer by name or number.
int ReadLayer(AssetReader& reader, const Base::Yaml::Node& node);

}  // namespace Engine
