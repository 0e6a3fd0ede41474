/*
 * Shows, hides, lifts or enables interface objects according to a condition. The condition is a
 * plain bool, which is applied once, a stream of bools, or a stream of other values whose text an
 * activity function judges. The methods check their target and source first, so a missing one
 * fails while binding and not at a later value. Streams are then followed with a small setter or
 * binding object, and the container is passed along to the subscription. The sorting-canvas method
 * differs in that it also watches whether the object itself is switched on, and puts the earlier
 * sorting back afterwards.
 */
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "ui/mvvm/bindings/support.h"

namespace Vyx::RxMvvm {
namespace {

using Engine::Canvas;
using Engine::CanvasGroup;
using Engine::SceneObject;

// Comparing with `!=` flips the value only when `invert` is set: true stays true with invert
// false, and becomes false with invert true. std::invoke lets `set` be a member function such as
// SetActive or a callable such as the one from Setting. Both are captured by copy, since the
// result outlives this call.
template <class Setter>
auto Inverting(bool invert, Setter set) {
    return [=](auto& target, bool value) { std::invoke(set, target, value != invert); };
}

// Packs the aspects into a setter that takes just a group and a bool, the form that Inverting
// expects.
auto Setting(CanvasGroupAspects aspects) {
    return [aspects](CanvasGroup& group, bool isShown) { aspects.Apply(group, isShown); };
}

// The overloads share one signature, so the binding below can make the same call for each kind of
// target. Only the canvas group uses the aspects.
void Show(SceneObject& object, bool isShown, CanvasGroupAspects) { object.SetActive(isShown); }
void Show(Canvas& canvas, bool isShown, CanvasGroupAspects) { canvas.SetEnabled(isShown); }
void Show(CanvasGroup& group, bool isShown, CanvasGroupAspects aspects) { aspects.Apply(group, isShown); }

/// Shows or hides its target by what the activity function says of the text of each value.
template <class Target>
class ActivityOfKindToObservableBinding final : public ToObservableBinding<Base::Value> {
public:
    ActivityOfKindToObservableBinding(Target* target, ITypedBinder& typedBinder,
                                      ITypedBinder::ActivityFunc activityFunc, CanvasGroupAspects aspects = {})
        : _target(target), _typedBinder(typedBinder), _activityFunc(std::move(activityFunc)), _aspects(aspects) {}

private:
    void OnNext(const Base::Value& value) override {
        // The target may have been destroyed while the stream goes on; its values are then
        // ignored.
        if (!_target) return;
        // The activity function is the caller's code, so it runs inside the guard together with
        // the change to the target.
        _typedBinder.Guard([&] { Show(*_target, _activityFunc(TextOrNullMark(value)), _aspects); });
    }

    Engine::Handle<Target> _target;
    // Held by reference, so the binder has to outlive this binding.
    ITypedBinder& _typedBinder;
    ITypedBinder::ActivityFunc _activityFunc;
    CanvasGroupAspects _aspects;
};

using ActivityToObservableBinding = ActivityOfKindToObservableBinding<SceneObject>;
using CanvasToObservableBinding = ActivityOfKindToObservableBinding<Canvas>;
using CanvasGroupToObservableBinding = ActivityOfKindToObservableBinding<CanvasGroup>;

// The function is tested before it is moved into the binding. The arguments after the container
// are in the order of the binding's constructor.
template <class Binding, class Target>
void FollowAsText(ITypedBinder& binder, const AnyStream& stream, ITypedBinder::ActivityFunc isShown, Target* target,
                  std::string_view aspect, Bindings& container, CanvasGroupAspects aspects = {}) {
    RequireSource(!stream.IsNull(), "observable", target, aspect);
    RequireSource(isShown != nullptr, "activityFunc", target, aspect);
    FollowWith<Binding>(stream, container, target, binder, std::move(isShown), aspects);
}

/// What a sorting canvas gives an object, and what it had before.
class CanvasBindConfig {
public:
    // Must run before the first lift, because it records the state to go back to. If the object
    // has no canvas, `_origin` stays empty, which later tells Restore that the canvas was added by
    // Lift.
    CanvasBindConfig(const SceneObject& object, int order) : _order(order) {
        const auto* canvas = object.GetComponent<Canvas>();
        if (!canvas) return;
        _origin = {canvas->sortingOrder(), canvas->overrideSorting()};
        _channels = canvas->additionalShaderChannels();
    }

