/*
 * Describes the match contract's enums and records to the reflection system, giving each its
 * namespace, its name and the members that take part. RegisterMatchContractTypes is the entry
 * point: it registers the content records, then the types that start a match, then those that
 * report its result. The lists are written by hand, so a member added to a record stays
 * undescribed until it is listed here.
 */
#include "match/simulation/contract/registration.h"

#include "base/reflection/describe.h"
#include "content/records/registration.h"
#include "match/simulation/contract/simulation_parameters.h"

namespace Qev::Qaz::Portable::Shared {
namespace {

// The C++ namespace written with dots; every type below is described under it.
constexpr auto ns = "Qev.Qaz.Portable.Shared";

void DescribeStart() {
    DESCRIBE_ENUM(ns, MatchmakingFlowMode).CONSTANTS(PvP, Code, Challenge);
    DESCRIBE_ENUM(ns, SimulationMode).CONSTANTS(WorldStateSync, Lockstep);
    DESCRIBE_CLASS(ns, TimeBounds).Json().FIELDS(startBound, endBound, endTime);
    DESCRIBE_CLASS(ns, GpsEndPoint).Json().FIELDS(gameId, host, port);
    DESCRIBE_CLASS(ns, MatchEndpointInfo).Json().FIELDS(gpsEndPoint);
    DESCRIBE_CLASS(ns, ChallengeId).Json().FIELDS(challengeRefId, bounds, localIndex);
    DESCRIBE_CLASS(ns, MatchContext)
        .Json()
        .FIELDS(matchId, mode, endPointRegion, realPlayersCount, endpointInfo, challengeId);
    DESCRIBE_CLASS(ns, CheatContext).Json().FIELDS(missionRefId, crashMeOnStart, simulationMode);
    DESCRIBE_CLASS(ns, StartGameContext).Json().FIELDS(contentId, CheatContext, MatchContext);
    // The types described as structs take no Json() call, unlike the classes, even though
    // StartMatchContext holds a list of these.
    DESCRIBE_STRUCT(ns, StartMatchSimulationPlayerParameters)
        .FIELDS(nickName, MMR, customerLevels, spawnerLevels, decorLevels, consumables, unitRefId, globalEffects,
                livesWasInfiniteOnStart);
    DESCRIBE_CLASS(ns, StartMatchContext)
        .Json()
        .FIELDS(customContentId, matchContext, players, missionRefId, presetRefId, configRefId);
    DESCRIBE_STRUCT(ns, QueuedCustomerData)
        .FIELDS(customerRefIdString, itemQualityIdString, customerLevel, itemCategoryIndex, itemTier);
    DESCRIBE_STRUCT(ns, CustomerQueueData).FIELDS(customers);
}

void DescribeResults() {
    DESCRIBE_CLASS(ns, MissionConditionState).Json().FIELDS(isCompleted, endGame, isForcedFailed, isForcedCompleted);
    // Lists only the field this class adds; the four it inherits are described with
    // MissionConditionState.
    DESCRIBE_CLASS(ns, MissionConditionCountableState).Json().FIELDS(amount);
    // The names are those of the struct's members, mergedItemsTear2Count and customersEnterered
    // included, so a rename has to be made in both places. The values of missionConditions are
    // pointers to the base class, behind which a countable state may stand.
    DESCRIBE_CLASS(ns, GameStatisticsForPlayer)
        .Json()
        .FIELDS(missionConditions, soldQualities, soldItems, mergedItemsTear2Count, collectedCollectibles,
                usedConsumables, servedCustomers, totalItemsSummoned, maxCoinsCollected, customersEnterered,
                totalTimesCollected, destroyHarmfulEffectUseCount, usefulWareDeathsCount, mergeCount,
                positiveReputationChangesCount);
    DESCRIBE_CLASS(ns, EndGamePlayerStats)
        .Json()
        .FIELDS(coins, tips, playTimeSeconds, customersTotal, statistics, reputationChanges, consumableBalance);
    DESCRIBE_CLASS(ns, GameResultForPlayerPayload)
        .Json()
        .FIELDS(creationTime, playerWorldIndex, isWin, mmrDelta, abandoned, restartRequired, rewardsReceived,
                offersReceived, stats, challengeId, playedMission);
    DESCRIBE_CLASS(ns, ZovGamePlayStateRequestParams).Json().FIELDS(requestedPlayers);
    // The inherited requestedPlayers is listed with the base, not here.
    DESCRIBE_CLASS(ns, EndGameParameters).Json().FIELDS(timestamp, playerId, playerIndex, playerPlace, playerStats);
}

}  // namespace

void RegisterMatchContractTypes() {
    Vyx::Portable::Reference::RegisterContentRecordsTypes();
    DescribeStart();
    DescribeResults();
}

}  // namespace Qev::Qaz::Portable::Shared
