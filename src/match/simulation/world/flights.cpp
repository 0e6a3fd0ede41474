/*
 * Moves wares through the air and sets them down once their time is up. Starting a delivery or a
 * transition only appends a record to the world state; the two simulators go through those records
 * on every call and finish the due ones. A delivery describes a ware that does not exist yet and
 * is created on arrival, while a transition names an existing ware that was lifted out of its
 * slot. Such a ware belongs to no slot until it lands, and only its id links it to the flight.
 */
#include "base/numeric.h"
#include "content/records/shop_records.h"
#include "match/simulation/effects/casting.h"
#include "match/simulation/world/event_utility.h"
#include "match/simulation/world/simulators.h"
#include "match/simulation/world/world.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

// Links ware and slot in both directions and moves the unit to the slot's position, undoing what
// TransitionWare took apart.
void Land(IWorld& world, const WareTransitionState& flight) {
    // Clearing comes before linking; the other way round it would hit the ware that has just
    // landed.
    world.CleanupSlot(flight.targetSlotId);
    FieldSlot& slot = world.GetSlot(flight.targetSlotId);
    slot.wareState = world.state().wareItems.At(flight.transitionedItemId);
    WareState& ware = *slot.wareState;
    ware.isInSlot = true;
    ware.slotId = slot.id;
    world.GetUnit(ware.id).position = slot.position;

    // The effect is optional. Its target is the slot's own unit, while the landed ware and its
    // player go into the cast context.
    if (const EffectRef* effect = flight.transitionEndEffectRef) {
        ResolveEffectOnTarget(world, effect, slot.unitId, slot.position, FVector2::zero(),
                              CreateCastContext(effect, ware.id, ware.playerIndex, EffectTrigger::None, flight.id));
    }
}

}  // namespace

void World::DeliverWareItem(int32_t playerIndex, FVector2 sourcePos, int32_t slotId, const WareRef* wareRef,
                            const WareQualityRef* quality, int32_t deliveryTimeMs, EffectRefs effects) {
    // Checked before the counter moves, so a refused delivery leaves the player and the queue
    // unchanged.
    if (!IsSlotEmpty(slotId)) throw Base::Exception(Base::Format("Slot {0} is not free for summon", slotId));
    PlayerState& player = GetPlayer(playerIndex);
    // Raised before the id is built from it, so two deliveries in the same step still get
    // different inputs: from a count of 4, they use 5 and 6.
    ++player.totalBuildingCount;
    state().itemDeliveries.push_back({.id = CombineSeed32(player.index, player.totalBuildingCount),
                                      .slotId = slotId,
                                      .sourcePos = sourcePos,
                                      .startTimestampMS = now(),
                                      .finishTimestampMS = Base::WrappingAdd(now(), deliveryTimeMs),
                                      .wareRef = wareRef,
                                      .quality = quality,
                                      .effects = std::move(effects),
                                      .playerIndex = playerIndex});
}

void World::DeliverCollectible(int32_t playerIndex, FVector2 sourcePos, int32_t toSlotId,
                               const CollectibleRef* ingredient, int32_t deliverTimeMs, int64_t seed) {
    const WareRef& ware = Base::Deref(Base::Deref(ingredient).wareRef);
    DeliverWareItem(playerIndex, sourcePos, toSlotId, &ware, defaultWareQuality(), deliverTimeMs,
                    {ware.spawnEffectRef});
    // Comes after the delivery, whose exception for an occupied slot thus leaves no event behind.
    EventUtility::OnCollectibleRolled(*this, ingredient, sourcePos, toSlotId, seed);
}

void World::TransitionWare(int32_t slotFrom, int32_t slotTo, int32_t durationMS, std::string template_,
                           const EffectRef* transitionEndEffectRef) {
    FieldSlot& from = GetSlot(slotFrom);
    // Empties the slot and keeps the ware in one step. An empty source slot ends the call without
    // a flight.
    const auto ware = std::exchange(from.wareState, nullptr);
    if (!ware) return;

    // While these two are unset CanSell refuses the ware. Land sets them again.
    ware->isInSlot = false;
    ware->slotId = NoSlot;
    state().itemTransitions.push_back({.id = CombineSeed32(now(), slotFrom, slotTo),
                                       .targetSlotId = slotTo,
                                       .fromSlotId = slotFrom,
                                       .sourcePosition = from.position,
                                       .startTimestampMS = now(),
                                       .finishTimestampMS = Base::WrappingAdd(now(), durationMS),
                                       .transitionedItemId = ware->id,
                                       .template_ = std::move(template_),
                                       .transitionEndEffectRef = transitionEndEffectRef});
}

std::optional<int32_t> World::TryFindUnitTransition(int32_t unitId) const {
    const auto& flights = state().itemTransitions;
    const auto flight = std::ranges::find(flights, unitId, &WareTransitionState::transitionedItemId);
    return flight != flights.end() ? std::optional(flight->id) : std::nullopt;
}

void Simulator_DeliverItems::Simulate(IWorld& world, FixedPoint) {
    auto& deliveries = world.state().itemDeliveries;
    // Runs from the end so that removing entry i does not disturb the lower indices still to be
    // visited.
    for (int32_t i = Base::Count(deliveries) - 1; i >= 0; --i) {
        const WareDeliveryState& delivery = deliveries[i];
        // The comparison is strict: a delivery that finishes at 1000 is still waiting when the
        // clock shows 1000 and is carried out at 1001.
        if (delivery.finishTimestampMS >= world.now()) continue;
        world.CreateWareInSlot(delivery.playerIndex, delivery.slotId, delivery.wareRef, delivery.quality,
                               delivery.effects);
        ++world.GetPlayer(delivery.playerIndex).statistics->totalItemsSummoned;
        // Removal comes last because `delivery` refers to this very entry.
        Base::RemoveAt(deliveries, i);
    }
}

void Simulator_TransitionItems::Simulate(IWorld& world, FixedPoint) {
    auto& flights = world.state().itemTransitions;
    for (int32_t i = Base::Count(flights) - 1; i >= 0; --i) {
        const WareTransitionState& flight = flights[i];
        // When the unit is no longer alive the flight is dropped at once, whatever its finish
        // time, without touching the target slot or casting the end effect.
        if (world.GetUnit(flight.transitionedItemId).activity == UnitActivity::Alive) {
            if (flight.finishTimestampMS >= world.now()) continue;
            Land(world, flight);
        }
        Base::RemoveAt(flights, i);
    }
}

}  // namespace Qev::Qaz::Game::Simulation
