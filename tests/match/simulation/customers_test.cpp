/*
 * Plays short matches to check how customers queue, wait, buy and leave, and what each outcome
 * does to tips, coins and reputation. Most tests start a match with a few records overridden, seat
 * customers, let time pass and read the state or the events. A sale and its consequences fall in
 * different steps: the customer turns to leaving first and the reputation follows a step later.
 * Ware selection, the item deck and the rule resolver are tested by direct calls.
 */
#include "content/records/config/gameplay_config.h"
#include "match/simulation/customers/customer_queue.h"
#include "match/simulation/customers/customer_rules.h"
#include "shop_fixture.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

class Customers : public ShopTest {
protected:
    /// "customer:ware", in order of arrival.
    std::vector<std::string> Queue() {
        std::vector<std::string> names;
        for (const auto& customer : state().customerQueue.incoming) {
            names.push_back(
                Base::Format("{0}:{1}", customer->customerRef->id, customer->desiredItemsData[0].itemWareRef->id));
        }
        // The next customer to arrive stands at the back of incoming, so the list is turned round
        // to read in order of arrival.
        std::ranges::reverse(names);
        return names;
    }

    std::vector<CustomerOrderPart>& order() { return place().buyingData->desiredItemsData; }

    CustomerOrderPart Wants(const char* ware, const char* quality = "common") {
        return {.itemWareRef = Ref(ware), .requiredQuality = Ref<WareQualityRef>(quality)};
    }

    void ServeAfter(int32_t seconds) {
        Seat();
        Step(seconds * Second);
        world().Sell(0, Put(0, "bun"));
        Step();
    }

    int32_t Reputation() { return state().customerQueue.reputationChanges.GetValueOrDefault(Ref<CustomerRef>("ann")); }
};

TEST_F(Customers, TheQueueHonoursFixedPositionsAndHoldsEachCustomerOnce) {
    Start(R"(
ann: {like: _customer, desiredItemTierMin: level + 1}
mission:
  like: _mission
  customerCount: 10
  customerPositionLimits: {ann: 1, bob: 1, cid: 0, dot: 30}
  customerWareCategories: [bread]
  wareCategoriesTierMin: [3]
  wareCategoriesTierMax: [1]
)");
    // Four customers come although ten are asked for; cid with limit 0 and dot with limit 30 are
    // not among them. Both ann and bob ask for position 1, and ann gets it.
    EXPECT_THAT(Queue(), UnorderedElementsAre("ann:loaf", "bob:dough", "eve:dough", "fay:dough"));
    EXPECT_EQ(Queue().front(), "ann:loaf");
    EXPECT_EQ(state().customerQueue.customersTotal, 4);
}

TEST_F(Customers, AGhostFollowsACustomerWithoutBeingCounted) {
    Start(R"(
village: !MissionRegionRef {ghostVisitChance: 100, regionGhostCustomer: boo}
boo: {like: _customer, isAGhost: true, minWaitTimeSec: 7 + level, maxWaitTimeSec: 7 + level, categories: [{additionalWaitTime: 2, additionalTips: 25}]}
mission: {like: _mission, customerWareCategories: [fruit]}
)");
    EXPECT_THAT(Queue(), ElementsAre("ann:jam", "boo:jam"));
    const auto ghost = state().customerQueue.incoming.front();
    EXPECT_EQ(ghost->customerLevel, 2);
    EXPECT_EQ(ghost->waitTime, 9);
    EXPECT_EQ(ghost->primaryTipsMultiplier, FixedPoint(0.75));

    // Two figures pass through the shop, but the counters must end at 1, because the ghost enters
    // none of them.
    StepUntil([&] { return world().isAllFinished(); });
    const CustomerQueueState& queue = state().customerQueue;
    EXPECT_THAT((std::vector{queue.customersTotal, queue.customersEntered, queue.customersServedOrLeft}),
                testing::Each(1));
}

