#include "content/authoring/checks.h"

#include <gmock/gmock.h>

#include "base/encoding.h"
#include "base/file.h"
#include "content/records/records.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

Content::AuthoredContent Author(std::string_view yaml) {
    return Content::AuthoredContent({Base::Yaml::Parse(yaml, "shop.yaml")});
}

/// The text with "@" replaced by `wrong` has the problem; with `right` it has not.
struct Case {
    const char* yaml;
    const char* wrong;
    const char* right;
    const char* problem;
};

constexpr Case cases[] = {
    {"r: !WareRecipeRef {result: @}", "null", "{id: bun}", "shop.yaml:1: r.result: is required"},
    {"c: !GameConfigRef {restrictedChars: @}", "null", "''", "c.restrictedChars: may be empty, but not null"},
    {"c: !WareCategoryRef {wares: [@]}", "null", "{tier: 1}", "c.wares: has a null entry"},
    {"goal: !MissionCondition@Ref", "Countable", "Timer", "goal: must be of a subclass of"},
    {"c: !@", "AccessRef", "GameConfigRef", "the content needs exactly one GameConfigRef"},

    {"bun: !WareRef {sellingPrice: 2 * @}", "(grade", "grade", "bun.sellingPrice: "},
    {"bun: !WareRef {sellingPrice: oven}\nd: !DecorInfoRef {evaluatorParams: [@]}", "till", "oven",
     "the formula is not given 'oven'"},
    {"s: !WareSpawnerRef {maxTicks: @}", "level", "region", "s.maxTicks: the formula is not given"},
    {"d: !DecorInfoRef {evaluatorParams: [oven], statsMin: [@]}", "region", "oven",
     "d.statsMin: the formula is not given"},

    {"m: !MissionRef {rewards: {@: 1}}\nkey: !AccessRef", "kye", "key", "m.rewards: there is no record"},
    {"m: !MissionRef {startPrice: {x: 1}}\nx: !@", "ChestRef", "CurrencyRef", "m.startPrice: 'x' is a"},
    {"o: !OfferRef {storeItem: @}\np: !IapRef", "q", "p", "o.storeItem: there is no record"},

    {"a: !CompositeCustomerRuleRef {TimerExpiredOverrideRule: !CompositeCustomerRuleRef {@: a}}",
     "TimerExpiredOverrideRule", "OrderCompleteOverrideRule", "leads back to this record"},
    {"a: !PeriodCompositeAndRef {periods: [b, b]}\nb: !PeriodCompositeOrRef {periods: [@]}", "a", "!TimePeriodRef {}",
     "a.periods: leads back"},
    {"t: !SubtriggerCounterTriggerRef {subTriggers: @}", "t", "!WareSoldTriggerRef {}", "t.subTriggers: leads back"},

    {"a: !WareRef {mergeResult: b}\nb: !WareRef {tier: 1, source: @}", "null", "a",
     "a.mergeResult: does not have this ware"},
    {"a: !WareRef {suitableRecipes: [r]}\nb: !WareRef {suitableRecipes: [@]}\nr: !WareRecipeRef {ingredient1: a, "
     "ingredient2: b}",
     "", "r", "b.suitableRecipes: lacks the recipe 'r'"},
    {"s: !WareSpawnerRef {categoryWeights: {c: 1}, tierWeights: {1: 5, 2: @}}\nc: !WareCategoryRef {wares: [{tier: "
     "1}]}",
     "level", "0", "the category 'c' has no ware of tier"},
    {"r: !MissionRegionRef {missions: [{}, {}], lastNonReplayableMissionIndex: @}", "1", "0",
     "leaves no mission to repeat"},
    {"r: !MissionRegionRef {missions: [{}, {id: m, indexInRegion: @}]}", "0", "1",
     "m.indexInRegion: the mission is at position 1"},
    {"m: !MissionRef {order: 2, customerCount: 1}\nn: !MissionRef {order: @, rewards: {key: 1}}\nc: !CustomerRef "
     "{requiredAccess: {id: key}}",
     "3", "1", "m.customerCount: the queue has 1 positions for 0"},
    {"m: !MissionRef {customerPositionLimits: {c: @}}\nc: !CustomerRef {customerRulesRef: "
     "!EffectOnTimerExpireCustomerRuleRef {}}",
     "1", "0", "'c' never leaves unserved"},

    {"s: !SearchSlotsInAreaEffectRef {slots: [0, 1@]}", ", 1", "", "s.slots: a slot pattern is a list of x, y pairs"},
    {"w: !WareRef {spawnEffectRef: !@ {}}", "QueryEffectRef", "DispelEffectRef", "cannot be cast"},
    {"e: !DummyEffectRef {duration: 1, executionWorldPhase: @}", "0", "Active", "the effect's time never runs"},
    {"c: !ConsumableRef {effect: !InstantDeathEffectRef {}, filters: [@]}", "", "!ConsumableUnitFilter {}",
     "the effect needs a target"},

    {"r: !MatchmakingRewardsRef {coef_average: @}", "0", "0.5", "r.coef_average: must not be 0"},
    {"a: !IapRef {productId: gems}\nb: !IapRef {productId: @}", "gems", "coins",
     "b.productId: 'gems' is already that of 'a'"},
    {"c: !DailyQuestsConfigRef {count: 1}\nm: !MissionRef {order: 4}\nq: !DailyQuestMetaRef {weight: 1, missionMax: @}",
     "4", "5", "can be rolled at mission order"},
    {"t: !AdvancedGameplayTutorialStepRef {finalPrefab: @}", "''", "Done", "t.finalPrefab: is required"},
    {"d: !DialogRef {dialogType: @, conditions: [!DialogConditionItemsSoldRef {}]}", "Meta", "Gameplay",
     "dialog cannot test a"},
};

