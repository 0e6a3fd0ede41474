#include "content/records/serialization_initializer.h"

#include "content/database/format/static_caches.h"

#include <algorithm>

namespace Vyx::Serialization {
namespace {

/// Content files of any other stamp are refused. Change it whenever a class or a field is added, dropped or renamed.
constexpr int64_t codeVersion = 994306579;

// clang-format off
/// A class's position here is its type index in content files.
constexpr std::string_view recordClassNames[] = {
    "AccessRef", "AddCoinsEffectRef", "AdditionalIncomeEffectRef", "AdvancedGameplayTutorialStepRef", "AfkRewardRef",
    "AggregateEffectConditionRef", "AuraOnCustomersEffectRef", "AuraOnSlotsEffectRef", "AuraOnWaresEffectRef",
    "AuraOnWaresInAreaEffectRef", "AveragePaymentsInPeriodRef", "BasePeriodRef", "BaseSearchFilter",
    "BasicsGameplayTutorialStepRef", "BehaviourTreeAlwaysSuccessNodeRef", "BehaviourTreeInverterNodeRef",
    "BehaviourTreeMethodBindNodeRef", "BehaviourTreeNodeRef", "BehaviourTreeObservableBindNodeRef",
    "BehaviourTreeParallelNodeRef", "BehaviourTreeResetNodeRef", "BehaviourTreeSelectorNodeRef",
    "BehaviourTreeSequenceNodeRef", "BehaviourTreeUntilSuccessedNodeRef", "BottomBarConfigRef", "BottomBarTabRef",
    "ChanceEffectRef", "ChangeCustomerTimerEffectRef", "ChangeQualityEffectRef", "ChestDropRef", "ChestRarityRef",
    "ChestRef", "ClaimQuestRewardStepRef", "ClaimQuestRewardTutorialRef", "ClaimRegionRewardStepRef",
    "ClaimRegionRewardTutorialRef", "CoinsCollectibleRef", "CollectibleRef", "CompositeCustomerRuleRef",
    "ConditionalEffectRef", "ConnectedSlotEffectRef", "ConsumableEmptySlotsFilter", "ConsumableFilterRef",
    "ConsumableRef", "ConsumableTutorialRef", "ConsumableUnitFilter", "ContainsEffectMechanicSearchFilter",
    "ContainsEffectSearchFilter", "ContainsEffectTagSearchFilter", "ContainsUnitBehaviourSearchFilter",
    "ContainsUnitTagsSearchFilter", "ContainsUnitsSearchFilter", "ContextTutorialRef", "CookieUseTutorialRef",
    "CountryCodeRef", "CraftRecipeStepRef", "CraftRecipeTutorialRef", "CurrencyRef", "CustomerAbilityRef",
    "CustomerBehaviourRef", "CustomerCategoryRef", "CustomerConfigRef", "CustomerRarityRef", "CustomerRef",
    "CustomerRequestQualityStepRef", "CustomerUpgradeRef", "CvaConfigRef", "DailyItemRef",
    "DailyQuestGameplayCompositeRef", "DailyQuestGameplaySimpleRef", "DailyQuestMetaRef", "DailyQuestRef",
    "DailyQuestTaskGameplayRef", "DailyQuestTaskMetaRef", "DailyQuestsConfigRef", "DecorConfigRef", "DecorInfoRef",
    "DecorRef", "DecorUpgradeRef", "DialogConditionAllDecorsOfRegionRef", "DialogConditionCharacterUnlockedRef",
    "DialogConditionCustomersEnteredCountRef", "DialogConditionCustomersExistsRef", "DialogConditionDecorRef",
    "DialogConditionDialogsFinishedRef", "DialogConditionGameplayRef", "DialogConditionItemsSoldRef",
    "DialogConditionMetaRef", "DialogConditionMissionFinishedRef", "DialogConditionMissionMatchRef",
    "DialogConditionPageActiveRef", "DialogConditionQuestCompletedRef", "DialogConditionRef",
    "DialogConditionSellItemToCustomerRef", "DialogRef", "DialogStepRef", "DispelEffectRef",
    "DisplacedSlotPositionEffectRef", "DummyEffectRef", "DurationPeriodRef", "EffectConditionRef",
    "EffectMechanicsTutorialRef", "EffectOnTimerExpireCustomerRuleRef", "EffectRef", "EffectResolvedOnTargetTriggerRef",
    "EffectTriggerRef", "EntityRef", "EntityWithStatsRef", "FilterEffectRef", "FundsConfigRef", "GameConfigRef",
    "GameplayConditionTutorialBaseRef", "GameplayConfigRef", "GameplayTaskCollectCoinsInOneMissionRef",
    "GameplayTaskCollectCoinsRef", "GameplayTaskCollectConcreteCollectiblesRef", "GameplayTaskDestroyHarmfulRef",
    "GameplayTaskEarnTipsRef", "GameplayTaskKillHarmfulRef", "GameplayTaskMergeToTierRef", "GameplayTaskSellTierRef",
    "GameplayTaskSellWareCategoryRef", "GameplayTaskSellWareItemRef", "GameplayTaskSellWareQualityItemRef",
    "GameplayTaskServeCustomerCategoryRef", "GameplayTaskServeCustomersRef", "GameplayTaskSummonBuildingRef",
    "GameplayTaskTakePlaceRef", "GameplayTaskThroneHealthRef", "GameplayTaskUseConsumableRef",
    "GameplayTutorialAnalyticsSignalRef", "GameplayTutorialStepRef", "GenericItemableRef", "GiveCollectibleEffectRef",
    "GremlinTutorialRef", "IapRef", "ImmortalityRef", "ImmunityEffectRef", "InitialRef", "InstantDeathEffectRef",
    "IsPayerSegmentationRef", "LivesRef", "LosesInRowSegmentationRef", "MatchmakingAttemptRef",
    "MatchmakingRatingBonusRef", "MatchmakingRewardsRef", "MatchmakingSettingsRef", "MatchmakingTipsRef",
    "MergeAdjasentSlotTriggerRef", "MergeSlotTriggerRef", "MetaTaskCustomerUpgradeRef", "MetaTaskDecorUpgradeRef",
    "MetaTaskSpendCurrencyRef", "MetaTaskUnlockCustomersRef", "MetaTaskUpgradeCardRef", "MirrorUseTutorialRef",
    "MissionAutostartRef", "MissionConditionCollectCoinsRef", "MissionConditionCountableRef",
    "MissionConditionCreateWaresOfTireRef", "MissionConditionCustomerReputationChangesCountRef",
    "MissionConditionDoNotLoseWaresRef", "MissionConditionKillHarmfulRef", "MissionConditionMergeWaresRef",
    "MissionConditionRef", "MissionConditionSatisfyAllCustomersRef", "MissionConditionSellWaresRef",
    "MissionConditionTimerRef", "MissionConditionsTutorialConfigRef", "MissionGoalTutorialRef", "MissionRef",
    "MissionRegionRef", "MissionTutorialBaseRef", "MissionTutorialRef", "MissionsRulesRef", "MmrTutorialRef",
    "ModifierEffectRef", "ModifyCustomerPriceMultiplierEffectRef", "ModifyCustomerTipsMultiplerEffectRef",
    "ModifyEffectStatEffectRef", "ModifyEffectTimeScaleEffectRef", "ModifyUnitBehaviourEffectRef",
    "ModifyUnitStatEffectRef", "MonthDayPeriodRef", "MoveCasterWareToTargetSlotEffectRef", "NotConsumableUnitFilter",
    "NotificationConfigRef", "OfferMetTimeRef", "OfferPackRef", "OfferRef", "OnUnitDeathTriggerRef",
    "PeriodCompositeAndRef", "PeriodCompositeOrRef", "PeriodicEffectRef", "PersistentRef",
    "ProduceWareFromSpawnerEffectRef", "QueryEffectRef", "RectangleAreaPlacementRulesRef", "RegionPersistentRewardRef",
    "RepeatActionOnTimerExpireCustomerRuleRef", "ReplaceByRandomWareEffectRef", "ReplaceDesiredItemEffectRef",
    "ReplaceWareEffectRef", "ReproduceWareEffectRef", "SearchCustomersEffectRef", "SearchEffectBaseRef",
    "SearchFilterGroupSearchFilter", "SearchPriorityByWarePriceRef", "SearchPriorityRef",
    "SearchRandomEmptySlotEffectRef", "SearchSlotIndexListRef", "SearchSlotsInAreaEffectRef", "SearchWaresEffectRef",
    "SearchWaresInAreaEffectRef", "SetEffectRef", "SfxConfigRef", "ShufflerUseTutorialRef",
    "SlotPatternSearchEffectBaseRef", "SlotToWareEffectRef", "SpawnHarmfulWareEffectRef",
    "SpawnerCreatedWareTriggerRef", "SpawnerTickedTriggerRef", "StarAcquiredTriggerRef", "StartMissionStepRef",
    "StartMissionTutorialRef", "StoreConfigRef", "StoreItemChestRef", "StoreItemHardCurrencyRef",
    "StoreItemSoftCurrencyRef", "StoreLayoutRef", "StoreRef", "SubtriggerCounterTriggerRef", "SwitchRegionStepRef",
    "SwitchRegionTutorialRef", "SystemConfigRef", "TakeCollectibleEffectRef", "TargetFilterSearchEffectRef",
    "TimePeriodRef", "TimespanPeriodRef", "TornadoTutorialRef", "TotalMatchesLostSegmentationRef",
    "TotalMatchesPlayedSegmentationRef", "TotalMatchesWonSegmentationRef", "TriggerEffectRef", "TutorialConfigRef",
    "TutorialMetaStepRef", "TutorialMissionAnalyticsSignalsRef", "UnitLifetimeSearchFilter", "UnitRef",
    "UpgradeCustomerStepRef", "UpgradeCustomerTutorialRef", "UpgradeDecorStepRef", "UpgradeDecorTutorialRef",
    "UpgradeParameterVisualRef", "VariantEffectConditionRef", "WareCategoryRef", "WareDevourMergeRulesRef",
    "WareEnchantmentTutorialStepRef", "WareHarfullExtraEffectRef", "WareHarmFullRef", "WareHarmfullCommonRef",
    "WareMechanicsTutorialRef", "WareMergeRulesRef", "WareOnBoardConditionTutorialRef", "WarePlacementRulesRef",
    "WareQualityMergeRuleRef", "WareQualityRef", "WareQualitySearchFilter", "WareRecipeRef", "WareRef",
    "WareSlotTappedTriggerRef", "WareSoldTriggerRef", "WareSpawnerRef", "WareTierSearchFilter", "WareToSlotEffectRef",
    "WeekDayPeriodRef", "WinsInRowSegmentationRef",
};
// clang-format on
static_assert(std::is_sorted(std::begin(recordClassNames), std::end(recordClassNames)));

/// These have a type index, but no record may be of just that class.
constexpr std::string_view abstractClassNames[] = {"DailyQuestRef", "DailyQuestTaskGameplayRef",
                                                   "DailyQuestTaskMetaRef", "SearchEffectBaseRef"};

const Base::Type* ConcreteClass(std::string_view name) {
    if (Base::Contains(abstractClassNames, name)) return nullptr;
    const Base::Type* type = Base::Type::Find(name, Base::TypeOf<Qev::Reference::EntityRef>());
    if (!type) throw Base::InvalidOperationException(Base::Format("The record class {0} is not described.", name));
    return type;
}

}  // namespace

void SerializationInitializer::Init() {
    if (!Qev::Reference::StaticCaches::classFormattersByTypeId().empty()) return;
    std::vector<const Base::Type*> classes;
    for (const std::string_view name : recordClassNames) classes.push_back(ConcreteClass(name));
    Qev::Reference::StaticCaches::SetRecordClasses(classes);
    Qev::Reference::GeneratedCodeVersion::SetVersion(codeVersion);
}

}  // namespace Vyx::Serialization
