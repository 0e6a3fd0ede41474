/*
 * Describes the records of the shop itself: board and wares, customers, missions, general settings
 * and behaviour trees. Each helper pairs record classes with the names of their fields, and
 * RegisterShopRecords() runs the helpers one after another. They pass nothing to each other; what
 * they share is the list of types, from which SerializationInitializer later builds the file
 * layout and its version stamp. A change to the set of records here therefore changes what that
 * layout is made from, not just how a class is presented in memory.
 */
#include "content/records/shop_records.h"
#include "content/records/describe_record.h"

namespace Vyx::Portable::Reference {
namespace {

void DescribeBoard() {
    DESCRIBE_RECORD(CollectibleRef).FIELDS(wareRef, collectSfx);
    // Spells out its namespace because the class sits one level deeper than the other records. The
    // layout takes only classes whose full name starts with recordNamespace and a dot, so a name
    // outside that scope would drop the class from the content file.
    DESCRIBE_CLASS("Vyx.Portable.Reference.Collectibles", Collectibles::CoinsCollectibleRef).FIELDS(coins);
    DESCRIBE_RECORD(ConsumableRef).FIELDS(unitRef, effect, cooldown, filters, tooltip, maxCount, exchangeReward, order);
    // A record with no field list still needs its line. The layout collects its classes from the
    // described types, so without the description this class would have no place there.
    DESCRIBE_RECORD(ConsumableFilterRef);
    DESCRIBE_RECORD(ConsumableEmptySlotsFilter).FIELDS(minCount);
    DESCRIBE_RECORD(ConsumableUnitFilter).FIELDS(units);
    DESCRIBE_RECORD(NotConsumableUnitFilter).FIELDS(units);
    DESCRIBE_RECORD(WareSpawnerRef)
        .FIELDS(categoryWeights, tierWeights, maxTicks, itemsPerTick, delayFrom, delayTo, harmfulChance, harmfulWeights,
                rndTuneUpWhenSlotsFilled, rndTuneUpMin, rndTuneUpStep, rndTuneDownStep);
    DESCRIBE_RECORD(WarePlacementRulesRef);
    DESCRIBE_RECORD(RectangleAreaPlacementRulesRef).FIELDS(inverted, rows, columns);
    DESCRIBE_RECORD(WareHarmFullRef).FIELDS(placementRules);
    DESCRIBE_RECORD(WareHarmfullCommonRef).FIELDS(items);
    DESCRIBE_RECORD(WareHarfullExtraEffectRef).FIELDS(effect);
    DESCRIBE_RECORD(UnitRef).FIELDS(iconPath, spawnEffectRef, prefabPath, innateBehaviours, tags);
    DESCRIBE_RECORD(WareRef).FIELDS(gameplayIcon, tier, sellingPrice, suitableRecipes, source, mergeResult,
                                    mergeAbility, category, mergeEffectRef, maxQuality);
    DESCRIBE_RECORD(WareCategoryRef).FIELDS(wares);
    DESCRIBE_RECORD(WareQualityRef).FIELDS(priceMultiplier, order, effect, next, prev, lidCustomerServed);
    DESCRIBE_RECORD(WareQualityMergeRuleRef)
        .FIELDS(source1, source2, resultCharged, resultDefault, chargedStartEffect, defaultStartEffect);
    DESCRIBE_RECORD(WareRecipeRef).FIELDS(ingredient1, ingredient2, result);
    DESCRIBE_RECORD(WareMergeRulesRef);
    DESCRIBE_RECORD(WareDevourMergeRulesRef).FIELDS(effectOnDevour);
}

void DescribeCustomers() {
    DESCRIBE_RECORD(CustomerBehaviourRef).FIELDS(timezoneThresholds, timerPresenter);
    // The capital letters belong to the member names: FIELDS takes the C++ identifiers, so
    // spelling and case must match the declaration exactly.
    DESCRIBE_RECORD(CompositeCustomerRuleRef).FIELDS(OrderCompleteOverrideRule, TimerExpiredOverrideRule);
    DESCRIBE_RECORD(RepeatActionOnTimerExpireCustomerRuleRef).FIELDS(ignoreTimerZones);
    DESCRIBE_RECORD(EffectOnTimerExpireCustomerRuleRef).FIELDS(onTimerExpiredEffect);
    // A class may use both FIELDS and FILLED_FIELDS, as here. Throughout these descriptions a
    // field stands in one of the two lists, never in both.
    DESCRIBE_RECORD(EntityWithStatsRef).FIELDS(stats, statsMin, statsMax).FILLED_FIELDS(statsTag);
    DESCRIBE_RECORD(UpgradeParameterVisualRef).FIELDS(tag, order, label, min, max, patternLeft, patternRight, measure);
    DESCRIBE_RECORD(CustomerRef)
        .FIELDS(name, profession, portrait, animation, spriteTint, levelsTag, rarity, levels, requiredAccess,
                minWaitTimeSec, maxWaitTimeSec, desiredItemTierMin, desiredItemTierMax, tipsPercentMin, tipsPercentMax,
                perksLid, displayPerksInfo, customerAbility, sortingOrder, categories, effectOnOthers,
                customerPurchaseAbilityGreen, customerPurchaseAbilityYellow, customerPurchaseAbilityRed,
                customerRulesRef, acceptOrderSfx, rejectOrderSfx, isAGhost);
    DESCRIBE_RECORD(DecorInfoRef).FIELDS(title, description, evaluatorParams, visualsBaseLevel, upgradesTag, upgrades);
    DESCRIBE_RECORD(CustomerRarityRef)
        .FIELDS(qualityOrder, frame, headerFrame, reputationIncreaseGreenAmount, reputationIncreaseYellowAmount,
                reputationIncreaseChancePct, reputationDecreaseRedAmount, reputationDecreaseChancePct,
                reputationDecreaseMissAmount);
    DESCRIBE_RECORD(CustomerCategoryRef).FIELDS(additionalTips, additionalWaitTime);
    DESCRIBE_RECORD(CustomerAbilityRef).FIELDS(onEnterShopEffect, castAtPosition);
    DESCRIBE_RECORD(CustomerUpgradeRef).FIELDS(tag, threshold).FILLED_FIELDS(upgradePrice);
    // A description carries no unit and converts nothing, so the names are the only hint:
    // fillerIntervalWhenQueueIsEmptyMS stands beside fillerIntervalSecondsMin. Code that compares
    // or adds such values has to convert them itself.
    DESCRIBE_RECORD(CustomerConfigRef)
        .FIELDS(customerAppearTimeMS, customerDisappearTimeMS, fillerIntervalSecondsMin, fillerIntervalSecondsMax,
                fillerIntervalWhenQueueIsEmptyMS, notEnoughRepHintText, reputationBarColors, customerUnitRef,
                wildcardWareRef);
}

void DescribeMissions() {
    // Inherited fields are described once, at the class that declares them. A
    // MissionConditionCreateWaresOfTireRef names only destTier here; its amount stands with
    // MissionConditionCountableRef, and its message and icon stand with this base.
    DESCRIBE_RECORD(MissionConditionRef).FIELDS(message, messageFailed, icon, gameplayMessage);
    DESCRIBE_RECORD(MissionConditionCountableRef).FIELDS(amount);
    DESCRIBE_RECORD(MissionConditionCollectCoinsRef);
    DESCRIBE_RECORD(MissionConditionCreateWaresOfTireRef).FIELDS(destTier);
    DESCRIBE_RECORD(MissionConditionCustomerReputationChangesCountRef);
    DESCRIBE_RECORD(MissionConditionDoNotLoseWaresRef);
    DESCRIBE_RECORD(MissionConditionKillHarmfulRef);
    DESCRIBE_RECORD(MissionConditionMergeWaresRef);
    // Derives straight from MissionConditionRef, so unlike its neighbours it has no amount to
    // configure.
    DESCRIBE_RECORD(MissionConditionSatisfyAllCustomersRef);
    DESCRIBE_RECORD(MissionConditionSellWaresRef);
    DESCRIBE_RECORD(MissionConditionTimerRef);
    // The two lists together cover every field of MissionRef. A new member has to be added to one
    // of them, or the description that the layout is built from will not mention it. Lists that
    // are read in pairs may be split between the two: initialWareTiers is in the first, while
    // initialWareTierWeights, with one formula per tier, is in the second.
    DESCRIBE_RECORD(MissionRef)
        .FIELDS(order, isReplayable, indexInRegion, sceneName, ldSceneName, customerCount, customerWares,
                customerWareCategories, wareCategoriesTierMin, wareCategoriesTierMax, primarySpawnerIndex, spawners,
                customerPositionLimits, customerEnterIntervals, maxHarmfulCount, requiredAccess, initialWareCountMin,
                initialWareCountMax, initialWareTiers, regionRef, disableCharges, missionDescription, missionRules,
                globalEffectRef, qualityRequests)
        .FILLED_FIELDS(startPrice, rewards, concreteWareRefs, concreteWareSlotIds, initialWareCategories,
                       initialWareTierWeights, conditions);
    // Regions list their missions and each mission points back through regionRef. The classes
    // refer to each other, so no order of these two lines could describe every referenced class
    // first.
    DESCRIBE_RECORD(MissionRegionRef)
        .FIELDS(persistentRewardRef, requiredAccess, lidRegionName, order, lastNonReplayableMissionIndex, missions,
                newCustomers, comingSoon, ghostVisitChance, regionGhostCustomer, decorsPagePrefab, startDayOffset,
                regionHeaderImage, backgroundViewPrefabPath, backgroundImagePath, backgroundContentPath)
        .FILLED_FIELDS(newWares);
    DESCRIBE_RECORD(MissionsRulesRef).FIELDS(allowTips, allowReputationChange);
}

void DescribeConfig() {
    // Gathers the references to the more specific settings, several of which are described just
    // below, beside plain values such as addresses and time limits.
    DESCRIBE_RECORD(GameConfigRef)
        .FIELDS(initialRef, systemConfigRef, tutorialConfigRef, cvaConfig, storeConfigRef, dailyQuestsConfigRef,
                fundsConfigRef, notificationsConfigRef, gameplayConfig, decorConfig, sfxConfig, currencySc, currencyHc,
                currencyEnergy, livesRef, bottomBarConfig, heartBeatPeriodSecs, heartBeatProbabilityPercents,
                gaTrapDestroyTapReasonTag, gaTrapDestroyCustomerReasonTag, gaTrapDestroyExternalReasonTag,
                gaTrapActivatedTag, badPing, enableZelkAnalytics, restrictedChars, communityUrl, privacyUrl, eulaUrl,
                helpdeskUrl, licensesUrl, canDisplayMmr, lidPlayerIdCopied, maxAfkTimeSec, bankPendingTimeOut,
                metaPoolPresetPath, gameplayPoolPresetPath, skipMissionsForHintOnMissionStart)
        .FILLED_FIELDS(afkRewards);
    DESCRIBE_RECORD(SystemConfigRef)
        .FIELDS(awaitMatchResultTimeout, gameSoftRestartAfterDelaySec, metaSoftRestartAfterDelaySec);
    DESCRIBE_RECORD(FundsConfigRef).FIELDS(cantPayEnergyMessage, cantPaySoftCurrencyMessage);
    DESCRIBE_RECORD(CvaConfigRef)
        .FIELDS(minWatchingSeconds, storeChests, freeChestItemRef, doubleLastMatchRewardsItemRef);
    DESCRIBE_RECORD(NotificationConfigRef)
        .FIELDS(reminderMinutes, reminderMessage, restoringCurrency, restoringCurrencyMessage, specialOfferMessage,
                newDailyQuestsMessage);
    DESCRIBE_RECORD(SfxConfigRef)
        .FIELDS(merge, mainTap, tapPassive, spawn, custIn, upgradeStore, goldIn, silenceTimeSec);
    DESCRIBE_RECORD(BottomBarConfigRef).FIELDS(customersTab, homeTab, questsTab, regionsTab, shopTab);
    DESCRIBE_RECORD(BottomBarTabRef).FIELDS(requiredMissionRef, comingSoon, lidHintText);
    DESCRIBE_RECORD(InitialRef).FIELDS(currencies, defaultNickname, consumables).FILLED_FIELDS(energyCvaReward);
    DESCRIBE_RECORD(CountryCodeRef).FIELDS(code, lidName);
    DESCRIBE_RECORD(GameplayConfigRef)
        .FIELDS(startCoins, buildingMergeUp, dragThreshold, ratingIcon, slotPrefabPath, timerThresholdsPct,
                wareCommonQuality, wareRareQuality, tapToContinueDelay, playerUnitRef, slotUnitRef, firstRegionStartDay,
                destroyHarmfulEffectTag, customerConfig, levelDataFilePath, lidCantPayPriceForRestart,
                lidCantRestartMission, lidCantLeaveMission, completionReplacementItem, minDelayBeforeExitGameplay,
                completionParams, autoCompletionFirstItemVfx, enchantmentChargesCount, conditionDialogDuration,
                conditionDialogItemAnimationDelay)
        .FILLED_FIELDS(inaccessibleForHarmfulCategories, timerColorVersions);
    // Has no fields of its own to list, yet missions and regions point to it through
    // requiredAccess, so it must be among the described classes.
    DESCRIBE_RECORD(AccessRef);
    DESCRIBE_RECORD(ImmortalityRef).FIELDS(duration);
    DESCRIBE_RECORD(GenericItemableRef).FIELDS(icon);
}

void DescribeBehaviourTree() {
    // Field() is used where the described name differs from the member: "treeId" is kept in
    // storedTreeId and "order" in storedOrder. FIELDS has only one identifier for both, so it
    // would expose the member's name instead. The spelling parrentRef is the member's own and has
    // to stay in step with it.
    DESCRIBE_RECORD(BehaviourTreeNodeRef)
        .FIELDS(parrentRef)
        .Field("treeId", &Self::storedTreeId)
        .Field("order", &Self::storedOrder);
    DESCRIBE_RECORD(BehaviourTreeAlwaysSuccessNodeRef);
    DESCRIBE_RECORD(BehaviourTreeInverterNodeRef);
    DESCRIBE_RECORD(BehaviourTreeMethodBindNodeRef).FIELDS(methodName, returnParameter, invokeParameters);
    DESCRIBE_RECORD(BehaviourTreeObservableBindNodeRef).FIELDS(methodOrPropertyName, methodInvokeParameters);
    DESCRIBE_RECORD(BehaviourTreeParallelNodeRef).FIELDS(successedChildrenCount, failedChildrenCount);
    DESCRIBE_RECORD(BehaviourTreeResetNodeRef).FIELDS(resetNodeRef);
    DESCRIBE_RECORD(BehaviourTreeSelectorNodeRef);
    DESCRIBE_RECORD(BehaviourTreeSequenceNodeRef);
    // Follows the same pattern as the base node: content knows this value as "isSavable", the
    // class holds it in storedIsSavable.
    DESCRIBE_RECORD(BehaviourTreeUntilSuccessedNodeRef).Field("isSavable", &Self::storedIsSavable);
}

}  // namespace

// The helpers may refer to classes that are described later: MissionRef points to AccessRef, which
// DescribeConfig() adds only after DescribeMissions() has finished. What matters is that every
// helper is called before the layout is built. A helper left out here raises no error in
// DescribedRecordClasses(), which simply lists the classes it finds, so its records would be
// missing from the layout without notice.
void RegisterShopRecords() {
    DescribeBoard();
    DescribeCustomers();
    DescribeMissions();
    DescribeConfig();
    DescribeBehaviourTree();
}

}  // namespace Vyx::Portable::Reference
