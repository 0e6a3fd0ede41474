/*
 * Drives visibility, interactivity, canvas order, sibling order and images from view model
 * properties. A bind first resolves its property names to getters for the view model's type, then
 * reads streams or plain values through them when it is bound to a view model, so reflection has
 * to come before binding. Most of the work is choosing the binder method that fits the property's
 * type and the chosen target. The animated fade and the sibling move follow their streams
 * themselves, and the fade goes on frame by frame in its update.
 */
#include <algorithm>

#include "base/reflection/describe.h"
#include "engine/render/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "ui/mvvm/bind_base.h"
#include "ui/mvvm/bindings/support.h"
#include "ui/mvvm/binds/descriptions.h"

namespace Vyx::RxMvvm {
namespace {

using Base::Type;
using Base::Value;
using Engine::Handle;
using TexturePtr = std::shared_ptr<Engine::Texture>;

/// Shows a part of the view while a property is true, or while it has one of some values.
class ActivityBind final : public PropertyBind {
public:
    // Decides which one of the three targets below is used; the other two are ignored.
    ActivityKind activityKind = ActivityKind::SceneObjectActivity;
    Handle<Engine::SceneObject> targetSceneObject;
    Handle<Engine::Canvas> targetCanvas;
    Handle<Engine::CanvasGroup> targetCanvasGroup;
    bool invert = false;
    bool bindCanvasGroupAlpha = true;
    bool bindCanvasGroupInteractable = false;
    bool bindCanvasGroupBlocksRaycasts = true;
    // If empty, the property itself is the condition. Otherwise its text is compared with these:
    // with "Open" and "Busy" listed, a value whose text is "Busy" shows the target and "Closed"
    // hides it, before `invert` is applied.
    std::vector<std::string> values;

    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings& container) override {
        // A kind that names no target binds nothing, whatever the member.
        if (activityKind < ActivityKind::SceneObjectActivity || activityKind > ActivityKind::CanvasGroupAlpha) return;
        const Rx::Observable<bool> isShown = values.empty() ? Bools(property(), viewModel) : Matches(viewModel);
        // Only the canvas group case uses these; the other kinds switch their target as a whole.
        const CanvasGroupAspects aspects{bindCanvasGroupAlpha, bindCanvasGroupInteractable,
                                         bindCanvasGroupBlocksRaycasts};
        switch (activityKind) {
            case ActivityKind::SceneObjectActivity:
                return binder.BindActivityToObservableBool(isShown, OrOwn(targetSceneObject), invert, container);
            case ActivityKind::CanvasEnablement:
                return binder.BindCanvasToObservableBool(isShown, OrOwn(targetCanvas), invert, container);
            case ActivityKind::CanvasGroupAlpha:
                return binder.BindCanvasGroupToObservableBool(isShown, OrOwn(targetCanvasGroup), invert, aspects,
                                                              container);
        }
    }

private:
    Rx::Observable<bool> Matches(const Value& viewModel) const {
        const Rx::Observable<Value> stream = property().Values<Value>(viewModel);
        // A missing stream is passed on as null, because there is nothing to call `Select` on.
        if (stream.IsNull()) return nullptr;
        // The list is copied into the callback, so the stream does not depend on this component
        // staying alive. Testing for more than zero makes duplicates in the list harmless.
        return stream.Select(
            [values = values](const Value& value) { return std::ranges::count(values, TextOrNullMark(value)) > 0; });
    }
};

/// Fades a canvas group in and out with a property. The state at bind time is shown at once.
class ActivityCanvasGroupAnimatedBind final : public PropertyBind {
public:
    Handle<Engine::CanvasGroup> targetCanvasGroup;
    bool invert = false;
    bool alpha = true;
    bool interactable = false;
    bool blocksRaycasts = true;
    float enableDelaySeconds = 0;
    float disableDelaySeconds = 0;
    // Seconds for the whole way between `alphaMin` and `alphaMax`; a fade that starts half way
    // takes half as long.
    float animationTime = .2f;
    float alphaMin = 0;
    float alphaMax = 1;

