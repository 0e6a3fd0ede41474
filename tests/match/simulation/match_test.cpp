/*
 * Plays matches from start to finish and checks how they end: the phases passed, the goals, the
 * payment for leftover wares and the result sent to each player. Most tests start a small shop
 * from a snippet of settings, change the world directly or through the controller, and then step
 * until a condition holds. The second fixture uses a richer shop to check that random play keeps
 * the board consistent and that equal seeds and inputs give equal states. Changes made directly to
 * the state show in goals and phases only after a further step.
 */
#include "base/text.h"
#include "match/simulation/lockstep/offline_results.h"
#include "shop_fixture.h"
#include "support/bot/world_dump.h"
#include "support/loop/virtual_loop.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

using Testing::DumpWorld;
using testing::Each;

class WholeMatch : public ShopTest {
protected:
    /// Returns the phases that the world went through.
    std::vector<int32_t> PlayOut(Testing::IPlayer* someone = nullptr) {
        // The phase at the start is recorded too, so the list is never empty and back() is valid
        // below.
        std::vector<int32_t> phases{static_cast<int32_t>(state().phase)};
        StepUntil([&] {
            // The phase is compared before the player acts and before the finish is tested, so the
            // final phase is in the list when the stepping ends. A phase that begins and ends
            // between two calls would not be seen.
            if (phases.back() != static_cast<int32_t>(state().phase))
                phases.push_back(static_cast<int32_t>(state().phase));
            if (someone) someone->Play(world());
            return world().isAllFinished();
        });
        return phases;
    }

    // Runs the result receiver on the published world for 30 frames of 10 ms. The payload must be
    // absent before 100 ms, and from then on there must be exactly one, so a second delivery fails
    // as well. The match's own parameters replace those in the startup argument, and callers need
    // to set only the rewards.
    std::shared_ptr<GameResultForPlayerPayload> ReceiveResult(GameplayStartupParameters startup = {}) {
        startup.simulationParameters = setup.parameters;
        FakeGameResultForPlayerReceiver receiver(startup, match->publishedWorld(), *setup.content);
        std::vector<std::shared_ptr<GameResultForPlayerPayload>> payloads;
        receiver.gameplayResults().Subscribe([&](const auto& payload) { payloads.push_back(payload); }).AddTo(receiver);
        for (int32_t frame = 1; frame <= 30; ++frame) {
            Step();
            loop.Frames();
            EXPECT_EQ(payloads.size(), frame < 10 ? 0 : 1) << "after " << frame * 10 << " ms";
        }
        return Base::At(payloads, 0);
    }

    int32_t result() { return state().gameplayResults.results.front(); }

    // Finds the state of player 0 for the goal at this position in the mission's list. The result
    // is dereferenced unchecked, so the goal must exist and be a countable one.
    MissionConditionCountableState& Progress(int32_t condition = 0) {
        const auto* record = setup.parameters.missionRef->conditions[condition];
        return *world().TryGetMissionConditionState<MissionConditionCountableState>(*record, 0);
    }

    /// Lets the match reach the moment at which its leftover wares are about to be listed.
    void StartCompletion() {
        // With nobody left to come, play can end; otherwise the stepping would go on through the
        // remaining customers.
        state().customerQueue.incoming.clear();
        StepUntil([&] { return state().phase == WorldPhase::Completion; });
    }

    Testing::VirtualLoop loop;
};

