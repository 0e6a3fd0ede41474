/*
 * Drives the simulated board without any presentation and checks its rules for merging, moving,
 * killing, consumables, spawning and the statistics about them. A test starts a shop, usually with
 * a few content records of its own in YAML, puts wares into numbered slots, calls the world
 * directly and reads back slots, events and player state. Changes that take time show up after
 * `Step`, while merges and spawner uses can be read at once. `StartWithOven` and `UseOven` serve
 * the spawner tests, and the level and formula tests partly work without a running match.
 */
#include "content/records/meta/decor.h"
#include "match/simulation/diagnostics/spawn_monitor.h"
#include "match/simulation/effects/expression_evaluator.h"
#include "match/simulation/end_game.h"
#include "match/simulation/world/event_utility.h"
#include "match/simulation/world/placement_rules.h"
#include "match/simulation/world/world.h"
#include "shop_fixture.h"
#include "support/bot/bot.h"
#include "support/content/content.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

using Status = WareMergeValidationStatus;

// The board has 16 slots in rows of four, numbered row by row. `WareIn` and `CountWares` write an
// empty slot as "-".
class Board : public ShopTest {
protected:
    /// Drops one new ware on another, and returns what is in the target slot afterwards.
    std::string Drop(const char* dragged, const char* target, const char* targetQuality = "common") {
        // Slots 0 and 1 are filled anew on every call, so calls can follow one another in the same
        // match. Counters such as the merge charge run on between them.
        Put(0, dragged);
        Put(1, target, targetQuality);
        world().Merge(0, 0, 1);
        return WareIn(1);
    }

    void StartWithOven(const std::string& fields) {
        // Makes the oven the mission's one spawner, so it is spawner 0 of the player. The other
        // records wait for the tests that name them, and the limit of three harmful wares holds
        // for all of them.
        StartQuiet("oven: {like: _spawner, " + fields + "}\n" + R"(
corner: !WareHarmfullCommonRef {placementRules: !RectangleAreaPlacementRulesRef {rows: [0, 1], columns: [3]}, items: {mould: 1}}
cursed: !WareHarfullExtraEffectRef {placementRules: anywhere}
bless: !ModifyUnitBehaviourEffectRef {duration: -1, behaviour: Blessed}
mission: {like: _mission, spawners: [oven], maxHarmfulCount: 3}
)");
    }

    void UseOven(int32_t times) {
        // No step runs between the uses, so the counts that follow come from these calls and not
        // from the spawner's own clock.
        for (int32_t i = 0; i < times; ++i) world().UseSpawner(0, 0);
    }
};

TEST(Level, AnswersGridQuestionsById) {
    const MissionRef mission;
    // Four columns, three rows and two customers, with ids from 100. The offset keeps ids and
    // indices apart, so mixing them up shows.
    const LevelManager level(Testing::MakeGridLevel(4, 3, 2, 100), mission);
    const auto around = [&](int32_t slotId, int32_t radius, bool withFill) {
        std::vector<int32_t> ids;
        for (const auto* slot : level.GetNeighbourSlotsInRadius(0, slotId, radius, withFill)) ids.push_back(slot->id);
        return ids;
    };
    // Index 6 is one full row of four plus two, so column 2 of row 1.
    EXPECT_EQ(level.GetSlotGridPosition(106), (GridPosition{2, 1}));
    EXPECT_EQ(level.GetSlotIndex(2, 1), 6);
    EXPECT_EQ(level.SlotIndexToId(0, 6), 106);
    // Columns run from 0 to 3, and a place outside the grid gives null instead of an error.
    EXPECT_EQ(level.GetSlotByPlacement(0, 4, 0), nullptr);
    EXPECT_THAT(around(100, 1, false), ElementsAre(101, 104, 105));
    // Without the fill only the outer ring counts. From the corner that is five slots, and with
    // the fill the three of radius 1 come on top to make eight.
    EXPECT_THAT(around(100, 2, false), ElementsAre(102, 106, 108, 109, 110));
    EXPECT_EQ(around(100, 2, true).size(), 8);
    // 6 is an index and not an id, so the lookup must fail.
    EXPECT_THROW(level.GetSlotData(6), Base::KeyNotFoundException);
    EXPECT_THROW(level.GetCustomerPosition(2), Base::IndexOutOfRangeException);
}

TEST(Level, RefusesRepeatedIdsAndCircularLinks) {
    const MissionRef mission;
    LevelData repeated = Testing::MakeGridLevel(2, 2, 1);
    // Copied before the first change, so that each level carries one defect.
    LevelData circular = repeated;
    repeated.buildingPoints[1].id = 0;
    // In a grid two wide, slots 0 and 2 share a column, so this link closes a circle.
    circular.buildingPoints[2].bottom = 0;
    EXPECT_THROW(LevelManager(repeated, mission), Base::ArgumentException);
    EXPECT_THROW(LevelManager(circular, mission), Base::InvalidDataException);
}

