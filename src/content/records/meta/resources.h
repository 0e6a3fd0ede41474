#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// A resource that the player owns a count of, and that may refill by itself up to a limit.
struct PersistentRef : EntityRef {
    /// Seconds per recovery step; below 1 the resource does not recover.
    int32_t interval = 0;
    int32_t countPerInterval = 0;
    /// Below 1: no limit.
    int32_t limit = 0;
    StartRecoveryType startRecoveryType{};
    /// Whether gifts may take the count above the limit.
    bool canExceedLimit = false;
};

/// A currency; its count is the player's balance.
struct CurrencyRef : PersistentRef {
    Text locName;
    Text locDescription;
    Text icon;
    Text iconMany;
    Text color;
    bool shouldPlaySfxWhenChanged = false;
    /// Units bought for one `exchangePrice`.
    int64_t exchangeStep = 0;
    Amounts exchangePrice;
};

/// The lives that starting a mission costs.
struct LivesRef : PersistentRef {
    /// Of one life.
    Amounts price;
    Text icon;
};

/// A reward that accumulates while the player is away and is paid out as `rewardRef`.
struct AfkRewardRef : PersistentRef {
    const EntityRef* rewardRef = nullptr;
};

/// A resource that may be consumed only so many times per UTC day.
struct DailyItemRef : PersistentRef {
    /// Below 1: no daily limit.
    int32_t dailyConsumeLimit = 0;
};

/// A region's timed reward, which grows with the region's decor.
struct RegionPersistentRewardRef : PersistentRef {
    const EntityRef* rewardRef = nullptr;
    /// The reward once every decor upgrade of the region is bought.
    int32_t maxCountPerInterval = 0;
};

}  // namespace Vyx::Portable::Reference
