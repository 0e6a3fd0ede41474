#pragma once

#include "content/records/effects/effect_ref.h"

// A slot pattern is a flat list of (x, y) offsets from the target's slot; y grows upwards.

namespace Vyx::Portable::Reference {

/// The base of the rankings that order a search's candidates.
struct SearchPriorityRef : EffectRef {};

/// Ranks the dearest wares first, or with `inverted` the cheapest.
struct SearchPriorityByWarePriceRef : SearchPriorityRef {
    bool inverted = false;
};

/// The abstract base of the effects that find units and cast a child effect on each.
struct SearchEffectBaseRef : EffectRef {
    const EffectRef* childEffect = nullptr;
    /// Cast once when a search finds nobody.
    const EffectRef* fallbackEffect = nullptr;
    EffectRelationshipFilter searchRelationship{};
    List<const BaseSearchFilter*> searchFilters;
    const SearchPriorityRef* searchPriority = nullptr;
    /// Whether a unit that already has the child effect from another source may get it again.
    bool canStack = false;
    /// 0 or less for no limit.
    Text maxTargetCount;
};

/// Searches every ware of the match.
struct SearchWaresEffectRef : SearchEffectBaseRef {};

/// Searches only the unit that it was cast on, which makes it an if-else on that unit.
struct TargetFilterSearchEffectRef : SearchWaresEffectRef {};

/// Searches the wares in a slot pattern.
struct SearchWaresInAreaEffectRef : SearchWaresEffectRef {
    List<int32_t> slots;
};

/// Searches the customers who wait at the counter.
struct SearchCustomersEffectRef : SearchEffectBaseRef {
    bool onlyNeighbours = false;
};

/// The base of the searches over the slots of a slot pattern.
struct SlotPatternSearchEffectBaseRef : SearchEffectBaseRef {
    List<int32_t> slots;
};

/// Searches the slots of a slot pattern, empty or not.
struct SearchSlotsInAreaEffectRef : SlotPatternSearchEffectBaseRef {};

/// Searches fixed slots, named by id, or the wares in them.
struct SearchSlotIndexListRef : SearchEffectBaseRef {
    List<int32_t> slotIndices;
    bool searchWares = false;
};

/// Searches the slots of a pattern, failing that the board's empty slots, failing that the target.
struct SearchRandomEmptySlotEffectRef : SearchEffectBaseRef {
    List<int32_t> prioritySlotPattern;
    bool entireFieldAllowed = false;
    bool targetSelfIfNoEmpty = false;
};

/// Keeps its child effect on waiting customers for `duration` seconds.
struct AuraOnCustomersEffectRef : SearchCustomersEffectRef {
    Text duration;
};

/// Keeps its child effect on the slots of a pattern for `duration` seconds.
struct AuraOnSlotsEffectRef : SearchSlotsInAreaEffectRef {
    Text duration;
};

/// Keeps its child effect on the wares of the match for `duration` seconds.
struct AuraOnWaresEffectRef : SearchWaresEffectRef {
    Text duration;
};

/// Keeps its child effect on the wares in a pattern for `duration` seconds.
struct AuraOnWaresInAreaEffectRef : SearchWaresInAreaEffectRef {
    Text duration;
};

}  // namespace Vyx::Portable::Reference