TEST_F(Board, ClassSeedsFollowFromTheirPositions) {
    // The number before the `^` is the position of the class. Pinning the result makes a shift in
    // the positions visible, as it would change the seeds.
    EXPECT_EQ(TypesCache::GetSeed(WareSoldEvent()), 114 ^ 3539);
    EXPECT_EQ(TypesCache::GetSeed(SlotTapEvent()), 102 ^ 3539);
    Start();
    EXPECT_EQ(TypesCache::GetSeed(*Ref<UnitRef>("bun")), 51 ^ 3539);
    EXPECT_THROW(TypesCache::GetSeed(*Ref<CustomerRef>("ann")), Base::KeyNotFoundException);
}

TEST_F(Board, FormulasSeeTheBestDecorLevelTheRegionAndTheCast) {
    auto shop = Testing::MakeShopSetup(R"(
lamp: !DecorRef {info: {evaluatorParams: [light]}}
stove: !DecorRef {info: {evaluatorParams: [light, heat]}}
)");
    shop.parameters.players[0].decorLevels.Set(&shop.content->Get<DecorRef>("lamp"), 5);
    ExpressionEvaluator evaluator(shop.parameters);
    // Both decors feed `light`, and the lamp's level 5 wins and gives 500. `heat` and `region`
    // make up the other 24.
    EXPECT_EQ(evaluator.Eval(0, "light * 100 + heat * 10 + region"), 524);
    EXPECT_EQ(evaluator.Eval(0, "level * 10 + grade", SpawnParameters{3, 2}), 32);
    // `level` is known only when spawn parameters are passed, so here the formula fails.
    EXPECT_THROW(evaluator.Eval(0, "level"), Base::FormulaException);
    // The name clashes with a decor parameter and is refused, although the formula does not use
    // it.
    EXPECT_THROW(evaluator.Eval(0, "1", Base::Formula::Parameters{{"heat", 1}}), Base::ArgumentException);
}

TEST_F(Board, AMergeLeavesTheResultInTheTargetSlotWithTheTargetsAge) {
    StartQuiet();
    const int32_t born = world().GetUnit(Put(1, "dough")).timestampSpawnMs;
    // Sets the two wares apart in age. Without it the check could not tell whether the result took
    // its timestamp from the target or from the dragged ware.
    Step(10);
    Put(0, "dough");
    EXPECT_TRUE(world().CanMerge(0, 0, 1));
    world().Merge(0, 0, 1);

    EXPECT_EQ(WareIn(0), "-");
    EXPECT_EQ(WareIn(1), "bun");
    const WareState& bun = *world().GetSlot(1).wareState;
    EXPECT_TRUE(bun.wasMerged);
    EXPECT_EQ(world().GetUnit(bun.id).timestampSpawnMs, born);
    EXPECT_EQ(Events<ItemMergedInSlotEvent>().size(), 1);
}

TEST_F(Board, OtherDropsMoveOrAreRefused) {
    StartQuiet();
    EXPECT_EQ(Drop("dough", "apple"), "apple");
    EXPECT_EQ(world().CanMergeInfo(0, 0, 1).status, Status::NoSuitableRecipe);
    EXPECT_EQ(world().CanMergeInfo(0, 0, 1).errorMessage,
              "Can't grade up building: it is already reached max grade; fromSlotId=0; toSlotId=1;");

    // Dropping a ware on its own slot is refused, and the call leaves it where it is.
    EXPECT_FALSE(world().CanMerge(0, 0, 0));
    world().Merge(0, 0, 0);
    EXPECT_EQ(WareIn(0), "dough");

    // The loaf is still on its way to slot 2, so for a merge that slot holds nothing and the drop
    // becomes a move.
    world().DeliverWareItem(0, {}, 2, Ref("loaf"), world().defaultWareQuality(), 100, {});
    EXPECT_EQ(world().CanMergeInfo(0, 0, 2).status, Status::IsNull);
    world().Merge(0, 0, 2);
    Step(4);
    EXPECT_EQ(WareIn(2), "dough");
    EXPECT_EQ(WareIn(0), "-");
    // The slot that the dough left counts as taken, because the delivery was redirected to it. The
    // loaf lands in the step after these four.
    EXPECT_FALSE(world().IsSlotEmpty(0)) << "the delivery now heads for the slot that was left";
    Step();
    EXPECT_EQ(WareIn(0), "loaf");
}

