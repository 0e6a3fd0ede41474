#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/text/text_layout.h"
#include "engine/ui/layout.h"

namespace Engine {

/// A component that has the layout computed again whenever it, its rectangle or its place in the tree changes.
/// After writing a subclass's public settings at run time, call `MarkDirty`.
class LayoutComponent : public Component {
public:
    void MarkDirty() const;
    void OnAnimated() override { MarkDirty(); }

protected:
    void OnEnabled() override { MarkDirty(); }
    void OnDisabled() override { MarkDirty(); }
    void OnRectSizeChanged() override { MarkDirty(); }
    void OnChildrenChanged() override { MarkDirty(); }
    void OnParentChanged() override { MarkDirty(); }
};

/// Overrules the sizes that its object would ask for, or takes it out of its group.
class LayoutElement : public LayoutComponent, public ILayoutElement, public ILayoutIgnorer {
public:
    float preferredWidth() const { return _preferredWidth; }
    void SetPreferredWidth(float width);
    float preferredHeight() const { return _preferredHeight; }
    void SetPreferredHeight(float height);
    void SetIgnoreLayout(bool ignore);

    LayoutSize layoutSize(Axis axis) const override;
    int layoutPriority() const override { return 1; }
    bool ignoreLayout() const override { return _ignoreLayout; }

private:
    friend struct UiTypes;

    float _minWidth = -1;
    float _minHeight = -1;
    float _preferredWidth = -1;
    float _preferredHeight = -1;
    float _flexibleWidth = -1;
    float _flexibleHeight = -1;
    bool _ignoreLayout = false;
};

/// The space that a group leaves free inside its edges.
struct Padding {
    float left = 0, top = 0, right = 0, bottom = 0;

    /// Reads one number for all sides, or two: left and right, then top and bottom.
    static Padding Parse(std::string_view text);

    float start(Axis axis) const { return axis == Axis::Horizontal ? left : top; }
    float total(Axis axis) const { return axis == Axis::Horizontal ? left + right : top + bottom; }
    bool operator==(const Padding&) const = default;
};

/// Arranges its active children, and asks for the size that they need. It notices by itself when a child is switched
/// on or off or is given another size.
class LayoutGroup : public LayoutComponent, public ILayoutElement, public ILayoutGroup {
public:
    Padding padding;
    /// Where the children stand when they do not fill the group.
    TextAlignment alignment = TextAlignment::MiddleCenter;

    /// As of the last layout.
    float preferredWidth() const { return layoutSize(Axis::Horizontal).preferred; }
    float preferredHeight() const { return layoutSize(Axis::Vertical).preferred; }

    void CalculateLayoutInput(Axis axis) final;
    LayoutSize layoutSize(Axis axis) const final { return _total[static_cast<size_t>(axis)]; }
    void SetLayout(Axis axis) final;

    /// Marks the layout dirty if the children are not as it left them. The canvases call it before each layout.
    void CheckChildren();

protected:
    virtual LayoutSize Measure(Axis axis) = 0;
    virtual void Arrange(Axis axis) = 0;

    /// Valid inside `Measure` and `Arrange`.
    const std::vector<RectTransform*>& children() const { return _children; }
    float InnerSize(Axis axis) const;
    /// The distance from the left or top edge at which something of that size starts when it is aligned.
    float AlignedStart(Axis axis, float size) const;
    /// `start` is measured from the left or top edge.
    static void Place(RectTransform& child, Axis axis, float start, float size);

    void OnEnabled() override;
    void OnDisabled() override;

private:
    struct PlacedChild {
        const RectTransform* child;
        Vector2 sizeDelta;
    };

    std::vector<RectTransform*> _children;
    std::vector<PlacedChild> _placed;
    std::array<LayoutSize, 2> _total;
    uint32_t _checkedVersion = 0;
};

/// Puts its children in a line. A child keeps the size that it was given; on an axis where it has none it takes what
/// its content asks for along the line, and fills the group across it.
class LinearLayout : public LayoutGroup {
public:
    float spacing = 0;
    /// Off, a child without a size across the line takes what its content asks for there too.
    bool stretch = true;
    /// Children without a size along the line share the space that is left over.
    bool expand = false;
    bool reverse = false;

    /// Horizontal for a row and vertical for a column, unless it is turned.
    Axis direction() const { return _direction; }
    void SetDirection(Axis direction);

protected:
    explicit LinearLayout(Axis direction) : _direction(direction) {}

    LayoutSize Measure(Axis axis) override;
    void Arrange(Axis axis) override;

private:
    LayoutSize SizeOf(const RectTransform& child, Axis axis) const;
    void ArrangeAlong();
    void ArrangeAcross(Axis axis);

    Axis _direction;
};

/// A line of children from left to right.
class Row : public LinearLayout {
public:
    Row() : LinearLayout(Axis::Horizontal) {}
};

/// A line of children from top to bottom.
class Column : public LinearLayout {
public:
    Column() : LinearLayout(Axis::Vertical) {}
};

/// Puts its children into equal cells, row by row from the top left.
class Grid : public LayoutGroup {
public:
    Grid() { alignment = TextAlignment::UpperCenter; }

    /// With a height of 0, a cell keeps the height that it has or asks for, as in a line, and a row is as tall as its
    /// tallest cell.
    Vector2 cellSize{100, 100};
    Vector2 spacing;
    /// With neither count set, as many columns as fit. With `rows`, the cells are filled column by column.
    int columns = 0;
    int rows = 0;
    /// Aligns a last row that is not full on its own.
    bool alignLastRow = false;
    /// The cells share the width of a row, each at least as wide as `cellSize` says.
    bool expand = false;

protected:
    LayoutSize Measure(Axis axis) override;
    void Arrange(Axis axis) override;

private:
    Vector2Int CellCounts() const;
    float CellWidth(int across) const;
    float Span(Axis axis, int cells) const;
    /// The height of each row, when the rows are as tall as their cells.
    std::vector<float> RowHeights(Vector2Int cells) const;
    void ArrangeRows(Vector2Int cells);
};

/// Gives its own rectangle the size that its content asks for.
class SizeFitter : public LayoutComponent, public ILayoutSelfController {
public:
    bool width = false;
    bool height = false;
    /// Limits on the fitted size; 0 is no limit.
    Vector2 minSize;
    Vector2 maxSize;

    bool fits(Axis axis) const { return axis == Axis::Horizontal ? width : height; }
    float FittedSize(Axis axis) const;
    void SetLayout(Axis axis) override;
};

enum class AspectMode { FitInParent, CoverParent, WidthControlsHeight, HeightControlsWidth };

/// Keeps its rectangle at a ratio of width to height.
class AspectFitter : public LayoutComponent, public ILayoutSelfController, public ILayoutElement {
public:
    AspectMode mode = AspectMode::FitInParent;
    /// 0 takes the ratio of the sprite of the image on the same object.
    float ratio = 0;

    LayoutSize layoutSize(Axis axis) const override;
    int layoutPriority() const override { return 1; }
    void SetLayout(Axis axis) override;

private:
    float EffectiveRatio() const;
};

}  // namespace Engine
