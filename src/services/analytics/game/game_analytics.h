/*
 * Declares the game's side of analytics: callers report an event through the `IGameAnalytics`
 * methods, and a few private senders give it one of several record shapes. `LogEvent` and
 * `LogPlayerEvent` take general slots plus groups of fields, `LogFlatEvent` takes a bare record,
 * and `LogEventContext` is a chained builder with a single value slot. The regions and the map of
 * mission signals are state that lasts between calls, while values about the player and the device
 * come from the shared `GameAnalyticsParams`. Session records can follow the application's pauses
 * once `FollowApplication` has been given its condition.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "rules/game_analytics.h"
#include "services/analytics/game/field_groups.h"
#include "services/analytics/game/game_analytics_params.h"
#include "services/analytics/shared_analytics.h"

namespace Qev::Qaz {
// Forward declarations are enough here because the header holds both types only through
// `shared_ptr`; a source that calls their methods needs the full definitions.
class ILocalClientPrefs;
class ISocialNetwork;
}  // namespace Qev::Qaz

namespace Qev::Analytics {

using namespace Qaz::Portable;

/// Turns what happens in the game into records for the collector, and notices a run that ended without a session stop.
class GameAnalytics final : public Qaz::WithCompositeDisposable, public IGameAnalytics {
public:
    // Passed by value to the constructor, so the analytics keep their own share of each
    // `shared_ptr` and the caller may drop its copies.
    struct Services {
        std::shared_ptr<ISharedAnalytics> sharedAnalytics;
        std::shared_ptr<Qaz::ISocialNetwork> socialNetwork;
        /// Only kept alive.
        std::shared_ptr<IAnalytics> platformAnalytics;
        /// Disposed with the analytics.
        std::shared_ptr<GameAnalyticsParams> parameters;
        std::shared_ptr<Qaz::ILocalClientPrefs> clientPrefs;
        std::shared_ptr<JSON::IJSON> json;
        std::shared_ptr<const IReference> reference;
        // Not owned, unlike the members above: whoever supplies the configuration must keep it
        // alive for as long as it can still be read through this pointer.
        const GameConfigRef* config = nullptr;
    };

    // Preferences outlive the process, so a flag stored under this key can be read by the next
    // run. Changing the text would leave flags stored under the old key unread.
    static constexpr auto PREFS_SESSION_STARTED_FLAG = "analytics_flag_session_started";

    /// Builds a record of one general value slot, slot by slot, and sends it.
    class LogEventContext {
    public:
        // Takes the name by value and moves it, so a temporary costs no copy. `explicit` keeps a
        // plain string from turning into a context by accident.
        explicit LogEventContext(std::string evtName) : _evtName(std::move(evtName)) {}

        // The five slot methods differ only in the key they hand to `Put`. They return the context
        // by reference, so calls can be chained, as in `AddSt1("a").AddV("3")`. Numbers must be
        // turned into text by the caller.
        LogEventContext& AddSt1(std::string value) { return Put("st1", std::move(value)); }
        LogEventContext& AddSt2(std::string value) { return Put("st2", std::move(value)); }
        LogEventContext& AddSt3(std::string value) { return Put("st3", std::move(value)); }
        LogEventContext& AddV(std::string value) { return Put("v", std::move(value)); }
        LogEventContext& AddLevel(std::string value) { return Put("level", std::move(value)); }
        /// Throws `ArgumentException` for a key that is there already.
        LogEventContext& AddField(const std::string& key, std::string value);
        // The analytics are a parameter and not a member, so a context can be built before the
        // receiver is at hand and holds no claim on its lifetime.
        void Send(ISharedAnalytics& sharedAnalytics);

    private:
        // `slot` is expected to be one of the keys that `_record` starts with; the public slot
        // methods pass nothing else.
        LogEventContext& Put(const std::string& slot, std::string value);

        std::string _evtName;
        // Starts with all five keys present and empty, so a slot that no call fills still has an
        // entry. After just `AddV("3")`, `v` is "3" and the other four are "".
        Record _record = {{"st1", ""}, {"st2", ""}, {"st3", ""}, {"v", ""}, {"level", ""}};
        // Kept apart from `_record`, so the free keys of `AddField` don't share a container with
        // the fixed slots.
        Fields _jsonFields;
    };

    using Groups = std::vector<Fields>;

    explicit GameAnalytics(Services services);

    /// While `hasMetaStarted`, the session stops on each pause and on disposal, and starts again on each resume.
    void FollowApplication(std::function<bool()> hasMetaStarted);
    void Dispose() override;

    // Session
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void LogAndroidDev() override;
    void LogSessionStart() override;
    void LogSessionStop() override;
    void LogHeartBeatEvent(const std::string& displayName) override;
    void AddMetric(const std::string& name) override;
    void SetMetaRegion(const std::string& region) override;
    void SetGameplayRegion(const std::string& region) override;

    // Starting and ending matches
    void LogLobby(const std::string& lobbyType, const std::string& roomId) override;
    void LogMatchmakingStart() override;
    void LogMatchmakingFinish() override;
    void LogMatchmakingFail(const std::string& errorCode) override;
    void LogGameStarted(const std::string& roomId, const std::string& challengeId, const MissionRef* mission) override;
    void LogGameStartClicked(const std::string& challengeId, const MissionRef* mission) override;
    // `ping` and `fps` have the same type, so the compiler can't notice them swapped. The order is
    // ping first in all the methods that take both.
    void LogGameFinished(const std::string& roomId, const GamePerformanceValue& ping, const GamePerformanceValue& fps,
                         int declinedClientInputCount, const GameResultForPlayerPayload& result,
                         const MissionRef* missionRef) override;
    // Overload for a match that ended in an error: it has no result or performance values to pass,
    // and the error travels as an `exception_ptr`, which can carry an exception of unknown type.
    void LogGameFinished(const std::string& roomId, const std::exception_ptr& error) override;
    void LogGameplayDisconnect(const std::string& roomId, const std::string& description,
                               const GamePerformanceValue& ping, const GamePerformanceValue& fps) override;
    void LogGameplayReconnect(const std::string& matchId, const std::string& description,
                              const GamePerformanceValue& ping, const GamePerformanceValue& fps) override;
    void LogGameplayReconnectAttempt(const std::string& matchId, const std::string& description,
                                     const GamePerformanceValue& ping, const GamePerformanceValue& fps) override;
    void LogGameplayReconnectAfterRestart(const std::string& matchId, const std::string& description) override;

    // During a match
    void LogGamePlayEvent(const std::string& lobbyType, const std::string& roomId, const std::string& type,
                          const std::string& card, int tier, const GamePerformanceValue& ping,
                          const GamePerformanceValue& fps) override;
    void LogGamePlayTrapSpawnedEvent(const std::string& trapName, int x, int y, const std::string& roomId) override;
    // The three reason tags at the end are neighbouring strings, so a swapped pair compiles: the
    // order is tap, customer, external.
    void LogGamePlayTrapDestroyEvent(const std::string& trapName, int x, int y, const std::vector<std::string>& tags,
                                     const std::string& roomId, const std::string& gaTrapDestroyTapReasonTag,
                                     const std::string& gaTrapDestroyCustomerReasonTag,
                                     const std::string& gaTrapDestroyExternalReasonTag) override;
    void LogGamePlayTrapActivateEvent(const std::string& trapName, int x, int y, const std::string& roomId) override;
    void LogBuyerRequest(const CustomerRef& customer, int customerLevel, int waitTimeSec,
                         const std::vector<const WareRef*>& requestedItems, const std::string& gameId) override;
    // Four plain integers follow `item`, in the order time sold, total wait, rarity order, zone
    // index, and `income` comes after the game id. A mix-up among them compiles without a warning.
    void LogItemSoldRequest(const CustomerRef& customer, int customerLevel, const WareRef& item, int timeSold,
                            int totalWaitTime, int rarityOrder, int zoneIndex, const std::string& gameId,
                            int income) override;
    void LogItemMerge(const WareRef& itemMergeFrom, const WareRef& itemMergeTo, const std::string& gameId) override;

    // Economy
    void LogEcoSink(const std::string& itemCategory, const std::string& targetItem, const ItemMap& itemsSpent) override;
    void LogEcoSource(const std::string& itemCategory, const std::string& sourceItem,
                      const ItemMap& itemsReceived) override;
    // The spelling has to match the interface: with `override`, a rename here alone stops the
    // build.
    void LodUpgradeRelationshipLevel(const ItemMap& itemsSpent, const CustomerRef& customerRef, int level) override;
    void LogDecorUpgrade(const ItemMap& upgradePrice, const MissionRegionRef* region, const DecorRef& decorRef,
                         int level) override;
    void LogEcoSourceQuest(const DailyQuestRef& questRef, const ItemMap& allRewards) override;
    void LogEcoSinkGamePlayConsumable(const std::string& matchContextMatchId, const ItemMap& updatedList) override;
    void LogEcoSourceCurrency(const std::string& source, const std::string& matchContextMatchId,
                              const ItemMap& dictionary) override;
    void LogQuestRefreshEvent(const std::string& oldQuestId, float oldQuestQuestProgress, const std::string& newQuestId,
                              int questSlotIndex) override;

    // Purchases, offers and videos
    void LogIapPurchaseClicked(const IapRef& iapRef, AnalyticIAPType type) override;
    void LogIapFailed(const std::string& transactionId, const std::string& packId, const IapRef& iapRef,
                      AnalyticIAPType type, const std::string& failCode) override;
    void LogIapSuccess(const std::string& transactionId, const std::string& packId, const IapRef& iapRef,
                       AnalyticIAPType type) override;
    void LogCva(const std::string& placement, const std::string& currency, const std::string& status) override;
    void LogOfferShowEvent(const std::string& placementName, const std::string& offerName) override;
    void LogOfferClickedEvent(const std::string& placementName, const std::string& offerName) override;

    // Everything else
    /// Sends a standard record whose first five value slots are filled, with exactly these groups.
    void CustomLogEvent(const std::string& evtName, const std::string& st1, const std::string& st2,
                        const std::string& st3, const std::string& level, const std::string& v1, const std::string& v2,
                        const std::string& v3, const std::string& v4, const std::string& v5, const Groups& groups);
    void LogTutorialEvent(const std::string& tutorialId, const std::string& stepId) override;
    void LogReplayFail(const std::string& description) override;
    void LogReplayShown() override;
    void LogNotificationServiceOutOfSync() override;
    void LogChestStartUnlock(const EntityRefId& slotRefId, const EntityRefId& chestRefId) override;

private:
    /// The general slots of a record, whose meaning depends on the event.
    struct Slots {
        // Unset slots are empty strings. Take care with positional initialisation: `level` is last
        // here, but in `CustomLogEvent` it comes before `v1`. Values written as {st1, st2, st3,
        // level} would put the level into `v1`.
        std::string st1, st2, st3, v1, v2, v3, v4, v5, level;
    };

    /// Sends the slots with exactly these groups.
    void LogEvent(const std::string& evtName, const Slots& slots, const Groups& groups);
    /// Sends the slots with the build's and the player's groups, followed by `more`.
    void LogPlayerEvent(const std::string& evtName, const Slots& slots = {}, const Groups& more = {});
    /// Sends a record in the old form, without slots, if the configuration still wants those.
    void LogFlatEvent(const std::string& evtName, Record record = {});

    // Its parameters are those of the disconnect, reconnect and reconnect attempt methods plus the
    // event name. `LogGameplayReconnectAfterRestart` has no ping or fps to offer.
    void LogConnectionEvent(const std::string& evtName, const std::string& roomId, const std::string& description,
                            const GamePerformanceValue& ping, const GamePerformanceValue& fps);
    // `which` is a pointer to a member: it names one signal field of
    // `TutorialMissionAnalyticsSignalsRef`, to be read with `->*` from the signals of the given
    // mission. One method can so serve different moments of a mission, and a new signal field
    // needs no new lookup code.
    void LogMissionSignal(const MissionRef* mission,
                          const GameplayTutorialAnalyticsSignalRef* TutorialMissionAnalyticsSignalsRef::*which);
    void LogIapEvent(const std::string& evtName, const IapRef& iapRef, AnalyticIAPType type,
                     const std::string& failCode, const Groups& more);
    // Builds the group anew at each call, so it shows the connection at that moment. `parameters`
    // must not be null, as it is dereferenced unchecked.
    Fields Network() const { return FieldGroups::Network(*_services.parameters); }

    // Declared before the map below and therefore destroyed after it, so the shared reference data
    // is still held while the map goes away.
    Services _services;
    // Has a value from the start, so a record made before any region is set still names one;
    // `_gameplayRegion` starts empty instead.
    std::string _metaRegion = "US-EAST";
    std::string _gameplayRegion;
    // Keys are addresses, not ids: a lookup needs the very `MissionRef` object used for filling,
    // and an equal copy would not be found. The map owns neither side.
    Base::Map<const MissionRef*, const TutorialMissionAnalyticsSignalsRef*> _missionAnalyticsSignals;
};

}  // namespace Qev::Analytics
