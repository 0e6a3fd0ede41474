#pragma once

#include "engine/ui/recycling_scroller.h"
#include "ui/lists/list_control.h"
#include "ui/lists/list_disposable.h"

namespace Vyx::RxMvvm {

/// Keeps one child for each item, in list order. A layout group on the same object arranges them.
class ChildrenList : public SelectionCollectionBase, public ICollectionControlHelper {
public:
    int ChildrenCount() const { return _children.Count(); }
    /// The object that shows an item; null if it has been destroyed.
    Engine::SceneObject* ChildAt(int index) const { return _children.At(index)->sceneObject(); }

    void ResetChildren() override;
    void SetChildren(std::shared_ptr<ICollectionChildrenFactory> childrenFactory) override;
    void Insert(int index) override;
    void Remove(int index) override { _children.RemoveAt(index); }
    void Replace(int index) override;

    bool NeedSmoothScroll(const Engine::ScrollView& scrollView, int childIndex) override;
    Engine::Vector2 GetRelativeChildOffset(const Engine::ScrollView& scrollView, int childIndex) override;

private:
    /// Holds an item's position from before its child exists, since binding a child may change the list again.
    class Place final : public IDisposableSceneObject {
    public:
        /// The previous child is disposed after the new one has come.
        void Fill(std::shared_ptr<IDisposableSceneObject> child);
        /// How many children it has been given.
        int fillCount() const { return _fillCount; }
        Engine::SceneObject* sceneObject() const override { return _object; }
        void Dispose() override { _child.Dispose(); }

    private:
        Engine::Handle<Engine::SceneObject> _object;
        Base::SerialDisposable _child;
        int _fillCount = 0;
    };

    int SiblingIndexFor(int index) const;

    std::shared_ptr<ICollectionChildrenFactory> _childrenFactory;
    ListDisposable<Place> _children;
};

/// Shows the items in the recycling scroller on its object, each in the template that is named after its type.
/// Any change of the list returns to its start.
class RecyclingScrollerChildrenList : public SelectionCollectionBase,
                                      public Engine::IRecyclingScrollerDelegate,
                                      public ICollectionControlHelper {
public:
    void ResetChildren() override;
    void SetChildren(std::shared_ptr<ICollectionChildrenFactory> childrenFactory) override;
    void Insert(int) override { scroller().ReloadData(); }
    void Remove(int) override { scroller().ReloadData(); }
    void Replace(int) override { scroller().ReloadData(); }

    int GetNumberOfCells(Engine::RecyclingScroller& scroller) override;
    float GetCellViewSize(Engine::RecyclingScroller& scroller, int dataIndex) override;
    Engine::CellView& GetCellView(Engine::RecyclingScroller& scroller, int dataIndex) override;

    bool NeedSmoothScroll(const Engine::ScrollView&, int) override { return true; }
    Engine::Vector2 GetRelativeChildOffset(const Engine::ScrollView& scrollView, int childIndex) override;

protected:
    void OnDestroyed() override { Unbind(); }

private:
    Engine::RecyclingScroller& scroller();
    void Unbind();
    void CellViewWillRecycle(const Engine::CellView& cell);

    std::shared_ptr<ICollectionChildrenFactory> _childrenFactory;
    Engine::Handle<Engine::RecyclingScroller> _scroller;
    Base::Map<const Engine::CellView*, std::shared_ptr<ISceneObjectView>> _boundCells;
};

}  // namespace Vyx::RxMvvm
