/*
 * Backs the overlays that play when a customer pays or an item is collected, and finds the events
 * that start them. An overlay with coins has the controller hold them on construction and release
 * them when they land, so the counter does not run ahead of the animation. The views report
 * progress through subjects, and onComplete tells the owner that the overlay may go.
 * ObserveNewEvents compares each published world with the one before it to pick out the fresh
 * events.
 */
#include "match/hud/elements/event_flights.h"

#include "base/format.h"
#include "content/records/records.h"
#include "match/presentation/sound/sound_manager.h"
#include "match/simulation/effects/expression_evaluator.h"

namespace Qev::Qaz::UI::Game {

namespace {

using EventPtr = std::shared_ptr<const Event>;

// The member pointer selects which income is added up, so one loop serves both the base and the
// bonus.
int32_t Sum(const std::vector<CustomerOrderPart>& order, int32_t CustomerOrderPart::*income) {
    int32_t sum = 0;
    for (const CustomerOrderPart& part : order) sum = Base::WrappingAdd(sum, part.*income);
    return sum;
}

// Picks the quality with the highest price multiplier; on a tie the earlier part wins. Parts
// without a quality are skipped, and if none has one there is no praise.
ICustomerServedEventViewModel::Label PraiseFor(const std::vector<CustomerOrderPart>& order) {
    const WareQualityRef* best = nullptr;
    for (const CustomerOrderPart& part : order) {
        const WareQualityRef* quality = part.receivedQuality;
        if (quality && (!best || quality->priceMultiplier > best->priceMultiplier)) best = quality;
    }
    if (!best) return std::nullopt;
    return Vyx::Localization::LocalizedStringId(best->lidCustomerServed);
}

}  // namespace

CustomerServedEventViewModel::CustomerServedEventViewModel(const CustomerServedEvent& event, const ILevelManager& level,
                                                           CameraHandle gameCamera,
                                                           std::shared_ptr<IHudController> controller,
                                                           std::shared_ptr<IClock> clock, const IHudModel& hud)
    : AnchoredViewModel(std::move(gameCamera), level.GetCustomerPosition(event.slotIndex)),
      _baseIncome(Sum(event.items, &CustomerOrderPart::baseIncome)),
      _bonusIncome(Sum(event.items, &CustomerOrderPart::bonusIncome)),
      _tipsIncome(event.tips),
      _isGenerous(event.isGenerous),
      _clock(std::move(clock)),
      _eventHiglighted(hud.isServedEventHighlighted()),
      _bonusLabel(PraiseFor(event.items)) {
    // Hold and release must use the same amount, so it is computed once and captured. A base of
    // 10, a bonus of 3 and tips of 2 hold 15 coins.
    const int32_t total = Base::WrappingAdd(Base::WrappingAdd(_baseIncome, _bonusIncome), _tipsIncome);
    controller->HoldCoins(event.playerIndex, total);
    _onCoinVfxAnimComplete
        .Subscribe([controller, player = event.playerIndex, total] { controller->ReleaseCoins(player, total); })
        .AddTo(*this);
    // The two animations may finish in either order. CombineLatest stays silent until both have
    // reported, and Take(1) lets completion through once.
    _onIncomeAnimComplete.CombineLatest(_onCoinVfxAnimComplete, [](Rx::Unit, Rx::Unit) { return Rx::Unit(); })
        .Take(1)
        .Subscribe([onComplete = _onComplete] { onComplete.OnNext(); })
        .AddTo(*this);
}

// Samples the clock ten times a second. Repeats are dropped by time scale and not by the answer,
// so a change from 1 to 0.5 emits true again.
Rx::Observable<bool> CustomerServedEventViewModel::gameplayPaused() const {
    return Rx::Interval(Base::TimeSpan::FromMilliseconds(100))
        .Select([clock = _clock] { return clock->timeScale(); })
        .DistinctUntilChanged()
        .Select([](float timeScale) { return timeScale > 0.01f; });
}

IngredientCollectedEventViewModel::IngredientCollectedEventViewModel(
    const CollectibleCollectedEvent& event, const WorldProperty& world, const ILevelManager& level,
    CameraHandle gameCamera, ISoundManager* soundManager, const std::shared_ptr<IHudController>& controller,
    const std::shared_ptr<IHudModel>& hud)
    : _gameCamera(std::move(gameCamera)), _startPos(level.GetSlotData(event.slotId).position.To<Vector3>()) {
    const CollectibleRef& collectible = Base::Deref(event.collectibleRef);
    if (const auto* consumable = dynamic_cast<const ConsumableRef*>(&collectible)) {
        // Only the HUD knows where its consumable buttons are.
        if (!hud) throw Base::ArgumentNullException("hud");
        // The target is looked up with each published world, so it follows the button if that
        // moves. Until the button has registered its position, the target is zero.
        _endPos = world.Select([hud, consumable](const WorldPtr& current) {
            return hud->GetConsumablePosition(current->GetConsumableSlotByRef(consumable)).value_or(Vector3::zero);
        });
    } else if (const auto* coins = dynamic_cast<const Collectibles::CoinsCollectibleRef*>(&collectible)) {
        _endPos = Rx::Return(hud ? hud->coinsPosition() : level.GetCoinsPosition().To<Vector3>());
        if (controller) {
            // The amount is an expression, evaluated once against the world that is current at
            // construction, so later changes in the world do not alter what is held.
            HoldCoins(controller, event.playerIndex,
                      Base::ToInt32(world.value()->evaluator().Eval(event.playerIndex, coins->coins)));
        }
    } else {
        throw Base::NotSupportedException(
            Base::Format("Unhandled collectible {0} of type {1}", collectible.id, collectible.className()));
    }
    Vyx::SoundManager::PlaySound(soundManager, collectible.collectSfx);
    _icon = Base::Deref(collectible.wareRef).gameplayIcon;
}

// The release sits in a token that is cleared both on landing and on disposal. Coins of a flight
// that is cut short are thus given back too, and a landing followed by disposal releases them
// once. The action captures its own copy of the controller pointer, which keeps the controller
// alive until then.
void IngredientCollectedEventViewModel::HoldCoins(const std::shared_ptr<IHudController>& controller,
                                                  int32_t playerIndex, int32_t amount) {
    controller->HoldCoins(playerIndex, amount);
    _holdCoinsToken.Set(Base::Disposable::Create([=] { controller->ReleaseCoins(playerIndex, amount); }));
    _onComplete.Subscribe([this] { TryDisposeHoldCoinsToken(); }).AddTo(*this);
    OnDispose([this] { TryDisposeHoldCoinsToken(); });
}

Rx::Observable<EventPtr> ObserveNewEvents(const WorldProperty& world) {
    return Rx::Create<EventPtr>([world](const Rx::Observer<EventPtr>& observer) {
        // Ids recur, so events are told apart by identity.
        return world.Subscribe([observer, known = std::make_shared<std::vector<EventPtr>>()](const WorldPtr& current) {
            std::vector<EventPtr> present;
            for (const auto& [id, event] : current->state().events) present.push_back(event);
            // Each subscription has its own list, which starts empty, so the first world reports
            // every event in it. The list owns its events, so a new event cannot reuse the address
            // of one it is compared with. It is replaced before observers are called. If it held A
            // and B and the world now has B and C, only C is sent.
            const std::vector<EventPtr> before = std::exchange(*known, present);
            for (const EventPtr& event : present) {
                if (std::ranges::find(before, event) == before.end()) observer.OnNext(event);
            }
        });
    });
}

}  // namespace Qev::Qaz::UI::Game
