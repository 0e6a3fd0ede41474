/*
 * Holds two texts of game records and turns such text into a ready match setup. ShopContent is a
 * small shop that can be played by itself; EnchantedShopContent redefines many of its records
 * under the same ids and builds on the bases there, so it only works on top of the first.
 * MakeShopSetup loads the shop text with the caller's text after it, looks up the record mission,
 * and builds a player from whatever records result. The ids shopkeeper, config and mission in the
 * code must therefore match the texts.
 */
#include "support/match/test_shop.h"

#include "content/records/records.h"
#include "support/content/content.h"

namespace Testing {

using namespace Sim;

// Records with a leading underscore hold the values, and plain ids such as dough or ann copy them
// with like. A caller can thus redefine dough, start from _dough and add a single field. loaf and
// purse have no such base, so a redefinition of them must spell out their fields.
std::string_view ShopContent() {
    // A merge is written down on several sides: dough names bun as mergeResult and two_doughs as
    // recipe, bun names dough as source, two_doughs names both, and bread lists the chain in
    // wares. Keep them in step when a tier is added. Some ranges are narrowed to one value, which
    // leaves no room for chance: customers wait 20 to 20 seconds and tip 50 to 50 percent. The
    // mission asks for tier 2 to 2 in bread, fruit and bread, which only bun and jam meet, while
    // the oven's weights name tier 1 alone.
    return R"(
config: !GameplayConfigRef
  wareCommonQuality: common
  wareRareQuality: fine
  playerUnitRef: {id: shopkeeper}
  slotUnitRef: {id: slot}
  enchantmentChargesCount: 3
  destroyHarmfulEffectTag: cleanse
  completionReplacementItem: penny
  autoCompletionFirstItemVfx: !DummyEffectRef {id: sparkle, duration: 1, executionWorldPhase: 45}
  customerConfig:
    customerAppearTimeMS: 500
    customerDisappearTimeMS: 500
    fillerIntervalSecondsMin: 2
    fillerIntervalSecondsMax: 4
    fillerIntervalWhenQueueIsEmptyMS: 500
    customerUnitRef: {id: visitor}
    wildcardWareRef: {id: anything}
rewards: !MatchmakingRewardsRef {coinsRef: {id: gold}}

common: !WareQualityRef {priceMultiplier: 1, next: fine}
fine: !WareQualityRef {priceMultiplier: 1.5, prev: common, next: superb}
superb: !WareQualityRef
  priceMultiplier: 2
  prev: fine
  effect: !DummyEffectRef {id: glow, duration: -1, executionWorldPhase: 45, flags: [IgnoresImmunity, IgnoresDispel]}
charged_merge: !WareQualityMergeRuleRef {source1: common, source2: common, resultDefault: common, resultCharged: fine}

bread: !WareCategoryRef {wares: [dough, bun, loaf]}
_dough: !WareRef {category: bread, tier: 1, sellingPrice: 10, mergeResult: bun, suitableRecipes: [two_doughs]}
dough: {like: _dough}
_bun: !WareRef {category: bread, tier: 2, sellingPrice: 15 * grade, source: dough, mergeResult: loaf, suitableRecipes: [two_buns]}
bun: {like: _bun}
loaf: !WareRef {category: bread, tier: 3, sellingPrice: 80, source: bun}
two_doughs: !WareRecipeRef {ingredient1: dough, ingredient2: dough, result: bun}
two_buns: !WareRecipeRef {ingredient1: bun, ingredient2: bun, result: loaf}

fruit: !WareCategoryRef {wares: [apple, jam]}
_apple: !WareRef {category: fruit, tier: 1, sellingPrice: 12, mergeResult: jam, suitableRecipes: [two_apples]}
apple: {like: _apple}
_jam: !WareRef {category: fruit, tier: 2, sellingPrice: 40, source: apple}
jam: {like: _jam}
two_apples: !WareRecipeRef {ingredient1: apple, ingredient2: apple, result: jam}

_penny: !WareRef {tier: 1, sellingPrice: 0, mergeResult: purse}
penny: {like: _penny}
purse: !WareRef {tier: 2, sellingPrice: 0, source: penny}
penny_coins: !CoinsCollectibleRef {wareRef: penny, coins: 1}
purse_coins: !CoinsCollectibleRef {wareRef: purse, coins: 5}

_mould: !WareRef {tier: 1, sellingPrice: 0, tags: [harmful]}
mould: {like: _mould}
anywhere: !RectangleAreaPlacementRulesRef {inverted: true}
moulding: !WareHarmfullCommonRef {placementRules: anywhere, items: {mould: 1}}
bin: !WareRef
  tier: 1
  sellingPrice: 0
  mergeAbility: !WareDevourMergeRulesRef {effectOnDevour: !AddCoinsEffectRef {amount: 2}}

_spawner: !WareSpawnerRef
  categoryWeights: {bread: 10, fruit: 10}
  tierWeights: {1: 1}
  itemsPerTick: 1
  maxTicks: 0
  delayFrom: 0.8
  delayTo: 1.2
  rndTuneUpWhenSlotsFilled: 0
  rndTuneUpMin: 0
  rndTuneUpStep: 0
  rndTuneDownStep: 0
oven: {like: _spawner}

zones: !CustomerBehaviourRef {timezoneThresholds: [50, 25]}
regular: !CustomerRarityRef
  reputationIncreaseGreenAmount: 3
  reputationIncreaseYellowAmount: 1
  reputationIncreaseChancePct: 100
  reputationDecreaseRedAmount: -1
  reputationDecreaseChancePct: 100
  reputationDecreaseMissAmount: -5
_customer: !CustomerRef
  rarity: regular
  customerRulesRef: zones
  minWaitTimeSec: 20
  maxWaitTimeSec: 20
  desiredItemTierMin: 1
  desiredItemTierMax: 9
  tipsPercentMin: 50
  tipsPercentMax: 50
ann: {like: _customer}
bob: {like: _customer}
cid: {like: _customer}
dot: {like: _customer}
eve: {like: _customer}
fay: {like: _customer}

village: !MissionRegionRef {order: 4}
_mission: !MissionRef
  regionRef: village
  missionRules: {allowTips: true, allowReputationChange: true}
  customerWareCategories: [bread, fruit, bread]
  wareCategoriesTierMin: [2, 2, 2]
  wareCategoriesTierMax: [2, 2, 2]
  customerPositionLimits: {ann: 1, bob: 2, cid: 3}
mission: {like: _mission, spawners: [oven]}
)";
}

