// The views on the root of the HUD, and of its menus.

#include "app/shell/dialog.h"
#include "engine/animation/animator.h"
#include "engine/input/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/label.h"
#include "match/hud/hud_view_model.h"
#include "match/hud/views/hud_view_base.h"
#include "ui/mvvm/animation_events.h"

namespace Qev::Qaz::UI::Game {

/// A row of lights, one for each merge towards a charged one.
class HUDChargeIndicatorSubview final : public Engine::Component {
public:
    // This animator is itself the first light of the row, and the rest are clones of it.
    Handle<Engine::Animator> ElementPrototype;
    Handle<Engine::Animator> MainAnimator;
    // Optional: where it is set, it shows the raw charge count.
    Handle<Engine::Label> dbgText;

    // Has to run before SetCharges and screenPositions, which both work on the list built here. A
    // count below 1 throws, since the prototype is always one of the lights.
    void Init(int maxCharges) {
        if (maxCharges < 1) throw Base::ArgumentException("max charges must ne not less than 1");
        _elements = {ElementPrototype};
        // The list starts with the prototype, so a maximum of 4 adds three clones.
        while (Base::Count(_elements) < maxCharges) {
            // Clones go under the prototype's own parent, so that they are siblings of it.
            _elements.emplace_back(&Engine::Instantiate(*ElementPrototype, ElementPrototype->transform().parent()));
        }
    }

    void SetCharges(int charges) {
        // The numeric values go to the animators' "state" parameter as 0, 1 and 2, so reordering
        // the names would change what the lights show.
        enum State { Empty, Charged, AllCharged };
        const int count = Base::Count(_elements);
        if (dbgText) dbgText->SetText(std::to_string(charges));
        for (int index = 0; index < count; ++index) {
            // With 4 lights, 2 charges give the states 1, 1, 0, 0, while 4 charges or more give 2
            // to every light, the first ones included.
            _elements[index]->SetInteger("state", charges >= count ? AllCharged : index < charges ? Charged : Empty);
        }
        MainAnimator->SetBool("filled", charges == count);
    }

    // Returns a reference to a buffer that the next call overwrites, so a caller that wants to
    // keep the positions must copy them.
    const std::vector<Vector2>& screenPositions() {
        const Engine::Canvas& canvas = ViewUtility::CanvasOf(*this);
        // Without a camera the last computed positions are returned unchanged, or an empty list if
        // there are none yet.
        if (!canvas.worldCamera()) return _screenPositions;
        _screenPositions.clear();
        for (const auto& element : _elements) {
            _screenPositions.push_back(ViewUtility::ScreenPoint(canvas, element->transform().position()));
        }
        return _screenPositions;
    }

private:
    std::vector<Handle<Engine::Animator>> _elements;
    std::vector<Vector2> _screenPositions;
};

/// Reports where the board has room and where things fly to, and drives the charge indicator.
class HUDView final : public View<IHUDViewModel> {
public:
    Handle<RectTransform> fieldArea;
    Handle<RectTransform> coinsPosition;
    Handle<RectTransform> finalCollectionBezierP1;
    Handle<RectTransform> finalCollectionBezierP2;
    Handle<HUDChargeIndicatorSubview> chargeIndicator;

    void Bind(const std::shared_ptr<IHUDViewModel>& hud, ITypedBinder&, Bindings& container) override {
        // The lights must exist before the subscriptions below, which may deliver a value at once
        // and then use them.
        chargeIndicator->Init(hud->maxChargeCount());
        WhileBound(*this, container, hud->chargeCount().DistinctUntilChanged(),
                   [this](int charges) { chargeIndicator->SetCharges(charges); });
        // Anchors are read again in every frame because layout and screen size can move them
        // without any signal from the view model. The two helpers below pass on only real changes,
        // but the light positions are registered each time.
        WhileBound(*this, container, Rx::EveryUpdate().AsUnit().StartWith(), [this, hud] {
            ReportFieldArea(*hud);
            RegisterAnchors(*hud);
            hud->RegisterChargeIndicatorScreenPositions(chargeIndicator->screenPositions());
        });
    }

private:
    void ReportFieldArea(const IHUDViewModel& hud) {
        const Engine::Rect free = ViewUtility::ScreenRect(ViewUtility::CanvasOf(*this), *fieldArea);
        const CameraHudAreaInfo area{free.center(), free};
        // The stored value is empty at first, so the first area always counts as a change and is
        // sent.
        if (std::exchange(_reportedArea, area) != area) hud.safeAreaInfo().OnNext(area);
    }

