#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/collections.h"
#include "base/reflection/object.h"
#include "base/time.h"
#include "content/database/entity_ref.h"
#include "match/simulation/contract/time_bounds.h"

// The records by which the simulation, the rules and the backend start a match and report on it.

namespace Qev::Qaz::Portable::Shared {

using Qev::Reference::EntityRefId;

enum class MatchmakingFlowMode { PvP, Code, Challenge };
enum class SimulationMode { WorldStateSync, Lockstep };

/// The game server of a match.
struct GpsEndPoint {
    std::string gameId;
    std::string host;
    int32_t port = 0;

    bool Equals(const GpsEndPoint& other) const;
    std::string ToString() const;
};

struct MatchEndpointInfo {
    std::shared_ptr<GpsEndPoint> gpsEndPoint;

    bool Equals(const MatchEndpointInfo& other) const;
    std::string ToString() const;
};

/// One run of a challenge.
struct ChallengeId {
    EntityRefId challengeRefId;
    std::shared_ptr<TimeBounds> bounds;
    int32_t localIndex = 0;

    bool Same(const ChallengeId& other) const;
    std::string ToString() const;
};

/// The identity of a match.
struct MatchContext {
    std::string matchId;
    MatchmakingFlowMode mode = MatchmakingFlowMode::PvP;
    std::string endPointRegion;
    int32_t realPlayersCount = 0;
    std::shared_ptr<MatchEndpointInfo> endpointInfo;
    /// Null outside challenges.
    std::shared_ptr<ChallengeId> challengeId;

    /// A nested record that is absent equals only another that is absent.
    bool Equals(const MatchContext& other) const;
    std::string ToString() const;
};

struct CheatContext {
    /// A mission that replaces the chosen one.
    EntityRefId missionRefId;
    bool crashMeOnStart = false;
    SimulationMode simulationMode = SimulationMode::WorldStateSync;

    std::string ToString() const;
};

/// What a player asks to start.
struct StartGameContext {
    std::string contentId;
    std::shared_ptr<Shared::CheatContext> CheatContext;
    std::shared_ptr<Shared::MatchContext> MatchContext;

    std::string ToString() const;
};

/// What one player brings into a match, with records named by id.
struct StartMatchSimulationPlayerParameters {
    std::string nickName;
    int64_t MMR = 0;
    Base::Map<EntityRefId, int32_t> customerLevels;
    Base::Map<EntityRefId, int32_t> spawnerLevels;
    Base::Map<EntityRefId, int32_t> decorLevels;
    Base::Map<EntityRefId, int32_t> consumables;
    EntityRefId unitRefId;
    std::vector<EntityRefId> globalEffects;
    bool livesWasInfiniteOnStart = false;
};

/// What the rules decide to start.
struct StartMatchContext {
    std::string customContentId;
    std::shared_ptr<MatchContext> matchContext;
    std::vector<StartMatchSimulationPlayerParameters> players;
    EntityRefId missionRefId;
    EntityRefId presetRefId;
    EntityRefId configRefId;
};

/// How a player stands with one goal or limit of the mission.
struct MissionConditionState : Base::Object {
    bool isCompleted = false;
    bool endGame = false;
    bool isForcedFailed = false;
    bool isForcedCompleted = false;
};

struct MissionConditionCountableState : MissionConditionState {
    int32_t amount = 0;
};

/// What a player did in a match.
struct GameStatisticsForPlayer {
    Base::Map<EntityRefId, std::shared_ptr<MissionConditionState>> missionConditions;
    Base::Map<EntityRefId, int64_t> soldQualities;
    Base::Map<EntityRefId, int64_t> soldItems;
    /// Merges, by the tier of the ware produced.
    Base::Map<int32_t, int32_t> mergedItemsTear2Count;
    Base::Map<EntityRefId, int64_t> collectedCollectibles;
    Base::Map<EntityRefId, int64_t> usedConsumables;
    /// Wares sold, by customer.
    Base::Map<EntityRefId, int32_t> servedCustomers;
    int32_t totalItemsSummoned = 0;
    int32_t maxCoinsCollected = 0;
    int32_t customersEnterered = 0;
    int32_t totalTimesCollected = 0;
    int32_t destroyHarmfulEffectUseCount = 0;
    int32_t usefulWareDeathsCount = 0;
    int32_t mergeCount = 0;
    int32_t positiveReputationChangesCount = 0;
};

/// How a player stood at the end of a match.
struct EndGamePlayerStats {
    int32_t coins = 0;
    int32_t tips = 0;
    int32_t playTimeSeconds = 0;
    int32_t customersTotal = 0;
    std::shared_ptr<GameStatisticsForPlayer> statistics;
    Base::Map<EntityRefId, int32_t> reputationChanges;
    /// The count held at the end, by consumable.
    Base::Map<EntityRefId, int64_t> consumableBalance;
};

/// What a player gets back from a match.
struct GameResultForPlayerPayload {
    Base::DateTime creationTime;
    int32_t playerWorldIndex = 0;
    bool isWin = false;
    int32_t mmrDelta = 0;
    bool abandoned = false;
    bool restartRequired = false;
    Base::Map<EntityRefId, int64_t> rewardsReceived;
    Base::Map<EntityRefId, int64_t> offersReceived;
    std::shared_ptr<EndGamePlayerStats> stats;
    std::shared_ptr<ChallengeId> challengeId;
    EntityRefId playedMission;
};

/// A backend request that concerns the state of some players.
struct ZovGamePlayStateRequestParams : Base::Object {
    std::vector<std::string> requestedPlayers;
};

/// One player's end-of-match report to the backend.
struct EndGameParameters : ZovGamePlayStateRequestParams {
    int64_t timestamp = 0;
    std::string playerId;
    int32_t playerIndex = 0;
    int32_t playerPlace = 0;
    std::shared_ptr<EndGamePlayerStats> playerStats;
};

}  // namespace Qev::Qaz::Portable::Shared