// Redefines the mission, the oven, five of the six customers and the wares dough, bun, apple, jam,
// penny and mould; loaf, purse, bin and fay stay as the shop has them. The bases _timed, _search,
// _on and _every hold fields that effects share, and an effect written without a type tag, such as
// {like: _on, ...}, takes its type from its base too.
std::string_view EnchantedShopContent() {
    // Some records find each other only by tag, so a tag has to change in both places. harm, on
    // perish and on the mould's replacement effect, is what the apple's immunity queries; charm,
    // on mark and on the effect of curse, is what soap dispels; spread marks the periodic effect
    // whose time the mould scales by 0.5; harmful, from the shop text, is what is_mould looks for.
    // In the mission, concreteWareRefs and concreteWareSlotIds run in parallel, bin with 15 and
    // mould with 5, as do initialWareTiers and their weights.
    return R"(
_timed: !EffectRef {executionWorldPhase: 45}
_search: !SearchWaresEffectRef {executionWorldPhase: 45, searchRelationship: All, maxTargetCount: 1}
_on: !TriggerEffectRef {executionWorldPhase: 45, duration: -1}
_every: !PeriodicEffectRef {executionWorldPhase: 1, periods: 0}

coin: !AddCoinsEffectRef {amount: 1 + level}
perish: !InstantDeathEffectRef {tags: [cleanse, harm]}
polish: !ChangeQualityEffectRef {orderDelta: 1}
mark: !DummyEffectRef {like: _timed, duration: 3, tags: [charm], flags: ReplaceSame}
is_mould: !ContainsUnitTagsSearchFilter {tags: [harmful]}
hop: !MoveCasterWareToTargetSlotEffectRef {transitionTemplate: hop, baseTransitMS: 100, slotTransitMS: 80, transitionEndEffectRef: mark}

dough:
  like: _dough
  spawnEffectRef: !SetEffectRef
    effectRefs:
      - !ConnectedSlotEffectRef {like: _timed, childEffect: !DummyEffectRef {like: _timed, duration: -1}}
      - {like: _on, triggers: [!WareSlotTappedTriggerRef {}], effectRef: !ReproduceWareEffectRef {allowDiagonal: true, moveOrigin: true}}
apple:
  like: _apple
  spawnEffectRef: !ChanceEffectRef
    chance: 50
    successEffect:
      like: _on
      triggers: [!MergeAdjasentSlotTriggerRef {allowDiagonal: true}, !WareSlotTappedTriggerRef {}]
      effectRef: !SearchSlotsInAreaEffectRef {like: _search, slots: [1, 0, 0, 0, 0, -1], childEffect: !MoveCasterWareToTargetSlotEffectRef {}}
    failureEffect: !ImmunityEffectRef {like: _timed, duration: 20, resistChance: 60, queryTags: [harm]}
bun:
  like: _bun
  mergeEffectRef: !AuraOnWaresInAreaEffectRef {like: _search, duration: 8, slots: [1, 0, -1, 0], childEffect: mark}
jam:
  like: _jam
  mergeEffectRef: !SetEffectRef
    effectRefs:
      - !AuraOnSlotsEffectRef {like: _search, duration: 2 + region, slots: [0, 1], childEffect: mark}
      - !AdditionalIncomeEffectRef {addCoinsEffect: coin}
      - !DisplacedSlotPositionEffectRef {mode: ClampY, targetSlot: true, childEffect: hop}
penny:
  like: _penny
  spawnEffectRef: {like: _on, triggers: [!WareSlotTappedTriggerRef {}], effectRef: !TakeCollectibleEffectRef {}}
mould:
  like: _mould
  spawnEffectRef: !SetEffectRef
    effectRefs:
      - {like: _on, effectRef: perish, triggers: [!SubtriggerCounterTriggerRef {count: 2, subTriggers: !WareSlotTappedTriggerRef {}}]}
      - like: _every
        interval: 2
        tags: [spread]
        effectRef: !SearchWaresInAreaEffectRef
          like: _search
          slots: [1, 0, 0, 1]
          childEffect: !ReplaceWareEffectRef {newWareRef: dough, matchTier: true, deliveryTimeMs: 200, tags: [harm]}
          fallbackEffect: !SearchRandomEmptySlotEffectRef {like: _search, entireFieldAllowed: true, childEffect: hop}
      - !ModifyEffectTimeScaleEffectRef {like: _timed, duration: 4, effectTag: spread, timeScaleCoef: 0.5}
oven:
  like: _spawner
  itemsPerTick: 1.5
  harmfulChance: 20
  harmfulWeights: {moulding: 2, curse: 1}
  rndTuneUpWhenSlotsFilled: 8
  rndTuneUpStep: 2
  rndTuneDownStep: 1
curse: !WareHarfullExtraEffectRef
  placementRules: anywhere
  effect: !ModifyUnitBehaviourEffectRef {like: _timed, duration: 3, behaviour: Immovable, tags: [charm]}

_gadget: !ConsumableRef {unitRef: {}, filters: [!ConsumableUnitFilter {units: [dough, bun, loaf, apple, jam, mould]}]}
broom: {like: _gadget, effect: !SetEffectRef {effectRefs: [!FilterEffectRef {filters: [is_mould], childEffect: perish}]}}
dice: {like: _gadget, effect: !ReplaceByRandomWareEffectRef {}}
soap: {like: _gadget, effect: !DispelEffectRef {queryTags: [charm]}}
wand: !ConsumableRef
  unitRef: {}
  wareRef: {id: wand_box, tier: 1, sellingPrice: 0}
  effect: !SetEffectRef
    effectRefs:
      - !SearchWaresEffectRef {like: _search, searchPriority: !SearchPriorityByWarePriceRef {}, childEffect: polish}
      - !AuraOnWaresEffectRef {like: _search, duration: 1, searchFilters: [!WareTierSearchFilter {thresholdTier: 2}], childEffect: mark}
      - !ChanceEffectRef {chance: 50, successEffect: coin}

ann:
  like: _customer
  effectOnOthers: !SetEffectRef
    effectRefs:
      - mark
      - !AuraOnWaresEffectRef {like: _search, duration: 1, childEffect: mark}
      - !ChanceEffectRef {chance: 100, successEffect: coin}
      - {like: _every, interval: 0.3, periods: 2, effectRef: coin}
      - {like: _on, duration: 5, triggers: [!SpawnerTickedTriggerRef {}], effectRef: coin}
  customerPurchaseAbilityGreen: {onEnterShopEffect: !GiveCollectibleEffectRef {collectible: wand, deliveryTimeMs: 300}}
bob:
  like: _customer
  customerAbility:
    onEnterShopEffect: !AuraOnCustomersEffectRef
      like: _search
      duration: 10
      childEffect: !ModifyCustomerPriceMultiplierEffectRef {like: _timed, duration: -1, fixedMultiplier: 0.2, variableMultiplier: level / 7}
cid:
  like: _customer
  customerAbility:
    onEnterShopEffect: !SearchCustomersEffectRef
      like: _search
      maxTargetCount: 0
      childEffect: !SetEffectRef
        effectRefs:
          - !ChangeCustomerTimerEffectRef {offset: 1, percent: 10}
          - !ModifyCustomerTipsMultiplerEffectRef {like: _timed, duration: 5, bonusPercent: 0.3}
dot:
  like: _customer
  customerAbility: {onEnterShopEffect: !ReplaceDesiredItemEffectRef {replacements: [apple, anything]}}
eve:
  like: _customer
  customerAbility: {onEnterShopEffect: !SpawnHarmfulWareEffectRef {harmfulRef: moulding}}

mission:
  like: _mission
  spawners: [oven]
  customerCount: 6
  customerPositionLimits: {ann: 2}
  maxHarmfulCount: 2
  concreteWareRefs: [bin, mould]
  concreteWareSlotIds: [15, 5]
  initialWareCountMin: 2
  initialWareCountMax: 6
  initialWareCategories: [bread, fruit]
  initialWareTiers: [1, 2]
  initialWareTierWeights: [3, 1]
  conditions: [!MissionConditionSellWaresRef {amount: 3}]
  globalEffectRef: !SetEffectRef
    effectRefs:
      - like: _on
        triggers: [!WareSoldTriggerRef {triggeredByOthers: true}, !MergeSlotTriggerRef {}]
        effectRef: !ProduceWareFromSpawnerEffectRef {spawnSequenceLengthExpression: 1.5, addToWaresEffect: mark}
      - like: _on
        triggers: [!SpawnerCreatedWareTriggerRef {captureResultUnitAs: Target, filters: [is_mould]}]
        effectRef: !TargetFilterSearchEffectRef {like: _search, childEffect: mark}
      - like: _on
        triggers: [!EffectResolvedOnTargetTriggerRef {effectQuery: {queryIds: [perish]}}]
        effectRef: !GiveCollectibleEffectRef {collectible: penny_coins, deliveryTimeMs: 100}
      - like: _every
        interval: 3
        effectRef: !SearchSlotIndexListRef {like: _search, slotIndices: [0, 1, 2], searchWares: true, childEffect: polish}
)";
}

