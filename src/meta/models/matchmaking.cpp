/*
 * Measures how near the server regions are and runs the search for a match with those figures.
 * Stored pings are loaded first, regions are then measured in the background, and a result is
 * saved and published as soon as it arrives; a new search sends the published map to the backend.
 * The search is a session that polls until a match is found, the backend refuses or the session is
 * disposed. Both models hook into the disposal of the shared context, which has to happen while
 * they still exist.
 */
#include "meta/models/matchmaking.h"

#include "base/format.h"
#include "content/records/missions/missions.h"
#include "engine/net/network.h"
#include "engine/net/url.h"
#include "foundation/di/with_composite_disposable.h"
#include "meta/models/model_context.h"

namespace Qev::Jub::Meta::Model {
namespace {

using Protocol::MatchmakingResult;
using Protocol::StartMatchmakingPayload;

// Keeps the measured figures in _pings and hands out an altered copy, so the boost for the
// preferred region is never saved as a measurement. The constructor publishes nothing: the
// observable map stays empty until regions or a preferred region are set.
class PingModel final : public FeatureModel, public IPingModel {
public:
    explicit PingModel(ContextPtr context)
        : FeatureModel(std::move(context)),
          _pings(_context->prefs().GetValue<LatencyMap>(PingsKey)),
          _preferredRegion(_context->prefs().GetValue<std::string>(PreferredRegionKey)) {
        // The callback looks up _measurements when it runs, so it cancels the current source even
        // if SetRegionsForPing has replaced the first one. It holds a bare this, so the context
        // must be disposed before the model is destroyed.
        _context->OnDispose([this] { _measurements.Cancel(); });
    }

    void SetRegionsForPing(const std::optional<PingHosts>& regions) override {
        // The new measurements need a fresh source, since the token of a cancelled one would stop
        // them at once.
        std::exchange(_measurements, {}).Cancel();
        if (!regions) return;
        LatencyMap pings;
        // A region keeps its last figure until it answers again, and one that is no longer listed
        // is dropped. With a at 40 and b at 90 stored, hosts for a and c give a 40 and c 1000.
        for (const auto& [name, host] : *regions) pings.Set(name, _pings.GetValueOrDefault(name, PING_TIMEOUT));
        _pings = std::move(pings);
        // This publishes too, so listeners see an entry for each region before the first answer.
        Store();
        for (const auto& [name, host] : *regions) Measure(name, host, _measurements.token()).Ignore();
    }

    Rx::ReadOnlyProperty<LatencyMap> regionsPingObservable() const override { return _regionsPing; }
    std::string GetPreferredRegion() const override { return _preferredRegion; }

    void SetPreferredRegion(std::string region) override {
        _preferredRegion = std::move(region);
        _context->prefs().SetValue(PreferredRegionKey, _preferredRegion);
        Publish();
    }

private:
    static constexpr auto PingsKey = "_regions";
    static constexpr auto PreferredRegionKey = "_preferredRegion";

    // The strings are taken by value because the coroutine goes on after the caller's map may be
    // gone. If the lookup or the ping throws, the region keeps the figure it had.
    Async::Task<> Measure(std::string region, std::string pingHost, Async::CancellationToken token) {
        co_await Async::NextFrame(token);
        const std::string host = Engine::Url::Parse(pingHost).host;
        const auto addresses = co_await Async::WithCancellation(Engine::Network::ResolveHost(host), token);
        const int time = co_await Async::WithCancellation(Engine::Network::Ping(Base::At(addresses, 0)), token);
        // A time below 1 counts as no answer. This also makes 1 the least that a measurement can
        // give, which Publish relies on.
        _pings.Set(region, time < 1 ? PING_TIMEOUT : time);
        Store();
    }

    void Store() const {
        _context->prefs().SetValue(PingsKey, _pings);
        Publish();
    }

