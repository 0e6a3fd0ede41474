#pragma once

#include <vector>

#include "match/simulation/state/customer_state.h"

namespace Qev::Qaz::Game::Simulation {

/// Something that happened in the world. An event is kept for 200 ms of simulated time and never changes.
/// Ids can recur later in a match, so tell events apart by identity.
struct Event : Base::Object {
    int32_t id = 0;
    int32_t timestampMS = 0;
};

struct CollectibleCollectedEvent final : Event {
    int32_t playerIndex = 0;
    const CollectibleRef* collectibleRef = nullptr;
    int32_t slotId = 0;
};

/// A collectible has set off towards a slot.
struct CollectibleRolledEvent final : Event {
    const CollectibleRef* collectibleRef = nullptr;
    FVector2 sourcePos;
    int32_t toSlotId = 0;
};

struct CustomerReputationChangeEvent final : Event {
    int32_t playerIndex = 0;
    int32_t slotIndex = 0;
    const CustomerRef* customerRef = nullptr;
    int32_t reputationDelta = 0;
};

/// A customer got the whole order, or gave up waiting for it.
struct CustomerServedEvent final : Event {
    int32_t playerIndex = 0;
    int32_t slotIndex = 0;
    const CustomerRef* customerRef = nullptr;
    std::vector<CustomerOrderPart> items;
    int32_t tips = 0;
    bool isGenerous = false;
};

/// An effect was put on a unit.
struct EffectResolvedOnTargetEvent final : Event {
    int32_t casterUnitId = 0;
    int32_t casterPlayerIndex = 0;
    int32_t targetUnitId = 0;
    int64_t effectId = 0;
    const EffectRef* effectRef = nullptr;
};

struct ItemMergedInSlotEvent final : Event {
    int32_t fromUnitId = 0;
    int32_t toUnitId = 0;
    int32_t slotId = 0;
    const WareRef* producedWare = nullptr;
};

struct SlotTapEvent final : Event {
    int32_t slotId = 0;
};

/// A spawner was used, whatever came of it.
struct SpawnedTickedEvent final : Event {
    int32_t playerIndex = 0;
    int32_t spawnerIndex = 0;
    const WareSpawnerRef* spawnerRef = nullptr;
};

/// The outcome of one attempt of a spawner to make a ware.
struct SpawnerEvent : Event {
    int32_t playerIndex = 0;
    int32_t spawnerIndex = 0;
    const WareSpawnerRef* spawnerRef = nullptr;
};

struct SpawnerCreatedWareEvent final : SpawnerEvent {
    int32_t resultUnitId = 0;
};

struct SpawnerSkippedWareEvent final : SpawnerEvent {};

struct StarAcquiredEvent final : Event {
    int32_t playerIndex = 0;
};

struct UnitDeathEvent final : Event {
    int32_t unitId = 0;
};

struct WareSoldEvent final : Event {
    int32_t playerIndex = 0;
    int32_t customerSlotId = 0;
    int32_t soldUnitId = 0;
};

}  // namespace Qev::Qaz::Game::Simulation
