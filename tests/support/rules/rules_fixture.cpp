/*
 * Sets up a player in the test shop and offers shortcuts to play matches and count what they
 * bring. `NewPlayer` replaces content, state and rules together, in that order, as each is built
 * from the one before, while `RebuildRules` renews the rules alone. Clock, analytics and match
 * context outlive both.
 */
#include "support/rules/rules_fixture.h"

#include "base/text.h"
#include "rules/game_state_setup.h"
#include "rules/registration.h"
#include "support/content/content.h"

namespace Testing {

using namespace Qev::Qaz::Portable;

// `timeContext` is built from `timeOperations`, so the header must declare them in this order. The
// types are registered before `NewPlayer` loads records of them.
RulesTest::RulesTest()
    : timeOperations(std::make_shared<TimeOperations>()),
      timeContext(std::make_shared<TrustDeviceTimeContext>(timeOperations)),
      analytics(std::make_shared<GameAnalyticsDummy>()) {
    RegisterRulesTypes();
    NewPlayer();
}

void RulesTest::NewPlayer(std::initializer_list<std::string_view> overrides) {
    // The plain shop is loaded once and shared by all tests of the process, which is possible
    // because content is const. Overrides come after it in the joined text and load a separate
    // copy.
    static const auto shop = LoadContent(RulesContent());
    content = overrides.size() == 0 ? shop : LoadContent({RulesContent(), Base::Join("\n", overrides)});
    state = std::make_shared<GameState>();
    GameStateInitializer::CreateInitial(*state, *content, *timeContext, *timeOperations);
    RebuildRules();
}

void RulesTest::RebuildRules() {
    rules = std::make_shared<PlayRules>(state, content, timeContext, analytics, timeOperations);
}

void RulesTest::SetTime(std::string_view utc) {
    loop.virtualClock().SetUtcNow(Base::DateTime::Parse(utc).WithKind(Base::DateTimeKind::Utc));
    loop.Tick();
}

// An id that is not a consumable must name a persistent resource.
int64_t RulesTest::Count(const char* id) const {
    if (const auto* consumable = content->Find<ConsumableRef>(id)) {
        return rules->consumables().GetConsumableCount(*consumable);
    }
    return rules->persistent().GetCount(Get<PersistentRef>(id));
}

std::shared_ptr<EndGamePlayerStats> RulesTest::QuietMatch() {
    auto stats = std::make_shared<EndGamePlayerStats>();
    stats->statistics = std::make_shared<GameStatisticsForPlayer>();
    return stats;
}

GameResultForPlayerPayload RulesTest::ResultOf(const char* missionId, bool isWin,
                                               std::shared_ptr<EndGamePlayerStats> stats) const {
    IPlayerMatchmakingRules& matches = rules->playerMatchmaking();
    return matches.CalculateGameResultForPlayer(matchContext, Get<MissionRef>(missionId), 0, isWin,
                                                {matches.GetScore()}, std::move(stats));
}

void RulesTest::FinishMatch(const char* missionId, bool isWin, std::shared_ptr<EndGamePlayerStats> stats) {
    // The result is worked out in full before it is applied, so it rests on the score from before
    // the match.
    rules->playerMatchmaking().ApplyEndGameResults(matchContext, ResultOf(missionId, isWin, std::move(stats)));
}

std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "no error";
}

std::string Listed(const ItemMap& items) {
    std::vector<std::string> entries;
    for (const auto& [id, amount] : items) entries.push_back(Base::Format("{0}={1}", id, amount));
    return Base::Join(" ", entries);
}

}  // namespace Testing