TEST_F(Customers, AnOrderTakesTheFirstWareInRangeOrTheNearest) {
    Start();
    const auto& bread = *Ref<WareCategoryRef>("bread");
    for (int64_t seed = 0; seed < 10; ++seed) {
        // Bun and loaf, of tiers 2 and 3, both lie in this range, and the bun must come out for
        // all ten seeds. The range 7 to 9 holds no bread, so the nearest tier, the loaf's, is
        // taken.
        EXPECT_EQ(SelectItem(bread, 2, 3, seed), Ref("bun"));
        EXPECT_EQ(SelectItem(bread, 7, 9, seed), Ref("loaf"));
    }
}

TEST(ItemDeck, DealsEveryCardBeforeItRepeatsOne) {
    ItemDeck<int32_t> deck({1, 2, 3}, 4242);
    for (int32_t round = 0; round < 3; ++round) {
        // Three draws empty the deck of three, so each round must show every card once, in
        // whatever order.
        EXPECT_THAT((std::vector{deck.Draw(), deck.Draw(), deck.Draw()}), UnorderedElementsAre(1, 2, 3));
    }
    EXPECT_THROW(ItemDeck<int32_t>({}, 1).Draw(), Base::InvalidOperationException);
}

TEST_F(Customers, ArrivalsKeepTheMissionsIntervalsAndPassOverSomeoneAlreadyThere) {
    Start("mission: {like: _mission, customerEnterIntervals: [7]}");
    // Makes the second arrival another ann while the first still stands at the counter; she is
    // skipped and cid takes place 1.
    state().customerQueue.incoming[1]->customerRef = Ref<CustomerRef>("ann");
    StepUntil([&] { return !place(0).isFree(); });
    EXPECT_EQ(world().now() - setup.seed, 525) << "an empty counter cuts the first wait short";
    StepUntil([&] { return !place(1).isFree(); });
    EXPECT_EQ(world().now() - setup.seed, 525 + 7025);
    EXPECT_EQ(place(1).buyingData->customerRef->id, "cid");
}

TEST_F(Customers, ASaleIsPricedByMultiplierAndQuality) {
    StartQuiet("bun: {like: _bun, sellingPrice: 10.7}");
    Seat();
    place().buyingData->priceMultiplier = FixedPoint(1.5);
    const int32_t id = Put(0, "bun", "fine");
    // The price loses its fraction before the multiplier: 10 * 1.5 = 15, while 10.7 * 1.5 would
    // round down to 16. The fine quality then adds 7, the tips are half of 22, and 15 + 7 + 11
    // makes 33 coins.
    EXPECT_EQ(world().GetBaseSellPrice(world().GetWare(id)), 15);
    world().Sell(0, id);
    EXPECT_EQ(order()[0].baseIncome, 15);
    EXPECT_EQ(order()[0].bonusIncome, 7);
    Step();
    EXPECT_EQ(player().tips, 11);
    EXPECT_EQ(player().coins, 33);
}

TEST_F(Customers, ASaleFillsTheFirstNamedPartOrElseTheLastWildcard) {
    StartQuiet();
    Seat();
    order() = {Wants("bun", "superb")};
    const int32_t bun = Put(0, "bun", "fine");
    EXPECT_EQ(ErrorOf([&] { world().Sell(0, bun); }), Base::Format("Can't sell item {0} to customer 0", bun));

    order() = {Wants("anything"), Wants("anything"), Wants("bun", "superb"), Wants("bun")};
    // The bun goes to part 2, the first that names it, and the apple to part 1, the last wildcard,
    // which then holds the apple's record.
    world().Sell(0, bun);
    world().Sell(0, Put(0, "apple"));
    std::vector<bool> provided;
    for (const CustomerOrderPart& part : order()) provided.push_back(part.isProvided);
    EXPECT_THAT(provided, ElementsAre(false, true, true, false));
    EXPECT_EQ(order()[1].itemWareRef, Ref("apple"));
    EXPECT_EQ(statistics().servedCustomers.At("ann"), 2);
}

