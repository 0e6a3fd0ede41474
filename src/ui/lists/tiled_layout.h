#pragma once

#include "engine/ui/layout_components.h"

namespace Vyx::RxMvvm {

/// Says how much of a `TiledLayoutGroup` its object takes.
class TiledLayoutElement final : public Engine::Component {
public:
    /// One cell, a whole column, or a square of whole columns.
    enum class TileType { Normal, Column, Quad };

    TileType tileType = TileType::Normal;
};

/// Fills columns of cells from top to bottom and then from left to right, and asks for the size that they need.
class TiledLayoutGroup final : public Engine::LayoutGroup {
public:
    Engine::Vector2 cellSize() const { return _cellSize; }
    void SetCellSize(Engine::Vector2 cellSize);
    Engine::Vector2 spacing() const { return _spacing; }
    void SetSpacing(Engine::Vector2 spacing);
    /// At least 1.
    int rowCount() const { return _rowCount; }
    void SetRowCount(int rowCount);

protected:
    Engine::LayoutSize Measure(Engine::Axis axis) override;
    void Arrange(Engine::Axis axis) override;

private:
    /// Where each child lies, in cells from the top left.
    std::vector<Engine::Rect> Tiles() const;
    float Span(Engine::Axis axis, float cells) const;

    Engine::Vector2 _cellSize{100, 100};
    Engine::Vector2 _spacing;
    int _rowCount = 2;
};

}  // namespace Vyx::RxMvvm
