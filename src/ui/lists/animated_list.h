#pragma once

#include <deque>
#include <map>

#include "engine/ui/pointer.h"
#include "ui/lists/list_control.h"

namespace Engine {
class Scrollbar;
}

namespace Vyx::RxMvvm {

/// A carousel. Each child holds its own clip at a time that says how far it is from the centre, where it is at 0.5.
/// The selection is the item that the list rests on, and -1 while it moves; writing it scrolls the list.
class AnimatedList : public SelectionCollectionBase, public Engine::IPointerHandler {
public:
    /// The pointer movement, in pixels, that goes back by one item.
    Engine::Vector2 swipeDirection{200, 0};
    /// The share of a clip that lies between two neighbours.
    float stepFraction = .1f;
    /// How many children are kept on each side of the centre; 0 keeps all.
    int sideItemsLimit = 0;
    /// The seconds that coming to rest takes for each item.
    float easeTime = .1f;
    /// How many items it can be pulled past its ends.
    float elasticRange = .4f;
    /// The selection is the nearest item at all times.
    bool trackingSelection = false;
    Engine::Handle<Engine::Scrollbar> scrollbar;

    /// In items: 1 centres the second one.
    float position() const { return _pos.value(); }

    void ResetChildren() override;
    void SetChildren(std::shared_ptr<ICollectionChildrenFactory> childrenFactory) override;
    void Insert(int index) override;
    void Remove(int index) override;
    void Replace(int index) override;

    bool takesHits() const override { return true; }
    bool Takes(Engine::Gesture gesture) const override { return gesture == Engine::Gesture::Drag; }
    void OnBeginDrag(const Engine::PointerEvent&) override { _isDragged = true; }
    void OnDrag(const Engine::PointerEvent& event) override;
    void OnEndDrag(const Engine::PointerEvent&) override { _isDragged = false; }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDisabled() override;

private:
    float lastPosition() const { return static_cast<float>(_count.value() - 1); }
    void ScrollToSelection(int index);
    void WriteSelection();
    void LinkScrollbar();
    void AdjustScrollbar() const;
    void DropChild(int index);
    void Renumber(int from, int by);
    void RebuildChildren();
    void AdjustChildrenPositions() const;

    Rx::Property<float> _pos;
    Rx::Property<int> _count;
    bool _isDragged = false;
    bool _isWritingSelection = false;
    std::shared_ptr<ICollectionChildrenFactory> _childrenFactory;
    std::map<int, std::shared_ptr<IDisposableSceneObject>> _items;
    /// Counts the rebuilds, so that one can tell when making a child has caused another.
    int _rebuilds = 0;
};

/// A place that shows one scene object.
class ISceneObjectSlot {
public:
    virtual ~ISceneObjectSlot() = default;
    virtual Engine::SceneObject* content() const = 0;
    virtual void SetContent(Engine::SceneObject* content) = 0;
};

/// Swaps its content through a clip of the player on its object, and then destroys the old one. Contents that come
/// faster than that wait their turn.
class AnimatedSlot final : public Engine::Component, public ISceneObjectSlot {
public:
    Engine::Handle<Engine::RectTransform> bringInParent;
    Engine::Handle<Engine::RectTransform> fadeOutParent;
    std::string transitionAnimationName;

    Engine::SceneObject* content() const override { return _queue.back(); }
    void SetContent(Engine::SceneObject* content) override;

protected:
    void OnUpdate() override;

private:
    Engine::Handle<Engine::SceneObject> _leaving;
    /// The first entry is the one on show.
    std::deque<Engine::Handle<Engine::SceneObject>> _queue{nullptr};
};

}  // namespace Vyx::RxMvvm
