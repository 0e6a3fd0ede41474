/*
 * Puts tooltips on screen and takes them down again. `TooltipBind` and the activity overloads all
 * lead to `BindTooltipToObservable`, which has `Present` clone a prototype for a view model that
 * arrives and treats null as no tooltip. The clone's `TooltipView` watches input, time and layout
 * failure, and answers by executing the view model's `hide`. In the other direction, `destroy`
 * starts the clone's closing and `onDestroyed` reports its end. What a showing creates is tied to
 * its `Bindings`, so disposing them ends it.
 */
#include "ui/mvvm/tooltips/tooltip_views.h"

#include <algorithm>

#include "base/async/streams.h"
#include "base/reflection/describe.h"
#include "engine/animation/animator.h"
#include "engine/input/input.h"
#include "engine/ui/ui_component.h"
#include "ui/mvvm/animation_events.h"
#include "ui/mvvm/bind_base.h"
#include "ui/mvvm/bindings/support.h"
#include "ui/mvvm/tooltips/tooltip_layout.h"

namespace Vyx::RxMvvm {
namespace {

using Base::Value;
using Engine::Handle;
using Engine::RectTransform;
using Engine::SceneObject;
using Engine::TouchPhase;

/// The mouse counts as a touch too.
bool AnyTouchIs(TouchPhase phase) {
    return std::ranges::count(Engine::Input::touches(), phase, &Engine::Touch::phase) > 0;
}

/// Stands in for the view model of a tooltip that only a flag shows.
class EmptyTooltipViewModel final : public TooltipViewModelBase {};

// Each single flag is 1 shifted by the `TooltipRelativeSide` of the same name: `Left` is 2 there
// and 4 here. `SidesAsArray` relies on this, so the two enums must change together. `Any` is -1,
// which has every bit set.
enum class TooltipRelativeSides { Top = 1, Bottom = 2, Left = 4, Right = 8, Any = -1 };

/// Shows the tooltips of a stream, or one while a flag is set, beside an object.
class TooltipBind final : public PropertyBind {
public:
    TooltipRelativeSides supportedDirections = TooltipRelativeSides::Any;
    Handle<RectTransform> prototype;
    Handle<RectTransform> origin;

