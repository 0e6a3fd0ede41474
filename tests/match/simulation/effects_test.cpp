/*
 * Runs effects written as small records through a match and checks what they do to wares, slots,
 * customers and coins. Most tests join shared patterns with their own records, place wares, cast
 * an effect by its id and step the world; the outcome is read from coins or from the marks that a
 * harmless effect leaves on units. A cast attaches the effect at once, but it acts in a later
 * step, so changes made in between decide what it meets. Two kinds of state that no cast reaches
 * are driven through their simulators directly.
 */
#include "match/simulation/effects/effect_utility.h"
#include "match/simulation/effects/kinds/dormant_effects.h"
#include "match/simulation/world/event_utility.h"
#include "shop_fixture.h"
#include "support/content/content.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

// Records beginning with an underscore are bases that others take their fields from through like.
// The probes are coin, which counts how often something fired, and mark, which has a duration of
// -1 and stays where it landed until something removes it. A maxTargetCount or periods of 0 sets
// no limit.
constexpr std::string_view Patterns = R"(
_timed: !EffectRef {executionWorldPhase: 45}
_search: !SearchWaresEffectRef {executionWorldPhase: 45, searchRelationship: All, maxTargetCount: 0, childEffect: mark}
_on: !TriggerEffectRef {executionWorldPhase: 45, duration: -1, effectRef: coin}
_every: !PeriodicEffectRef {executionWorldPhase: 45, interval: 1, periods: 0, effectRef: coin}
coin: !AddCoinsEffectRef {amount: 1}
mark: !DummyEffectRef {like: _timed, duration: -1, tags: [charm], mechanic: 3}
)";

class Effects : public ShopTest {
protected:
    // Starts a fresh match, so a test may call it in a loop without marks or coins carrying over.
    // The records are appended to Patterns and may refer to them.
    void Given(const std::string& records) { StartQuiet(std::string(Patterns) + records); }

    int32_t self() { return player().unitId; }
    int32_t coins() { return player().coins; }
    int32_t SlotUnit(int32_t slotId) { return world().GetSlot(slotId).unitId; }

    /// The slots whose ware, or whose own unit, carries the mark.
    std::vector<int32_t> Marked(bool slotItself = false) {
        std::vector<int32_t> slots;
        for (const auto& [id, slot] : state().slots) {
            if (!slotItself && !slot->wareState) continue;
            if (Carried(slotItself ? slot->unitId : slot->wareState->id, "mark") > 0) slots.push_back(id);
        }
        return slots;
    }

    void FillBoard(const char* ware) {
        for (int32_t slotId = 0; slotId < 16; ++slotId) Put(slotId, ware);
    }

    // Leaves a bun in the slot given as to. Flush is needed because the controller keeps its
    // commands until then.
    void MergeDoughs(int32_t from, int32_t to) {
        Put(from, "dough");
        Put(to, "dough");
        controller().Merge(from, to);
        Flush();
    }

    void Tap(int32_t slotId) {
        controller().TapWareSlot(slotId);
        Flush();
    }
};

// The life of an effect

TEST_F(Effects, AnEffectRunsOnlyInItsPhasesAndLingersAfterItsEnd) {
    Given(R"(
brief: !DummyEffectRef {executionWorldPhase: Active, duration: 1, flags: InvisibleForEnemy}
late: !DummyEffectRef {executionWorldPhase: Completion, duration: 1}
)");
    Cast("brief", self());
    Cast("late", self());
    const auto brief = world().GetUnit(self()).effects.front();
    EXPECT_TRUE(brief->IsVisible(0));
    EXPECT_FALSE(brief->IsVisible(1));
    // The effect lasts one second and ends in the step after it, then stays listed for seven more
    // steps and is gone with the eighth. The late effect has not spent its second, because its
    // phase has not come.
    Step(Second);
    EXPECT_FALSE(brief->isFinished);
    Step();
    EXPECT_TRUE(brief->isFinished);
    Step(7);
    EXPECT_EQ(state().effects.count(), 2);
    Step();
    EXPECT_EQ(state().effects.count(), 1);
    EXPECT_EQ(Carried(self(), "late"), 1);
}

TEST_F(Effects, TheStatesOfACastShareItsIdAndChildrenNameTheirParent) {
    // Runs twice, each time in a new match, so that the ids can be compared: they come from seeds
    // made of the record, the caster and the numbers given, not from chance.
    const auto castAndChildren = [&] {
        Given("watch: {like: _on}");
        const auto* mark = Ref<EffectRef>("mark");
        const CastContext cast = CreateCastContext(mark, self(), 0, EffectTrigger::None, 5);
        EXPECT_EQ(cast.parentInstanceId, cast.rootInstanceId);
        EXPECT_EQ(cast.rootInstanceId, DrawId(CombineSeed(TypesCache::GetSeed(*mark), self(), 0, 5)));
        EXPECT_NE(CreateCastContext(mark, self(), 0, EffectTrigger::Global, 5).rootInstanceId, cast.rootInstanceId);

        ResolveEffectOnTarget(world(), mark, self(), {}, {}, cast);
        const auto root = world().GetUnit(self()).effects.back();
        EXPECT_EQ(root->rootInstanceId, cast.rootInstanceId);
        EXPECT_EQ(root->parentInstanceId, cast.rootInstanceId) << "the cast, not the state itself";
        EXPECT_EQ(root->duration, FixedPoint(1410065407)) << "unlimited";

        std::vector<int64_t> ids{root->instanceId};
        for (const int64_t seed : {1, 2}) {
            ResolveEffectOnTarget(world(), mark, self(), {}, {}, GetCastContextForChildEffect(*root, seed));
            const auto child = world().GetUnit(self()).effects.back();
            EXPECT_EQ(child->rootInstanceId, cast.rootInstanceId);
            EXPECT_EQ(child->parentInstanceId, root->instanceId);
            ids.push_back(child->instanceId);
        }

        const auto* watch = Ref<EffectRef>("watch");
        ResolveEffectAtPoint(world(), watch, {}, {}, {}, CreateCastContext(watch, self(), 0, EffectTrigger::None, 0));
        // Cast at a point, the trigger becomes a state of the world and hangs on no unit, as the
        // loop below confirms.
        EXPECT_TRUE(std::ranges::any_of(state().effects.Values(), [](const auto& effect) {
            return dynamic_cast<const TriggerAtPointEffect*>(effect.get()) != nullptr;
        }));
        for (const auto& [id, unit] : state().units) {
            for (const auto& effect : unit->effects) EXPECT_NE(&effect->baseEffectRef(), watch) << "on unit " << id;
        }
        return ids;
    };
    const std::vector<int64_t> ids = castAndChildren();
    EXPECT_EQ(Base::Set<int64_t>(ids.begin(), ids.end()).count(), 3);
    EXPECT_EQ(castAndChildren(), ids) << "the same casts in a new match";
}

TEST_F(Effects, AChainOfCastsGetsTwelvePassesInAStep) {
    Given("loop: !SetEffectRef {effectRefs: [coin, loop]}");
    CastAndStep("loop", self());
    // One of the twelve passes of the first step goes to loop itself before it has cast a coin,
    // which leaves 11; the next step pays in all twelve, 11 + 12 = 23. Without the limit the step
    // would not end.
    EXPECT_EQ(coins(), 11);
    Step();
    EXPECT_EQ(coins(), 23);
}

