/*
 * Checks what a player gains around matches: missions and regions, decor, customer relationships,
 * quests, tutorials and dialogs. Matches are not simulated here; FinishMatch applies made-up
 * stats, and the tests then compare balances, quest progress and error texts. Quest tests often
 * put a single quest into slot 0, so that its progress can be read without others in the way.
 * Expected balances start from the fixture's 100 coins, 20 gems and 5 lives, changed by what the
 * test itself does.
 */
#include "rules/progress/quest_trackers.h"
#include "rules/rule_exception.h"
#include "support/rules/rules_fixture.h"

namespace Qev::Qaz::Portable {
namespace {

using namespace std::chrono_literals;
using namespace Testing;
using namespace testing;

class Progress : public RulesTest {
protected:
    IMissionsRules& missions() const { return rules->missions(); }
    IQuestsRules& quests() const { return rules->quests(); }
    const MissionRegionRef& bakery() const { return Get<MissionRegionRef>("bakery"); }
    int64_t ProgressIn(int slot) const { return quests().GetCurrentDailyQuests().at(slot)->questProgress; }
    void Upgrade(const char* decor) const { rules->decor().Upgrade(Get<DecorRef>(decor)); }

    std::vector<std::string> DailyQuests() const {
        std::vector<std::string> ids;
        for (const auto& slot : quests().GetCurrentDailyQuests()) ids.push_back(slot->questId);
        return ids;
    }

    // A lost match, so quests advance by the served millers while the missions stay where they
    // were.
    void Serve(int customers) {
        const auto stats = QuietMatch();
        stats->statistics->servedCustomers = {{"miller", customers}};
        FinishMatch("bakery_0", false, stats);
    }