TEST_F(WholeMatch, MergingAndSellingWinsTheMissionAndPaysForLeftovers) {
    Start(R"(
mission:
  like: _mission
  concreteWareRefs: [dough, dough, apple, apple, bun, dough, loaf, penny]
  concreteWareSlotIds: [0, 1, 2, 3, 4, 5, 6, 7]
  conditions: [!MissionConditionSellWaresRef {amount: 3}, !MissionConditionCollectCoinsRef {amount: 157}]
)");
    Testing::Bot bot(controller(), *setup.parameters.configRef);
    // Completion is 8, waiting for the result 32 and finished 16, so the values do not rise in the
    // order in which the phases occur.
    EXPECT_THAT(PlayOut(&bot), ElementsAre(1, 4, 8, 32, 16));

    const auto payload = ReceiveResult({.fakeRewards = {{{"gold", 5}, {"gem", 1}}, {{"gem", 2}}}});
    const EndGamePlayerStats& stats = *payload->stats;
    // Two buns and a jam with half as much in tips; then a dough, a loaf and a penny are left over.
    EXPECT_EQ(stats.tips, 50);
    // Sales bring 100 and tips 50, which is 150. The dough, loaf and penny add 1 + 5 + 1 and reach
    // the goal of 157 exactly.
    EXPECT_EQ(stats.coins, 100 + 50 + 1 + 5 + 1);
    EXPECT_TRUE(payload->isWin) << "the coin goal is met only by the leftovers";
    EXPECT_EQ(payload->playedMission, "mission");
    // The 157 coins are paid out as gold on top of the 5 from the first reward, making 162. The
    // gems of both rewards add up to 1 + 2 = 3.
    EXPECT_EQ(payload->rewardsReceived, (Base::Map<EntityRefId, int64_t>{{"gold", 162}, {"gem", 3}}));
    EXPECT_EQ(stats.reputationChanges, (Base::Map<EntityRefId, int32_t>{{"ann", 3}, {"bob", 3}, {"cid", 3}}));
    EXPECT_EQ(stats.statistics->soldItems, (Base::Map<EntityRefId, int64_t>{{"bun", 2}, {"jam", 1}}));
    EXPECT_EQ(stats.statistics->mergeCount, 2);
    EXPECT_EQ(stats.statistics->totalTimesCollected, 3);
    EXPECT_EQ(stats.statistics->maxCoinsCollected, 157);
    EXPECT_EQ(stats.customersTotal, 3);
}

TEST_F(WholeMatch, AnIdlePlayersCustomersGiveUpAndTheGoalIsLost) {
    Start("mission: {like: _mission, spawners: [oven], conditions: [!MissionConditionSatisfyAllCustomersRef {}]}");
    PlayOut();
    const auto payload = ReceiveResult();
    EXPECT_FALSE(payload->isWin);
    EXPECT_EQ(payload->stats->reputationChanges,
              (Base::Map<EntityRefId, int32_t>{{"ann", -5}, {"bob", -5}, {"cid", -5}}));
    EXPECT_EQ(state().customerQueue.customersServedOrLeft, 3);
}

TEST_F(WholeMatch, ATimeLimitEndsTheMatchAsLost) {
    Start("mission: {like: _mission, conditions: [!MissionConditionTimerRef {amount: 5}]}");
    Step(3 * Second / 2);
    // The goal counts down. After 1.5 of 5 seconds 3.5 are left, and a second that has begun still
    // counts, so it shows 4.
    EXPECT_EQ(Progress().amount, 4);
    StepUntil([&] { return result() != GameplayResults::None; });
    EXPECT_EQ(result(), GameplayResults::Lost);
    EXPECT_EQ(state().timer.time.ToInt32(), 5);
}

TEST_F(WholeMatch, TheTimeLimitStopsWithTheLastCustomer) {
    Start(R"(
mission:
  like: _mission
  customerCount: 1
  concreteWareRefs: [bun]
  concreteWareSlotIds: [0]
  conditions: [!MissionConditionTimerRef {amount: 2}]
)");
    Testing::Bot bot(controller(), *setup.parameters.configRef, {.paceMS = 100});
    PlayOut(&bot);
    // The timer has passed the limit of 2 seconds and the match is still won, because the only
    // customer was served before that.
    EXPECT_GT(state().timer.time, 2);
    EXPECT_EQ(result(), GameplayResults::Won);
}

