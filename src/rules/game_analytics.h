/*
 * Defines the one interface through which sessions, matches, the economy and purchases are
 * reported, so that the callers do not depend on where the reports go. The reporting methods
 * return nothing: a caller cannot learn from them whether a report was delivered, and must not
 * base a rule on it. Data is lent by reference or pointer for the call, so an implementation that
 * sends later has to copy what it needs. Performance figures travel as small value structs filled
 * in by the caller.
 */
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "rules/rules_fwd.h"

namespace Qev::Qaz::Portable {

/// One performance figure over a match.
struct GamePerformanceValue {
    // The zero defaults mean that a figure without samples looks the same as one measured as zero.
    float avg = 0;
    float min = 0;
    float max = 0;
    float lastValue = 0;
};

enum class GameAnalyticsEndGameStatus { Win, Lost, Leave, Restart };
// Passed with a click, a failure and a success alike, so the caller has to give the same type for
// one purchase at all three.
enum class AnalyticIAPType { LTO, OTO, Pack, BattlePass };

/// Where the rules, the meta game and the match report what the player does.
class IGameAnalytics {
public:
    virtual ~IGameAnalytics() = default;

    // Session
    virtual void OnApplicationPause(bool paused) = 0;
    virtual void OnApplicationQuit() = 0;
    virtual void LogAndroidDev() = 0;
    virtual void LogSessionStart() = 0;
    virtual void LogSessionStop() = 0;
    virtual void LogHeartBeatEvent(const std::string& displayName) = 0;
    virtual void AddMetric(const std::string& name) = 0;
    virtual void SetMetaRegion(const std::string& region) = 0;
    virtual void SetGameplayRegion(const std::string& region) = 0;

    // Starting and ending matches
    virtual void LogLobby(const std::string& lobbyType, const std::string& roomId) = 0;
    virtual void LogMatchmakingStart() = 0;
    virtual void LogMatchmakingFinish() = 0;
    virtual void LogMatchmakingFail(const std::string& errorCode) = 0;
    // The mission is a pointer where other arguments are references, so an implementation has to
    // allow for null before reading it.
    virtual void LogGameStarted(const std::string& roomId, const std::string& challengeId,
                                const MissionRef* mission) = 0;
    virtual void LogGameStartClicked(const std::string& challengeId, const MissionRef* mission) = 0;
    // Ping comes before fps here and in the connection reports below. Both have the same type, so
    // the compiler does not notice a swap.
    virtual void LogGameFinished(const std::string& roomId, const GamePerformanceValue& ping,
                                 const GamePerformanceValue& fps, int declinedClientInputCount,
                                 const GameResultForPlayerPayload& result, const MissionRef* missionRef) = 0;
    // The overload for a match that ended in an error instead of a result. The error arrives as a
    // captured exception: to read its message, an implementation rethrows it inside a try block,
    // after checking that the pointer is not null.
    virtual void LogGameFinished(const std::string& roomId, const std::exception_ptr& error) = 0;
    virtual void LogGameplayDisconnect(const std::string& roomId, const std::string& description,
                                       const GamePerformanceValue& ping, const GamePerformanceValue& fps) = 0;
    // The first argument is a match id here, where the disconnect report takes a room id. Both are
    // plain strings, so nothing but the caller's care keeps them apart.
    virtual void LogGameplayReconnect(const std::string& matchId, const std::string& description,
                                      const GamePerformanceValue& ping, const GamePerformanceValue& fps) = 0;
    virtual void LogGameplayReconnectAttempt(const std::string& matchId, const std::string& description,
                                             const GamePerformanceValue& ping, const GamePerformanceValue& fps) = 0;
    // Unlike the other connection reports, this one takes no ping or fps.
    virtual void LogGameplayReconnectAfterRestart(const std::string& matchId, const std::string& description) = 0;

