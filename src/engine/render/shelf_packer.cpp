/*
 * Fills shelves from left to right and stacks new ones upward, taking the lowest shelf that fits.
 */
#include "engine/render/shelf_packer.h"

namespace Engine {

std::optional<Vector2Int> ShelfPacker::Place(int width, int height) {
    Shelf* lowest = nullptr;
    for (Shelf& shelf : _shelves) {
        const bool fits = shelf.height >= height && shelf.used + width <= _width;
        if (fits && (!lowest || shelf.height < lowest->height)) lowest = &shelf;
    }
    // For height 10 a shelf of 15 is used, but one of 16 only if no new shelf can be opened.
    const bool wastesRoom = !lowest || lowest->height > height + height / 2;
    if (wastesRoom && width <= _width && _top + height <= _height) {
        lowest = &_shelves.emplace_back(Shelf{_top, height, 0});
        _top += height;
    }
    if (!lowest) return std::nullopt;
    lowest->used += width;
    return Vector2Int{lowest->used - width, lowest->y};
}

}  // namespace Engine
