/*
 * Plain packets that carry developer commands to the backend, with no behaviour of their own.
 * Those in the first namespace add their fields to ClientTimeMessageParameters. The load-test
 * requests and results have no base, and ZovCheatGameplayLoadtestServerProtocol takes and returns
 * them.
 */
#pragma once

#include "rules/protocol/packets.h"

// The requests of developer commands.
namespace Vyx::Portable::Datapackets {

struct CheatAddItemsParameters : ClientTimeMessageParameters {
    ItemMap items;
};

// The delta is signed, and a packet that leaves it unset carries 0.
struct CheatChallengeChangeLoseCountParameters : ClientTimeMessageParameters {
    std::shared_ptr<ChallengeId> challengeId;
    int delta = 0;
};

struct CheatChallengeChangeWinCountParameters : ClientTimeMessageParameters {
    std::shared_ptr<ChallengeId> challengeId;
    int delta = 0;
};

// Nothing beyond the inherited fields: the type alone says what is asked.
struct CheatDeleteSaveParameters : ClientTimeMessageParameters {};

struct CheatExceptionOnServer : ClientTimeMessageParameters {};

struct CheatIap : ClientTimeMessageParameters {
    std::string iapId;
};

struct CheatMissionSetProgression : ClientTimeMessageParameters {
    int missionIndex = 0;
};

struct CheatRerollAllDailyQuests : ClientTimeMessageParameters {};

// A packet that leaves the slot unset can't be told from one that names slot 0.
struct CheatSetDailyQuest : ClientTimeMessageParameters {
    std::string questId;
    int questSlot = 0;
};

struct CheatSetDailyQuestProgress : ClientTimeMessageParameters {
    int questSlot = 0;
    int64_t progress = 0;
};

struct CheatSetPlayerMatchmakingScoreParameters : ClientTimeMessageParameters {
    int64_t score = 0;
};

struct CheatSetPlayerRegionParameters : ClientTimeMessageParameters {
    std::string regionId;
};

struct CheatSetPlayerTotalWinCountParameters : ClientTimeMessageParameters {
    int score = 0;
};

struct CheatSetTrustDeviceTimeOffsetParameters : ClientTimeMessageParameters {
    int64_t offsetTicks = 0;
};

struct CheatSkipAllTutorialsParameters : ClientTimeMessageParameters {};

// Gameplay and meta steps are separate records in the rules, so each kind has a packet of its own.
struct CheatSkipGameplayTutorialStepParameters : ClientTimeMessageParameters {
    EntityRefId gameplayTutorialStepRefId;
};

struct CheatSkipMetaTutorialStepParameters : ClientTimeMessageParameters {
    EntityRefId tutorialMetaStepRefId;
};

struct CheatSkipMetaTutorialStepsParameters : ClientTimeMessageParameters {};

struct CheatSkipMissionModeTutorialStepsParameters : ClientTimeMessageParameters {};

struct CheatSkipMmrTutorialStepsParameters : ClientTimeMessageParameters {};

// Unless the sender sets the flag, the packet carries false.
struct CheatTrustDeviceTimeParameters : ClientTimeMessageParameters {
    bool enabled = false;
};

}  // namespace Vyx::Portable::Datapackets

/// The packets with which a load test prepares its players and matches.
namespace Qev::Qaz::Portable::Shared::Loadtest {

struct CheatGameplayLoadtestStatePreparationParameters {
    std::string loginId;
    ItemMap itemsToAdd;
};

struct CheatGameplayLoadtestStatePreparationResult {
    std::string playerId;
    EntityRefId playerLevel;
    std::vector<EntityRefId> cards;
};

struct CheatGameplayLoadtestMatchPreparationParameters {
    std::string region;
};

// Holds the endpoint that the host passed to PrepareMatch; a null pointer comes through as null.
struct CheatGameplayLoadtestMatchPreparationResult {
    std::shared_ptr<GpsEndPoint> endPoint;
};

}  // namespace Qev::Qaz::Portable::Shared::Loadtest
