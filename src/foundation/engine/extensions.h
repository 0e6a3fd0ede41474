#pragma once

#include <string>
#include <string_view>

#include "engine/scene/math.h"

namespace Engine {
class Camera;
class RectTransform;
}  // namespace Engine

/// Colours as the texts that content records and rich text use.
struct ColorExt {
    /// Transparent black for a text that is no HTML colour.
    static Engine::Color FromString(std::string_view color);
    /// The text inside a colour tag; the opacity is left out.
    static std::string ToRichTextString(Engine::Color color, std::string_view text);
};

/// Where a UI rectangle lies in other spaces.
struct RectTransformExtensions {
    static Engine::Bounds GetBoundsRelativeTo(const Engine::RectTransform& target,
                                              const Engine::RectTransform& targetSpace);
    /// In pixels.
    static Engine::Rect GetScreenRect(const Engine::RectTransform& rectTransform, const Engine::Camera& camera);
};