TEST_F(WholeMatch, AbandoningFinishesAtOnceAndKeepsConsumablesOnTheBoard) {
    Start("charm: !ConsumableRef {unitRef: {}, wareRef: {id: box}}");
    Put(0, "box");
    controller().Restart();
    Flush();
    EXPECT_TRUE(world().isAllFinished());
    EXPECT_TRUE(player().restartRequired);

    const auto payload = ReceiveResult();
    EXPECT_TRUE(payload->abandoned);
    EXPECT_FALSE(payload->isWin);
    // Three charms are in stock and the box on the board counts as a fourth, although the match
    // was abandoned.
    EXPECT_EQ(payload->stats->consumableBalance.At("charm"), 4);
}

TEST_F(WholeMatch, AFinishedWorldOnlyKeepsItsClockRunning) {
    Start();
    Put(0, "bun");
    controller().Abandon();
    Flush();
    ASSERT_EQ(state().phase, WorldPhase::Finished);
    const auto withoutClock = [&] {
        // The dump includes the timestamp, which moves on even in a finished world. It is set to
        // zero for the dump and then put back, since the steps that follow continue from it.
        const int32_t now = std::exchange(state().timestampSimMS, 0);
        std::string dump = DumpWorld(state());
        state().timestampSimMS = now;
        return dump;
    };
    const std::string before = withoutClock();
    const int32_t then = state().timestampSimMS;
    Step(2);
    EXPECT_GT(state().timestampSimMS, then);
    EXPECT_EQ(withoutClock(), before);
}

TEST_F(WholeMatch, AConsumableCollectedAsTheMatchEndsCountsOnce) {
    Start("charm: !ConsumableRef {unitRef: {}, wareRef: {id: box}}\ntake: !TakeCollectibleEffectRef");
    Put(0, "box");
    const int32_t collected = Put(1, "box");
    controller().Abandon();
    Step();
    Cast("take", collected);
    Step();
    ASSERT_TRUE(world().isAllFinished());
    // Taking the box raised the stock from 3 to 4 even though the match was ending.
    EXPECT_EQ(player().consumables.at(0).count, 4);

    const auto payload = ReceiveResult();
    EXPECT_EQ(WareIn(1), "box") << "nothing removes the collected box from a finished board";
    // The stock of 4 plus the untouched box in slot 0 makes 5. The box in slot 1 is already in the
    // stock, and counting it again would give 6.
    EXPECT_EQ(payload->stats->consumableBalance.At("charm"), 5);
}

