/*
 * Gives the reporting interface an implementation with empty bodies, so that code which needs an
 * `IGameAnalytics` can run without a destination for its reports. The class keeps no state and
 * reads none of its arguments, so calls leave no trace and may come in any order. A derived class
 * replaces single methods and inherits silence for the rest.
 */
#pragma once

#include "rules/game_analytics.h"

namespace Qev::Qaz::Portable {

/// Drops every event. Tests derive from it to watch the few that they care about.
class GameAnalyticsDummy : public IGameAnalytics {
public:
    // Parameters stay unnamed because the bodies do not use them, which avoids unused-parameter
    // warnings. `override` turns a signature that no longer matches the interface into a compile
    // error.
    void OnApplicationPause(bool) override {}
    void OnApplicationQuit() override {}
    void LogAndroidDev() override {}
    void LogSessionStart() override {}
    void LogSessionStop() override {}
    void LogHeartBeatEvent(const std::string&) override {}
    void AddMetric(const std::string&) override {}
    void SetMetaRegion(const std::string&) override {}
    void SetGameplayRegion(const std::string&) override {}
    void LogLobby(const std::string&, const std::string&) override {}
    void LogMatchmakingStart() override {}
    void LogMatchmakingFinish() override {}
    void LogMatchmakingFail(const std::string&) override {}
    // A null mission does no harm here, since the pointer is not read.
    void LogGameStarted(const std::string&, const std::string&, const MissionRef*) override {}
    void LogGameStartClicked(const std::string&, const MissionRef*) override {}
    // A derived class that overrides just one of the two `LogGameFinished` overloads hides the
    // other from calls made through its own type. Calls through `IGameAnalytics` still find both,
    // and a using-declaration brings the hidden one back.
    void LogGameFinished(const std::string&, const GamePerformanceValue&, const GamePerformanceValue&, int,
                         const GameResultForPlayerPayload&, const MissionRef*) override {}
    // The exception is neither rethrown nor kept, so a test that must notice a match ending in an
    // error has to override this.
    void LogGameFinished(const std::string&, const std::exception_ptr&) override {}
    void LogGameplayDisconnect(const std::string&, const std::string&, const GamePerformanceValue&,
                               const GamePerformanceValue&) override {}
    void LogGameplayReconnect(const std::string&, const std::string&, const GamePerformanceValue&,
                              const GamePerformanceValue&) override {}
    void LogGameplayReconnectAttempt(const std::string&, const std::string&, const GamePerformanceValue&,
                                     const GamePerformanceValue&) override {}
    void LogGameplayReconnectAfterRestart(const std::string&, const std::string&) override {}
    void LogGamePlayEvent(const std::string&, const std::string&, const std::string&, const std::string&, int,
                          const GamePerformanceValue&, const GamePerformanceValue&) override {}
    void LogGamePlayTrapSpawnedEvent(const std::string&, int, int, const std::string&) override {}
    void LogGamePlayTrapDestroyEvent(const std::string&, int, int, const std::vector<std::string>&, const std::string&,
                                     const std::string&, const std::string&, const std::string&) override {}
    void LogGamePlayTrapActivateEvent(const std::string&, int, int, const std::string&) override {}
    void LogBuyerRequest(const CustomerRef&, int, int, const std::vector<const WareRef*>&,
                         const std::string&) override {}
    void LogItemSoldRequest(const CustomerRef&, int, const WareRef&, int, int, int, int, const std::string&,
                            int) override {}
    void LogItemMerge(const WareRef&, const WareRef&, const std::string&) override {}
    // Nothing is added up here: a test that checks spending has to override this and copy the map
    // if it looks at it after the call.
    void LogEcoSink(const std::string&, const std::string&, const ItemMap&) override {}
    void LogEcoSource(const std::string&, const std::string&, const ItemMap&) override {}
    void LodUpgradeRelationshipLevel(const ItemMap&, const CustomerRef&, int) override {}
    void LogDecorUpgrade(const ItemMap&, const MissionRegionRef*, const DecorRef&, int) override {}
    void LogEcoSourceQuest(const DailyQuestRef&, const ItemMap&) override {}
    void LogEcoSinkGamePlayConsumable(const std::string&, const ItemMap&) override {}
    void LogEcoSourceCurrency(const std::string&, const std::string&, const ItemMap&) override {}
    void LogQuestRefreshEvent(const std::string&, float, const std::string&, int) override {}
    void LogIapPurchaseClicked(const IapRef&, AnalyticIAPType) override {}
    // Failure and success look alike through this class; a test that tells them apart overrides
    // both this and `LogIapSuccess`.
    void LogIapFailed(const std::string&, const std::string&, const IapRef&, AnalyticIAPType,
                      const std::string&) override {}
    void LogIapSuccess(const std::string&, const std::string&, const IapRef&, AnalyticIAPType) override {}
    void LogCva(const std::string&, const std::string&, const std::string&) override {}
    void LogOfferShowEvent(const std::string&, const std::string&) override {}
    void LogOfferClickedEvent(const std::string&, const std::string&) override {}
    void LogTutorialEvent(const std::string&, const std::string&) override {}
    void LogReplayFail(const std::string&) override {}
    void LogReplayShown() override {}
    void LogNotificationServiceOutOfSync() override {}
    // A new pure virtual method in the interface needs an empty body here too; without one this
    // class becomes abstract and can no longer be created.
    void LogChestStartUnlock(const EntityRefId&, const EntityRefId&) override {}
};

}  // namespace Qev::Qaz::Portable