    void ReflectiveBind(const Value& viewModel, ITypedBinder&, Bindings& container) override {
        // Keeps `OnUpdate` idle until the first state has been applied. For a plain bool it stays
        // false, so no frame touches the group afterwards.
        _isBound = false;
        _delay = 0;
        _group = &Base::Deref(OrOwn(targetCanvasGroup));
        // A plain value is shown once and left alone; only a stream is followed and faded.
        if (property().Is<bool>()) return ForceState(property().As<bool>(viewModel) != invert);
        // The callback only records the wanted state, with `invert` worked in: a true value with
        // `invert` set gives false. The fade towards it happens in `OnUpdate`.
        FollowUnguarded(
            Bools(property(), viewModel), this, container,
            [](ActivityCanvasGroupAnimatedBind& self, bool value) { self._isActive = value != self.invert; });
        // Runs after the subscription, so a value given while subscribing is shown without a fade.
        // If none came, this shows what `_isActive` held before, which is false on a new bind.
        ForceState();
        _isBound = true;
        // The handle is tested first because the component may be gone before its bindings. After
        // disposal a running fade stops where it is.
        container.OnDispose([self = Handle(this)] {
            if (self) self->_isBound = false;
        });
    }

private:
    void OnUpdate() override {
        if (!_isBound || !_group) return;
        if (alpha) UpdateAlpha(Base::FrameLoop::Current().deltaTime());
        // Alpha is left out here because `UpdateAlpha` moves it gradually. The other two aspects
        // follow the wanted state at once, even during a delay or a fade.
        CanvasGroupAspects{false, interactable, blocksRaycasts}.Apply(*_group, _isActive);
    }

    void ForceState() const { ForceState(_isActive); }
    void ForceState(bool isShown) const {
        CanvasGroupAspects{alpha, interactable, blocksRaycasts}.Apply(*_group, isShown);
    }

    // Takes one of four paths per frame: rest at the goal, wait out the delay, move by one step,
    // or jump if there is no animation time.
    void UpdateAlpha(float deltaTime) {
        const bool isFull = _group->alpha() >= alphaMax;
        const bool isGone = _group->alpha() <= alphaMin;
        if (_isActive ? isFull : isGone) {
            // Clearing the wait at the goal makes the next change start its delay from zero.
            _delay = 0;
            ForceState();
        } else if (_isActive ? isGone && _delay <= enableDelaySeconds : isFull && _delay <= disableDelaySeconds) {
            // The delay counts only at the end being left, so a reversal in mid-fade turns round
            // at once. As the test is `<=`, even a delay of 0 spends one frame here: `_delay` goes
            // from 0 to the frame's time, and the alpha moves from the next frame on.
            _delay += deltaTime;
        } else if (animationTime > 0) {
            // With the default range of 0 to 1 and .2 seconds, a frame of .05 seconds gives .05 *
            // 1 / .2 = .25, so the fade takes four steps.
            const float step = deltaTime * std::abs(alphaMax - alphaMin) / animationTime;
            // The clamp keeps the last step from overshooting, and lets the tests above see the
            // goal as reached on the next frame.
            _group->SetAlpha(std::max(alphaMin, std::min(alphaMax, _group->alpha() + (_isActive ? step : -step))));
        } else {
            // With no animation time the step would divide by zero, so the state is set in one go,
            // still after the delay.
            ForceState();
        }
    }

    Handle<Engine::CanvasGroup> _group;
    bool _isBound = false;
    bool _isActive = false;
    // Seconds waited so far before the current fade.
    float _delay = 0;
};

/// Lets the player use a control while a property is true.
class InteractivityBind final : public PropertyBind {
public:
    Handle<Engine::Selectable> targetSelectable;
    bool invert = false;

    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings& container) override {
        // Checked before the values are read, so that a wrong type is reported with the property
        // and the view model.
        if (!property().IsCondition()) {
            Fail(Base::Format(
                "Property {0} on view model {1}must be of type bool or observable<bool> when binding interactivity",
                propertyName, viewModel));
        }
        binder.BindInteractivityToObservableBool(property().Values<bool>(viewModel), OrOwn(targetSelectable), invert,
                                                 container);
    }
};

