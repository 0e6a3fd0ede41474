/*
 * Describes the records of the game outside the board: resources, decor, matchmaking, chests,
 * periods, segmentation, offers, the store and quests. RegisterMetaRecords runs ten local
 * functions, one per group, and each passes its types and their field names to the macros of
 * describe_record.h. The functions share no variables and hand nothing to each other. Where an
 * abstract record opens a group or part of one, it comes ahead of the concrete records that follow
 * it.
 */
#include "content/records/meta/meta.h"

#include "content/records/describe_record.h"
#include "content/records/records.h"

namespace Vyx::Portable::Reference {
namespace {

void DescribeResources() {
    // `startRecoveryType` decides when refilling begins, with the choices of StartRecoveryType: on
    // creation, once the tutorial is finished, or by ClaimMaxFirstTime.
    DESCRIBE_RECORD(PersistentRef).FIELDS(interval, countPerInterval, limit, startRecoveryType, canExceedLimit);
    DESCRIBE_RECORD(CurrencyRef)
        .FIELDS(locName, locDescription, icon, iconMany, color, shouldPlaySfxWhenChanged, exchangeStep)
        .FILLED_FIELDS(exchangePrice);
    DESCRIBE_RECORD(LivesRef).FIELDS(price, icon);
    DESCRIBE_RECORD(AfkRewardRef).FIELDS(rewardRef);
    DESCRIBE_RECORD(DailyItemRef).FIELDS(dailyConsumeLimit);
    DESCRIBE_RECORD(RegionPersistentRewardRef).FIELDS(rewardRef, maxCountPerInterval);
}

void DescribeDecor() {
    DESCRIBE_RECORD(DecorRef).FIELDS(info, regionRef, slotTag, order);
    // `level` is only what the screens show. The rules count by the upgrade's position in its
    // decor's list, so reordering that list changes prices and effects even when the levels stay
    // the same.
    DESCRIBE_RECORD(DecorUpgradeRef)
        .FIELDS(level, price, globalEffectRef, portraitIcon, interiorIcon, interiorOutline, tag);
    DESCRIBE_RECORD(DecorConfigRef).FIELDS(massExpression, queueAnimDelay);
}

void DescribeMatchmaking() {
    // The upper bound of the duration is exclusive: a minimum of 5 and a maximum of 8 allow 5, 6
    // or 7 seconds.
    DESCRIBE_RECORD(MatchmakingAttemptRef)
        .FIELDS(attemptNumber, lowerScoreDelta, upperScoreDelta, searchDurationSecondsMin, searchDurationSecondsMax);
    // `forScore` is the top of its bracket and belongs to it: with brackets of 500 and 1000, a
    // score of 500 falls in the first and 501 in the second.
    DESCRIBE_RECORD(MatchmakingSettingsRef)
        .FIELDS(forScore, attempts, delayAwaitingBotsMin, delayAwaitingBotsMax, uiSwitchDelay,
                uiSearchDurationRandomMin, uiSearchDurationRandomMax);
    // `coef_average` is a divisor, so a larger value weakens the pull of the opponents' rating,
    // and it must not be 0. With a base of 30, a coefficient of 10 and an average 100 points away,
    // the shift is 10; a `rating_gap` of 5 holds it to 5, which keeps the change between 25 and
    // 35.
    DESCRIBE_RECORD(MatchmakingRewardsRef)
        .FIELDS(coinsRef, base_rank_place_1, base_rank_place_2, coef_average, rating_gap);
    // `rating` is an inclusive lower bound, so a bonus for 1000 already applies to a player at
    // exactly 1000. This is the reverse of `forScore`, which bounds its bracket from above.
    DESCRIBE_RECORD(MatchmakingRatingBonusRef).FIELDS(rating, place_1, place_2, place_3);
    DESCRIBE_RECORD(MatchmakingTipsRef).FIELDS(locName, weight);
}

void DescribeChests() {
    // Each currency has its own chance, and its maximum is exclusive: 10 and 20 give 10 to 19
    // coins, and a fixed amount of 5 needs 5 and 6. Items in `fixedReward` do not depend on these
    // chances.
    DESCRIBE_RECORD(ChestDropRef)
        .FIELDS(currency1, currencyChance1, currencyMin1, currencyMax1, currency2, currencyChance2, currencyMin2,
                currencyMax2)
        .FILLED_FIELDS(fixedReward);
    DESCRIBE_RECORD(ChestRarityRef).FIELDS(sortIndex, color, icon);
    // The chest holds only its looks and its price. What drops from it sits in the ChestDropRef
    // behind `dropRef`, so two chests can point to the same table.
    DESCRIBE_RECORD(ChestRef)
        .FIELDS(lidName, iconPath, uiModel, rarityRef, dropRef, lidTooltipHint)
        .FILLED_FIELDS(openPrice);
}

// TimePeriodRef and TimespanPeriodRef name the same two fields but stay separate types, so one
// cannot stand in for the other where a field asks for a specific type.
void DescribePeriods() {
    DESCRIBE_RECORD(BasePeriodRef).FIELDS(durationOverflow, duration);
    DESCRIBE_RECORD(TimePeriodRef).FIELDS(startTime, endTime);
    DESCRIBE_RECORD(TimespanPeriodRef).FIELDS(startTime, endTime);
    // The week day and month day records name a `timespanPeriod` beside their range of days, so a
    // period of either kind is made of two parts.
    DESCRIBE_RECORD(WeekDayPeriodRef).FIELDS(startWeekDay, endWeekDay, timespanPeriod);
    DESCRIBE_RECORD(MonthDayPeriodRef).FIELDS(startMonthDay, endMonthDay, timespanPeriod);
    DESCRIBE_RECORD(DurationPeriodRef).FIELDS(startTime, periodDuration, cooldown);
    DESCRIBE_RECORD(PeriodCompositeAndRef).FIELDS(periods);
    DESCRIBE_RECORD(PeriodCompositeOrRef).FIELDS(periods);
}

void DescribeSegmentation() {
    // This is the only record of the group that names an `operation`; the others name just a
    // `value`.
    DESCRIBE_RECORD(AveragePaymentsInPeriodRef).FIELDS(period, avgPayment, operation);
    DESCRIBE_RECORD(IsPayerSegmentationRef).FIELDS(value);
    DESCRIBE_RECORD(WinsInRowSegmentationRef).FIELDS(value);
    DESCRIBE_RECORD(LosesInRowSegmentationRef).FIELDS(value);
    DESCRIBE_RECORD(TotalMatchesPlayedSegmentationRef).FIELDS(value);
    DESCRIBE_RECORD(TotalMatchesWonSegmentationRef).FIELDS(value);
    DESCRIBE_RECORD(TotalMatchesLostSegmentationRef).FIELDS(value);
}

void DescribeOffers() {
    DESCRIBE_RECORD(OfferRef).FIELDS(lidName, iconPath, titleBgPath, priceBgPath, priceBgColor, priority, purchaseLimit,
                                     periodPurchaseLimit, hideAfterPurchase, canSendNotifications, showTimer,
                                     activityPeriod, storeItem, conditions, viewRewards, iconsToReplace);
    DESCRIBE_RECORD(OfferPackRef).FIELDS(price, reward);
    DESCRIBE_RECORD(OfferMetTimeRef).FIELDS(value);
    DESCRIBE_RECORD(IapRef).FIELDS(productId, reward, defaultPrice);
}

void DescribeStore() {
    DESCRIBE_RECORD(StoreLayoutRef).FIELDS(locName, titleBgPath, packs);
    DESCRIBE_RECORD(StoreRef).FIELDS(layouts);
    DESCRIBE_RECORD(StoreConfigRef).FIELDS(offersRef, scLayoutRef, hcLayoutRef, storeRef);
    DESCRIBE_RECORD(StoreItemChestRef).FIELDS(iconPath, reward, price);
    // Of the three store items, this one names no `reward` among its fields, unlike the chest and
    // the soft currency.
    DESCRIBE_RECORD(StoreItemHardCurrencyRef).FIELDS(iconPath, locName, price);
    DESCRIBE_RECORD(StoreItemSoftCurrencyRef).FIELDS(iconPath, locName, reward, price);
}

// Two runs of tasks, each opened by its abstract record: first those played in a match, then those
// of the meta game. Many name no field at all, and then the type alone tells which task it is.
void DescribeQuestTasks() {
    DESCRIBE_ABSTRACT_RECORD(DailyQuestTaskGameplayRef);
    DESCRIBE_RECORD(GameplayTaskCollectCoinsInOneMissionRef);
    DESCRIBE_RECORD(GameplayTaskCollectCoinsRef);
    DESCRIBE_RECORD(GameplayTaskCollectConcreteCollectiblesRef).FIELDS(collectibles);
    DESCRIBE_RECORD(GameplayTaskDestroyHarmfulRef);
    DESCRIBE_RECORD(GameplayTaskEarnTipsRef);
    DESCRIBE_RECORD(GameplayTaskKillHarmfulRef);
    DESCRIBE_RECORD(GameplayTaskMergeToTierRef).FIELDS(tier);
    DESCRIBE_RECORD(GameplayTaskSellTierRef).FIELDS(minTier);
    DESCRIBE_RECORD(GameplayTaskSellWareCategoryRef).FIELDS(category);
    DESCRIBE_RECORD(GameplayTaskSellWareItemRef).FIELDS(item);
    DESCRIBE_RECORD(GameplayTaskSellWareQualityItemRef).FIELDS(qualityRefs);
    DESCRIBE_RECORD(GameplayTaskServeCustomerCategoryRef).FIELDS(customerCategory);
    DESCRIBE_RECORD(GameplayTaskServeCustomersRef);
    DESCRIBE_RECORD(GameplayTaskSummonBuildingRef);
    // `mode` narrows which matches count, as GameplayTaskTakePlaceMode lists them: any match, Pvp
    // ones or Code ones.
    DESCRIBE_RECORD(GameplayTaskTakePlaceRef).FIELDS(mode, requiredPlaces);
    DESCRIBE_RECORD(GameplayTaskThroneHealthRef);
    DESCRIBE_RECORD(GameplayTaskUseConsumableRef).FIELDS(consumable);
    DESCRIBE_ABSTRACT_RECORD(DailyQuestTaskMetaRef);
    DESCRIBE_RECORD(MetaTaskCustomerUpgradeRef).FIELDS(customer);
    DESCRIBE_RECORD(MetaTaskDecorUpgradeRef).FIELDS(decor);
    DESCRIBE_RECORD(MetaTaskSpendCurrencyRef).FIELDS(currency, count);
    DESCRIBE_RECORD(MetaTaskUnlockCustomersRef);
    DESCRIBE_RECORD(MetaTaskUpgradeCardRef);
}

void DescribeQuests() {
    DESCRIBE_ABSTRACT_RECORD(DailyQuestRef)
        .FIELDS(lidName, lidDescription, tag, iconPath, tipsIcons, missionMin, missionMax, weight, count)
        .FILLED_FIELDS(rewards);
    DESCRIBE_RECORD(DailyQuestGameplaySimpleRef).FIELDS(gameplayTask);
    // The composite quest names a plural `gameplayTasks` where the simple one names a single
    // `gameplayTask`, so code that handles quests must deal with both forms.
    DESCRIBE_RECORD(DailyQuestGameplayCompositeRef).FIELDS(gameplayTasks);
    DESCRIBE_RECORD(DailyQuestMetaRef).FIELDS(metaTask);
    DESCRIBE_RECORD(DailyQuestsConfigRef).FIELDS(count);
}

}  // namespace

// The groups are local to this source file, so a new one takes effect only once it is called from
// here.
void RegisterMetaRecords() {
    DescribeResources();
    DescribeDecor();
    DescribeMatchmaking();
    DescribeChests();
    DescribePeriods();
    DescribeSegmentation();
    DescribeOffers();
    DescribeStore();
    DescribeQuestTasks();
    DescribeQuests();
}

}  // namespace Vyx::Portable::Reference
