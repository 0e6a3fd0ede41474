#pragma once

#include "content/records/effects/effect_ref.h"

namespace Vyx::Portable::Reference {

/// Gives coins to the caster's player, or takes them away.
struct AddCoinsEffectRef : EffectRef {
    Text tag;
    Text amount;
};

/// Casts an effect at the position of its own caster.
struct AdditionalIncomeEffectRef : EffectRef {
    const EffectRef* addCoinsEffect = nullptr;
};

/// Gives a customer `offset` seconds plus `percent` of the full waiting time back.
struct ChangeCustomerTimerEffectRef : EffectRef {
    Text percent;
    Text offset;
};

/// Rewrites a customer's order: to `replacements`, or without any to the order of the casting customer.
struct ReplaceDesiredItemEffectRef : EffectRef {
    List<const WareRef*> replacements;
    /// Repeats over the replacements.
    List<const WareQualityRef*> qualityPattern;
};

/// Sends a collectible to a random empty slot.
struct GiveCollectibleEffectRef : EffectRef {
    const CollectibleRef* collectible = nullptr;
    int32_t deliveryTimeMs = 0;
};

/// Collects the target ware for its owner.
struct TakeCollectibleEffectRef : EffectRef {};

}  // namespace Vyx::Portable::Reference
