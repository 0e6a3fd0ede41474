#pragma once

#include "engine/ui/pointer.h"
#include "ui/lists/list_control.h"
#include "ui/lists/list_disposable.h"

namespace Engine {
class Scrollbar;
}

namespace Vyx::RxMvvm {

/// A list of any length that holds only the children in view. It scrolls by drag and fling, and springs back.
///
/// Positions run along the orientation from the parent's pivot, and the list moves its own rectangle to scroll. So the
/// pivots of parent, list and items all belong on the edge where the list starts.
class VirtualList : public SelectionCollectionBase, public Engine::IPointerHandler {
public:
    enum class Orientation { TopToBottom, LeftToRight, BottomToTop, RightToLeft };

    Orientation orientation = Orientation::TopToBottom;
    /// Stretches the children across the list.
    bool forceExpandChildren = false;
    float spacing = 0;
    /// The seconds in which a fling dies down.
    float inertiaTime = 2;
    /// The seconds in which the list springs back.
    float easeTime = .2f;
    /// It only displays.
    Engine::Handle<Engine::Scrollbar> scrollbar;

    /// The first and the last item that have a child.
    int headIndex() const { return _headIndex; }
    int tailIndex() const { return _headIndex + _items.Count() - 1; }

    /// Shows a list from the head index of the previous one.
    void InitProvider(std::shared_ptr<ICollectionChildrenFactory> factory, int count);

    void ResetChildren() override;
    void SetChildren(std::shared_ptr<ICollectionChildrenFactory> childrenFactory) override;
    void Insert(int index) override;
    void Remove(int index) override;
    void Replace(int index) override;

    bool takesHits() const override { return true; }
    bool Takes(Engine::Gesture gesture) const override { return gesture == Engine::Gesture::Drag; }
    // The pointer router sends the beginning and the end of a drag without movement, so handling them as drags would
    // only average a zero into the speed and halve the fling at every release. The movement comes with `OnDrag`.
    void OnBeginDrag(const Engine::PointerEvent&) override { _isDragging = true; }
    void OnDrag(const Engine::PointerEvent& event) override;
    void OnEndDrag(const Engine::PointerEvent&) override { _isDragging = false; }

protected:
    void OnCreated() override { AdjustScrollbar(); }
    void OnUpdate() override;
    void OnDisabled() override;

private:
    Engine::Vector2 direction() const;
    float Along(const Engine::RectTransform& rect) const;
    void MoveAlong(Engine::RectTransform& rect, float position) const;
    float SizeOf(const Engine::RectTransform& rect) const;
    Engine::RectTransform& child(int windowIndex) const;

    float parentPosition() const { return Along(transform()); }
    void SetParentPosition(float position) { MoveAlong(transform(), position); }
    float visibleRange() const { return SizeOf(transform()); }
    float headPosition() const;
    float tailPosition() const;
    bool showsLastItem() const { return tailIndex() + 1 >= _count; }

    /// Null when making the child has changed the list, which leaves that child out of date.
    std::shared_ptr<IDisposableSceneObject> SpawnItem(int index);
    void RebuildWindow();
    void ExpandHead();
    void ExpandTail();
    void CollapseHead();
    void CollapseTail();
    void ResetParentPositioning();
    void LayoutItems(float start);
    void ScrollBy(float distance);
    bool SpringBack();
    void Coast(float deltaTime);
    void AdjustScrollbar() const;

    std::shared_ptr<ICollectionChildrenFactory> _childrenFactory;
    int _count = 0;
    int _headIndex = 0;
    ListDisposable<IDisposableSceneObject> _items;
    float _speed = 0;
    bool _hasDraggedThisFrame = false;
    bool _isDragging = false;
    float _timeSinceLastInteraction = 0;
    /// Counts the changes of the list, so that one can tell when making a child has caused one.
    int _edits = 0;
};

}  // namespace Vyx::RxMvvm