    // OnlyTheQuest goes in before the entry for the_quest, and slot 0 of the new player then holds
    // the quest under test.
    void NewPlayerWithQuest(const std::string& quest) { NewPlayer({OnlyTheQuest(), "the_quest: " + quest}); }
};

TEST_F(Progress, AWinReturnsTheLifeAndPaysTheFirstWinRewardsOnce) {
    const auto stats = QuietMatch();
    stats->coins = 25;
    // The balance is what is left after the match, not what was used: 0 takes away the one cookie
    // that the player had.
    stats->consumableBalance = {{"cookie", 0}};
    stats->reputationChanges = {{"miller", 4}};
    stats->statistics->servedCustomers = {{"miller", 2}};

    missions().HandleMissionStart(Get<MissionRef>("bakery_0"));
    EXPECT_EQ(Count("lives"), 4);
    // The start costs one life and 2 of the 10 energy.
    EXPECT_EQ(Count("energy"), 8);
    FinishMatch("bakery_0", true, stats);
    EXPECT_EQ(Count("lives"), 5);
    EXPECT_EQ(Count("coins"), 125);
    EXPECT_EQ(Count("gems"), 23);
    EXPECT_EQ(Count("cookie"), 1) << "one used in the match, one won";
    EXPECT_EQ(ProgressIn(0), 2);
    EXPECT_EQ(rules->customers().GetRelationshipPoints(Get<CustomerRef>("miller")), 4);

    FinishMatch("bakery_0", true);
    // A second win of the same mission pays no gems and does not count as another win in the
    // region.
    EXPECT_EQ(Count("gems"), 23);
    EXPECT_EQ(missions().GetWinsCountInRegion(bakery()), 1);
    EXPECT_EQ(ErrorOf([&] { missions().GiveMissionRewards(Get<MissionRef>("bakery_0")); }),
              "CanGiveMissionRewards error code: 1");
}

TEST_F(Progress, AMissionThatCannotStartTakesNothing) {
    EXPECT_EQ(ErrorOf([&] { missions().HandleMissionStart(Get<MissionRef>("harbour_0")); }),
              "Can't start level harbour_0");
    rules->inventory().Take({{"lives", 5}});
    // CanStartMission does not look at lives, so it is the start itself that fails. It must leave
    // the energy alone, or the player would pay for a match that never began.
    EXPECT_TRUE(missions().CanStartMission(Get<MissionRef>("bakery_0")));
    EXPECT_EQ(ErrorOf([&] { missions().HandleMissionStart(Get<MissionRef>("bakery_0")); }),
              "InvalidOperationException: no more lives left");
    EXPECT_EQ(Count("energy"), 10);
}

TEST_F(Progress, WinsWalkThroughARegionThenRepeatItsLastMissionsAndOpenTheNext) {
    const auto& harbourTab = Get<BottomBarTabRef>("harbour_tab");
    EXPECT_EQ(missions().GetLastFinishedMission(), nullptr);
    EXPECT_EQ(missions().GetLastUnlockedRegion().id, "bakery");
    EXPECT_TRUE(rules->bottomBarLocksRules().IsLockActive(harbourTab));

    // The loss before each win checks that losing does not move the player on. The first two
    // missions are played once; after bakery_3 the last two take turns.
    for (const char* expected : {"bakery_0", "bakery_1", "bakery_2", "bakery_3", "bakery_2", "bakery_3", "bakery_2"}) {
        FinishMatch(expected, false);
        ASSERT_EQ(missions().GetNextMission(bakery()).id, expected);
        FinishMatch(expected, true);
    }
    EXPECT_TRUE(missions().IsFinished(bakery()));
    // The furthest mission counts and not the latest win, which was bakery_2.
    EXPECT_EQ(missions().GetLastFinishedMission()->id, "bakery_3");
    EXPECT_EQ(missions().GetLastUnlockedRegion().id, "harbour");
    EXPECT_FALSE(rules->bottomBarLocksRules().IsLockActive(harbourTab));
    EXPECT_TRUE(rules->bottomBarLocksRules().IsLockActive(Get<BottomBarTabRef>("future_tab")));
    FinishMatch("harbour_0", true);
    EXPECT_EQ(missions().GetLastFinishedMission()->id, "harbour_0");
}

TEST_F(Progress, ARegionWithNothingToReplayRunsOutOfMissions) {
    // Played once up to the last mission, or to an index past the list.
    for (const char* lastPlayedOnce : {"0", "7", "2147483647"}) {
        SCOPED_TRACE(lastPlayedOnce);
        // Doubled braces come out of Format as single ones, so the YAML braces survive and {0} is
        // replaced.
        NewPlayer(
            {Base::Format("harbour: !MissionRegionRef {{order: 2, lastNonReplayableMissionIndex: {0}, "
                          "missions: [harbour_0]}}",
                          lastPlayedOnce)});
        const auto& harbour = Get<MissionRegionRef>("harbour");
        EXPECT_EQ(missions().FindNextMission(harbour), &Get<MissionRef>("harbour_0"));
        EXPECT_FALSE(missions().IsFinished(harbour));
        FinishMatch("harbour_0", true);
        EXPECT_TRUE(missions().IsFinished(harbour));
        // The two lookups differ when nothing is left: FindNextMission gives null, while
        // GetNextMission throws.
        EXPECT_EQ(missions().FindNextMission(harbour), nullptr);
        EXPECT_THROW(missions().GetNextMission(harbour), Base::IndexOutOfRangeException);
    }
    // Below the first mission every mission repeats, as with no mission played once.
    for (const char* lastPlayedOnce : {"-1", "-5", "-2147483648"}) {
        SCOPED_TRACE(lastPlayedOnce);
        NewPlayer({Base::Format("harbour: !MissionRegionRef {{order: 2, lastNonReplayableMissionIndex: {0}, "
                                "missions: [harbour_0, harbour_1]}}",
                                lastPlayedOnce),
                   "harbour_1: !MissionRef {regionRef: harbour, indexInRegion: 1, order: 6}"});
        const auto& harbour = Get<MissionRegionRef>("harbour");
        // The count is the index plus one, but never below zero: -5 would otherwise give -4.
        EXPECT_EQ(missions().GetNonReplayableMissionCount(harbour), 0);
        for (const char* expected : {"harbour_0", "harbour_1", "harbour_0", "harbour_1", "harbour_0"}) {
            ASSERT_EQ(missions().FindNextMission(harbour), &Get<MissionRef>(expected));
            FinishMatch(expected, true);
        }
    }
}

TEST_F(Progress, ARegionsRewardComesEachIntervalAndGrowsWithItsDecor) {
    const auto& harbour = Get<MissionRegionRef>("harbour");
    EXPECT_EQ(ErrorOf([&] { missions().ClaimRegionPersistentReward(bakery()); }),
              "CanClaimRegionPersistentReward error code: 2");
    loop.Jump(1h);
    // The hour is over, but a locked region is refused all the same.
    EXPECT_EQ(missions().CanClaimRegionPersistentReward(harbour),
              CanClaimRegionPersistentRewardCheckFlags::RegionLocked);
    EXPECT_EQ(Listed(missions().GetRegionPersistentReward(harbour)), "coins=30") << "it has no decor";

    Upgrade("oven");
    missions().ClaimRegionPersistentReward(bakery());
    // Oven level 1 raises the reward of 10 to 12.5, paid as 13, so the balance is 83.
    EXPECT_EQ(Count("coins"), 100 - 30 + 13) << "a quarter of 10 rounds up";
    // Claiming starts the interval of an hour again in full.
    EXPECT_EQ(missions().GetSecondsLeftToNextRegionPersistentReward(bakery()), 3600);
}

TEST_F(Progress, ADecorIsBoughtLevelByLevelAndEntersTheMatchesOfItsRegion) {
    Upgrade("oven");
    Upgrade("oven");
    Upgrade("lantern");
    // The two oven levels cost 30 and 60 and the lantern 10, which uses up the 100 coins.
    EXPECT_EQ(Count("coins"), 0);
    EXPECT_THAT(ErrorOf([&] { Upgrade("oven"); }), AllOf(HasSubstr("oven"), HasSubstr("AlreadyMaxLevel")));
    EXPECT_THAT(ErrorOf([&] { Upgrade("lantern"); }), HasSubstr("CantPayPrice"));
    EXPECT_THAT(rules->decor().GetListOfDecorsForRegion(nullptr), SizeIs(2));

    const auto home = PlayerMatchmakingRules::GetStartMatchSimulationPlayerParameters(*rules, "bakery_0");
    EXPECT_THAT(home.decorLevels, ElementsAre(Pair("lantern", 1), Pair("oven", 2)));
    EXPECT_THAT(home.globalEffects, ElementsAre("hot_oven"));
    const auto away = PlayerMatchmakingRules::GetStartMatchSimulationPlayerParameters(*rules, "harbour_0");
    // Decor of another region is still listed, but at level 0 and without its global effects.
    EXPECT_THAT(away.decorLevels, ElementsAre(Pair("lantern", 0), Pair("oven", 0)));
    EXPECT_THAT(away.globalEffects, IsEmpty());
}

TEST_F(Progress, ARelationshipNeedsPointsAndThenItsPrice) {
    using enum UpgradeCustomerErrorCode;
    ICustomerRules& customers = rules->customers();
    const auto& miller = Get<CustomerRef>("miller");
    EXPECT_EQ(customers.CanUpgradeRelationshipLevel(Get<CustomerRef>("sailor")), NotUnlocked);
    customers.ChangeRelationshipPoints(miller, -3);
    // Nine points at most, one short of the ten that the first upgrade needs.
    customers.ChangeRelationshipPoints(miller, 9);
    EXPECT_EQ(ErrorOf([&] { customers.UpgradeRelationshipLevel(miller); }),
              "Failed to upgrade miller relationship level with reason NotEnoughRelationshipPoints");

    customers.ChangeRelationshipPoints(miller, INT32_MAX);
    // Points stop at what the next level needs. Adding the largest int to the points already held
    // must not wrap round to a negative number.
    EXPECT_EQ(customers.GetRelationshipPoints(miller), 10);
    customers.UpgradeRelationshipLevel(miller);
    // The upgrade costs 40 coins, uses up the points and finishes customer_step as a side effect.
    EXPECT_EQ(Count("coins"), 60);
    EXPECT_EQ(customers.GetRelationshipPoints(miller), 0);
    EXPECT_EQ(customers.GetNextRelationshipPoints(miller), 20);
    EXPECT_THAT(state->tutorial.finishedTutorials, ElementsAre("customer_step"));

    customers.ChangeRelationshipPoints(miller, 20);
    // The points are complete now, so the check gets as far as the price, which is more than the
    // 60 coins left.
    EXPECT_EQ(customers.CanUpgradeRelationshipLevel(miller), CantPayPrice);
    // A level past the end is cut to the highest one, 2.
    customers.Cheat_SetRelationshipLevel(miller, 99);
    EXPECT_EQ(customers.GetRelationshipLevel(miller), 2);
    EXPECT_EQ(customers.CanUpgradeRelationshipLevel(miller), AlreadyMaxLevel);
}

TEST_F(Progress, AfterUtcMidnightOnlyClaimedQuestsAreReplaced) {
    const std::vector<std::string> monday = DailyQuests();
    EXPECT_THAT(std::set(monday.begin(), monday.end()), SizeIs(3));
    EXPECT_EQ(ErrorOf([&] { quests().ClaimRewardForDailyQuest(1); }),
              "CanClaimRewardForDailyQuest error code: 4; questSlot: 1");
    // Nine millers are enough to finish the quest in slot 1, which could not be claimed before.
    Serve(9);
    quests().ClaimRewardForDailyQuest(1);
    EXPECT_EQ(Count("gems"), 21);
    EXPECT_THAT(state->tutorial.finishedTutorials, ElementsAre("quest_step"));
    EXPECT_EQ(quests().CanClaimRewardForDailyQuest(1), CanClaimRewardForDailyQuestCheckFlags::AlreadyClaimed);
    EXPECT_EQ(quests().CanClaimRewardForDailyQuest(3), CanClaimRewardForDailyQuestCheckFlags::SlotIndexOutOfRange);

    // Half a second past midnight changes nothing yet; the replacement comes at the first full
    // second.
    SetTime("2024-01-16 00:00:00.5");
    quests().ResetCompletedDailyQuests();
    EXPECT_EQ(DailyQuests(), monday);
    SetTime("2024-01-16 00:00:01");
    quests().ResetCompletedDailyQuests();
    // The new quest must differ from all three of the day before, not just from the claimed one.
    EXPECT_THAT(DailyQuests(), ElementsAre(monday[0], Not(AnyOfArray(monday)), monday[2]));
    EXPECT_EQ(quests().GetTimeLeftForQuestsReset(), 24h - 1s);
    Serve(1);
    // The quest in slot 0 was not claimed and so outlived midnight. It stands at its target of 5:
    // nine customers counted as five, and the tenth adds nothing. The new quest in slot 1 starts
    // from zero.
    EXPECT_EQ(ProgressIn(0), 5);
    EXPECT_EQ(ProgressIn(1), 1);
}

TEST_F(Progress, OneQuestADayCanBeReplacedForFree) {
    const std::vector<std::string> before = DailyQuests();
    Serve(2);
    quests().ReplaceQuest(0);
    // The second replacement of the day is ignored without an error, and slot 1 keeps its quest.
    quests().ReplaceQuest(1);
    EXPECT_THAT(DailyQuests(), ElementsAre(Not(AnyOfArray(before)), before[1], before[2]));
    EXPECT_EQ(ProgressIn(0), 0);

    loop.Jump(13h);
    // The rules are built again over the same state on the next day, and the free replacement is
    // back.
    RebuildRules();
    EXPECT_FALSE(quests().IsQuestReplaceUsed());
}

TEST_F(Progress, ReplacingAQuestWithoutATargetReportsItDone) {
    struct RefreshLog final : GameAnalyticsDummy {
        void LogQuestRefreshEvent(const std::string& oldQuestId, float progress, const std::string&, int) override {
            refreshes.push_back(Base::Format("{0} {1}", oldQuestId, progress));
        }
        std::vector<std::string> refreshes;
    };
    const auto log = std::make_shared<RefreshLog>();
    // The rules are given their analytics when they are built, so the log must be in place before
    // NewPlayer.
    analytics = log;
    // With a target of 0, progress as a share would be a division by zero; it is reported as 1.
    // The high weight makes the_quest the likely roll, and the assertion below makes sure of it
    // before the replacement.
    NewPlayer({OnlyTheQuest(), "the_quest: {like: _daily, weight: 1000, count: 0}\nnext_quest: {like: _daily}"});
    ASSERT_THAT(DailyQuests(), ElementsAre("the_quest"));
    quests().ReplaceQuest(0);
    EXPECT_THAT(log->refreshes, ElementsAre("the_quest 1"));
}

TEST_F(Progress, AQuestIsRolledOnlyWithinItsRangeOfMissions) {
    NewPlayer({OnlyTheQuest(), R"(
early: {like: _daily, missionMax: 2}
late: {like: _daily, missionMin: 2, missionMax: 3})"});
    const auto rollAfterWinning = [&](const char* mission) {
        FinishMatch(mission, true);
        // Quests already in the state would be kept, so they are cleared and the rules built again
        // to force a new roll.
        state->quests.activeQuests.clear();
        RebuildRules();
        return DailyQuests();
    };
    // Counted in missions won, missionMin is inclusive and missionMax exclusive. At one, early
    // fits; at two, early has ended and late begun; at three, late has ended too and the roll
    // fails.
    EXPECT_THAT(rollAfterWinning("bakery_0"), ElementsAre("early"));
    EXPECT_THAT(rollAfterWinning("bakery_1"), ElementsAre("late"));
    EXPECT_EQ(ErrorOf([&] { rollAfterWinning("bakery_2"); }), "SuitableQuests: 7rollItem: null excludedTags:");
}

TEST_F(Progress, AStoryQuestIsGrantedOnceAndLeavesWhenClaimed) {
    rules->inventory().Give("story_quest", 1);
    // Granting a quest that is already active adds no second slot.
    rules->inventory().Give("story_quest", 1);
    EXPECT_THAT(quests().GetCurrentStoryQuests(), SizeIs(1));
    // Slots are looked up by number. The quest was given 1, so 0 finds nothing.
    EXPECT_EQ(quests().CanClaimRewardForStoryQuest(0), CanClaimRewardForStoryQuestCheckFlags::FindQuestFailed);
    EXPECT_EQ(quests().CanClaimRewardForStoryQuest(1), CanClaimRewardForStoryQuestCheckFlags::QuestNotFinished);

    Upgrade("lantern");
    // Claiming pays 7 gems and removes the slot, while the record that the quest was completed
    // stays.
    quests().ClaimRewardForStoryQuest(1);
    Upgrade("oven");  // Reaches the tracker of the slot that has just gone.
    // A completed story quest is not granted again, so the list below stays empty.
    rules->inventory().Give("story_quest", 1);
    EXPECT_EQ(Count("gems"), 27);
    EXPECT_THAT(quests().GetCurrentStoryQuests(), IsEmpty());
    EXPECT_TRUE(quests().IsStoryQuestCompleted(Get<DailyQuestRef>("story_quest")));
}

TEST_F(Progress, EachGameplayTaskCountsItsOwnFigureOfAMatch) {
    // Tasks read the same stats through their own filters. SellTier from tier 2 counts loaf and
    // cake, 5 + 20 = 25; the bread category counts bun and loaf, 1 + 5 = 6; the locals are the
    // miller's 3 of the 13 customers. TakePlace gives 1 when both mode and place fit the match,
    // and 0 otherwise.
    const std::vector<std::pair<std::string, int>> cases = {
        {"CollectCoinsRef", 300},
        {"CollectCoinsInOneMissionRef", 300},
        {"CollectConcreteCollectiblesRef {collectibles: [cookie]}", 4},
        {"EarnTipsRef", 17},
        {"MergeToTierRef {tier: 2}", 6},
        {"MergeToTierRef {tier: 1}", 0},
        {"SellTierRef {minTier: 2}", 25},
        {"SellWareCategoryRef {category: bread}", 6},
        {"SellWareItemRef {item: loaf}", 5},
        {"SellWareQualityItemRef {qualityRefs: [{id: fine}]}", 8},
        {"ServeCustomerCategoryRef {customerCategory: locals}", 3},
        {"ServeCustomersRef", 13},
        {"UseConsumableRef {consumable: cookie}", 2},
        {"KillHarmfulRef", 9},
        {"SummonBuildingRef", 40},
        {"TakePlaceRef {mode: Pvp, requiredPlaces: [1]}", 1},
        {"TakePlaceRef {mode: Any, requiredPlaces: [2]}", 0},
        {"TakePlaceRef {mode: Code}", 0},
        {"ThroneHealthRef", 0},
    };
    // The cake has a high tier but no bread category, which tells the tier filter from the
    // category filter.
    std::string tasks = "cake: !WareRef {tier: 3}\n";
    for (size_t i = 0; i < cases.size(); ++i) tasks += Base::Format("task{0}: !GameplayTask{1}\n", i, cases[i].first);
    NewPlayer({tasks});
    const auto stats = QuietMatch();
    stats->tips = 17;
    *stats->statistics = {
        .soldQualities = {{"fine", 8}, {"plain", 18}},
        .soldItems = {{"bun", 1}, {"loaf", 5}, {"cake", 20}},
        .mergedItemsTear2Count = {{2, 6}, {3, 1}},
        .collectedCollectibles = {{"cookie", 4}, {"star", 1}},
        .usedConsumables = {{"cookie", 2}, {"mirror", 1}},
        .servedCustomers = {{"miller", 3}, {"sailor", 10}},
        .totalItemsSummoned = 40,
        .maxCoinsCollected = 300,
        .destroyHarmfulEffectUseCount = 9,
    };

    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& task = content->Get<DailyQuestTaskGameplayRef>(Base::Format("task{0}", i));
        // The tracker is asked directly for the count of one match, so no quest target cuts the
        // figure off.
        const int count =
            GetGameplayTaskTracker(&task, *content)->GetCount(matchContext, ResultOf("bakery_0", true, stats));
        EXPECT_EQ(count, cases[i].second) << cases[i].first;
    }
}

TEST_F(Progress, GameplayQuestsAddUpKeepTheBestMatchOrCountQualifyingMatches) {
    // The three matches bring 30, 50 and 40 coins. Added up they make 120, cut to the target of
    // 100; the best one alone gives 50. The composite quest wants 40 coins and 5 tips in the same
    // match, which the third one reaches: the first is short of coins and the second of tips.
    const std::pair<const char*, int> cases[] = {
        {"!DailyQuestGameplaySimpleRef {weight: 1, count: 100, gameplayTask: !GameplayTaskCollectCoinsRef {}}", 100},
        {"!DailyQuestGameplaySimpleRef {weight: 1, count: 100, gameplayTask: !GameplayTaskCollectCoinsInOneMissionRef "
         "{}}",
         50},
        {"!DailyQuestGameplayCompositeRef {weight: 1, count: 9, gameplayTasks: {earn: 40, tip: 5}}\n"
         "earn: !GameplayTaskCollectCoinsRef\ntip: !GameplayTaskEarnTipsRef",
         1},
    };
    for (const auto& [quest, expected] : cases) {
        NewPlayerWithQuest(quest);
        for (const auto& [coins, tips] : {std::pair{30, 9}, {50, 4}, {40, 5}}) {
            const auto stats = QuietMatch();
            stats->statistics->maxCoinsCollected = coins;
            stats->tips = tips;
            FinishMatch("bakery_0", false, stats);
        }
        EXPECT_EQ(ProgressIn(0), expected) << quest;
    }
}

TEST_F(Progress, AQuestOfMillionsIsClampedInSinglePrecisionAsTheBackendClampsIt) {
    // Past 16 million a float has no room for the last units of a count; client and backend must agree on the claim.
    const struct {
        int count;
        int served;
        int64_t progress;
        bool finished;
    } cases[] = {
        {16'777'216, 16'777'216, 16'777'216, true},
        {16'777'217, 16'777'217, 16'777'216, false},
        {30'000'000, 29'999'999, 30'000'000, true},
        {30'000'001, 29'999'999, 30'000'000, false},
    };
    for (const auto& [count, served, progress, finished] : cases) {
        SCOPED_TRACE(count);
        NewPlayerWithQuest(Base::Format("{{like: _daily, count: {0}}}", count));
        Serve(served);
        EXPECT_EQ(ProgressIn(0), progress);
        EXPECT_EQ(quests().CanClaimRewardForDailyQuest(0),
                  finished ? CanClaimRewardForDailyQuestCheckFlags::NoError
                           : CanClaimRewardForDailyQuestCheckFlags::QuestNotFinished);
    }
}

TEST_F(Progress, MetaQuestsFollowOnlyTheEventsThatFitThem) {
    // The same events run for each task. The 80 coins are 30 for the oven, 10 for the lantern and
    // 40 for the miller's level, and the key unlocks one customer. A target of 1000 lies beyond
    // these figures, so no progress is cut off.
    const std::pair<const char*, int> cases[] = {
        {"DecorUpgradeRef {}", 2},
        {"DecorUpgradeRef {decor: [oven_info]}", 1},
        {"DecorUpgradeRef {decor: [lantern]}", 1},
        {"CustomerUpgradeRef {}", 1},
        {"CustomerUpgradeRef {customer: sailor}", 0},
        {"SpendCurrencyRef {currency: coins}", 80},
        {"SpendCurrencyRef {currency: gems}", 0},
        {"UnlockCustomersRef {}", 1},
    };
    for (const auto& [task, expected] : cases) {
        NewPlayerWithQuest(Base::Format("!DailyQuestMetaRef {{weight: 1, count: 1000, metaTask: !MetaTask{0}}}", task));
        Upgrade("oven");
        Upgrade("lantern");
        rules->customers().ChangeRelationshipPoints(Get<CustomerRef>("miller"), 10);
        rules->customers().UpgradeRelationshipLevel(Get<CustomerRef>("miller"));
        rules->inventory().Give("harbour_key", 1);
        EXPECT_EQ(ProgressIn(0), expected) << task;
    }
}

TEST_F(Progress, AQuestThatNothingCanTrackIsRefusedByName) {
    // The error is thrown while the new player is set up, before a match or an upgrade could reach
    // the quest. A quest with no task at all is reported as null.
    const auto errorOf = [&](const char* quest) { return ErrorOf([&] { NewPlayerWithQuest(quest); }); };
    EXPECT_EQ(errorOf("!DailyQuestMetaRef {weight: 1, metaTask: !MetaTaskUpgradeCardRef {id: card}}"),
              "Cannot find suitable quest task tracker for meta task card");
    EXPECT_EQ(errorOf("!DailyQuestGameplaySimpleRef {weight: 1}"),
              "Cannot find suitable quest task tracker for gameplay task null");
}

TEST_F(Progress, ATutorialStepPaysOnceAndLeavesItsBindings) {
    // By id a_late comes before b_early, but by mmr it comes after, so the expected order below
    // shows that steps are sorted by mmr. The binding called inert names no step and must be left
    // out of the mission's list.
    NewPlayer({R"(
late_step: !GameplayTutorialStepRef
a_late: !MmrTutorialRef {mmr: 100, stepRef: late_step}
b_early: !MmrTutorialRef {mmr: 0, stepRef: basics_step}
bound: !MissionTutorialRef {missionRef: bakery_0, gameplayTutorialRef: basics_step}
inert: !MissionTutorialRef {missionRef: bakery_0})"});
    ITutorialRules& tutorial = rules->tutorial();
    const auto& basics = Get<GameplayTutorialStepRef>("basics_step");
    EXPECT_THAT(tutorial.GetModeStepsForMmr(100), ElementsAre(&basics, &Get<GameplayTutorialStepRef>("late_step")));
    EXPECT_THAT(tutorial.GetModeStepsForMission(Get<MissionRef>("bakery_0")), SizeIs(1));

    tutorial.FinishGameplayStep(basics);
    EXPECT_EQ(ErrorOf([&] { tutorial.FinishGameplayStep(basics); }),
              "Tutorial gameplay step 'basics_step' is already finished");
    // The step adds 5 coins and takes a gem. The refused second call changes neither.
    EXPECT_EQ(Count("coins"), 105);
    EXPECT_EQ(Count("gems"), 19);
    // At 99 the late step is still out of reach, and the basics step is done.
    EXPECT_THAT(tutorial.GetModeStepsForMmr(99), IsEmpty());
    EXPECT_THAT(tutorial.GetModeStepsForMission(Get<MissionRef>("bakery_0")), IsEmpty());
}

TEST_F(Progress, TheReminderCountsLossesAndMatches) {
    ITutorialRules& tutorial = rules->tutorial();
    // Each loss in this test is the first since the start, the show or the win, so RegisterFail
    // returns 2 all three times.
    EXPECT_EQ(tutorial.RegisterFail(), 2);
    tutorial.RegisterReminderShow();
    EXPECT_EQ(tutorial.RegisterFail(), 2);
    tutorial.RegisterWin();
    EXPECT_EQ(tutorial.RegisterFail(), 2);
    EXPECT_EQ(tutorial.GetGamesTillNextReminderShow(), 2);
}

TEST_F(Progress, DialogsWaitInOrderAndPayOnceUnlessManual) {
    // The negative order puts zero ahead of welcome. The dialog called aside names no type, so it
    // does not appear in the Meta list.
    NewPlayer({"zero: !DialogRef {dialogType: Meta, order: -1}\naside: !DialogRef {rewards: {coins: 1}}"});
    IDialogRules& dialogs = rules->dialogs();
    const auto& welcome = Get<DialogRef>("welcome");
    EXPECT_THAT(dialogs.GetNotFinishedDialogs(DialogTypes::Meta), ElementsAre(&Get<DialogRef>("zero"), &welcome));

    dialogs.Finish(welcome);
    EXPECT_EQ(ErrorOf([&] { dialogs.Finish(welcome); }), "CanFinishDialog error code: 1");
    EXPECT_THROW(dialogs.Finish(Get<DialogRef>("aside")), RuleException);
    // Finishing welcome paid 9. Neither its repeat nor the coin of aside is added, since both
    // calls were refused.
    EXPECT_EQ(Count("coins"), 109);
    EXPECT_THAT(dialogs.GetNotFinishedDialogs(DialogTypes::Meta), SizeIs(1));
}

}  // namespace
}  // namespace Qev::Qaz::Portable