/// Lifts an object to a sorting order of its own while any of its conditions holds.
class CanvasBind final : public BindBase {
public:
    // Read only in the single case; `conditionNames` is ignored then, and the other way round.
    std::string conditionName;
    std::vector<std::string> conditionNames;
    /// Left out, it is whether `conditionNames` has any.
    std::optional<bool> multipleConditions;
    Handle<Engine::SceneObject> root;
    int order = 0;

    void ReflectViewModelType(const Type& type) override {
        // Reflecting again for another type must not keep getters of the earlier one.
        _conditions.clear();
        // An explicit setting wins over the contents of the list: true with an empty list fails,
        // and false with a filled list uses `conditionName` alone.
        if (multipleConditions.value_or(!conditionNames.empty())) {
            if (conditionNames.empty()) Fail("conditionNames must be set when binding CanvasBind");
            _conditions = GetProperties(type, conditionNames);
        } else {
            if (conditionName.empty()) Fail("conditionName name must be set when binding CanvasBind");
            _conditions = GetProperties(type, {conditionName});
        }
    }

    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings& container) override {
        // Starts as null so that the first condition is taken as it is; each later one is joined
        // to it with a logical or. `ReflectViewModelType` must have run, since without conditions
        // this would stay null.
        Rx::Observable<bool> any;
        for (const Getter& condition : _conditions) {
            if (!condition.IsCondition()) {
                Fail("Condition getter '" + condition.member().name() +
                     "' return type must be observable<bool> or bool");
            }
            const Rx::Observable<bool> holds = condition.Values<bool>(viewModel);
            // `CombineLatest` gives nothing until both sides have given a value, so the order is
            // not touched before every condition is known. After that, false and true give true.
            any = any.IsNull() ? holds : any.CombineLatest(holds, std::logical_or<bool>());
        }
        // If a second condition becomes true while the first still holds, the result stays true
        // and the repeat is dropped.
        binder.BindCanvasToObservable(any.DistinctUntilChanged(), OrOwn(root), order, container);
    }

private:
    std::vector<Getter> _conditions;
};

enum class TransformSiblingBindTypes { SetAsLastSibling, SetAsFirstSibling };

/// Moves an object before or behind its siblings each time that a property is true.
class TransformSiblingBind final : public PropertyBind {
public:
    TransformSiblingBindTypes siblingType = TransformSiblingBindTypes::SetAsLastSibling;
    Handle<Engine::RectTransform> target;
    bool invert = false;

    void ReflectiveBind(const Value& viewModel, ITypedBinder&, Bindings& container) override {
        // This bind follows the stream itself instead of going through the binder.
        FollowUnguarded(Bools(property(), viewModel), this, container, &TransformSiblingBind::UpdateSibling);
    }

private:
    void UpdateSibling(bool isNeedUpdate) const {
        // A move happens when the value differs from `invert`: on true normally, on false when
        // inverted. The opposite value does not move the object back, and a repeated one moves it
        // again.
        if (isNeedUpdate == invert) return;
        switch (siblingType) {
            case TransformSiblingBindTypes::SetAsLastSibling: return OrOwn(target)->SetAsLastSibling();
            case TransformSiblingBindTypes::SetAsFirstSibling: return OrOwn(target)->SetAsFirstSibling();
        }
        // Both cases return, so only a number outside the enum gets here.
        Fail(Base::Format("_siblingType == '{0}' not implemented", static_cast<int>(siblingType)));
    }
};

/// Gives an image its picture, its fill and its colour.
class ImageBind final : public BindBase {
public:
    // Each of the three names is optional, and an empty one leaves that side of the image alone.
    std::string memberName;
    std::string memberFillName;
    std::string memberColorName;
    Handle<Engine::Image> image;

    void ReflectViewModelType(const Type& type) override {
        _picture = GetOptionalProperty(type, memberName);
        _fill = GetOptionalProperty(type, memberFillName);
        _color = GetOptionalProperty(type, memberColorName);
    }

    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings& container) override {
        // Tested before the first bind, so a missing image does not leave some parts bound and
        // others not.
        if (!OrOwn(image)) Fail("image must not be null when binding image");
        if (!memberName.empty()) BindPicture(viewModel, binder, container);
        if (!memberFillName.empty())
            binder.BindImageObservableFill(_fill.StreamOf<float>(viewModel), OrOwn(image), container);
        if (!memberColorName.empty()) BindColor(viewModel, binder, container);
    }

