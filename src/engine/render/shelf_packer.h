#pragma once

#include "engine/scene/math.h"

#include <optional>
#include <vector>

namespace Engine {

/// Places rectangles in an area as they come, on shelves of similar height.
class ShelfPacker {
public:
    ShelfPacker(int width, int height) : _width(width), _height(height) {}

    /// The lower left corner, or nothing when the area is too full.
    std::optional<Vector2Int> Place(int width, int height);

private:
    struct Shelf {
        int y, height, used;
    };

    int _width;
    int _height;
    int _top = 0;
    std::vector<Shelf> _shelves;
};

}  // namespace Engine
