#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// One match to play: its customers, board, goals, price and reward.
struct MissionRef : EntityRef {
    /// The match is won when all of them hold at its end.
    List<const MissionConditionRef*> conditions;
    /// The place among the missions of all regions; a negative one is never unlocked.
    int32_t order = 0;
    bool isReplayable = false;
    int32_t indexInRegion = 0;
    /// The environment scene; empty to use the design scene for that too.
    Text sceneName;
    /// The design scene, and the key of the level data.
    Text ldSceneName;
    /// 0 for one customer per entry of `customerWareCategories`.
    int32_t customerCount = 0;
    Text customerWares;
    /// What each queue position orders: a category and, in the next two lists, a tier range.
    List<const WareCategoryRef*> customerWareCategories;
    List<int32_t> wareCategoriesTierMin;
    List<int32_t> wareCategoriesTierMax;
    /// The spawner whose cooldown the HUD shows.
    int32_t primarySpawnerIndex = 0;
    List<const WareSpawnerRef*> spawners;
    /// Fixed queue positions, from 1; 0 keeps a customer out.
    Dictionary<const CustomerRef*, int32_t> customerPositionLimits;
    /// The seconds between arrivals, repeating.
    List<float> customerEnterIntervals;
    Amounts startPrice;
    int32_t maxHarmfulCount = 0;
    /// Given for the first win.
    Amounts rewards;
    const AccessRef* requiredAccess = nullptr;
    /// Wares that start on the board, with their slots in the next list.
    List<const WareRef*> concreteWareRefs;
    List<int32_t> concreteWareSlotIds;
    int32_t initialWareCountMin = 0;
    /// Exclusive, unless it equals the minimum.
    int32_t initialWareCountMax = 0;
    List<const WareCategoryRef*> initialWareCategories;
    List<int32_t> initialWareTiers;
    /// A formula for each of `initialWareTiers`.
    List<Text> initialWareTierWeights;
    const MissionRegionRef* regionRef = nullptr;
    bool disableCharges = false;
    Text missionDescription;
    const MissionsRulesRef* missionRules = nullptr;
    const EffectRef* globalEffectRef = nullptr;
    /// The quality that each queue position asks for, repeating.
    List<const WareQualityRef*> qualityRequests;
};

/// A chapter of missions, with its own shop.
struct MissionRegionRef : EntityRef {
    const RegionPersistentRewardRef* persistentRewardRef = nullptr;
    const AccessRef* requiredAccess = nullptr;
    Text lidRegionName;
    /// Sorts the regions; formulas see it as "region".
    int32_t order = 0;
    /// The missions after this one repeat in a cycle.
    int32_t lastNonReplayableMissionIndex = 0;
    List<const MissionRef*> missions;
    /// These two are presented when the region unlocks.
    List<const WareRef*> newWares;
    List<const CustomerRef*> newCustomers;
    bool comingSoon = false;
    /// A formula, in percent.
    Text ghostVisitChance;
    const CustomerRef* regionGhostCustomer = nullptr;
    Text decorsPagePrefab;
    int32_t startDayOffset = 0;
    Text regionHeaderImage;
    Text backgroundViewPrefabPath;
    Text backgroundImagePath;
    Text backgroundContentPath;
};

/// What a mission's customers are allowed to give.
struct MissionsRulesRef : EntityRef {
    bool allowTips = false;
    bool allowReputationChange = false;
};

}  // namespace Vyx::Portable::Reference
