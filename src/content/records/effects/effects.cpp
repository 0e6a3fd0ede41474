/*
 * Describes the effect records, along with the triggers and filters that effects use, through the
 * macros of describe_record.h. RegisterEffectRecords is the way in: it describes EffectRef itself
 * and then calls seven local functions, one per family of records. These take no arguments and
 * return nothing, so their whole result goes through the macros. In the search and modifier
 * families a line names only the members that its own struct adds; inherited ones are named at the
 * base, as `slots` is for AuraOnSlotsEffectRef.
 */
#include "content/records/effects/effects.h"

#include "content/records/board/collectibles.h"
#include "content/records/board/spawners.h"
#include "content/records/board/wares.h"
#include "content/records/describe_record.h"

namespace Vyx::Portable::Reference {
namespace {

void DescribeControlEffects() {
    DESCRIBE_RECORD(ChanceEffectRef).FIELDS(chance, successEffect, failureEffect);
    DESCRIBE_RECORD(SetEffectRef).FILLED_FIELDS(effectRefs);
    DESCRIBE_RECORD(PeriodicEffectRef).FIELDS(effectRef, periods, interval, startsImmediately);
    DESCRIBE_RECORD(FilterEffectRef).FIELDS(filters, childEffect);
    DESCRIBE_RECORD(DummyEffectRef).FIELDS(duration);
    DESCRIBE_RECORD(InstantDeathEffectRef);
    DESCRIBE_RECORD(QueryEffectRef).FIELDS(queryMechanics, queryIds, queryTags);
    DESCRIBE_RECORD(DispelEffectRef);
    DESCRIBE_RECORD(ImmunityEffectRef).FIELDS(duration, resistChance);
    DESCRIBE_RECORD(EffectConditionRef);
    // `mode` picks among the four values of AggregateConditionMode, so conditions can combine by
    // NONE or NOTALL, while a group of search filters has just And and Or.
    DESCRIBE_RECORD(AggregateEffectConditionRef).FIELDS(subConditions, mode);
    DESCRIBE_RECORD(VariantEffectConditionRef).FIELDS(conditionVariants);
    DESCRIBE_RECORD(ConditionalEffectRef).FIELDS(condition, childEffect);
}

// TriggerEffectRef is itself an effect, with a duration and a child to cast; the records derived
// from EffectTriggerRef only say which event matches.
void DescribeTriggers() {
    DESCRIBE_RECORD(EffectTriggerRef);
    DESCRIBE_RECORD(TriggerEffectRef).FIELDS(duration, effectRef, triggers, maxCount);
    DESCRIBE_RECORD(EffectResolvedOnTargetTriggerRef).FIELDS(captureCasterAs, captureTargetAs, effectQuery);
    // A maximum tier of 0 lifts the upper limit: a minimum of 3 with a maximum of 0 accepts tier 3
    // and everything above it.
    DESCRIBE_RECORD(MergeAdjasentSlotTriggerRef)
        .FIELDS(allowDiagonal, minAcceptedTier, maxAcceptedTier, acceptedWareCategories, ignoredWareCategories);
    DESCRIBE_RECORD(MergeSlotTriggerRef)
        .FIELDS(captureResultUnitAs)
        .FILLED_FIELDS(fromUnitFilters, toUnitFilters, resultUnitFilters);
    DESCRIBE_RECORD(OnUnitDeathTriggerRef).FIELDS(captureDeadUnitAs);
    DESCRIBE_RECORD(SpawnerCreatedWareTriggerRef).FIELDS(filters, captureResultUnitAs);
    // A null list and an empty one mean opposite things here, so the difference must survive any
    // change to how lists are filled.
    DESCRIBE_RECORD(SpawnerTickedTriggerRef).FIELDS(relevantSpawnerIndices);
    DESCRIBE_RECORD(StarAcquiredTriggerRef);
    // `subTriggers` is a single pointer despite its plural name. With a count of 3, the third,
    // sixth and ninth matches fire.
    DESCRIBE_RECORD(SubtriggerCounterTriggerRef).FIELDS(subTriggers, count);
    DESCRIBE_RECORD(WareSlotTappedTriggerRef);
    DESCRIBE_RECORD(WareSoldTriggerRef).FIELDS(triggeredByOthers, captureWareAs);
}

void DescribeSearchFilters() {
    DESCRIBE_RECORD(BaseSearchFilter).FIELDS(invert, isEnabledIfNoMoreTargets);
    DESCRIBE_RECORD(ContainsEffectMechanicSearchFilter).FIELDS(effectMechanic);
    DESCRIBE_RECORD(ContainsEffectSearchFilter).FIELDS(effectRef);
    DESCRIBE_RECORD(ContainsEffectTagSearchFilter).FIELDS(tag);
    // One shared flag is enough: a filter for Immaterial and Immovable (2 | 8 = 10) passes a unit
    // that is only Immovable, as 10 & 8 is not 0.
    DESCRIBE_RECORD(ContainsUnitBehaviourSearchFilter).FIELDS(behaviourFlag);
    DESCRIBE_RECORD(ContainsUnitTagsSearchFilter).FIELDS(tags);
    DESCRIBE_RECORD(ContainsUnitsSearchFilter).FIELDS(unitIds);
    DESCRIBE_RECORD(SearchFilterGroupSearchFilter).FIELDS(operation, subFilterRefs);
    DESCRIBE_RECORD(UnitLifetimeSearchFilter).FIELDS(lifetime, moreThan);
    DESCRIBE_RECORD(WareQualitySearchFilter).FIELDS(thresholdQuality);
    // Inverting is not a plain negation, because the threshold tier passes both ways: with 3,
    // tiers 3 and up pass, and inverted, tiers 3 and down.
    DESCRIBE_RECORD(WareTierSearchFilter).FIELDS(thresholdTier);
}

void DescribeSearchEffects() {
    DESCRIBE_RECORD(SearchPriorityRef);
    DESCRIBE_RECORD(SearchPriorityByWarePriceRef).FIELDS(inverted);
    // Holds what the searches share, so a change to these members reaches the auras too, which
    // derive from concrete searches.
    DESCRIBE_ABSTRACT_RECORD(SearchEffectBaseRef)
        .FIELDS(childEffect, fallbackEffect, searchRelationship, searchFilters, searchPriority, canStack,
                maxTargetCount);
    DESCRIBE_RECORD(SearchWaresEffectRef);
    DESCRIBE_RECORD(TargetFilterSearchEffectRef);
    // Two numbers make one slot: 1, 0, 0, 1 stands for the offsets (1, 0) and (0, 1), the second
    // being the slot above the target's.
    DESCRIBE_RECORD(SearchWaresInAreaEffectRef).FIELDS(slots);
    DESCRIBE_RECORD(SearchCustomersEffectRef).FIELDS(onlyNeighbours);
    DESCRIBE_RECORD(SlotPatternSearchEffectBaseRef).FIELDS(slots);
    DESCRIBE_RECORD(SearchSlotsInAreaEffectRef);
    DESCRIBE_RECORD(SearchSlotIndexListRef).FIELDS(slotIndices, searchWares);
    DESCRIBE_RECORD(SearchRandomEmptySlotEffectRef)
        .FIELDS(prioritySlotPattern, entireFieldAllowed, targetSelfIfNoEmpty);
    DESCRIBE_RECORD(AuraOnCustomersEffectRef).FIELDS(duration);
    DESCRIBE_RECORD(AuraOnSlotsEffectRef).FIELDS(duration);
    DESCRIBE_RECORD(AuraOnWaresEffectRef).FIELDS(duration);
    DESCRIBE_RECORD(AuraOnWaresInAreaEffectRef).FIELDS(duration);
}

void DescribeModifierEffects() {
    // Only a negative sum lasts for the rest of the match: 5 with a variable part of -6 gives -1
    // and does, while 5 with -5 gives 0 and does not.
    DESCRIBE_RECORD(ModifierEffectRef).FIELDS(duration, variableDuration);
    DESCRIBE_RECORD(ModifyUnitStatEffectRef);
    DESCRIBE_RECORD(ModifyUnitBehaviourEffectRef).FIELDS(behaviour);
    DESCRIBE_RECORD(ModifyEffectStatEffectRef).FIELDS(effectTag);
    DESCRIBE_RECORD(ModifyEffectTimeScaleEffectRef).FIELDS(timeScaleCoef);
    // The two parts multiply instead of adding up: 0.5 and 0.2 give 1.5 * 1.2 = 1.8 times the
    // price, not 1.7.
    DESCRIBE_RECORD(ModifyCustomerPriceMultiplierEffectRef).FIELDS(fixedMultiplier, variableMultiplier);
    DESCRIBE_RECORD(ModifyCustomerTipsMultiplerEffectRef).FIELDS(bonusPercent);
}

void DescribeWareEffects() {
    // The defaults, position 1 and length "1", give a single ware that cannot be harmful. A run of
    // three from position 0 covers 0, 1 and 2, and only its first ware can be.
    DESCRIBE_RECORD(ProduceWareFromSpawnerEffectRef)
        .FIELDS(relevantSpawnerIndex, startSpawnSequencePosition, spawnSequenceLengthExpression, addToWaresEffect);
    DESCRIBE_RECORD(ReproduceWareEffectRef).FIELDS(allowDiagonal, allowRandom, moveOrigin, effectOnReproduced);
    DESCRIBE_RECORD(SpawnHarmfulWareEffectRef).FIELDS(harmfulRef);
    DESCRIBE_RECORD(ReplaceWareEffectRef).FIELDS(newWareRef, matchTier, deliveryTimeMs);
    DESCRIBE_RECORD(ReplaceByRandomWareEffectRef);
    DESCRIBE_RECORD(ChangeQualityEffectRef).FIELDS(orderDelta);
    DESCRIBE_RECORD(MoveCasterWareToTargetSlotEffectRef)
        .FIELDS(transitionTemplate, slotTransitMS, baseTransitMS, transitionEndEffectRef);
    // The child's strength grows with the group: among four connected wares each holds the child
    // three times, and a ware on its own holds none.
    DESCRIBE_RECORD(ConnectedSlotEffectRef).FIELDS(childEffect);
    DESCRIBE_RECORD(DisplacedSlotPositionEffectRef).FIELDS(mode, targetSlot, childEffect);
    DESCRIBE_RECORD(SlotToWareEffectRef).FIELDS(childEffect);
    DESCRIBE_RECORD(WareToSlotEffectRef).FIELDS(childEffect);
}

void DescribeShopEffects() {
    DESCRIBE_RECORD(AddCoinsEffectRef).FIELDS(tag, amount);
    DESCRIBE_RECORD(AdditionalIncomeEffectRef).FIELDS(addCoinsEffect);
    DESCRIBE_RECORD(ChangeCustomerTimerEffectRef).FIELDS(percent, offset);
    // The pattern may be shorter than the replacements: qualities A, B over three wares give A, B,
    // A.
    DESCRIBE_RECORD(ReplaceDesiredItemEffectRef).FIELDS(replacements, qualityPattern);
    DESCRIBE_RECORD(GiveCollectibleEffectRef).FIELDS(collectible, deliveryTimeMs);
    DESCRIBE_RECORD(TakeCollectibleEffectRef);
}

}  // namespace

// The family functions have internal linkage, so this is the only place that can run them; a new
// family needs its call here.
void RegisterEffectRecords() {
    DESCRIBE_RECORD(EffectRef).FIELDS(vfxName, flags, mechanic, executionWorldPhase).FILLED_FIELDS(tags);
    DescribeControlEffects();
    DescribeTriggers();
    DescribeSearchFilters();
    DescribeSearchEffects();
    DescribeModifierEffects();
    DescribeWareEffects();
    DescribeShopEffects();
}

}  // namespace Vyx::Portable::Reference
