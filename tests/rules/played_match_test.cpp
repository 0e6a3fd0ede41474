/*
 * Plays a whole match from mission start to rewards, so that the rules, the simulation and the bot
 * are checked together against one set of content. Play takes the life, turns the player's state
 * into simulation parameters, has Simulate run the match, and feeds the reported stats back
 * through FinishMatch. Both rounds share one player, so the second starts from the coins, lives
 * and decor that the first left.
 */
#include "match/simulation/lockstep/offline_results.h"
#include "support/bot/headless_match.h"
#include "support/rules/rules_fixture.h"

namespace Qev::Qaz::Portable {
namespace {

using namespace std::chrono_literals;
using namespace Testing;

/// Makes the first mission playable: the miller wants one loaf, whose price follows the oven's level.
constexpr std::string_view Playable = R"(
gameplay: !GameplayConfigRef
  wareCommonQuality: {id: common, priceMultiplier: 1}
  playerUnitRef: {id: shopkeeper}
  slotUnitRef: {}
  completionReplacementItem: {tier: 1, sellingPrice: 0}
  autoCompletionFirstItemVfx: !DummyEffectRef {}
  customerConfig: {customerUnitRef: {}, wildcardWareRef: {}}
bun: !WareRef
  {tier: 1, category: bread, sellingPrice: 1, mergeResult: loaf,
   suitableRecipes: [{ingredient1: bun, ingredient2: bun, result: loaf}]}
loaf: !WareRef {tier: 2, category: bread, source: bun, sellingPrice: 40 + 100 * ovenLevel}
cookie: !ConsumableRef {maxCount: 3, unitRef: {}}
miller: !CustomerRef
  levels: [{threshold: 0}, {threshold: 10}]
  rarity: {reputationIncreaseGreenAmount: 3, reputationIncreaseChancePct: 100}
  customerRulesRef: !CustomerBehaviourRef {timezoneThresholds: [50, 25]}
  minWaitTimeSec: 60
  maxWaitTimeSec: 60
  desiredItemTierMin: 1
  desiredItemTierMax: 2
  tipsPercentMin: 0
  tipsPercentMax: 0
oven: !DecorRef
  regionRef: bakery
  info:
    evaluatorParams: [ovenLevel]
    upgrades: [{level: 0}, {level: 1, price: {coins: 30}, globalEffectRef: !AddCoinsEffectRef {amount: 7}}]
bakery_0: !MissionRef
  regionRef: bakery
  rewards: {gems: 3, cookie: 1}
  missionRules: {allowReputationChange: true}
  conditions: [!MissionConditionSellWaresRef {amount: 1}]
  customerWareCategories: [bread]
  wareCategoriesTierMin: [2]
  wareCategoriesTierMax: [2]
  concreteWareRefs: [bun, bun]
  concreteWareSlotIds: [0, 1]
)";

class PlayedMatch : public RulesTest {
protected:
    PlayedMatch() { NewPlayer({Playable}); }

    /// Starts the first mission through the rules, lets the bot play it, and applies what the match reports.
    void Play() {
        const auto& mission = Get<MissionRef>("bakery_0");
        rules->missions().HandleMissionStart(mission);
        EXPECT_EQ(Count("lives"), 4);
        const StartGameContext request{.MatchContext = std::make_shared<MatchContext>(matchContext)};
        const StartMatchContext start = PlayerMatchmakingRules::ProcessStartMatch(mission.id, {{request, *rules}});

        const std::shared_ptr<GameResultForPlayerPayload> report =
            Simulate(Sim::ExtractSimulationParameters(start, *content));
        // The report is null if the match published no result. ASSERT_TRUE returns from Play
        // alone, so the test body goes on and its own expectations run as well.
        ASSERT_TRUE(report && report->isWin);
        FinishMatch("bakery_0", report->isWin, report->stats);
    }

    std::shared_ptr<GameResultForPlayerPayload> Simulate(const SimulationParameters& parameters) {
        HeadlessMatch match({content, parameters, MakeGridLevel(3, 3, 2)});
        Sim::GameplayStartupParameters startup;
        startup.simulationParameters = parameters;
        Sim::FakeGameResultForPlayerReceiver receiver(startup, match.publishedWorld(), *content);
        std::shared_ptr<GameResultForPlayerPayload> report;
        // The handler writes into a local, so its subscription is tied to the receiver, which dies
        // with this call.
        receiver.gameplayResults().Subscribe([&](const auto& payload) { report = payload; }).AddTo(receiver);

        Bot bot(match.controller(), *parameters.configRef);
        match.PlayToEnd(bot);
        // The loop runs on for a moment after the last move, so that a result still on its way
        // reaches the handler before report is returned.
        loop.Advance(200ms);
        return report;
    }
};

TEST_F(PlayedMatch, AWinPaysAndAdvancesAndADecorUpgradeChangesTheNextMatch) {
    Play();
    EXPECT_EQ(Count("lives"), 5);
    // 100 coins to begin with, and one loaf sold at oven level 0: 40 + 100 * 0 = 40.
    EXPECT_EQ(Count("coins"), 140);
    EXPECT_EQ(Count("cookie"), 2);
    EXPECT_EQ(rules->missions().GetNextMission(Get<MissionRegionRef>("bakery")).id, "bakery_1");
    EXPECT_EQ(rules->quests().GetCurrentDailyQuests().front()->questProgress, 1);
    EXPECT_EQ(rules->customers().GetRelationshipPoints(Get<CustomerRef>("miller")), 3);

    rules->decor().Upgrade(Get<DecorRef>("oven"));
    Play();
    // Oven level 1 costs 30, raises the loaf to 40 + 100 * 1 = 140 and adds 7 through its global
    // effect. Gems and cookies stay as they were, since the mission's rewards came with the first
    // win.
    EXPECT_EQ(Count("coins"), 140 - 30 + 140 + 7);
    EXPECT_EQ(Count("gems"), 23);
    EXPECT_EQ(Count("cookie"), 2);
}

}  // namespace
}  // namespace Qev::Qaz::Portable
