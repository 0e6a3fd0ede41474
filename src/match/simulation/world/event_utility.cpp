/*
 * Turns things that happen in the simulation into event objects in the world's event table. Each
 * function builds a seed from what identifies the occurrence, and the event's id is drawn from
 * that seed and the event class, so the same inputs give the same id again. The event is stamped
 * and stored first and filled in afterwards through a reference, so the fields must be set before
 * control returns to code that reads events.
 */
#include "match/simulation/world/event_utility.h"

#include "base/numeric.h"
#include "match/simulation/effects/seeds.h"

namespace Qev::Qaz::Game::Simulation::EventUtility {
namespace {

// Mixing in the class lets one seed serve events of different classes, as when a spawner's tick
// and its outcome share their numbers.
int32_t EventId(const Base::Type& eventClass, int64_t seed) {
    return DrawId(CombineSeed(seed, TypesCache::GetSeed(eventClass)));
}

/// Records a new event and returns it, to be filled in.
template <class TEvent>
TEvent& Raise(IWorld& world, int64_t seed) {
    const auto event = std::make_shared<TEvent>();
    AddEvent(world, event, seed);
    // The reference outlives the local pointer because the table shares ownership of the event.
    // Use it only to fill the event in, as the table drops events with age.
    return *event;
}

template <class TEvent>
TEvent& RaiseForSpawner(IWorld& world, int32_t playerIndex, int32_t spawnerIndex, const WareSpawnerRef* spawnerRef,
                        int64_t seed) {
    // A spawner that makes nothing moves no counter on, so two effects that run it in one step bring the same seed.
    while (world.state().events.ContainsKey(EventId(Base::TypeOf<TEvent>(), seed))) seed = Base::WrappingAdd(seed, 1);
    // The seed is now free for this class: if the ids for 40 and 41 are taken, the event is stored
    // under 42. The probe above must use the same class as this call, or it would check the wrong
    // ids.
    auto& event = Raise<TEvent>(world, seed);
    event.playerIndex = playerIndex;
    event.spawnerIndex = spawnerIndex;
    event.spawnerRef = spawnerRef;
    return event;
}

}  // namespace

// The id comes from the event's runtime class, so a caller may pass a pointer to the base. Id and
// time are set before the move, after which the table holds the event as const.
void AddEvent(IWorld& world, std::shared_ptr<Event> event, int64_t seed) {
    const int32_t id = EventId(event->GetType(), seed);
    event->id = id;
    event->timestampMS = world.now();
    world.state().events.Add(id, std::move(event));
}

// Gives the id that OnEffectResolvedOnTarget stores its event under, so the event can be looked up
// from the effect alone. Both must keep using the bare instance id as the seed.
int32_t EffectResolvedEventId(int64_t effectInstanceId) {
    return EventId(Base::TypeOf<EffectResolvedOnTargetEvent>(), effectInstanceId);
}

void OnUnitDeath(IWorld& world, int32_t unitId) { Raise<UnitDeathEvent>(world, unitId).unitId = unitId; }

void OnSpawnerTicked(IWorld& world, int32_t playerIndex, int32_t spawnerIndex, const WareSpawnerRef* spawnerRef,
                     int32_t seed) {
    RaiseForSpawner<SpawnedTickedEvent>(world, playerIndex, spawnerIndex, spawnerRef,
                                        CombineSeed32(playerIndex, spawnerIndex, seed));
}

void OnSpawnerCreatedWare(IWorld& world, int32_t playerIndex, int32_t spawnerIndex, const WareSpawnerRef* spawnerRef,
                          int32_t resultUnitId, int64_t seed) {
    auto& event = RaiseForSpawner<SpawnerCreatedWareEvent>(world, playerIndex, spawnerIndex, spawnerRef,
                                                           CombineSeed(playerIndex, spawnerIndex, seed));
    event.resultUnitId = resultUnitId;
}

void OnSpawnerSkippedWare(IWorld& world, int32_t playerIndex, int32_t spawnerIndex, const WareSpawnerRef* spawnerRef,
                          int64_t seed) {
    RaiseForSpawner<SpawnerSkippedWareEvent>(world, playerIndex, spawnerIndex, spawnerRef,
                                             CombineSeed(playerIndex, spawnerIndex, seed));
}

// The star count is not kept in the event; it only separates one star of a player from the next.
void OnStarAcquired(IWorld& world, int32_t playerIndex, int32_t starCount) {
    Raise<StarAcquiredEvent>(world, CombineSeed32(playerIndex, starCount)).playerIndex = playerIndex;
}

void OnWareSold(IWorld& world, int32_t playerIndex, int32_t customerSlotId, int32_t soldUnitId) {
    auto& event = Raise<WareSoldEvent>(world, CombineSeed32(playerIndex, customerSlotId, soldUnitId));
    event.playerIndex = playerIndex;
    event.customerSlotId = customerSlotId;
    event.soldUnitId = soldUnitId;
}

// Copies ids and the record's address rather than holding the effect, so the event stays readable
// after the effect is gone.
void OnEffectResolvedOnTarget(IWorld& world, const IEffectState& effect, int32_t targetId) {
    auto& event = Raise<EffectResolvedOnTargetEvent>(world, effect.instanceId);
    event.casterUnitId = effect.casterId;
    event.casterPlayerIndex = effect.casterPlayerIndex;
    event.targetUnitId = targetId;
    event.effectId = effect.instanceId;
    event.effectRef = &effect.baseEffectRef();
}

// Raises two events for one customer, also when the customer gave up. The order is copied, so the
// event keeps it after the slot is vacated.
void OnCustomerServed(IWorld& world, int32_t playerIndex, const CustomerBuyingData& customer, int32_t slotIndex,
                      int32_t tips, int32_t reputationDelta, bool isGenerous, int64_t seed) {
    auto& served = Raise<CustomerServedEvent>(world, CombineSeed(slotIndex, seed, 1));
    served.playerIndex = playerIndex;
    served.slotIndex = slotIndex;
    served.customerRef = customer.customerRef;
    served.items = customer.desiredItemsData;
    served.tips = tips;
    served.isGenerous = isGenerous;

    auto& change = Raise<CustomerReputationChangeEvent>(world, CombineSeed(slotIndex, seed, 2));
    change.playerIndex = playerIndex;
    change.slotIndex = slotIndex;
    change.customerRef = customer.customerRef;
    change.reputationDelta = reputationDelta;
}

// The seed is used as given, so the caller must bring a different one for each roll.
void OnCollectibleRolled(IWorld& world, const CollectibleRef* collectibleRef, FVector2 sourcePos, int32_t toSlotId,
                         int64_t seed) {
    auto& event = Raise<CollectibleRolledEvent>(world, seed);
    event.collectibleRef = collectibleRef;
    event.sourcePos = sourcePos;
    event.toSlotId = toSlotId;
}

void OnCollectibleCollected(IWorld& world, int32_t playerIndex, const CollectibleRef* collectibleRef, int32_t slotId,
                            int64_t seed) {
    auto& event = Raise<CollectibleCollectedEvent>(world, seed);
    event.playerIndex = playerIndex;
    event.collectibleRef = collectibleRef;
    event.slotId = slotId;
}

void OnWareSlotTapped(IWorld& world, int32_t slotId) {
    WorldState& state = world.state();
    // Counting before the seed is built gives two taps on one slot in the same step different
    // seeds.
    ++state.tapCounter;
    Raise<SlotTapEvent>(world, CombineSeed32(state.timestampCreatedMS, state.tapCounter, slotId)).slotId = slotId;
}

void OnWareMergedInSlot(IWorld& world, int32_t fromUnitId, int32_t toUnitId, int32_t slotId,
                        const WareRef* producedWare) {
    auto& event = Raise<ItemMergedInSlotEvent>(world, CombineSeed32(fromUnitId, toUnitId));
    event.fromUnitId = fromUnitId;
    event.toUnitId = toUnitId;
    event.slotId = slotId;
    event.producedWare = producedWare;
}

}  // namespace Qev::Qaz::Game::Simulation::EventUtility