TEST_F(Board, AMergeThatOnlyTheTargetListsFailsBeforeItChangesAnything) {
    StartQuiet(R"(
crumb: !WareRef {tier: 1, sellingPrice: 1}
dough: {like: _dough, suitableRecipes: [two_doughs, crumb_and_dough]}
crumb_and_dough: !WareRecipeRef {ingredient1: crumb, ingredient2: dough, result: bun}
)");
    Put(0, "crumb");
    Put(1, "dough");
    // The target's list is enough for this question, while the merge also needs the recipe on the
    // dragged ware. It must check that before it touches slots, statistics or events.
    EXPECT_TRUE(world().CanMerge(0, 0, 1));
    EXPECT_EQ(ErrorOf([&] { world().Merge(0, 0, 1); }), "Ware crumb does not list its recipe with dough");
    EXPECT_THAT((std::vector{WareIn(0), WareIn(1)}), ElementsAre("crumb", "dough"));
    EXPECT_EQ(statistics().mergeCount, 0);
    EXPECT_THAT(statistics().mergedItemsTear2Count, IsEmpty());
    EXPECT_THAT(Events<ItemMergedInSlotEvent>(), IsEmpty());
}

// The content compiler refuses such a recipe, but a fixture may leave the field out.
TEST_F(Board, ARecipeWithoutItsResultIsNamedByTheMergeAndByTheBot) {
    StartQuiet(R"(
crumb: !WareRef {tier: 1, sellingPrice: 1, suitableRecipes: [{ingredient1: crumb, ingredient2: crumb}]}
)");
    Put(0, "crumb");
    Put(1, "crumb");
    // The recipe is written inline, so it has no id of its own and is named by its path inside the
    // ware.
    const std::string named = "WareRecipeRef crumb.suitableRecipes.0 has no result, which is required.";
    EXPECT_EQ(ErrorOf([&] { world().Merge(0, 0, 1); }), named);

    Testing::Bot bot(controller(), *setup.parameters.configRef);
    bot.Play(world());
    // The first call of the bot gets by without an error. After these two seconds it comes to the
    // merge and must name the same recipe.
    Step(2 * Second);
    EXPECT_EQ(ErrorOf([&] { bot.Play(world()); }), named);
}

TEST_F(Board, EveryFourthMergeIsChargedUnlessTheMissionForbidsIt) {
    StartQuiet();
    std::vector<std::string> results;
    for (int32_t i = 0; i < 5; ++i) results.push_back(Drop("dough", "dough"));
    EXPECT_THAT(results, ElementsAre("bun", "bun", "bun", "fine bun", "bun"));
    // The fourth merge spent the charge, and the fifth began a new count.
    EXPECT_EQ(world().chargesCount(), 1);
    // Common on superb has no merge rule, so the result falls back to the common quality.
    EXPECT_EQ(Drop("dough", "dough", "superb"), "bun") << "no rule knows this pair";

    StartQuiet("mission: {like: _mission, disableCharges: true}");
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(Drop("dough", "dough"), "bun");
    EXPECT_EQ(world().chargesCount(), 0);
}

TEST_F(Board, TheLastQualityRuleForThePairInEitherOrderDecides) {
    // Starts a new match each time, so neither a charge nor a rule of the previous case can leak
    // into the next.
    const auto dropCommonOnFine = [&](const std::string& rules) {
        StartQuiet(rules);
        Put(0, "dough");
        Put(1, "dough", "fine");
        world().Merge(0, 0, 1);
        return WareIn(1);
    };
    // The prefixes `pair_a` and `pair_b` fix the order of the ids, and with it which rule comes
    // last when both are present.
    const std::string fineFirst =
        "pair_a: !WareQualityMergeRuleRef {source1: fine, source2: common, "
        "resultDefault: superb, resultCharged: superb}\n";
    const std::string commonFirst =
        "pair_b: !WareQualityMergeRuleRef {source1: common, source2: fine, "
        "resultDefault: fine, resultCharged: fine}\n";
    EXPECT_EQ(dropCommonOnFine(""), "bun") << "no rule names the pair";
    EXPECT_EQ(dropCommonOnFine(fineFirst), "superb bun") << "the dragged ware may have the second quality";
    EXPECT_EQ(dropCommonOnFine(commonFirst), "fine bun");
    EXPECT_EQ(dropCommonOnFine(fineFirst + commonFirst), "fine bun") << "the later rule by id decides";
}

TEST_F(Board, AChainWalkStopsAtTheTierOrAtTheEndOfTheChain) {
    StartQuiet();
    struct Case {
        const char* from;
        int32_t tier;
        const char* reached;
    };
    // The chain is dough, bun, loaf with tiers 1 to 3. A tier beyond either end, such as 5 or 0,
    // stops at the last ware in that direction.
    for (const Case walk : {Case{"bun", 2, "bun"}, Case{"dough", 2, "bun"}, Case{"bun", 5, "loaf"},
                            Case{"loaf", 1, "dough"}, Case{"bun", 0, "dough"}}) {
        EXPECT_EQ(GetWareWithSameTier(*Ref(walk.from), walk.tier).id.ToString(), walk.reached)
            << walk.from << " to tier " << walk.tier;
    }
}