    void ReflectiveBind(const Value& viewModel, ITypedBinder& binder, Bindings& container) override {
        // A flag carries no view model, so it goes to the overload that supplies an empty one. A
        // property of any other kind fails here, at binding, and not when its first value comes.
        if (property().IsStreamOf<bool>()) {
            binder.BindTooltipActivityToObservable(property().StreamOf<bool>(viewModel), prototype, OrOwn(origin),
                                                   SidesAsArray(), container);
        } else if (property().Streams<ITooltipViewModel>()) {
            binder.BindTooltipToObservable(property().Stream(viewModel), prototype, OrOwn(origin), SidesAsArray(),
                                           container);
        } else {
            throw Base::NotSupportedException("TooltipBind for '" + property().type().name() + "' is not supported");
        }
    }

private:
    ITypedBinder::Sides SidesAsArray() const {
        using enum TooltipRelativeSide;
        // Starts with all four sides and strikes those whose bit is clear, keeping this order. For
        // `Top | Left`, which is 5, Left (5 & 4) and Top (5 & 1) stay while Right (5 & 8) and
        // Bottom (5 & 2) go, giving {Left, Top}. No flags give an empty list.
        ITypedBinder::Sides sides{Left, Right, Top, Bottom};
        std::erase_if(sides, [this](auto side) {
            return (static_cast<int>(supportedDirections) & 1 << static_cast<int>(side)) == 0;
        });
        return sides;
    }
};

/// Plays the clone's closing and then tells the manager that it has ended. A closing cancelled because the clone went
/// first tells nobody, and one that fails goes to the log hook: only a closing that was seen says it was.
Async::Task<> PlayClosing(Handle<DestroyTooltipBase> closer, Async::CancellationToken token,
                          Rx::Subject<> onDestroyed) {
    // The parameters are taken by value, because the coroutine may still be suspended when the
    // lambda that started it is gone.
    if (!closer) co_return;
    co_await closer->PlayDestroy(token);
    onDestroyed.OnNext();
}

/// Has the clone play its closing when the manager asks.
void FollowClosing(const TooltipPtr& tooltip, SceneObject& clone, Bindings& bindings) {
    // A prototype can bring its own closing on any object inside it. Otherwise one that ends at
    // once is added, so the code below always has a closer.
    auto* found = clone.GetComponentInChildren<DestroyTooltipBase>();
    const Handle closer = found ? found : &clone.AddComponent<DestroyTooltipImmediately>();
    // Tied to both the bindings and the closer, so whichever goes first cancels a closing that is
    // still playing.
    const Async::CancellationTokenSource isOver;
    isOver.AddTo(bindings).AddTo(*closer);
    // Captures the `onDestroyed` subject and not the tooltip: the tooltip's own `destroy` subject
    // keeps this lambda, and would otherwise keep its owner alive.
    const auto close = [closer, token = isOver.token(), onDestroyed = tooltip->onDestroyed()] {
        PlayClosing(closer, token, onDestroyed).Forget();
    };
    // Gone with the clone, so that the manager sees that nobody is left to close the tooltip.
    tooltip->destroy().Subscribe(close).AddTo(bindings).AddTo(*closer);
}

// Needs `tooltipsLayer` to be set by the time a tooltip is shown. The clone's destruction is
// registered right after cloning, so that a later step that throws still leaves the clone in the
// care of `bindings`.
void Present(ITypedBinder& binder, const TooltipPtr& tooltip, RectTransform& prototype, RectTransform& origin,
             const ITypedBinder::Sides& sides, Bindings& bindings) {
    RectTransform& layer = *binder.settings().tooltipsLayer;
    SceneObject& clone = Engine::Instantiate(prototype.sceneObject(), &layer);
    bindings.OnDispose([object = Handle(&clone)] { Engine::Destroy(object); });
    // A clone starts with the active state of its prototype, which may be kept switched off in the
    // scene.
    clone.SetActive(true);
    binder.Bind(tooltip, &clone, bindings);

    Handle view = clone.GetComponentInChildren<ITooltipView>();
    // The default view is added after `binder.Bind` has gone through the clone's views, so it has
    // to be bound by hand.
    if (!view) {
        auto& added = clone.AddComponent<TooltipView>();
        added.Bind(tooltip, binder, bindings);
        view = &added;
    }
    // The first placement may already fail and hide the tooltip, so the closing is wired before it.
    FollowClosing(tooltip, clone, bindings);
    LayoutTooltipAtOrigin(layer, clone.transform(), origin, sides, [view] { view->OnLayoutFailed(); }).AddTo(bindings);
}

}  // namespace

void TooltipView::Bind(const TooltipPtr& viewModel, ITypedBinder&, Bindings& container) {
    const Handle self = this;
    // One execution undoes one showing: a tooltip shown twice through the manager stays open after
    // the first dismissal.
    const auto hide = [command = viewModel->hide()] { command.Execute(); };
    if (hideIfLayoutFailed) _onLayoutFailed.Subscribe(hide).AddTo(container);
    if (hideAfterSeconds > 0) HideWhenTimeIsUp(viewModel, container);
    // `Manual` turns off only the pointer input. Layout failure and the time limit are subscribed
    // above and still hide the tooltip.
    if (hideMode == HideMode::Manual) return;
    if (hideMode != HideMode::OnButtonUp && hideMode != HideMode::OnButtonDown) {
        throw Base::NotSupportedException(Base::Format("Unhandled enum {0}", static_cast<int>(hideMode)));
    }
    // Forgets a press left from an earlier binding, which could otherwise dismiss the new tooltip.
    _pressPoint.reset();
    // `IsDismissed` changes `_pressPoint`, so it should run once a frame. The handle is tested
    // first because the container may outlive this component.
    Rx::EveryUpdate().Where([self] { return self && self->IsDismissed(); }).Subscribe(hide).AddTo(container);
}

void TooltipView::HideWhenTimeIsUp(const TooltipPtr& viewModel, Bindings& container) const {
    // The manager counts the showings and keeps the tooltip until each is undone; the time undoes them all.
    const auto showings = std::make_shared<int>(1);
    // The count starts at 1 for the showing that created the tooltip, and each reopening adds one.
    viewModel->onReopen().Subscribe([showings] { ++*showings; }).AddTo(container);
    const auto delay = Base::TimeSpan::FromSeconds(hideAfterSeconds);
    // `StartWith` starts the first timer without a reopening, and `Switch` drops the running timer
    // when another starts. With 5 seconds, a tooltip shown at 0 and again at 3 hides at 8.
    viewModel->onReopen()
        .StartWith()
        .Select([delay] { return Rx::Timer(delay, Base::TimeBase::Real).AsUnit(); })
        .Switch()
        .Subscribe([showings, command = viewModel->hide()] {
            // The count is zeroed before the first `hide`, so a later timer does not undo the same
            // showings again. Some may already have been undone by hand; the manager ignores a
            // `hide` for a tooltip that is closing.
            for (int left = std::exchange(*showings, 0); left > 0; --left) command.Execute();
        })
        .AddTo(container);
}

// In `OnButtonDown` mode the press itself decides. Otherwise the press is remembered across
// frames, and its release or its turning into a drag decides.
bool TooltipView::IsDismissed() {
    constexpr float dragPixels = 5;
    const Engine::Vector2 pointer = Engine::Input::mousePosition();
    const bool isPressed = AnyTouchIs(TouchPhase::Began);
    if (hideMode == HideMode::OnButtonDown) return isPressed && CanReactOnMouseEvent(pointer);

    if (isPressed) _pressPoint = pointer;
    // A release without a remembered press is ignored, so letting go of the press that opened the
    // tooltip does not close it if that press began before binding.
    if (!_pressPoint) return false;
    // From a press at (100, 100), a pointer at (103, 104) is exactly 5 pixels away and still
    // counts as held; at (104, 104) it is about 5.7 away and counts as a drag.
    if (!AnyTouchIs(TouchPhase::Ended) && Engine::Vector2::Distance(*_pressPoint, pointer) <= dragPixels) return false;
    // The press is used up even if the position is then refused, so one press dismisses at most
    // once. The position tested is the present one, not that of the press.
    _pressPoint.reset();
    return CanReactOnMouseEvent(pointer);
}

bool TooltipView::CanReactOnMouseEvent(Engine::Vector2 mousePosition) const {
    using namespace Engine::RectUtility;
    return !hideIfClickedOutsideOnly || !ScreenRect(transform(), CameraOf(*this)).Contains(mousePosition);
}

Async::Task<> DestroyTooltipImmediately::PlayDestroy(Async::CancellationToken ct) {
    return ct.IsCancellationRequested() ? Async::FromCanceled() : Async::CompletedTask();
}

Async::Task<> DestroyTooltipWithAnimator::PlayDestroy(Async::CancellationToken ct) {
    const auto& events =
        Base::Deref(animatorEvents ? animatorEvents.get() : GetComponent<Qev::UI::AnimationEventReciever>());
    // Listening begins before the trigger is set, so that an event raised soon after it is not
    // missed.
    const Async::Task<> ended = Async::FirstValue(events.ObserveAnimationEvent(endAnimEvent), ct);
    Base::Deref(animator ? animator.get() : GetComponent<Engine::Animator>()).SetTrigger(beginAnimTrigger);
    co_await ended;
}

void ITypedBinder::BindTooltipToObservable(const AnyStream& viewModel, RectTransform* prototype, RectTransform* origin,
                                           Sides supportedDirections, Bindings& container) {
    RequireTarget(prototype, "prototype");
    if (viewModel.IsNull()) throw Base::ArgumentNullException("viewModel");
    RequireTarget(origin, "origin");
    // The callback runs later, whenever a value comes, so it keeps handles and its own copy of the
    // sides. If the origin has been destroyed by then, nothing is shown.
    FollowViewModels(viewModel, container,
                     [this, original = Handle(prototype), at = Handle(origin), supportedDirections](
                         const Value& tooltip, Bindings& bindings) {
                         if (at && !tooltip.isNull())
                             Present(*this, tooltip.As<TooltipPtr>(), *original, *at, supportedDirections, bindings);
                     });
}

void ITypedBinder::BindTooltipActivityToObservable(const BoolStream& isActive, RectTransform* prototype,
                                                   RectTransform* origin, Sides supportedDirections,
                                                   Bindings& container) {
    // One empty view model serves the whole binding, and the flag alone decides when it is shown.
    BindTooltipActivityToObservable(Rx::Return(std::make_shared<EmptyTooltipViewModel>()), isActive, prototype, origin,
                                    std::move(supportedDirections), container);
}

void ITypedBinder::BindTooltipActivityToObservable(const AnyStream& viewModel, const BoolStream& isActive,
                                                   RectTransform* prototype, RectTransform* origin,
                                                   Sides supportedDirections, Bindings& container) {
    // Inactive becomes null, which removes the tooltip. `DistinctUntilChanged` keeps a repeated
    // true from building the clone anew: true, true, false gives the tooltip once and then null.
    // Nothing comes until both streams have given a value.
    const auto whileActive = [](bool active, const Value& tooltip) { return active ? tooltip : Value(); };
    BindTooltipToObservable(isActive.DistinctUntilChanged().CombineLatest(viewModel, whileActive), prototype, origin,
                            std::move(supportedDirections), container);
}

// `TooltipBind` and `EmptyTooltipViewModel` are in this file's unnamed namespace, so they can be
// described only here. The local alias lets the nested enum be named without its class.
void DescribeTooltipComponents() {
    using HideMode = TooltipView::HideMode;
    DESCRIBE_CLASS(TypeScope, ITooltipViewModel).PROPERTIES(onReopen, hide, destroy, onDestroyed);
    DESCRIBE_CLASS("Vyx.RxMvvm.TypedBinder+", EmptyTooltipViewModel);
    DESCRIBE_ENUM("Vyx.RxMvvm.TooltipView+", HideMode).CONSTANTS(OnButtonUp, OnButtonDown, Manual);
    DESCRIBE_ENUM(TypeScope, TooltipRelativeSides).Flags().CONSTANTS(Top, Bottom, Left, Right, Any);
    DESCRIBE_CLASS(TypeScope, TooltipBind).FIELDS(propertyName, prototype, origin, supportedDirections);
    DESCRIBE_CLASS(TypeScope, TooltipView)
        .FIELDS(hideMode, hideIfLayoutFailed, hideIfClickedOutsideOnly, hideAfterSeconds);
    DESCRIBE_CLASS(TypeScope, DestroyTooltipImmediately);
    DESCRIBE_CLASS(TypeScope, TooltipKeepOut);
    DESCRIBE_CLASS(TypeScope, DestroyTooltipWithAnimator)
        .FIELDS(animator, animatorEvents, beginAnimTrigger, endAnimEvent);
    DESCRIBE_CLASS(TypeScope, ArrowTooltipLayout)
        .FIELDS(leftArrow, rightArrow, topArrow, bottomArrow, paddingLeft, paddingRight, paddingTop, paddingBottom,
                updateContentPivot, content);
}

}  // namespace Vyx::RxMvvm
