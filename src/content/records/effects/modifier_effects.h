#pragma once

#include "content/records/effects/effect_ref.h"

namespace Vyx::Portable::Reference {

/// The base of the effects that change something about their unit while they last.
struct ModifierEffectRef : EffectRef {
    /// Seconds, added to `variableDuration`; a negative sum lasts for the rest of the match.
    float duration = 0;
    Text variableDuration;
};

/// The base of the modifiers of the carrying unit itself.
struct ModifyUnitStatEffectRef : ModifierEffectRef {};

/// Adds behaviour flags to its unit.
struct ModifyUnitBehaviourEffectRef : ModifyUnitStatEffectRef {
    UnitBehaviourFlags behaviour{};
};

/// The base of the modifiers of those effects, cast by the carrying unit, that have `effectTag`.
struct ModifyEffectStatEffectRef : ModifierEffectRef {
    Text effectTag;
};

/// Adds to the time scale, which starts at 1, of the selected effects.
struct ModifyEffectTimeScaleEffectRef : ModifyEffectStatEffectRef {
    float timeScaleCoef = 0;
};

/// Multiplies what its customer pays by (1 + `fixedMultiplier`) * (1 + `variableMultiplier`).
struct ModifyCustomerPriceMultiplierEffectRef : ModifierEffectRef {
    float fixedMultiplier = 0;
    Text variableMultiplier;
};

/// Raises its customer's tips.
struct ModifyCustomerTipsMultiplerEffectRef : ModifierEffectRef {
    /// A fraction despite its name: 0.25 is a quarter more.
    Text bonusPercent;
};

}  // namespace Vyx::Portable::Reference
