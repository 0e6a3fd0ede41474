#pragma once

#include "content/records/effects/effect_ref.h"

namespace Vyx::Portable::Reference {

/// Makes one of the player's spawners produce a run of wares.
struct ProduceWareFromSpawnerEffectRef : EffectRef {
    int32_t relevantSpawnerIndex = 0;
    /// Only the ware at position 0 of the run may come out harmful.
    int32_t startSpawnSequencePosition = 1;
    Text spawnSequenceLengthExpression = "1";
    const EffectRef* addToWaresEffect = nullptr;
};

/// Copies the target ware into a free slot next to it.
struct ReproduceWareEffectRef : EffectRef {
    bool allowDiagonal = false;
    /// Falls back to any empty slot.
    bool allowRandom = false;
    /// The original moves to the free slot and the copy stays behind.
    bool moveOrigin = false;
    const EffectRef* effectOnReproduced = nullptr;
};

/// Places a harmful ware in a random empty slot.
struct SpawnHarmfulWareEffectRef : EffectRef {
    const WareHarmFullRef* harmfulRef = nullptr;
};

/// Destroys the target ware and delivers another into its slot.
struct ReplaceWareEffectRef : EffectRef {
    const WareRef* newWareRef = nullptr;
    /// Climbs the merge chain of `newWareRef` to the tier of the old ware.
    bool matchTier = false;
    int32_t deliveryTimeMs = 0;
};

/// Turns the target ware into another ware of its tier that the mission can spawn.
struct ReplaceByRandomWareEffectRef : EffectRef {};

/// Moves the target ware's quality `orderDelta` steps along the chain of qualities.
struct ChangeQualityEffectRef : EffectRef {
    int32_t orderDelta = 0;
};

/// Moves the casting ware into the target's slot: at once, or as a flight when it has a template and a time.
struct MoveCasterWareToTargetSlotEffectRef : EffectRef {
    Text transitionTemplate;
    /// Flight time per unit of distance.
    int32_t slotTransitMS = 0;
    int32_t baseTransitMS = 0;
    const EffectRef* transitionEndEffectRef = nullptr;
};

/// Groups side-by-side wares that carry this record; each holds the child once per other member.
struct ConnectedSlotEffectRef : EffectRef {
    const EffectRef* childEffect = nullptr;
};

/// Casts its child on (`targetSlot`) or at the first slot of the target's row or column.
struct DisplacedSlotPositionEffectRef : EffectRef {
    DisplacementMode mode{};
    bool targetSlot = false;
    const EffectRef* childEffect = nullptr;
};

/// Loaded, but no match can cast it.
struct SlotToWareEffectRef : EffectRef {
    const EffectRef* childEffect = nullptr;
};

/// Loaded, but no match can cast it.
struct WareToSlotEffectRef : EffectRef {
    const EffectRef* childEffect = nullptr;
};

}  // namespace Vyx::Portable::Reference
