/*
 * Runs the content checks on small YAML texts and compares the problems they return. Most examples
 * are rows of a table: each text is filled once wrongly and once rightly, and ExpectEachCase wants
 * the problem in the first result and not in the second. Record checks need only the text, while
 * resource checks also look into a temporary folder of pictures, sounds, templates and data that
 * the fixture writes before its test runs. One larger text passes every record check at once, and
 * is then compiled and loaded to show that its records can be reached from the game's root record.
 */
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

// Building the content may itself throw, so an example for these tables must get past this step
// with both of its fillings. The checks then return their problems as a list.
Content::AuthoredContent Author(std::string_view yaml) {
    return Content::AuthoredContent({Base::Yaml::Parse(yaml, "shop.yaml")});
}

/// The text with "@" replaced by `wrong` has the problem; with `right` it has not.
struct Case {
    // The "@" can stand for a value, a key, a record's id or a part of a class name. Only the
    // first one is replaced, so a text should hold exactly one.
    const char* yaml;
    // It may also be empty, where the mistake is that something is left out, as with a recipe
    // missing from a list.
    const char* wrong;
    // This needs to cure only the problem of its own case. Other problems may remain, as the
    // records are mostly incomplete.
    const char* right;
    // Any part of the reported line will do. It has to be long enough that no other problem of the
    // right filling contains it, or the second expectation fails.
    const char* problem;
};

// Several cases depend on more than one record. Mission m, at order 2, wants one customer, and the
// only customer requires the key that n rewards. With n at order 3 there are 0 customers for 1
// position; at order 1 the key comes early enough. In a region of two missions, a last
// non-replayable index of 1 leaves none to repeat, while 0 leaves the second. Where two records
// may not share a value, the problem is reported at the later one, as with "gems" at b.
constexpr Case cases[] = {
    {"r: !WareRecipeRef {result: @}", "null", "{id: bun}", "shop.yaml:1: r.result: is required"},
    {"c: !GameConfigRef {restrictedChars: @}", "null", "''", "c.restrictedChars: may be empty, but not null"},
    {"c: !WareCategoryRef {wares: [@]}", "null", "{tier: 1}", "c.wares: has a null entry"},
    {"u: !UnitRef {tags: @}", "null", "[]", "u.tags: may be empty, but not null"},
    {"goal: !MissionCondition@Ref", "Countable", "Timer", "goal: must be of a subclass of"},
    {"goal: !MissionConditionTimerRef {icon: art/icons/clock, message: A, messageFailed: B, gameplayMessage: @}", "''",
     "LID_GOAL_TIME", "goal.gameplayMessage: is required"},
    {"r: !MissionRegionRef {regionHeaderImage: @}", "null", "art/shops/bakery_header",
     "r.regionHeaderImage: is required"},
    {"t: !@ {consumable: {unitRef: {}, effect: {}}}", "ConsumableTutorialRef", "CookieUseTutorialRef",
     "t: must be of a subclass of"},
    {"c: !@", "AccessRef", "GameConfigRef", "the content needs exactly one GameConfigRef"},

    {"bun: !WareRef {sellingPrice: 2 * @}", "(grade", "grade", "bun.sellingPrice: "},
    {"bun: !WareRef {sellingPrice: oven}\nd: !DecorInfoRef {evaluatorParams: [@]}", "till", "oven",
     "the formula is not given 'oven'"},
    {"s: !WareSpawnerRef {maxTicks: @}", "level", "region", "s.maxTicks: the formula is not given"},
    {"a: !AuraOnSlotsEffectRef {duration: @}", "grade", "region", "a.duration: the formula is not given"},
    {"d: !DecorInfoRef {evaluatorParams: [oven], statsMin: [@]}", "region", "oven",
     "d.statsMin: the formula is not given"},

    {"m: !MissionRef {rewards: {@: 1}}\nkey: !AccessRef", "kye", "key", "m.rewards: there is no record"},
    {"m: !MissionRef {startPrice: {x: 1}}\nx: !@", "ChestRef", "CurrencyRef", "m.startPrice: 'x' is a"},
    {"o: !OfferRef {storeItem: @}\np: !IapRef", "q", "p", "o.storeItem: there is no record"},
    {"d: !DecorUpgradeRef {price: {coins: @}}\ncoins: !CurrencyRef", "-500", "500", "d.price: 'coins': -500 is below"},
    {"q: !DailyQuestMetaRef {rewards: {coins: @}}\ncoins: !CurrencyRef", "-1", "0", "q.rewards: 'coins': -1 is below"},
    {"m: !MissionRef {startPrice: {coins: @}}\ncoins: !CurrencyRef", "-5", "5", "m.startPrice: 'coins': -5 is below"},
    {"d: !ChestDropRef {currency1: coins, currencyMin1: @}\ncoins: !CurrencyRef", "-3", "3",
     "d.currencyMin1: -3 is below zero"},
    {"p: !IapRef {defaultPrice: @}", "-0.99", "0.99", "p.defaultPrice: -0.99 is below zero"},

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

    {"t: !EffectResolvedOnTargetTriggerRef {effectQuery: @}", "null", "!QueryEffectRef {}",
     "t.effectQuery: is required"},
    {"s: !@EffectRef {childEffect: !DummyEffectRef {}}", "SearchCustomers", "AuraOnCustomers",
     "s.maxTargetCount: is required"},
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
    {"a: !TutorialMissionAnalyticsSignalsRef {missionRef: m}\nb: !TutorialMissionAnalyticsSignalsRef {missionRef: "
     "@}\nm: !MissionRef\nn: !MissionRef",
     "m", "n", "b.missionRef: 'm' is already that of 'a'"},
    {"t: !AdvancedGameplayTutorialStepRef {finalPrefab: @}", "''", "Done", "t.finalPrefab: is required"},
    {"t: !TornadoTutorialRef {wareRef: {}, counterEffect: @}", "null", "!PeriodicEffectRef {}",
     "t.counterEffect: is required"},
    {"t: !ShufflerUseTutorialRef {consumable: @}", "null", "{unitRef: {}, effect: {}}", "t.consumable: is required"},
    {"t: !GremlinTutorialRef {wareRef: @}", "null", "{}", "t.wareRef: is required"},
    {"a: !EffectMechanicsTutorialRef {effectRef: !DummyEffectRef {id: f}}\nb: !EffectMechanicsTutorialRef {effectRef: "
     "@}\ng: !DummyEffectRef",
     "f", "g", "b.effectRef: 'f' is already that of 'a'"},
    {"a: !WareMechanicsTutorialRef {wareRef: {id: w}}\nb: !WareMechanicsTutorialRef {wareRef: @}\nv: !WareRef", "w",
     "v", "b.wareRef: 'w' is already that of 'a'"},
    {"d: !DialogRef {dialogType: @, conditions: [!DialogConditionItemsSoldRef {}]}", "Meta", "Gameplay",
     "dialog cannot test a"},
};