TEST_F(Effects, KindsThatCannotBeCastSayWhy) {
    const Testing::UncheckedContent unchecked;  // `bare` is of a class that the compiler refuses
    Given(R"(
odd: !ConditionalEffectRef
kill: !InstantDeathEffectRef
area: !AuraOnWaresInAreaEffectRef {like: _search, duration: 1, maxTargetCount: ""}
bare: !ModifyUnitStatEffectRef {duration: 1}
)");
    const auto atPoint = [&](const char* id) {
        const auto* effect = Ref<EffectRef>(id);
        ResolveEffectAtPoint(world(), effect, {}, {}, {}, CreateCastContext(effect, self(), 0, EffectTrigger::None, 0));
        Step();
    };
    EXPECT_EQ(ErrorOf([&] { Cast("odd", 7); }),
              "Couldn't resolve effectRef of type 'ConditionalEffectRef' on target '7'");
    EXPECT_EQ(ErrorOf([&] { atPoint("kill"); }), "Couldn't resolve effect kill of type InstantDeathEffectRef at point");
    EXPECT_THAT(ErrorOf([&] { Cast("mark", self(), 7); }), HasSubstr("neither caster or root effect exist"));
    EXPECT_EQ(ErrorOf([&] { atPoint("area"); }), "Can't search wares in area at point");
    EXPECT_EQ(ErrorOf([&] { CastAndStep("bare", self()); }), "Unhandled mod bare of type ModifyUnitStatEffectRef");
}

TEST_F(Effects, ChildrenKeepTheStrengthOfACasterWhoIsGone) {
    Given("rent: {like: _every, periods: 2, startsImmediately: true, effectRef: !AddCoinsEffectRef {amount: grade}}");
    Cast("rent", self(), Put(0, "loaf"));
    // The loaf goes before the effect has paid anything, yet its grade of 3 must reach each
    // payment: 3 at once and 3 for each of two periods, 9 in all. Afterwards neither effects nor
    // execution records may be left behind.
    world().CleanupSlot(0);
    Step();
    EXPECT_EQ(coins(), 3);
    Step(5 * Second);
    EXPECT_EQ(coins(), 9);
    EXPECT_TRUE(state().effects.empty());
    EXPECT_TRUE(state().effectExecutionRecords.empty());
}

TEST_F(Effects, ACopyReplacesOnlyOneOfNoHigherTier) {
    Given("single: !DummyEffectRef {duration: -1, flags: ReplaceSame}");
    const auto tierAfterCastBy = [&](const char* ware) {
        CastAndStep("single", self(), Put(0, ware));
        // Gives a replaced copy time to leave the list, so that back() is the copy in force.
        Step(10);
        EXPECT_EQ(Carried(self(), "single"), 1);
        return world().GetUnit(self()).effects.back()->spawnParameters.tier;
    };
    EXPECT_EQ(tierAfterCastBy("bun"), 2);
    // The dough is of tier 1 and cannot displace the bun's copy of tier 2; the loaf of tier 3 can.
    EXPECT_EQ(tierAfterCastBy("dough"), 2);
    EXPECT_EQ(tierAfterCastBy("loaf"), 3);
}

TEST_F(Effects, TimeScaleModifiersAddUpInOrderAndNeverGoBelowZero) {
    Given(R"(
_scale: !ModifyEffectTimeScaleEffectRef {duration: -1, effectTag: income}
halt: {like: _scale, timeScaleCoef: -2}
nudge: {like: _scale, timeScaleCoef: 0.5}
other: {like: _scale, timeScaleCoef: 9, effectTag: other}
income: {like: _every, tags: [income]}
)");
    // The order of the casts counts: 1 - 2 stops at 0 and 0.5 is added to that, so nine seconds
    // pass as 4.5 and pay 4 coins. Summed first, 1 - 2 + 0.5 would also stop at 0 and pay none.
    // The modifier named other concerns a different tag and changes nothing.
    for (const char* modifier : {"halt", "nudge", "other"}) CastAndStep(modifier, self());
    Cast("income", self());
    Step(9 * Second);
    EXPECT_EQ(coins(), 4);
}

TEST_F(Effects, AnImmunityBlocksAHarmfulPeriodicEffectUntilItIsDispelled) {
    Given(R"(
rot: {like: _every, effectRef: !InstantDeathEffectRef {tags: [harm]}}
shield: !ImmunityEffectRef {like: _timed, duration: -1, resistChance: 0, queryTags: [harm], tags: [charm]}
anchored: {like: mark, flags: IgnoresDispel}
soap: !DispelEffectRef {queryTags: [other, charm]}
)");
    const int32_t ware = Put(0, "bun");
    for (const char* effect : {"shield", "rot", "anchored"}) Cast(effect, ware);
    // The periodic effect tries to kill the bun every second; five seconds without loss show that
    // the shield blocks each attempt, even with a resistChance of 0.
    Step(5 * Second + 10);
    EXPECT_EQ(WareIn(0), "bun");

    // One matching tag is enough: soap asks for other or charm, and shield has charm. The anchored
    // mark has it too but ignores dispelling, and with the shield gone rot succeeds within a
    // second.
    CastAndStep("soap", ware);
    Step();
    EXPECT_EQ(Carried(ware, "anchored"), 1);
    Step(Second);
    EXPECT_EQ(WareIn(0), "-");
}

TEST_F(Effects, ChancesAndResistancesAreRolled) {
    Given(R"(
gamble: !ChanceEffectRef {chance: 30, successEffect: coin}
ward: !ImmunityEffectRef {duration: -1, resistChance: 40, queryMechanics: 8}
hail: {like: _every, interval: 0.1, periods: 200, effectRef: !SetEffectRef {effectRefs: [gamble, mark]}}
)");
    for (const char* effect : {"ward", "ward", "hail"}) Cast(effect, self());
    Step(21 * Second);
    // Of 200 tries, 30 percent succeed, about 60. The two wards add up to 80 percent, so about 40
    // marks pass; if they were rolled one after the other, 0.6 * 0.6 would let about 72 through,
    // outside the tolerance.
    EXPECT_NEAR(coins(), 60, 20);
    EXPECT_NEAR(Carried(self(), "mark"), 40, 20);
}

// Searches and auras

TEST_F(Effects, AMergeTriggersASearchThatPolishesTheTwoDearestWares) {
    Given(R"(
mission:
  like: _mission
  globalEffectRef:
    like: _on
    triggers: [!MergeSlotTriggerRef {resultUnitFilters: [!ContainsUnitsSearchFilter {unitIds: [bun]}]}]
    effectRef:
      like: _search
      maxTargetCount: 2.9
      searchPriority: !SearchPriorityByWarePriceRef {}
      childEffect: !ChangeQualityEffectRef {orderDelta: 5}
)");
    Put(0, "apple");
    Put(1, "jam");
    Put(2, "bun", "fine");
    Put(3, "loaf");
    // The merge into slot 5 yields the bun that the trigger waits for. The limit of 2.9 counts as
    // 2, so the loaf and the fine bun, the dearest, are polished; an orderDelta of 5 stops at
    // superb.
    MergeDoughs(4, 5);
    EXPECT_THAT((std::vector{WareIn(0), WareIn(1), WareIn(2), WareIn(3), WareIn(5)}),
                ElementsAre("apple", "jam", "superb bun", "superb loaf", "bun"));
}

