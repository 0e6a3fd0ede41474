#pragma once

#include "content/records/effects/effect_ref.h"

namespace Vyx::Portable::Reference {

/// Casts one of two effects, chosen by a roll against a percentage. Either outcome may be absent.
struct ChanceEffectRef : EffectRef {
    Text chance;
    const EffectRef* successEffect = nullptr;
    const EffectRef* failureEffect = nullptr;
};

/// Casts every effect of a list at once.
struct SetEffectRef : EffectRef {
    List<const EffectRef*> effectRefs;
};

/// Casts a child effect every `interval` seconds, `periods` times (without end for 0 or less).
struct PeriodicEffectRef : EffectRef {
    const EffectRef* effectRef = nullptr;
    Text periods;
    Text interval;
    /// Adds one cast before the first interval has passed.
    bool startsImmediately = false;
};

/// Passes its child on to the target only when the target passes every filter.
struct FilterEffectRef : EffectRef {
    List<const BaseSearchFilter*> filters;
    const EffectRef* childEffect = nullptr;
};

/// Does nothing but last: a marker for filters and queries, or the carrier of a visual.
struct DummyEffectRef : EffectRef {
    float duration = 0;
};

/// Kills its target.
struct InstantDeathEffectRef : EffectRef {};

/// Selects effects by record, mechanic and tag. An empty criterion selects everything.
struct QueryEffectRef : EffectRef {
    EffectMechanics queryMechanics{};
    List<const EffectRef*> queryIds;
    List<Text> queryTags;
};

/// Ends the effects on its target that its query selects.
struct DispelEffectRef : QueryEffectRef {};

/// Lets its unit resist incoming effects that its query selects.
struct ImmunityEffectRef : QueryEffectRef {
    Text duration;
    /// Percent; 0 or less counts as 100.
    Text resistChance;
};

/// The base of the conditions that a conditional effect names.
struct EffectConditionRef : EntityRef {};

/// A condition made of other conditions.
struct AggregateEffectConditionRef : EffectConditionRef {
    List<const EffectConditionRef*> subConditions;
    AggregateConditionMode mode{};
};

/// Pairs conditions with numbers. Loaded, but no match evaluates it.
struct VariantEffectConditionRef : EffectConditionRef {
    Dictionary<const EffectConditionRef*, int32_t> conditionVariants;
};

/// A child effect under a condition. Loaded, but no match can cast it.
struct ConditionalEffectRef : EffectRef {
    const EffectConditionRef* condition = nullptr;
    const EffectRef* childEffect = nullptr;
};

}  // namespace Vyx::Portable::Reference
