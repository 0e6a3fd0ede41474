#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// A time-limited deal for the players who meet its conditions.
struct OfferRef : EntityRef {
    Text lidName;
    Text iconPath;
    Text titleBgPath;
    Text priceBgPath;
    Text priceBgColor;
    int32_t priority = 0;
    /// Over the offer's life; below 1: no limit.
    int32_t purchaseLimit = 0;
    /// Per activation; no value means "no limit".
    int32_t periodPurchaseLimit = 0;
    /// Whether the two limits apply.
    bool hideAfterPurchase = false;
    bool canSendNotifications = false;
    bool showTimer = false;
    const BasePeriodRef* activityPeriod = nullptr;
    /// An OfferPackRef or an IapRef.
    EntityRefId storeItem;
    /// Segmentation records that must all hold once.
    List<EntityRefId> conditions;
    /// What the card shows; the sold item decides what is given.
    Amounts viewRewards;
    Dictionary<EntityRefId, Text> iconsToReplace;
};

/// What an offer sells for in-game resources.
struct OfferPackRef : EntityRef {
    Amounts price;
    Amounts reward;
};

/// A point in time.
struct OfferMetTimeRef : EntityRef {
    Base::DateTime value;
};

/// A product sold for real money.
struct IapRef : EntityRef {
    Text productId;
    Amounts reward;
    /// Nominal, in US dollars.
    float defaultPrice = 0;
};

}  // namespace Vyx::Portable::Reference