TEST_F(Effects, EachSearchFindsItsOwnCandidates) {
    struct Case {
        std::string search;
        std::vector<int32_t> wares, slots;
    };
    // The search is cast by and on the dough in slot 5. A jam stands in slot 6 and a wisp in slot 1.
    const std::vector<Case> cases{
        {"!SearchWaresEffectRef {like: _search}", {5, 6}, {}},
        {"!SearchWaresEffectRef {like: _search, searchRelationship: AllyExcludeSelf}", {6}, {}},
        {"!SearchWaresEffectRef {like: _search, searchRelationship: Enemy, fallbackEffect: mark}", {5}, {}},
        {"!SearchWaresEffectRef {like: _search, maxTargetCount: 1, searchPriority: !SearchPriorityByWarePriceRef "
         "{inverted: true}}",
         {5},
         {}},
        {"!TargetFilterSearchEffectRef {like: _search}", {5}, {}},
        {"!SearchWaresInAreaEffectRef {like: _search, slots: [1, 0, -1, 0]}", {6}, {}},
        {"!SearchSlotsInAreaEffectRef {like: _search, slots: [1, 1, -2, 0, 0, -2]}", {}, {2, 13}},
        {"!SearchSlotIndexListRef {like: _search, slotIndices: [6, 9]}", {}, {6, 9}},
        {"!SearchSlotIndexListRef {like: _search, slotIndices: [6, 9], searchWares: true}", {6}, {}},
        {"!SearchRandomEmptySlotEffectRef {like: _search, prioritySlotPattern: [1, 0], entireFieldAllowed: true}",
         {},
         {6}},
        {"!SearchRandomEmptySlotEffectRef {like: _search, entireFieldAllowed: true}",
         {},
         {0, 2, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"!SearchRandomEmptySlotEffectRef {like: _search, targetSelfIfNoEmpty: true}", {5}, {}},
    };
    // Area offsets are pairs of x and y, with four slots to a row and y growing toward lower ids.
    // From slot 5, (1, 1) is 5 + 1 - 4 = 2, (0, -2) is 5 + 8 = 13, and (-2, 0) falls off the
    // board.
    for (const Case& expected : cases) {
        SCOPED_TRACE(expected.search);
        Given("wisp: !WareRef {innateBehaviours: [Immaterial], sellingPrice: 0}\nsearch: " + expected.search);
        // The wisp is passed over by the ware searches, being immaterial, but its slot does not
        // count as empty.
        Put(1, "wisp");
        Put(6, "jam");
        const int32_t dough = Put(5, "dough");
        CastAndStep("search", dough, dough);
        EXPECT_EQ(Marked(), expected.wares);
        EXPECT_EQ(Marked(true), expected.slots);
    }
}

TEST_F(Effects, ASearchThatDoesNotStackPassesOverCopiesOfNoHigherTier) {
    Given("once: {like: _search}\nagain: {like: _search, canStack: true}");
    const int32_t weak = Put(0, "dough");
    const int32_t strong = Put(1, "loaf");
    Cast("mark", weak, weak);
    Cast("mark", strong, strong);
    // The search is cast by the player. The dough's own mark is of no higher tier and keeps a
    // second one away; the loaf's is higher, so the search adds its own beside it.
    CastAndStep("once", self());
    EXPECT_EQ(Carried(weak, "mark"), 1);
    EXPECT_EQ(Carried(strong, "mark"), 2);
    CastAndStep("again", self());
    EXPECT_EQ(Carried(weak, "mark"), 2);
}

// A slot is judged by its ware for quality and tier, but by itself for effects and ids. Of the two
// behaviours listed, one match is enough. For tiers, invert keeps the threshold itself: the bun of
// tier 2 passes a threshold of 2 both with and without it.
TEST_F(Effects, FiltersTestUnitsAndTheirWares) {
    // Applied to: a marked fine bun that is a second old, its slot, and a new mould.
    const std::vector<std::pair<std::string, std::vector<bool>>> cases{
        {"!ContainsEffectTagSearchFilter {tag: charm}", {true, false, false}},
        {"!ContainsEffectMechanicSearchFilter {effectMechanic: 3}", {true, false, false}},
        {"!ContainsEffectSearchFilter {effectRef: mark, invert: true}", {false, true, true}},
        {"!ContainsUnitsSearchFilter {unitIds: [slot]}", {false, true, false}},
        {"!ContainsUnitTagsSearchFilter {tags: [rare, harmful]}", {false, false, true}},
        {"!ContainsUnitBehaviourSearchFilter {behaviourFlag: [Immovable, Blessed]}", {false, false, true}},
        {"!UnitLifetimeSearchFilter {lifetime: 0.5, moreThan: true}", {true, true, false}},
        {"!UnitLifetimeSearchFilter {lifetime: 1}", {false, false, true}},
        {"!WareQualitySearchFilter {thresholdQuality: fine}", {true, true, false}},
        {"!WareTierSearchFilter {thresholdTier: 2}", {true, true, false}},
        {"!WareTierSearchFilter {thresholdTier: 2, invert: true}", {true, true, true}},
        {"!WareTierSearchFilter {thresholdTier: 1, invert: true}", {false, false, true}},
        {"!SearchFilterGroupSearchFilter {operation: Or, subFilterRefs: [is_slot, is_marked]}", {true, true, false}},
        {"!SearchFilterGroupSearchFilter {operation: And, subFilterRefs: [is_slot, is_marked]}", {false, false, false}},
    };
    std::string records = R"(
mould: {like: _mould, innateBehaviours: [Immovable]}
is_slot: !ContainsUnitsSearchFilter {unitIds: [slot]}
is_marked: !ContainsEffectSearchFilter {effectRef: mark}
)";
    for (size_t i = 0; i < cases.size(); ++i) records += Base::Format("filter{0}: {1}\n", i, cases[i].first);
    Given(records);
    const int32_t bun = Put(0, "bun", "fine");
    Cast("mark", bun);
    Step(Second);
    // Placed after the wait, so that the lifetime filters see it as new while the bun is a second
    // old.
    const int32_t mould = Put(1, "mould");

    for (size_t i = 0; i < cases.size(); ++i) {
        const std::vector filters{Ref<BaseSearchFilter>(Base::Format("filter{0}", i).c_str())};
        std::vector<bool> passes;
        for (const int32_t id : {bun, SlotUnit(0), mould}) {
            passes.push_back(EffectUtility::CheckEffectFilters(world(), filters, world().GetUnit(id)));
        }
        EXPECT_EQ(passes, cases[i].second) << cases[i].first;
    }
}

TEST_F(Effects, ATagFilterRefusesAUnitOrAListWithoutTags) {
    Given(R"(
untagged: !WareRef {tier: 1, sellingPrice: 0, tags: null}
by_tag: !ContainsUnitTagsSearchFilter {tags: [harmful]}
by_nothing: !ContainsUnitTagsSearchFilter {tags: null}
)");
    const auto check = [&](const char* filter, int32_t unitId) {
        const std::vector filters{Ref<BaseSearchFilter>(filter)};
        return EffectUtility::CheckEffectFilters(world(), filters, world().GetUnit(unitId));
    };
    const int32_t mould = Put(0, "mould");
    EXPECT_TRUE(check("by_tag", mould));
    EXPECT_THROW(check("by_tag", Put(1, "untagged")), Base::NullReferenceException);
    EXPECT_THROW(check("by_nothing", mould), Base::NullReferenceException);
}

TEST_F(Effects, ASearchWithoutAFilterListIsRefusedAndAnEmptyOnePasses) {
    Given("open: {like: _search, searchFilters: []}\nblind: {like: _search, searchFilters: null}");
    const int32_t dough = Put(5, "dough");
    CastAndStep("open", dough, dough);
    EXPECT_EQ(Marked(), std::vector<int32_t>{5});
    // An empty list lets the dough pass, as above, whereas null is an error and not a search
    // without conditions.
    EXPECT_THROW(CastAndStep("blind", dough, dough), Base::NullReferenceException);
}

TEST_F(Effects, AFilterEffectSeesItselfOnItsTarget) {
    Given(R"(
seen: !FilterEffectRef {filters: [!ContainsEffectSearchFilter {effectRef: seen}], childEffect: coin}
unseen: !FilterEffectRef {filters: [!ContainsEffectSearchFilter {effectRef: unseen, invert: true}], childEffect: coin}
)");
    const int32_t bun = Put(0, "bun");
    CastAndStep("seen", bun);
    CastAndStep("unseen", bun);
    // One coin of a possible two: each effect is already on the bun when its filters run, which
    // lets seen pass and stops unseen.
    EXPECT_EQ(coins(), 1);
}

