/*
 * Lays children out on a grid with a fixed number of rows that grows to the right. Tiles works in
 * whole cells and is computed afresh for both Measure and Arrange, so the two agree; Span turns
 * cells into lengths. Setters ask for a new layout only when the value really changes.
 */
#include "ui/lists/tiled_layout.h"

namespace Vyx::RxMvvm {

using Engine::Axis;
using Engine::Rect;
using Engine::Vector2;

namespace {

Vector2 CellsOf(const Engine::RectTransform& child, float rows) {
    using enum TiledLayoutElement::TileType;
    const auto* element = child.GetComponent<TiledLayoutElement>();
    const auto type = element ? element->tileType : Normal;
    // With 2 rows, a normal tile takes 1 by 1 cells, a column 1 by 2 and a quad 2 by 2. A child
    // without the element counts as normal.
    return {type == Quad ? rows : 1, type == Normal ? 1 : rows};
}

}  // namespace

void TiledLayoutGroup::SetCellSize(Vector2 cellSize) {
    if (std::exchange(_cellSize, cellSize) != cellSize) MarkDirty();
}

void TiledLayoutGroup::SetSpacing(Vector2 spacing) {
    if (std::exchange(_spacing, spacing) != spacing) MarkDirty();
}

void TiledLayoutGroup::SetRowCount(int rowCount) {
    const int rows = std::max(1, rowCount);
    if (std::exchange(_rowCount, rows) != rows) MarkDirty();
}

Engine::LayoutSize TiledLayoutGroup::Measure(Axis axis) {
    const std::vector<Rect> tiles = Tiles();
    // Tiles never step back to the left, so the last one marks the right edge.
    const float columns = tiles.empty() ? 0 : tiles.back().xMax();
    const float size = Span(axis, axis == Axis::Horizontal ? columns : static_cast<float>(_rowCount));
    return {.min = size, .preferred = size};
}

void TiledLayoutGroup::Arrange(Axis axis) {
    const int along = static_cast<int>(axis);
    const std::vector<Rect> tiles = Tiles();
    for (size_t index = 0; index < tiles.size(); ++index) {
        const float start = padding.start(axis) + (_cellSize + _spacing)[along] * tiles[index].position()[along];
        Place(*children()[index], axis, start, Span(axis, tiles[index].size()[along]));
    }
}

std::vector<Rect> TiledLayoutGroup::Tiles() const {
    const float rows = static_cast<float>(_rowCount);
    std::vector<Rect> tiles;
    Vector2 next;
    for (const Engine::RectTransform* child : children()) {
        const Vector2 size = CellsOf(*child, rows);
        // A tile that does not fit below starts a new column, and the cells it skips stay empty.
        // With 2 rows, a normal tile followed by a column leaves the cell at (0, 1) free.
        if (next.y + size.y > rows) next = {next.x + 1, 0};
        const Rect tile = tiles.emplace_back(Rect::FromMinMax(next, next + size));
        next = tile.yMax() < rows ? Vector2{tile.x, tile.yMax()} : Vector2{tile.xMax(), 0};
    }
    return tiles;
}

float TiledLayoutGroup::Span(Axis axis, float cells) const {
    // Spacing lies only between cells: 2 cells of 100 with a spacing of 10 span 210.
    return ((_cellSize + _spacing) * cells - _spacing)[static_cast<int>(axis)];
}

}  // namespace Vyx::RxMvvm
