#pragma once

#include <span>

#include "engine/scene/math.h"

/// Packs rectangles into a texture that grows as needed. Each function takes the rectangles' sizes in pixels, rewrites
/// them as fractions of the texture, keeping `border` pixels between them, and returns the texture's size.
namespace Qev::Lumaro::RectPacker {

/// One pass that keeps the texture roughly square.
Engine::Vector2Int FitV0(std::span<Engine::Rect> rects, int maxTextureSize, int border);
/// One pass that grows wherever that adds less area.
Engine::Vector2Int FitV1(std::span<Engine::Rect> rects, int maxTextureSize, int border);
/// Tries both directions at each growth and keeps the smallest result. Throws when none fits `maxTextureSize`.
Engine::Vector2Int FitV2(std::span<Engine::Rect> rects, int maxTextureSize, int border);

}  // namespace Qev::Lumaro::RectPacker
