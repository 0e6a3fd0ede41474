/*
 * Plays the shipped campaign from a new save to check its balance: it can be finished on its own
 * rewards, starts easy and ends hard. Play starts a mission in the rules, runs it through Try and
 * books the result with FinishMatch, after which GoShopping may spend what was earned. Try alone
 * leaves the save as it was, so it can be repeated with other seeds. Skip books a win without a
 * match.
 */
#include <fstream>

#include "engine/assets/resources.h"
#include "match/simulation/lockstep/offline_results.h"
#include "rules/game_state_setup.h"
#include "support/bot/headless_match.h"
#include "support/rules/rules_fixture.h"

namespace Qev::Qaz::Portable {
namespace {

using namespace std::chrono_literals;
using namespace Testing;

constexpr BotOptions PersonsPace{.paceMS = 1200, .skipsCompletion = true};

// Makes no move at all, so a match it wins would be one that wins itself.
class Idler final : public IPlayer {
    void Play(const Sim::IReadOnlyWorld&) override {}
};

struct Outcome {
    // Stays null until the simulation's result arrives, so a null here means that no result was
    // reported.
    std::shared_ptr<GameResultForPlayerPayload> report;
    int32_t seconds = 0;
};

/// A new player of the shipped game, who plays through the real rules and the real simulation.
class Campaign : public RulesTest {
protected:
    // The order must match the array of players in Try, which is indexed by this value.
    enum class Player { Bot, Idle, Random };

    Campaign() {
        std::ifstream file(Engine::Resources::DefaultRoot() / "content.bytes", std::ios::binary);
        content = Qev::Reference::Reference::CreateFromStream(file, true);
        state = std::make_shared<GameState>();
        GameStateInitializer::CreateInitial(*state, *content, *timeContext, *timeOperations);
        // Comes last, because content and state have just been replaced and the rules must be
        // built on the new ones.
        RebuildRules();
    }

    /// Plays the mission with what the player has now, and changes nothing of the saved state.
    Outcome Try(const MissionRef& mission, int32_t seed, Player player = Player::Bot) {
        const StartGameContext request{.MatchContext = std::make_shared<MatchContext>(matchContext)};
        Sim::GameplayStartupParameters startup;
        startup.simulationParameters = Sim::ExtractSimulationParameters(
            PlayerMatchmakingRules::ProcessStartMatch(mission.id, {{request, *rules}}), *content);
        const Sim::LevelData level =
            mission.ldSceneName == "BoardSmall" ? MakeGridLevel(5, 4, 3) : MakeGridLevel(6, 5, 3);
        HeadlessMatch match(
            {.content = content, .parameters = startup.simulationParameters, .level = level, .seed = seed});

        Outcome outcome;
        Sim::FakeGameResultForPlayerReceiver receiver(startup, match.publishedWorld(), *content);
        // Subscribed before the match is played, so that the result is caught when it comes. The
        // lambda writes into the local outcome, which is declared before the receiver and so
        // outlives it.
        receiver.gameplayResults().Subscribe([&](const auto& report) { outcome.report = report; }).AddTo(receiver);

        Bot bot(match.controller(), *startup.simulationParameters.configRef, PersonsPace);
        RandomPlayer random(match.controller(), seed);
        Idler idler;
        IPlayer* const players[] = {&bot, &idler, &random};
        EXPECT_TRUE(match.PlayToEnd(*players[static_cast<int>(player)], 600)) << mission.id.ToString();
        loop.Advance(200ms);
        // The seed is taken off the world's clock and the rest is cut to whole seconds, so 61900
        // gives 61.
        outcome.seconds = (match.world().now() - seed) / 1000;
        return outcome;
    }

    Outcome Play(const MissionRef& mission, int32_t seed) {
        rules->missions().HandleMissionStart(mission);
        Outcome outcome = Try(mission, seed);
        // Relies on Try having received a report, since it is dereferenced here. The match's own
        // statistics are passed on with the win or loss.
        FinishMatch(mission.id.ToString().c_str(), outcome.report->isWin, outcome.report->stats);
        return outcome;
    }

