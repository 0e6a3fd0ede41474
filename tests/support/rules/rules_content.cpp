/*
 * Supplies the game's records as YAML text for the rules tests. Each top-level key names a record,
 * a tag gives its type, and records point at one another by key, starting from `config`.
 * `RulesContent` is complete by itself, while `OnlyTheQuest` is a patch that goes after it and
 * takes over some of its keys. Both return views of string literals, which live as long as the
 * program, so a caller may keep them.
 */
#include "support/rules/rules_content.h"

namespace Testing {

// The prices are set against the starting purse of 100 coins and 20 gems. Both oven upgrades cost
// 30 + 60 = 90 coins, and the 10 left pay exactly for the lantern's first level, while its second,
// at 1000, is out of reach. The miller's first upgrade costs 40 and can be paid at the start, the
// next costs 500 and cannot. The coin pack takes 15 gems, which leaves 5, too few for the chest at
// 8. A change to one number can thus turn a purchase that succeeds into one that fails.
std::string_view RulesContent() {
    // Everything up to the closing parenthesis and quote is content, so a C++ comment in between
    // would become part of the YAML, and the indentation counts. Some records form chains that
    // must stay whole: `bakery_1` rewards `harbour_key`, which the harbour region, the sailor and
    // the ghost require, and `harbour_tab` waits for `harbour_0`, a mission of that region.
    // `daily_a` to `daily_f` build on `_daily` through `like` and differ in their tags, which
    // gives six candidates for the three daily quests.
    return R"(
config: !GameConfigRef
  initialRef: initial
  tutorialConfigRef: tutorial
  dailyQuestsConfigRef: daily_quests
  gameplayConfig: gameplay
  storeConfigRef: store_config
  currencySc: coins
  currencyHc: gems
  currencyEnergy: energy
  livesRef: lives
  afkRewards: [idle_coins]
  maxAfkTimeSec: 3000
  restrictedChars: "<>"
  cvaConfig: {minWatchingSeconds: 15, storeChests: [chest_item],
              freeChestItemRef: free_chests, doubleLastMatchRewardsItemRef: doublings}
  bottomBarConfig: {homeTab: open_tab, customersTab: open_tab, questsTab: open_tab, regionsTab: harbour_tab,
                    shopTab: future_tab}
initial: !InitialRef
  defaultNickname: Baker
  currencies: {coins: 100, gems: 20, energy: 10, lives: 5}
  consumables: {cookie: 1}
gameplay: !GameplayConfigRef {playerUnitRef: {id: shopkeeper}}
open_tab: !BottomBarTabRef
harbour_tab: !BottomBarTabRef {requiredMissionRef: harbour_0}
future_tab: !BottomBarTabRef {comingSoon: true}

coins: !CurrencyRef {exchangeStep: 100, exchangePrice: {gems: 5}}
gems: !CurrencyRef
energy: !CurrencyRef {limit: 10, interval: 60, countPerInterval: 1, exchangeStep: 1, exchangePrice: {gems: 2}}
lives: !LivesRef {limit: 5, interval: 600, countPerInterval: 1, canExceedLimit: true, price: {gems: 10}}
idle_coins: !AfkRewardRef {limit: 100, interval: 60, countPerInterval: 2, rewardRef: coins}
free_chests: !DailyItemRef {limit: 3, interval: 3600, countPerInterval: 1, dailyConsumeLimit: 2}
doublings: !DailyItemRef {limit: 5, interval: 3600, countPerInterval: 1, startRecoveryType: ClaimMaxFirstTime}
immortal_hour: !ImmortalityRef {duration: 01:00:00}
cookie: !ConsumableRef {maxCount: 3, exchangeReward: {coins: 50}}
harbour_key: !AccessRef

bakery: !MissionRegionRef
  order: 1
  lastNonReplayableMissionIndex: 1
  missions: [bakery_0, bakery_1, bakery_2, bakery_3]
  persistentRewardRef: bakery_income
harbour: !MissionRegionRef
  order: 2
  requiredAccess: harbour_key
  missions: [harbour_0, harbour_1]
  persistentRewardRef: {id: harbour_income, interval: 3600, countPerInterval: 30, maxCountPerInterval: 60, rewardRef: coins}
bakery_income: !RegionPersistentRewardRef {interval: 3600, countPerInterval: 10, maxCountPerInterval: 20, rewardRef: coins}
bakery_0: !MissionRef {regionRef: bakery, indexInRegion: 0, order: 1, startPrice: {energy: 2}, rewards: {gems: 3, cookie: 1}}
bakery_1: !MissionRef {regionRef: bakery, indexInRegion: 1, order: 2, rewards: {harbour_key: 1, story_quest: 1}}
bakery_2: !MissionRef {regionRef: bakery, indexInRegion: 2, order: 3}
bakery_3: !MissionRef {regionRef: bakery, indexInRegion: 3, order: 4}
harbour_0: !MissionRef {regionRef: harbour, indexInRegion: 0, order: 5}
harbour_1: !MissionRef {regionRef: harbour, indexInRegion: 1, order: 6}

bread: !WareCategoryRef {wares: [bun, loaf]}
bun: !WareRef {tier: 1, category: bread}
loaf: !WareRef {tier: 2, category: bread}
locals: !CustomerCategoryRef
miller: !CustomerRef
  categories: [locals]
  levels: [{threshold: 0}, {threshold: 10, upgradePrice: {coins: 40}}, {threshold: 30, upgradePrice: {coins: 500}}]
sailor: !CustomerRef {requiredAccess: harbour_key, levels: [{threshold: 0}, {threshold: 5}]}
ghost: !CustomerRef {isAGhost: true, requiredAccess: harbour_key, levels: [{threshold: 0}]}

oven: !DecorRef
  regionRef: bakery
  info:
    id: oven_info
    evaluatorParams: [ovenLevel]
    upgrades:
      - {level: 0}
      - {level: 1, price: {coins: 30}, globalEffectRef: !DummyEffectRef {id: warm_oven}}
      - {level: 2, price: {coins: 60}, globalEffectRef: !DummyEffectRef {id: hot_oven}}
lantern: !DecorRef
  regionRef: bakery
  order: 1
  info: {upgrades: [{level: 0}, {level: 1, price: {coins: 10}}, {level: 2, price: {coins: 1000}}]}

daily_quests: !DailyQuestsConfigRef {count: 3}
_daily: !DailyQuestGameplaySimpleRef {weight: 1, count: 5, rewards: {gems: 1}, gameplayTask: !GameplayTaskServeCustomersRef {}}
daily_a: {like: _daily, tag: a}
daily_b: {like: _daily, tag: b}
daily_c: {like: _daily, tag: c}
daily_d: {like: _daily, tag: d}
daily_e: {like: _daily, tag: e}
daily_f: {like: _daily, tag: f}
story_quest: !DailyQuestMetaRef {count: 1, rewards: {gems: 7}, metaTask: !MetaTaskDecorUpgradeRef {}}

match_rewards: !MatchmakingRewardsRef
  {coinsRef: coins, base_rank_place_1: 20, base_rank_place_2: -15, coef_average: 10, rating_gap: 10}
bonus_novice: !MatchmakingRatingBonusRef {rating: 0, place_1: 5, place_2: -5}
bonus_veteran: !MatchmakingRatingBonusRef {rating: 1000, place_1: 0, place_2: -10}
bracket_all: !MatchmakingSettingsRef
  forScore: 1000000000
  delayAwaitingBotsMax: 3
  uiSearchDurationRandomMax: 4
  attempts:
    - {attemptNumber: 1, lowerScoreDelta: -50, upperScoreDelta: 50, searchDurationSecondsMin: 10, searchDurationSecondsMax: 10}
    - {attemptNumber: 2, lowerScoreDelta: -300, upperScoreDelta: 300, searchDurationSecondsMin: 20, searchDurationSecondsMax: 20}

store_config: !StoreConfigRef
  offersRef: {id: offers_layout}
  scLayoutRef: {id: coins_layout, packs: [coin_pack, chest_item]}
  hcLayoutRef: {id: gems_layout, packs: [gem_pack]}
  storeRef: {layouts: [offers_layout, coins_layout, gems_layout]}
chest_item: !StoreItemChestRef
  price: {gems: 8}
  reward:
    id: chest
    rarityRef: {color: "#cc8844"}
    dropRef: {id: chest_drop, currency1: coins, currencyChance1: 1.5, currencyMin1: 100, currencyMax1: 10000,
              currency2: gems, currencyChance2: 0, currencyMin2: 1, currencyMax2: 1, fixedReward: {cookie: 1}}
coin_pack: !StoreItemSoftCurrencyRef {price: {gems: 15}, reward: {coins: 400}}
gem_pack: !StoreItemHardCurrencyRef {price: gem_product}
gem_product: !IapRef {productId: gems.small, defaultPrice: 4.99, reward: {gems: 50}}
lunch_offer: !OfferRef
  activityPeriod: !TimespanPeriodRef {startTime: 11:00:00, endTime: 14:00:00}
  storeItem: lunch_pack
  hideAfterPurchase: true
  purchaseLimit: 2
  periodPurchaseLimit: 1
  viewRewards: {coins: 70}
lunch_pack: !OfferPackRef {price: {gems: 1}, reward: {coins: 70}}

tutorial: !TutorialConfigRef
  failsTillReminder: 3
  gamesBetweenReminders: 5
  openMetaStep: {id: open_meta_step}
  changeNicknameStep: {id: nickname_step}
  upgradeCustomerStep: {id: customer_step}
  claimQuestRewardStep: {id: quest_step}
basics_step: !BasicsGameplayTutorialStepRef {rewards: {coins: 5}, hiddenRewards: {gems: -1}}
welcome: !DialogRef {dialogType: Meta, order: 2, rewards: {coins: 9}, stepRefs: [{description: hello}]}
greeted: !BehaviourTreeUntilSuccessedNodeRef {treeId: Meta, isSavable: true}
greet: !BehaviourTreeAlwaysSuccessNodeRef {treeId: Meta, parrentRef: greeted}
)";
}

// Works by taking the shop's own candidates out of the draw: the count falls to 1, and `daily_a`
// to `daily_f` get a weight of 0, so a quest with a positive weight has no rival among them. The
// keys are those of `RulesContent`, so this text has to come after it to replace them. A daily
// quest that is added to the shop must be retired here as well, or it competes for the single
// slot.
std::string_view OnlyTheQuest() {
    // `_retired` is a key of its own, so `_daily` stays as the shop defines it, and a test can
    // still build its quest on that with `like`. The text begins and ends with a line break, which
    // keeps its first and last records on lines of their own when it is joined to others.
    return R"(
daily_quests: !DailyQuestsConfigRef {count: 1}
_retired: !DailyQuestGameplaySimpleRef {weight: 0}
daily_a: {like: _retired}
daily_b: {like: _retired}
daily_c: {like: _retired}
daily_d: {like: _retired}
daily_e: {like: _retired}
daily_f: {like: _retired}
)";
}

}  // namespace Testing
