/*
 * Runs the shop's customer places one step at a time. For each occupied place, Simulate first
 * settles a completed order, then advances the timer, whose expiry moves the customer from
 * entering to waiting to leaving. Only then may the queue send in somebody new, so a place vacated
 * in this step can be filled in the same step. The rules resolved from the customer's record
 * decide what a completed order or spent patience leads to, and the interactions object supplies
 * times, tips and reputation.
 */
#include "match/simulation/customers/customer_behaviour.h"

#include "content/database/required.h"
#include "content/records/effects/effect_ref.h"
#include "content/records/shop_records.h"
#include "match/simulation/effects/casting.h"
#include "match/simulation/world/event_utility.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

using Mode = CustomerBehaviourMode;

// Only waiting can be held: entering and leaving run on even for a frozen unit. A place whose unit
// can't be found counts as not held, even with `timerLocked` set.
bool IsTimerHeld(const IWorld& world, const CustomerSlotState& place) {
    if (place.customerBehaviorMode != Mode::AwaitingService) return false;
    const UnitState* unit = world.TryGetUnit(place.unitId);
    return unit && (place.timerLocked || unit->Has(UnitBehaviourFlags::TimeFreeze));
}

void ResolveOnOthers(IWorld& world, int32_t slotId) {
    const EffectRef* effect = CustomerAt(world, slotId).effectOnOthers;
    if (!effect) return;
    const auto& places = world.state().customerSlots;
    const int32_t playerIndex = world.GetUnit(places[slotId].unitId).playerIndex;
    for (int32_t other = 0; other < Base::Count(places); ++other) {
        if (other == slotId || places[other].isFree()) continue;
        const FVector2 chest = world.levelManager().GetCustomerChestPosition(other);
        // Time, place and effect id all go into the seed, so two places hit in the same step get
        // seeds of their own.
        const int32_t seed = CombineSeed32(world.now(), other, HashSeed(effect->id.ToString()));
        ResolveEffectAtPoint(world, effect, chest, chest, FVector2::zero(),
                             CreateCastContext(effect, places[other].unitId, playerIndex, EffectTrigger::None, seed));
    }
}

// The ability and the effect on others run while the mode is still Entering; waiting begins after
// them. Ghosts are left out of `customersEntered`, just as the queue generator leaves them out of
// `customersTotal`, so the two numbers stay comparable.
void WhenEntered(IWorld& world, int32_t slotId) {
    const CustomerRef& customer = CustomerAt(world, slotId);
    if (const CustomerAbilityRef* ability = customer.customerAbility; ability && ability->onEnterShopEffect) {
        world.ActivateCustomerAbility(ability->onEnterShopEffect, ability->castAtPosition, slotId);
    }
    ResolveOnOthers(world, slotId);
    if (!customer.isAGhost) ++world.state().customerQueue.customersEntered;
    world.GetCustomerSlot(slotId).customerBehaviorMode = Mode::AwaitingService;
}

void WhenLeft(IWorld& world, int32_t slotId) {
    // The removal is told only the place's number, so it comes before the place is emptied.
    world.RemoveCustomerUnitFromSlot(slotId);
    world.GetCustomerSlot(slotId).Vacate();
}

// Gives null outside the three zones, and also when the customer has no ability for the zone; the
// caller then casts nothing.
const CustomerAbilityRef* PurchaseAbility(const CustomerRef& customer, CustomerBuyingStage stage) {
    switch (stage) {
        case CustomerBuyingStage::Green: return customer.customerPurchaseAbilityGreen;
        case CustomerBuyingStage::Yellow: return customer.customerPurchaseAbilityYellow;
        case CustomerBuyingStage::Red: return customer.customerPurchaseAbilityRed;
        default: return nullptr;
    }
}

}  // namespace

Simulator_CustomerBehaviour::Simulator_CustomerBehaviour(
    const GameplayConfigRef& config, const MissionRef& mission,
    std::shared_ptr<const ICustomerRulesInteractionsProvider> interactions)
    : _customerConfig(Required(config, &GameplayConfigRef::customerConfig)),
      _mission(mission),
      _interactions(std::move(interactions)),
      _rulesResolver(*_interactions) {}