TEST_F(WholeMatch, EachGoalCountsItsOwnFigureAndHonoursAForcedOutcome) {
    StartQuiet(R"(
mission:
  like: _mission
  conditions:
    - !MissionConditionCollectCoinsRef {amount: 500}
    - !MissionConditionCreateWaresOfTireRef {amount: 2, destTier: 3}
    - !MissionConditionCustomerReputationChangesCountRef {amount: 4}
    - !MissionConditionDoNotLoseWaresRef {amount: 3}
    - !MissionConditionKillHarmfulRef {amount: 2}
    - !MissionConditionMergeWaresRef {amount: 6}
    - !MissionConditionSatisfyAllCustomersRef {}
    - !MissionConditionSellWaresRef {amount: 5}
)");
    constexpr int32_t Goals = 8;
    const auto amounts = [&] {
        std::vector<int32_t> all;
        for (int32_t i = 0; i < Goals; ++i) all.push_back(Progress(i).amount);
        return all;
    };
    const auto completed = [&] {
        std::vector<bool> all;
        for (int32_t i = 0; i < Goals; ++i) all.push_back(Progress(i).isCompleted);
        return all;
    };
    GameStatisticsForPlayer& counts = *player().statistics;
    state().customerQueue.customersTotal = 10;
    player().coins = 500;
    counts.mergedItemsTear2Count[2] = 7;
    counts.mergedItemsTear2Count[3] = 1;
    counts.positiveReputationChangesCount = 10;
    counts.usefulWareDeathsCount = 2;
    counts.destroyHarmfulEffectUseCount = 2;
    counts.mergeCount = 5;
    counts.soldItems["dough"] = 3;
    counts.soldItems["apple"] = 2;
    Step();
    // The second goal ignores the 7 merges of tier 2 and finds 1 of tier 3. The third shows 10
    // although it needs 4, so figures are not capped. The fourth is met while losses stay below 3.
    // The seventh compares the same 10 satisfied customers with the total of 10, and the last adds
    // 3 dough and 2 apples.
    EXPECT_THAT(amounts(), ElementsAre(500, 1, 10, 2, 2, 5, 10, 5));
    EXPECT_THAT(completed(), ElementsAre(true, false, true, true, true, false, true, true));

    player().coins = 499;
    counts.usefulWareDeathsCount = 3;
    counts.positiveReputationChangesCount = 9;
    Step();
    // Goals are judged anew in each step, so one that was met can be lost again. With 9 satisfied
    // customers the third goal still holds, but the seventh does not.
    EXPECT_THAT(amounts(), ElementsAre(499, 1, 9, 3, 2, 5, 9, 5));
    EXPECT_THAT(completed(), ElementsAre(false, false, true, false, true, false, false, true));

    for (int32_t i = 0; i < Goals; ++i) Progress(i).isForcedFailed = true;
    Step();
    EXPECT_THAT(amounts(), ElementsAre(0, 0, 0, 3, 0, 0, 0, 0)) << "a loss is forced by losing the limit";
    EXPECT_THAT(completed(), Each(false));

    for (int32_t i = 0; i < Goals; ++i) Progress(i).isForcedCompleted = true;
    Step();
    // The failure flags from above are still set, so this also checks which flag prevails. Each
    // figure jumps to its target, except for the fourth goal, where completion means 0 losses.
    EXPECT_THAT(amounts(), ElementsAre(500, 2, 4, 0, 2, 6, 10, 5)) << "completion wins over failure";
    EXPECT_THAT(completed(), Each(true));
    for (int32_t i = 0; i < Goals; ++i) EXPECT_FALSE(Progress(i).endGame);
}

TEST_F(WholeMatch, GoalsCountMergesKillsAndLosses) {
    StartQuiet(R"(
swat: !InstantDeathEffectRef
wrapped_swat: !SetEffectRef {effectRefs: [swat]}
broom: !ConsumableRef {unitRef: {}, effect: !SetEffectRef {effectRefs: [!InstantDeathEffectRef {tags: [cleanse]}]}}
mission:
  like: _mission
  conditions:
    - !MissionConditionKillHarmfulRef {amount: 1}
    - !MissionConditionDoNotLoseWaresRef {amount: 1}
    - !MissionConditionMergeWaresRef {amount: 1}
    - !MissionConditionCreateWaresOfTireRef {amount: 1, destTier: 3}
)");
    const auto completed = [&] {
        return std::vector{Progress(0).isCompleted, Progress(1).isCompleted, Progress(2).isCompleted,
                           Progress(3).isCompleted};
    };
    // The second goal stays met, because a harmful ware that dies is not a loss for the player.
    CastAndStep("wrapped_swat", Put(0, "mould"));
    EXPECT_THAT(completed(), ElementsAre(false, true, false, false)) << "a kill without the tag counts for nothing";

    // The broom's effect carries the cleanse tag, also inside a set of effects, so this kill
    // counts for the first goal.
    controller().UseConsumable(0, Put(1, "mould"));
    Put(2, "dough");
    Put(3, "dough");
    controller().Merge(2, 3);
    Flush();
    EXPECT_THAT(completed(), ElementsAre(true, true, true, false));

    // The merge above left a bun in slot 3. Joining it with this one makes the ware of tier 3,
    // while the death of the apple is the first useful loss and breaks the limit of 1.
    Put(2, "bun");
    world().Merge(0, 2, 3);
    CastAndStep("wrapped_swat", Put(4, "apple"));
    EXPECT_THAT(completed(), ElementsAre(true, false, true, true));
}