    // During a match
    virtual void LogGamePlayEvent(const std::string& lobbyType, const std::string& roomId, const std::string& type,
                                  const std::string& card, int tier, const GamePerformanceValue& ping,
                                  const GamePerformanceValue& fps) = 0;
    virtual void LogGamePlayTrapSpawnedEvent(const std::string& trapName, int x, int y, const std::string& roomId) = 0;
    // The room id stands before the three reason tags, while the spawn and activate reports have
    // it last. All four are strings, so a wrong order compiles.
    virtual void LogGamePlayTrapDestroyEvent(const std::string& trapName, int x, int y,
                                             const std::vector<std::string>& tags, const std::string& roomId,
                                             const std::string& gaTrapDestroyTapReasonTag,
                                             const std::string& gaTrapDestroyCustomerReasonTag,
                                             const std::string& gaTrapDestroyExternalReasonTag) = 0;
    virtual void LogGamePlayTrapActivateEvent(const std::string& trapName, int x, int y, const std::string& roomId) = 0;
    // The list holds pointers because a vector cannot hold references. It does not own the wares,
    // which must stay alive for the call.
    virtual void LogBuyerRequest(const CustomerRef& customer, int customerLevel, int waitTimeSec,
                                 const std::vector<const WareRef*>& requestedItems, const std::string& gameId) = 0;
    // Four counts of type int follow the ware in a row, and the income comes after the game id;
    // check the order at each call.
    virtual void LogItemSoldRequest(const CustomerRef& customer, int customerLevel, const WareRef& item, int timeSold,
                                    int totalWaitTime, int rarityOrder, int zoneIndex, const std::string& gameId,
                                    int income) = 0;
    // The ware merged from goes first and the result second, both of one type.
    virtual void LogItemMerge(const WareRef& itemMergeFrom, const WareRef& itemMergeTo, const std::string& gameId) = 0;

    // Economy
    virtual void LogEcoSink(const std::string& itemCategory, const std::string& targetItem,
                            const ItemMap& itemsSpent) = 0;
    // Mirrors `LogEcoSink`: there the map holds what was spent on a target, here what was received
    // from a source.
    virtual void LogEcoSource(const std::string& itemCategory, const std::string& sourceItem,
                              const ItemMap& itemsReceived) = 0;
    virtual void LodUpgradeRelationshipLevel(const ItemMap& itemsSpent, const CustomerRef& customerRef, int level) = 0;
    // The price comes first, as in the relationship report above, while the sink and source
    // reports take their map last. The region may be null by its type; the decor may not.
    virtual void LogDecorUpgrade(const ItemMap& upgradePrice, const MissionRegionRef* region, const DecorRef& decorRef,
                                 int level) = 0;
    virtual void LogEcoSourceQuest(const DailyQuestRef& questRef, const ItemMap& allRewards) = 0;
    virtual void LogEcoSinkGamePlayConsumable(const std::string& matchContextMatchId, const ItemMap& updatedList) = 0;
    virtual void LogEcoSourceCurrency(const std::string& source, const std::string& matchContextMatchId,
                                      const ItemMap& dictionary) = 0;
    // Progress is a float, while the saved quest slot keeps an int64_t, so the value is converted
    // on the way. A float holds whole numbers exactly up to 16777216; beyond that, neighbouring
    // values can merge.
    virtual void LogQuestRefreshEvent(const std::string& oldQuestId, float oldQuestQuestProgress,
                                      const std::string& newQuestId, int questSlotIndex) = 0;

    // Purchases, offers and videos
    virtual void LogIapPurchaseClicked(const IapRef& iapRef, AnalyticIAPType type) = 0;
    // Shares its first four arguments with `LogIapSuccess`, so the two outcomes can be compared by
    // transaction id. The click report has no such id.
    virtual void LogIapFailed(const std::string& transactionId, const std::string& packId, const IapRef& iapRef,
                              AnalyticIAPType type, const std::string& failCode) = 0;
    virtual void LogIapSuccess(const std::string& transactionId, const std::string& packId, const IapRef& iapRef,
                               AnalyticIAPType type) = 0;
    virtual void LogCva(const std::string& placement, const std::string& currency, const std::string& status) = 0;
    virtual void LogOfferShowEvent(const std::string& placementName, const std::string& offerName) = 0;
    virtual void LogOfferClickedEvent(const std::string& placementName, const std::string& offerName) = 0;

    // Everything else
    virtual void LogTutorialEvent(const std::string& tutorialId, const std::string& stepId) = 0;
    virtual void LogReplayFail(const std::string& description) = 0;
    virtual void LogReplayShown() = 0;
    virtual void LogNotificationServiceOutOfSync() = 0;
    // The slot comes before the chest; both ids have one type, so a swap would go unnoticed.
    virtual void LogChestStartUnlock(const EntityRefId& slotRefId, const EntityRefId& chestRefId) = 0;
};

}  // namespace Qev::Qaz::Portable
