/*
 * Keeps children for a window of consecutive items, starting at the head index, and slides it over
 * a longer list. Scrolling moves the list's own rectangle; the Expand methods then make children
 * where room has opened, and the Collapse methods drop those out of view. Drags scroll directly,
 * and updates spring back from an end or coast after a fling. Edits shift the head index or lay
 * the window out again. Making a child can itself edit the list, so edits raise a counter that
 * SpawnItem compares before and after.
 */
#include "ui/lists/virtual_list.h"

#include "base/frame_loop.h"
#include "engine/ui/slider.h"

namespace Vyx::RxMvvm {

using Engine::RectTransform;
using Engine::Vector2;
using Engine::Math::Clamp01;

namespace {

// The end is exclusive. Insert passes the count plus one, so that an index equal to the count
// appends.
void RequireIndex(int index, int end) {
    if (index < 0) throw Base::ArgumentException("must be positive", "index");
    if (index >= end) throw Base::ArgumentException("must be in range", "index");
}

void StretchOnAxis(RectTransform& rect, int axis) {
    Engine::RectPlacement placement = rect.placement();
    // Anchors at 0 and 1 with no size delta fill the parent on this axis, and the other axis keeps
    // its placement.
    placement.anchorMin[axis] = placement.anchoredPosition[axis] = placement.sizeDelta[axis] = 0;
    placement.anchorMax[axis] = 1;
    rect.SetPlacement(placement);
}

}  // namespace

void VirtualList::InitProvider(std::shared_ptr<ICollectionChildrenFactory> factory, int count) {
    if (_childrenFactory) throw Base::InvalidOperationException("must reset before init");
    ++_edits;
    _childrenFactory = std::move(factory);
    _count = count;
    // The head index outlives a reset, so it may lie beyond the new list: 30 becomes 9 for 10
    // items, and 0 for none.
    _headIndex = std::max(0, std::min(_headIndex, count - 1));
    ExpandTail();
    AdjustScrollbar();
}

void VirtualList::ResetChildren() {
    const auto factory = std::exchange(_childrenFactory, nullptr);
    if (!factory) return;
    ++_edits;
    _items.Clear();
    _count = 0;
    SetParentPosition(0);
    AdjustScrollbar();
}

void VirtualList::SetChildren(std::shared_ptr<ICollectionChildrenFactory> childrenFactory) {
    if (!childrenFactory) throw Base::ArgumentNullException("childrenFactory");
    ResetChildren();
    InitProvider(childrenFactory, childrenFactory->childCount());
}

void VirtualList::Insert(int index) {
    RequireIndex(index, _count + 1);
    ++_edits;
    ++_count;
    // An item at or before the head only shifts the numbering. The children stay where they are,
    // and none is made.
    if (index <= _headIndex) {
        ++_headIndex;
    } else {
        if (index <= tailIndex()) {
            // Taken before the window changes, so that LayoutItems can keep the head in place
            // while the later children make room.
            const float start = headPosition();
            const auto item = SpawnItem(index);
            if (!item) return RebuildWindow();
            _items.Insert(index - _headIndex, item);
            LayoutItems(start);
            CollapseHead();
            CollapseTail();
        }
        ExpandTail();
    }
    AdjustScrollbar();
}

void VirtualList::Remove(int index) {
    RequireIndex(index, _count);
    ++_edits;
    --_count;
    if (index < _headIndex) {
        --_headIndex;
    } else if (index <= tailIndex()) {
        // If the head itself goes, the next child takes over both its index and this position.
        const float start = headPosition();
        _items.RemoveAt(index - _headIndex);
        LayoutItems(start);
        CollapseHead();
        ExpandTail();
    }
    AdjustScrollbar();
}

void VirtualList::Replace(int index) {
    RequireIndex(index, _count);
    ++_edits;
    if (index >= _headIndex && index <= tailIndex()) {
        const float start = headPosition();
        const auto item = SpawnItem(index);
        if (!item) return RebuildWindow();
        _items.Set(index - _headIndex, item);
        LayoutItems(start);
        // The new child may be larger or smaller than the old one, so children can leave the view
        // or room can open at the tail.
        CollapseHead();
        CollapseTail();
        ExpandTail();
    }
    AdjustScrollbar();
}

void VirtualList::OnDrag(const Engine::PointerEvent& event) {
    if (!_childrenFactory) return;
    // Positive distances lead away from the starting edge. In a top to bottom list, a drag of 5
    // upwards gives -5 and brings later items into view.
    const float distance = Vector2::Dot(event.delta, direction());
    ScrollBy(distance);
    _timeSinceLastInteraction = 0;
    _hasDraggedThisFrame = true;
    const float deltaTime = Base::FrameLoop::Current().deltaTime();
    // Averaging with the previous speed smooths out uneven events: from rest, two events at 1000
    // units per second give 500 and then 750.
    if (deltaTime > 0) _speed = (_speed + distance / deltaTime) / 2;
}

void VirtualList::OnUpdate() {
    // A pointer that is held still for a frame clears the speed, so letting go after a pause does
    // not fling the list.
    if (!std::exchange(_hasDraggedThisFrame, false) && _isDragging) _speed = 0;
    if (!_childrenFactory) return;
    const float deltaTime = Base::FrameLoop::Current().deltaTime();
    _timeSinceLastInteraction += deltaTime;
    // During a drag the list springs back only if easing takes less than a frame, which makes the
    // ends hard stops. While a gap is closing, the list does not coast.
    if ((!_isDragging || easeTime < deltaTime) && SpringBack()) return AdjustScrollbar();
    if (!_isDragging && inertiaTime > deltaTime) Coast(deltaTime);
}

void VirtualList::OnDisabled() {
    SelectionCollectionBase::OnDisabled();
    _isDragging = false;
}

Vector2 VirtualList::direction() const {
    switch (orientation) {
        case Orientation::TopToBottom: return Vector2::down;
        case Orientation::LeftToRight: return Vector2::right;
        case Orientation::BottomToTop: return Vector2::up;
        case Orientation::RightToLeft: return Vector2::left;
    }
    throw Base::NotSupportedException("orientation not supported");
}

float VirtualList::Along(const RectTransform& rect) const {
    return Vector2::Dot(rect.localPosition().xy(), direction());
}

void VirtualList::MoveAlong(RectTransform& rect, float position) const {
    // Only the part along the orientation changes. From top to bottom, going from 30 to 50 takes
    // the local y from -30 to -50.
    if (position != Along(rect)) rect.SetLocalPosition(rect.localPosition() + direction() * (position - Along(rect)));
}

float VirtualList::SizeOf(const RectTransform& rect) const {
    return std::abs(Vector2::Dot(rect.rect().size(), direction()));
}

RectTransform& VirtualList::child(int windowIndex) const {
    return Base::Deref(_items.At(windowIndex)->sceneObject()).transform();
}

float VirtualList::headPosition() const { return parentPosition() + (_items.Count() > 0 ? Along(child(0)) : 0); }

float VirtualList::tailPosition() const {
    // One spacing short, so that adding the spacing gives exactly the list's own position, where
    // the first child belongs.
    if (_items.Count() == 0) return parentPosition() - spacing;
    const RectTransform& last = child(_items.Count() - 1);
    return parentPosition() + Along(last) + SizeOf(last);
}

std::shared_ptr<IDisposableSceneObject> VirtualList::SpawnItem(int index) {
    const int edits = _edits;
    auto item = Base::Deref(_childrenFactory).Create(index, transform(), std::max(0, index - _headIndex));
    // The index and the window may both be out of date by now, so the child is discarded and the
    // caller must start again from the current state.
    if (_edits != edits) {
        item->Dispose();
        return nullptr;
    }
    if (forceExpandChildren) StretchOnAxis(Base::Deref(item->sceneObject()).transform(), direction().x == 0 ? 0 : 1);
    return item;
}

// Binding the child of an item changed the list, whose own edits have left a window without that child.
void VirtualList::RebuildWindow() {
    // The head's place on the screen is kept: with the window empty, the list's own position tells
    // ExpandTail where to begin.
    const float start = headPosition();
    _items.Clear();
    _headIndex = std::max(0, std::min(_headIndex, _count - 1));
    SetParentPosition(start);
    if (_childrenFactory) ExpandTail();
    AdjustScrollbar();
}

void VirtualList::ExpandHead() {
    const int before = _items.Count();
    while (_childrenFactory && _headIndex > 0 && headPosition() > spacing) {
        const float end = headPosition() - spacing;
        const auto item = SpawnItem(_headIndex - 1);
        // Goes back to the loop's conditions, since the edit may have removed the factory or moved
        // the head.
        if (!item) continue;
        _items.Insert(0, item);
        --_headIndex;
        // The size is known only once the child exists, so it is placed by its end. With the head
        // at 50, a spacing of 10 and a size of 30, it starts at 10.
        MoveAlong(child(0), end - SizeOf(child(0)) - parentPosition());
    }
    if (_items.Count() != before) ResetParentPositioning();
}

void VirtualList::ExpandTail() {
    const int before = _items.Count();
    while (_childrenFactory && !showsLastItem() && tailPosition() + spacing < visibleRange()) {
        const float start = tailPosition() + spacing;
        const auto item = SpawnItem(tailIndex() + 1);
        if (!item) continue;
        _items.Add(item);
        MoveAlong(child(_items.Count() - 1), start - parentPosition());
    }
    if (_items.Count() != before) ResetParentPositioning();
}

// When the last child goes, the list's own position remembers where the next one belongs.
void VirtualList::CollapseHead() {
    const int before = _items.Count();
    // A head dropped here leaves its successor starting below one spacing, and ExpandHead needs
    // more than that, so the same child is not made again at once.
    while (_items.Count() > 0 && headPosition() + SizeOf(child(0)) < 0) {
        const float nextStart = headPosition() + SizeOf(child(0)) + spacing;
        _items.RemoveAt(0);
        ++_headIndex;
        if (_items.Count() == 0) SetParentPosition(nextStart);
    }
    if (_items.Count() != before) ResetParentPositioning();
}

void VirtualList::CollapseTail() {
    const int before = _items.Count();
    while (_items.Count() > 0 && parentPosition() + Along(child(_items.Count() - 1)) > visibleRange()) {
        const float start = headPosition();
        _items.RemoveAt(_items.Count() - 1);
        if (_items.Count() == 0) SetParentPosition(start);
    }
    if (_items.Count() != before) ResetParentPositioning();
}

// Keeps coordinates small however far the list has scrolled. Nothing moves on the screen.
void VirtualList::ResetParentPositioning() {
    const float offset = parentPosition();
    // With no children left, the offset is the only record of where the next one belongs and must
    // stay.
    if (_items.Count() == 0 || std::abs(offset) <= 1) return;
    SetParentPosition(0);
    for (int index = 0; index < _items.Count(); ++index) MoveAlong(child(index), Along(child(index)) + offset);
}

void VirtualList::LayoutItems(float start) {
    // With the list at 0, the children's local positions equal the positions that the start is
    // given in.
    SetParentPosition(0);
    for (int index = 0; index < _items.Count(); ++index) {
        MoveAlong(child(index), start);
        start += SizeOf(child(index)) + spacing;
    }
}

void VirtualList::ScrollBy(float distance) {
    SetParentPosition(parentPosition() + distance);
    // Growing comes first, so a long jump walks over the items in between and learns their sizes
    // before the children out of view are dropped.
    ExpandHead();
    ExpandTail();
    CollapseHead();
    CollapseTail();
    AdjustScrollbar();
}

// Closes a share of the gap at either end, and tells whether there was one.
bool VirtualList::SpringBack() {
    // With an ease time of .2, the share is .25 after .05 seconds, so a gap of 40 closes by 10 in
    // that frame. An ease time of 0 closes it at once.
    const float share = easeTime > 0 ? Clamp01(_timeSinceLastInteraction / easeTime) : 1;
    const bool hasEndGap = showsLastItem() && tailPosition() < visibleRange();
    if (hasEndGap) {
        const float gap = visibleRange() - tailPosition();
        // A list shorter than the view can never fill it, so the move stops where the first item
        // meets the starting edge.
        SetParentPosition(parentPosition() + share * (_headIndex == 0 ? std::min(gap, -headPosition()) : gap));
        ExpandHead();
    }
    const bool hasStartGap = _headIndex == 0 && headPosition() > 0;
    if (hasStartGap) {
        SetParentPosition(parentPosition() - share * headPosition());
        ExpandTail();
    }
    return hasEndGap || hasStartGap;
}

void VirtualList::Coast(float deltaTime) {
    _speed *= 1 - Clamp01(_timeSinceLastInteraction / inertiaTime);
    float distance = deltaTime * _speed;
    // SpringBack has just found no gap, so this limit is not negative and the next one is not
    // positive. They stop the fling exactly at either end.
    if (_headIndex == 0) distance = std::min(distance, -headPosition());
    if (showsLastItem()) distance = std::max(distance, visibleRange() - tailPosition());
    ScrollBy(distance);
}

void VirtualList::AdjustScrollbar() const {
    if (!scrollbar) return;
    const int hidden = _count - _items.Count();
    scrollbar->SetInteractable(false);
    scrollbar->SetSize(_count > 0 ? static_cast<float>(_items.Count()) / static_cast<float>(_count) : 1);
    // Dividing by the items without a child lets the value reach 1 at the end: of 20 items with 5
    // children, a head index of 6 gives .4 and 15 gives 1.
    scrollbar->SetValue(hidden > 0 ? static_cast<float>(_headIndex) / static_cast<float>(hidden) : 0);
}

}  // namespace Vyx::RxMvvm