TEST_F(Effects, ConsumableFiltersDecideWhereItMayBeUsed) {
    Given(R"(
only: !ConsumableRef {unitRef: {}, filters: [!ConsumableUnitFilter {units: [mould]}]}
except: !ConsumableRef {unitRef: {}, filters: [!ConsumableEmptySlotsFilter {minCount: 15}, !NotConsumableUnitFilter {units: [mould]}]}
)");
    const auto allows = [&](const char* id, int32_t target) {
        return EffectUtility::CheckConsumable(*Ref<ConsumableRef>(id), world(), target);
    };
    const int32_t bun = Put(0, "bun");
    // The bun leaves 15 of the 16 slots empty, just the minimum that except asks for. The mould
    // makes it 14, and the bun is refused from then on.
    EXPECT_TRUE(allows("except", bun));
    const int32_t mould = Put(1, "mould");
    EXPECT_THAT((std::vector{allows("only", mould), allows("only", bun), allows("only", 0)}),
                ElementsAre(true, false, false));
    EXPECT_THAT((std::vector{allows("except", bun), allows("except", 0)}), ElementsAre(false, true));
}

TEST_F(Effects, AnAuraRaisesAPriceAndTakesItBack) {
    Given(R"(
music: !AuraOnCustomersEffectRef
  like: _search
  duration: 2
  onlyNeighbours: true
  childEffect: !ModifyCustomerPriceMultiplierEffectRef {duration: -1, fixedMultiplier: 0.5, variableMultiplier: level}
)");
    Seat(3);
    const WareState& bun = world().GetWare(Put(0, "bun"));
    const auto prices = [&] {
        return std::vector{world().GetIncome(bun, place(0)).income, world().GetIncome(bun, place(1)).income};
    };
    // The child has no end of its own, so the price can fall back only because the aura takes the
    // child away after its two seconds. The customer at place 0 counts as a neighbour of place 2
    // and pays 90 instead of 30; the one at place 1 does not.
    Cast("music", place(2).unitId);
    Step(2);
    EXPECT_THAT(prices(), ElementsAre(90, 30));
    Step(2 * Second + 10);
    EXPECT_THAT(prices(), ElementsAre(30, 30));
}

TEST_F(Effects, AnAuraFollowsWhatEntersAndLeavesItsArea) {
    Given("warmth: !AuraOnWaresInAreaEffectRef {like: _search, duration: -grade, slots: [1, 0]}");
    // The duration is -grade, here -3, and a negative duration sets no end, so the mark goes only
    // when the guest leaves the area or the loaf is removed.
    Cast("warmth", Put(0, "loaf"));
    const int32_t guest = Put(1, "apple");
    const auto marksAfterMove = [&](int32_t from, int32_t to) {
        world().MoveItem(from, to);
        Step(2);
        return Carried(guest, "mark");
    };
    // Slots 9 and 10 are empty: this move changes nothing and merely lets the aura act.
    EXPECT_EQ(marksAfterMove(9, 10), 1);
    EXPECT_EQ(marksAfterMove(1, 2), 0);
    EXPECT_EQ(marksAfterMove(2, 1), 1);
    world().CleanupSlot(0);
    EXPECT_EQ(marksAfterMove(9, 10), 0);
}

TEST_F(Effects, AnAuraThatLastsNoTimeTakesBackWhatItGaveInTheSameStep) {
    Given("flash: !AuraOnWaresEffectRef {like: _search, duration: 0}");
    const int32_t bun = Put(0, "bun");
    CastAndStep("flash", bun);
    const auto& effects = world().GetUnit(bun).effects;
    // The mark was given and has already ended, so the list still holds it while Carried, which
    // counts marks in force, gives 0.
    EXPECT_EQ(std::ranges::count_if(effects, [&](auto& e) { return &e->baseEffectRef() == Ref<EffectRef>("mark"); }),
              1);
    EXPECT_EQ(Carried(bun, "mark"), 0);
}

TEST_F(Effects, OnlyTheSlotAuraLastsWithoutTheLevelAndGradeOfItsCast) {
    const Testing::UncheckedContent unchecked;  // the compiler refuses `level` in a slot aura
    Given(R"(
on_slots: !AuraOnSlotsEffectRef {like: _search, duration: level + grade, slots: [1, 0]}
on_area: !AuraOnWaresInAreaEffectRef {like: _search, duration: level + grade, slots: [1, 0]}
on_wares: !AuraOnWaresEffectRef {like: _search, duration: level + grade}
on_customers: !AuraOnCustomersEffectRef {like: _search, duration: level + grade}
plain_slots: !AuraOnSlotsEffectRef {like: _search, duration: 4, slots: [1, 0]}
)");
    const int32_t loaf = Put(0, "loaf");
    const auto lasts = [&](const char* aura) {
        Cast(aura, loaf, loaf);
        return world().GetUnit(loaf).effects.back()->duration;
    };
    // With the loaf as caster the expression comes to 3 for these three auras. The slot aura does
    // not know the name level, so it takes a plain number and refuses the expression.
    for (const char* aura : {"on_area", "on_wares", "on_customers"}) EXPECT_EQ(lasts(aura), FixedPoint(3)) << aura;
    EXPECT_EQ(lasts("plain_slots"), FixedPoint(4));
    EXPECT_THAT(ErrorOf([&] { Cast("on_slots", loaf, loaf); }), HasSubstr("Unknown name level"));
}

// Triggers

TEST_F(Effects, ACountingTriggerFiresOnEveryThirdTapOfItsWareUpToItsLimit) {
    Given(
        "pump: {like: _on, maxCount: 2, triggers: [!SubtriggerCounterTriggerRef {count: 3, subTriggers: "
        "!WareSlotTappedTriggerRef {}}]}");
    const int32_t ware = Put(0, "bun");
    Tap(0);
    // Moves the clock past the first tap. A tap in the same millisecond as the cast would count.
    Step();
    Cast("pump", ware);
    std::vector<int32_t> totals;
    for (const int32_t slotId : {0, 0, 1, 0, 0, 0, 0, 0, 0, 0}) {
        Tap(slotId);
        totals.push_back(coins());
    }
    // The third entry is a tap on slot 1 and does not count, so the third tap on the ware itself
    // is the fourth entry. After two firings the limit is reached and the effect is gone.
    EXPECT_THAT(totals, ElementsAre(0, 0, 0, 1, 1, 1, 2, 2, 2, 2));
    EXPECT_EQ(Carried(ware, "pump"), 0);
}

TEST_F(Effects, EveryTriggerThatMatchesFiresUntilTheLimitIsReached) {
    // Two taps, each matched by both triggers; the coins after each. The first tap happens in the millisecond in
    // which the trigger effect is made, so it counts, and a trigger that lasts no time still hears it.
    const std::vector<std::pair<std::string, std::vector<int32_t>>> cases{{"maxCount: 0", {2, 4}},
                                                                          {"maxCount: -5", {2, 4}},
                                                                          {"maxCount: 1", {1, 1}},
                                                                          {"maxCount: 3", {2, 3}},
                                                                          {"maxCount: 0, duration: 0", {2, 2}}};
    // A maxCount of 0 or below sets no limit. With 3, the first tap fires both triggers and the
    // second only one of them, since 2 + 1 reaches the limit.
    for (const auto& [fields, totals] : cases) {
        Given("pump: {like: _on, " + fields +
              ", triggers: [!WareSlotTappedTriggerRef {}, !WareSlotTappedTriggerRef {}]}");
        const int32_t ware = Put(0, "bun");
        EventUtility::OnWareSlotTapped(world(), 0);
        CastAndStep("pump", ware);
        std::vector<int32_t> seen{coins()};
        Tap(0);
        seen.push_back(coins());
        EXPECT_EQ(seen, totals) << fields;
    }
}

