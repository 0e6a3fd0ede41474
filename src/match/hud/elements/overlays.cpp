/*
 * Turns the published world into what is drawn over the counter and the board: a customer's order
 * and remaining wait, a developer's text for a slot, and a ware flying to its place. The customer
 * and slot models keep an index and look the state up again as their streams fire, so they outlast
 * whoever or whatever occupies the place. The wait share drives the timer colour, together with
 * thresholds that are refreshed from each world. A delivery instead keeps its own copy of the
 * delivery state and takes only the clock from the world.
 */
#include "match/hud/elements/overlays.h"

#include "base/format.h"
#include "content/records/records.h"
#include "foundation/engine/extensions.h"
#include "match/presentation/board/ware_slots.h"
#include "ui/collections/selection_lists.h"

namespace Qev::Qaz::UI::Game {

namespace {

/// The stretch of the timer, around a threshold, over which one colour turns into the next.
constexpr float TransitionMargin = 0.05f;

std::string DescribeWare(const IReadOnlyWorld& world, const WareState& ware) {
    const WareRef& wareRef = Base::Deref(ware.wareRef);
    std::string text = Base::Format("Tier {0} \nPrice {1} \n", wareRef.tier, std::string(wareRef.sellingPrice));
    // The line appears only when the ingredient found for the ware is a coins collectible; a null
    // or another kind fails the cast and adds nothing.
    if (auto* coins = dynamic_cast<const Collectibles::CoinsCollectibleRef*>(world.FindIngredientFromWare(&wareRef))) {
        text += "Collectable: " + coins->coins + " \n";
    }
    text += Base::Format("Rarity {0} \n", Base::Deref(ware.wareQualityRef).order);
    if (world.GetUnit(ware.id).Has(UnitBehaviourFlags::Immovable)) text += "<color=\"red\">IMMOVABLE</color>\n";
    return text;
}

}  // namespace

std::string WareItemViewModel::icon() const { return _wareRef.gameplayIcon; }

std::string WareItemViewModel::qualityRefId() const { return Base::ToText(_quality.id); }

// The colour list needs at least three entries, in the order fast, middle, slow. The config is
// kept by reference and has to outlive the view model, while the level is only asked for the
// position.
CustomerViewModel::CustomerViewModel(WorldProperty world, int32_t slotIndex, CameraHandle gameCamera,
                                     const ILevelManager& level, WareItemViewModelFactory wareItemFactory,
                                     std::shared_ptr<IHudModel> hud, const IHudCallbacks& callbacks,
                                     const GameplayConfigRef& config)
    : AnchoredViewModel(std::move(gameCamera), level.GetCustomerPosition(slotIndex)),
      _world(std::move(world)),
      _slotIndex(slotIndex),
      _hud(std::move(hud)),
      _config(config),
      _fastColor(ColorExt::FromString(config.timerColorVersions[0])),
      _midColor(ColorExt::FromString(config.timerColorVersions[1])),
      _slowColor(ColorExt::FromString(config.timerColorVersions[2])) {
    // The item factory is copied into the lambda, because items are still made for new orders long
    // after the constructor has returned.
    _desiredItems =
        Add(ToDisposableSelectionCollection(ObserveOrder(), [wareItemFactory](const CustomerOrderPart& part) {
            return wareItemFactory(Base::Deref(part.itemWareRef), Base::Deref(part.requiredQuality), part.isProvided);
        }));
    // Runs for each world, since another customer with other rules may have taken the place.
    _world.Subscribe([this] { ReadThresholds(); }).AddTo(*this);
    _onPointerEnter.Subscribe([slotIndex, entered = callbacks.onCustomerMouseEnter] { entered.OnNext(slotIndex); })
        .AddTo(*this);
    _onPointerExit.Subscribe([slotIndex, left = callbacks.onCustomerMouseExit] { left.OnNext(slotIndex); })
        .AddTo(*this);
    // One refusal stream serves all places, so only this place's index passes, and the number is
    // then dropped.
    _onOrderRefused =
        callbacks.onOrderRefusal.Where([slotIndex](int32_t place) { return place == slotIndex; }).AsUnit();
}

Rx::Observable<std::vector<CustomerOrderPart>> CustomerViewModel::ObserveOrder() const {
    // The filter has to come before the selection: the buying data is dereferenced only while a
    // customer awaits service.
    return _world.Where([this] { return isAwaitingService(); }).Select([this] {
        return Base::Deref(slot().buyingData).desiredItemsData;
    });
}

// Emits for worlds without a waiting customer too, unlike the order stream, so a view can hide an
// order that is no longer current.
Rx::Observable<bool> CustomerViewModel::displayBuyingData() const {
    return _world.Select([this] { return isAwaitingService(); });
}

Rx::Observable<bool> CustomerViewModel::hasHighQualityDesire() const {
    const int32_t common = Base::Deref(_config.wareCommonQuality).order;
    return ObserveOrder().Select([common](const std::vector<CustomerOrderPart>& order) {
        // Strictly above the common quality: with common at order 1, parts of order 1 and 2 give
        // true, and two parts of order 1 give false.
        return std::ranges::any_of(order,
                                   [&](const auto& part) { return Base::Deref(part.requiredQuality).order > common; });
    });
}

Rx::Observable<float> CustomerViewModel::normalizedWaitTime() const {
    return _world.Select([this] { return WaitTimeLeft(); });
}

// A leaving customer counts as full, and a place where nobody awaits service as empty. A zero
// threshold also gives 0, which avoids the division. Otherwise 15 elapsed out of 60 leaves 0.75;
// the result is not clamped, so an overrun goes below 0.
float CustomerViewModel::WaitTimeLeft() const {
    const CustomerSlotState& place = slot();
    if (place.customerBehaviorMode == CustomerBehaviourMode::Leaving) return 1;
    if (!isAwaitingService() || place.thresholdTime == FixedPoint()) return 0;
    return 1 - (place.elapsedTime / place.thresholdTime).ToFloat();
}

// Thresholds are read when a wait share arrives; a change of threshold does not emit a colour by
// itself.
Rx::Observable<Engine::Color> CustomerViewModel::waitTimerColor() const {
    return normalizedWaitTime().Select([this](float left) { return ColorAt(left); });
}

Engine::Color CustomerViewModel::ColorAt(float waitTimeLeft) const {
    // The blend is centred on the threshold: for 0.5 the share is 0 at 0.475, one half at 0.5 and
    // 1 at 0.525.
    const auto shareAbove = [&](float threshold) {
        return (waitTimeLeft - threshold + TransitionMargin / 2) / TransitionMargin;
    };
    // The upper threshold is tested first, so the slow one matters only below its blend. With
    // thresholds 0.5 and 0.2, 0.51 left is 70% of the way from middle to fast, and 0.2 left lies
    // halfway between slow and middle.
    const float fastShare = shareAbove(_fastThreshold.value());
    if (fastShare > 0) return Engine::Color::Lerp(_midColor, _fastColor, fastShare);
    return Engine::Color::Lerp(_slowColor, _midColor, shareAbove(_slowThreshold.value()));
}

// Each early return leaves the previous thresholds in place, so an empty place keeps those of its
// last customer.
void CustomerViewModel::ReadThresholds() {
    const auto& buyingData = slot().buyingData;
    const CustomerRef* customer = buyingData ? buyingData->customerRef : nullptr;
    if (!customer || !customer->customerRulesRef) return;
    const auto& percentages = customer->customerRulesRef->timezoneThresholds;
    if (percentages.isNull()) return;
    // Percentages become shares, and a missing entry counts as 0: a list holding only 60 gives 0.6
    // for fast and 0 for slow.
    const auto share = [&](size_t index) {
        return index < percentages.size() ? static_cast<float>(percentages[index]) / 100 : 0.f;
    };
    _fastThreshold.Set(share(0));
    _slowThreshold.Set(share(1));
}

Rx::Observable<bool> CustomerViewModel::IsPresentedAs(CustomerTimePresenter presenter) const {
    return _world.Select([this, presenter] { return slot().timePresenter == presenter; });
}

Rx::Observable<bool> CustomerViewModel::IsHighlighted(CustomerSlotHighlight part) const {
    // Driven by HUD changes, not by worlds, because the highlights live in the HUD model.
    return _hud->changed().Select([this, part] { return HasFlag(_hud->GetCustomerSlotHighlights(_slotIndex), part); });
}

Rx::Observable<bool> CustomerViewModel::hintEffectEnabled() const {
    return _hud->changed().Select([this] { return _hud->customersHighlighted().Contains(_slotIndex); });
}

Rx::Observable<std::string> CustomerViewModel::debugInfo() const {
    return _world.Select([] { return std::string(); });
}

// The base class is initialised before the members, so the position is read from the world
// parameter before it is moved away.
FieldSlotViewModel::FieldSlotViewModel(WorldProperty world, int32_t slotId, CameraHandle gameCamera,
                                       std::shared_ptr<IHudModel> hud)
    : AnchoredViewModel(std::move(gameCamera), world.value()->GetSlot(slotId).position),
      _world(std::move(world)),
      _slotId(slotId),
      _hud(std::move(hud)) {}

// Only developers switch the text on, so it is not written for every slot in every frame while nobody can see it.
Rx::Observable<std::string> FieldSlotViewModel::debugInfo() const {
    const auto describe = [slotId = _slotId](const WorldPtr& world) {
        const auto& ware = world->GetSlot(slotId).wareState;
        return ware ? DescribeWare(*world, *ware) : std::string("Empty");
    };
    // Switch follows only the newest inner stream, so turning the flag off ends the work per
    // world. The empty stream emits no text, so it does not clear the last one.
    return debugInfoEnabled()
        .Select([world = _world, describe](bool isEnabled) {
            return isEnabled ? world.Select(describe) : Rx::Empty<std::string>();
        })
        .Switch();
}

WareDeliveryViewModel::WareDeliveryViewModel(WorldProperty world, WareDeliveryState delivery,
                                             std::shared_ptr<Views::IWorldWareSlotController> wareSlots,
                                             CameraHandle gameCamera, const ILevelManager& level)
    : _world(std::move(world)),
      _delivery(std::move(delivery)),
      _gameCamera(std::move(gameCamera)),
      _endPos(level.GetSlotData(_delivery.slotId).position.To<Vector3>()) {
    // The slot's controller is looked up at each signal, not once at construction. The shared
    // pointer in the lambda keeps the controllers reachable until then.
    const auto tellSlot = [wareSlots, slotId = _delivery.slotId](bool isFlying) {
        wareSlots->GetController(slotId)->SetIsPlayingSummonAnimation(isFlying);
    };
    // What the start signal sets is cleared by the completion signal, so the two have to come as a
    // pair.
    _onAnimationStart.Subscribe([tellSlot] { tellSlot(true); }).AddTo(*this);
    _onAnimationComplete.Subscribe([tellSlot] { tellSlot(false); }).AddTo(*this);
}

// For a flight from 1000 to 1500, time 1250 gives 0.5. A flight of zero length counts as arrived
// instead of dividing by zero. Times outside the flight give values below 0 or above 1.
Rx::Observable<float> WareDeliveryViewModel::ratio() const {
    const int32_t start = _delivery.startTimestampMS;
    const int32_t length = _delivery.finishTimestampMS - start;
    return _world.Select([start, length](const WorldPtr& world) {
        return length == 0 ? 1.f
                           : static_cast<float>(world->state().timestampSimMS - start) / static_cast<float>(length);
    });
}

std::string WareDeliveryViewModel::icon() const { return Base::Deref(_delivery.wareRef).gameplayIcon; }

}  // namespace Qev::Qaz::UI::Game
