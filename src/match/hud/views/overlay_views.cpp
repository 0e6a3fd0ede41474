// The views of customers' orders, consumable buttons and event overlays.

#include "engine/animation/animator.h"
#include "engine/input/input.h"
#include "engine/input/screen.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "match/hud/elements/coins.h"
#include "match/hud/elements/consumables.h"
#include "match/hud/elements/event_flights.h"
#include "match/hud/elements/overlays.h"
#include "match/hud/views/hud_view_base.h"
#include "ui/mvvm/animation_events.h"

namespace Qev::Qaz::UI::Game {

using Qev::UI::AnimationEventReciever;

/// Tells when the pointer enters and leaves a customer's drop area.
class CustomerView final : public View<ICustomerViewModel> {
public:
    Handle<RectTransform> dragAnDropArea;

    // Each bind starts from "not hovered", so a pointer that already rests inside the area gives
    // an enter on the first update.
    void Bind(const std::shared_ptr<ICustomerViewModel>& customer, ITypedBinder&, Bindings& container) override {
        // Forgetting the last measurement makes the first update after a bind measure the area
        // afresh.
        _measuredVersion.reset();
        _isHovered = false;
        WhileBound(*this, container, Rx::EveryUpdate(), [this, customer] {
            // The pointer is polled on every update and compared in screen coordinates, which is
            // why the area is first converted from its canvas to the screen.
            const bool isInside = ScreenArea().Contains(Engine::Input::mousePosition());
            // The exchange stores the new state and returns the old one, so a signal goes out only
            // on a change: outside, inside, inside, outside gives one enter and one exit.
            if (std::exchange(_isHovered, isInside) == isInside) return;
            (isInside ? customer->onPointerEnter() : customer->onPointerExit()).OnNext();
        });
    }

private:
    /// Measured again only when the area has been moved or resized, or the window has: a new window size moves the
    /// area on the screen while leaving it where it is on its canvas.
    const Engine::Rect& ScreenArea() {
        const Measure version{dragAnDropArea->worldVersion(), dragAnDropArea->subtreeVersion(), Engine::Screen::size()};
        // An empty optional differs from any measure, so the first call after a bind always
        // computes the rectangle. Later calls reuse it until one of the three parts changes.
        if (std::exchange(_measuredVersion, version) != version) {
            _screenArea = ViewUtility::ScreenRect(ViewUtility::CanvasOf(*this), *dragAnDropArea);
        }
        return _screenArea;
    }

    struct Measure {
        uint32_t worldVersion = 0;
        uint32_t subtreeVersion = 0;
        Engine::Vector2 screen;
        bool operator==(const Measure&) const = default;
    };

    // Empty from a bind until the first update; afterwards it describes the state for which the
    // cached rectangle holds.
    std::optional<Measure> _measuredVersion;
    Engine::Rect _screenArea;
    bool _isHovered = false;
};

/// Gives the bubble of an order for fine wares a look of its own.
class HUDCustomerView final : public View<CustomerViewModel> {
public:
    Handle<Engine::Image> bubbleBg;
    Handle<Engine::Image> bubbleBg2;
    Engine::Color commonColor = Engine::Color::white;
    Engine::Color rareColor = Engine::Color::white;
    std::shared_ptr<Engine::Sprite> commonSprite;
    std::shared_ptr<Engine::Sprite> rareSprite;

    void Bind(const std::shared_ptr<CustomerViewModel>& customer, ITypedBinder&, Bindings& container) override {
        // Repeated values are dropped, so the images are touched only when the order changes
        // between common and rare.
        WhileBound(*this, container, customer->hasHighQualityDesire().DistinctUntilChanged(), [this](bool isRare) {
            for (const auto& image : {bubbleBg, bubbleBg2}) {
                image->SetSprite(isRare ? rareSprite : commonSprite);
                image->SetColor(isRare ? rareColor : commonColor);
            }
        });
    }
};

/// Shows the parts of an ordered ware that go with its quality.
class WareItemView final : public View<IWareItemViewModel> {
public:
    struct QualitySpecificSetup {
        /// Matches each quality whose id it contains.
        std::string qualityIdMatch;
        Handle<SceneObject> targetObject;
        bool inverted = false;
    };

    // Entries are applied in order and independently of each other, so several objects may show at
    // once. If two entries share a target, the later one decides.
    std::vector<QualitySpecificSetup> setupItems;

    // The quality is read once, during the bind. Nothing is subscribed here, so another quality
    // shows only after another bind.
    void Bind(const std::shared_ptr<IWareItemViewModel>& ware, ITypedBinder&, Bindings&) override {
        for (const QualitySpecificSetup& setup : setupItems) {
            // The ware's id is searched for inside the setup's text, not the other way round: a
            // text of "RareEpic" matches the ids "Rare" and "Epic". An empty id is found in any
            // text, so it matches every entry.
            const bool matches = setup.qualityIdMatch.find(ware->qualityRefId()) != std::string::npos;
            // A plain entry shows its object on a match, and an inverted one shows it when there
            // is no match.
            setup.targetObject->SetActive(matches != setup.inverted);
        }
    }
};

/// Starts a consumable's drag on a press, and reports where its button is.
class HUDConsumableView final : public View<IConsumableViewModel> {
public:
    Handle<Engine::Button> button;