    void RegisterAnchors(IHUDViewModel& hud) {
        const Vector3 coins = coinsPosition->position();
        // The limit is on the squared distance, so moves shorter than 0.00001 units are ignored.
        // The curve's points are registered along with the coins position, at the same moments.
        if (_registeredCoins && (coins - *_registeredCoins).sqrMagnitude() < 1e-10f) return;
        _registeredCoins = coins;
        hud.RegisterCoinsPosition(coins);
        hud.RegisterFinalCollectionBezierPoints(
            {finalCollectionBezierP1->position(), finalCollectionBezierP2->position()});
    }

    std::optional<CameraHudAreaInfo> _reportedArea;
    std::optional<Vector3> _registeredCoins;
};

/// Moves a rectangle up or down with the shape of the screen.
class HUDViewAspectCenter final : public View<IHUDViewModel> {
public:
    Handle<RectTransform> target;
    /// From the screen's width over its height to the anchored y.
    Engine::Curve curve;

    // Nothing is taken from the view model: the position depends on the screen alone and is set in
    // OnUpdate.
    void Bind(const std::shared_ptr<IHUDViewModel>&, ITypedBinder&, Bindings&) override {}

private:
    void OnUpdate() override {
        const Vector2 screen = Engine::Screen::size();
        Vector2 position = target->anchoredPosition();
        // Only y is replaced, and x stays as it was. A screen of 1080 by 1920 evaluates the curve
        // at 0.5625.
        position.y = curve.Evaluate(screen.x / screen.y);
        target->SetAnchoredPosition(position);
    }
};

/// The guide's hand, which presses, drags and lets go over and over. It lives in the game's world.
class HUDView_MergeAnim final : public View<IHUDViewModel> {
public:
    Handle<SceneObject> cursorTemplate;
    // Sizes of the raised and of the pressed hand, applied to all three axes.
    float scaleUp = 1;
    float scaleDown = 1;
    // Durations are in seconds. With 0 the step is skipped and its end value is set at once.
    float scaleUpDuration = 0;
    float scaleDownDuration = 0;
    float moveToDuration = 0;
    // Used only for guides with twoWayAnimation.
    float moveBackDuration = 0;
    Engine::Curve moveCurve = Engine::Curve::Linear(0, 0, 1, 1);
    Engine::Curve scaleCurve = Engine::Curve::Linear(0, 0, 1, 1);

    void Bind(const std::shared_ptr<IHUDViewModel>& hud, ITypedBinder&, Bindings& container) override {
        _cursor = &Engine::Instantiate(*cursorTemplate);
        // The clone belongs to this binding and is destroyed with it. Routines stop first, because
        // they move the clone. View and clone can each be gone by then, hence the separate checks.
        container.OnDispose([self = Handle(this), cursor = _cursor] {
            if (self) self->StopAllRoutines();
            if (cursor) Engine::Destroy(cursor);
        });
        // The leading empty guide hides the fresh clone until a real one arrives, and clears a
        // guide remembered from an earlier binding.
        WhileBound(*this, container, hud->cursorAnimInfo().StartWith(std::nullopt),
                   [this](const Guide& guide) { Show(guide); });
        WhileBound(*this, container, hud->guideNudges(), [this] { Nudge(); });
    }

private:
    using Guide = std::optional<HudCursorAnimInfo>;

    static bool IsAlike(const HudCursorAnimInfo& a, const HudCursorAnimInfo& b) {
        // Compares squared distance, so points less than about 0.32 units apart count as the same:
        // 0.3 apart gives 0.09 and is near, 0.4 gives 0.16 and is not.
        const auto isNear = [](Vector3 p, Vector3 q) { return (p - q).sqrMagnitude() < 0.1f; };
        return isNear(a.cursorPos1, b.cursorPos1) && isNear(a.cursorPos2, b.cursorPos2) &&
               a.twoWayAnimation == b.twoWayAnimation;
    }

