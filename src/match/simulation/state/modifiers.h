#pragma once

#include <variant>

#include "match/simulation/names.h"

namespace Qev::Qaz::Game::Simulation {

/// What a modifier effect does to its unit, with the formulas of its record worked out.
template <class TRef>
struct Modifier {
    const TRef* effectRef = nullptr;

    bool operator==(const Modifier&) const = default;
};

struct EffectTimeScaleModifier : Modifier<ModifyEffectTimeScaleEffectRef> {
    FixedPoint timeScaleCoef;

    bool operator==(const EffectTimeScaleModifier&) const = default;
};

struct UnitBehaviourModifier : Modifier<ModifyUnitBehaviourEffectRef> {};

struct ModifyCustomerTipsMultiplier : Modifier<ModifyCustomerTipsMultiplerEffectRef> {
    FixedPoint coef;

    bool operator==(const ModifyCustomerTipsMultiplier&) const = default;
};

struct ModifyCustomerPriceMultiplier : Modifier<ModifyCustomerPriceMultiplierEffectRef> {
    FixedPoint coef;

    bool operator==(const ModifyCustomerPriceMultiplier&) const = default;
};

/// Any modifier. A value, because every unit's modifiers are rebuilt in every step.
using IModifier = std::variant<EffectTimeScaleModifier, UnitBehaviourModifier, ModifyCustomerTipsMultiplier,
                               ModifyCustomerPriceMultiplier>;

}  // namespace Qev::Qaz::Game::Simulation