    void operator()(SceneObject& object, bool isLifted) const { isLifted ? Lift(object) : Restore(object); }

private:
    struct Origin {
        int order;
        bool overrideSorting;
    };

    /// The first extra texture coordinate, the normal and the tangent.
    static constexpr int DefaultChannels = 1 | 8 | 16;

    void Lift(SceneObject& object) const {
        auto* canvas = object.GetComponent<Canvas>();
        // A repeated lift finds the canvas from the first one, so components are not added twice.
        if (!canvas) {
            canvas = &object.AddComponent<Canvas>();
            object.AddComponent<Engine::GraphicRaycaster>();
        }
        canvas->SetOverrideSorting(true);
        canvas->SetSortingOrder(_order);
        // An object that had a canvas gets its own channels back here, so Restore need not touch
        // them. One without gets the default, 1 | 8 | 16 = 25.
        canvas->SetAdditionalShaderChannels(_channels);
    }

    // With an original order of 3 and no override, a lift to 10 is undone to exactly that. A
    // canvas without a recorded origin is removed along with its raycaster. Without any canvas, as
    // when the first value is false, nothing happens.
    void Restore(SceneObject& object) const {
        auto* canvas = object.GetComponent<Canvas>();
        if (canvas && _origin) {
            canvas->SetOverrideSorting(_origin->overrideSorting);
            canvas->SetSortingOrder(_origin->order);
        } else if (canvas) {
            Engine::Destroy(object.GetComponent<Engine::GraphicRaycaster>());
            Engine::Destroy(canvas);
        }
    }

