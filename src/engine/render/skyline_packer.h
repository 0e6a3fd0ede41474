#pragma once

#include "engine/scene/math.h"

#include <optional>
#include <vector>

namespace Engine {

/// Places rectangles in an area as they come, each as low as it goes and then as far left, on the outline that the
/// ones before it leave. Nothing is moved once placed.
class SkylinePacker {
public:
    SkylinePacker(int width, int height) : _width(width), _height(height), _outline{{0, 0, width}} {}

    /// The lower left corner, or nothing when there is no room for it.
    std::optional<Vector2Int> Place(int width, int height);

private:
    /// A stretch of the outline: what is placed below `y` from `x` to `x + width`.
    struct Step {
        int x, y, width;
    };

    void Raise(int x, int top, int width);

    int _width;
    int _height;
    /// By rising x, covering the whole width.
    std::vector<Step> _outline;
};

}  // namespace Engine