private:
    static bool GivesTexts(const Getter& getter) {
        return getter.Holds<std::string>() || getter.Streams<std::string>();
    }

    // Takes a stream of textures, or a text that is plain or streamed. For other types it binds
    // nothing and raises no error, unlike `BindColor`.
    void BindPicture(const Value& viewModel, ITypedBinder& binder, Bindings& container) const {
        if (_picture.Streams<Engine::Texture>()) {
            binder.BindImageObservableTexture(_picture.Values<TexturePtr>(viewModel), OrOwn(image), container);
        } else if (GivesTexts(_picture)) {
            // Repeats of the same text are dropped, so they do not set the picture again.
            binder.BindImageObservableStringTexture(_picture.Values<std::string>(viewModel).DistinctUntilChanged(),
                                                    OrOwn(image), container);
        }
    }

    // A colour must come as a stream of colours or as text, plain or streamed. A plain
    // `Engine::Color` is refused with the exception below.
    void BindColor(const Value& viewModel, ITypedBinder& binder, Bindings& container) const {
        if (_color.IsStreamOf<Engine::Color>()) {
            return binder.BindImageObservableColor(_color.StreamOf<Engine::Color>(viewModel), OrOwn(image), container);
        }
        if (!GivesTexts(_color))
            throw Base::NotSupportedException("Unsupported color property type: " + _color.type().fullName());
        binder.BindImageObservableHtmlColor(_color.Values<std::string>(viewModel), OrOwn(image), container);
    }

    Getter _picture;
    Getter _fill;
    Getter _color;
};

/// Gives a raw image its texture.
class ImageRawBind final : public BindBase {
public:
    std::string memberName;
    Handle<Engine::RawImage> image;

    void ReflectViewModelType(const Type& type) override {
        // The texture is all that this bind sets, so its name is required, unlike the names in
        // `ImageBind`.
        if (memberName.empty()) Fail("memberName must not be empty when binding raw image");
        _texture = GetPropertyGetMethod(type, memberName);
    }

    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings& container) override {
        Engine::RawImage* target = OrOwn(image);
        if (!target) Fail("raw image must not be null when binding raw image");
        if (_texture.Streams<Engine::Texture>()) {
            return binder.BindImageRawToObservableIGameTexture(_texture.Values<TexturePtr>(viewModel), target,
                                                               container);
        }
        // Whatever is not a stream of textures is read as text.
        binder.BindImageRawToObservableTexture(_texture.Values<std::string>(viewModel), target, container);
    }

private:
    Getter _texture;
};

}  // namespace

// The names listed here are the field names that the data uses, so renaming a member also changes
// what the data must say.
void DescribeStateBinds() {
    DESCRIBE_CLASS(TypeScope, ActivityBind)
        .FIELDS(propertyName, invert, values, activityKind, targetSceneObject, targetCanvas, targetCanvasGroup,
                bindCanvasGroupAlpha, bindCanvasGroupInteractable, bindCanvasGroupBlocksRaycasts);
    DESCRIBE_CLASS(TypeScope, ActivityCanvasGroupAnimatedBind)
        .FIELDS(propertyName, targetCanvasGroup, invert, alpha, interactable, blocksRaycasts, enableDelaySeconds,
                disableDelaySeconds, animationTime, alphaMin, alphaMax);
    DESCRIBE_CLASS(TypeScope, InteractivityBind).FIELDS(propertyName, targetSelectable, invert);
    DESCRIBE_CLASS(TypeScope, CanvasBind).FIELDS(conditionName, conditionNames, multipleConditions, root, order);
    DESCRIBE_ENUM(TypeScope, TransformSiblingBindTypes).CONSTANTS(SetAsLastSibling, SetAsFirstSibling);
    DESCRIBE_CLASS(TypeScope, TransformSiblingBind).FIELDS(propertyName, siblingType, target, invert);
    DESCRIBE_CLASS(TypeScope, ImageBind).FIELDS(memberName, memberFillName, memberColorName, image);
    DESCRIBE_CLASS(TypeScope, ImageRawBind).FIELDS(memberName, image);
}

}  // namespace Vyx::RxMvvm