    void Show(const Guide& guide) {
        // A guide like the current one leaves the running stroke alone instead of restarting it.
        // It isn't stored either, so slow drift is measured from the guide that was last started
        // and does restart the stroke once it adds up.
        if (!_cursor || (guide && _shown && IsAlike(*guide, *_shown))) return;
        // Without this, the old and the new routine would both move the same hand.
        StopAllRoutines();
        _shown = guide;
        _cursor->SetActive(guide.has_value());
        if (guide) StartRoutine(Demonstrate(*guide));
    }

    /// Starts the stroke over after a beat of the hand where it begins, to show again what the lesson asks for.
    void Nudge() {
        if (!_cursor || !_shown) return;
        StopAllRoutines();
        StartRoutine(NudgeAndDemonstrate(*_shown));
    }

    // Swells the hand from scaleUp to 1.35 times that and back, 0.12 seconds each way, then hands
    // over to Demonstrate, which doesn't return by itself. The drag is taken by value, since the
    // routine runs on after its caller has returned.
    Engine::Routine NudgeAndDemonstrate(HudCursorAnimInfo drag) {
        constexpr float Beat = 1.35f;
        constexpr float BeatSeconds = 0.12f;
        _cursor->transform().SetPosition(drag.cursorPos1);
        co_yield Scale(scaleUp, scaleUp * Beat, BeatSeconds);
        co_yield Scale(scaleUp * Beat, scaleUp, BeatSeconds);
        co_yield Demonstrate(drag);
    }

    // Loops until StopAllRoutines ends it, which Show, Nudge and the disposal of the binding do.
    Engine::Routine Demonstrate(HudCursorAnimInfo drag) {
        _cursor->transform().SetPosition(drag.cursorPos1);
        while (true) {
            // If the frame number is still the same at the end of the round, no blend has waited
            // for a frame, as happens when all durations are 0.
            const int64_t startFrame = Base::FrameLoop::Current().frameCount();
            co_yield Scale(scaleUp, scaleDown, scaleDownDuration);
            co_yield Move(drag.cursorPos1, drag.cursorPos2, moveToDuration);
            co_yield Scale(scaleDown, scaleUp, scaleUpDuration);
            if (drag.twoWayAnimation) co_yield Move(drag.cursorPos2, drag.cursorPos1, moveBackDuration);
            // A round that takes no time must still let the frame end.
            if (Base::FrameLoop::Current().frameCount() == startFrame) co_yield Engine::NextFrame{};
        }
    }

    Engine::Routine Scale(float from, float to, float seconds) {
        return Blend(&Engine::Transform::SetLocalScale, Vector3::one * from, Vector3::one * to, scaleCurve, seconds);
    }

    Engine::Routine Move(Vector3 from, Vector3 to, float seconds) {
        return Blend(&Engine::Transform::SetPosition, from, to, moveCurve, seconds);
    }

    // Calls `set` once a frame with a value between `from` and `to`. For 0.12 seconds at 0.05 a
    // frame, the curve is read at 0, 0.42 and 0.83, and then `to` is set. With 0 seconds the loop
    // is skipped, so there is no division by zero. The hand is checked at each step because it can
    // be destroyed between frames.
    Engine::Routine Blend(void (Engine::Transform::*set)(Vector3), Vector3 from, Vector3 to, Engine::Curve curve,
                          float seconds) {
        for (float elapsed = 0; elapsed < seconds; elapsed += DeltaTime()) {
            if (_cursor) (_cursor->transform().*set)(Vector3::Lerp(from, to, curve.Evaluate(elapsed / seconds)));
            co_yield Engine::NextFrame{};
        }
        // Ends exactly on `to`, whatever the frame times were and wherever the curve ends.
        if (_cursor) (_cursor->transform().*set)(to);
    }

    Handle<SceneObject> _cursor;
    // The guide being demonstrated, or empty while the hand is hidden.
    Guide _shown;
};

/// Shows each tutorial message in the template that it names.
class HUDView_TutorialMessage final : public View<IHUDViewModel> {
public:
    Handle<RectTransform> messageParent;
    std::string prefix;

