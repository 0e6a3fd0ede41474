#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// The base of the pass-or-fail tests on a unit.
struct BaseSearchFilter : EntityRef {
    bool invert = false;
    bool isEnabledIfNoMoreTargets = false;
};

/// Passes a unit that carries an effect of the mechanic.
struct ContainsEffectMechanicSearchFilter : BaseSearchFilter {
    EffectMechanic effectMechanic{};
};

/// Passes a unit that carries an effect of this very record.
struct ContainsEffectSearchFilter : BaseSearchFilter {
    const EffectRef* effectRef = nullptr;
};

/// Passes a unit that carries an effect with the tag.
struct ContainsEffectTagSearchFilter : BaseSearchFilter {
    Text tag;
};

/// Passes a unit whose current behaviour shares a flag with `behaviourFlag`.
struct ContainsUnitBehaviourSearchFilter : BaseSearchFilter {
    UnitBehaviourFlags behaviourFlag{};
};

/// Passes a unit whose record has any of the tags.
struct ContainsUnitTagsSearchFilter : BaseSearchFilter {
    List<Text> tags;
};

/// Passes a unit made from one of the records.
struct ContainsUnitsSearchFilter : BaseSearchFilter {
    List<const UnitRef*> unitIds;
};

/// Combines other filters with And or Or.
struct SearchFilterGroupSearchFilter : BaseSearchFilter {
    GroupOperation operation{};
    List<const BaseSearchFilter*> subFilterRefs;
};

/// Passes a unit strictly older (`moreThan`) or strictly younger than `lifetime` seconds.
struct UnitLifetimeSearchFilter : BaseSearchFilter {
    float lifetime = 0;
    bool moreThan = false;
};

/// Passes a ware, or the slot of one, of at least the quality.
struct WareQualitySearchFilter : BaseSearchFilter {
    const WareQualityRef* thresholdQuality = nullptr;
};

/// Passes a ware, or the slot of one, of at least the tier; inverted, of at most the tier.
struct WareTierSearchFilter : BaseSearchFilter {
    int32_t thresholdTier = 0;
};

}  // namespace Vyx::Portable::Reference
