#include "ui/lists/children_list.h"

#include "base/frame_loop.h"
#include "engine/animation/animator.h"
#include "engine/ui/layout_components.h"
#include "ui/lists/smooth_scroll.h"

namespace Vyx::RxMvvm {

using Engine::CellView;
using Engine::RecyclingScroller;

namespace {

bool IsVertical(const RecyclingScroller& scroller) {
    return scroller.scrollDirection == Engine::ScrollDirection::Vertical;
}

float ItemSize(const Engine::SceneObject& item, const RecyclingScroller& scroller) {
    const Engine::Axis axis = IsVertical(scroller) ? Engine::Axis::Vertical : Engine::Axis::Horizontal;
    // A label is passed over: in a template it has no text yet.
    const Engine::ILayoutElement* element = item.GetComponent<Engine::LayoutElement>();
    if (!element) element = item.GetComponent<Engine::LayoutGroup>();
    const float preferred = element ? element->layoutSize(axis).preferred : -1;
    return preferred != -1 ? preferred : item.transform().rect().size()[static_cast<int>(axis)];
}

/// Without this, a cell would show its unanimated look for one frame.
void PoseShownCell(const CellView& cell) {
    if (!cell.active) return;
    for (Engine::Animator* animator : cell.GetComponentsInChildren<Engine::Animator>()) {
        animator->Advance(Base::FrameLoop::Current().deltaTime());
    }
}

}  // namespace

void ChildrenList::Place::Fill(std::shared_ptr<IDisposableSceneObject> child) {
    ++_fillCount;
    _object = child->sceneObject();
    _child.Set(std::move(child));
}

void ChildrenList::ResetChildren() {
    if (const auto factory = std::exchange(_childrenFactory, nullptr)) _children.Clear();
}

void ChildrenList::SetChildren(std::shared_ptr<ICollectionChildrenFactory> childrenFactory) {
    if (!childrenFactory) throw Base::ArgumentNullException("childrenFactory");
    ResetChildren();
    _childrenFactory = std::move(childrenFactory);
    for (int count = _childrenFactory->childCount(); count > 0; --count) _children.Add(std::make_shared<Place>());
    for (const auto& place : _children.ToVector()) {
        const int index = _children.IndexOf(place);
        if (index >= 0 && !place->sceneObject()) ChildrenList::Replace(index);
    }
}

void ChildrenList::Insert(int index) {
    _children.Insert(index, std::make_shared<Place>());
    ChildrenList::Replace(index);
}

void ChildrenList::Replace(int index) {
    const std::shared_ptr<Place> place = _children.At(index);
    const int fillCount = place->fillCount();
    const auto child = Base::Deref(_childrenFactory).Create(index, transform(), SiblingIndexFor(index));
    // Binding it may have replaced the item here, and then the child of the newer item stays.
    if (place->fillCount() != fillCount) return child->Dispose();
    place->Fill(child);
}

// A removed child stays among the siblings during its outro, so list index and sibling index can differ.
int ChildrenList::SiblingIndexFor(int index) const {
    while (--index >= 0) {
        const Engine::SceneObject* previous = ChildAt(index);
        if (previous && previous->transform().parent() == &transform()) return previous->transform().siblingIndex() + 1;
    }
    return 0;
}

bool ChildrenList::NeedSmoothScroll(const Engine::ScrollView& scrollView, int childIndex) {
    // A lock keeps the player from scrolling, by a move under way or while a guide points into the list; the view
    // itself must still bring the selection into sight.
    const auto* smooth = scrollView.GetComponent<SmoothScrollTo>();
    const bool scrolls = scrollView.vertical || scrollView.horizontal || (smooth && smooth->canMove());
    return scrolls && GetComponent<Engine::ILayoutGroup>() && childIndex >= 0 && childIndex < transform().childCount();
}

Engine::Vector2 ChildrenList::GetRelativeChildOffset(const Engine::ScrollView& scrollView, int childIndex) {
    const Engine::SceneObject* child = childIndex < ChildrenCount() ? ChildAt(childIndex) : nullptr;
    return ScrollRectUtility::GetRelativeChildOffset(scrollView,
                                                     child ? child->transform() : transform().GetChild(childIndex));
}

void RecyclingScrollerChildrenList::ResetChildren() {
    Unbind();
    scroller().ReloadData();
}

void RecyclingScrollerChildrenList::SetChildren(std::shared_ptr<ICollectionChildrenFactory> childrenFactory) {
    ResetChildren();
    _childrenFactory = std::move(childrenFactory);
    scroller().ReloadData();
}

int RecyclingScrollerChildrenList::GetNumberOfCells(RecyclingScroller&) {
    return _childrenFactory ? _childrenFactory->childCount() : 0;
}

float RecyclingScrollerChildrenList::GetCellViewSize(RecyclingScroller& scroller, int dataIndex) {
    const Engine::SceneObject& prototype = Base::Deref(_childrenFactory).LoadPrototype(dataIndex);
    if (!prototype.GetComponent<Engine::ILayoutController>()) return ItemSize(prototype, scroller);

    CellView& cell = GetCellView(scroller, dataIndex);
    Engine::Layout::RebuildNow(cell.transform());
    const float size = ItemSize(cell.sceneObject(), scroller);
    scroller.RecycleCell(cell);
    return size;
}

CellView& RecyclingScrollerChildrenList::GetCellView(RecyclingScroller& scroller, int dataIndex) {
    const std::shared_ptr<ICollectionChildrenFactory> factory = _childrenFactory;
    CellView& cell = scroller.GetCellView(Base::Deref(factory).LoadPrototype(dataIndex));
    _boundCells.Add(&cell, factory->Bind(cell.sceneObject(), dataIndex));
    return cell;
}

Engine::Vector2 RecyclingScrollerChildrenList::GetRelativeChildOffset(const Engine::ScrollView&, int childIndex) {
    const auto scrollToEndOf = [&](int index) {
        return scroller().GetScrollPositionAfter(index) - scroller().visibleSize();
    };
    const float range = scrollToEndOf(GetNumberOfCells(scroller()) - 1);
    const float share = range > 0 ? scrollToEndOf(childIndex) / range : 0;
    return IsVertical(scroller()) ? Engine::Vector2{0, 1 - share} : Engine::Vector2{share, 0};
}

RecyclingScroller& RecyclingScrollerChildrenList::scroller() {
    if (_scroller) return *_scroller;
    _scroller = &sceneObject().GetOrAddComponent<RecyclingScroller>();
    _scroller->delegate = this;
    _scroller->cellViewVisibilityChanged = &PoseShownCell;
    _scroller->cellViewWillRecycle = [self = Engine::Handle(this)](const CellView& cell) {
        if (self) self->CellViewWillRecycle(cell);
    };
    return *_scroller;
}

void RecyclingScrollerChildrenList::Unbind() {
    for (const auto& binding : std::exchange(_boundCells, {}).Values()) binding->Dispose();
    _childrenFactory = nullptr;
}

void RecyclingScrollerChildrenList::CellViewWillRecycle(const CellView& cell) {
    if (!_boundCells.ContainsKey(&cell)) return;
    const std::shared_ptr<ISceneObjectView> binding = _boundCells.At(&cell);
    _boundCells.Remove(&cell);
    binding->Dispose();
}

}  // namespace Vyx::RxMvvm