TEST_F(Effects, CountersMultiplyWhenNestedAndShareACountWhenListedTwice) {
    // The inner count of 2.9 works as 2, so the outer counter advances on every second tap and
    // fires on every sixth: taps 6 and 12.
    Given(
        "pump: {like: _on, triggers: [!SubtriggerCounterTriggerRef {count: 3, subTriggers: "
        "!SubtriggerCounterTriggerRef {count: 2.9, subTriggers: !WareSlotTappedTriggerRef {}}}]}");
    CastAndStep("pump", Put(0, "bun"));
    std::vector<int32_t> totals;
    for (int32_t tap = 0; tap < 12; ++tap) {
        Tap(0);
        totals.push_back(coins());
    }
    EXPECT_THAT(totals, ElementsAre(0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2));

    // A counter listed twice keeps one count, so each tap reaches an even count once.
    Given(R"(
pair: !SubtriggerCounterTriggerRef {count: 2, subTriggers: !WareSlotTappedTriggerRef {}}
pump: {like: _on, triggers: [pair, pair]}
)");
    CastAndStep("pump", Put(0, "bun"));
    totals.clear();
    for (int32_t tap = 0; tap < 3; ++tap) {
        Tap(0);
        totals.push_back(coins());
    }
    EXPECT_THAT(totals, ElementsAre(1, 2, 3));
}

TEST_F(Effects, ATriggerOfNoKindOrACaptureOfNoRoleSaysWhy) {
    const Testing::UncheckedContent unchecked;  // the compiler refuses a trigger of the bare class
    Given("bare: {like: _on, triggers: [!EffectTriggerRef {}]}");
    EXPECT_EQ(ErrorOf([&] {
                  CastAndStep("bare", self());
                  Tap(0);
              }),
              "Unhandled trigger Vyx.Portable.Reference.EffectTriggerRef");

    Given("odd: {like: _on, triggers: [!EffectResolvedOnTargetTriggerRef {effectQuery: {}, captureTargetAs: 3}]}");
    // The trigger effect hears its own arrival on the player's unit.
    EXPECT_EQ(ErrorOf([&] { CastAndStep("odd", self()); }), "Unhandled enum CaptureEventContextOption 3");
}

TEST_F(Effects, AnAdjacentMergeTriggerLooksAtPlaceTierAndCategory) {
    const std::vector<std::pair<std::string, int32_t>> cases{
        {"", 1},
        {"allowDiagonal: true", 2},
        {"minAcceptedTier: 3", 0},
        {"maxAcceptedTier: 1", 0},
        {"acceptedWareCategories: [fruit]", 0},
        {"acceptedWareCategories: [bread], ignoredWareCategories: [bread]", 0}};
    for (const auto& [fields, firings] : cases) {
        Given("watch: {like: _on, triggers: [!MergeAdjasentSlotTriggerRef {" + fields + "}]}");
        Cast("watch", Put(0, "loaf"));
        // Seen from the loaf in slot 0, slot 1 is beside it, 5 is diagonal and 10 is out of reach.
        // The merged bun is of tier 2, which falls below a minimum of 3 and above a maximum of 1.
        // A category that is both accepted and ignored is ignored.
        for (const int32_t slotId : {1, 5, 10}) MergeDoughs(15, slotId);
        EXPECT_EQ(coins(), firings) << fields;
    }
}

TEST_F(Effects, AMergeTriggerDoesNotMatchOnceItsSlotIsEmpty) {
    Given("watch: {like: _on, triggers: [!MergeSlotTriggerRef {}]}");
    Cast("watch", self());
    // These commands wait for the Flush inside MergeDoughs, by when the doughs have been placed.
    // The bun made in slot 1 is moved on to slot 2 at once, so the trigger finds slot 1 empty and
    // does not fire.
    controller().Merge(0, 1);
    controller().Merge(1, 2);
    MergeDoughs(0, 1);
    EXPECT_EQ(WareIn(2), "bun");
    EXPECT_EQ(coins(), 0);
}

TEST_F(Effects, TriggersHandUnitsOfTheirEventsToTheChild) {
    Given(R"(
oven: {like: _spawner, categoryWeights: {bread: 1}}
tag_new: {like: _on, effectRef: mark, triggers: [!SpawnerCreatedWareTriggerRef {captureResultUnitAs: Target}]}
royalty:
  like: _on
  effectRef: !AddCoinsEffectRef {amount: 100 * grade}
  triggers: [!EffectResolvedOnTargetTriggerRef {effectQuery: {queryIds: [mark]}, captureTargetAs: Caster}]
ticks: {like: _on, triggers: [!SpawnerTickedTriggerRef {}, !SpawnerTickedTriggerRef {relevantSpawnerIndices: []}]}
)");
    for (const char* effect : {"tag_new", "royalty", "ticks"}) Cast(effect, self());
    world().UseSpawner(0, 0);
    Step(3);
    EXPECT_EQ(Marked().size(), 1);
    // The new ware gets the mark and, captured as caster, lends its grade: 100 * 1. The last coin
    // is from ticks, where the trigger with an empty list of spawners hears nothing. The loaf then
    // adds 100 * 3.
    EXPECT_EQ(coins(), 101);
    CastAndStep("mark", Put(Marked().front(), "loaf"));
    EXPECT_EQ(coins(), 401);
}

TEST_F(Effects, ASaleTriggerHearsOnlySalesToItsCaster) {
    Given(
        "cid: {like: _customer, customerAbility: {onEnterShopEffect: {like: _on, triggers: [!WareSoldTriggerRef {}], "
        "effectRef: mark}}}");
    Seat(3);
    for (const int32_t index : {0, 2}) {
        world().Sell(index, Put(0, "bun"));
        Step();
        // The third customer is cid, whose ability holds the trigger; the sale to place 0 must
        // leave it unmarked.
        EXPECT_EQ(Carried(place(2).unitId, "mark"), index == 2);
    }
}

TEST_F(Effects, ATriggerPassesOverEventsWhoseUnitsHaveLeftTheWorld) {
    // These triggers listen only after the match, when the units of earlier events may be gone.
    Given(R"(
_late: {like: _on, executionWorldPhase: CompletionAwait, effectRef: mark}
swat: !InstantDeathEffectRef
by_killer:
  like: _late
  triggers: [!EffectResolvedOnTargetTriggerRef {effectQuery: {queryIds: [swat]}, captureCasterAs: Caster}]
on_victim:
  like: _late
  triggers: [!EffectResolvedOnTargetTriggerRef {effectQuery: {queryIds: [swat]}, captureTargetAs: Target}]
on_newcomer: {like: _late, triggers: [!SpawnerCreatedWareTriggerRef {captureResultUnitAs: Target}]}
counted:
  like: _late
  effectRef: coin
  triggers: [!EffectResolvedOnTargetTriggerRef {effectQuery: {queryIds: [swat]}}, !SpawnerTickedTriggerRef {}]
)");
    for (const char* trigger : {"by_killer", "on_victim", "on_newcomer", "counted"}) Cast(trigger, self());
    const int32_t killer = Put(0, "bun");
    const int32_t victim = Put(1, "loaf");
    Cast("swat", victim, killer);
    world().UseSpawner(0, 0);
    const int32_t newcomer = Events<SpawnerCreatedWareEvent>().at(0)->resultUnitId;
    world().CleanupSlot(world().GetWare(newcomer).slotId);
    world().CleanupSlot(0);
    Step(5);
    for (const int32_t id : {killer, victim, newcomer}) ASSERT_FALSE(world().TryGetUnit(id)) << id;

    // Only now do the triggers act. The swat and the spawner tick pay one coin each through
    // counted, while the others ask for a unit that no longer exists and must not fall back to
    // marking the player.
    state().phase = WorldPhase::CompletionAwait;
    Step();
    EXPECT_EQ(coins(), 2) << "the events themselves are still heard";
    EXPECT_EQ(Carried(self(), "mark"), 0);
}

// Wares

