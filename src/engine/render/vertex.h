#pragma once

#include "engine/scene/math.h"

namespace Engine {

/// A vertex of a sprite, a line, a text or a UI graphic. Its colour is not premultiplied.
struct Vertex {
    Vector3 position;
    Color32 color{255, 255, 255, 255};
    /// Texture coordinates in x and y. Text keeps the edge of its glyphs in z and w.
    Vector4 uv0;
    /// Free for mesh effects.
    Vector2 uv1;
};

}  // namespace Engine
