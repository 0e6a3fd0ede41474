/*
 * Turns what happens in the game into named analytics events. Most methods fill a few numbered
 * slots and go through `LogPlayerEvent`, which adds the player's current data, then `LogEvent`,
 * which lays out the record and hands it to the shared analytics. Some match events go straight to
 * `LogEvent` without the player's data, and a few small events take the flat path of
 * `LogFlatEvent`. A flag in the local preferences spans each session, from `LogSessionStart` to
 * `LogSessionStop`; one that is still there at a start is reported as a crash. The two region
 * names are shared state, set from outside and read for each player event.
 */
#include "services/analytics/game/game_analytics.h"

#include "base/numeric.h"
#include "base/text.h"
#include "content/database/reference.h"
#include "content/records/records.h"
#include "engine/device/application.h"
#include "foundation/json/json.h"
#include "foundation/logging/logger.h"
#include "foundation/preferences/local_client_prefs.h"
#include "match/simulation/contract/match_contract.h"
#include "rules/game_state.h"
#include "services/sdk/social_network.h"

namespace Qev::Analytics {
namespace {

using Base::Format;
using Base::ToText;

struct Logger : Diagnostics::StaticLogger<Logger> {
    static constexpr Diagnostics::LoggerNameAttribute loggerName{"Qev.Analytics.GameAnalytics"};
};

/// The flag tells of a crash at the next start, and no more: a store that cannot be written, as a data folder gone
/// from under the game, loses only that, and neither the session's events nor the end of the meta game fail.
void KeepSessionFlag(Qaz::ILocalClientPrefs& prefs, bool isRunning) {
    // Both the change and the save stand inside the try, as either may be what fails when the
    // store cannot be written.
    try {
        isRunning ? prefs.SetInt(GameAnalytics::PREFS_SESSION_STARTED_FLAG, 1)
                  : prefs.DeleteKey(GameAnalytics::PREFS_SESSION_STARTED_FLAG);
        prefs.Save();
    } catch (const Base::Exception& failure) {
        Logger::LogImpl(Diagnostics::LogLevel::Warn, Diagnostics::Caller::Here(),
                        "The flag of the running session cannot be kept: " + failure.message());
    }
}

// Without a configured currency no id matches, so the callers skip every entry instead of failing.
bool IsCurrency(const EntityRefId& id, const CurrencyRef* currency) { return currency && currency->id == id; }

// The prefix is part of the value: a mission "m1" gives "level_name:m1", and no mission gives an
// empty text with no prefix.
std::string LevelName(const MissionRef* mission) { return mission ? Format("level_name:{0}", mission->id) : ""; }

std::string Place(int x, int y) { return Format("x: {0} y: {1}", x, y); }

// Doubled braces in the format stand for literal ones, and the level is shown one higher than it
// is passed: customer "baker" at level 0 gives "{baker:1}".
std::string Buyer(const CustomerRef& customer, int level) { return Format("{{{0}:{1}}}", customer.id, level + 1); }

// Any index other than 1 or 2 is green, 0 and negative ones included.
const char* ZoneColor(int zoneIndex) { return zoneIndex == 1 ? "red" : zoneIndex == 2 ? "yellow" : "green"; }

const char* NameOf(AnalyticIAPType type) {
    // There is no default case, so that a compiler can warn when a new type has no name here. A
    // value outside the enumeration reaches the throw.
    switch (type) {
        case AnalyticIAPType::LTO: return "LTO";
        case AnalyticIAPType::OTO: return "OTO";
        case AnalyticIAPType::Pack: return "Pack";
        case AnalyticIAPType::BattlePass: return "BattlePass";
    }
    throw Base::ArgumentOutOfRangeException("type");
}

const char* OutcomeOf(const GameResultForPlayerPayload& result) {
    // Being abandoned is tested first, so `isWin` has no say in an abandoned match, and
    // `restartRequired` has none in a match played to its end.
    if (result.abandoned) return result.restartRequired ? "restart" : "leave";
    return result.isWin ? "win" : "lost";
}

/// A tutorial step may play without a mission of its own; its level name is then empty.
std::string MatchSummary(const GameResultForPlayerPayload& result, const MissionRef* mission) {
    std::vector<std::string> rewards;
    for (const auto& [id, amount] : result.rewardsReceived) rewards.push_back(Format("\"{0}\":{1}", id, amount));
    // The whole text is put in lower case, ids included. A win with 12 points gained on mission
    // "M1" and 50 of "Coin" gives outcome:win;mmr:12;level_name:m1;rewards:{"coin":50}. Without
    // rewards the braces stay, with nothing between them.
    return Base::ToLower(Format("outcome:{0};mmr:{1};level_name:{2};rewards:{{{3}}}", OutcomeOf(result),
                                result.mmrDelta, mission ? mission->id : EntityRefId(), Base::Join(",", rewards)));
}

/// In cents.
int GetVirtualPriceForIAP(const IapRef& iapRef) { return Base::RoundToInt(iapRef.defaultPrice * 100.f); }

}  // namespace

// Returns the context itself, so that calls can be chained up to `Send`.
GameAnalytics::LogEventContext& GameAnalytics::LogEventContext::Put(const std::string& slot, std::string value) {
    _record.At(slot) = std::move(value);
    return *this;
}

GameAnalytics::LogEventContext& GameAnalytics::LogEventContext::AddField(const std::string& key, std::string value) {
    _jsonFields.Add(key, std::move(value));
    return *this;
}

void GameAnalytics::LogEventContext::Send(ISharedAnalytics& sharedAnalytics) {
    // Works on a copy, so that "jsonFields" never enters `_record` and the same context can be
    // filled further and sent again.
    Record record = _record;
    record.Add("jsonFields", Base::Value::From(_jsonFields));
    sharedAnalytics.LogEvent(_evtName, record);
}

GameAnalytics::GameAnalytics(Services services) : _services(std::move(services)) {
    // Indexed by mission once, so that `LogMissionSignal` needs a lookup and no search at each
    // start and end of a match.
    for (const auto* signals : _services.reference->GetAll<TutorialMissionAnalyticsSignalsRef>()) {
        _missionAnalyticsSignals.Add(signals->missionRef, signals);
    }
}

// Ties the session to the application: disposal counts as quitting, and a pause or a return ends
// or starts a session. `hasMetaStarted` is asked when each of these happens, not now, because the
// meta game may start long after this call; until then there is no session to report.
void GameAnalytics::FollowApplication(std::function<bool()> hasMetaStarted) {
    OnDispose([this, hasMetaStarted] {
        if (hasMetaStarted()) OnApplicationQuit();
    });
    // The subscription belongs to this object and ends with it, so the captured `this` does not
    // outlive its owner.
    Engine::Application::OnPause([this, hasMetaStarted](bool paused) {
        if (hasMetaStarted()) OnApplicationPause(paused);
    }).AddTo(*this);
}

// The parameters go last, because the final session stop reads them.
void GameAnalytics::Dispose() {
    // The check keeps a repeated call from adding the parameters a second time.
    if (!IsDisposed()) Add(_services.parameters);
    WithCompositeDisposable::Dispose();
}

// Lays out the full record. A record keeps its keys in the order in which they are sent, so the
// order of the steps here is the order in the event: the slots, the level, then "jsonFields" at
// the end.
void GameAnalytics::LogEvent(const std::string& evtName, const Slots& slots, const Groups& groups) {
    Record record = {{"st1", slots.st1}, {"st2", slots.st2}, {"st3", slots.st3}, {"v1", slots.v1},
                     {"v2", slots.v2},   {"v3", slots.v3},   {"v4", slots.v4},   {"v5", slots.v5}};
    // `Slots` has no members for these, yet they are sent empty, so that every event from here has
    // the same set of keys.
    for (const char* unused : {"v6", "v7", "v8", "v9", "v10"}) record.Add(unused, "");
    record.Add("level", slots.level);

    Fields jsonFields;
    // The groups lose their borders here: all keys land in one map. A key must therefore be
    // distinct across all groups of an event, not just within its own.
    for (const Fields& group : groups) {
        for (const auto& [key, value] : group) jsonFields.Add(key, value);
    }
    record.Add("jsonFields", Base::Value::From(std::move(jsonFields)));
    _services.sharedAnalytics->LogEvent(evtName, record);
}

// Goes straight to `LogEvent`, so the event holds just the groups given; the player's data is not
// added. Note that `level` stands before `v1` in the parameters, though it is sent after the
// values.
void GameAnalytics::CustomLogEvent(const std::string& evtName, const std::string& st1, const std::string& st2,
                                   const std::string& st3, const std::string& level, const std::string& v1,
                                   const std::string& v2, const std::string& v3, const std::string& v4,
                                   const std::string& v5, const Groups& groups) {
    LogEvent(evtName,
             {.st1 = st1, .st2 = st2, .st3 = st3, .v1 = v1, .v2 = v2, .v3 = v3, .v4 = v4, .v5 = v5, .level = level},
             groups);
}

// Adds what is known of the player at the moment of the call, so an event should be logged before
// or after a change of state according to which balance it is to show. The caller's groups follow
// the two common ones and must not reuse their keys.
void GameAnalytics::LogPlayerEvent(const std::string& evtName, const Slots& slots, const Groups& more) {
    const Fields regions = {{"meta", _metaRegion}, {"gameplay", _gameplayRegion}};
    // The regions are encoded first because a field holds text: the value of "region" is itself a
    // small JSON object with the keys "meta" and "gameplay".
    Groups groups = {FieldGroups::MainInfo(*_services.parameters, _services.json->Encode(regions)),
                     FieldGroups::PlayerInfo(*_services.parameters)};
    groups.insert(groups.end(), more.begin(), more.end());
    LogEvent(evtName, slots, groups);
}

// Puts its keys at the top level of the record, with neither slots nor "jsonFields". Unlike the
// other paths it has a switch of its own in the parameters, and drops the event while that is off.
void GameAnalytics::LogFlatEvent(const std::string& evtName, Record record) {
    if (!_services.parameters->zelkAnalyticsEnabled()) return;
    record.Add("nickname", _services.parameters->playerNickName());
    _services.sharedAnalytics->LogEvent(evtName, record);
}

void GameAnalytics::LogConnectionEvent(const std::string& evtName, const std::string& roomId,
                                       const std::string& description, const GamePerformanceValue& ping,
                                       const GamePerformanceValue& fps) {
    // One layout for the disconnect, the reconnect and its attempts, so that the three can be
    // compared: the description in `st2`, the room or match in `st3`.
    LogPlayerEvent(evtName, {.st2 = description, .st3 = roomId},
                   {Network(), FieldGroups::Ping(ping), FieldGroups::Fps(fps)});
}

// Sends the tutorial signal that belongs to a mission, if there is one. `which` is a pointer to a
// member and picks the start or the end signal. Nothing is sent when there is no mission, when the
// mission has no signals, or when the chosen signal is null, so callers need no checks.
void GameAnalytics::LogMissionSignal(
    const MissionRef* mission, const GameplayTutorialAnalyticsSignalRef* TutorialMissionAnalyticsSignalsRef::*which) {
    const auto* signals = mission ? _missionAnalyticsSignals.GetValueOrDefault(mission) : nullptr;
    const auto* signal = signals ? signals->*which : nullptr;
    // The event has this name for end signals too; what tells the two apart is the texts of the
    // signal.
    if (signal) LogPlayerEvent("tutorial_step_start", {.st1 = signal->str1, .st2 = signal->str2}, {Network()});
}

void GameAnalytics::LogIapEvent(const std::string& evtName, const IapRef& iapRef, AnalyticIAPType type,
                                const std::string& failCode, const Groups& more) {
    // The level slot carries the price in cents: 4.99 becomes "499". The conversion rounds, since
    // 4.99 has no exact float value and cutting off the fraction could lose a cent.
    LogPlayerEvent(evtName,
                   {.st1 = iapRef.productId,
                    .st2 = NameOf(type),
                    .st3 = iapRef.id,
                    .v1 = failCode,
                    .level = ToText(GetVirtualPriceForIAP(iapRef))},
                   more);
}

// Time in the background belongs to no session. Because the stop also removes the flag, an
// application that the system ends while it is paused is not taken for a crash at the next start.
void GameAnalytics::OnApplicationPause(bool paused) { paused ? LogSessionStop() : LogSessionStart(); }

void GameAnalytics::OnApplicationQuit() { LogSessionStop(); }

void GameAnalytics::LogAndroidDev() { LogPlayerEvent("android_dev", {}, {FieldGroups::AndroidInfo()}); }

void GameAnalytics::LogSessionStart() {
    _services.sharedAnalytics->SetRegDate(_services.parameters->gameState().creationTime);
    // A flag that is still set means that the previous session began but never got to
    // `LogSessionStop`, or that the flag could not be removed. This has to be read before the flag
    // is set below, or every start would look like one after a crash.
    if (_services.clientPrefs->HasKey(PREFS_SESSION_STARTED_FLAG)) {
        Record envelopeOnly;
        // Sent ahead of "session_start", with no slots and none of the player's data, since it
        // tells of the earlier session.
        _services.sharedAnalytics->LogEvent("app_crash", envelopeOnly);
    }
    KeepSessionFlag(*_services.clientPrefs, true);
    LogPlayerEvent("session_start");
}

void GameAnalytics::LogSessionStop() {
    // Looking first spares a write to the store when there is no flag, as at a quit that follows a
    // pause. The event below is sent either way.
    if (_services.clientPrefs->HasKey(PREFS_SESSION_STARTED_FLAG)) KeepSessionFlag(*_services.clientPrefs, false);
    LogPlayerEvent("session_stop");
}

void GameAnalytics::LogHeartBeatEvent(const std::string& displayName) {
    LogPlayerEvent("heartbeat_event", {.st1 = displayName});
}

void GameAnalytics::AddMetric(const std::string& name) { _services.sharedAnalytics->ZelkMetric(name); }

// Both regions stay until they are set again, and go into each player event logged in the
// meantime, so they should be set before the events they are to describe.
void GameAnalytics::SetMetaRegion(const std::string& region) { _metaRegion = region; }

void GameAnalytics::SetGameplayRegion(const std::string& region) { _gameplayRegion = region; }

void GameAnalytics::LogLobby(const std::string& lobbyType, const std::string& roomId) {
    // The collector has no event for entering a lobby.
}

void GameAnalytics::LogMatchmakingStart() { LogPlayerEvent("matchmaking_start", {}, {Network()}); }

void GameAnalytics::LogMatchmakingFinish() { LogPlayerEvent("matchmaking_finish", {}, {Network()}); }

void GameAnalytics::LogMatchmakingFail(const std::string& errorCode) {
    LogPlayerEvent("matchmaking_error", {.st3 = errorCode}, {Network()});
}

void GameAnalytics::LogGameStarted(const std::string& roomId, const std::string& challengeId,
                                   const MissionRef* mission) {
    LogPlayerEvent("game_start", {.st1 = challengeId, .st2 = LevelName(mission), .v1 = roomId}, {Network()});
    // For a mission with a start signal this is a second event, after "game_start".
    LogMissionSignal(mission, &TutorialMissionAnalyticsSignalsRef::startSignal);
}

// Logs the click and, with it, the energy that the mission costs. Without a mission there is no
// price, so the click is the only event.
void GameAnalytics::LogGameStartClicked(const std::string& challengeId, const MissionRef* mission) {
    LogPlayerEvent("mission_start_clicked", {.st1 = challengeId, .st2 = LevelName(mission)}, {Network()});
    if (!mission) return;
    for (const auto& [id, amount] : mission->startPrice) {
        // Other items in the start price are passed over: a price of 5 energy and 1 key sends one
        // "eco_sink" with level "5".
        if (!IsCurrency(id, _services.config->currencyEnergy)) continue;
        // Region and mission share one slot as JSON text. The region is needed only here, so only
        // a mission with an energy price must have one.
        const Fields place = {{"region", Base::Deref(mission->regionRef).id}, {"level_name", mission->id}};
        LogPlayerEvent("eco_sink", {.st1 = "energy_green",
                                    .st2 = "mission_start",
                                    .st3 = _services.json->Encode(place),
                                    .level = ToText(amount)});
    }
}

void GameAnalytics::LogGameFinished(const std::string& roomId, const GamePerformanceValue& ping,
                                    const GamePerformanceValue& fps, int declinedClientInputCount,
                                    const GameResultForPlayerPayload& result, const MissionRef* missionRef) {
    // The result is packed into `st2` as one text by `MatchSummary`, and the room is in `v1`, as
    // in "game_start".
    LogPlayerEvent("game_finish", {.st2 = MatchSummary(result, missionRef), .v1 = roomId},
                   {Network(), FieldGroups::DeckInfo(), FieldGroups::Ping(ping), FieldGroups::Fps(fps),
                    FieldGroups::DeclinedClientInputCount(declinedClientInputCount)});
    LogMissionSignal(missionRef, &TutorialMissionAnalyticsSignalsRef::endSignal);
}

// For a match that ended in an error and so has no result. The slots differ from those of the
// other overload: the room moves to `st3`, and `v1` holds the error's type and message, joined by
// a colon. No ping or frame rate is sent.
void GameAnalytics::LogGameFinished(const std::string& roomId, const std::exception_ptr& error) {
    LogPlayerEvent("game_finish", {.st3 = roomId, .v1 = Base::TypeNameOf(error) + ":" + Base::MessageOf(error)},
                   {Network(), FieldGroups::DeckInfo()});
}

void GameAnalytics::LogGameplayDisconnect(const std::string& roomId, const std::string& description,
                                          const GamePerformanceValue& ping, const GamePerformanceValue& fps) {
    LogConnectionEvent("gameplay_disconnect", roomId, description, ping, fps);
}

void GameAnalytics::LogGameplayReconnect(const std::string& matchId, const std::string& description,
                                         const GamePerformanceValue& ping, const GamePerformanceValue& fps) {
    LogConnectionEvent("gameplay_reconnect", matchId, description, ping, fps);
}

void GameAnalytics::LogGameplayReconnectAttempt(const std::string& matchId, const std::string& description,
                                                const GamePerformanceValue& ping, const GamePerformanceValue& fps) {
    LogConnectionEvent("gameplay_reconnect_attempt", matchId, description, ping, fps);
}

void GameAnalytics::LogGameplayReconnectAfterRestart(const std::string& matchId, const std::string& description) {
    // Uses the slots of the other reconnect events, but there are no measurements of ping and
    // frame rate to add.
    LogPlayerEvent("gameplay_reconnect_after_restart", {.st2 = description, .st3 = matchId}, {Network()});
}

void GameAnalytics::LogGamePlayEvent(const std::string& lobbyType, const std::string& roomId, const std::string& type,
                                     const std::string& card, int tier, const GamePerformanceValue& ping,
                                     const GamePerformanceValue& fps) {
    // The level slot holds the card's tier here, not an amount or a price.
    LogPlayerEvent("gameplay", {.st1 = type, .st2 = lobbyType, .st3 = roomId, .v1 = card, .level = ToText(tier)},
                   {FieldGroups::DeckInfo(), FieldGroups::Ping(ping), FieldGroups::Fps(fps)});
}

void GameAnalytics::LogGamePlayTrapSpawnedEvent(const std::string& trapName, int x, int y, const std::string& roomId) {
    LogPlayerEvent("trap_spawned", {.st1 = trapName, .v1 = roomId, .v2 = Place(x, y)});
}

void GameAnalytics::LogGamePlayTrapDestroyEvent(const std::string& trapName, int x, int y,
                                                const std::vector<std::string>& tags, const std::string& roomId,
                                                const std::string& gaTrapDestroyTapReasonTag,
                                                const std::string& gaTrapDestroyCustomerReasonTag,
                                                const std::string& gaTrapDestroyExternalReasonTag) {
    // The tags come from the caller by name, so this code does not depend on how they are spelled.
    const auto has = [&](const std::string& tag) { return Base::Contains(tags, tag); };
    // The order of the tests decides. Without the external tag the trap destroyed itself, whatever
    // other tags there are: a tap tag alone still gives "self_destroy". With it, a tap goes before
    // a customer, so external, tap and customer together give "tap"; the external tag alone gives
    // "destroyed_by_decor".
    const char* reason = !has(gaTrapDestroyExternalReasonTag)  ? "self_destroy"
                         : has(gaTrapDestroyTapReasonTag)      ? "tap"
                         : has(gaTrapDestroyCustomerReasonTag) ? "destroyed_by_hunter"
                                                               : "destroyed_by_decor";
    // Place and reason share one slot, as in "x: 3 y: 5 reason: tap".
    LogPlayerEvent("trap_destroyed", {.st1 = trapName, .v1 = roomId, .v2 = Place(x, y) + " reason: " + reason});
}

void GameAnalytics::LogGamePlayTrapActivateEvent(const std::string& trapName, int x, int y, const std::string& roomId) {
    LogPlayerEvent("trap_activated", {.st1 = trapName, .v1 = roomId, .v2 = Place(x, y)});
}

void GameAnalytics::LogBuyerRequest(const CustomerRef& customer, int customerLevel, int waitTimeSec,
                                    const std::vector<const WareRef*>& requestedItems, const std::string& gameId) {
    std::vector<std::string> ids;
    for (const WareRef* ware : requestedItems) ids.push_back(Base::Deref(ware).id);
    // Skips the player's data, as do the sale and merge events below, and so sends an empty
    // "jsonFields". Items "a" and "b" give "requestedItem:[a,b]" with the tier of "a" alone; an
    // empty list gives "requestedItem:[]" and no tier, which is why the list is tested before its
    // front is read.
    LogEvent("buyer_request",
             {.st1 = Buyer(customer, customerLevel),
              .st2 = "requestedItem:[" + Base::Join(",", ids) + "]",
              .st3 = requestedItems.empty() ? "" : ToText(requestedItems.front()->tier),
              .v1 = gameId,
              .v2 = ToText(waitTimeSec)},
             {});
}

void GameAnalytics::LogItemSoldRequest(const CustomerRef& customer, int customerLevel, const WareRef& item,
                                       int timeSold, int totalWaitTime, int rarityOrder, int zoneIndex,
                                       const std::string& gameId, int income) {
    // `timeSold` is sent under the name "timer_progress". The doubled braces come out single, so
    // an income of 40 gives "{sell_price:40}" in `v4`.
    LogEvent("item_sell",
             {.st1 = Buyer(customer, customerLevel),
              .st2 = item.id,
              .st3 = ToText(item.tier),
              .v1 = gameId,
              .v2 = Format("{{total_wait_time: {0}, timer_progress: {1} rarity: {2}}}", totalWaitTime, timeSold,
                           rarityOrder),
              .v3 = ZoneColor(zoneIndex),
              .v4 = Format("{{sell_price:{0}}}", income)},
             {});
}

void GameAnalytics::LogItemMerge(const WareRef& itemMergeFrom, const WareRef& itemMergeTo, const std::string& gameId) {
    // A merge needs two items of the same id that have a merge result. Two different items fail,
    // and so do two equal ones with nothing to become; the failure names both items, the success
    // just the result and its tier.
    if (const WareRef* result = itemMergeFrom.id == itemMergeTo.id ? itemMergeFrom.mergeResult : nullptr) {
        LogEvent("item_merge", {.st2 = result->id, .st3 = ToText(result->tier), .v1 = gameId}, {});
    } else {
        LogEvent("item_merge_fail", {.st1 = itemMergeFrom.id, .st2 = itemMergeTo.id, .v1 = gameId}, {});
    }
}

void GameAnalytics::LogEcoSink(const std::string& itemCategory, const std::string& targetItem,
                               const ItemMap& itemsSpent) {
    // One event for each kind of item, so a price of two kinds gives two events and an empty map
    // none. Each spending is also reported to the social network, which the other sink methods
    // here do not do.
    for (const auto& [id, amount] : itemsSpent) {
        LogPlayerEvent("eco_sink", {.st1 = id, .st2 = itemCategory, .st3 = targetItem, .level = ToText(amount)},
                       {FieldGroups::TargetCategory(itemCategory)});
        _services.socialNetwork->LogCreditSpends(static_cast<float>(amount), id, itemCategory);
    }
}

void GameAnalytics::LogEcoSource(const std::string& itemCategory, const std::string& sourceItem,
                                 const ItemMap& itemsReceived) {
    // The counterpart of `LogEcoSink`, with the source's category in the fields and without the
    // report to the social network.
    for (const auto& [id, amount] : itemsReceived) {
        LogPlayerEvent("eco_source", {.st1 = id, .st2 = itemCategory, .st3 = sourceItem, .level = ToText(amount)},
                       {FieldGroups::SourceCategory(itemCategory)});
    }
}

void GameAnalytics::LodUpgradeRelationshipLevel(const ItemMap& itemsSpent, const CustomerRef& customerRef, int level) {
    // An upgrade is booked from both sides: a sink for each kind of item spent, then one source
    // for the level gained. Two kinds of items thus make three events.
    for (const auto& [id, amount] : itemsSpent) {
        LogPlayerEvent(
            "eco_sink",
            {.st1 = id, .st2 = "buyer_upgrade", .st3 = customerRef.id, .v1 = ToText(level), .level = ToText(amount)});
    }
    // The amount is "1" because one upgrade was gained; the level reached is in `v1`, as it was
    // passed and not raised by one as in `Buyer`.
    LogPlayerEvent("eco_source",
                   {.st1 = customerRef.id, .st2 = "buyer", .st3 = "upgrade", .v1 = ToText(level), .level = "1"});
}

void GameAnalytics::LogDecorUpgrade(const ItemMap& upgradePrice, const MissionRegionRef* region,
                                    const DecorRef& decorRef, int level) {
    for (const auto& [id, amount] : upgradePrice) {
        // Every currency is reported under the one name "coin" and without the decor's level. Any
        // other item keeps its own id and has the level in `v1`.
        const bool isCurrency = _services.reference->Find<CurrencyRef>(id) != nullptr;
        LogPlayerEvent("eco_sink", {.st1 = isCurrency ? "coin" : id.ToString(),
                                    .st2 = "shop_upgrade",
                                    .st3 = decorRef.id,
                                    .v1 = isCurrency ? "" : ToText(level),
                                    .level = ToText(amount)});
    }
    // Sent once whatever the price was, so an upgrade that cost nothing is still counted.
    LogPlayerEvent("eco_source",
                   {.st1 = decorRef.id, .st2 = "shop_upgrade", .st3 = "upgrade", .v1 = ToText(level), .level = "1"});
}

void GameAnalytics::LogEcoSourceQuest(const DailyQuestRef& questRef, const ItemMap& allRewards) {
    // Rewards are reported in two passes, the currency here and the consumables below. A quest has
    // no match, so the match id is empty. A reward that is neither the configured currency nor a
    // consumable sends nothing.
    LogEcoSourceCurrency(questRef.id, "", allRewards);
    for (const auto& [id, amount] : allRewards) {
        if (!_services.reference->Find<ConsumableRef>(id)) continue;
        LogPlayerEvent("eco_source", {.st1 = id, .st2 = "consumables", .st3 = questRef.id, .level = ToText(amount)});
    }
}

// `updatedList` holds what is left of each item after the match, not what was used. The use is the
// difference from the parameters' own counts, so this has to be called while those still show the
// state before the match.
void GameAnalytics::LogEcoSinkGamePlayConsumable(const std::string& matchContextMatchId, const ItemMap& updatedList) {
    // The collector counts what a match used up as a source.
    for (const auto& [id, newCount] : updatedList) {
        const int64_t* held = _services.parameters->consumables().Find(id);
        // Five held and three left gives a level of "2". An item that was not held, or whose count
        // stayed the same or grew, was not used up and is skipped.
        if (!held || *held <= newCount) continue;
        LogPlayerEvent("eco_source", {.st1 = id,
                                      .st2 = "consumables",
                                      .st3 = "gameplay",
                                      .v1 = matchContextMatchId,
                                      .level = ToText(*held - newCount)});
    }
}

void GameAnalytics::LogEcoSourceCurrency(const std::string& source, const std::string& matchContextMatchId,
                                         const ItemMap& dictionary) {
    for (const auto& [id, amount] : dictionary) {
        // Only the one configured currency passes; other entries of the map are ignored. The event
        // calls it "coin" in `st1` and keeps its real id in `v2`.
        if (!IsCurrency(id, _services.config->currencySc)) continue;
        LogPlayerEvent("eco_source", {.st1 = "coin",
                                      .st2 = "currency",
                                      .st3 = source,
                                      .v1 = matchContextMatchId,
                                      .v2 = id,
                                      .level = ToText(amount)});
    }
}

void GameAnalytics::LogQuestRefreshEvent(const std::string& oldQuestId, float oldQuestQuestProgress,
                                         const std::string& newQuestId, int questSlotIndex) {
    // The old quest and its progress share a slot, parted by a semicolon, as in "q1;0.5".
    LogPlayerEvent("quest_refresh", {.st1 = Format("{0};{1}", oldQuestId, oldQuestQuestProgress), .st2 = newQuestId});
}

void GameAnalytics::LogIapPurchaseClicked(const IapRef& iapRef, AnalyticIAPType type) {
    // At the click there is neither a transaction nor a failure, so the code is empty and no
    // purchase fields are added.
    LogIapEvent("iap_clicked", iapRef, type, "", {});
}

void GameAnalytics::LogIapFailed(const std::string& transactionId, const std::string& packId, const IapRef& iapRef,
                                 AnalyticIAPType type, const std::string& failCode) {
    // The fail code lands in `v1`, which the click and the success leave empty.
    LogIapEvent("iap_fail", iapRef, type, failCode, {FieldGroups::InApp(packId, transactionId)});
}

void GameAnalytics::LogIapSuccess(const std::string& transactionId, const std::string& packId, const IapRef& iapRef,
                                  AnalyticIAPType type) {
    LogIapEvent("iap_success", iapRef, type, "", {FieldGroups::InApp(packId, transactionId)});
    namespace Names = Qaz::SocialNames;
    // The social network gets the price in full units, where the event above has it in cents: 4.99
    // here against "499" there. The currency is fixed, as the price is the default one and not
    // what a store charged locally.
    _services.socialNetwork->LogPurchase(
        iapRef.defaultPrice, "USD",
        {{Names::ContentId, iapRef.productId.ToString()}, {Names::Currency, "USD"}, {Names::NumItems, 1}});
}

void GameAnalytics::LogCva(const std::string& placement, const std::string& currency, const std::string& status) {
    LogPlayerEvent("ad_clicked", {.st1 = placement, .st2 = currency, .st3 = status});
}

// Uses the same slots as `LogOfferClickedEvent`, so that clicks can be set against showings of the
// same offer.
void GameAnalytics::LogOfferShowEvent(const std::string& placementName, const std::string& offerName) {
    LogPlayerEvent("offer_shown", {.st1 = placementName, .st2 = offerName});
}

void GameAnalytics::LogOfferClickedEvent(const std::string& placementName, const std::string& offerName) {
    LogPlayerEvent("offer_clicked", {.st1 = placementName, .st2 = offerName});
}

void GameAnalytics::LogTutorialEvent(const std::string& tutorialId, const std::string& stepId) {
    // Shares its event name with `LogMissionSignal`, so steps reported here and signals of
    // missions arrive as one series.
    LogPlayerEvent("tutorial_step_start", {.st1 = tutorialId, .st2 = stepId});
}

void GameAnalytics::LogReplayFail(const std::string& description) {
    // The replay, notification and chest events take the flat path: they are dropped while its
    // switch is off, and carry the nickname as their only data on the player.
    LogFlatEvent("replay_fail", {{"st1", description}});
}

void GameAnalytics::LogReplayShown() { LogFlatEvent("replay_shown"); }

void GameAnalytics::LogNotificationServiceOutOfSync() { LogFlatEvent("notification_service_out_of_sync"); }

void GameAnalytics::LogChestStartUnlock(const EntityRefId& slotRefId, const EntityRefId& chestRefId) {
    // The ids go under keys of their own instead of the numbered slots, since a flat record has
    // none.
    LogFlatEvent("chest_start_unlock", {{"slot_id", slotRefId.ToString()}, {"chest_id", chestRefId.ToString()}});
}

}  // namespace Qev::Analytics