void Simulator_CustomerBehaviour::Simulate(IWorld& world, FixedPoint dt) {
    const WorldState& state = world.state();
    for (int32_t i = 0; i < Base::Count(state.customerSlots); ++i) {
        const CustomerSlotState& place = state.customerSlots[i];
        if (place.isFree()) continue;
        // The order check precedes the timer, so an order completed in the step in which patience
        // would run out still counts as served. The timer below then already runs for the new
        // mode.
        if (place.customerBehaviorMode == Mode::AwaitingService && Base::Deref(place.buyingData).IsOrderComplete()) {
            WhenCostumerGotAllItems(world, i);
        }
        if (!IsTimerHeld(world, place)) WhenCostumerWaiting(world, dt, i);
    }
    if (!state.customerQueue.incoming.empty()) TryToAddNewCustomer(world, dt);
}

void Simulator_CustomerBehaviour::WhenCostumerWaiting(IWorld& world, FixedPoint dt, int32_t slotId) const {
    CustomerSlotState& place = world.GetCustomerSlot(slotId);
    place.elapsedTime += dt;
    // At most one change of mode happens per call, however large `dt` is.
    if (place.elapsedTime < place.thresholdTime) return;

    if (place.customerBehaviorMode == Mode::Entering) {
        WhenEntered(world, slotId);
    } else if (place.customerBehaviorMode == Mode::AwaitingService) {
        WhenPatienceRanOut(world, slotId);
    } else {
        WhenLeft(world, slotId);
    }
    // The overshoot is carried into the next mode, so step size doesn't stretch the visit: a
    // threshold of 1 reached at 1.05 starts the next mode at 0.05. After WhenLeft the place is
    // free, and TryActivateCustomer sets both elapsed time and threshold anew.
    RestartTimer(world, place, place.elapsedTime - place.thresholdTime);
}

void Simulator_CustomerBehaviour::WhenPatienceRanOut(IWorld& world, int32_t slotId) const {
    const CustomerBehaviourRef& ruleRef = Base::Deref(CustomerAt(world, slotId).customerRulesRef);
    const auto rules = _rulesResolver.ResolveRules(ruleRef);
    rules->TimerExpired(world, ruleRef, slotId);
    // A rule may keep the customer waiting, and then nothing is settled and the caller restarts
    // the wait. If the customer leaves, the stage is already NotWaiting, which the default rules
    // score as a miss.
    if (world.GetCustomerSlot(slotId).customerBehaviorMode == Mode::Leaving) Settle(world, slotId, *rules, 0, false);
}

// Tips, reputation and the purchase ability all depend on the buying stage, which exists only
// while the place is AwaitingService. OrderComplete may change that mode, so it has to come after
// them.
void Simulator_CustomerBehaviour::WhenCostumerGotAllItems(IWorld& world, int32_t slotId) const {
    CustomerSlotState& place = world.GetCustomerSlot(slotId);
    const CustomerRef& customer = CustomerAt(world, slotId);
    const CustomerBehaviourRef& ruleRef = Required(customer, &CustomerRef::customerRulesRef);
    const auto rules = _rulesResolver.ResolveRules(ruleRef);

    const bool isGenerous = _interactions->IsGenerous(world, 0, slotId);
    // A generous customer or player earns tips in any stage; otherwise the rules decide. GiveTips
    // can still return 0 when tips are locked.
    const bool leavesTips = isGenerous || rules->EvaluateTipsAvailability(world, slotId);
    const int32_t tips = leavesTips ? _interactions->GiveTips(world, 0, world.EvaluateTips(*place.buyingData)) : 0;
    Settle(world, slotId, *rules, tips, isGenerous);

    if (const auto* ability = PurchaseAbility(customer, _interactions->EvaluateCustomerBuyingStage(world, slotId))) {
        world.ActivateCustomerAbility(ability->onEnterShopEffect, ability->castAtPosition, slotId);
    }
    rules->OrderComplete(world, ruleRef, slotId);
    // Comes after OrderComplete because the new threshold is looked up by the mode. The time spent
    // waiting isn't carried over.
    RestartTimer(world, place, 0);
}

void Simulator_CustomerBehaviour::Settle(IWorld& world, int32_t slotId, const ICustomerRules& rules, int32_t tips,
                                         bool isGenerous) const {
    const CustomerBuyingData& visit = *world.GetCustomerSlot(slotId).buyingData;
    const ReputationChange change = rules.EvaluateReputationChange(world, slotId);
    const int32_t applied =
        _interactions->ApplyReputationChange(world, change.amount, visit.customerRef, change.chancePct);
    // Reports the change that was really applied, which is 0 after a failed roll or under a lock.
    // The seed is read after ApplyReputationChange, which advances it.
    EventUtility::OnCustomerServed(world, 0, visit, slotId, tips, applied, isGenerous,
                                   world.state().customerQueue.queueGenerationSeed);
}