    void Bind(const ConsumablePtr& consumable, ITypedBinder& binder, Bindings& container) override {
        binder.BindButtonToActionMouseDown(consumable->useConsumable(), button, container);
        // Reported once right away, so the consumable has a position before the first update
        // compares against it.
        Report(*consumable);
        WhileBound(*this, container, Rx::EveryUpdate(), [this, consumable] {
            // The distance is taken from the position that the consumable holds, not from the last
            // frame, so slow drift adds up: with steps of 0.04 the third one reports, as 0.12
            // squared is 0.0144.
            if ((transform().position() - consumable->position()).sqrMagnitude() > MinSquaredMove) Report(*consumable);
        });
    }

private:
    // The square of 0.1 units, so that the check on every update needs no square root.
    static constexpr float MinSquaredMove = 0.01f;

    void Report(IConsumableViewModel& consumable) const {
        const Vector3 position = transform().position();
        // Without a game camera there is no game space to convert to, and only the position on the
        // canvas is reported.
        if (const CameraHandle camera = consumable.gameCamera()) {
            consumable.SetGameSpacePosition(ViewUtility::UIToGamePos(ViewUtility::CanvasOf(*this), *camera, position));
        }
        // Set with or without a camera, because the update compares against it. If it were
        // skipped, a button that had moved would report again on every update.
        consumable.SetPosition(position);
    }
};

/// Counts a sale up as its animation calls for each amount, and then sends the coins off.
class CustomerServedEventView final : public View<ICustomerServedEventViewModel> {
public:
    Handle<AnimationEventReciever> eventReceiver;
    Handle<Engine::Animator> animator;
    Handle<SceneObject> income;
    Handle<Engine::Label> incomeText;
    Handle<SceneObject> coin;
    Handle<SceneObject> bonus;
    Handle<SceneObject> tips;
    std::string coinVfxEvent;

    // The base income shows at once; bonus and tips are added when the animation raises their
    // events. A sale of 10 with a bonus of 5 and tips of 2 reads 10, then 15, then 17. The coins
    // and the income finish separately, each with its own signal.
    void Bind(const std::shared_ptr<ICustomerServedEventViewModel>& sale, ITypedBinder& binder,
              Bindings& container) override {
        // The total outlives a binding, so it must go back to zero before the next sale is
        // counted.
        _shownIncome = 0;
        AddIncome(sale->baseIncome());
        income->SetActive(sale->baseIncome() != 0);
        bonus->SetActive(sale->bonusIncome() != 0);
        tips->SetActive(sale->tipsIncome() != 0);
        animator->SetInteger("base", sale->baseIncome());
        animator->SetInteger("bonus", sale->bonusIncome());
        animator->SetInteger("tips", sale->tipsIncome());
        // True runs the animation at normal speed and false freezes it, which also holds back the
        // animation events that the steps below wait for.
        WhileBound(*this, container, sale->gameplayPaused(),
                   [this](bool isRunning) { animator->speed = isRunning ? 1 : 0; });

        // With nothing to count, both completions are sent at once and no event is awaited, so
        // whoever listens for them does not depend on an animation.
        if (sale->baseIncome() == 0 && sale->bonusIncome() == 0 && sale->tipsIncome() == 0) {
            sale->onCoinVfxAnimComplete().OnNext();
            sale->onIncomeAnimComplete().OnNext();
            return;
        }
        // Only the first occurrence of each event counts; an animation that repeats "addBonus"
        // would otherwise add the bonus twice.
        const auto onFirst = [&](const char* event, std::function<void()> act) {
            WhileBound(*this, container, eventReceiver->ObserveAnimationEvent(event).Take(1), std::move(act));
        };
        // Made anew for each bind, because the pointer itself later tells this sale's coins from
        // other effects.
        const auto coins = std::make_shared<VfxData>(VfxData{coinVfxEvent, coin});
        const IVfxTransformCollection& effects = Base::Deref(binder.vfxTransforms());
        onFirst("addBonus", [this, sale] { AddIncome(sale->bonusIncome()); });
        onFirst("addTips", [this, sale] { AddIncome(sale->tipsIncome()); });
        // The trigger is copied into the handler, which therefore keeps no reference to the local
        // variables of this method.
        onFirst("coinVfx", [coins, trigger = effects.triggerVfx()] { trigger.OnNext(coins); });
        onFirst("complete", [sale] { sale->onIncomeAnimComplete().OnNext(); });
        // The stream carries the completions of other effects too, so they are filtered by
        // pointer. Subscribing during the bind, before the animation can send the coins, means
        // that even an effect that lands at once is noticed.
        effects.onVfxComplete()
            .Where([coins](const std::shared_ptr<VfxData>& landed) { return landed == coins; })
            .Take(1)
            .Subscribe([sale] { sale->onCoinVfxAnimComplete().OnNext(); })
            .AddTo(container);
    }

private:
    void AddIncome(int32_t amount) {
        _shownIncome += amount;
        incomeText->SetText(std::to_string(_shownIncome));
    }

