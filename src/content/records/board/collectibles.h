#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// A ware that its owner collects instead of selling it. No two collectibles have the same ware.
struct CollectibleRef : EntityRef {
    const WareRef* wareRef = nullptr;
    Text collectSfx;
};

namespace Collectibles {

/// Pays coins into the match.
struct CoinsCollectibleRef : CollectibleRef {
    /// A formula; the ware's quality scales the result.
    Text coins;
};

}  // namespace Collectibles

/// A booster: collected or bought as charges, and dropped on a slot or a customer to cast its effect.
struct ConsumableRef : CollectibleRef {
    /// The caster of the effect; its icon is the consumable's.
    const UnitRef* unitRef = nullptr;
    const EffectRef* effect = nullptr;
    /// In seconds.
    float cooldown = 0;
    List<const ConsumableFilterRef*> filters;
    Text tooltip;
    int32_t maxCount = 0;
    /// What each charge given beyond `maxCount` turns into.
    Amounts exchangeReward;
    int32_t order = 0;
};

/// The base of the conditions on where a consumable may be dropped.
struct ConsumableFilterRef : EntityRef {};

/// Needs a number of empty slots on the board.
struct ConsumableEmptySlotsFilter : ConsumableFilterRef {
    int32_t minCount = 0;
};

/// Needs a target of one of these kinds.
struct ConsumableUnitFilter : ConsumableFilterRef {
    List<const UnitRef*> units;
};

/// Refuses a target of these kinds. Without a target it accepts, whatever the other filters say.
struct NotConsumableUnitFilter : ConsumableFilterRef {
    List<const UnitRef*> units;
};

}  // namespace Vyx::Portable::Reference
