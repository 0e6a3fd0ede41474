#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// One piece of furnishing in a region's shop.
struct DecorRef : EntityRef {
    const DecorInfoRef* info = nullptr;
    const MissionRegionRef* regionRef = nullptr;
    /// The slot marker of the shop interior where it stands.
    Text slotTag;
    int32_t order = 0;
};

/// One level of a decor. The rules go by its position in the decor's list, the screens by `level`.
struct DecorUpgradeRef : EntityRef {
    int32_t level = 0;
    /// Of reaching this level.
    Amounts price;
    /// Cast on the player at the start of the region's matches.
    const EffectRef* globalEffectRef = nullptr;
    Text portraitIcon;
    Text interiorIcon;
    Text interiorOutline;
    Text tag;
};

/// Settings of the decor screens.
struct DecorConfigRef : EntityRef {
    /// Ranks decors for the "recommended" mark, from level, maxLevel, order and count.
    Text massExpression;
    /// Seconds.
    float queueAnimDelay = 0;
};

}  // namespace Vyx::Portable::Reference