TEST_F(WholeMatch, LeftoversAreTransformedInOneWaveAndCollectedInTheNext) {
    auto slow = Testing::MakeShopSetup("mission: {like: _mission}");
    slow.completion = {.maxItemAutoCollectionTimespanPerItem = 0.5f,
                       .maxAllItemsAutoCollectionTimespan = 60,
                       .delayAfterFirstTransformation = 1};
    StartWith(slow);
    for (const int32_t slotId : {0, 5, 9}) Put(slotId, "bun", "superb");
    StartCompletion();

    std::vector<std::pair<int32_t, int32_t>> transformedAndPaid;
    // The offset of a quarter second puts each sample midway between two events, which fall on
    // half seconds, so a step more or less does not change the table.
    Step(Second / 4);
    for (int32_t half = 0; half < 7; ++half, Step(Second / 2)) {
        transformedAndPaid.emplace_back(3 - CountWares("superb bun"), player().coins);
    }
    using P = std::pair<int32_t, int32_t>;
    // Samples are taken at 0.25 s, 0.75 s and so on. The first bun changes at once, the second
    // after the delay of 1 s and the third at 1.5 s. Payment starts only after that, at 2, 2.5 and
    // 3 s, with 10 coins for each bun.
    EXPECT_THAT(transformedAndPaid, ElementsAre(P(1, 0), P(1, 0), P(2, 0), P(3, 0), P(3, 10), P(3, 20), P(3, 30)));
}

TEST_F(WholeMatch, SkippingTheCompletionCollectsEverythingInTwoSteps) {
    StartQuiet();
    for (int32_t slotId = 0; slotId < 16; ++slotId) Put(slotId, "dough");
    controller().SkipCompletion();
    Flush();
    EXPECT_FALSE(state().completionForced) << "declined during play";

    // The same command is accepted now, because an empty queue lets the match go on to its
    // completion.
    state().customerQueue.incoming.clear();
    controller().SkipCompletion();
    Flush();
    Step(2);
    EXPECT_EQ(state().phase, WorldPhase::ResultAwait);
    EXPECT_EQ(player().coins, 16);
}

TEST_F(WholeMatch, TheCompletionSurvivesWaresThatAreMovedUnderIt) {
    StartQuiet();
    for (const int32_t slotId : {0, 1, 2}) Put(slotId, "penny");
    StartCompletion();
    // This step draws up the list of leftovers, so the changes below hit entries that already
    // exist.
    Step();
    const auto& entries = *player().itemAutoCollectionStates;
    world().MoveItem(entries[1].slotId, 10);
    Put(entries[2].slotId, "loaf");
    PlayOut();
    // Only the first penny is paid. The second is no longer in its listed slot, and the loaf that
    // replaced the third is not the ware that was listed, so its 5 coins are not paid either.
    EXPECT_EQ(player().coins, 1);
}

// A leftover's slot found empty when its turn comes waits for the ware on its way there, and that one is paid too.
TEST_F(WholeMatch, AWareThatLandsInASlotEmptiedUnderTheCompletionIsStillPaid) {
    auto slow = Testing::MakeShopSetup("mission: {like: _mission}");
    slow.completion = {.maxItemAutoCollectionTimespanPerItem = 0.5f,
                       .maxAllItemsAutoCollectionTimespan = 60,
                       .delayAfterFirstTransformation = 1};
    StartWith(slow);
    for (const int32_t slotId : {0, 5, 9}) Put(slotId, "bun", "superb");
    StartCompletion();
    Step();
    // The step above has already transformed entry 0, so entry 1 is the next whose turn is still
    // to come.
    const int32_t emptied = player().itemAutoCollectionStates->at(1).slotId;
    world().CleanupSlot(emptied);
    world().DeliverWareItem(0, FVector2::zero(), emptied, Ref("bun"), Ref<WareQualityRef>("superb"), 2000, {});
    EXPECT_THAT(PlayOut(), ElementsAre(8, 32, 16));
    // Three superb buns at 10 each, the delivered one included.
    EXPECT_EQ(player().coins, 30);
    EXPECT_EQ(CountWares("superb bun"), 0);
}

