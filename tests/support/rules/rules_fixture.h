#pragma once

#include <gmock/gmock.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "content/database/reference.h"
#include "content/records/records.h"
#include "match/simulation/contract/match_contract.h"
#include "rules/game_analytics_dummy.h"
#include "rules/play_rules.h"
#include "support/loop/virtual_loop.h"
#include "support/rules/rules_content.h"

namespace Testing {

/// A new player in the shop of `RulesContent()`, on the virtual loop's clock: noon on Monday, 2024-01-15.
class RulesTest : public LoopTest {
protected:
    using ItemMap = Qev::Qaz::Portable::ItemMap;
    using EndGamePlayerStats = Qev::Qaz::Portable::Shared::EndGamePlayerStats;
    using GameResultForPlayerPayload = Qev::Qaz::Portable::Shared::GameResultForPlayerPayload;

    RulesTest();

    /// Starts over, with records that are added to the shop's or replace them.
    void NewPlayer(std::initializer_list<std::string_view> overrides = {});
    /// Builds new rules over the same state, as the offline backend does for each command.
    void RebuildRules();
    /// Sets the clock, and starts a frame in which it shows.
    void SetTime(std::string_view utc);

    template <class T>
    const T& Get(const char* id) const {
        return content->Get<T>(id);
    }
    /// How many the player has of a persistent resource or a consumable.
    int64_t Count(const char* id) const;

    /// The figures of a match in which nothing happened.
    static std::shared_ptr<EndGamePlayerStats> QuietMatch();
    /// The result of a single-player match, not yet applied.
    GameResultForPlayerPayload ResultOf(const char* missionId, bool isWin,
                                        std::shared_ptr<EndGamePlayerStats> stats = QuietMatch()) const;
    /// Applies such a result.
    void FinishMatch(const char* missionId, bool isWin, std::shared_ptr<EndGamePlayerStats> stats = QuietMatch());

    std::shared_ptr<const Qev::Qaz::Portable::ITimeOperations> timeOperations;
    std::shared_ptr<Qev::Qaz::Portable::ITimeContext> timeContext;
    std::shared_ptr<Qev::Qaz::Portable::IGameAnalytics> analytics;
    std::shared_ptr<const Qev::Reference::IReference> content;
    std::shared_ptr<Qev::Qaz::Portable::GameState> state;
    std::shared_ptr<Qev::Qaz::Portable::IPlayRules> rules;
    Qev::Qaz::Portable::Shared::MatchContext matchContext{.matchId = "match"};
};

/// The message of the error that `action` throws, or "no error".
std::string ErrorOf(const std::function<void()>& action);

/// An item map as "coins=5 gems=1", which shows order and amounts in a failure.
std::string Listed(const Qev::Qaz::Portable::ItemMap& items);

}  // namespace Testing
