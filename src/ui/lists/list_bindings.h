#pragma once

#include <optional>

#include "ui/collections/selection_model.h"
#include "ui/lists/list_control.h"
#include "ui/mvvm/bind_base.h"

namespace Vyx::RxMvvm {

/// Shows a list in a control, and keeps their selection indices equal; at first the list's wins. Items are shown by
/// pooled clones of `prototype` or, without one, by the templates that are named after their types.
void BindSelectionCollection(ITypedBinder& binder, std::shared_ptr<ISelectionCollection> collection,
                             ISelectionCollectionControl* control, Engine::SceneObject* prototype, Bindings& container);

/// Scrolls smoothly to each normalized position.
void BindScrollRectHelpNormalize(ITypedBinder& binder, const Rx::Observable<Engine::Vector2>& position,
                                 Engine::ScrollView& scrollView, Bindings& container);
/// Keeps the player from scrolling while the stream says false.
void BindScrollRectHelpEnable(ITypedBinder& binder, const Rx::Observable<bool>& isEnabled,
                              Engine::ScrollView& scrollView, Bindings& container);
/// Scrolls smoothly to the list's child at each index.
void BindScrollSelectionItem(ITypedBinder& binder, const Rx::Observable<int>& index, Engine::ScrollView& scrollView,
                             ICollectionControlHelper* list, Bindings& container);

/// Shows a selection list of the view model in a list control.
class CollectionBind final : public BindBase {
public:
    std::string propertyName;
    Engine::Handle<SelectionCollectionBase> collectionControl;
    Engine::Handle<Engine::SceneObject> prototype;

    void ReflectViewModelType(const Base::Type& viewModelType) override;
    void ReflectiveBind(const Base::Value& viewModel, ITypedBinder& binder, Bindings& container) override;

private:
    Getter _collection;
};

/// Lets the view model move and lock a scroll view. Each member is optional.
class ScrollRectHelpBind final : public BindBase {
public:
    std::string memberSelected;
    std::string memberNormalize;
    std::string memberEnableScroll;
    Engine::Handle<Engine::ScrollView> scrollRect;
    /// By default the first list control inside the scroll view.
    Engine::Handle<SelectionCollectionBase> childrenList;

    void ReflectViewModelType(const Base::Type& viewModelType) override;
    void ReflectiveBind(const Base::Value& viewModel, ITypedBinder& binder, Bindings& container) override;

private:
    ICollectionControlHelper* ListIn(const Engine::ScrollView& scrollView) const;

    Getter _normalize;
    Getter _enableScroll;
    Getter _selected;
};

/// While the view model's flag is true, glides the nearest scroll view above its object until the object is in sight:
/// for what a guide points at inside a list, which may still move in the list while the view scrolls.
class ScrollIntoViewBind final : public BindBase {
public:
    std::string memberName;

    void ReflectViewModelType(const Base::Type& viewModelType) override;
    void ReflectiveBind(const Base::Value& viewModel, ITypedBinder& binder, Bindings& container) override;

protected:
    void OnUpdate() override;

private:
    Getter _flag;
    bool _isWanted = false;
    std::optional<Engine::Vector2> _target;
};

}  // namespace Vyx::RxMvvm
