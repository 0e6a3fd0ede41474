/*
 * Shows a long list with only the cells that are in view, reusing hidden ones through a pool. A
 * reload measures every cell into `_extents`, sizes the content and places it; from then on each
 * scroll event looks up the visible range, recycles the cells outside it and asks the delegate for
 * those that are missing. Delegate calls and callbacks may start another reload, so `_reloads` is
 * compared after the delegate's work and an outdated pass stops.
 */
#include "engine/ui/recycling_scroller.h"

#include "base/collections.h"
#include "engine/ui/layout.h"

namespace Engine {

void RecyclingScroller::ReloadData(float scrollPositionFactor) {
    const int reloads = ++_reloads;
    // The empty range sends all shown cells back to the pool.
    RecycleCellsOutside(0, 0);
    // A cell that is laid out to be measured needs the width that it will have.
    scrollView().content().Stretch();
    MeasureCells();
    // Filling a cell to measure it reloaded the data, and that reload has placed everything.
    if (_reloads != reloads) return;

    const float length = _extents.empty() ? 0 : _extents.back().end;
    // A factor of 0.5 with a length of 1000 and a view of 400 gives 300. Content shorter than the
    // view stays at 0.
    const float position = Math::Clamp01(scrollPositionFactor) * std::max(0.f, length - visibleSize());
    const bool isVertical = axis() == Axis::Vertical;
    scrollView().StopMovement();
    // Scrolling on moves the content up, towards positive y, or left, towards negative x.
    // `ScrollPosition` undoes the same sign.
    scrollView().content().SetPlacement(isVertical
                                            ? RectPlacement{{0, 1}, {1, 1}, {0, 1}, {0, position}, {0, length}}
                                            : RectPlacement{{0, 0}, {0, 1}, {0, 1}, {-position, 0}, {length, 0}});
    ShowVisibleCells();
}

CellView& RecyclingScroller::GetCellView(const SceneObject& cellTemplate) {
    // The pool mixes cells of all templates, and only one made from the same template fits.
    // Handles of destroyed cells are passed over.
    const auto pooled = std::ranges::find_if(
        _pool, [&](const Handle<CellView>& cell) { return cell && cell->_template.get() == &cellTemplate; });
    if (pooled == _pool.end()) {
        CellView& cell = Instantiate(cellTemplate, &scrollView().content()).GetOrAddComponent<CellView>();
        cell._template = &cellTemplate;
        return cell;
    }
    CellView& cell = **pooled;
    _pool.erase(pooled);
    cell.sceneObject().SetActive(true);
    return cell;
}

void RecyclingScroller::RecycleCell(CellView& cell) {
    // The first callback still finds the cell active; the second finds it inactive and already in
    // the pool.
    if (cellViewWillRecycle) cellViewWillRecycle(cell);
    cell.active = false;
    cell.sceneObject().SetActive(false);
    _pool.emplace_back(&cell);
    if (cellViewVisibilityChanged) cellViewVisibilityChanged(cell);
}

float RecyclingScroller::GetScrollPositionAfter(int dataIndex) const {
    if (_extents.empty()) return 0;
    // An index out of range is clamped: with three cells, 7 gives the end of the last one.
    return Base::At(_extents, std::clamp(dataIndex, 0, Base::Count(_extents) - 1)).end;
}

float RecyclingScroller::visibleSize() const {
    const RectTransform& view = _scrollView ? _scrollView->viewport() : transform();
    return view.rect().size()[static_cast<int>(axis())];
}

ScrollView& RecyclingScroller::scrollView() {
    // The set-up below runs once, on first use, so a reload before the component is enabled works
    // too.
    if (_scrollView) return *_scrollView;
    ScrollView& view = sceneObject().GetOrAddComponent<ScrollView>();
    _scrollView = &view;
    view.vertical = axis() == Axis::Vertical;
    view.horizontal = !view.vertical;
    if (view.viewport().childCount() == 0) SceneObject::Create("Content", &view.viewport());
    _scrolling.Set(view.onValueChanged().Subscribe([this] { ShowVisibleCells(); }));
    return view;
}

void RecyclingScroller::OnEnabled() { scrollView(); }

void RecyclingScroller::MeasureCells() {
    const int reloads = _reloads;
    // The new extents are gathered in a local list, so a reload started by the delegate can fill
    // `_extents` without this outer pass mixing in its own.
    _extents.clear();
    std::vector<Extent> extents;
    const int count = delegate ? delegate->GetNumberOfCells(*this) : 0;
    for (int index = 0; index < count; ++index) {
        // Sizes 100 and 50 with a spacing of 10 give 0 to 100 and 110 to 160, with no spacing
        // after the last cell.
        const float start = extents.empty() ? 0 : extents.back().end + spacing;
        const float size = delegate->GetCellViewSize(*this, index);
        if (_reloads != reloads) return;
        extents.push_back({start, start + size});
    }
    _extents = std::move(extents);
}

float RecyclingScroller::ScrollPosition() {
    const Vector2 position = scrollView().content().anchoredPosition();
    return axis() == Axis::Vertical ? position.y : -position.x;
}

void RecyclingScroller::ShowVisibleCells() {
    const float from = ScrollPosition();
    const auto indexOf = [this](auto extent) { return static_cast<int>(extent - _extents.begin()); };
    // Both searches rely on extents in ascending order. With cells of 100, a spacing of 10, a
    // position of 105 and a view of 200, the first cell ending after 105 is 1 and the first
    // starting at 305 or later is 3, so 1 and 2 are shown.
    const int first = indexOf(std::ranges::upper_bound(_extents, from, {}, &Extent::end));
    const int end = indexOf(std::ranges::lower_bound(_extents, from + visibleSize(), {}, &Extent::start));
    // Recycling comes first so that the cells which leave can serve those which enter.
    RecycleCellsOutside(first, end);
    const int reloads = _reloads;
    for (int index = first; index < std::min(end, Base::Count(_extents)) && delegate; ++index) {
        if (!_shown.contains(index)) ShowCell(index);
        if (_reloads != reloads) return;
    }
}

void RecyclingScroller::ShowCell(int dataIndex) {
    const Extent extent = Base::At(_extents, dataIndex);
    const int reloads = _reloads;
    CellView& cell = delegate->GetCellView(*this, dataIndex);
    // Filling it reloaded the data, which has shown the cells that are in view now: this one is out of date.
    if (_reloads != reloads) return RecycleCell(cell);
    _shown[dataIndex] = &cell;
    RectTransform& rect = cell.transform();
    rect.Stretch();
    rect.SetInsetAndSizeFromParentEdge(axis() == Axis::Vertical ? Edge::Top : Edge::Left, extent.start,
                                       extent.end - extent.start);
    cell.active = true;
    if (cellViewVisibilityChanged) cellViewVisibilityChanged(cell);
}

void RecyclingScroller::RecycleCellsOutside(int first, int end) {
    while (!_shown.empty()) {
        // Works inward from both ends of the ordered map. With 2 to 6 shown and a range of 4 up to
        // but not including 6, it removes 2, 3 and 6, then stops at 5.
        const auto leaving = _shown.begin()->first < first ? _shown.begin() : std::prev(_shown.end());
        if (leaving->first >= first && leaving->first < end) return;
        // The entry leaves the map before the callbacks run, and the loop looks up both ends
        // afresh after them.
        if (CellView* cell = _shown.extract(leaving).mapped()) RecycleCell(*cell);
    }
}

}  // namespace Engine
