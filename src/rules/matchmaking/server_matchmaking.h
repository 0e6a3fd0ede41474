#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/reflection/object.h"
#include "rules/protocol/packets.h"

namespace Qev::Qaz::Portable {

/// One player's search for a match, kept by the backend.
struct MatchmakingSession : Base::Object {
    MatchmakingSession(std::string id, std::string region, std::string firstGroup);

    void AddGroup(std::string groupName) { groups.push_back(std::move(groupName)); }
    /// The groups joined by dots. Only sessions of one group are matched with each other.
    std::string GetGroup() const;

    std::string id;
    /// Empty until a match is found.
    std::string matchId;
    std::string region;
    std::shared_ptr<Vyx::Portable::Datapackets::CheatStartMatchmakingParameters> cheats;
    int playerCount = 0;
    std::vector<std::string> groups;
};

/// A search by rating, which widens attempt by attempt.
struct PvPMatchmakingSession final : MatchmakingSession {
    PvPMatchmakingSession(std::string id, std::string region);

    int attemptCounter = 0;
    Base::DateTime attemptStartTime;
};

/// A search for the players who know a room's code.
struct CodeMatchmakingSession final : MatchmakingSession {
    CodeMatchmakingSession(std::string id, int code, bool join, std::string region);

    int code;
    /// False for the player who opens the room.
    bool join;
};

/// A search within one period of a challenge.
struct ChallengeMatchmakingSession final : MatchmakingSession {
    ChallengeMatchmakingSession(std::shared_ptr<ChallengeId> challengeId, std::string id, std::string region);

    std::shared_ptr<ChallengeId> challengeId;
    Base::DateTime startTime;
    bool isStarted = false;
};

/// Whom a session accepts at this moment.
struct MatchmakingParameters {
    int min = 0;
    int max = 0;
    std::vector<std::string> subgroups;
    /// Whether to stop waiting and start with whoever is there.
    bool forceJoin = false;
};

/// What the backend knows when it answers a poll for a match.
struct FindMatchServerContext {
    std::shared_ptr<MatchmakingSession> matchmakingSession;
    std::shared_ptr<GpsEndPoint> gpsEndPoint;
    std::string endPointRegion;
};

/// Opens and steps sessions. The accessors serve a host that treats sessions as opaque.
class IMatchmakingServerRules {
public:
    using StartMatchmakingParameters = Vyx::Portable::Datapackets::StartMatchmakingParameters;
    using FindMatchParameters = Vyx::Portable::Datapackets::FindMatchParameters;

    virtual ~IMatchmakingServerRules() = default;

    virtual std::shared_ptr<MatchmakingSession> StartMatchmaking(const StartMatchmakingParameters& parameters,
                                                                 const std::string& sessionId,
                                                                 const std::string& region) = 0;
    /// One poll. It moves a search by rating on once the current attempt's time is up.
    virtual MatchmakingParameters GetMatchmakingParameters(MatchmakingSession& session) = 0;

    static std::string GetMatchmakingSessionId(const FindMatchParameters& poll) { return poll.matchmakingSessionId; }
    static std::string GetMatchmakingSessionId(const MatchmakingSession& session) { return session.id; }
    static std::string GetSessionMatchId(const MatchmakingSession& session) { return session.matchId; }
    static std::string GetMatchmakingGroup(const MatchmakingSession& session) { return session.GetGroup(); }
    static std::string GetMatchmakingRegion(const MatchmakingSession& session) { return session.region; }
    static auto GetCheatsParameters(const MatchmakingSession& session) { return session.cheats; }
    static void SetSessionMatchId(MatchmakingSession& session, const std::string& id) { session.matchId = id; }
    static void SetMatchmakingRegion(MatchmakingSession& session, const std::string& name) { session.region = name; }
    static void SetSessionMatchPlayerCount(MatchmakingSession& session, int count) { session.playerCount = count; }
    static int GetIntervalMin(const MatchmakingParameters& parameters) { return parameters.min; }
    static int GetIntervalMax(const MatchmakingParameters& parameters) { return parameters.max; }
    static auto GetSubgroups(const MatchmakingParameters& parameters) { return parameters.subgroups; }
    static bool IsForceJoin(const MatchmakingParameters& parameters) { return parameters.forceJoin; }
};

std::unique_ptr<IMatchmakingServerRules> MakeMatchmakingServerRules(IPlayRules& playRules);

}  // namespace Qev::Qaz::Portable