TEST_F(Board, ADevourerSwallowsAnythingThatCanBeDestroyed) {
    StartQuiet("rock: !WareRef {innateBehaviours: [Indestructable]}");
    Drop("loaf", "bin");
    Step(2);
    EXPECT_EQ(WareIn(0), "-");
    EXPECT_EQ(player().coins, 2);

    Drop("rock", "bin");
    // The drop is allowed as such, but the rock cannot be destroyed and stays in its slot.
    EXPECT_TRUE(world().CanMerge(0, 0, 1));
    EXPECT_EQ(WareIn(0), "rock");
    // The devourer works as a target only. Dragged onto another ware it swallows nothing.
    EXPECT_EQ(Drop("bin", "loaf"), "loaf");
    EXPECT_EQ(WareIn(0), "bin");
}

TEST_F(Board, AKilledUnitTakesOneStagePerStepAndItsEventExpires) {
    StartQuiet("curse: !DummyEffectRef {duration: -1, executionWorldPhase: 1}");
    // The id is kept because the checks go on after the slot can no longer lead to the unit.
    const int32_t id = Put(0, "dough");
    const auto unit = state().units.At(id);
    unit->Kill();
    Step();
    EXPECT_EQ(unit->activity, UnitActivity::Dead);
    // The curse has no end, so a unit that waited for its effects to run out would never leave the
    // board.
    CastAndStep("curse", id);
    EXPECT_EQ(unit->activity, UnitActivity::Destroying);
    Step();
    EXPECT_EQ(unit->activity, UnitActivity::Destroyed) << "the effect that it got when dead does not hold it up";
    Step();
    // The ware is gone from the state one step after it was destroyed, and a lookup by id then
    // fails with the id in the message.
    EXPECT_FALSE(state().wareItems.ContainsKey(id));
    EXPECT_EQ(ErrorOf([&] { world().GetUnit(id); }), "Couldn't find unit " + std::to_string(id));

    // The death event outlives the unit, so that it can still be read. It is dropped one step
    // after it reaches this age.
    Step(5);
    EXPECT_EQ(Events<UnitDeathEvent>().size(), 1) << "200 ms old";
    Step();
    EXPECT_THAT(Events<UnitDeathEvent>(), IsEmpty());
}

TEST_F(Board, AWareThatIsDyingDoesNotHideTheOneThatTookItsSlot) {
    StartQuiet();
    Put(0, "apple");
    // The dough is killed but not yet removed, so for a moment two wares belong to slot 1.
    world().GetUnit(Put(1, "dough")).Kill();
    // The slot must report the living apple and not the dying dough.
    world().MoveItem(0, 1);
    Step();
    EXPECT_EQ(WareIn(1), "apple");
}

TEST_F(Board, AFlyingWareCrushesWhatItLandsOnUnlessItDiesOnTheWay) {
    StartQuiet("dust: !DummyEffectRef {duration: 5}");
    Put(0, "apple");
    const int32_t crushed = Put(5, "dough");
    const int32_t doomed = Put(1, "jam");
    // Both flights last 50 ms. This one goes to an occupied slot and carries an effect for the
    // landing, the next one goes to a free slot.
    world().TransitionWare(0, 5, 50, "arc", Ref<EffectRef>("dust"));
    world().TransitionWare(1, 6, 50, "arc", nullptr);
    // A slot is free as soon as its ware takes off, and the destination counts as taken before
    // anything has landed.
    EXPECT_TRUE(world().IsSlotEmpty(0));
    EXPECT_FALSE(world().IsSlotEmpty(6));
    EXPECT_TRUE(world().TryFindUnitTransition(doomed));
    // Dying in flight must release slot 6, or it would stay reserved for a ware that never
    // arrives.
    world().GetUnit(doomed).Kill();
    Step(3);

    EXPECT_EQ(WareIn(5), "apple");
    EXPECT_FALSE(world().GetUnit(crushed).HasHealth());
    // The effect ends up on the ware that landed, not on the one it crushed.
    EXPECT_EQ(Carried(world().GetSlot(5).unitId, "dust"), 1);
    EXPECT_TRUE(world().IsSlotEmpty(6));
}

TEST_F(Board, AConsumableNeedsStockAndItsCooldownAndMayBeRepeated) {
    StartQuiet(R"(
bell: !ConsumableRef {unitRef: {}, effect: !DummyEffectRef {duration: 9}}
horn: !ConsumableRef {unitRef: {}, effect: !AddCoinsEffectRef {amount: 5}, cooldown: 1}
)");
    // There are three in stock and no cooldown, so three uses work within one step and the last
    // two do nothing.
    for (int32_t i = 0; i < 5; ++i) world().UseConsumable(0, 0, 0);
    EXPECT_EQ(player().consumables[0].count, 0);
    EXPECT_EQ(state().effects.count(), 3);

    // The first use pays 5 coins. The second comes one step short of a second and is refused
    // without starting the cooldown again, so the third, one step later, pays once more.
    for (const int32_t wait : {Second - 1, 1, 1}) {
        world().UseConsumable(0, 1, 0);
        Step(wait);
    }
    EXPECT_EQ(player().coins, 10);
    EXPECT_EQ(statistics().usedConsumables, (Base::Map<EntityRefId, int64_t>{{"bell", 3}, {"horn", 2}}));
}