    /// Spends on the region's decor, evenly, and then on friendships.
    void GoShopping(const MissionRegionRef& region) {
        // Each pass lifts only the decor still at or below its level. With levels 0, 1 and 0, the
        // first pass upgrades the first and third, and the second pass starts from three equal
        // ones.
        for (int level = 0; level < 3; ++level) {
            for (const DecorRef* decor : rules->decor().GetListOfDecorsForRegion(&region)) {
                if (rules->decor().GetLevel(*decor) > level) continue;
                // Leaves the whole method, not just the loop, so no friendship is bought while a
                // decor upgrade is still refused.
                if (rules->decor().CanUpgrade(*decor) != UpgradeDecorErrorCode::None) return;
                rules->decor().Upgrade(*decor);
            }
        }
        for (const CustomerRef* customer : rules->customers().GetListOfCustomers()) {
            if (rules->customers().CanUpgradeRelationshipLevel(*customer) == UpgradeCustomerErrorCode::None) {
                rules->customers().UpgradeRelationshipLevel(*customer);
            }
        }
    }

    /// Wins a mission on paper, to reach a later one quickly.
    void Skip(const MissionRef& mission) { FinishMatch(mission.id.ToString().c_str(), true); }
};

TEST_F(Campaign, CanBeFinishedOnWhatItPaysOut) {
    int32_t matches = 0;
    for (const MissionRegionRef* region : rules->missions().GetAllRegions()) {
        while (!rules->missions().IsFinished(*region)) {
            const MissionRef& mission = rules->missions().GetNextMission(*region);
            ASSERT_TRUE(rules->missions().CanStartMission(mission)) << mission.id.ToString();
            // The counter rises before it is used, so each match, including a replay after a loss,
            // gets a new seed: 7919, 15838 and so on.
            const Outcome outcome = Play(mission, 7919 * ++matches);
            // Without this bound a mission that is lost again and again would keep the loop
            // running forever.
            ASSERT_LE(matches, 45) << "stuck at " << mission.id.ToString();
            EXPECT_THAT(outcome.seconds, testing::AllOf(testing::Ge(50), testing::Le(180))) << mission.id.ToString();
            GoShopping(*region);
        }
        EXPECT_TRUE(Play(rules->missions().GetNextMission(*region), matches).report->isWin) << "a market day follows";
    }
}

TEST_F(Campaign, TheFirstDaysAreWonWithoutAnyUpgrade) {
    for (const char* id : {"bakery_01", "bakery_02", "bakery_03", "bakery_04"}) {
        // All three seeds start from the same save, because only the Skip after them moves the
        // campaign on.
        for (const int32_t seed : {11, 2222, 33333}) EXPECT_TRUE(Try(Get<MissionRef>(id), seed).report->isWin) << id;
        Skip(Get<MissionRef>(id));
    }
}

TEST_F(Campaign, TheLastDayNeedsUpgrades) {
    for (const MissionRegionRef* region : rules->missions().GetAllRegions()) {
        while (!rules->missions().IsFinished(*region)) Skip(rules->missions().GetNextMission(*region));
    }
    for (const int32_t seed : {11, 2222, 33333}) EXPECT_FALSE(Try(Get<MissionRef>("bazaar_12"), seed).report->isWin);
}

/// Each shop's days are played in a test of their own, which runs them in parallel.
constexpr const char* Shops[] = {"bakery", "harbour", "bazaar"};

// A region missing from Shops would match no parameter below, and its missions would be skipped
// without being played.
TEST_F(Campaign, EveryShopHasItsDaysChecked) {
    std::vector<std::string> regions;
    for (const MissionRegionRef* region : rules->missions().GetAllRegions()) regions.push_back(region->id.ToString());
    EXPECT_THAT(regions, testing::UnorderedElementsAreArray(Shops)) << "a shop of the content is missing from Shops";
}

class EveryMission : public Campaign, public testing::WithParamInterface<const char*> {};

// Walks through all regions in order but plays only the one named by the parameter. Every mission
// is skipped afterwards, also in the other regions, so that later ones are reached with the
// earlier ones won. Random play may win or lose; it only has to end with a report.
TEST_P(EveryMission, IsLostByDoingNothingAndSurvivesNonsense) {
    for (const MissionRegionRef* region : rules->missions().GetAllRegions()) {
        for (const MissionRef* mission : region->missions) {
            if (region->id == GetParam()) {
                EXPECT_FALSE(Try(*mission, 5, Player::Idle).report->isWin) << mission->id.ToString();
                EXPECT_TRUE(Try(*mission, mission->order, Player::Random).report) << mission->id.ToString();
            }
            Skip(*mission);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Regions, EveryMission, testing::ValuesIn(Shops));

}  // namespace
}  // namespace Qev::Qaz::Portable