TEST_F(Customers, AWareThatIsSoldMergedOrFlyingCannotBeSold) {
    StartQuiet();
    Seat();
    // Two buns are wanted so that one part is still open after the first sale; the refusals at the
    // end then come from the state of the ware.
    order() = {Wants("bun"), Wants("bun")};
    const int32_t sold = Put(0, "bun");
    const int32_t merged = Put(1, "bun");
    const int32_t flying = Put(3, "bun");
    Put(2, "bun");
    EXPECT_FALSE(world().CanSell(1, sold)) << "nobody waits there";
    world().Sell(0, sold);
    world().Merge(0, 1, 2);
    world().TransitionWare(3, 4, 500, "arc", nullptr);
    for (const int32_t id : {sold, merged, flying}) EXPECT_FALSE(world().CanSell(0, id));
}

TEST_F(Customers, TheWaitDecidesTipsReputationAndAbility) {
    struct Case {
        int32_t seconds, tips, reputation, gift;
    };
    // The bun sells for 30 in each case, so the coins come to 30 + 15 + 100 = 145 after 9 seconds,
    // 230 after 11 and 330 after 16.
    for (const Case expected : {Case{9, 15, 3, 100}, Case{11, 0, 1, 200}, Case{16, 0, -1, 300}}) {
        SCOPED_TRACE(expected.seconds);
        StartQuiet(R"(
ann:
  like: _customer
  customerPurchaseAbilityGreen: {onEnterShopEffect: !AddCoinsEffectRef {amount: 100}}
  customerPurchaseAbilityYellow: {onEnterShopEffect: !AddCoinsEffectRef {amount: 100 * level}, castAtPosition: true}
  customerPurchaseAbilityRed: {onEnterShopEffect: !AddCoinsEffectRef {amount: 300}}
)");
        ServeAfter(expected.seconds);
        EXPECT_EQ(place().customerBehaviorMode, Mode::Leaving);
        EXPECT_EQ(Events<CustomerServedEvent>().at(0)->tips, expected.tips);
        Step();
        EXPECT_EQ(Reputation(), expected.reputation);
        EXPECT_EQ(statistics().positiveReputationChangesCount, expected.reputation > 0 ? 1 : 0);
        EXPECT_EQ(player().coins, 30 + expected.tips + expected.gift);
    }
}

TEST_F(Customers, ACustomerWithoutPatienceCountsAsMissedEvenWhenServed) {
    for (const bool isServed : {false, true}) {
        StartQuiet("ann: {like: _customer, minWaitTimeSec: 0, maxWaitTimeSec: 0}");
        Seat();
        EXPECT_EQ(place().thresholdTime, 0);
        // The sale beats the first step, yet with a threshold of 0 it is too late: the 30 coins
        // are paid, but without tips and with the reputation loss of a missed customer.
        if (isServed) world().Sell(0, Put(0, "bun"));
        Step();
        EXPECT_EQ(place().customerBehaviorMode, Mode::Leaving);
        EXPECT_EQ(Events<CustomerServedEvent>().at(0)->tips, 0);
        Step();
        EXPECT_EQ(Reputation(), -5);
        EXPECT_EQ(player().coins, isServed ? 30 : 0);
    }
}

TEST_F(Customers, AGenerousCustomerTipsLateUnlessTheMissionLocksTips) {
    const std::string generous = R"(
ann:
  like: _customer
  customerAbility:
    onEnterShopEffect: !SetEffectRef
      effectRefs:
        - !ModifyUnitBehaviourEffectRef {duration: -1, behaviour: Generous}
        - !ModifyCustomerTipsMultiplerEffectRef {duration: -1, bonusPercent: 1}
)";
    StartQuiet(generous);
    // At 18 seconds an ordinary ann would give no tips; the ability makes her tip the full price
    // of 30.
    ServeAfter(18);
    EXPECT_EQ(player().tips, 30);

    // With both rules off, even a sale after one second brings in just the price.
    StartQuiet(generous + "mission: {like: _mission, missionRules: {allowTips: false, allowReputationChange: false}}");
    ServeAfter(1);
    EXPECT_EQ(player().coins, 30);
    EXPECT_EQ(Reputation(), 0);
}

