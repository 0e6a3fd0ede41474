#pragma once

#include "content/records/effects/effect_ref.h"

namespace Vyx::Portable::Reference {

/// The base of the triggers, each of which names a kind of match event and narrows it.
struct EffectTriggerRef : EntityRef {};

/// For `duration` seconds, casts a child effect whenever one of its triggers matches an event.
struct TriggerEffectRef : EffectRef {
    Text duration;
    const EffectRef* effectRef = nullptr;
    List<const EffectTriggerRef*> triggers;
    /// The most firings; 0 or less for no limit.
    int32_t maxCount = 0;
};

/// Fires when an effect that passes a query is put on any unit.
struct EffectResolvedOnTargetTriggerRef : EffectTriggerRef {
    CaptureEventContextOption captureCasterAs{};
    CaptureEventContextOption captureTargetAs{};
    const QueryEffectRef* effectQuery = nullptr;
};

/// Fires when a merge next to the target's slot produces an accepted ware.
struct MergeAdjasentSlotTriggerRef : EffectTriggerRef {
    bool allowDiagonal = false;
    int32_t minAcceptedTier = 0;
    /// 0 for no upper limit.
    int32_t maxAcceptedTier = 0;
    List<const WareCategoryRef*> acceptedWareCategories;
    List<const WareCategoryRef*> ignoredWareCategories;
};

/// Fires on any merge whose dropped, receiving and resulting wares pass their filters.
struct MergeSlotTriggerRef : EffectTriggerRef {
    List<const BaseSearchFilter*> fromUnitFilters;
    List<const BaseSearchFilter*> toUnitFilters;
    List<const BaseSearchFilter*> resultUnitFilters;
    CaptureEventContextOption captureResultUnitAs{};
};

/// Fires when the trigger effect's own target dies.
struct OnUnitDeathTriggerRef : EffectTriggerRef {
    CaptureEventContextOption captureDeadUnitAs{};
};

/// Fires when a spawner produces a ware that passes the filters.
struct SpawnerCreatedWareTriggerRef : EffectTriggerRef {
    List<const BaseSearchFilter*> filters;
    CaptureEventContextOption captureResultUnitAs{};
};

/// Fires when a spawner ticks.
struct SpawnerTickedTriggerRef : EffectTriggerRef {
    /// Null stands for every spawner, empty for none.
    List<int32_t> relevantSpawnerIndices;
};

/// Fires when a player gains a star.
struct StarAcquiredTriggerRef : EffectTriggerRef {};

/// Fires on every `count`-th match of another trigger.
struct SubtriggerCounterTriggerRef : EffectTriggerRef {
    const EffectTriggerRef* subTriggers = nullptr;
    Text count;
};

/// Fires when the player taps the slot of the target ware.
struct WareSlotTappedTriggerRef : EffectTriggerRef {};

/// Fires when a ware is sold to the casting customer, or with `triggeredByOthers` to anyone.
struct WareSoldTriggerRef : EffectTriggerRef {
    bool triggeredByOthers = false;
    CaptureEventContextOption captureWareAs{};
};

}  // namespace Vyx::Portable::Reference
