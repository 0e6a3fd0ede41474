#include "base/reflection/describe.h"
#include "base/rx/subject.h"
#include "base/text.h"
#include "engine/ui/canvas.h"
#include "ui/mvvm/bind_base.h"
#include "ui/mvvm/binds/descriptions.h"

namespace Vyx::RxMvvm {
namespace {

using Base::Type;
using Base::Value;
using Engine::Handle;

enum class SubviewType { InPlace, Prototyped, Fabricated };

/// Shows a child view model: in a part that is there, in a clone of a prototype, or in the template of its class.
class SubviewBind final : public PropertyBind {
public:
    /// The child view shows this view's own view model.
    bool bindToSelf = false;
    /// The child is made only once this object is first active, so that a page that is never opened costs nothing.
    bool whenShown = false;
    /// Left out, these two follow from which of the objects below is given.
    std::optional<SubviewType> subviewType;
    std::optional<ActivityKind> inPlaceActivityKind;
    Handle<Engine::SceneObject> inPlaceSubview;
    Handle<Engine::Canvas> inPlaceCanvas;
    Handle<Engine::CanvasGroup> inPlaceCanvasGroup;
    Handle<Engine::SceneObject> prototype;
    Handle<Engine::RectTransform> subviewParent;

    void ReflectViewModelType(const Type& type) override {
        if (!bindToSelf) PropertyBind::ReflectViewModelType(type);
    }

    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings& container) override {
        Rx::Observable<Value> children = bindToSelf ? Rx::Return(viewModel) : property().Values<Value>(viewModel);
        if (whenShown) children = FirstShown().SelectMany([children](Rx::Unit) { return children; });
        const AnyStream stream(children, bindToSelf ? viewModel.type() : property().valueType());
        switch (subviewType.value_or(ImpliedType())) {
            case SubviewType::InPlace: return BindInPlace(stream, binder, container);
            case SubviewType::Fabricated:
                return binder.BindFabricatedChildToObservable(stream, OrOwn(subviewParent), container);
            case SubviewType::Prototyped:
                if (!bindToSelf && property().streamedType()) {
                    return binder.BindPrototypedChildToObservable(stream, prototype, OrOwn(subviewParent), container);
                }
                // Unlike the copy that a stream reuses, this one goes through its outro.
                return binder.BindPrototypedChildToProperty(bindToSelf ? viewModel : property()(viewModel), prototype,
                                                            OrOwn(subviewParent), container);
        }
        Fail(Base::Format("Unsupported subview type {0}", static_cast<int>(*subviewType)));
    }

protected:
    void OnEnabled() override {
        if (_shown) _shown->OnNext();
    }

private:
    /// Each bind has a signal of its own, which a clone of the component does not share.
    Rx::Observable<Rx::Unit> FirstShown() {
        _shown.emplace(1);
        if (isActiveAndEnabled()) _shown->OnNext();
        return _shown->Take(1);
    }

    SubviewType ImpliedType() const {
        if (inPlaceSubview || inPlaceCanvas || inPlaceCanvasGroup) return SubviewType::InPlace;
        return prototype ? SubviewType::Prototyped : SubviewType::Fabricated;
    }

    ActivityKind ImpliedActivityKind() const {
        if (inPlaceCanvas) return ActivityKind::CanvasEnablement;
        return inPlaceCanvasGroup ? ActivityKind::CanvasGroupAlpha : ActivityKind::SceneObjectActivity;
    }

    void BindInPlace(const AnyStream& stream, ITypedBinder& binder, Bindings& container) const {
        switch (inPlaceActivityKind.value_or(ImpliedActivityKind())) {
            case ActivityKind::SceneObjectActivity:
                return binder.BindSubviewToObservable(stream, inPlaceSubview, container);
            case ActivityKind::CanvasEnablement:
                return binder.BindSubviewCanvasToObservable(stream, inPlaceCanvas, container);
            case ActivityKind::CanvasGroupAlpha:
                return binder.BindSubviewCanvasGroupToObservable(stream, inPlaceCanvasGroup, container);
        }
    }

    std::optional<Rx::ReplaySubject<>> _shown;
};

/// Shows a child view model in a variant of its class's template.
class ContextFabricatedSubviewBind final : public PropertyBind {
public:
    /// "{name}" stands for the usual name.
    std::string templateNameFormat = "{name}";
    Handle<Engine::RectTransform> subviewParent;

    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings& container) override {
        const auto nameOf = [format = templateNameFormat](const std::string& name) {
            return Base::Replace(format, "{name}", name);
        };
        binder.BindContextFabricatedChildToObservable(property().Values<Value>(viewModel), OrOwn(subviewParent),
                                                      container, nameOf);
    }
};

}  // namespace

void DescribeSubviewBinds() {
    DESCRIBE_ENUM("Vyx.RxMvvm.SubviewBind+", SubviewType).CONSTANTS(InPlace, Prototyped, Fabricated);
    DESCRIBE_CLASS(TypeScope, SubviewBind)
        .FIELDS(propertyName, bindToSelf, whenShown, subviewType, inPlaceActivityKind, inPlaceSubview, inPlaceCanvas,
                inPlaceCanvasGroup, prototype, subviewParent);
    DESCRIBE_CLASS(TypeScope, ContextFabricatedSubviewBind).FIELDS(propertyName, templateNameFormat, subviewParent);
}

}  // namespace Vyx::RxMvvm