/// `problemsOf` finds each case's problem with its wrong filling, and not with its right one.
template <class ProblemsOf>
void ExpectEachCase(std::span<const Case> examples, ProblemsOf problemsOf) {
    // The span lets both tables, which differ in length, pass through the same loop.
    for (const Case& example : examples) {
        // Adds the unfilled text to a failure message, since the expectations alone would not tell
        // which row failed.
        SCOPED_TRACE(example.yaml);
        const auto problemsWith = [&](const char* filling) {
            // A fresh copy is filled each time, so the wrong filling cannot leak into the right
            // one.
            std::string yaml = example.yaml;
            // Without an "@" in the text, find returns npos and replace throws std::out_of_range,
            // so a badly written row does not pass unnoticed.
            return problemsOf(yaml.replace(yaml.find('@'), 1, filling));
        };
        EXPECT_THAT(problemsWith(example.wrong), Contains(HasSubstr(example.problem)));
        // This half keeps a check from passing by reporting its problem regardless of the value.
        EXPECT_THAT(problemsWith(example.right), Not(Contains(HasSubstr(example.problem))));
    }
}

// The first row becomes "r: !WareRecipeRef {result: null}" and must yield "shop.yaml:1: r.result:
// is required". With "{id: bun}" the result is an inline record that needs no class name, because
// the field already determines one, and that message must be gone.
TEST(ContentChecks, EachMistakeIsReportedAndItsCorrectionIsNot) {
    ExpectEachCase(cases, [](const std::string& yaml) { return Content::CheckRecords(Author(yaml)); });
}

// The record checks must find nothing wrong in this text. A new check that requires a field or a
// record therefore needs a value for it here too. Many inline records are just {}, which is enough
// where none of their fields is required. The pattern _ware supplies the price, the prefab and the
// icon to both purse and the wildcard ware, so a change to it affects both. The text stays close
// to the minimum, so that a check asking for too much shows up as a problem.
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

