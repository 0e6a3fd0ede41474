#pragma once

#include <memory>

#include "base/rx/rx.h"
#include "engine/ui/ui_component.h"
#include "ui/mvvm/scene_object_view.h"

namespace Engine {
class ScrollView;
}

namespace Vyx::RxMvvm {

/// Makes the child views of a list control, by position in the bound list.
class ICollectionChildrenFactory {
public:
    virtual ~ICollectionChildrenFactory() = default;

    /// A bound child. Disposing it unbinds the child and takes it away.
    virtual std::shared_ptr<IDisposableSceneObject> Create(int index, Engine::Transform& parent, int siblingIndex) = 0;
    virtual int childCount() const = 0;
    /// The template that is named after the item's type, for a control that makes its own cells.
    virtual const Engine::SceneObject& LoadPrototype(int index) const = 0;
    /// Binds an item to a cell of the control. Disposing the result only unbinds.
    virtual std::shared_ptr<ISceneObjectView> Bind(Engine::SceneObject& viewInstance, int index) = 0;
};

/// Shows a list. It is told of each change right after the list has changed.
class ICollectionControl {
public:
    virtual ~ICollectionControl() = default;

    /// Takes all children away and forgets the factory.
    virtual void ResetChildren() = 0;
    virtual void SetChildren(std::shared_ptr<ICollectionChildrenFactory> childrenFactory) = 0;
    virtual void Insert(int index) = 0;
    virtual void Remove(int index) = 0;
    virtual void Replace(int index) = 0;
};

/// A control with a selected position of its own.
class ISelectionControl {
public:
    virtual ~ISelectionControl() = default;
    virtual Rx::Property<int> selectionIndex() const = 0;
};

class ISelectionCollectionControl : public ICollectionControl, public ISelectionControl {};

/// A list control that knows where its children lie in a scroll view.
class ICollectionControlHelper {
public:
    virtual ~ICollectionControlHelper() = default;

    virtual bool NeedSmoothScroll(const Engine::ScrollView& scrollView, int childIndex) = 0;
    /// The normalized scroll position that shows the child.
    virtual Engine::Vector2 GetRelativeChildOffset(const Engine::ScrollView& scrollView, int childIndex) = 0;
};

/// The base of the list controls. One that is destroyed while bound unbinds its children.
class SelectionCollectionBase : public Engine::UiComponent, public ISelectionCollectionControl {
public:
    Rx::Property<int> selectionIndex() const override { return _selectionIndex; }

protected:
    void OnDestroyed() override { ResetChildren(); }

private:
    Rx::Property<int> _selectionIndex{0};
};

}  // namespace Vyx::RxMvvm