// Spending one for nothing would be a loss that nothing on the board explains.
TEST_F(Board, AConsumableThatWouldFindNothingToActOnIsKept) {
    StartQuiet(R"(
sweep: !ConsumableRef
  unitRef: {}
  effect: !SearchWaresEffectRef
    {searchRelationship: All, maxTargetCount: 0, searchFilters: [!ContainsUnitTagsSearchFilter {tags: [harmful]}], childEffect: !InstantDeathEffectRef {}}
buff: !ConsumableRef {unitRef: {}, effect: !SetEffectRef {effectRefs: [!ChangeQualityEffectRef {orderDelta: 1}, !DummyEffectRef {duration: 1}]}}
)");
    // The slots are looked up because their order depends on the content and not on this test.
    const int32_t sweep = world().GetConsumableSlotByRef(Ref<ConsumableRef>("sweep"));
    const int32_t buff = world().GetConsumableSlotByRef(Ref<ConsumableRef>("buff"));
    const int32_t bun = Put(0, "bun", "superb");
    world().UseConsumable(0, sweep, bun);
    // The set holds a dummy effect that could run, but the quality cannot rise above superb. That
    // is enough to keep the consumable.
    world().UseConsumable(0, buff, bun);
    world().UseConsumable(0, buff, 0);
    EXPECT_EQ(player().consumables[sweep].count, 3) << "no mould to sweep";
    EXPECT_EQ(player().consumables[buff].count, 3) << "no better quality than superb, and no ware at all";
    EXPECT_TRUE(statistics().usedConsumables.empty());

    const int32_t mould = Put(1, "mould");
    // Written straight into the state to leave room for a better quality.
    world().GetWare(bun).wareQualityRef = Ref<WareQualityRef>("fine");
    // The sweep looks for its targets itself, so it needs no target ware. The mould now on the
    // board is enough.
    world().UseConsumable(0, sweep, 0);
    world().UseConsumable(0, buff, bun);
    Step(1);
    EXPECT_EQ(player().consumables[sweep].count, 2);
    EXPECT_EQ(player().consumables[buff].count, 2);
    EXPECT_FALSE(world().GetUnit(mould).HasHealth());
}

TEST_F(Board, CollectingPaysByQualityOrAddsAConsumable) {
    StartQuiet("charm: !ConsumableRef {unitRef: {}, wareRef: {id: box}}");
    // The fine purse brings all of the 7 coins, since the box pays with a charm instead and raises
    // the stock from 3 to 4.
    world().CollectWare(0, Put(0, "purse", "fine"));
    world().CollectWare(0, Put(1, "box"));
    EXPECT_EQ(player().coins, 7);
    EXPECT_EQ(player().consumables[world().GetConsumableSlotByRef(Ref<ConsumableRef>("charm"))].count, 4);
    EXPECT_EQ(ErrorOf([&] { world().CollectWare(0, Put(2, "bun")); }), "Ware bun is not collectible");
}

TEST_F(Board, AQualityBringsItsEffectAndInsistsOnFindingIt) {
    StartQuiet();
    const int32_t id = Put(0, "bun", "superb");
    EXPECT_EQ(Carried(id, "glow"), 1);
    world().SetWareItemQuality(id, Ref<WareQualityRef>("fine"));
    EXPECT_EQ(Carried(id, "glow"), 0);
    // Taking the effect away must also clear its execution record, or records would pile up with
    // each change of quality.
    EXPECT_TRUE(state().effectExecutionRecords.empty());

    // Skips the method that would attach the glow. The ware now claims a quality whose effect it
    // lacks, and the next proper change must report that.
    world().GetWare(id).wareQualityRef = Ref<WareQualityRef>("superb");
    EXPECT_THAT(ErrorOf([&] { world().SetWareItemQuality(id, world().defaultWareQuality()); }),
                HasSubstr("has quality superb but the inherent effect glow was not found"));
}

TEST_F(Board, ASpawnerTicksAfterItsDelayAndWaitsWhileTheBoardIsFull) {
    StartWithOven("delayFrom: 1, delayTo: 1");
    player().spawners[0].spawnerEnabled = true;
    // A delay of one second is over only in the step after it, so the board is still empty here.
    Step(Second);
    EXPECT_EQ(CountWares("-"), 16);
    Step();
    EXPECT_EQ(CountWares("-"), 15);

    Step(30 * Second);
    EXPECT_EQ(CountWares("dough") + CountWares("apple"), 16);
    // The delay ran out while the board was full. The spawner was just waiting for room, so the
    // freed slot is filled within two steps instead of after another second.
    world().CleanupSlot(7);
    Step(2);
    EXPECT_EQ(CountWares("-"), 0) << "no new delay was rolled meanwhile";
}