// First the checks must stay silent, then the same authored content is compiled and read back, so
// the text proves itself in both steps. The lines after that walk down from the one GameConfigRef
// and sample a value in distant branches.
TEST(ContentChecks, TheSmallestWholeGamePassesAndIsReachableFromItsRoot) {
    using namespace Vyx::Portable::Reference;
    const Content::AuthoredContent authored = Author(smallestGame);
    EXPECT_THAT(Content::CheckRecords(authored), testing::IsEmpty());

    const auto content = Qev::Reference::Reference::CreateFromBytes(authored.Compile(), true);
    // Taking the first element is enough, as the record checks above demand exactly one
    // GameConfigRef. The records are read through references, so content stays in scope to the end
    // of the test.
    const GameConfigRef& game = *content->GetAll<GameConfigRef>().at(0);
    // The tab is named by id in the text and arrives as a pointer to the record.
    EXPECT_EQ(game.bottomBarConfig->shopTab->id, "tab");
    // The formula comes from the pattern _ware, although the ware that inherits it is written
    // inline, three fields below the root.
    EXPECT_EQ(game.gameplayConfig->customerConfig->wildcardWareRef->sellingPrice, "5 * grade");
    EXPECT_EQ(game.tutorialConfigRef->upgradeDecorStep->tutorialRef->openScreenMessagePrefab, "OpenDecor");
    // The pack is passed to Get instead of being followed as a pointer, so the chest is looked up
    // in the content by what the list holds.
    const auto& chest = content->Get<StoreItemChestRef>(game.storeConfigRef->storeRef->layouts[0]->packs[0]);
    // Both fields name coins, and comparing the pointers shows that they lead to one and the same
    // object.
    EXPECT_EQ(chest.reward->dropRef->currency1, game.currencySc);

    // The field can hold various effects, so the concrete class has to be asked for before its own
    // fields can be read.
    const auto& trigger = Base::Deref(game.gameplayConfig->autoCompletionFirstItemVfx->As<TriggerEffectRef>());
    // The text names SearchWaresEffectRef, and here it is read through its base class, which holds
    // the filters and the child effect.
    const auto& search = Base::Deref(trigger.effectRef->As<SearchEffectBaseRef>());
    EXPECT_TRUE(search.searchFilters[0]->Is<SearchFilterGroupSearchFilter>());
    // Immovable and Generous are written as a list of names and combine into the one value 72.
    EXPECT_EQ(Base::Deref(search.childEffect->As<ModifyUnitBehaviourEffectRef>()).behaviour, UnitBehaviourFlags(72));
}

// Problems with pictures and texts go into one list, and missing templates into another. Each list
// is compared as a whole and in order, so an extra problem fails the test as well.
TEST(ContentChecks, MissingAssetsAreToldApartFromMissingTemplates) {
    // A new name for each run keeps leftovers or a parallel run from changing what is found.
    const auto root = std::filesystem::temp_directory_path() / Base::NewGuid();
    // The loaf exists only as a sound and the bun as a picture, which is what makes the icon path
    // of the ware fail below.
    for (const char* file :
         {"art/wares/bun.png", "sounds/wares/loaf.wav", "templates/VFX/Puff.yaml", "locales/en/shop.yaml"}) {
        Base::File::CreateDirectory((root / file).parent_path());
        // Every file gets the same text. It matters only for the locale file, where it defines
        // ADA; this test needs no real picture or sound.
        Base::File::WriteAllText(root / file, "ADA: Ada");
    }
    const auto missing = Content::CheckResources(Author(R"(
        bun: !WareRef {gameplayIcon: wares/bun, iconPath: wares/loaf, prefabPath: Ware}
        puff: !DummyEffectRef {vfxName: Puff}
        step: !DialogStepRef {title: ADA, description: HELLO, leftIcon: clear})"),
                                                 root);
    // The problems are plain strings, so the folder can go before they are compared.
    std::filesystem::remove_all(root);

    // The missing name of the ware comes last although bun is on an earlier line than step, so the
    // order here is not simply that of the lines.
    EXPECT_THAT(missing.assets, ElementsAre("shop.yaml:2: bun.iconPath: there is no picture 'wares/loaf'",
                                            "shop.yaml:4: step.description: there is no English text 'HELLO'",
                                            "shop.yaml:2: bun.id: there is no English text for the name"));
    EXPECT_THAT(missing.templatesAndScenes, ElementsAre("shop.yaml:2: bun.prefabPath: there is no template 'Ware'"));
}

