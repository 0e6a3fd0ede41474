#pragma once

#include <memory>
#include <string>
#include <vector>

#include "rules/game_state.h"

namespace Qev::Qaz::Portable {

/// What the backend's matchmaker knows of a player.
struct MatchmakingPlayerInfo {
    int64_t MMR = 0;
};

/// The opponents that one attempt of the search accepts, and how long it lasts.
struct MatchmakingAttemptScoreRange {
    int64_t minScore = 0;
    int64_t maxScore = 0;
    float searchDurationSeconds = 0;
};

/// The rating, the match counters and records, and what the end of a match does to the state.
class IPlayerMatchmakingRules {
public:
    virtual ~IPlayerMatchmakingRules() = default;

    virtual void ApplyEndGameResults(const MatchContext& matchContext,
                                     const GameResultForPlayerPayload& resultsForPlayer) = 0;
    /// Works out the coins and the rating change. `allMMRs` includes this player's rating.
    virtual GameResultForPlayerPayload CalculateGameResultForPlayer(
        const MatchContext& matchContext, const MissionRef& missionRef, int playerWorldIndex, bool isWin,
        const std::vector<int64_t>& allMMRs, std::shared_ptr<EndGamePlayerStats> playerGameStats) = 0;

    /// The latest matches, oldest first.
    virtual const std::vector<PlayerMatchRecord>& GetMatchRecords() const = 0;
    virtual const PlayerMatchRecord& GetMatchRecord(const std::string& raceId) const = 0;
    /// Unknown ids are skipped.
    virtual std::vector<PlayerMatchRecord> FindMatchRecords(const std::vector<std::string>& raceIds) const = 0;
    virtual void SaveMatchResult(const std::string& raceId, const PlayerMatchResult& matchResult) = 0;

    virtual int64_t GetScore() const = 0;
    virtual int64_t GetBestScoreEver() const = 0;
    virtual void SetScore(int64_t score) = 0;
    virtual int GetTotalWinCount() const = 0;
    virtual void SetTotalWinCount(int count) = 0;
    virtual int GetTotalMatchCount() const = 0;

    virtual const MatchmakingSettingsRef& GetCurrentMatchmakingSettingsRef() const = 0;
    virtual int GetMaxMatchmakingAttemptCount() const = 0;
    /// Attempts are numbered from 1.
    virtual MatchmakingAttemptScoreRange GetScoreRangeForMatchmakingAttempt(int attemptNumber) const = 0;
    /// In seconds.
    virtual int GetRandomTotalSearchTime(int seed) const = 0;
};

/// One player's request to start a match, with the rules over that player's state.
struct StartMatchPlayer {
    const StartGameContext& startGameContext;
    IPlayRules& playRules;
};

/// The matchmaking rules, and the two steps that lead into a match and out of it.
class PlayerMatchmakingRules final : public IPlayerMatchmakingRules {
public:
    static constexpr int MAX_MATCH_RECORD_COUNT = 20;

    PlayerMatchmakingRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics);

    /// Turns the players' states into what a match is built from.
    static StartMatchContext ProcessStartMatch(const EntityRefId& missionRefId,
                                               const std::vector<StartMatchPlayer>& players);
    static StartMatchSimulationPlayerParameters GetStartMatchSimulationPlayerParameters(
        IPlayRules& playRules, const EntityRefId& missionRefId);
    /// Calculates one player's result and applies it.
    static GameResultForPlayerPayload ProcessEndMatchForOnePlayer(const StartMatchContext& startMatchContext,
                                                                  const EndGameParameters& endGameParameters,
                                                                  IPlayRules& playRules);

    void ApplyEndGameResults(const MatchContext& matchContext,
                             const GameResultForPlayerPayload& resultsForPlayer) override;
    GameResultForPlayerPayload CalculateGameResultForPlayer(
        const MatchContext& matchContext, const MissionRef& missionRef, int playerWorldIndex, bool isWin,
        const std::vector<int64_t>& allMMRs, std::shared_ptr<EndGamePlayerStats> playerGameStats) override;
    int64_t CalculateMMRDelta(int finalPlayerPlace, int64_t playerMMR, const std::vector<int64_t>& allMMRs) const;

    const std::vector<PlayerMatchRecord>& GetMatchRecords() const override;
    const PlayerMatchRecord& GetMatchRecord(const std::string& raceId) const override;
    std::vector<PlayerMatchRecord> FindMatchRecords(const std::vector<std::string>& raceIds) const override;
    void SaveMatchResult(const std::string& raceId, const PlayerMatchResult& matchResult) override;

    int64_t GetScore() const override { return gameplay().score; }
    int64_t GetBestScoreEver() const override { return gameplay().bestScoreEver; }
    void SetScore(int64_t score) override;
    int GetTotalWinCount() const override { return gameplay().totalWinCount; }
    void SetTotalWinCount(int count) override { gameplay().totalWinCount = count; }
    int GetTotalMatchCount() const override { return gameplay().matchNum; }

    const MatchmakingSettingsRef& GetCurrentMatchmakingSettingsRef() const override;
    int GetMaxMatchmakingAttemptCount() const override;
    MatchmakingAttemptScoreRange GetScoreRangeForMatchmakingAttempt(int attemptNumber) const override;
    int GetRandomTotalSearchTime(int seed) const override;

private:
    PlayerGameplayState& gameplay() const;
    PlayerMatchRecord* FindMatchRecord(const std::string& raceId) const;
    void AddMatchRecord(const std::string& raceId, Base::DateTime creationTime);
    void CountOutcome(bool isWin);
    void CountMatchOfTheDay();

    IPlayRules& _playRules;
    IGameAnalytics& _gameAnalytics;
    const MatchmakingRewardsRef& _matchmakingRewardsRef;
};

}  // namespace Qev::Qaz::Portable
