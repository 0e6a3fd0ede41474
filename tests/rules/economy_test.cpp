/*
 * Checks how a player's stock of currencies, lives, consumables and offers changes when the rules
 * give, take, exchange, sell or restore it. The fixture supplies the rules, the player's state and
 * a virtual loop, so time moves when a test jumps the loop or sets the clock. A typical test acts
 * through the rules, moves time, then reads the result back from counts or straight from the
 * state. Tests that need their own content call NewPlayer, and fetch refs and write state after
 * it, because it starts the player afresh. The drop roll test needs none of this and calls the
 * roll functions directly.
 */
#include "rules/economy/drop_roll.h"
#include "support/content/content.h"
#include "support/rules/rules_fixture.h"

namespace Qev::Qaz::Portable {
namespace {

using namespace std::chrono_literals;
using namespace Testing;
using namespace testing;

// The expected numbers rest on the stock of a fresh player: 100 coins, 20 gems, 5 lives, 10 energy
// and 1 cookie. A change to that starting content shifts sums throughout these tests.
class Economy : public RulesTest {
protected:
    IInventoryRules& inventory() const { return rules->inventory(); }
    int64_t SecondsToNext(const char* id) const { return rules->persistent().GetTimeLeft(Get<PersistentRef>(id)); }
    // The active offers are keyed by the address of the content object, so the lookup needs the
    // very ref that the content holds, not a copy.
    bool IsShown(const char* offer) const { return rules->offers().GetActive().ContainsKey(&Get<OfferRef>(offer)); }
};

TEST_F(Economy, AGrantReachesTheStorageOfEachKindAndReportsWhatWasReallyGiven) {
    // Makes room for one unit under the energy limit of 10, so that of the 3 energy in the gift
    // just 1 can be given and reported.
    inventory().Take({{"energy", 1}});
    const ItemMap gift{{"coins", 5},       {"energy", 3},      {"lives", 2},        {"cookie", 1},
                       {"harbour_key", 5}, {"story_quest", 1}, {"immortal_hour", 1}};

    EXPECT_EQ(Listed(inventory().Give(gift).AccumulateItems()), "coins=5 energy=1 lives=2 cookie=1 harbour_key=5");
    // Lives have a soft limit: 5 plus a gift of 2 makes 7, where energy is cut off at its limit.
    EXPECT_EQ(Count("lives"), 7);
    // An access is either held or not. The report names the 5 that were asked for, the state
    // stores 1, and giving it again reports nothing.
    EXPECT_EQ(state->accesses.At("harbour_key"), 1);
    EXPECT_THAT(rules->quests().GetCurrentStoryQuests(), SizeIs(1));
    EXPECT_TRUE(rules->lives().AreInfinite());
    EXPECT_EQ(Listed(inventory().Give("harbour_key", 1).AccumulateItems()), "");
    EXPECT_EQ(ErrorOf([&] { inventory().Give("chest", 1); }),
              "Cannot find inventory operation descriptor for given type: ChestRef");
}

TEST_F(Economy, ApplyRefusesAWholeMapWhileTakeStopsAtTheFirstShortEntry) {
    // Apply checks the whole map before it writes. With 20 gems, the -21 entry fails and the 5
    // coins of the same map are not added either.
    EXPECT_EQ(ErrorOf([&] { inventory().Apply({{"coins", 5}, {"gems", -21}}); }), "Can't apply items");
    EXPECT_EQ(Count("coins"), 100);

    // A zero entry is skipped before its kind is looked up: chest has no inventory operation, yet
    // the map goes through.
    inventory().Apply({{"coins", 5}, {"gems", -20}, {"chest", 0}});
    EXPECT_EQ(Count("gems"), 0);
    EXPECT_EQ(ErrorOf([&] { inventory().Take({{"coins", 1}, {"cookie", 2}}); }), "Can't take 2 of consumable cookie");
    // Take has no such check up front. Of the 105 coins 1 is already gone when the cookie entry
    // fails, so a caller that needs all or nothing must ask CanTake first.
    EXPECT_EQ(Count("coins"), 104);
}

TEST_F(Economy, ANegativeAmountIsNeverTakenNorGivenSoThatNoPricePaysThePlayer) {
    // The second map hides its negative amount beside a valid one, so a check of the first entry
    // alone would not be enough.
    for (const ItemMap& items : {ItemMap{{"coins", -500}}, ItemMap{{"coins", 1}, {"gems", -1}}}) {
        SCOPED_TRACE(Listed(items));
        EXPECT_FALSE(inventory().CanTake(items));
        EXPECT_THROW(inventory().Take(items), Base::ArgumentOutOfRangeException);
        EXPECT_THROW(inventory().Give(items), Base::ArgumentOutOfRangeException);
    }
    EXPECT_EQ(Count("coins"), 100);
    EXPECT_EQ(Count("gems"), 20);

    // The content reader refuses such a price; should one reach the rules all the same, they refuse it too.
    NewPlayer(
        {"lantern: !DecorRef {regionRef: bakery, info: {upgrades: [{level: 0}, {level: 1, price: {coins: 500}}]}}"});
    const DecorRef& lantern = Get<DecorRef>("lantern");
    const_cast<Amounts&>(lantern.info->upgrades.at(1)->price).Set("coins", -500);
    // Taking -500 coins would amount to a gift of 500. The upgrade must stop at the price, before
    // the level or the coins change.
    EXPECT_EQ(rules->decor().CanUpgrade(lantern), UpgradeDecorErrorCode::CantPayPrice);
    EXPECT_ANY_THROW(rules->decor().Upgrade(lantern));
    EXPECT_EQ(Count("coins"), 100);
    EXPECT_EQ(rules->decor().GetLevel(lantern), 0);
}

TEST_F(Economy, TokensAndQuestsCannotBeTakenAndAShortageIsReportedWithItsAmount) {
    // Collects the report as text, so that one comparison covers the items, the missing amounts
    // and their order.
    struct Reporter : IInventoryTakeReporter {
        void NotEnough(const EntityRef& item, int64_t count) override {
            log += Base::Format("{0}-{1} ", item.id, count);
        }
        void NotSupported() override { log += "unsupported "; }
        std::string log;
    } reporter;
    // The report carries the shortage and not the price: 130 coins against 100 gives 30, and 3
    // cookies against 1 gives 2. The 20 gems are covered exactly, so they leave no entry.
    rules->currencyRules().FillDetailedTakeReport(Get<CurrencyRef>("coins"), 130, reporter);
    rules->currencyRules().FillDetailedTakeReport(Get<CurrencyRef>("gems"), 20, reporter);
    rules->consumables().FillDetailedTakeReport(Get<ConsumableRef>("cookie"), 3, reporter);
    rules->accesses().FillDetailedTakeReport(Get<AccessRef>("harbour_key"), 1, reporter);
    EXPECT_EQ(reporter.log, "coins-30 cookie-2 unsupported ");

    for (const char* id : {"harbour_key", "story_quest"}) {
        EXPECT_FALSE(inventory().CanTake({{id, 1}}));
        EXPECT_THROW(inventory().Take({{id, 1}}), Base::InvalidOperationException);
    }
}

TEST_F(Economy, LivesRestoreAndKeepThePartialStep) {
    // Leaves 2 of 5 lives. One life returns every 600 seconds, so 25 minutes bring back 2 and
    // leave 300 seconds of the third step still to run.
    inventory().Take({{"lives", 3}});
    loop.Jump(25min);
    EXPECT_EQ(Count("lives"), 4);
    EXPECT_EQ(SecondsToNext("lives"), 300);

    // Taking a life while the clock runs must not restart it, or a player would lose the half step
    // already waited for.
    inventory().Take({{"lives", 1}});
    EXPECT_EQ(SecondsToNext("lives"), 300);
    loop.Jump(300s);
    EXPECT_EQ(Count("lives"), 4);
    // A long absence fills up to the limit of 5 and no further.
    loop.Jump(100h);
    EXPECT_EQ(Count("lives"), 5);
}

TEST_F(Economy, TheFirstTakeFromAResourceThatWasAlwaysFullStartsItsClock) {
    NewPlayer(
        {"stamps: !PersistentRef {limit: 1, countPerInterval: 5, interval: 60, startRecoveryType: ClaimMaxFirstTime}"});
    // Both resources have been full for 10 hours when the first take comes. If that time counted
    // as recovery, the units taken would return at once. Instead lives drop to 4 with a full 600
    // seconds to wait, and stamps stay at 0.
    loop.Jump(10h);
    EXPECT_EQ(SecondsToNext("stamps"), 0);

    inventory().Take({{"lives", 1}, {"stamps", 1}});
    EXPECT_EQ(Count("lives"), 4);
    EXPECT_EQ(SecondsToNext("lives"), 600);
    EXPECT_EQ(Count("stamps"), 0);
}

TEST_F(Economy, AResourceTiedToTheTutorialWaitsForItEvenAfterATake) {
    NewPlayer(
        {"keys: !PersistentRef {limit: 2, countPerInterval: 1, interval: 60, startRecoveryType: OnTutorialFinished}"});
    inventory().Give("keys", 2);
    inventory().Take({{"keys", 2}});
    // An hour would restore 60 keys' worth of steps if the clock ran. It stands still until the
    // tutorial step is finished, so the wait still shows the full 60 seconds.
    loop.Jump(1h);
    EXPECT_EQ(Count("keys"), 0);
    EXPECT_EQ(SecondsToNext("keys"), 60);

    rules->tutorial().FinishMetaStep(Get<TutorialMetaStepRef>("open_meta_step"));
    // Recovery counts from the end of the tutorial: 61 seconds hold one step, and the hour before
    // it adds nothing.
    loop.Jump(61s);
    EXPECT_EQ(Count("keys"), 1);
}

TEST_F(Economy, AGiftLowersACountThatIsAboveAHardLimit) {
    // Written into the state directly, since a gift through the rules stops at the limit. The next
    // gift clamps the sum and not just the added part, so 14 + 1 becomes 10.
    state->persistent.At("energy").count = 14;
    inventory().Give("energy", 1);
    EXPECT_EQ(Count("energy"), 10);
}

TEST_F(Economy, ImmortalityAddsUpWhileItRunsAndSparesLives) {
    inventory().Give("immortal_hour", 1);
    loop.Jump(50min);
    inventory().Give("immortal_hour", 1);
    // The second hour is added to what is left of the first: 60 - 50 + 60 = 70 minutes, given in
    // milliseconds.
    EXPECT_EQ(rules->lives().GetTimeToImmortalityEnd(), 70 * 60'000);
    rules->lives().TakeLifeOnMissionStart();
    EXPECT_EQ(Count("lives"), 5);

    loop.Jump(70min);
    // The end itself is already outside: after exactly 70 minutes lives are finite again.
    EXPECT_FALSE(rules->lives().AreInfinite());
    loop.Jump(5h);
    inventory().Give("immortal_hour", 1);
    // Once immortality has run out, a new hour counts from now. Counted from the old end, 5 hours
    // back, it would be over before it began.
    EXPECT_EQ(rules->lives().GetTimeToImmortalityEnd(), 60 * 60'000);
}

TEST_F(Economy, AWinReturnsALifeThatWasBoughtAboveTheLimit) {
    rules->lives().PurchaseLives(4);
    EXPECT_EQ(Count("lives"), 6);
    EXPECT_EQ(Count("gems"), 10);
    rules->lives().TakeLifeOnMissionStart();
    // The mission took the count from 6 to 5, which is the normal limit. The return has to pass
    // that limit, or the player would lose a life that was paid for.
    rules->lives().RestoreAfterSuccessfulGameplay();
    EXPECT_EQ(Count("lives"), 6);
}

TEST_F(Economy, ADailyAllowanceReturnsAtUtcMidnightButNotWhenTheClockGoesBack) {
    const auto& chests = Get<DailyItemRef>("free_chests");
    rules->dailyItems().Consume(chests, 2);
    EXPECT_EQ(
        ErrorOf([&] { rules->dailyItems().Consume(chests, 1); }),
        "Can't consume item=free_chests; count=1; info=(DailyItemInfo count=0; remainingLimit=0; consumedCount=2)");

    // One minute into the next UTC day the allowance of 2 is whole again, so consuming 1 leaves 1.
    SetTime("2024-01-16 00:01");
    rules->dailyItems().Consume(chests, 1);
    EXPECT_EQ(rules->dailyItems().GetItemInfo(chests).count, 1);
    // With the clock set back to the day before, nothing can be consumed, though 1 was left a
    // moment ago. Otherwise a player could renew the allowance by moving the clock to and fro.
    SetTime("2024-01-15 23:00");
    EXPECT_FALSE(rules->dailyItems().CanConsume(chests, 1));
}

TEST_F(Economy, ConsumablesAboveTheirCapArePaidOut) {
    // 1 + 5 = 6 cookies against a cap of 3: the 3 above it are paid out at 50 coins each, so 100
    // coins become 250.
    inventory().Give("cookie", 5);
    EXPECT_EQ(Count("cookie"), 3);
    EXPECT_EQ(Count("coins"), 250);

    // A balance update sets the count as it is, even above the cap and without a payout. The gift
    // after it is paid out whole, and the 5 cookies are not cut down to 3.
    rules->consumables().UpdateBalance({{"cookie", 5}});
    inventory().Give("cookie", 1);
    EXPECT_EQ(Count("cookie"), 5);
    EXPECT_EQ(Count("coins"), 300);
    // The coins entry is not a consumable and fails the cast. The map is checked before it is
    // written, so the valid cookie entry has no effect either.
    EXPECT_THROW(rules->consumables().UpdateBalance({{"cookie", 2}, {"coins", 1}}), Base::InvalidCastException);
    EXPECT_EQ(Count("cookie"), 5);
    EXPECT_FALSE(state->consumables.ContainsKey("coins")) << "a refused balance writes nothing";
}

TEST_F(Economy, CurrencyIsExchangedInWholeSteps) {
    IExchangeRules& exchange = rules->exchange();
    EXPECT_EQ(Listed(exchange.GetExchangePrice({{"coins", 100}})), "gems=5");
    // 101 coins begin a second step of 100 and cost 10 gems; the energy and the cookie make up the
    // other 4 between them.
    EXPECT_EQ(Listed(exchange.GetExchangePrice({{"coins", 101}, {"energy", 2}, {"cookie", 1}})), "gems=14");
    // 401 coins take 5 steps, or 25 gems. The flag tells whether the player must be able to pay,
    // which 20 gems do not allow.
    EXPECT_TRUE(exchange.CanExchange({{"coins", 401}}, false));
    EXPECT_FALSE(exchange.CanExchange({{"coins", 401}}, true));
    EXPECT_FALSE(exchange.CanExchange({{"gems", 1}}, false));

    exchange.Exchange({{"coins", 101}});
    // The price is rounded up to whole steps but the goods are not: 2 steps are charged and
    // exactly 101 coins arrive.
    EXPECT_EQ(Count("coins"), 201);
    EXPECT_EQ(Count("gems"), 10);
    EXPECT_EQ(ErrorOf([&] {
                  exchange.Exchange({{"cookie", 1}});
              }),
              "Cannot find exchange operations for item 'cookie' of given type 'ConsumableRef'");
}

TEST_F(Economy, AnExchangeOfMillionsIsChargedForEveryStepBegun) {
    // A step is 100 coins for 5 gems. Past 16 million a float drops a count's last units, and with them a step.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "gems=0"},
        {16'777'217, "gems=838865"},
        {1'677'721'601, "gems=83886085"},
        {2'000'000'050, "gems=100000005"},
        {int64_t{INT32_MAX} * 100, "gems=10737418235"},
    };
    // For 16'777'217 coins the steps are 167'772.17 rounded up to 167'773, and 5 gems each make
    // 838'865. The last case uses INT32_MAX steps exactly, the most that one exchange can hold.
    for (const auto& [coins, price] : cases) {
        SCOPED_TRACE(coins);
        EXPECT_EQ(Listed(rules->exchange().GetExchangePrice({{"coins", coins}})), price);
        EXPECT_TRUE(rules->exchange().CanExchange({{"coins", coins}}, false));
    }
    EXPECT_FALSE(rules->exchange().CanExchange({{"coins", int64_t{INT32_MAX} * 100 + 1}}, false))
        << "the steps of one exchange are a 32-bit number";
}

TEST_F(Economy, NoExchangeRequestMintsCurrency) {
    EXPECT_EQ(ErrorOf([&] {
                  // A negative count would turn the price round and pay out gems, so it is refused
                  // before anything moves.
                  rules->exchange().Exchange({{"coins", -500}});
              }),
              "Can't exchange '-500' item(s) with id 'coins'");
    EXPECT_EQ(Count("gems"), 20);
    // The largest count needs far more steps than 32 bits hold. It must come out as a refusal, not
    // wrap round to a small or negative price.
    EXPECT_FALSE(rules->exchange().CanExchange({{"coins", INT64_MAX}}, false));
}

TEST_F(Economy, AnExchangeWhosePricePassesTheLargestNumberIsRefusedAndNotThrown) {
    // The gem price is 2 to the power of 62. Two steps come to 2 to the power of 63, one more than
    // a signed 64-bit number can hold, while a single step still fits.
    NewPlayer({"pearls: !CurrencyRef {exchangeStep: 1, exchangePrice: {coins: 1, gems: 4611686018427387904}}"});
    for (const bool checkPrice : {false, true}) {
        // The overflow is found even when the player's means are not asked about, because the
        // price cannot be expressed at all.
        EXPECT_FALSE(rules->exchange().CanExchange({{"pearls", 2}}, checkPrice)) << checkPrice;
    }
    EXPECT_TRUE(rules->exchange().CanExchange({{"pearls", 1}}, false));
    EXPECT_EQ(ErrorOf([&] {
                  rules->exchange().Exchange({{"pearls", 2}});
              }),
              "Can't exchange '2' item(s) with id 'pearls'");
    EXPECT_EQ(Count("coins"), 100);
}

TEST_F(Economy, AChestBoughtAtAGivenInstantHoldsAGivenDrop) {
    const auto& item = Get<StoreItemChestRef>("chest_item");
    // The drop follows from the clock, so the preview and the purchase agree as long as no virtual
    // time passes between them. One millisecond later the roll is another.
    const ItemMap foreseen = rules->store().GetChestReward(item);
    EXPECT_EQ(Listed(foreseen), "coins=6688 cookie=1");
    EXPECT_EQ(rules->store().BuyChest(item).AccumulateItems(), foreseen);
    EXPECT_EQ(Count("gems"), 12);

    loop.Jump(1ms);
    EXPECT_NE(rules->store().GetChestReward(item), foreseen);
}

TEST_F(Economy, DropsAddUpByCurrencyAndFollowTheirChance) {
    // Both slots name coins, so their amounts must be added together and not overwrite each other.
    // A chance of 2 is above 1 and so means certain.
    NewPlayer({R"(
drop: !ChestDropRef {currency1: coins, currencyChance1: 2, currencyMin1: 5, currencyMax1: 7, fixedReward: {coins: 100},
                     currency2: coins, currencyChance2: 0.25, currencyMin2: 10, currencyMax2: 10})"});
    std::map<int64_t, int> outcomes;
    for (int seed = 0; seed < 2000; ++seed)
        ++outcomes[rules->chestDrop().GetDrop(Get<ChestDropRef>("drop"), seed, 0).At("coins")];
    // The upper bound is left out when the range is open: 5 to 7 gives 5 or 6, while 10 to 10
    // gives 10. On top of the fixed 100 that makes 105 or 106, and 115 or 116 with the second
    // slot.
    EXPECT_THAT(outcomes, ElementsAre(Key(105), Key(106), Key(115), Key(116)));
    // A quarter of 2000 seeds is 500. The spread is about 19, so 75 leaves wide room, and fixed
    // seeds make the outcome repeatable.
    EXPECT_NEAR(outcomes[115] + outcomes[116], 500, 75);

    const ChestDropInfo chest = rules->chestDrop().GetInfo(Get<ChestDropRef>("chest_drop"), 0);
    const ChestDropInfo rest = ChestDropInfo::Subtract(chest, rules->chestDrop().GetInfo(Get<ChestDropRef>("drop"), 0));
    // FieldsAre matches members by position, so reordering the members of the currency entry
    // breaks this line.
    EXPECT_THAT(rest.currency, ElementsAre(FieldsAre(&Get<CurrencyRef>("coins"), 85, 9983, 1.5f), _));
}

TEST(DropRoll, PicksByWeightAndNeverAWeightlessItem) {
    const int none = 0, heavy = 3, light = 1;
    // Items are told apart by address, and the number each one points to is its weight.
    const auto weight = [](int item) { return item; };
    std::map<const int*, int> picks;
    for (int seed = 0; seed < 1000; ++seed)
        ++picks[DropRollExt::RollItem(std::vector{&none, &heavy, &light}, seed, weight)];
    EXPECT_NEAR(picks[&heavy], 750, 60);
    // If the weightless item or a null were picked even once, the two counts would fall short of
    // 1000. Null comes back when no item has any weight, so callers must be ready for it.
    EXPECT_EQ(picks[&heavy] + picks[&light], 1000);
    EXPECT_EQ(DropRollExt::RollItemLongWeight(std::vector{&none, &none}, 1, weight), nullptr);
}

TEST_F(Economy, AStorePurchaseIsReportedAndARefusedOneChangesNothing) {
    struct Ledger : GameAnalyticsDummy {
        void LogEcoSink(const std::string& category, const std::string& item, const ItemMap& items) override {
            lines.push_back("spent " + Listed(items) + " on " + category + "/" + item);
        }
        void LogEcoSource(const std::string&, const std::string&, const ItemMap& items) override {
            lines.push_back("got " + Listed(items));
        }
        std::vector<std::string> lines;
    };
    const auto ledger = std::make_shared<Ledger>();
    analytics = ledger;
    // The rules are built anew so that they report to the ledger that was just put in place.
    RebuildRules();
    const auto& pack = Get<StoreItemSoftCurrencyRef>("coin_pack");

    rules->store().BuyScPack(pack);
    // The pack costs 15 gems and 5 are left. The second purchase must fail before it reports or
    // pays out, so the ledger keeps its two lines.
    EXPECT_EQ(ErrorOf([&] { rules->store().BuyScPack(pack); }), "Can't pay price for product:coin_pack");
    EXPECT_THAT(ledger->lines, ElementsAre("spent gems=15 on sc_pack_purchase/coin_pack", "got coins=400"));
    EXPECT_EQ(Count("coins"), 500);
    EXPECT_EQ(Count("gems"), 5);
}

// The limit only hides the offer, at the next check; a marked offer is still sold while its window is open.
TEST_F(Economy, AnOfferHidesAtItsLimitInEachWindowUntilItsTotalLimitButStillSellsInItsWindow) {
    IOffersRules& offers = rules->offers();
    const auto& lunch = Get<OfferRef>("lunch_offer");
    SetTime("2024-01-15 10:59");
    EXPECT_FALSE(offers.Check());
    EXPECT_FALSE(offers.CanBuy(lunch));
    // Until a check has found its window open, the offer has no entry in the state and counts as
    // unknown. Later, outside its window, the same call reports a cooldown instead.
    EXPECT_EQ(ErrorOf([&] { offers.Buy(lunch); }), "Unknown offer id:lunch_offer");

    // The window runs from 11:00 to 14:00 with the end left out. The second day shows that the
    // mark from the first is lifted in a new window.
    for (const char* lunchtime : {"2024-01-15 11:00", "2024-01-16 13:59"}) {
        SCOPED_TRACE(lunchtime);
        SetTime(lunchtime);
        EXPECT_TRUE(offers.Check());
        EXPECT_TRUE(IsShown("lunch_offer"));
        offers.Buy(lunch);
        EXPECT_TRUE(IsShown("lunch_offer")) << "marked only by the next check";
        EXPECT_TRUE(offers.Check());
        EXPECT_FALSE(IsShown("lunch_offer"));
        EXPECT_TRUE(offers.CanBuy(lunch));
    }
    // One purchase per day in the loop and this one make 3.
    offers.Buy(lunch);
    EXPECT_EQ(state->offers.active.At("lunch_offer").purchased, 3);

    SetTime("2024-01-16 14:00");
    EXPECT_FALSE(offers.CanBuy(lunch));
    EXPECT_EQ(ErrorOf([&] { offers.Buy(lunch); }), "Offer in cooldown:lunch_offer");
    SetTime("2024-01-17 12:00");
    offers.Check();
    EXPECT_FALSE(IsShown("lunch_offer")) << "the total limit keeps the mark";
    EXPECT_EQ(state->offers.active.At("lunch_offer").periodPurchases, 0);
    // Each of the 3 purchases gave 70 coins for 1 gem, and the refused ones changed nothing.
    EXPECT_EQ(Count("coins"), 310);
    EXPECT_EQ(Count("gems"), 17);
}

TEST_F(Economy, AnOfferStaysOnceItsSegmentHasHeldAndCountsItsDeliveredProduct) {
    NewPlayer({R"(
one_win: !WinsInRowSegmentationRef {value: 1}
first_deal: !OfferRef {activityPeriod: !TimePeriodRef {}, storeItem: gem_product, conditions: [one_win, ""]}
second_deal: {like: first_deal})"});
    rules->offers().Check();
    EXPECT_FALSE(IsShown("first_deal"));
    // The win satisfies the segment and the check records it. The loss that follows breaks the row
    // of wins, yet the offer stays, so a check has to run between the two matches.
    FinishMatch("bakery_0", true);
    rules->offers().Check();
    FinishMatch("bakery_1", false);
    rules->offers().Check();
    EXPECT_TRUE(IsShown("first_deal"));

    // Both offers sell the same product. One delivery may count for one offer, so just the first
    // goes up.
    rules->iap().Give(rules->iap().GetIapRef("gems.small"));
    EXPECT_EQ(state->offers.active.At("first_deal").purchased, 1);
    EXPECT_EQ(state->offers.active.At("second_deal").purchased, 0);
    EXPECT_EQ(Count("gems"), 73);
    EXPECT_EQ(state->totalMoneySpent, 498);
    // An offer of a store product is counted on delivery and cannot be bought with Buy, even while
    // it is shown.
    EXPECT_EQ(ErrorOf([&] { rules->offers().Buy(Get<OfferRef>("first_deal")); }), "Unhandled offerRef: first_deal");
    EXPECT_EQ(ErrorOf([&] { rules->iap().GetIapRef("gems.huge"); }), "missing IapRef for iap id gems.huge");
}

TEST_F(Economy, AnOfferThatCannotBeBoughtHereSaysWhyAndTakesNothing) {
    // Must be in place before NewPlayer loads the content below.
    const Testing::UncheckedContent unchecked;  // the compiler refuses a chest as an offer's item
    NewPlayer({R"(
dear_pack: !OfferPackRef {price: {gems: 500}, reward: {coins: 1}}
dear_deal: !OfferRef {activityPeriod: !TimePeriodRef {}, storeItem: dear_pack}
product_deal: {like: dear_deal, storeItem: gem_product}
chest_deal: {like: dear_deal, storeItem: chest})"});
    rules->offers().Check();
    // The pack is priced at 500 gems against 20, the product is sold elsewhere, and a chest is no
    // item for an offer. All three end in the same error, before a purchase is counted.
    for (const char* id : {"dear_deal", "product_deal", "chest_deal"}) {
        EXPECT_EQ(ErrorOf([&] { rules->offers().Buy(Get<OfferRef>(id)); }),
                  Base::Format("Unhandled offerRef: {0}", id));
        EXPECT_EQ(state->offers.active.At(id).purchased, 0);
    }
    EXPECT_EQ(Count("gems"), 20);
    EXPECT_EQ(Count("coins"), 100);
}

TEST_F(Economy, AGivenTransactionIsKnownAfterAnyNumberOfOthersAndAnEmptyOneNever) {
    const IapRef& product = Get<IapRef>("gem_product");
    rules->iap().Give(product, "t-first");
    // The record of transactions must not be trimmed to the latest ones, or an old purchase could
    // be delivered twice.
    for (int other = 0; other < 5000; ++other) rules->iap().Give(product, "t-" + std::to_string(other));
    rules->iap().Give(product);
    EXPECT_TRUE(rules->iap().IsGiven("t-first"));
    EXPECT_TRUE(rules->iap().IsGiven("t-4999"));
    EXPECT_FALSE(rules->iap().IsGiven("t-never"));
    EXPECT_FALSE(rules->iap().IsGiven("")) << "a purchase without a transaction is not known by one";

    // Given on another copy of the state, which holds what it gave.
    const int64_t spent = state->totalMoneySpent;
    const int64_t gems = Count("gems");
    rules->iap().RememberGiven("t-elsewhere");
    // Repeating the call changes nothing. The first call named the payment without a transaction,
    // so the list stays at 1 + 5000 + 1 = 5002 entries.
    rules->iap().RememberGiven("t-elsewhere");
    EXPECT_TRUE(rules->iap().IsGiven("t-elsewhere"));
    EXPECT_EQ(state->totalMoneySpent, spent);
    EXPECT_EQ(Count("gems"), gems);
    EXPECT_EQ(state->payments->size(), 5002u) << "it names the payment that named no transaction";
}

TEST_F(Economy, APurchaseRememberedFromTheCopyThatGaveItLeavesThatCopysPaymentsAsTheyWere) {
    NewPlayer({R"(
equal: !AveragePaymentsInPeriodRef {period: 7.00:00:00, avgPayment: 4.99, operation: Equal})"});
    // The copy that gave it recorded its payment, of 4.99, without the transaction.
    state->payments = {{timeContext->utcTime(), 498}};
    state->totalMoneySpent = 498;
    ASSERT_TRUE(rules->conditionChecker().CheckConditionByRef("equal"));
    // Adding a second payment of 0 would halve the average to 249 and break the Equal condition.
    // The id is therefore written into the payment already there.
    rules->iap().RememberGiven("t-1");
    EXPECT_TRUE(rules->iap().IsGiven("t-1"));
    EXPECT_TRUE(rules->conditionChecker().CheckConditionByRef("equal")) << "the average is that of the one payment";
    ASSERT_EQ(state->payments->size(), 1u);
    EXPECT_EQ(state->payments->front().amount, 498);
    EXPECT_EQ(state->totalMoneySpent, 498);
}

TEST_F(Economy, ManyPurchasesRememberedAtOnceAreRememberedAsEachWouldBe) {
    NewPlayer();
    // Two payments of the copy that gave them, without their transactions, and one named already.
    state->payments = {
        {timeContext->utcTime(), 498}, {timeContext->utcTime(), 99, "t-0"}, {timeContext->utcTime(), 199}};
    const Base::DateTime at = timeContext->utcTime() - Base::TimeSpan::FromDays(2);
    std::vector<PaymentData> given;
    // The list mixes new ids with one already recorded, an empty one and a repeat; the last three
    // must leave no trace.
    for (const char* id : {"t-1", "t-0", "t-2", "", "t-3", "t-1"}) given.push_back({at, 0, id});
    rules->iap().RememberGiven(given);
    std::string payments;
    for (const PaymentData& payment : *state->payments)
        payments += Base::Format("{0} {1} {2}; ", payment.transactionId, payment.amount, payment.paymentDate == at);
    // Ids go to unnamed payments from the last one backwards: t-1 takes 199 and t-2 takes 498.
    // None is left for t-3, so it is added with amount 0 and its own date. The named payments keep
    // their dates.
    EXPECT_EQ(payments, "t-2 498 False; t-0 99 False; t-1 199 False; t-3 0 True; ");
}

TEST_F(Economy, TheAveragePaymentLooksOnlyAtThePeriod) {
    NewPlayer({R"(
payer: !IsPayerSegmentationRef {value: true}
equal: !AveragePaymentsInPeriodRef {period: 7.00:00:00, avgPayment: 4.99, operation: Equal}
less: {like: equal, operation: Less}
at_most: {like: equal, operation: LessOrEqualTo}
greater: {like: equal, avgPayment: 4.9, operation: Greater})"});
    const auto holding = [&] {
        std::string ids;
        // The last id is a currency and not a condition, and must simply not hold.
        for (const char* id : {"payer", "equal", "less", "at_most", "greater", "coins"}) {
            if (rules->conditionChecker().CheckConditionByRef(id)) ids += std::string(id) + " ";
        }
        return ids;
    };
    EXPECT_EQ(holding(), "");
    state->payments = {{timeContext->utcTime(), 99'999}};
    // A payment exactly 7 days old is already outside the period. Without payments there is no
    // average, so Less does not hold as it would for 0, while being a payer does not expire.
    loop.Jump(7 * 24h);
    EXPECT_EQ(holding(), "payer ");
    rules->iap().Give(Get<IapRef>("gem_product"));
    // Only the new payment counts. With the old one the average would be above 50'000 hundredths,
    // and Equal would fail.
    EXPECT_EQ(holding(), "payer equal at_most greater ");
}

TEST_F(Economy, TheAveragePaymentStaysExactPastSinglePrecision) {
    NewPlayer({R"(
above: !AveragePaymentsInPeriodRef {period: 7.00:00:00, avgPayment: 167772.16, operation: Greater})"});
    // The threshold rounds to 16'777'216 hundredths; the average is one more, which a float cannot tell apart.
    state->payments = {{timeContext->utcTime(), 16'777'217}};
    EXPECT_TRUE(rules->conditionChecker().CheckConditionByRef("above"));
}

TEST_F(Economy, IdleRewardsAccrueToTheirLimitAndAVideoDoublesThem) {
    IAfkRewardsRules& idle = rules->afkRewards();
    loop.Jump(7min + 30s);
    EXPECT_EQ(idle.GetSecondsPassedSinceLastConsume(), 450);
    // 450 seconds hold 7 whole minutes at 2 coins, which is 14, and the video doubles it to 28.
    EXPECT_EQ(Listed(idle.Consume(true)), "coins=28");
    EXPECT_EQ(Count("coins"), 128);

    loop.Jump(59s);
    // Consuming also drops the 30 seconds left over. If they were kept, 89 seconds would hold a
    // whole minute and pay 2 coins.
    EXPECT_EQ(Listed(idle.CalculateRewards()), "coins=0");
    loop.Jump(24h);
    EXPECT_EQ(Listed(idle.Consume(false)), "coins=100");
}

// The longest absence that counts is 50 minutes. A source pays for no longer than that, and the time that the rules
// give as the longest is that of whichever bound, the limit or the absence, the source reaches first.
TEST_F(Economy, IdleRewardsPayForTheLongestAbsenceThatCountsAndNoLonger) {
    struct Case {
        const char* source;
        std::chrono::seconds away;
        const char* paid;
        int64_t longest;
    };
    const Case cases[] = {
        {"limit: 100, interval: 60, countPerInterval: 2", 24h, "coins=100", 3000},
        {"limit: 300, interval: 60, countPerInterval: 2", 24h, "coins=100", 3000},
        {"limit: 300, interval: 60, countPerInterval: 2", 3000s + 10min, "coins=100", 3000},
        {"limit: 300, interval: 60, countPerInterval: 2", 32min, "coins=64", 3000},
        {"interval: 60, countPerInterval: 2", 24h, "coins=100", 3000},
        {"limit: 41, interval: 60, countPerInterval: 2", 24h, "coins=41", 21 * 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Base::Format("{0}, away {1} s", c.source, c.away.count()));
        NewPlayer({std::string("idle_coins: !AfkRewardRef {rewardRef: coins, ") + c.source + "}"});
        IAfkRewardsRules& idle = rules->afkRewards();
        loop.Jump(c.away);
        EXPECT_EQ(idle.GetLongestCountedSeconds(), c.longest);
        EXPECT_EQ(Listed(idle.CalculateRewards()), c.paid);
        EXPECT_EQ(Listed(idle.Consume(false)), c.paid);
        // Time away beyond the longest that counts is spent by the consume as well, and does not
        // pay out afterwards.
        EXPECT_EQ(Listed(idle.CalculateRewards()), "coins=0");
    }
}

TEST_F(Economy, VideosDoubleAMatchOnceAndOpenTheDaysFreeChests) {
    ICvaRules& videos = rules->cva();
    EXPECT_FALSE(videos.CanDoubleLastMatchRewards());
    const auto stats = QuietMatch();
    stats->coins = 120;
    FinishMatch("bakery_0", false, stats);
    EXPECT_EQ(Listed(videos.DoubleLastMatchRewards().rewards), "coins=120");
    // The lost match paid 120 and the video paid 120 more: 100 + 240 = 340. The second request is
    // refused, because a match can be doubled once.
    EXPECT_EQ(Count("coins"), 340);
    EXPECT_EQ(ErrorOf([&] { videos.DoubleLastMatchRewards(); }), "Can't double last match rewards");

    EXPECT_EQ(videos.GiveFreeChest().chestRef, &Get<StoreItemChestRef>("chest_item"));
    videos.GiveFreeChest();
    EXPECT_EQ(ErrorOf([&] { videos.GiveFreeChest(); }), "Can't give free chest");
    // Two free chests added a cookie each to the first one. The gems stay at 20, though the same
    // chest costs 8 in the store.
    EXPECT_EQ(Count("cookie"), 3);
    EXPECT_EQ(Count("gems"), 20);
}

TEST_F(Economy, AnOperatorGivesAndTakesButNeverOverdraws) {
    using Type = Dispensable::DispensableType;
    IAdministrativeRules& admin = rules->server().Admin();
    // The same id may appear under two kinds, as coins do here, so an entry is identified by its
    // type and id together.
    EXPECT_THAT(admin.GetDispensables(),
                IsSupersetOf({FieldsAre(Type::Chest, "chest"), FieldsAre(Type::Currency, "coins"),
                              FieldsAre(Type::Persistent, "coins")}));
    // Taking more than the player has is refused whole and not cut down to what is there, so the
    // 20 gems are intact for the next call.
    EXPECT_FALSE(admin.Dispense({Type::Currency, "gems"}, -21));
    EXPECT_TRUE(admin.Dispense({Type::Currency, "gems"}, -5));
    EXPECT_EQ(Count("gems"), 15);
}

}  // namespace
}  // namespace Qev::Qaz::Portable
