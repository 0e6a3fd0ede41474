/*
 * Attaches child views to view models, either once for a property or again for each value of an
 * observable. A child can be a part of the view that already exists, a copy of a prototype, or a
 * view created from a named template. Existing parts and observed prototype copies go through
 * ShowSubview, which binds and then sets visibility, while templates go through CreateChild. The
 * observable methods check their arguments and hand a binding class to FollowWith; those classes
 * override Show to react to a view model, null included.
 */
#include "engine/ui/canvas.h"
#include "ui/mvvm/bindings/support.h"

namespace Vyx::RxMvvm {
namespace {

using Base::Value;
using Engine::Handle;
using Engine::SceneObject;
using Engine::Transform;

// The overloads let ShowSubview treat its targets alike: a scene object is activated, a canvas is
// enabled, and a canvas group has chosen aspects changed.
void Show(SceneObject& object, bool isShown) { object.SetActive(isShown); }
void Show(Engine::Canvas& canvas, bool isShown) { canvas.SetEnabled(isShown); }
void Show(Engine::CanvasGroup& group, bool isShown) {
    // Alpha and interactability are selected as the aspects to change, and raycast blocking is
    // left out.
    CanvasGroupAspects{.alpha = true, .interactable = true, .blocksRaycasts = false}.Apply(group, isShown);
}

// Null is a legal view model here: it binds nothing and hides the target. A missing target makes
// the whole call do nothing, which lets callers pass a handle that may be empty.
template <class Target>
void ShowSubview(ITypedBinder& binder, const Value& viewModel, Handle<Target> target, Bindings& container) {
    // Binding comes before showing, so the target is filled with its view model's values before it
    // is made visible.
    if (target && !viewModel.isNull()) binder.Bind(viewModel, &target->sceneObject(), container);
    // Binding can run code that disposes the container. The target's visibility is then left
    // alone, since this binding no longer has a say in it.
    if (target && !container.IsDisposed()) Show(*target, !viewModel.isNull());
}

// A missing target is an error, but a missing view model is not: it goes on to ShowSubview, which
// hides the target.
template <class Target>
void BindSubview(ITypedBinder& binder, const Value& viewModel, Target* target, const char* parameter,
                 Bindings& container) {
    // A null view model is not asked for its type; the general value type stands in for it in the
    // message.
    const std::string& typeName = (viewModel.isNull() ? Base::TypeOf<Value>() : viewModel.type()).fullName();
    RequireSource(Exists(target), parameter, nullptr, "subview to view model of type ", typeName);
    ShowSubview(binder, viewModel, Handle(target), container);
}

/// A parent that may be none from the start, which differs from one that is destroyed later.
struct Parent {
    explicit Parent(Transform* parent) : transform(parent), isRoot(!parent) {}
    // The handle alone cannot tell the two cases apart, as it is empty in both. With no parent at
    // the start, isRoot is true and this stays false, so children are still made, without a
    // parent. With a parent that is later destroyed, isRoot is false and the empty handle makes
    // this true.
    bool isGone() const { return !isRoot && !transform; }

    Handle<Transform> transform;
    // Set once from the constructor's pointer and not updated when the transform goes away.
    bool isRoot;
};

/// Binds each view model to a part of the view that is already there, and shows the part while there is one.
template <class Target>
class SubviewOfKindToObservableBinding final : public ChildToObservableBinding {
public:
    SubviewOfKindToObservableBinding(Target* subview, ITypedBinder& typedBinder)
        : _subview(subview), _typedBinder(typedBinder) {}

private:
    // This name hides the free Show overloads inside the class. ShowSubview stands outside it and
    // so still reaches the overload for Target.
    void Show(const Value& viewModel, Bindings& childBindings) override {
        ShowSubview(_typedBinder, viewModel, _subview, childBindings);
    }