    void Bind(const std::shared_ptr<IHUDViewModel>& hud, ITypedBinder& binder, Bindings& container) override {
        // The prefix is copied into the function, which therefore doesn't depend on the view. A
        // prefix "A_" and a template name "Drag" give "A_Drag".
        const auto nameOf = [prefix = prefix](const Base::Value& message) {
            return prefix + message.As<TutorialMessagePtr>()->templateName();
        };
        binder.BindContextFabricatedChildToObservable2(hud->tutorialMessage(), messageParent, container, nameOf);
    }
};

/// Holds a message's "tap to continue" back for a while, if its template shows one. The back key goes on from such a
/// message as a tap does, once a tap would.
class TutorialMessageView final : public View<ITutorialMessageViewModel> {
public:
    Handle<SceneObject> tapToContinueParent;
    float tapToContinueDelayOffset = 0;

    void Bind(const TutorialMessagePtr& message, ITypedBinder&, Bindings& container) override {
        // Comes before the early return, so that it also covers messages without a prompt.
        container.Add(Base::Disposable(std::dynamic_pointer_cast<Base::IDisposable>(message)));
        // Must be read before the prompt is switched off below. A prompt that the template leaves
        // inactive counts as none and is not switched on later.
        if (!tapToContinueParent || !tapToContinueParent->activeSelf()) return;
        // The condition looks at the prompt's present state, so the back key has no effect during
        // the delay.
        container.Add(message->TapOnBackKey([parent = tapToContinueParent] { return parent && parent->activeSelf(); }));
        tapToContinueParent->SetActive(false);
        // The message's delay and the template's offset add up: 1.5 and 0.5 seconds make 2.
        const auto delay = Base::TimeSpan::FromSeconds(message->tapToContinueBaseDelay() + tapToContinueDelayOffset);
        WhileBound(*this, container, Rx::Timer(delay), [this] { tapToContinueParent->SetActive(true); });
    }
};

/// Closes a dialog through its animator: `close` sets the trigger "close", and the callback raises `closed`.
class AnimatorDestructionBind final : public View<IRootDialogViewModel> {
public:
    Handle<Engine::Animator> animator;
    // The closing animation has to raise this callback, as nothing else here reports the dialog as
    // closed.
    Handle<AnimatorCallback> closedCallback;

    void Bind(const std::shared_ptr<IRootDialogViewModel>& dialog, ITypedBinder&, Bindings& container) override {
        WhileBound(*this, container, dialog->close(), [this] { animator->SetTrigger("close"); });
        // Captures only the `closed` subject and not the view, so it needs no check that the view
        // is alive.
        closedCallback->callback().Subscribe([closed = dialog->closed()] { closed.OnNext(); }).AddTo(container);
    }
};

// Lists the public fields of each view by name, and leaves out private state such as the cloned
// lights or the current guide. A renamed field must be renamed here too.
void DescribeHudViews() {
    DESCRIBE_CLASS(HudScope, HUDChargeIndicatorSubview).FIELDS(ElementPrototype, MainAnimator, dbgText);
    DESCRIBE_CLASS(HudScope, HUDView)
        .FIELDS(fieldArea, coinsPosition, finalCollectionBezierP1, finalCollectionBezierP2, chargeIndicator);
    DESCRIBE_CLASS(HudScope, HUDViewAspectCenter).FIELDS(target, curve);
    DESCRIBE_CLASS(HudScope, HUDView_MergeAnim)
        .FIELDS(cursorTemplate, scaleUp, scaleDown, scaleUpDuration, scaleDownDuration, moveToDuration,
                moveBackDuration, moveCurve, scaleCurve);
    DESCRIBE_CLASS(HudScope, HUDView_TutorialMessage).FIELDS(messageParent, prefix);
    DESCRIBE_CLASS(HudScope, TutorialMessageView).FIELDS(tapToContinueParent, tapToContinueDelayOffset);
    DESCRIBE_CLASS(HudScope, AnimatorDestructionBind).FIELDS(animator, closedCallback);
}

}  // namespace Qev::Qaz::UI::Game