TEST(ContentChecks, EachMistakeIsReportedAndItsCorrectionIsNot) {
    for (const Case& example : cases) {
        SCOPED_TRACE(example.yaml);
        const auto problemsWith = [&](const char* filling) {
            std::string yaml = example.yaml;
            return Content::CheckRecords(Author(yaml.replace(yaml.find('@'), 1, filling)));
        };
        EXPECT_THAT(problemsWith(example.wrong), Contains(HasSubstr(example.problem)));
        EXPECT_THAT(problemsWith(example.right), Not(Contains(HasSubstr(example.problem))));
    }
}

constexpr std::string_view smallestGame = R"(
coins: !CurrencyRef
lives: !LivesRef {price: {coins: 5}}
tab: !BottomBarTabRef
daily: !DailyItemRef
_ware: !WareRef {sellingPrice: 5 * grade, prefabPath: Ware, gameplayIcon: bun}
purse: {like: _ware, tier: 1}
purse_coins: !CoinsCollectibleRef {wareRef: purse, coins: 3}
rewards: !MatchmakingRewardsRef {coinsRef: coins, coef_average: 1}
chest_item: !StoreItemChestRef
  reward: {uiModel: Chest, rarityRef: {}, dropRef: {currency1: coins}}
game: !GameConfigRef
  restrictedChars: ""
  currencySc: coins
  currencyHc: coins
  currencyEnergy: coins
  livesRef: lives
  initialRef: {currencies: {lives: 5}}
  systemConfigRef: {metaSoftRestartAfterDelaySec: 600}
  cvaConfig: {freeChestItemRef: daily, doubleLastMatchRewardsItemRef: daily}
  storeConfigRef: {offersRef: {}, storeRef: {layouts: [{packs: [chest_item]}]}}
  dailyQuestsConfigRef: {}
  fundsConfigRef: {}
  notificationsConfigRef: {restoringCurrency: coins}
  decorConfig: {massExpression: maxLevel - level}
  sfxConfig: {merge: a, mainTap: a, tapPassive: a, spawn: a, custIn: a, upgradeStore: a, goldIn: a}
  bottomBarConfig: {customersTab: tab, homeTab: tab, questsTab: tab, regionsTab: tab, shopTab: tab}
  tutorialConfigRef:
    openMetaStep: {}
    changeNicknameStep: {}
    upgradeCustomerStep: {}
    upgradeDecorStep: {tutorialRef: {openScreenMessagePrefab: OpenDecor}}
    startMissionStep: {metaTutorialRef: {}}
    claimQuestRewardStep: {tabRef: tab, tutorialRef: {}}
    claimRegionRewardStep: {tabRef: tab, tutorialRef: {}}
    switchRegionStep: {tutorialRef: {endTutorialDialogueRef: {stepRefs: [{}]}}}
  gameplayConfig:
    wareCommonQuality: {}
    playerUnitRef: {}
    slotUnitRef: {}
    customerConfig: {customerUnitRef: {}, wildcardWareRef: {like: _ware}}
    completionReplacementItem: purse
    slotPrefabPath: Slot
    levelDataFilePath: levels
    completionParams: completion
    timerThresholdsPct: [66, 33]
    timerColorVersions: [green, yellow, red]
    autoCompletionFirstItemVfx: !TriggerEffectRef
      duration: 5
      executionWorldPhase: [Active, Completion]
      triggers: [!WareSoldTriggerRef {}]
      effectRef: !SearchWaresEffectRef
        maxTargetCount: 1
        searchRelationship: Ally
        searchFilters: [!SearchFilterGroupSearchFilter {subFilterRefs: [!WareTierSearchFilter {}]}]
        childEffect: !ModifyUnitBehaviourEffectRef {duration: -1, behaviour: [Immovable, Generous]}
)";