/// A baked asset folder with one of each kind of thing that records name.
class ResourceChecks : public testing::Test {
protected:
    // Runs once before the first test of the suite. The cases share the folder and only read it,
    // so it need not be written again for each filling.
    static void SetUpTestSuite() {
        root = std::filesystem::temp_directory_path() / Base::NewGuid();
        // The gaps matter as much as the files. Frost lies in two template folders, so its bare
        // name is ambiguous. The silver chest has a template but no .asset file, and loaf is a
        // sound file that the sound map does not list. Level points leave out zeros: point 0 is
        // index 0 on side 0, point 6 is index 1 on side 0, and point 9 is index 0 on side 1. Index
        // 1 is thus missing on side 1. The slots file names the same level, but holds a list where
        // a map is needed.
        const std::pair<const char*, const char*> files[] = {
            {"art/wares/bun.png", ""},
            {"sounds/loaf.wav", ""},
            {"Conf/SoundManager/Config.yaml", "Map: [[merge, Conf/SoundManager/Effects#merge.asset]]"},
            {"locales/en/shop.yaml", "ADA: Ada\nLID_ADA: Ada\nSHOP_CHEST_OPEN_IMMEDIATLY: Open"},
            {"templates/Ware.yaml", ""},
            {"templates/VFX/Puff.yaml", ""},
            {"templates/VFX/Frost.yaml", ""},
            {"templates/Tutorials/Frost.yaml", ""},
            {"templates/Chests/wooden.yaml", ""},
            {"templates/Chests/silver.yaml", ""},
            {"Chests/wooden.asset.yaml", ""},
            {"Chests/wooden_Open.asset.yaml", ""},
            {"templates/Shops/Slot.yaml", "DecorSlotMarker: {}"},
            {"templates/Shops/Content.yaml", "/decor_1: {include: Shops/Slot}\n/decor_2: {include: Shops/Slot}"},
            {"templates/Shops/Page.yaml", "include: Shops/Content\n/Back: {Image: {}}"},
            {"scenes/BoardSmall.yaml", ""},
            {"scenes/BoardLarge.yaml", ""},
            {"data/levels.json",
             R"({"BoardSmall":{"buildingPoints":[{"id":0},{"id":6,"slotIndex":1},{"id":9,"teamIndex":1}]}})"},
            {"data/completion.yaml", "delayBeforeAutoCollection: 1"},
            {"data/slots.json", R"({"BoardSmall":[0, 6]})"},
        };
        // The names contain folders, so each parent folder is made before its file is written.
        for (const auto& [file, text] : files) {
            Base::File::CreateDirectory((root / file).parent_path());
            Base::File::WriteAllText(root / file, text);
        }
    }
    // Runs once after the last test of the suite, so no test may remove the folder itself.
    static void TearDownTestSuite() { std::filesystem::remove_all(root); }

    // Joins both lists into one, so a row need not say whether its problem is a missing asset or a
    // missing template. That split is tested separately above.
    static std::vector<std::string> ProblemsOf(const std::string& yaml) {
        const auto missing = Content::CheckResources(Author(yaml), root);
        std::vector<std::string> problems = missing.assets;
        problems.insert(problems.end(), missing.templatesAndScenes.begin(), missing.templatesAndScenes.end());
        return problems;
    }

    // It is static because the suite's setup and ProblemsOf are static and have no fixture object,
    // and inline so that it can be defined within the class. It is empty until the setup has run.
    static inline std::filesystem::path root;
};