TEST_F(Board, ALimitedSpawnerTicksOnceMoreThanItsLimit) {
    StartWithOven("maxTicks: 3, itemsPerTick: 2, rndTuneUpMin: 1.5");
    UseOven(10);
    // The limit of 3 allows four ticks with two wares each. The other six uses make nothing.
    EXPECT_EQ(CountWares("-"), 16 - 4 * 2);
    EXPECT_EQ(player().spawners[0].rndTuneUpMin, 2);
}

TEST_F(Board, HarmfulWaresKeepToTheirAreaTheirLimitAndAwayFromTheBlessed) {
    StartWithOven("harmfulChance: 100, harmfulWeights: {corner: 1}");
    UseOven(4);
    // Column 3 in rows 0 and 1 means slots 3 and 7. Once both are taken, the remaining two uses
    // are skipped and place no mould elsewhere.
    EXPECT_THAT((std::vector{WareIn(3), WareIn(7)}), ElementsAre("mould", "mould"));
    EXPECT_EQ(Events<SpawnerSkippedWareEvent>().size(), 2);

    StartWithOven("harmfulChance: 100, harmfulWeights: {moulding: 1}");
    UseOven(8);
    // The mission allows three harmful wares. The other five of the eight uses still spawn, but
    // harmless ones, so eight slots stay free.
    EXPECT_EQ(CountWares("mould"), 3);
    EXPECT_EQ(CountWares("-"), 8);

    StartWithOven("harmfulChance: 100, harmfulWeights: {moulding: 1}");
    // The behaviour sits on the player's unit and keeps harmful wares away in spite of a chance of
    // 100.
    Cast("bless", player().unitId);
    Step();
    UseOven(8);
    EXPECT_EQ(CountWares("mould"), 0);
}

