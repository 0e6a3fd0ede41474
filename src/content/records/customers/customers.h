#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// Something with a card of stats. The four lists are parallel; the bounds are formulas.
struct EntityWithStatsRef : EntityRef {
    List<const UpgradeParameterVisualRef*> stats;
    List<Text> statsMin;
    List<Text> statsMax;
    List<Text> statsTag;
};

/// How one stat is shown on a card.
struct UpgradeParameterVisualRef : EntityRef {
    Text tag;
    int32_t order = 0;
    Text label;
    Text min;
    Text max;
    /// Format texts over {min}, {max}, {nextMin}, {nextMax}, {deltaMin}, {deltaMax} and {measure}.
    Text patternLeft;
    Text patternRight;
    Text measure;
};

/// One customer of the shop. Its formulas also see "level", the relationship level.
struct CustomerRef : EntityWithStatsRef {
    /// Localization ids.
    Text name;
    Text profession;
    Text portrait;
    /// A template shown instead of the portrait.
    Text animation;
    Text spriteTint;
    Text levelsTag;
    const CustomerRarityRef* rarity = nullptr;
    List<const CustomerUpgradeRef*> levels;
    /// Null for a customer who is there from the start.
    const AccessRef* requiredAccess = nullptr;
    Text minWaitTimeSec;
    Text maxWaitTimeSec;
    Text desiredItemTierMin;
    Text desiredItemTierMax;
    Text tipsPercentMin;
    Text tipsPercentMax;
    Text perksLid;
    bool displayPerksInfo = false;
    /// Fires once the customer has reached the counter.
    const CustomerAbilityRef* customerAbility = nullptr;
    int32_t sortingOrder = 0;
    List<const CustomerCategoryRef*> categories;
    /// Cast at every other customer on arrival.
    const EffectRef* effectOnOthers = nullptr;
    /// One of these fires when the order is complete, by the waiting zone.
    const CustomerAbilityRef* customerPurchaseAbilityGreen = nullptr;
    const CustomerAbilityRef* customerPurchaseAbilityYellow = nullptr;
    const CustomerAbilityRef* customerPurchaseAbilityRed = nullptr;
    const CustomerBehaviourRef* customerRulesRef = nullptr;
    Text acceptOrderSfx;
    Text rejectOrderSfx;
    /// A ghost is neither listed among the player's customers nor counted in a match.
    bool isAGhost = false;
};

/// The card and the levels of one piece of decor.
struct DecorInfoRef : EntityWithStatsRef {
    Text title;
    Text description;
    /// The names under which the formulas of a match see this decor's level.
    List<Text> evaluatorParams;
    /// The level whose stats the card shows while the decor is not bought.
    int32_t visualsBaseLevel = 0;
    Text upgradesTag;
    /// Entry L describes level L.
    List<const DecorUpgradeRef*> upgrades;
};

/// A customer's card frames and relationship points. A decrease is written as a negative amount.
struct CustomerRarityRef : EntityRef {
    int32_t qualityOrder = 0;
    Text frame;
    Text headerFrame;
    int32_t reputationIncreaseGreenAmount = 0;
    int32_t reputationIncreaseYellowAmount = 0;
    int32_t reputationIncreaseChancePct = 0;
    int32_t reputationDecreaseRedAmount = 0;
    int32_t reputationDecreaseChancePct = 0;
    int32_t reputationDecreaseMissAmount = 0;
};

/// A group of customers, with formulas for the tip percent and the seconds of patience that it adds.
struct CustomerCategoryRef : EntityRef {
    Text additionalTips;
    Text additionalWaitTime;
};

/// An effect that a customer casts, on itself or at its position.
struct CustomerAbilityRef : EntityRef {
    const EffectRef* onEnterShopEffect = nullptr;
    bool castAtPosition = false;
};

/// One relationship level of a customer.
struct CustomerUpgradeRef : EntityRef {
    Text tag;
    /// The points of all levels up to this one, summed.
    int32_t threshold = 0;
    Amounts upgradePrice;
};

/// The timings of the customer queue, and what all customers share.
struct CustomerConfigRef : EntityRef {
    int32_t customerAppearTimeMS = 0;
    int32_t customerDisappearTimeMS = 0;
    int32_t fillerIntervalSecondsMin = 0;
    int32_t fillerIntervalSecondsMax = 0;
    int32_t fillerIntervalWhenQueueIsEmptyMS = 0;
    Text notEnoughRepHintText;
    List<Text> reputationBarColors;
    const UnitRef* customerUnitRef = nullptr;
    /// An order for this ware accepts any ware.
    const WareRef* wildcardWareRef = nullptr;
};

}  // namespace Vyx::Portable::Reference