TEST_F(Effects, AReplacementMatchesTheTierAndHappensOnce) {
    Given("swap: !ReplaceWareEffectRef {newWareRef: apple, matchTier: true}");
    const int32_t bun = Put(0, "bun", "fine");
    const int32_t loaf = Put(1, "loaf");
    // The bun is cast on twice but replaced once, which keeps the summoned total at 2. Its tier of
    // 2 turns apple into jam, the loaf of tier 3 gets jam as well, and the fine quality is not
    // passed on.
    for (const int32_t id : {bun, bun, loaf}) Cast("swap", id);
    Step(2);
    EXPECT_THAT((std::vector{WareIn(0), WareIn(1)}), ElementsAre("jam", "jam"));
    EXPECT_EQ(statistics().totalItemsSummoned, 2);

    // The dough gives way to a loaf before the effect acts, and the loaf must stay.
    Cast("swap", Put(2, "dough"));
    Put(2, "loaf");
    Cast("swap", Put(3, "dough"));
    world().TransitionWare(1, 3, 500, "arc", nullptr);
    Step(Second);
    EXPECT_THAT((std::vector{WareIn(2), WareIn(3)}), ElementsAre("loaf", "jam"));
    EXPECT_EQ(CountWares("apple"), 1) << "delivered elsewhere, as another ware was flying into its slot";
}

TEST_F(Effects, ARandomReplacementNeedsACandidateAndAWareInASlot) {
    Given("dice: !ReplaceByRandomWareEffectRef");
    const int32_t bun = Put(0, "bun", "fine");
    const int32_t flying = Put(3, "bun");
    world().TransitionWare(3, 4, 10, "arc", nullptr);
    // One of each case: the fine bun becomes a jam of its own quality, the loaf has no candidate
    // to turn into, the next bun is moved before the effect acts, and the last is in flight.
    for (const int32_t id : {bun, Put(1, "loaf"), Put(2, "bun"), flying}) Cast("dice", id);
    world().MoveItem(2, 6);
    Step();
    EXPECT_THAT((std::vector{WareIn(0), WareIn(1), WareIn(4), WareIn(6)}),
                ElementsAre("fine jam", "loaf", "bun", "bun"));
    EXPECT_TRUE(world().GetWare(bun).wasSilenced);
}

TEST_F(Effects, ACopyGoesToAFreeNeighbourOrWhereItIsAllowedTo) {
    Given(R"(
beside: !ReproduceWareEffectRef {effectOnReproduced: mark}
behind: !ReproduceWareEffectRef {effectOnReproduced: mark, allowDiagonal: true, moveOrigin: true}
far: !ReproduceWareEffectRef {effectOnReproduced: mark, allowRandom: true}
)");
    const int32_t bun = Put(0, "bun", "fine");
    Put(1, "loaf");
    // Slot 1 is taken, so the first copy goes to slot 4 and the second finds no free neighbour.
    for (const char* effect : {"beside", "beside"}) CastAndStep(effect, bun);
    EXPECT_THAT(Marked(), ElementsAre(4));
    // With moveOrigin the original goes to the free diagonal slot 5 and the marked copy stays in
    // slot 0. From there no neighbour is free any more, so far needs its random slot, which makes
    // four fine buns.
    CastAndStep("behind", bun);
    EXPECT_THAT(Marked(), ElementsAre(0, 4));
    EXPECT_EQ(world().GetWare(bun).slotId, 5);
    CastAndStep("far", world().GetSlot(0).wareState->id);
    EXPECT_EQ(CountWares("fine bun"), 4);

    world().TransitionWare(5, 15, 500, "arc", nullptr);
    CastAndStep("far", bun);
    EXPECT_EQ(Marked().size(), 3) << "a flying ware is not copied";
}

TEST_F(Effects, AWareMovesAtOnceOnlyIntoAFreeSlotAndOtherwiseFlies) {
    Given(R"(
jump: !MoveCasterWareToTargetSlotEffectRef
fly: !MoveCasterWareToTargetSlotEffectRef {transitionTemplate: arc, baseTransitMS: 100, slotTransitMS: 50}
)");
    const int32_t bun = Put(0, "bun");
    // None of these is a free slot: the bun itself, a ware in an occupied slot, and the player.
    for (const int32_t target : {bun, Put(3, "apple"), self()}) CastAndStep("jump", target, bun);
    EXPECT_THAT((std::vector{WareIn(0), WareIn(3)}), ElementsAre("bun", "apple"));
    CastAndStep("jump", SlotUnit(1), bun);
    EXPECT_EQ(WareIn(1), "bun");

    CastAndStep("fly", SlotUnit(3), bun);
    // The flight from slot 1 to slot 3 covers two slots: 100 + 2 * 50 = 200 ms. The apple in slot
    // 3 does not stop it.
    EXPECT_EQ(state().itemTransitions.at(0).finishTimestampMS, world().now() + 200);
}

TEST_F(Effects, ProductionMarksItsWaresOrElseOldOnesUntilNoneIsLeft) {
    Given(R"(
batch: !ProduceWareFromSpawnerEffectRef {spawnSequenceLengthExpression: 2.5, addToWaresEffect: mark}
flood: {like: batch, spawnSequenceLengthExpression: 40}
)");
    CastAndStep("batch", self());
    // A length of 2.5 is rounded up to 3.
    EXPECT_EQ(Marked().size(), 3);

    FillBoard("loaf");
    // With a full board nothing can be made, so the effect goes to wares already there, once for
    // each: 40 asked for, 16 marked. The two casts give every ware two marks.
    Cast("flood", self());
    CastAndStep("flood", self());
    for (const auto& [id, slot] : state().slots) EXPECT_EQ(Carried(slot->wareState->id, "mark"), 2);
}

TEST_F(Effects, OnlyTheWareAtSequencePositionZeroMayComeOutHarmful) {
    const auto moulds = [&] {
        return std::ranges::count_if(state().slots, [](const auto& entry) {
            return entry.second->wareState && entry.second->wareState->wareRef->id == "mould";
        });
    };
    // Position, count, and the moulds that a spawner sure to roll harm then makes.
    const std::tuple<const char*, int, int> runs[] = {
        {"", 3, 0},
        {"startSpawnSequencePosition: 1, ", 3, 0},
        {"startSpawnSequencePosition: 0, ", 1, 1},
        {"startSpawnSequencePosition: 0, ", 3, 1},
        {"startSpawnSequencePosition: -2, ", 2, 0},
        {"startSpawnSequencePosition: -2, ", 3, 1},
    };
    // A run that starts at -2 and makes two wares covers -2 and -1 and does not reach zero; a
    // third ware stands at zero and is the one that comes out harmful.
    for (const auto& [position, count, expected] : runs) {
        SCOPED_TRACE(std::string(position) + std::to_string(count));
        Given(
            "oven: {like: _spawner, harmfulChance: 100, harmfulWeights: {moulding: 1}}\n"
            "run: !ProduceWareFromSpawnerEffectRef {" +
            std::string(position) + "spawnSequenceLengthExpression: " + std::to_string(count) + "}");
        CastAndStep("run", self());
        EXPECT_EQ(state().wareItems.size(), static_cast<size_t>(count));
        EXPECT_EQ(moulds(), expected);
    }
}

TEST_F(Effects, AHarmfulWareIsSpawnedIntoAnyEmptySlotWhateverItsRules) {
    Given(R"(
nowhere: !RectangleAreaPlacementRulesRef {}
penned: !WareHarmfullCommonRef {placementRules: nowhere, items: {mould: 1}}
blight: !SpawnHarmfulWareEffectRef {harmfulRef: penned}
)");
    CastAndStep("blight", self());
    ASSERT_EQ(state().wareItems.size(), 1u);
    EXPECT_EQ(state().wareItems.begin()->second->wareRef->id, "mould");

    FillBoard("loaf");
    CastAndStep("blight", self());
    // The ware is read without a null check, which works only because the board is full.
    EXPECT_EQ(std::ranges::count_if(state().slots,
                                    [](const auto& entry) { return entry.second->wareState->wareRef->id == "mould"; }),
              0)
        << "a full board takes none";
}

