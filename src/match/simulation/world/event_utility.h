#pragma once

#include "match/simulation/world/writable_world.h"

/// Records events in the world. An event's id is drawn from a seed, which must not recur within 200 ms for its class.
namespace Qev::Qaz::Game::Simulation::EventUtility {

void AddEvent(IWorld& world, std::shared_ptr<Event> event, int64_t seed);
/// The id that the event of putting this effect instance on a unit gets.
int32_t EffectResolvedEventId(int64_t effectInstanceId);

void OnUnitDeath(IWorld& world, int32_t unitId);
void OnSpawnerTicked(IWorld& world, int32_t playerIndex, int32_t spawnerIndex, const WareSpawnerRef* spawnerRef,
                     int32_t seed);
void OnSpawnerCreatedWare(IWorld& world, int32_t playerIndex, int32_t spawnerIndex, const WareSpawnerRef* spawnerRef,
                          int32_t resultUnitId, int64_t seed);
void OnSpawnerSkippedWare(IWorld& world, int32_t playerIndex, int32_t spawnerIndex, const WareSpawnerRef* spawnerRef,
                          int64_t seed);
void OnStarAcquired(IWorld& world, int32_t playerIndex, int32_t starCount);
void OnWareSold(IWorld& world, int32_t playerIndex, int32_t customerSlotId, int32_t soldUnitId);
void OnEffectResolvedOnTarget(IWorld& world, const IEffectState& effect, int32_t targetId);
/// Records the visit's end and its change of reputation.
void OnCustomerServed(IWorld& world, int32_t playerIndex, const CustomerBuyingData& customer, int32_t slotIndex,
                      int32_t tips, int32_t reputationDelta, bool isGenerous, int64_t seed);
void OnCollectibleRolled(IWorld& world, const CollectibleRef* collectibleRef, FVector2 sourcePos, int32_t toSlotId,
                         int64_t seed);
void OnCollectibleCollected(IWorld& world, int32_t playerIndex, const CollectibleRef* collectibleRef, int32_t slotId,
                            int64_t seed);
void OnWareSlotTapped(IWorld& world, int32_t slotId);
void OnWareMergedInSlot(IWorld& world, int32_t fromUnitId, int32_t toUnitId, int32_t slotId,
                        const WareRef* producedWare);

}  // namespace Qev::Qaz::Game::Simulation::EventUtility