TEST_F(WholeMatch, EachOfTwoPlayersGetsAResultAndOnlyTheirOwnLeftovers) {
    auto duel = Testing::MakeShopSetup("mission: {like: _mission}");
    duel.parameters.players.push_back(duel.parameters.players.front());
    StartWith(duel);
    Put(0, "dough");
    world().CreateWareInSlot(1, 1, Ref("bun"), world().defaultWareQuality(), {});
    // Having abandoned decides the second player's result but not the payment: the bun on the
    // board still brings that player 5 coins.
    world().GetPlayer(1).hasAbandoned = true;
    PlayOut();
    EXPECT_THAT(state().gameplayResults.results, ElementsAre(GameplayResults::Won, GameplayResults::Lost));
    EXPECT_EQ(player().coins, 1);
    EXPECT_EQ(world().GetPlayer(1).coins, 5);
    EXPECT_FALSE(ArePlayersAllies(world(), 0, 1));
}

TEST_F(WholeMatch, AQuickBotDoesBetterThanASlowOne) {
    const auto shop = Testing::MakeShopSetup(R"(
mission:
  like: _mission
  spawners: [oven]
  customerCount: 6
  qualityRequests: [common, common, fine]
  conditions: [!MissionConditionSellWaresRef {amount: 6}]
)");
    const auto winsAt = [&](int32_t paceMS) {
        int32_t wins = 0;
        for (int32_t seed = 1; seed <= 5; ++seed) {
            // The shop is copied for each attempt, so only the seed differs between them and both
            // paces face the same five matches.
            auto seeded = shop;
            seeded.seed = seed * 7919;
            Testing::HeadlessMatch attempt(seeded);
            Testing::Bot bot(attempt.controller(), *shop.parameters.configRef, {.paceMS = paceMS});
            EXPECT_TRUE(attempt.PlayToEnd(bot));
            wins += attempt.isWon();
        }
        return wins;
    };
    // One loss in five is tolerated for the quick bot, whereas the slow one must not win at all.
    EXPECT_GE(winsAt(600), 4);
    EXPECT_EQ(winsAt(8000), 0);
}

class EnchantedMatch : public ShopTest {
protected:
    // Starts a new match in the enchanted shop with the given seed and the same stock of every
    // consumable. The shop is built once and then copied, so changes to a match's settings do not
    // reach the next. Players must be created after this call, since they take the controller of
    // the current match.
    void Begin(int32_t seed, int32_t stock = 3) {
        static const auto enchanted = Testing::MakeShopSetup(Testing::EnchantedShopContent());
        auto seeded = enchanted;
        seeded.seed = seed;
        for (auto& [consumable, count] : seeded.parameters.players.front().consumables) count = stock;
        StartWith(seeded);
    }

    /// The slots that more than one living ware claims, or whose living ware the board does not show.
    std::vector<int32_t> DisputedSlots() {
        std::vector<int32_t> disputed;
        for (const auto& [id, ware] : state().wareItems) {
            // Wares that are dead or not in a slot may still be listed and claim nothing.
            const bool isLive = ware->isInSlot && world().GetUnit(id).HasHealth();
            // A slot refers to one ware. If wares A and B both name slot 4 and the slot shows B,
            // then A is the mismatch and 4 is reported.
            if (isLive && world().GetSlot(ware->slotId).wareState != ware) disputed.push_back(ware->slotId);
        }
        return disputed;
    }
};

TEST_F(EnchantedMatch, RandomInputNeverBreaksTheWorld) {
    for (int32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        Begin(seed * 104729, 40);
        Testing::RandomPlayer monkey(controller(), seed);
        StepUntil([&] {
            EXPECT_THAT(DisputedSlots(), IsEmpty());
            monkey.Play(world());
            // Stopping at the first failure keeps a broken board from being reported again in
            // every later frame.
            return world().isAllFinished() || HasFailure();
        });
        for (const ConsumableState& stock : player().consumables) EXPECT_GE(stock.count, 0);
    }
}