TEST_F(Effects, AHarmfulWareOfNoKnownKindIsRefused) {
    const Testing::UncheckedContent unchecked;  // the compiler refuses `odd`
    Given(R"(
odd: !WareHarmFullRef {}
broken: !SpawnHarmfulWareEffectRef {harmfulRef: odd}
)");
    EXPECT_EQ(ErrorOf([&] { CastAndStep("broken", self()); }),
              "Not supported harmful spawner: Vyx.Portable.Reference.WareHarmFullRef");
}

TEST_F(Effects, ADisplacedEffectFindsItsSlotByIdNotByIndex) {
    auto shop = Testing::MakeShopSetup(std::string(Patterns) + R"(
row: !DisplacedSlotPositionEffectRef {mode: ClampX, targetSlot: true, childEffect: mark}
column: {like: row, mode: ClampY}
)");
    shop.level = Testing::MakeGridLevel(4, 4, 3, 100);
    StartWith(shop);
    // Ids here start at 100 with four slots to a row, so 110 is the third slot of the third row.
    // Between them the two modes reach 108, the first of that row, and 102, the third of the first
    // row. Taken as an index, 110 would lie outside the board.
    const int32_t ware = Put(110, "bun");
    Cast("row", ware);
    CastAndStep("column", ware);
    EXPECT_THAT(Marked(true), ElementsAre(102, 108));
}

TEST_F(Effects, ConnectedWaresHoldAChildPerPartnerAndRegroupWhenOneGoes) {
    Given("link: !ConnectedSlotEffectRef {like: _timed, childEffect: mark}");
    std::vector<int32_t> wares;
    // Slot 1 is filled last, so pop_back removes the right ware below. It joins 0 and 4 with 2 and
    // 3 into a group of five, where each ware holds four marks; slot 9 touches none of them.
    for (const int32_t slotId : {0, 2, 3, 4, 9, 1}) Cast("link", wares.emplace_back(Put(slotId, "dough")));
    const auto marks = [&] {
        Step(2);
        std::vector<int32_t> counts;
        for (const int32_t id : wares) counts.push_back(Carried(id, "mark"));
        return counts;
    };
    EXPECT_THAT(marks(), ElementsAre(4, 4, 4, 4, 0, 4));
    // Without slot 1 the group falls into two pairs, 0 with 4 and 2 with 3. Once 4 goes as well,
    // the ware in slot 0 is alone and loses its last mark.
    world().CleanupSlot(1);
    wares.pop_back();
    EXPECT_THAT(marks(), ElementsAre(1, 1, 1, 1, 0));
    world().CleanupSlot(4);
    std::erase(wares, wares[3]);
    EXPECT_THAT(marks(), ElementsAre(0, 1, 1, 0));
}

// An effect whose ware or customer has gone by the time it starts must give up, instead of acting
// on whatever now stands in the same place.
TEST_F(Effects, AnEffectThatStartsAfterItsWareOrCustomerHasGoneDoesNothing) {
    Given(R"(
jump: !MoveCasterWareToTargetSlotEffectRef
polish: !ChangeQualityEffectRef {orderDelta: 1}
rewrite: !ReplaceDesiredItemEffectRef {replacements: [apple]}
)");
    // The dough that was to jump has been sold, and a loaf has taken its slot.
    const int32_t dough = Put(0, "dough");
    Cast("jump", SlotUnit(1), dough);
    world().CleanupSlot(0);
    Put(0, "loaf");
    // The polish reaches a fine bun only when it is being destroyed, too late for the lasting glow of a superb one.
    const int32_t bun = Put(2, "bun", "fine");
    world().CleanupSlot(2);
    Step();
    Cast("polish", bun);
    Step();
    EXPECT_EQ(world().GetWare(bun).wareQualityRef, Ref<WareQualityRef>("fine"));
    // The second customer leaves before the new order reaches it.
    Seat(2);
    for (const int32_t index : {0, 1}) Cast("rewrite", place(index).unitId);
    world().RemoveCustomerUnitFromSlot(1);
    place(1).Vacate();
    Step(4);

    EXPECT_THAT((std::vector{WareIn(0), WareIn(1), WareIn(2)}), ElementsAre("loaf", "-", "-"));
    EXPECT_FALSE(world().TryGetUnit(bun));
    EXPECT_EQ(place(0).buyingData->desiredItemsData.at(0).itemWareRef, Ref("apple"));
    EXPECT_TRUE(place(1).isFree());
}

TEST_F(Effects, AWareThatJoinsTwoGroupsIsListedBeforeTheOneItTakesInAndLeadsAfterASplit) {
    Given("link: !ConnectedSlotEffectRef {like: _timed, childEffect: mark}");
    const auto linkOf = [&](int32_t wareId) -> const ConnectedSlotEffect& {
        for (const auto& effect : world().GetUnit(wareId).effects) {
            const auto* link = dynamic_cast<const ConnectedSlotEffect*>(effect.get());
            if (link && !link->isFinished) return *link;
        }
        throw std::runtime_error("The ware has no link");
    };
    const int32_t left = Put(0, "dough");
    const int32_t right = Put(2, "dough");
    Cast("link", left);
    CastAndStep("link", right);
    // The bridge joins the group of left first and then takes in the one of right, which gives the
    // order left, bridge, right. That order decides who leads: with left gone, the bridge is next
    // in the list.
    const int32_t bridge = Put(1, "dough");
    CastAndStep("link", bridge);
    Step();
    EXPECT_THAT(linkOf(left).connectedUnitIds, ElementsAre(left, bridge, right));
    EXPECT_EQ(Carried(bridge, "mark"), 2);

    world().CleanupSlot(0);
    Step(2);
    for (const int32_t ware : {bridge, right}) EXPECT_EQ(linkOf(ware).headUnitId, bridge);
    EXPECT_THAT(linkOf(bridge).connectedUnitIds, ElementsAre(bridge, right));
    EXPECT_EQ(Carried(right, "mark"), 1);
}

// The shop

TEST_F(Effects, ACollectibleIsDeliveredAndPaysOnlyOnce) {
    Given(R"(
gift: !GiveCollectibleEffectRef {collectible: purse_coins, deliveryTimeMs: 100}
take: !TakeCollectibleEffectRef
take_twice: {like: _search, childEffect: !SetEffectRef {effectRefs: [take, take]}}
)");
    CastAndStep("gift", self());
    // The purse is still on its way, but its slot is already reserved: 15 of 16 are free.
    EXPECT_EQ(world().GetEmptyBuildingSlots().size(), 15);
    Step(5);
    EXPECT_EQ(CountWares("purse"), 1);
    // Both takes reach the purse, and the second must not pay another 5.
    CastAndStep("take_twice", self());
    EXPECT_EQ(coins(), 5);
}