    std::optional<Origin> _origin;
    int _order;
    int _channels = DefaultChannels;
};

}  // namespace

// Aspects that are not chosen keep their current state. With only `blocksRaycasts` set, hiding
// stops the group from blocking but leaves it visible.
void CanvasGroupAspects::Apply(CanvasGroup& group, bool isShown) const {
    if (alpha) group.SetAlpha(isShown ? 1 : 0);
    if (interactable) group.SetInteractable(isShown);
    if (blocksRaycasts) group.SetBlocksRaycasts(isShown);
}

// A plain bool is applied once and leaves nothing to end later, so the container is not used.
void ITypedBinder::BindActivityToBool(bool isActive, SceneObject* targetSceneObject, Bindings&) {
    RequireTarget(targetSceneObject, "targetSceneObject");
    targetSceneObject->SetActive(isActive);
}

void ITypedBinder::BindCanvasToBool(bool isActive, Canvas* targetCanvas, Bindings&) {
    RequireTarget(targetCanvas, "targetCanvas");
    targetCanvas->SetEnabled(isActive);
}

void ITypedBinder::BindCanvasGroupToBool(bool isActive, CanvasGroup* targetCanvasGroup, CanvasGroupAspects aspects,
                                         Bindings&) {
    RequireTarget(targetCanvasGroup, "targetCanvasGroup");
    aspects.Apply(*targetCanvasGroup, isActive);
}

void ITypedBinder::BindActivityToObservableBool(const BoolStream& observableActivity, SceneObject* targetSceneObject,
                                                bool invert, Bindings& container) {
    RequireTarget(targetSceneObject, "targetSceneObject");
    RequireSource(!observableActivity.IsNull(), "observableActivity", targetSceneObject);
    // With `invert` set, true hides the object and false shows it.
    Follow(*this, observableActivity, targetSceneObject, container, Inverting(invert, &SceneObject::SetActive));
}

void ITypedBinder::BindCanvasToObservableBool(const BoolStream& observableActivity, Canvas* targetCanvas, bool invert,
                                              Bindings& container) {
    RequireTarget(targetCanvas, "targetCanvas");
    RequireSource(!observableActivity.IsNull(), "observableActivity", targetCanvas);
    Follow(*this, observableActivity, targetCanvas, container, Inverting(invert, &Canvas::SetEnabled));
}

void ITypedBinder::BindCanvasGroupToObservableBool(const BoolStream& observableActivity, CanvasGroup* targetCanvasGroup,
                                                   bool invert, CanvasGroupAspects aspects, Bindings& container) {
    RequireTarget(targetCanvasGroup, "targetCanvasGroup");
    RequireSource(!observableActivity.IsNull(), "observableActivity", targetCanvasGroup);
    // Unlike the object and canvas versions, this one does not hand the binder to the
    // subscription.
    FollowUnguarded(observableActivity, targetCanvasGroup, container, Inverting(invert, Setting(aspects)));
}

void ITypedBinder::BindActivityToObservable(const AnyStream& observable, ActivityFunc activityFunc,
                                            SceneObject* targetSceneObject, Bindings& container) {
    RequireTarget(targetSceneObject, "targetSceneObject");
    FollowAsText<ActivityToObservableBinding>(*this, observable, std::move(activityFunc), targetSceneObject,
                                              "activity of ", container);
}

void ITypedBinder::BindCanvasToObservable(const AnyStream& observable, ActivityFunc activityFunc, Canvas* targetCanvas,
                                          Bindings& container) {
    RequireTarget(targetCanvas, "targetCanvas");
    FollowAsText<CanvasToObservableBinding>(*this, observable, std::move(activityFunc), targetCanvas, "", container);
}

void ITypedBinder::BindCanvasGroupToObservable(const AnyStream& observable, ActivityFunc activityFunc,
                                               CanvasGroup* targetCanvasGroup, CanvasGroupAspects aspects,
                                               Bindings& container) {
    RequireTarget(targetCanvasGroup, "targetCanvasGroup");
    FollowAsText<CanvasGroupToObservableBinding>(*this, observable, std::move(activityFunc), targetCanvasGroup, "",
                                                 container, aspects);
}

void ITypedBinder::BindCanvasToObservable(const BoolStream& observable, SceneObject* sceneObject, int order,
                                          Bindings& container) {
    RequireSource(!observable.IsNull(), "observable", nullptr, "canvas to observable");
    // The object is itself what may be missing here, so both checks pass null as the target and
    // describe the binding in words.
    RequireSource(Exists(sceneObject), "sceneObject", nullptr, "canvas to observable");
    // The events serve only as a prompt to read `activeSelf` again, and a destroyed object counts
    // as switched off. StartWith supplies a first prompt on subscribing; without it CombineLatest
    // would wait until the object was next switched on or off.
    const BoolStream isSwitchedOn =
        sceneObject->onEnabled()
            .Merge(sceneObject->onDisabled())
            .StartWith()
            .Select([object = Engine::Handle(sceneObject)] { return object && object->activeSelf(); });
    // The object is lifted only while the stream says so and it is switched on. Changes within a
    // frame settle at its end: if the object goes off and on again in one frame, only the final
    // true takes effect, and the canvas is not removed and added again.
    const BoolStream isLifted =
        observable.CombineLatest(isSwitchedOn, std::logical_and<bool>()).DebounceFrame(0, Base::FramePhase::EndOfFrame);
    // The configuration reads the current canvas here, while binding, before the subscription can
    // lift anything.
    Follow(*this, isLifted, sceneObject, container, CanvasBindConfig(*sceneObject, order));
}

void ITypedBinder::BindInteractivityToBool(bool isInteractive, Engine::Selectable* selectable, Bindings&) {
    RequireTarget(selectable, "selectable");
    selectable->SetInteractable(isInteractive);
}

void ITypedBinder::BindInteractivityToObservableBool(const BoolStream& observableBool, Engine::Selectable* selectable,
                                                     bool invert, Bindings& container) {
    RequireTarget(selectable, "selectable");
    RequireSource(!observableBool.IsNull(), "observableBool", selectable, "interactivity of ");
    // With `invert` set, a stream that means "busy" can be used directly: true makes the control
    // unresponsive, false frees it.
    Follow(*this, observableBool, selectable, container, Inverting(invert, &Engine::Selectable::SetInteractable));
}

}  // namespace Vyx::RxMvvm
