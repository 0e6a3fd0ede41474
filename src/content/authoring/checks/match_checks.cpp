// The checks of wares, customers, missions and effects.

#include "base/numeric.h"
#include "content/authoring/checks/checker.h"
#include "content/records/effects/effects.h"
#include "content/records/shop_records.h"

#include <algorithm>

namespace Content {
namespace {

using namespace Vyx::Portable::Reference;
using Base::Contains;
using Base::Format;

/// Only a weight that is a plain number below 1 is known never to be drawn.
bool CanBeDrawn(const std::string& weight) { return Base::TryParse<double>(weight).value_or(1) >= 1; }

// Each two-way link is tested from both of its ends, and a null link passes. If ware A names B as
// its mergeResult while B has no source, the problem is reported on A alone, because B's own check
// sees nothing to compare.
void CheckWares(Checker& checker) {
    for (const WareRef* ware : checker.All<WareRef>()) {
        checker.Expect(!ware->mergeResult || ware->mergeResult->source == ware, *ware, "mergeResult",
                       "does not have this ware as its source");
        checker.Expect(!ware->source || ware->source->mergeResult == ware, *ware, "source",
                       "does not have this ware as its mergeResult");
        // The comparison is strict, so tiers must rise at each merge step. A ring of source links
        // therefore cannot pass: somewhere on the ring a tier fails to rise.
        checker.Expect(!ware->source || ware->source->tier < ware->tier, *ware, "tier",
                       "must be above that of the source");
        for (const WareRecipeRef* recipe : Present(ware->suitableRecipes)) {
            checker.Expect(recipe->ingredient1 == ware || recipe->ingredient2 == ware, *ware, "suitableRecipes",
                           Format("this ware is no ingredient of '{0}'", recipe->id));
        }
    }
    // This is the opposite direction of the suitableRecipes check above: here the recipe names the
    // ware, and the ware must list the recipe. The set folds a recipe that uses one ware twice
    // into a single report, and an ingredient left null is skipped.
    for (const WareRecipeRef* recipe : checker.All<WareRecipeRef>()) {
        for (const WareRef* ware : Base::Set<const WareRef*>{recipe->ingredient1, recipe->ingredient2}) {
            if (ware && !Contains(ware->suitableRecipes, recipe))
                checker.Report(*ware, "suitableRecipes", Format("lacks the recipe '{0}'", recipe->id));
        }
    }
    for (const WareQualityRef* quality : checker.All<WareQualityRef>()) {
        checker.Expect(!quality->next || quality->next->prev == quality, *quality, "next",
                       "does not have this quality as its prev");
        checker.Expect(!quality->prev || quality->prev->next == quality, *quality, "prev",
                       "does not have this quality as its next");
    }
    checker.ExpectUnique<CollectibleRef>("wareRef",
                                         [](const CollectibleRef& collectible) { return IdOf(collectible.wareRef); });
}

// CheckSpawners and CheckBoard share this test. A null category passes, while a category without
// wares fails for whatever tier is asked. The tier must match exactly: with wares of tiers 1 and
// 3, a request for tier 2 is reported.
void ExpectWareOfTier(Checker& checker, const EntityRef& record, std::string_view field,
                      const WareCategoryRef* category, int32_t tier) {
    if (category &&
        std::ranges::none_of(Present(category->wares), [&](const WareRef* ware) { return ware->tier == tier; }))
        checker.Report(record, field, Format("the category '{0}' has no ware of tier {1}", category->id, tier));
}

void CheckSpawners(Checker& checker) {
    for (const WareSpawnerRef* spawner : checker.All<WareSpawnerRef>()) {
        for (const auto& [tier, weight] : spawner->tierWeights) {
            // A weight of "0" skips the tier. Text that does not parse as a number counts as 1, so
            // its tier is still checked, since its value is not known here.
            if (!CanBeDrawn(weight)) continue;
            // The categories' own weights are not consulted, so a category weighted 0 must have
            // the tier as well. Two drawable tiers and three categories make six checks.
            for (const WareCategoryRef* category : spawner->categoryWeights.Keys())
                ExpectWareOfTier(checker, *spawner, "tierWeights", category, tier);
        }
        checker.Expect(spawner->harmfulWeights.empty() || !spawner->harmfulChance.empty(), *spawner, "harmfulChance",
                       "is required with harmfulWeights");
    }
    for (const WareHarmfullCommonRef* option : checker.All<WareHarmfullCommonRef>()) {
        // An option without items passes. Weights of 0 and 0 are reported, while 0 and 3 pass,
        // because one positive weight is enough.
        const bool canDraw = std::ranges::any_of(option->items.Values(), [](int64_t weight) { return weight > 0; });
        checker.Expect(canDraw || option->items.empty(), *option, "items", "needs a positive weight");
    }
}

void CheckCards(Checker& checker) {
    for (const EntityWithStatsRef* card : checker.All<EntityWithStatsRef>()) {
        // The limits are matched to the stats by count, and surplus entries are accepted: three
        // stats with two minimums are reported, three with four are not.
        checker.Expect(card->statsMin.size() >= card->stats.size(), *card, "statsMin",
                       "needs an entry for each of the stats");
        checker.Expect(card->statsMax.size() >= card->stats.size(), *card, "statsMax",
                       "needs an entry for each of the stats");
    }
    for (const DecorInfoRef* card : checker.All<DecorInfoRef>()) {
        checker.Expect(card->upgrades.size() >= 2, *card, "upgrades", "needs two entries or more");
        for (const std::string_view reserved : {"region", "level", "grade"})
            checker.Expect(!Contains(card->evaluatorParams, reserved), *card, "evaluatorParams",
                           Format("the name '{0}' is reserved", reserved));
    }
    for (const FieldOf& field :
         checker.All({"CustomerRef",
                      "customerPurchaseAbilityGreen customerPurchaseAbilityYellow customerPurchaseAbilityRed"})) {
        // A field that holds no ability gives null here and passes; the check is about abilities
        // that are set but do nothing.
        const auto* ability = field.values().front().TryGet<CustomerAbilityRef>();
        if (ability && !ability->onEnterShopEffect) checker.Report(field, "the ability has no effect");
    }
}

void CheckRegion(Checker& checker, const MissionRegionRef& region) {
    // The index is widened before 1 is added, so the largest 32-bit value cannot overflow. With
    // five missions, a last index of 3 passes (4 < 5) and 4 is reported (5 < 5 is false). An index
    // of -1 means that all missions repeat, yet an empty region still fails, as 0 < 0 is false.
    checker.Expect(int64_t{region.lastNonReplayableMissionIndex} + 1 < region.missions.count(), region,
                   "lastNonReplayableMissionIndex", "leaves no mission to repeat");
    checker.Expect(!region.regionGhostCustomer || !region.ghostVisitChance.empty(), region, "ghostVisitChance",
                   "is required with a ghost");
    // A null entry is skipped but keeps its position, so the missions behind it must count it in
    // their indexInRegion. A mission listed twice is reported at least once, since its single
    // index cannot equal both positions.
    for (int index = 0; index < region.missions.count(); ++index) {
        const MissionRef* mission = region.missions[index];
        if (!mission) continue;
        checker.Expect(mission->regionRef == &region, *mission, "regionRef",
                       Format("'{0}' lists this mission", region.id));
        checker.Expect(mission->indexInRegion == index, *mission, "indexInRegion",
                       Format("the mission is at position {0} of '{1}'", index, region.id));
    }
}

void CheckBoard(Checker& checker, const MissionRef& mission) {
    checker.Expect(mission.concreteWareSlotIds.size() >= mission.concreteWareRefs.size(), mission,
                   "concreteWareSlotIds", "needs an entry for each of concreteWareRefs");
    Base::Set<const WareSpawnerRef*> spawners;
    // Add returns false for a spawner that is already in the set, so each repeat is reported: a
    // spawner listed three times gives two problems.
    for (const WareSpawnerRef* spawner : Present(mission.spawners))
        checker.Expect(spawners.Add(spawner), mission, "spawners", Format("lists '{0}' twice", spawner->id));

    // The maximum is exclusive here, hence the minus 1. A minimum of 0 with a maximum of 1 means
    // no starting wares, and the checks below do not apply; 0 with 2 can give one ware, and 2 with
    // 2 gives two.
    if (std::max(mission.initialWareCountMin, mission.initialWareCountMax - 1) <= 0) return;
    checker.Expect(!mission.initialWareCategories.empty(), mission, "initialWareCategories",
                   "is required with starting wares");
    // Leaving here protects the loop below, which reads both lists with one index and would run
    // past the end of a shorter weight list.
    if (mission.initialWareTiers.empty() || mission.initialWareTiers.size() != mission.initialWareTierWeights.size())
        return checker.Report(mission, "initialWareTiers", "needs one tier or more, each with its weight");
    for (int index = 0; index < mission.initialWareTiers.count(); ++index) {
        if (!CanBeDrawn(mission.initialWareTierWeights[index])) continue;
        for (const WareCategoryRef* category : mission.initialWareCategories)
            ExpectWareOfTier(checker, mission, "initialWareTiers", category, mission.initialWareTiers[index]);
    }
}

// The classes are given as one string of names separated by spaces. A single matching goal is
// enough, and a mission without conditions has none.
bool HasGoal(const MissionRef& mission, std::string_view classes) {
    return std::ranges::any_of(Present(mission.conditions),
                               [&](const EntityRef* goal) { return IsAnyOf(*goal, classes); });
}

// Just an explicit limit of 0 keeps a customer out. One that the mission does not mention gets the
// default of -1, which means no limit, so the default must never become 0.
bool IsKeptOut(const MissionRef& mission, const CustomerRef& customer) {
    return customer.isAGhost || mission.customerPositionLimits.GetValueOrDefault(&customer, -1) == 0;
}

/// Whether the player has the customer on first reaching the mission. A key that no mission grants counts as held.
bool IsUnlockedBy(const Checker& checker, const MissionRef& mission, const CustomerRef& customer) {
    // Suppose that the mission of order 5 rewards the customer's key. For order 7 the answer is
    // true. For order 3 it is false, and for order 5 too, since a mission's own reward comes too
    // late for its first play. The flag separates a key granted too late from one that no mission
    // grants. A customer without requiredAccess skips each pass and ends as unlocked.
    bool isGrantedLater = false;
    for (const MissionRef* other : checker.All<MissionRef>()) {
        if (!customer.requiredAccess || !other->rewards.ContainsKey(customer.requiredAccess->id)) continue;
        if (other->order < mission.order) return true;
        isGrantedLater = true;
    }
    return !isGrantedLater;
}

// This follows nested composite rules along their TimerExpiredOverrideRule to the rule that
// finally applies when the timer runs out. A chain that ends in null gives false.
bool NeverLeavesUnserved(const CustomerRef& customer) {
    Base::Set<const CustomerBehaviourRef*> seen;
    const CustomerBehaviourRef* rule = customer.customerRulesRef;
    // The set stops the walk when composites refer back to one another. Add must stay in the loop
    // condition, or such a ring would never end.
    while (rule && rule->Is<CompositeCustomerRuleRef>() && seen.Add(rule))
        rule = rule->As<CompositeCustomerRuleRef>()->TimerExpiredOverrideRule;
    return rule && rule->Is<EffectOnTimerExpireCustomerRuleRef>();
}

void CheckQueue(Checker& checker, const MissionRef& mission) {
    const int orders = mission.customerWareCategories.count();
    // A customerCount of 0 stands for one position per order. Tier lists may be empty; otherwise
    // they must reach the smaller of positions and orders. Four orders with a customerCount of 2
    // need two entries, and with a customerCount of 6 they need four.
    const int positions = mission.customerCount != 0 ? mission.customerCount : orders;
    const auto coversOrders = [&](const List<int32_t>& tiers) {
        return tiers.empty() || tiers.count() >= std::min(positions, orders);
    };
    checker.Expect(coversOrders(mission.wareCategoriesTierMin), mission, "wareCategoriesTierMin",
                   "needs an entry for each order");
    checker.Expect(coversOrders(mission.wareCategoriesTierMax), mission, "wareCategoriesTierMax",
                   "needs an entry for each order");

    // A repeatable mission can be played again after more customers were unlocked, so the loop
    // below also checks customers that are still locked on the first visit. With a last
    // non-replayable index of 3, the mission at index 4 repeats. A mission without a region does
    // not.
    const bool repeats = mission.regionRef && mission.indexInRegion > mission.regionRef->lastNonReplayableMissionIndex;
    const bool isTimed = HasGoal(mission, "MissionConditionTimerRef");
    const bool needsLikes =
        HasGoal(mission, "MissionConditionCustomerReputationChangesCountRef MissionConditionSatisfyAllCustomersRef");
    int candidates = 0;
    for (const CustomerRef* customer : checker.All<CustomerRef>()) {
        if (IsKeptOut(mission, *customer)) continue;
        const bool isUnlocked = IsUnlockedBy(checker, mission, *customer);
        // Counting comes before the skip and covers unlocked customers alone. Locked ones that a
        // repeat could bring are checked below, but must not help to fill the queue of the first
        // play.
        candidates += isUnlocked ? 1 : 0;
        if (!isUnlocked && !repeats) continue;
        checker.Expect(
            isTimed || !NeverLeavesUnserved(*customer), mission, "customerPositionLimits",
            Format("'{0}' never leaves unserved: keep it out, or give the mission a time limit", customer->id));
        checker.Expect(!needsLikes || !customer->rarity || customer->rarity->reputationIncreaseGreenAmount > 0, mission,
                       "conditions", Format("serving '{0}' never counts as pleasing it", customer->id));
    }
    // Each unlocked customer fills one position at most, so six positions with five candidates are
    // reported. Ghosts and customers limited to 0 were dropped before the count.
    checker.Expect(candidates >= positions, mission, "customerCount",
                   Format("the queue has {0} positions for {1} unlocked customers", positions, candidates));
    checker.Expect(!needsLikes || !mission.missionRules || mission.missionRules->allowReputationChange, mission,
                   "missionRules", "a goal needs allowReputationChange");
}

void CheckMissions(Checker& checker) {
    // A region marked comingSoon skips the checks of its list, but its missions still pass through
    // the loop below.
    for (const MissionRegionRef* region : checker.All<MissionRegionRef>()) {
        if (!region->comingSoon) CheckRegion(checker, *region);
    }
    for (const MissionRef* mission : checker.All<MissionRef>()) {
        // A mission with a negative order is played only by a tutorial, and needs no place in its region.
        checker.Expect(mission->order < 0 || !mission->regionRef || Contains(mission->regionRef->missions, mission),
                       *mission, "regionRef", "does not list this mission");
        CheckBoard(checker, *mission);
        CheckQueue(checker, *mission);
    }
    for (const auto* goal : checker.All<MissionConditionDoNotLoseWaresRef>())
        checker.Expect(goal->amount >= 1, *goal, "amount", "must be 1 or more");
}

void CheckGameplayConfig(Checker& checker, const GameplayConfigRef& config) {
    checker.Expect(config.timerThresholdsPct.size() == 2, config, "timerThresholdsPct", "needs two entries");
    checker.Expect(config.timerColorVersions.size() == 3, config, "timerColorVersions", "needs three entries");
    checker.Expect(config.enchantmentChargesCount >= 0, config, "enchantmentChargesCount", "must not be negative");

    // Coins are recognised by a collectible record that points to the very same ware, not by
    // anything in the ware itself.
    const auto isCoins = [&](const WareRef* ware) {
        return std::ranges::any_of(checker.All<Collectibles::CoinsCollectibleRef>(),
                                   [&](auto* coins) { return coins->wareRef == ware; });
    };
    // The chain is gathered in both directions from the configured ware. For merges A to B to C
    // with B configured, this loop adds B and C, and the next one adds A. Add returns false on a
    // ware met before, which ends both loops even if the merges form a ring.
    Base::Set<const WareRef*> chain;
    for (const WareRef* ware = config.completionReplacementItem; ware && chain.Add(ware);) ware = ware->mergeResult;
    // An empty chain means that no ware is configured, and the test keeps the null pointer from
    // being dereferenced. The walk starts at the source because the ware itself is already in the
    // set and would stop it at once.
    for (const WareRef* ware = chain.empty() ? nullptr : config.completionReplacementItem->source;
         ware && chain.Add(ware);)
        ware = ware->source;
    for (const WareRef* ware : chain)
        checker.Expect(isCoins(ware), config, "completionReplacementItem",
                       Format("'{0}' of its chain is no coins collectible", ware->id));

    // The answer is the same for all goals, so it is worked out once. Without goals of this kind,
    // a missing effect is no problem.
    const bool canKill = std::ranges::any_of(checker.All<InstantDeathEffectRef>(), [&](auto* death) {
        return Contains(death->tags, config.destroyHarmfulEffectTag);
    });
    for (const auto* goal : checker.All<MissionConditionKillHarmfulRef>())
        checker.Expect(canKill, *goal, "", "no instant death carries the destroyHarmfulEffectTag");
}

/// The match has no behaviour for these; they serve as parts of other records at most.
constexpr std::string_view uncastableEffects =
    "EffectRef ConditionalEffectRef QueryEffectRef SlotPatternSearchEffectBaseRef "
    "SearchPriorityRef SearchPriorityByWarePriceRef SlotToWareEffectRef WareToSlotEffectRef";
/// These only recognise an effect by their reference to it.
constexpr std::string_view effectMatchers = "QueryEffectRef ContainsEffectSearchFilter EffectMechanicsTutorialRef";
// CheckEffects compares these by exact class, so a class derived from one of them needs an entry
// of its own.
constexpr std::string_view effectsCastableAtAPoint =
    "AddCoinsEffectRef AdditionalIncomeEffectRef SearchWaresEffectRef TriggerEffectRef "
    "SetEffectRef PeriodicEffectRef ChanceEffectRef DummyEffectRef SearchSlotIndexListRef "
    "SearchRandomEmptySlotEffectRef AuraOnWaresEffectRef";
constexpr std::string_view runningEffects =
    "PeriodicEffectRef TriggerEffectRef AuraOnCustomersEffectRef AuraOnSlotsEffectRef "
    "AuraOnWaresEffectRef AuraOnWaresInAreaEffectRef";

// The members are found by reflection, so a new record class with effect fields is covered without
// a change here. Effect matchers are left out first, because they refer to effects without casting
// them.
void CheckCasts(Checker& checker, const EntityRef& record) {
    if (IsAnyOf(record, effectMatchers)) return;
    for (const Base::Member* member : Base::RuntimeTypeOf(record).Members()) {
        if (!member->type().Is<const EffectRef*>() && !member->type().Is<List<const EffectRef*>>()) continue;
        for (const Base::Value& value : FieldOf{record, *member}.values()) {
            const auto* effect = value.TryGet<EffectRef>();
            // The match must be exact: the list contains EffectRef, the base of all effects, and a
            // test that accepted derived classes would refuse each of them.
            if (effect && IsExactlyAnyOf(*effect, uncastableEffects))
                checker.Report(record, member->name(), Format("a {0} cannot be cast", effect->className()));
        }
    }
}

// The first class that fits decides. A dummy or a modifier with a duration of 0 needs no time, and
// the class list is not consulted for it.
bool NeedsTime(const EffectRef& effect) {
    if (const auto* dummy = effect.As<DummyEffectRef>()) return dummy->duration > 0;
    if (const auto* modifier = effect.As<ModifierEffectRef>()) return modifier->duration > 0;
    return IsAnyOf(effect, runningEffects);
}

void CheckEffects(Checker& checker) {
    for (const EntityRef* record : checker.All<EntityRef>()) CheckCasts(checker, *record);
    for (const EffectRef* effect : checker.All<EffectRef>()) {
        // A default-constructed phase stands for no phase, which is accepted for effects that
        // finish at once.
        checker.Expect(effect->executionWorldPhase != WorldPhase() || !NeedsTime(*effect), *effect,
                       "executionWorldPhase", "without a phase the effect's time never runs");
    }
    for (const SearchEffectBaseRef* search : checker.All<SearchEffectBaseRef>())
        checker.Expect(search->searchRelationship != EffectRelationshipFilter(), *search, "searchRelationship",
                       "without one the search finds nobody");
    // An interval that is no plain number counts as 1 and passes. "0" and negative numbers are
    // reported, while "0.5" is fine.
    for (const PeriodicEffectRef* periodic : checker.All<PeriodicEffectRef>())
        checker.Expect(Base::TryParse<double>(periodic->interval).value_or(1) > 0, *periodic, "interval",
                       "must be above 0");
    for (const Fields& patterns :
         {Fields{"SearchWaresInAreaEffectRef", "slots"}, Fields{"SlotPatternSearchEffectBaseRef", "slots"},
          Fields{"SearchRandomEmptySlotEffectRef", "prioritySlotPattern"}}) {
        for (const FieldOf& pattern : checker.All(patterns)) {
            // Five values would be two pairs and an x without its y. An empty pattern has an even
            // count and passes.
            if (pattern.values().size() % 2 != 0) checker.Report(pattern, "a slot pattern is a list of x, y pairs");
        }
    }
    for (const ConsumableRef* consumable : checker.All<ConsumableRef>()) {
        const bool hasTarget = std::ranges::any_of(Present(consumable->filters), &EntityRef::Is<ConsumableUnitFilter>);
        // Three things satisfy this: a unit filter, no effect at all, or an effect from the list
        // of those that work at a bare point.
        checker.Expect(hasTarget || !consumable->effect || IsExactlyAnyOf(*consumable->effect, effectsCastableAtAPoint),
                       *consumable, "filters",
                       "the effect needs a target, so a ConsumableUnitFilter must keep it off empty slots");
    }
}

}  // namespace

void CheckMatchRecords(Checker& checker) {
    CheckWares(checker);
    CheckSpawners(checker);
    CheckCards(checker);
    CheckMissions(checker);
    // Without a config this loop does nothing; CheckMetaRecords reports a count other than one.
    for (const GameplayConfigRef* config : checker.All<GameplayConfigRef>()) CheckGameplayConfig(checker, *config);
    CheckEffects(checker);
}

}  // namespace Content
