#pragma once

#include <optional>
#include "meta/models/models_fwd.h"
#include "rules/matchmaking/player_matchmaking.h"

namespace Qev::Jub::Meta::Model {

/// Whole milliseconds by the name of a server region.
using LatencyMap = Base::Map<std::string, int>;

/// Measures the round trip to each server region, and remembers it between runs.
class IPingModel {
public:
    /// Stands for a region that has not answered yet.
    static constexpr int PING_TIMEOUT = 1000;
    using PingHosts = Base::Map<std::string, std::string>;

    virtual ~IPingModel() = default;

    /// Stops the running measurements, and with a map starts those of its regions.
    virtual void SetRegionsForPing(const std::optional<PingHosts>& regions) = 0;
    /// The preferred region shows as the nearest.
    virtual Rx::ReadOnlyProperty<LatencyMap> regionsPingObservable() const = 0;
    virtual void SetPreferredRegion(std::string region) = 0;
    /// Empty when there is none.
    virtual std::string GetPreferredRegion() const = 0;
};

/// One search for a match, which polls the backend until it is disposed.
class IMatchmakingSessionModel : public virtual Base::IDisposable {
public:
    virtual int roomCode() const = 0;
    virtual Async::Task<std::shared_ptr<MatchContext>> GetMatch(Async::CancellationToken token) = 0;
};

/// The player's rating, the search for matches, and the way of a match's result into the saved game.
class IMatchmakingModel {
public:
    virtual ~IMatchmakingModel() = default;

    virtual int64_t totalWinCount() const = 0;
    virtual int64_t totalMatchCount() const = 0;
    virtual int64_t matchmakingScore() const = 0;
    virtual int64_t bestMatchmakingScore() const = 0;
    virtual MatchmakingAttemptScoreRange GetScoreRangeForMatchmakingAttempt(int attemptNumber) const = 0;
    virtual const MatchmakingSettingsRef& GetCurrentMatchmakingSettingsRef() const = 0;
    virtual int GetRandomTotalSearchTime(int seed) const = 0;

    /// A match that was joined by a code has no rewards, and changes nothing.
    virtual void ApplyEndGameResults(const MatchContext& matchContext, const GameResultForPlayerPayload& results) = 0;
    /// What each place would get for a match in which nothing was sold.
    virtual std::vector<ItemMap> CreateFakeRewards(int count) const = 0;
    /// A developer's shortcut that this game does not offer: it always throws `NotImplementedException`.
    [[noreturn]] virtual void CheatCalculateTrackRef() const = 0;
    /// Fails while an earlier session has not been disposed.
    virtual Async::Task<std::shared_ptr<IMatchmakingSessionModel>> StartMatchmakingSession(
        bool byCode, int code, std::shared_ptr<ChallengeId> challengeId, Async::CancellationToken token) = 0;
};

std::unique_ptr<IPingModel> MakePingModel(ContextPtr context);
std::unique_ptr<IMatchmakingModel> MakeMatchmakingModel(ContextPtr context, IPingModel& pings);

}  // namespace Qev::Jub::Meta::Model