    Handle<Target> _subview;
    // Held by reference, so the binder must outlive the binding.
    ITypedBinder& _typedBinder;
};

using SubviewToObservableBinding = SubviewOfKindToObservableBinding<SceneObject>;
using SubviewCanvasToObservableBinding = SubviewOfKindToObservableBinding<Engine::Canvas>;
using SubviewCanvasGroupToObservableBinding = SubviewOfKindToObservableBinding<Engine::CanvasGroup>;

/// Binds each view model to one copy of a prototype, made at the first view model and hidden while there is none.
/// The copy goes with the binding, at once and without an outro.
class PrototypedChildToObservableBinding final : public ChildToObservableBinding {
public:
    PrototypedChildToObservableBinding(Transform* parent, SceneObject* prototype, ITypedBinder& typedBinder)
        : _parent(parent), _prototype(prototype), _typedBinder(typedBinder) {}

    void Dispose() override {
        // The base is disposed before the copy is destroyed, so that the copy is still there while
        // the base cleans up.
        ChildToObservableBinding::Dispose();
        // The exchange empties the handle, so a second Dispose does not hold the old copy any
        // more.
        Engine::Destroy(std::exchange(_instance, nullptr));
    }

private:
    void Show(const Value& viewModel, Bindings& childBindings) override {
        // The copy is made only when there is something to show and both the prototype and the
        // parent are still usable. For the values null, A, null, B nothing happens at first, A
        // makes the copy, the second null hides it, and B binds and shows the same copy again.
        if (!viewModel.isNull() && !_instance && _prototype && !_parent.isGone()) {
            _instance = &Engine::Instantiate(*_prototype, _parent.transform);
        }
        // Runs for null too, which hides an existing copy. If no copy could be made, the handle is
        // empty and the call does nothing.
        ShowSubview(_typedBinder, viewModel, _instance, childBindings);
    }

    Parent _parent;
    Handle<SceneObject> _prototype;
    ITypedBinder& _typedBinder;
    Handle<SceneObject> _instance;
};

/// Creates a view for each view model from the template that a function names, and lets the previous one go through
/// its outro.
class ContextFabricatedChildToObservableBinding : public ChildToObservableBinding {
public:
    ContextFabricatedChildToObservableBinding(Transform* parent, ITypedBinder& typedBinder,
                                              ITypedBinder::NameFromViewModel templateNameFormat)
        : _parent(parent), _typedBinder(typedBinder), _templateNameFormat(std::move(templateNameFormat)) {}

private:
    void Show(const Value& viewModel, Bindings& childBindings) override {
        if (viewModel.isNull() || _parent.isGone()) return;
        // The new view is owned by the bindings of this one view model, not by the binding's whole
        // container, so it can go when the next value comes.
        childBindings.Add(_typedBinder.CreateChild(viewModel, _parent.transform, _templateNameFormat));
    }