TEST_F(Customers, AFrozenCustomerDoesNotTireButIsStillServed) {
    StartQuiet("freeze: !ModifyUnitBehaviourEffectRef {duration: -1, behaviour: TimeFreeze}");
    Seat();
    Cast("freeze", place().unitId);
    // ServeAfter finds her seated already and waits 60 seconds, far beyond the 16 that cost
    // reputation elsewhere.
    ServeAfter(60);
    EXPECT_EQ(Reputation(), 3);
}

TEST_F(Customers, AStubbornCustomerCastsAnEffectEachTimeInsteadOfLeaving) {
    StartQuiet(R"(
sulk: !DummyEffectRef {duration: -1}
zones: !CompositeCustomerRuleRef
  timezoneThresholds: [50]
  timerPresenter: ProgressBar
  TimerExpiredOverrideRule: !EffectOnTimerExpireCustomerRuleRef {onTimerExpiredEffect: sulk}
)");
    Seat();
    EXPECT_EQ(place().timePresenter, CustomerTimePresenter::ProgressBar);
    Step(59 * Second);
    // Under rules without an override an unserved customer leaves within 20 seconds, which fits
    // casts at 20 and 40 seconds and no third one yet at 59.
    EXPECT_EQ(Carried(place().unitId, "sulk"), 2);
    ServeAfter(0);
    EXPECT_EQ(Reputation(), 1) << "with one threshold there is no red zone";
    StepUntil([&] { return place().isFree(); });
}

TEST_F(Customers, RulesWithoutABehaviourOfTheirOwnLetAnUnservedCustomerGo) {
    for (const char* rule : {"!CompositeCustomerRuleRef", "!RepeatActionOnTimerExpireCustomerRuleRef"}) {
        SCOPED_TRACE(rule);
        // Doubled braces stand for literal ones, since Format reads a single pair as a
        // placeholder.
        StartQuiet(Base::Format("zones: {0} {{timezoneThresholds: [50, 25]}}", rule));
        Seat();
        Step(20 * Second);
        EXPECT_EQ(place().customerBehaviorMode, Mode::Leaving);
        Step();
        EXPECT_EQ(Reputation(), -5);
    }
}

TEST_F(Customers, AnEnteringCustomerAffectsEachOfTheOthers) {
    StartQuiet("cid: {like: _customer, effectOnOthers: !AddCoinsEffectRef {amount: 4}}");
    Seat(3);
    Step();
    // Two others are seated when cid comes as the third, so 2 * 4 = 8; a share for cid itself
    // would make 12.
    EXPECT_EQ(player().coins, 8);
}

TEST(CustomerRules, EveryKindOfRuleShowsItsPatienceAsABar) {
    const GameplayConfigRef config;
    const MissionsRulesRef missionRules;
    const CustomerRulesInteractionsProvider interactions(config, missionRules);
    const CustomerRulesResolver resolver(interactions);
    const CustomerBehaviourRef plain;
    const CompositeCustomerRuleRef composite;
    const RepeatActionOnTimerExpireCustomerRuleRef repeating;
    const EffectOnTimerExpireCustomerRuleRef casting;
    for (const CustomerBehaviourRef* rule :
         std::initializer_list<const CustomerBehaviourRef*>{&plain, &composite, &repeating, &casting}) {
        EXPECT_EQ(resolver.ResolveRules(*rule)->TimerPresenter(), CustomerTimePresenter::ProgressBar)
            << rule->className();
    }
}

}  // namespace
}  // namespace Qev::Qaz::Game::Simulation
