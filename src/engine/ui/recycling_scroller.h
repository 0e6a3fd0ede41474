#pragma once

#include <functional>
#include <map>
#include <vector>

#include "engine/ui/scroll_view.h"

namespace Engine {

class RecyclingScroller;

enum class ScrollDirection { Vertical = 0, Horizontal = 1 };

/// Marks an object as a cell of a recycling scroller, which adds it when a template has none.
class CellView : public Component {
public:
    /// Whether it is on show rather than waiting in the pool.
    bool active = false;

private:
    friend class RecyclingScroller;

    Handle<const SceneObject> _template;
};

/// Tells a recycling scroller what it shows.
class IRecyclingScrollerDelegate {
public:
    virtual ~IRecyclingScrollerDelegate() = default;
    virtual int GetNumberOfCells(RecyclingScroller& scroller) = 0;
    /// Along the scroll direction.
    virtual float GetCellViewSize(RecyclingScroller& scroller, int dataIndex) = 0;
    /// Fills a cell that it takes from `RecyclingScroller::GetCellView`. Filling it may reload the data, and then the
    /// scroller recycles that cell.
    virtual CellView& GetCellView(RecyclingScroller& scroller, int dataIndex) = 0;
};

/// Shows a long line of cells in the scroll view on its object, holding only those in view and reusing the others.
class RecyclingScroller : public Component {
public:
    ScrollDirection scrollDirection = ScrollDirection::Vertical;
    float spacing = 0;

    Handle<IRecyclingScrollerDelegate> delegate;
    std::function<void(CellView&)> cellViewWillRecycle;
    std::function<void(CellView&)> cellViewVisibilityChanged;

    /// Recycles every cell, asks for the count and the sizes again, and scrolls to that share of the way.
    void ReloadData(float scrollPositionFactor = 0);
    /// A pooled cell made from that template, else a new one.
    CellView& GetCellView(const SceneObject& cellTemplate);
    void RecycleCell(CellView& cell);

    /// The distance from the start of the content to the far edge of a cell.
    float GetScrollPositionAfter(int dataIndex) const;
    float visibleSize() const;
    /// It adds a scroll view and a content object where the template has none.
    ScrollView& scrollView();

protected:
    void OnEnabled() override;
    void OnLateUpdate() override { ShowVisibleCells(); }

private:
    struct Extent {
        float start;
        float end;
    };

    Axis axis() const { return scrollDirection == ScrollDirection::Vertical ? Axis::Vertical : Axis::Horizontal; }
    void MeasureCells();
    float ScrollPosition();
    void ShowVisibleCells();
    void ShowCell(int dataIndex);
    void RecycleCellsOutside(int first, int end);

    Handle<ScrollView> _scrollView;
    std::vector<Extent> _extents;
    std::map<int, Handle<CellView>> _shown;
    std::vector<Handle<CellView>> _pool;
    Base::SerialDisposable _scrolling;
    /// Counts the reloads, so that one can tell when the delegate has reloaded while it filled a cell.
    int _reloads = 0;
};

}  // namespace Engine