    Parent _parent;
    ITypedBinder& _typedBinder;
    ITypedBinder::NameFromViewModel _templateNameFormat;
};

/// The same with the template named after the view model's class.
class FabricatedChildToObservableBinding final : public ContextFabricatedChildToObservableBinding {
public:
    FabricatedChildToObservableBinding(Transform* parent, ITypedBinder& typedBinder)
        : ContextFabricatedChildToObservableBinding(parent, typedBinder, &ITypedBinder::TemplateNameFromViewModel) {}
};

template <class Binding, class Target>
void FollowSubview(ITypedBinder& binder, const AnyStream& stream, Target* target, const char* parameter,
                   Bindings& container) {
    // Built ahead of the checks because both messages use it.
    const std::string source = " to observable view model source of type " + stream.valueType().fullName();
    RequireSource(Exists(target), parameter, nullptr, "subview", source);
    RequireSource(!stream.IsNull(), "observable", target, "subview ", source);
    FollowWith<Binding>(stream, container, target, binder);
}

}  // namespace

void ITypedBinder::BindPrototypedChildToProperty(const Value& subviewModel, SceneObject* prototype, Transform* parent,
                                                 Bindings& container) {
    // Checked before the view model, so a missing prototype throws even when there is nothing to
    // show.
    RequireSource(Exists(prototype), "prototype", parent, "prototyped child of ");
    // No copy is made for null, so nothing needs to be hidden or cleaned up.
    if (subviewModel.isNull()) return;
    const Handle instance = &Engine::Instantiate(*prototype, parent);
    Bind(subviewModel, instance, container);
    // Ties the copy's life to the container: the handle is captured by value and the copy is
    // destroyed on disposal.
    container.OnDispose([instance] { SceneObjectExtension::Destroy(instance); });
}

void ITypedBinder::BindPrototypedChildToObservable(const AnyStream& observable, SceneObject* prototype,
                                                   Transform* parent, Bindings& container) {
    // Must stay ahead of the stream check, whose message calls the prototype's ToString. That
    // argument is built even when the stream is present.
    RequireSource(Exists(prototype), "prototype", parent, "prototyped child of ");
    RequireSource(!observable.IsNull(), "observable", parent, "prototyped child of ",
                  ", (prototype: " + prototype->ToString() + ")");
    FollowWith<PrototypedChildToObservableBinding>(observable, container, parent, prototype, *this);
}

void ITypedBinder::BindFabricatedChildToProperty(const Value& subviewModel, Transform* parent, Bindings& container) {
    // With a null view model the container is left as it was.
    if (!subviewModel.isNull()) container.Add(CreateChild(subviewModel, parent));
}

void ITypedBinder::BindFabricatedChildToObservable(const AnyStream& observable, Transform* parent,
                                                   Bindings& container) {
    RequireSource(!observable.IsNull(), "observable", parent, "fabricated child of ");
    FollowWith<FabricatedChildToObservableBinding>(observable, container, parent, *this);
}

void ITypedBinder::BindContextFabricatedChildToObservable2(const AnyStream& observable, Transform* parent,
                                                           Bindings& container, NameFromViewModel formatTemplateName) {
    RequireSource(!observable.IsNull(), "observable", parent, "fabricated child of ");
    // The function gets the view model itself and returns the full template name, so it may choose
    // by the model's content.
    FollowWith<ContextFabricatedChildToObservableBinding>(observable, container, parent, *this,
                                                          std::move(formatTemplateName));
}

// Adapts a function that reworks the default name into one that takes the view model. If the
// default name is "Shop" and the function appends "Small", the view is made from "ShopSmall".
void ITypedBinder::BindContextFabricatedChildToObservable(const AnyStream& observable, Transform* parent,
                                                          Bindings& container, NameFromDefault formatTemplateName) {
    BindContextFabricatedChildToObservable2(observable, parent, container, [formatTemplateName](const Value& model) {
        return formatTemplateName(TemplateNameFromViewModel(model));
    });
}

void ITypedBinder::BindContextFabricatedChildToProperty(const Value& viewModel, Transform* parent, Bindings& container,
                                                        NameFromDefault formatTemplateName) {
    // Wraps the view model in a stream of one value, so the property takes the same path as an
    // observable. A null view model is then handled by the binding's Show, which creates nothing.
    BindContextFabricatedChildToObservable(Rx::Return(viewModel), parent, container, std::move(formatTemplateName));
}

// Null is allowed for the view model and hides the object, while a missing object throws.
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
    // The binding class fixes what a null value does to the target: here the object is
    // deactivated.
    FollowSubview<SubviewToObservableBinding>(*this, observable, subviewRoot, "subviewRoot", container);
}

void ITypedBinder::BindSubviewCanvasToObservable(const AnyStream& observable, Engine::Canvas* subviewCanvas,
                                                 Bindings& container) {
    // For a null value only the canvas is disabled, and its scene object keeps its own active
    // state.
    FollowSubview<SubviewCanvasToObservableBinding>(*this, observable, subviewCanvas, "subviewCanvas", container);
}

void ITypedBinder::BindSubviewCanvasGroupToObservable(const AnyStream& observable,
                                                      Engine::CanvasGroup* subviewCanvasGroup, Bindings& container) {
    FollowSubview<SubviewCanvasGroupToObservableBinding>(*this, observable, subviewCanvasGroup, "subviewCanvasGroup",
                                                         container);
}

}  // namespace Vyx::RxMvvm
