#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// A condition of a story dialog; its class decides what is tested.
struct DialogConditionRef : EntityRef {};

/// Every listed dialog is finished.
struct DialogConditionDialogsFinishedRef : DialogConditionRef {
    List<const DialogRef*> dialogs;
};

/// The mission is finished.
struct DialogConditionMissionFinishedRef : DialogConditionRef {
    const MissionRef* missionRef = nullptr;
};

/// The named tab of the landing screen shows, with no dialog over it.
struct DialogConditionPageActiveRef : DialogConditionRef {
    Text pageName;
};

/// A condition on saved progress, tested on the meta screens.
struct DialogConditionMetaRef : DialogConditionRef {};

/// Every decor of the region is at its top level.
struct DialogConditionAllDecorsOfRegionRef : DialogConditionMetaRef {
    const MissionRegionRef* regionRef = nullptr;
};

/// The customer is unlocked and at this relationship level or above.
struct DialogConditionCharacterUnlockedRef : DialogConditionMetaRef {
    const CustomerRef* customerRef = nullptr;
    int32_t level = 0;
};

/// The decor has reached an upgrade.
struct DialogConditionDecorRef : DialogConditionMetaRef {
    const DecorRef* decorRef = nullptr;
    /// Null: any upgrade.
    const DecorUpgradeRef* upgradeRef = nullptr;
};

/// The story quest's reward has been claimed.
struct DialogConditionQuestCompletedRef : DialogConditionMetaRef {
    const DailyQuestRef* questRef = nullptr;
};

/// A condition on the running match.
struct DialogConditionGameplayRef : DialogConditionRef {};

/// Exactly this many customers have entered, and none is on the move.
struct DialogConditionCustomersEnteredCountRef : DialogConditionGameplayRef {
    int32_t count = 0;
};

/// Every listed customer waits to be served.
struct DialogConditionCustomersExistsRef : DialogConditionGameplayRef {
    List<const CustomerRef*> customersList;
};

/// At least this many wares are sold.
struct DialogConditionItemsSoldRef : DialogConditionGameplayRef {
    int32_t count = 0;
};

/// The match is of this mission.
struct DialogConditionMissionMatchRef : DialogConditionGameplayRef {
    const MissionRef* missionRef = nullptr;
};

/// A customer at the counter has been sold a fitting ware; unset fields fit anything.
struct DialogConditionSellItemToCustomerRef : DialogConditionGameplayRef {
    const CustomerRef* customerRef = nullptr;
    /// When set, the category and the tier are ignored.
    const WareRef* wareRef = nullptr;
    const WareCategoryRef* categoryRef = nullptr;
    int32_t tier = 0;
    /// The lowest that fits.
    const WareQualityRef* qualityRef = nullptr;
};

}  // namespace Vyx::Portable::Reference