TEST_F(Effects, CoinsGoToTheCastersPlayerDroppingTheFractionAndStandWhereTheCastBegan) {
    Given(R"(
give: !AddCoinsEffectRef {amount: 2.9, tag: anything}
take: !AddCoinsEffectRef {amount: -1.5}
debt: !AddCoinsEffectRef {amount: -5, executionWorldPhase: Completion}
naught: !AddCoinsEffectRef {amount: 0}
blank: !AddCoinsEffectRef {amount: ""}
income: !AdditionalIncomeEffectRef {addCoinsEffect: give}
hollow: !AdditionalIncomeEffectRef {}
)");
    Seat();
    const int32_t customer = place().unitId;
    const FVector2 source{FixedPoint(3), FixedPoint(-2)};
    const auto lastCoins = [&] {
        std::shared_ptr<const AddCoinsEffect> last;
        for (const auto& effect : state().effects.Values()) {
            if (auto coins = std::dynamic_pointer_cast<const AddCoinsEffect>(effect)) last = coins;
        }
        return last;
    };
    const auto castAs = [&](const char* id, int32_t casterId, int32_t targetId) {
        const auto* record = Ref<EffectRef>(id);
        ResolveEffectOnTarget(world(), record, targetId, source, {},
                              CreateCastContext(record, casterId, 0, EffectTrigger::None, 0));
        Step();
    };
    // The totals run on from one case to the next, so their order is fixed: 3 + 2 = 5, then 5 - 1
    // = 4, and at last 4 - 5 = -1. The fraction is cut toward zero, and the balance may fall below
    // zero.
    player().coins = 3;
    const struct {
        const char* effect;
        int32_t coins;
        bool shown;
    } cases[] = {{"give", 5, true}, {"take", 4, true}, {"naught", 4, false}, {"blank", 4, false}, {"debt", -1, true}};
    for (const auto& [effect, expected, shown] : cases) {
        castAs(effect, self(), customer);
        EXPECT_EQ(coins(), expected) << effect;
        EXPECT_EQ(lastCoins()->pos, source) << effect << " stands where the cast began, not at the customer";
        EXPECT_EQ(lastCoins()->IsVisible(0), shown) << effect;
        EXPECT_TRUE(world().GetUnit(customer).effects.empty()) << effect;
    }

    // Cast by the customer at a ware, the income is paid to the customer's player and shown at the customer.
    castAs("income", customer, Put(0, "dough"));
    Step();
    EXPECT_EQ(coins(), 1);
    EXPECT_EQ(lastCoins()->pos, world().GetUnit(customer).position);
    // Guards the check above: if both positions were equal, it could not tell where the coins were
    // shown.
    EXPECT_NE(world().GetUnit(customer).position, source);
    try {
        castAs("hollow", self(), customer);
        ADD_FAILURE() << "an income without its effect started";
    } catch (const Base::ArgumentNullException& error) {
        EXPECT_EQ(error.paramName(), "effectRef");
    }
}

TEST_F(Effects, ACustomersTimerMovesByOffsetAndShareButNotBelowZero) {
    Given("tea: !ChangeCustomerTimerEffectRef {offset: 2, percent: 25}");
    Seat();
    // The lock keeps the waiting time still, so the step adds nothing to it. One cast takes off 2
    // seconds and a quarter of the whole wait, here 5 of 20: 10 - 2 - 5 = 3. A second one would
    // reach -4 and stops at 0.
    place().timerLocked = true;
    place().elapsedTime = 10;
    CastAndStep("tea", place().unitId);
    EXPECT_EQ(place().elapsedTime, 3);
    CastAndStep("tea", place().unitId);
    EXPECT_EQ(place().elapsedTime, 0);
}

TEST_F(Effects, ARewrittenOrderKeepsWhatIsProvidedWildcardsAndTheBetterQuality) {
    Given(R"(
longer: !ReplaceDesiredItemEffectRef {replacements: [apple, jam, dough], qualityPattern: [fine, common]}
shorter: !ReplaceDesiredItemEffectRef {replacements: [loaf, loaf]}
envy: !ReplaceDesiredItemEffectRef
)");
    Seat(2);
    const auto orderAfter = [&](const char* effect, int32_t index) {
        CastAndStep(effect, place(index).unitId, place(0).unitId);
        std::string text;
        for (const CustomerOrderPart& part : place(index).buyingData->desiredItemsData) {
            text += Base::Format("{0} {1}{2}", part.requiredQuality->id, part.itemWareRef->id,
                                 part.isProvided ? "! " : ", ");
        }
        return text;
    };
    const auto* common = world().defaultWareQuality();
    // The provided bun is left out of the count, so the three replacements meet the wildcard, the
    // superb bun and a new part. The wildcard stays, jam keeps superb against the pattern's
    // common, and the pattern starts again with fine for dough.
    place().buyingData->desiredItemsData = {
        {Ref("bun"), common, common, true}, {Ref("anything"), common}, {Ref("bun"), Ref<WareQualityRef>("superb")}};
    EXPECT_EQ(orderAfter("longer", 0), "common bun! common anything, superb jam, fine dough, ");
    // Two replacements leave two open parts, so the dough is dropped.
    EXPECT_EQ(orderAfter("shorter", 0), "common bun! common anything, superb loaf, ");
    // Without replacements the caster's order is copied, with nothing marked as provided.
    EXPECT_EQ(orderAfter("envy", 1), "common bun, common anything, superb loaf, ");
}

// What no cast reaches

TEST_F(Effects, AConditionalStateKeepsItsChildWhileItsConditionHolds) {
    // An empty ALL holds and an empty ANY does not, which is what yes and no rely on.
    Given(R"(
yes: !AggregateEffectConditionRef {mode: ALL}
no: !AggregateEffectConditionRef {mode: ANY}
held: !ConditionalEffectRef {childEffect: mark, condition: !AggregateEffectConditionRef {mode: ANY, subConditions: [no, yes, {}]}}
unmet: !ConditionalEffectRef {childEffect: mark, condition: !AggregateEffectConditionRef {mode: ALL, subConditions: [yes, no]}}
broken: !ConditionalEffectRef {condition: !AggregateEffectConditionRef {mode: NOTALL}}
)");
    // The simulator is called by hand, because a conditional effect cannot be cast. One state
    // serves all the calls: it has to remember its child, so that a second update adds no second
    // mark and a failing condition takes the first away.
    ConditionalEffectSimulator simulator;
    ConditionalEffect effect;
    effect.casterId = effect.targetId = self();
    const auto marksUnder = [&](const char* record) {
        effect.effectRef = Ref<ConditionalEffectRef>(record);
        simulator.OnUpdate(world(), effect, 0);
        Step();
        return Carried(self(), "mark");
    };
    // A braced list is evaluated from left to right, and the result depends on that order.
    EXPECT_THAT((std::vector{marksUnder("held"), marksUnder("held"), marksUnder("unmet")}), ElementsAre(1, 1, 0));
    EXPECT_EQ(ErrorOf([&] { marksUnder("broken"); }), "Evaluator missing for aggregate condition mode NOTALL");
}

TEST_F(Effects, TheEmptySlotStateTakesTheFirstFreeSlotOfItsPattern) {
    Given("seek: !SearchRandomEmptySlotEffectRef {like: _search, prioritySlotPattern: [1, 0, 0, -1, 2, 0]}");
    SearchRandomEmptySlotEffect effect;
    effect.effectRef = Ref<SearchRandomEmptySlotEffectRef>("seek");
    effect.casterId = effect.targetId = Put(0, "bun");
    Put(1, "bun");
    MoveWareToRandomEmptySlotEffectSimulator().OnStart(world(), effect);
    // From slot 0 the pattern names slot 1, which is taken, then slot 4 and then slot 2. The
    // search ends at 4, the first free one.
    EXPECT_THAT(Marked(true), ElementsAre(4));
}

TEST(GroupedValue, CapsEachGroupAndThenTheTotal) {
    struct Bonus {
        int32_t group, value, limit;
    };
    const auto totalOf = [](const std::vector<Bonus>& bonuses) {
        return EffectUtility::CalculateGroupedValue(bonuses, std::mem_fn(&Bonus::group), std::mem_fn(&Bonus::value),
                                                    std::mem_fn(&Bonus::limit))
            .value;
    };
    // Group 1 sums to 8 and is held to its largest limit, 5; with group 2 that makes 6, under the
    // overall limit of 9.
    EXPECT_EQ(totalOf({{1, 4, 5}, {1, 4, 3}, {2, 1, 9}}), 6);
    // Neither group reaches its own limit, but 4 + 4 = 8 is held to 6, the largest limit of the
    // two.
    EXPECT_EQ(totalOf({{1, 4, 5}, {2, 4, 6}}), 6);
}

}  // namespace
}  // namespace Qev::Qaz::Game::Simulation