// These hashes hold on every processor and at every optimisation level. A deliberate change of the simulation's rules
// or of the enchanted shop changes them; anything else that does would also break replays.
TEST_F(EnchantedMatch, RecordedMatchesReplayBitForBit) {
    Base::Set<std::string> kinds;
    // Plays a match to its end and folds the dump of every 20th frame, and that of the final
    // state, into one number. Multiplying by 31 makes the order of the dumps count, and unsigned
    // overflow simply wraps. The effects are noted in every frame, because one that lives briefly
    // could fall between two dumps.
    const auto play = [&](Testing::IPlayer&& someone) {
        uint32_t hash = 0;
        int32_t frame = 0;
        StepUntil([&] {
            for (const auto& [id, effect] : state().effects) kinds.Add(ClassNameOf(*effect));
            if (frame++ % 20 == 0) hash = hash * 31 + Base::StableHash(DumpWorld(state()));
            someone.Play(world());
            return world().isAllFinished();
        });
        return hash * 31 + Base::StableHash(DumpWorld(state()));
    };
    Begin(1234);
    EXPECT_EQ(play(Testing::Bot(controller(), *setup.parameters.configRef, {.usesConsumables = true})), 727031971u);
    Begin(987654);
    EXPECT_EQ(play(Testing::RandomPlayer(controller(), 1)), 3572029047u);
    Begin(2000000000);
    EXPECT_EQ(play(Testing::RandomPlayer(controller(), 2)), 1150786758u);
    // The count covers all three matches together. It guards the hashes' reach: if some effect no
    // longer occurred, they would say nothing about it.
    EXPECT_EQ(kinds.count(), 34) << "every kind of effect takes part: " << testing::PrintToString(kinds.ToList());
}

TEST_F(EnchantedMatch, OnlyTheSeedAndTheInputsDecideTheState) {
    const auto dumpAfter = [&](int32_t seed, int32_t framesPerUpdate) {
        Begin(seed);
        for (int32_t round = 0; round < 10; ++round) {
            controller().Merge(round, round + 1);
            controller().UseConsumable(3, 0);
            // Both update sizes used below, 1 and 30, divide 60, so each round's commands are
            // given at the same frame whichever is chosen.
            for (int32_t frame = 0; frame < 60; frame += framesPerUpdate) Step(framesPerUpdate);
        }
        return DumpWorld(state());
    };
    // Lists just the wares by slot. The clock starts from the seed and is part of the dump, so
    // whole dumps of two seeds would differ even if play were the same.
    const auto board = [&] {
        std::string wares;
        for (const auto& [id, slot] : state().slots) wares += WareIn(id) + ",";
        return wares;
    };
    const std::string frameByFrame = dumpAfter(5000, 1);
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing two complete dumps.
    EXPECT_TRUE(dumpAfter(5000, 30) == frameByFrame);

    const std::string firstBoard = board();
    dumpAfter(5001, 30);
    EXPECT_NE(board(), firstBoard);
}

TEST_F(EnchantedMatch, OneSimulationStepsTwoStatesWithoutMixingThem) {
    Begin(5000);
    const FullSimulation& simulation = match->simulation();
    // The twin has the seed of the running match and must end equal to it. The other state has a
    // different seed and is there only to disturb.
    const auto twin = simulation.initialWorldStateFactory->Create(5000);
    const auto other = simulation.initialWorldStateFactory->Create(77);
    simulation.worldSimulation->AdvanceWorldState(twin, 0, {});
    for (int32_t frame = 0; frame < 10 * Second; ++frame) {
        // The foreign state is stepped between the twin's steps, so anything the simulation object
        // kept from one call to the next would carry over into the twin and show in the dump.
        simulation.worldSimulation->AdvanceWorldState(other, 25, {});
        simulation.worldSimulation->AdvanceWorldState(twin, 25, {});
        Step();
    }
    EXPECT_TRUE(DumpWorld(*twin) == DumpWorld(state()));
}

}  // namespace
}  // namespace Qev::Qaz::Game::Simulation