    // Wider than the amounts added to it, so the sum of three 32-bit incomes cannot overflow.
    int64_t _shownIncome = 0;
};

/// Plays the animation for a gain or a loss of reputation.
class CustomerReputationChangeEventView final : public View<ICustomerReputationChangeEventViewModel> {
public:
    Handle<AnimationEventReciever> eventReceiver;
    Handle<Engine::Animator> animator;
    Handle<SceneObject> reputation;

    void Bind(const std::shared_ptr<ICustomerReputationChangeEventViewModel>& change, ITypedBinder&,
              Bindings& container) override {
        // A change of zero hides the icon, but the view still waits for the animation's "complete"
        // event before it reports the end.
        reputation->SetActive(change->reputationDelta() != 0);
        animator->SetInteger("reputation", change->reputationDelta());
        eventReceiver->ObserveAnimationEvent("complete")
            .Subscribe([change] { change->onComplete().OnNext(); })
            .AddTo(container);
    }
};

/// Lets an amount of coins rise and fade, and then ends its view model.
class HUDCoinsAnimationView final : public View<HUDCoinsAnimationViewModel> {
public:
    Handle<Engine::Label> coinsText;
    Handle<Engine::Image> coinsIcon;
    Handle<RectTransform> coinsContainer;
    // In seconds. It sets both the pace of the fade and the moment when the view model is
    // disposed.
    float duration = 1;
    float startAlpha = 1;
    float endAlpha = 0;
    float speed = 0;

    void Bind(const std::shared_ptr<HUDCoinsAnimationViewModel>& amount, ITypedBinder&, Bindings& container) override {
        coinsText->SetText("+" + std::to_string(amount->coins()));
        // The view model's duration is the time that has passed, while the view's own field is the
        // full length.
        WhileBound(*this, container, amount->duration().Changes(), [this](float elapsed) {
            // With a length of 2 and 0.5 elapsed, the fade from 1 to 0 stands at 0.75. A length of
            // zero goes straight to the end value instead of dividing by zero.
            const float alpha = Engine::Math::Lerp(startAlpha, endAlpha, duration > 0 ? elapsed / duration : 1);
            SetAlpha(*coinsText, alpha);
            SetAlpha(*coinsIcon, alpha);
            // Each change moves the container by one frame's share of the speed, so the rise keeps
            // its pace only while the elapsed time changes once per frame.
            coinsContainer->SetLocalPosition(coinsContainer->localPosition() + Vector3::up * (DeltaTime() * speed));
        });
        // The timer belongs to the binding: unbinding early cancels it, and the view model is then
        // not disposed from here.
        Rx::Timer(Base::TimeSpan::FromSeconds(duration)).Subscribe([amount] { amount->Dispose(); }).AddTo(container);
    }

private:
    // Only the alpha is replaced, so the graphic keeps its own tint.
    static void SetAlpha(Engine::Graphic& graphic, float alpha) {
        Engine::Color color = graphic.color();
        color.a = alpha;
        graphic.SetColor(color);
    }
};

// Lists each view with its public fields and leaves out its private state. A field that is added
// to a view or renamed must be changed here as well.
void DescribeOverlayViews() {
    using QualitySpecificSetup = WareItemView::QualitySpecificSetup;
    DESCRIBE_CLASS(HudScope, CustomerView).FIELDS(dragAnDropArea);
    DESCRIBE_CLASS(HudScope, HUDCustomerView)
        .FIELDS(bubbleBg, bubbleBg2, commonColor, rareColor, commonSprite, rareSprite);
    // The plus sign is the .NET notation for a nested type, so the prefix and the struct's name
    // together read as WareItemView+QualitySpecificSetup.
    DESCRIBE_STRUCT("Qev.Qaz.UI.Game.WareItemView+", QualitySpecificSetup)
        .FIELDS(qualityIdMatch, targetObject, inverted);
    DESCRIBE_CLASS(HudScope, WareItemView).FIELDS(setupItems);
    DESCRIBE_CLASS(HudScope, HUDConsumableView).FIELDS(button);
    DESCRIBE_CLASS(HudScope, CustomerServedEventView)
        .FIELDS(eventReceiver, animator, income, incomeText, coin, bonus, tips, coinVfxEvent);
    DESCRIBE_CLASS(HudScope, CustomerReputationChangeEventView).FIELDS(eventReceiver, animator, reputation);
    DESCRIBE_CLASS(HudScope, HUDCoinsAnimationView)
        .FIELDS(coinsText, coinsIcon, coinsContainer, duration, startAlpha, endAlpha, speed);
}

}  // namespace Qev::Qaz::UI::Game