// The fillings rely on the files written by the fixture, so removing or adding a file there can
// change a row's result. For instance, the page includes Shops/Content, which includes the slot
// template as decor_1 and decor_2: a decor tagged decor_3 has no marker, and when b has no region,
// the marker decor_2 has no decor. "clear" is refused as a ware's icon, although the dialog step
// above may use it. A ware named bun lacks a name because the locale file has ADA but no bun.
constexpr Case resourceCases[] = {
    // A text id is looked up in a text field too that the checks do not list yet, as a new one.
    {"m: !MissionRef {customerWares: @}", "LID_ADAM", "LID_ADA",
     "m.customerWares: there is no English text 'LID_ADAM'"},
    // A name is looked up as the game looks it up, not by any end of a file's path.
    {"w: !WareRef {gameplayIcon: @}", "bun", "wares/bun", "w.gameplayIcon: there is no picture 'bun'"},
    {"w: !WareRef {gameplayIcon: @}", "clear", "wares/bun", "w.gameplayIcon: there is no picture 'clear'"},
    {"m: !MissionRef {sceneName: @}", "Ware", "BoardSmall", "m.sceneName: there is no scene 'scenes/Ware'"},
    {"c: !CollectibleRef {collectSfx: @}", "loaf", "merge", "c.collectSfx: there is no sound 'loaf'"},
    {"g: !GameplayConfigRef {completionParams: @}", "data/levels", "data/completion",
     "g.completionParams: there is no data file 'data/levels'"},
    {"e: !DummyEffectRef {vfxName: @}", "Tutorials/Frost", "Frost", "there is no template 'VFX/Tutorials/Frost'"},
    // The match's HUD looks for its messages below a folder of their own; other views may find an end of a path,
    // but only one.
    {"t: !MissionGoalTutorialRef {messagePrefab: @}", "Puff", "Frost", "there is no template 'Tutorials/Puff'"},
    {"t: !UpgradeDecorTutorialRef {openScreenMessagePrefab: @}", "Frost", "VFX/Frost",
     "the template 'Frost' cannot be loaded: 'Frost' may be templates/Tutorials/Frost or templates/VFX/Frost"},
    {"n: !BehaviourTreeMethodBindNodeRef {methodName: MetaNavigator.ShowTutorialMessage, invokeParameters: [@]}",
     "Nothing", "Puff", "n.invokeParameters: there is no template 'Nothing'"},
    {"c: !ChestRef {uiModel: Chests/@}", "silver", "wooden",
     "c.uiModel: its display settings: there is no data file 'Chests/silver.asset'"},
    // A mission's level comes from the level data, and its first wares go into slots of that level.
    {"g: !GameplayConfigRef {levelDataFilePath: data/levels}\nm: !MissionRef {ldSceneName: @}", "BoardLarge",
     "BoardSmall", "m.ldSceneName: the level data 'data/levels' has no level 'BoardLarge'"},
    {"g: !GameplayConfigRef {levelDataFilePath: data/levels}\nm: !MissionRef {ldSceneName: BoardSmall, "
     "concreteWareSlotIds: [0, @]}",
     "7", "6", "m.concreteWareSlotIds: the level 'BoardSmall' has no slot 7"},
    // The shuffler's lesson points at a slot by its index on each side of every level played.
    {"g: !GameplayConfigRef {levelDataFilePath: data/levels}\nm: !MissionRef {ldSceneName: BoardSmall}\n"
     "t: !ShufflerUseTutorialRef {toSlotIndex: @}",
     "1", "0", "t.toSlotIndex: the level 'BoardSmall' has no slot 1 on side 1"},
    {"g: !GameplayConfigRef {levelDataFilePath: @}", "data/slots", "data/levels",
     "g.levelDataFilePath: is not a map of levels with slots"},
    // Each decor of a region stands on the marker of its slot tag, on the page and behind the board.
    {"r: !MissionRegionRef {decorsPagePrefab: Shops/Page, backgroundContentPath: Shops/Content}\n"
     "a: !DecorRef {regionRef: r, slotTag: decor_1}\nb: !DecorRef {regionRef: r, slotTag: @}",
     "decor_3", "decor_2", "b.slotTag: the page 'Shops/Page' has no slot marker 'decor_3'"},
    {"r: !MissionRegionRef {decorsPagePrefab: Shops/Page, backgroundContentPath: Shops/Content}\n"
     "a: !DecorRef {regionRef: r, slotTag: decor_1}\nb: !DecorRef {regionRef: @, slotTag: decor_2}",
     "null", "r", "r.backgroundContentPath: no decor of the region has the slot tag 'decor_2' of its marker"},
    {"@: !WareRef", "bun", "ADA", "there is no English text for the name"},
    // The store's own texts.
    {"i: !@", "StoreItemHardCurrencyRef", "StoreItemChestRef",
     "i: the store shows the English text 'LID_IAP_DISABLE_BUTTON' with it, which is missing"},
};

// ProblemsOf is a static member and is passed as a plain function, so the shared loop needs to
// know nothing about the fixture or its folder.
TEST_F(ResourceChecks, EachMissingResourceIsReportedAndItsCorrectionIsNot) {
    ExpectEachCase(resourceCases, ProblemsOf);
}

}  // namespace