// Takes the player's customers, decor, consumables and spawners from the loaded records and not
// from a fixed list, so records added in overrides reach the match without a change here. With
// EnchantedShopContent the player gets three each of broom, dice, soap and wand; the shop alone
// defines no consumables.
MatchSetup MakeShopSetup(std::string_view overrides) {
    // The order matters: overrides come second so that their records replace those of the same id
    // in the shop.
    const auto content = LoadContent({ShopContent(), overrides});
    const auto& mission = content->Get<MissionRef>("mission");

    StartMatchSimulationPlayerParameters player{.unitRefId = "shopkeeper"};
    for (const auto* customer : content->GetAll<CustomerRef>()) {
        // A customer marked as a ghost gets no entry at all, which is not the same as a low level.
        if (!customer->isAGhost) player.customerLevels.Add(customer->id, 2);
    }
    for (const auto* decor : content->GetAll<DecorRef>()) player.decorLevels.Add(decor->id, 2);
    for (const auto* consumable : content->GetAll<ConsumableRef>()) player.consumables.Add(consumable->id, 3);
    // Only spawners that the mission names get a level: with the shop's own mission that is oven,
    // at 1.
    for (const auto* spawner : mission.spawners) player.spawnerLevels.Add(spawner->id, 1);
    // The global effect is optional: the shop's own mission has none, the enchanted one has.
    if (mission.globalEffectRef) player.globalEffects.push_back(mission.globalEffectRef->id);

    // Refers to records by id alone, so the parameters must be extracted with the same content
    // that the ids came from.
    const StartMatchContext start{.players = {player}, .missionRefId = mission.id, .configRefId = "config"};
    // The enchanted mission fills slot 15, so a board smaller than these 16 slots would not fit
    // it.
    return {content, ExtractSimulationParameters(start, *content), MakeGridLevel(4, 4, 3)};
}

}  // namespace Testing