TEST_F(Board, ARectangleAcceptsTheFreeSlotsOfItsCrossingsOrAllOthers) {
    const Testing::UncheckedContent unchecked;  // `plain` is of the bare class, which the compiler refuses
    StartQuiet(R"(
top_middle: !RectangleAreaPlacementRulesRef {rows: [0], columns: [1, 2]}
around: !RectangleAreaPlacementRulesRef {rows: [0], columns: [1, 2], inverted: true}
no_rows: !RectangleAreaPlacementRulesRef {columns: [1, 2]}
plain: !WarePlacementRulesRef {}
)");
    // Takes one of the crossings, slots 1 and 2, so `top_middle` is left with slot 1. The inverted
    // rule leaves out both, whether taken or not.
    Put(2, "dough");
    const PlacementRulesResolver resolver;
    const auto accepted = [&](const char* id) {
        const auto& rules = *Ref<WarePlacementRulesRef>(id);
        std::vector<int32_t> slots;
        for (const PlacementCandidate& candidate : resolver.GetRule(rules)->ValidPlacementSlots(world(), rules)) {
            slots.push_back(candidate.slotId);
        }
        return slots;
    };
    EXPECT_THAT(accepted("top_middle"), ElementsAre(1));
    EXPECT_THAT(accepted("around"), ElementsAre(0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
    // Columns without rows have no crossing, so nothing is accepted.
    EXPECT_THAT(accepted("no_rows"), IsEmpty());
    EXPECT_THAT(ErrorOf([&] { accepted("plain"); }), HasSubstr("Cannot find registration for given type: "));
}

TEST_F(Board, ASpawnerStateTakesItsFormulasWholeRoundedOrWithItsLevel) {
    // The oven is at level 1; only the weights see it.
    StartWithOven(R"(itemsPerTick: 2.75, maxTicks: 2.9, rndTuneUpWhenSlotsFilled: 1.5, rndTuneUpMin: 1.49,
        rndTuneUpStep: -0.7, rndTuneDownStep: -1.6, categoryWeights: {fruit: level * 7.9, bread: 2},
        tierWeights: {2: level + 0.9, 1: 3}, harmfulChance: 40, harmfulWeights: {moulding: level * 3})");
    const WareSpawnerState& oven = player().spawners[0];
    // 2.75 is split into two sure wares and a chance of 0.75 for a third.
    EXPECT_EQ(oven.itemsPerTick, 2);
    EXPECT_EQ(oven.additionalItemChance, FixedPoint(0.75f));
    EXPECT_EQ(oven.maxTicks, 2);
    EXPECT_EQ(oven.rndTuneUpWhenSlotsFilled, 2) << "1.5 and a half";
    EXPECT_EQ(oven.rndTuneUpMin, 1) << "1.49 and a half";
    EXPECT_EQ(oven.rndTuneUpStep, 0) << "-0.7 and a half, toward zero";
    EXPECT_EQ(oven.rndTuneDownStep, -1) << "-1.6 and a half, toward zero";
    EXPECT_THAT(oven.wareCategoriesToSpawn, ElementsAre(Ref<WareCategoryRef>("fruit"), Ref<WareCategoryRef>("bread")));
    // With level 1 the fruit weight is 7.9 and loses its fraction. In the same way the tier weight
    // of 1.9 becomes 1.
    EXPECT_THAT(oven.wareCategoriesWeightsToSpawn, ElementsAre(7, 2));
    // Tiers and weights are parallel lists in the order of the configuration, so tier 2 stays
    // first.
    EXPECT_THAT(oven.tiersToSpawn, ElementsAre(2, 1));
    EXPECT_THAT(oven.tierWeights, ElementsAre(1, 3));
    EXPECT_EQ(oven.harmfulItemChance, FixedPoint(40));
    EXPECT_THAT(oven.harmfulItemWeights, ElementsAre(3));

    StartWithOven("itemsPerTick: 3, maxTicks: -0.5, harmfulChance: 40, harmfulWeights: {}");
    EXPECT_EQ(player().spawners[0].itemsPerTick, 3);
    EXPECT_EQ(player().spawners[0].additionalItemChance, FixedPoint(0));
    // The tick limit goes down to the next whole number, unlike the tuning steps above, where a
    // half is added and the fraction dropped.
    EXPECT_EQ(player().spawners[0].maxTicks, -1) << "rounded down";
    EXPECT_EQ(player().spawners[0].harmfulItemChance, FixedPoint(0)) << "no harmful option, no chance";
}

TEST_F(Board, AFractionOfAWarePerTickIsAChanceOfOneMore) {
    constexpr int32_t Ticks = 6;
    for (const char* perTick : {"0.5", "1.5"}) {
        SCOPED_TRACE(perTick);
        StartWithOven(std::string("itemsPerTick: ") + perTick);
        // Reads the digit before the point, so 0 for "0.5" and 1 for "1.5".
        const int32_t whole = perTick[0] - '0';
        UseOven(Ticks);
        const int32_t made = 16 - CountWares("-");
        // For 1.5 the six ticks must make more than 6 and fewer than 12 wares. Either bound would
        // mean that the extra ware came never or every time.
        EXPECT_GT(made, Ticks * whole);
        EXPECT_LT(made, Ticks * (whole + 1));
        EXPECT_EQ(player().spawners[0].ticks, whole == 0 ? made : Ticks) << "a tick that made nothing does not count";
    }
}

TEST_F(Board, WeightsThatAddUpToNothingSpawnNothing) {
    // Weight formulas may evaluate to zero in one region and not in another.
    for (const char* fields :
         {"tierWeights: {1: level - 1, 2: 0}", "harmfulChance: 100, harmfulWeights: {moulding: level - 1}",
          "tierWeights: {1: level - 1}, harmfulChance: 100, harmfulWeights: {cursed: 1}"}) {
        // At level 1 the term `level - 1` is zero. In the last case the harmful option is chosen
        // for certain, but it has no ware to go with.
        StartWithOven(fields);
        EXPECT_NO_THROW(UseOven(3)) << fields;
        EXPECT_EQ(CountWares("-"), 16) << fields;
        EXPECT_EQ(player().spawners[0].ticks, 0) << fields;
        // Every use is reported as skipped, although it did not count as a tick.
        EXPECT_EQ(Events<SpawnerSkippedWareEvent>().size(), 3) << fields;
    }
}

TEST_F(Board, WeightsAdaptToTheBoardAndToTheOrders) {
    StartWithOven("categoryWeights: {bread: 1000000, fruit: 0}, rndTuneDownStep: 1000000");
    Put(0, "loaf");
    Put(1, "jam");
    // The loaf and the jam each pull their category down by a million, and no weight ends below 1.
    // Bread and fruit then have equal odds, although fruit began at 0.
    UseOven(14);
    EXPECT_GT(CountWares("apple"), 2) << "both categories are down, or up, to a weight of 1";

    StartWithOven("categoryWeights: {bread: 0, fruit: 1}, rndTuneUpWhenSlotsFilled: 4, rndTuneUpStep: 1000000");
    Seat();
    UseOven(10);
    // Up to four filled slots the weights stand as configured and give apples. From the fifth use
    // on, the ordered bread gains a million for each slot and wins.
    EXPECT_EQ(CountWares("apple"), 4);
    EXPECT_EQ(CountWares("dough"), 6);
}

/// Writes down each correction that a spawn makes to the weights of its categories.
class CorrectionsRecorder final : public ICorrectedWareCategoriesWeightsLogger {
public:
    // Keeps a reference, so the list of lines must outlive the world that owns this logger.
    explicit CorrectionsRecorder(std::vector<std::string>& lines) : _lines(lines) {}

    void Clear() override { _lines.push_back("new roll"); }
    void AddPositiveCorrection(const WareCategoryRef& category, int32_t weight) override {
        _lines.push_back(Base::Format("{0} +{1}", category.id, weight));
    }
    void AddNegativeCorrection(const WareCategoryRef& category, int32_t weight) override {
        _lines.push_back(Base::Format("{0} -{1}", category.id, weight));
    }
    void DebugLog(const WorldState&, int32_t playerIndex, const WareSpawnerState& spawner,
                  std::span<const int32_t> weights, const WareCategoryRef* rolled) override {
        // The weights follow the order of the spawner's categories. Index 0 is bread because the
        // tests here list it first. `rolled` may be null when nothing could be drawn.
        _lines.push_back(Base::Format("player {0} of {1}: bread {2}, fruit {3}, rolled {4}", playerIndex,
                                      spawner.spawnerRef->id, weights[0], weights[1], rolled ? rolled->id : "nothing"));
    }

private:
    std::vector<std::string>& _lines;
};

TEST_F(Board, ASpawnReportsEachCorrectionOfTheWeights) {
    StartWithOven("categoryWeights: {bread: 6, fruit: 0}, rndTuneDownStep: 5");
    std::vector<std::string> lines;
    // The setter belongs to the concrete class and not to the interface that `world()` returns.
    dynamic_cast<World&>(world()).SetCorrectedWareCategoriesWeightsLogger(std::make_unique<CorrectionsRecorder>(lines));
    Put(0, "loaf");
    Put(1, "dough");
    Put(2, "jam");
    UseOven(1);
    // Each ware on the board takes 5 from its category. Bread would go from 6 to -4 and fruit from
    // 0 to -5, and both are raised to 1.
    EXPECT_THAT(lines, testing::ElementsAre("new roll", "bread -5", "bread -5", "fruit -5",
                                            "player 0 of oven: bread 1, fruit 1, rolled fruit"));

    StartWithOven("categoryWeights: {bread: 0, fruit: 1}, rndTuneUpWhenSlotsFilled: 3, rndTuneUpStep: 10");
    Seat();
    for (const int32_t slotId : {0, 1, 2, 3}) Put(slotId, "dough");
    // Drops the report of the first oven. The new match also has a new world, so the logger must
    // be set again.
    lines.clear();
    dynamic_cast<World&>(world()).SetCorrectedWareCategoriesWeightsLogger(std::make_unique<CorrectionsRecorder>(lines));
    UseOven(1);
    EXPECT_THAT(lines,
                testing::ElementsAre("new roll", "bread +20", "player 0 of oven: bread 20, fruit 1, rolled bread"))
        << "two slots past the threshold, for the one order part";
}

TEST_F(Board, TheSpawnMonitorCountsEachEventOnceAndSkipsWaresThatAreGone) {
    StartWithOven("categoryWeights: {bread: 3, fruit: 0}, harmfulChance: 25, harmfulWeights: {moulding: 1}");
    UnitsSpawnsMonitorAndLogService monitor(match->publishedWorld());
    EXPECT_THAT(monitor.BuildReport(), testing::EndsWith(" BEGIN\n  EMPTY\nEND"));

    // The ware is killed at once, and the five steps give it time to leave the board. Its spawn
    // must not appear in the counts below.
    world().GetUnit(world().ProduceItemFromSpawner(0, 0, 1, false)->id).Kill();
    Step(5);
    for (const int32_t seed : {2, 3, 4}) world().ProduceItemFromSpawner(0, 0, seed, false);
    EventUtility::OnSpawnerSkippedWare(world(), 0, 0, Ref<WareSpawnerRef>("oven"), 5);
    Step();
    // The events are still in the world during this second step, and counting them again would
    // double the numbers.
    Step();
    // Three living wares and one skipped spawn make 4, so 75 and 25 percent. The configured odds
    // agree because a harmful chance of 25 leaves 75 for the dough.
    EXPECT_THAT(monitor.BuildReport(), testing::EndsWith(R"(

  "oven" STATS
    PROBABILITIES FROM CONFIG
      --------+-----
      Unit id |    %
      --------+-----
        dough | 75.0
        mould | 25.0
      --------+-----
    SPAWN STATS
      --------+--------+-----
      Unit id | Spawns |    %
      --------+--------+-----
        dough |      3 | 75.0
       _NONE_ |      1 | 25.0
        TOTAL |      4 |     
      --------+--------+-----
END)"));

    // Changed in the running state and not in the content, so the report must take its odds from
    // the spawner as it is now.
    player().spawners[0].harmfulItemChance = FixedPoint(50);
    Step();
    EXPECT_THAT(monitor.BuildReport(), testing::HasSubstr("dough | 50.0\n        mould | 50.0\n"))
        << "the odds are those that the match ends with";
}

}  // namespace
}  // namespace Qev::Qaz::Game::Simulation