TEST(ContentChecks, TheSmallestWholeGamePassesAndIsReachableFromItsRoot) {
    using namespace Vyx::Portable::Reference;
    const Content::AuthoredContent authored = Author(smallestGame);
    EXPECT_THAT(Content::CheckRecords(authored), testing::IsEmpty());

    const auto content = Qev::Reference::Reference::CreateFromBytes(authored.Compile(), true);
    const GameConfigRef& game = *content->GetAll<GameConfigRef>().at(0);
    EXPECT_EQ(game.bottomBarConfig->shopTab->id, "tab");
    EXPECT_EQ(game.gameplayConfig->customerConfig->wildcardWareRef->sellingPrice, "5 * grade");
    EXPECT_EQ(game.tutorialConfigRef->upgradeDecorStep->tutorialRef->openScreenMessagePrefab, "OpenDecor");
    const auto& chest = content->Get<StoreItemChestRef>(game.storeConfigRef->storeRef->layouts[0]->packs[0]);
    EXPECT_EQ(chest.reward->dropRef->currency1, game.currencySc);

    const auto& trigger = Base::Deref(game.gameplayConfig->autoCompletionFirstItemVfx->As<TriggerEffectRef>());
    const auto& search = Base::Deref(trigger.effectRef->As<SearchEffectBaseRef>());
    EXPECT_TRUE(search.searchFilters[0]->Is<SearchFilterGroupSearchFilter>());
    EXPECT_EQ(Base::Deref(search.childEffect->As<ModifyUnitBehaviourEffectRef>()).behaviour, UnitBehaviourFlags(72));
}

TEST(ContentChecks, MissingAssetsAreToldApartFromMissingTemplates) {
    const auto root = std::filesystem::temp_directory_path() / Base::NewGuid();
    for (const char* file :
         {"art/wares/bun.png", "sounds/wares/loaf.wav", "templates/VFX/Puff.yaml", "locales/en/shop.yaml"}) {
        Base::File::CreateDirectory((root / file).parent_path());
        Base::File::WriteAllText(root / file, "ADA: Ada");
    }
    const auto missing = Content::CheckResources(Author(R"(
        bun: !WareRef {gameplayIcon: wares/bun, iconPath: wares/loaf, prefabPath: Ware}
        puff: !DummyEffectRef {vfxName: Puff}
        step: !DialogStepRef {title: ADA, description: HELLO, leftIcon: clear})"),
                                                 root);
    std::filesystem::remove_all(root);

    EXPECT_THAT(missing.assets, ElementsAre("shop.yaml:2: bun.iconPath: there is no picture 'wares/loaf'",
                                            "shop.yaml:4: step.description: there is no English text 'HELLO'"));
    EXPECT_THAT(missing.templatesAndScenes,
                ElementsAre("shop.yaml:2: bun.prefabPath: there is no template or scene 'Ware'"));
}

}  // namespace