    // With a at 40, b at 90 and b preferred, listeners and StartMatchmaking see a 40 and b 1,
    // while _pings still holds 90 for b. A preferred region that is not in the map is not added.
    void Publish() const {
        LatencyMap shown = _pings;
        if (shown.ContainsKey(_preferredRegion)) shown.Set(_preferredRegion, 1);
        _regionsPing.SetAndForceNotify(std::move(shown));
    }

    LatencyMap _pings;
    std::string _preferredRegion;
    Rx::Property<LatencyMap> _regionsPing;
    Async::CancellationTokenSource _measurements;
};

// Only None leads to another round, after a pause of one second; a result that is neither None nor
// Found throws. The arguments are copies, so the loop does not depend on the session model that
// made it. The token is handed to the pause alone, so a request already sent is waited for.
Async::Task<std::shared_ptr<MatchContext>> PollForMatch(ContextPtr context, StartMatchmakingPayload session,
                                                        Async::CancellationToken token) {
    while (true) {
        const auto reply = co_await context->protocol().FindMatch(session.matchmakingSessionId);
        if (reply.result == MatchmakingResult::Found) co_return reply.matchContext;
        if (reply.result == MatchmakingResult::InvalidMatchId) {
            throw Base::Exception(Base::Format("MatchmakingSession: Can't find match in session {0} code {1}",
                                               session.matchmakingSessionId, session.code));
        }
        if (reply.result != MatchmakingResult::None) {
            throw Base::Exception(Base::Format("MatchmakingSession: Can't find match {0}", reply.result));
        }
        co_await Async::DelayRealTime(std::chrono::seconds(1), token);
    }
}

class MatchmakingSessionModel final : public Qaz::WithCompositeDisposable, public IMatchmakingSessionModel {
public:
    MatchmakingSessionModel(ContextPtr context, const StartMatchmakingPayload& session)
        : _context(std::move(context)),
          _roomCode(session.code),
          _findLoop(PollForMatch(_context, session, _polling.token())) {
        // Disposal ends both sides of the search: the backend is told to stop, and the next line
        // ties the token of the local loop to the same moment.
        OnDispose([this] { _context->Watch(_context->protocol().StopMatchmaking()); });
        _polling.AddTo(*this);
    }

    int roomCode() const override { return _roomCode; }

    // Waits for the one loop that the constructor made. The token ends the whole search and not
    // just this wait, because it cancels the source that the loop runs on.
    Async::Task<std::shared_ptr<MatchContext>> GetMatch(Async::CancellationToken token) override {
        Add(token.Register([polling = _polling] { polling.Cancel(); }));
        const std::shared_ptr<MatchContext> match = co_await _findLoop;
        const bool isByCode = Base::Deref(match).mode == MatchmakingFlowMode::Code;
        _context->analytics().LogLobby(isByCode ? "created" : "random", match->matchId);
        co_return match;
    }

private:
    ContextPtr _context;
    int _roomCode;
    // Must stay declared before _findLoop: members are initialised in this order, and the loop
    // takes its token from here.
    Async::CancellationTokenSource _polling;
    Async::Task<std::shared_ptr<MatchContext>> _findLoop;
};

class MatchmakingModel final : public FeatureModel, public IMatchmakingModel {
public:
    MatchmakingModel(ContextPtr context, IPingModel& pings)
        : FeatureModel(std::move(context)), _matchmaking(rules().playerMatchmaking()), _pings(pings) {
        _context->OnDispose([this] {
            if (_lastSession) _lastSession->Dispose();
        });
    }

