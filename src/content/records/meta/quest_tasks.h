#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// A quest task that is measured on the result of every match.
struct DailyQuestTaskGameplayRef : EntityRef {};

/// Counts the coins of the best single match.
struct GameplayTaskCollectCoinsInOneMissionRef : DailyQuestTaskGameplayRef {};

/// Counts the highest coin balance of each match.
struct GameplayTaskCollectCoinsRef : DailyQuestTaskGameplayRef {};

/// Counts pick-ups of the listed collectibles.
struct GameplayTaskCollectConcreteCollectiblesRef : DailyQuestTaskGameplayRef {
    List<const CollectibleRef*> collectibles;
};

/// Loads, but has no counter: no quest may use it.
struct GameplayTaskDestroyHarmfulRef : DailyQuestTaskGameplayRef {};

/// Counts tips.
struct GameplayTaskEarnTipsRef : DailyQuestTaskGameplayRef {};

/// Counts harmful wares destroyed.
struct GameplayTaskKillHarmfulRef : DailyQuestTaskGameplayRef {};

/// Counts merges whose result has exactly this tier.
struct GameplayTaskMergeToTierRef : DailyQuestTaskGameplayRef {
    int32_t tier = 0;
};

/// Counts sales of wares of this tier or higher.
struct GameplayTaskSellTierRef : DailyQuestTaskGameplayRef {
    int32_t minTier = 0;
};

/// Counts sales of wares of one category.
struct GameplayTaskSellWareCategoryRef : DailyQuestTaskGameplayRef {
    const WareCategoryRef* category = nullptr;
};

/// Counts sales of one ware.
struct GameplayTaskSellWareItemRef : DailyQuestTaskGameplayRef {
    const WareRef* item = nullptr;
};

/// Counts sales at the listed qualities.
struct GameplayTaskSellWareQualityItemRef : DailyQuestTaskGameplayRef {
    List<const WareQualityRef*> qualityRefs;
};

/// Counts sales to customers of one category.
struct GameplayTaskServeCustomerCategoryRef : DailyQuestTaskGameplayRef {
    const CustomerCategoryRef* customerCategory = nullptr;
};

/// Counts all sales.
struct GameplayTaskServeCustomersRef : DailyQuestTaskGameplayRef {};

/// Counts wares delivered onto the board.
struct GameplayTaskSummonBuildingRef : DailyQuestTaskGameplayRef {};

/// Counts matches by their outcome: place 1 is a win, place 2 anything else.
struct GameplayTaskTakePlaceRef : DailyQuestTaskGameplayRef {
    GameplayTaskTakePlaceMode mode{};
    /// Empty: any place.
    List<int32_t> requiredPlaces;
};

/// Always counts zero.
struct GameplayTaskThroneHealthRef : DailyQuestTaskGameplayRef {};

/// Counts uses of one consumable.
struct GameplayTaskUseConsumableRef : DailyQuestTaskGameplayRef {
    const ConsumableRef* consumable = nullptr;
};

/// A quest task that follows one kind of event outside matches.
struct DailyQuestTaskMetaRef : EntityRef {};

/// Counts relationship upgrades.
struct MetaTaskCustomerUpgradeRef : DailyQuestTaskMetaRef {
    /// Null: any customer.
    const CustomerRef* customer = nullptr;
};

/// Counts decor upgrades.
struct MetaTaskDecorUpgradeRef : DailyQuestTaskMetaRef {
    /// Decors or decor infos; empty: any decor.
    List<EntityRefId> decor;
};

/// Counts the amount spent of one currency.
struct MetaTaskSpendCurrencyRef : DailyQuestTaskMetaRef {
    EntityRefId currency;
    int64_t count = 0;
};

/// Counts customers unlocked by new accesses.
struct MetaTaskUnlockCustomersRef : DailyQuestTaskMetaRef {};

/// Loads, but has no tracker: no quest may use it.
struct MetaTaskUpgradeCardRef : DailyQuestTaskMetaRef {};

}  // namespace Vyx::Portable::Reference
