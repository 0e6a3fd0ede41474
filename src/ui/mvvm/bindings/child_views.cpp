#include "engine/ui/canvas.h"
#include "ui/mvvm/bindings/support.h"

namespace Vyx::RxMvvm {
namespace {

using Base::Value;
using Engine::Handle;
using Engine::SceneObject;
using Engine::Transform;

void Show(SceneObject& object, bool isShown) { object.SetActive(isShown); }
void Show(Engine::Canvas& canvas, bool isShown) { canvas.SetEnabled(isShown); }
void Show(Engine::CanvasGroup& group, bool isShown) {
    CanvasGroupAspects{.alpha = true, .interactable = true, .blocksRaycasts = false}.Apply(group, isShown);
}

template <class Target>
void ShowSubview(ITypedBinder& binder, const Value& viewModel, Handle<Target> target, Bindings& container) {
    if (target && !viewModel.isNull()) binder.Bind(viewModel, &target->sceneObject(), container);
    if (target && !container.IsDisposed()) Show(*target, !viewModel.isNull());
}

template <class Target>
void BindSubview(ITypedBinder& binder, const Value& viewModel, Target* target, const char* parameter,
                 Bindings& container) {
    const std::string& typeName = (viewModel.isNull() ? Base::TypeOf<Value>() : viewModel.type()).fullName();
    RequireSource(Exists(target), parameter, nullptr, "subview to view model of type ", typeName);
    ShowSubview(binder, viewModel, Handle(target), container);
}

template <class Target>
void FollowSubview(ITypedBinder& binder, const AnyStream& stream, Target* target, const char* parameter,
                   Bindings& container) {
    const std::string source = " to observable view model source of type " + stream.valueType().fullName();
    RequireSource(Exists(target), parameter, nullptr, "subview", source);
    RequireSource(!stream.IsNull(), "observable", target, "subview ", source);
    FollowViewModels(stream, container, [&binder, handle = Handle(target)](const Value& viewModel, Bindings& child) {
        ShowSubview(binder, viewModel, handle, child);
    });
}

/// A parent that may be none from the start, which differs from one that is destroyed later.
struct Parent {
    explicit Parent(Transform* parent) : transform(parent), isRoot(!parent) {}
    bool isGone() const { return !isRoot && !transform; }

    Handle<Transform> transform;
    bool isRoot;
};

}  // namespace

void ITypedBinder::BindPrototypedChildToProperty(const Value& subviewModel, SceneObject* prototype, Transform* parent,
                                                 Bindings& container) {
    RequireSource(Exists(prototype), "prototype", parent, "prototyped child of ");
    if (subviewModel.isNull()) return;
    const Handle instance = &Engine::Instantiate(*prototype, parent);
    Bind(subviewModel, instance, container);
    container.OnDispose([instance] { SceneObjectExtension::Destroy(instance); });
}

void ITypedBinder::BindPrototypedChildToObservable(const AnyStream& observable, SceneObject* prototype,
                                                   Transform* parent, Bindings& container) {
    RequireSource(Exists(prototype), "prototype", parent, "prototyped child of ");
    RequireSource(!observable.IsNull(), "observable", parent, "prototyped child of ",
                  ", (prototype: " + prototype->ToString() + ")");
    const auto instance = std::make_shared<Handle<SceneObject>>();
    const auto following = container.Add(std::make_shared<Bindings>());
    container.OnDispose([instance] { Engine::Destroy(*instance); });
    FollowViewModels(observable, *following,
                     [this, instance, original = Handle(prototype), under = Parent(parent)](const Value& viewModel,
                                                                                            Bindings& child) {
                         const bool needsCopy = !viewModel.isNull() && !*instance && !under.isGone();
                         if (needsCopy) *instance = &Engine::Instantiate(*original, under.transform);
                         ShowSubview(*this, viewModel, *instance, child);
                     });
}

void ITypedBinder::BindFabricatedChildToProperty(const Value& subviewModel, Transform* parent, Bindings& container) {
    if (!subviewModel.isNull()) container.Add(CreateChild(subviewModel, parent));
}

void ITypedBinder::BindFabricatedChildToObservable(const AnyStream& observable, Transform* parent,
                                                   Bindings& container) {
    BindContextFabricatedChildToObservable2(observable, parent, container, &TemplateNameFromViewModel);
}

void ITypedBinder::BindContextFabricatedChildToObservable2(const AnyStream& observable, Transform* parent,
                                                           Bindings& container, NameFromViewModel formatTemplateName) {
    RequireSource(!observable.IsNull(), "observable", parent, "fabricated child of ");
    FollowViewModels(observable, container,
                     [this, under = Parent(parent), formatTemplateName](const Value& viewModel, Bindings& child) {
                         if (viewModel.isNull() || under.isGone()) return;
                         child.Add(CreateChild(viewModel, under.transform, formatTemplateName));
                     });
}

void ITypedBinder::BindContextFabricatedChildToObservable(const AnyStream& observable, Transform* parent,
                                                          Bindings& container, NameFromDefault formatTemplateName) {
    BindContextFabricatedChildToObservable2(observable, parent, container, [formatTemplateName](const Value& model) {
        return formatTemplateName(TemplateNameFromViewModel(model));
    });
}

void ITypedBinder::BindContextFabricatedChildToProperty(const Value& viewModel, Transform* parent, Bindings& container,
                                                        NameFromDefault formatTemplateName) {
    BindContextFabricatedChildToObservable(Rx::Return(viewModel), parent, container, std::move(formatTemplateName));
}

void ITypedBinder::BindSubviewToProperty(const Value& subviewModel, SceneObject* subviewRoot, Bindings& container) {
    BindSubview(*this, subviewModel, subviewRoot, "subviewRoot", container);
}

void ITypedBinder::BindSubviewCanvasToProperty(const Value& subviewModel, Engine::Canvas* subviewCanvas,
                                               Bindings& container) {
    BindSubview(*this, subviewModel, subviewCanvas, "subviewCanvas", container);
}

void ITypedBinder::BindSubviewCanvasGroupToProperty(const Value& subviewModel, Engine::CanvasGroup* subviewCanvasGroup,
                                                    Bindings& container) {
    BindSubview(*this, subviewModel, subviewCanvasGroup, "subviewCanvasGroup", container);
}

void ITypedBinder::BindSubviewToObservable(const AnyStream& observable, SceneObject* subviewRoot, Bindings& container) {
    FollowSubview(*this, observable, subviewRoot, "subviewRoot", container);
}

void ITypedBinder::BindSubviewCanvasToObservable(const AnyStream& observable, Engine::Canvas* subviewCanvas,
                                                 Bindings& container) {
    FollowSubview(*this, observable, subviewCanvas, "subviewCanvas", container);
}

void ITypedBinder::BindSubviewCanvasGroupToObservable(const AnyStream& observable,
                                                      Engine::CanvasGroup* subviewCanvasGroup, Bindings& container) {
    FollowSubview(*this, observable, subviewCanvasGroup, "subviewCanvasGroup", container);
}

}  // namespace Vyx::RxMvvm