    int64_t totalWinCount() const override { return _matchmaking.GetTotalWinCount(); }
    int64_t totalMatchCount() const override { return _matchmaking.GetTotalMatchCount(); }
    int64_t matchmakingScore() const override { return _matchmaking.GetScore(); }
    int64_t bestMatchmakingScore() const override { return _matchmaking.GetBestScoreEver(); }
    int GetRandomTotalSearchTime(int seed) const override { return _matchmaking.GetRandomTotalSearchTime(seed); }
    MatchmakingAttemptScoreRange GetScoreRangeForMatchmakingAttempt(int attemptNumber) const override {
        return _matchmaking.GetScoreRangeForMatchmakingAttempt(attemptNumber);
    }
    const MatchmakingSettingsRef& GetCurrentMatchmakingSettingsRef() const override {
        return _matchmaking.GetCurrentMatchmakingSettingsRef();
    }

    // Matches by code count only if they brought rewards: with an empty reward list the rating
    // stays as it is, with one reward the result is applied like that of a random match. Listeners
    // are notified in either case.
    void ApplyEndGameResults(const MatchContext& matchContext, const GameResultForPlayerPayload& results) override {
        const bool hasRewards = matchContext.mode != MatchmakingFlowMode::Code || !results.rewardsReceived.empty();
        if (hasRewards) {
            _matchmaking.ApplyEndGameResults(matchContext, results);
            // Only a protocol that also has the offline interface is sent the result; with another
            // one the rules alone are updated.
            auto* offline = dynamic_cast<Protocol::IServerProtocolForOffline*>(&protocol());
            if (offline) _context->Watch(offline->ApplyEndGameResults(matchContext, results));
        }
        _context->NotifyChanged();
    }

    // Runs the real calculation with empty statistics and all players at the current rating, and
    // applies nothing. Only place 0 counts as a win, so a count of 3 gives one winner's reward and
    // two for losers.
    std::vector<ItemMap> CreateFakeRewards(int count) const override {
        const MatchContext match{.realPlayersCount = 2};
        const MissionRef noMission;
        // A negative count would turn into a huge size here, so it becomes 0 and the result is
        // empty.
        const std::vector<int64_t> ratings(std::max(count, 0), matchmakingScore());
        const auto stats = std::make_shared<EndGamePlayerStats>();
        stats->statistics = std::make_shared<GameStatisticsForPlayer>();
        std::vector<ItemMap> rewards;
        for (int place = 0; place < count; ++place) {
            const auto result =
                _matchmaking.CalculateGameResultForPlayer(match, noMission, 0, place == 0, ratings, stats);
            rewards.push_back(result.rewardsReceived);
        }
        return rewards;
    }

    [[noreturn]] void CheatCalculateTrackRef() const override {
        throw Base::NotImplementedException("CheatCalculateTrackRef");
    }

    Async::Task<std::shared_ptr<IMatchmakingSessionModel>> StartMatchmakingSession(
        bool byCode, int code, std::shared_ptr<ChallengeId> challengeId, Async::CancellationToken token) override {
        if (_lastSession && !_lastSession->IsDisposed()) {
            throw Base::InvalidOperationException("Previous matchmaking session is still active");
        }
        const auto started =
            protocol().StartMatchmaking(byCode, code, challengeId, _pings.regionsPingObservable().value(), nullptr);
        // The wait ends with the context's lifetime, because the lines after it use members of
        // this model.
        const StartMatchmakingPayload session = co_await Async::WithCancellation(started, _context->lifetime());
        token.ThrowIfCancellationRequested();
        _lastSession = std::make_shared<MatchmakingSessionModel>(_context, session);
        co_return _lastSession;
    }

private:
    IPlayerMatchmakingRules& _matchmaking;
    IPingModel& _pings;
    std::shared_ptr<MatchmakingSessionModel> _lastSession;
};

}  // namespace

std::unique_ptr<IPingModel> MakePingModel(ContextPtr context) {
    return std::make_unique<PingModel>(std::move(context));
}

std::unique_ptr<IMatchmakingModel> MakeMatchmakingModel(ContextPtr context, IPingModel& pings) {
    return std::make_unique<MatchmakingModel>(std::move(context), pings);
}

}  // namespace Qev::Jub::Meta::Model