void Simulator_CustomerBehaviour::RestartTimer(IWorld& world, CustomerSlotState& place, FixedPoint elapsedTime) const {
    place.startTimeMs = world.now();
    place.elapsedTime = elapsedTime;
    place.thresholdTime = _interactions->GetThresholdTime(place.customerBehaviorMode, place.buyingData.get());
}

void Simulator_CustomerBehaviour::TryToAddNewCustomer(IWorld& world, FixedPoint dt) const {
    WorldState& state = world.state();
    CustomerQueueState& queue = state.customerQueue;
    if (!state.customerQueueActive) return;
    // Capping comes before the countdown, so an empty shop benefits in this very step.
    TryToCallNewCustomerIfQueueIsEmpty(state);
    queue.timeTillNextCustomer -= dt;
    if (queue.timeTillNextCustomer > 0) return;

    // This random interval stands if nobody can enter, and so sets when the next attempt is made.
    // A successful entry may replace it below.
    queue.timeTillNextCustomer = Range(FixedPoint(_customerConfig.fillerIntervalSecondsMin),
                                       FixedPoint(_customerConfig.fillerIntervalSecondsMax), queue.queueGenerationSeed);
    queue.queueGenerationSeed = CombineSeed(queue.queueGenerationSeed, Base::Count(queue.incoming), world.now());

    // The queue is stored back to front, so the next customer is the last element. One whose
    // record is already in the shop is passed over and keeps its turn for later, while those
    // behind may overtake; a full shop ends the attempt.
    for (int32_t next = Base::Count(queue.incoming) - 1; next >= 0; --next) {
        const CustomerActivateOutcome outcome = TryActivateCustomer(queue.incoming[next], world);
        if (outcome == CustomerActivateOutcome::NoVacantSpace) return;
        if (outcome == CustomerActivateOutcome::DuplicateCustomer) continue;

        const int32_t earlier = world.GetPlayer(0).statistics->customersEnterered++;
        const auto& intervals = _mission.customerEnterIntervals;
        // The intervals repeat in a cycle: with three of them, the fifth customer has `earlier` =
        // 4 and uses index 1.
        if (!intervals.empty()) queue.timeTillNextCustomer = FixedPoint(intervals[earlier % intervals.count()]);
        // The place shares ownership of the data, so it survives the removal. Returning here
        // admits at most one customer per step.
        Base::RemoveAt(queue.incoming, next);
        return;
    }
}

void Simulator_CustomerBehaviour::TryToCallNewCustomerIfQueueIsEmpty(WorldState& state) const {
    if (!std::ranges::all_of(state.customerSlots, &CustomerSlotState::isFree)) return;
    const FixedPoint longestLull(static_cast<float>(_customerConfig.fillerIntervalWhenQueueIsEmptyMS) / 1000.0f);
    // The minimum only shortens the wait: with 2000 ms configured, 7.5 seconds left become 2,
    // while 1.2 stay 1.2.
    state.customerQueue.timeTillNextCustomer = FixedPoint::Min(state.customerQueue.timeTillNextCustomer, longestLull);
}

CustomerActivateOutcome Simulator_CustomerBehaviour::TryActivateCustomer(
    const std::shared_ptr<CustomerBuyingData>& customer, IWorld& world) const {
    auto& places = world.state().customerSlots;
    const auto holdsSameCustomer = [&](const CustomerSlotState& place) {
        return !place.isFree() && Base::Deref(place.buyingData).customerRef == customer->customerRef;
    };
    // Checked before vacancy, so a duplicate is reported as such even in a full shop, and the
    // caller goes on looking.
    if (std::ranges::any_of(places, holdsSameCustomer)) return CustomerActivateOutcome::DuplicateCustomer;
    const int32_t slotId = Base::FindIndex(places, std::mem_fn(&CustomerSlotState::isFree));
    if (slotId < 0) return CustomerActivateOutcome::NoVacantSpace;

    // The unit takes its level as one byte, so customer levels have to stay within 0 to 255.
    world.AddCustomerUnitInSlot(slotId, static_cast<uint8_t>(customer->customerLevel));
    CustomerSlotState& place = places[slotId];
    place.customerBehaviorMode = Mode::Entering;
    place.timePresenter = Required(Base::Deref(customer->customerRef), &CustomerRef::customerRulesRef).timerPresenter;
    place.elapsedTime = 0;
    place.buyingData = customer;
    place.thresholdTime = _interactions->GetThresholdTime(Mode::Entering, customer.get());
    return CustomerActivateOutcome::Success;
}

}  // namespace Qev::Qaz::Game::Simulation
