/*
 * Describes the backend's requests and replies to the reflection layer, and gives some of them a
 * text form. RegisterPacketTypes runs four groups of descriptions, in which each macro names a
 * scope, a type and the fields it lists; no packet is parsed or sent here. The version and utcTime
 * fields are listed once, on the bases that declare them, and the derived lists do not repeat
 * them. The ToString methods are written by hand and do not read these lists, so a new field
 * appears in a text only once its method names it.
 */
#include "rules/protocol/packets.h"

#include "base/reflection/describe.h"
#include "base/text.h"
#include "rules/protocol/cheat_packets.h"
#include "rules/registration.h"

namespace Vyx::Portable::Datapackets {
namespace {

// Spells the enclosing namespace with dots. Nested types and the load test types do not fit under
// it and bring a scope of their own.
constexpr auto ns = "Vyx.Portable.Datapackets";

// Brings its own leading separator, so callers append it without asking whether there are
// parameters: null adds nothing, and a value that prints as 5 adds "; parameters=5".
std::string ParametersText(const Base::Value& parameters) {
    return parameters.isNull() ? "" : "; parameters=" + parameters.ToString();
}

void DescribeEnvelopes() {
    DESCRIBE_CLASS(ns, VersionedMessageParameters).FIELDS(version);
    DESCRIBE_CLASS(ns, ServerTimeMessageParameters);
    DESCRIBE_CLASS(ns, ClientTimeMessageParameters).FIELDS(utcTime);
    DESCRIBE_CLASS(ns, IMixin);
    DESCRIBE_CLASS(ns, IServerNotification);
    DESCRIBE_CLASS(ns, IChatMessageBody);

    using Region = StartSessionResponsePayload::Region;
    // The trailing plus sign is what .NET type names put between an outer class and one nested in
    // it. The alias above is needed because Region cannot be found by its bare name outside its
    // payload.
    DESCRIBE_CLASS("Vyx.Portable.Datapackets.StartSessionResponsePayload+", Region).FIELDS(name, pingHost);
    DESCRIBE_CLASS(ns, StartSessionResponsePayload).FIELDS(data, serverTime, jovBuildTag, gpsBuildTag, regions);

    using RejectReason = NotificationsSubscribeResponsePayload::RejectReason;
    DESCRIBE_ENUM("Vyx.Portable.Datapackets.NotificationsSubscribeResponsePayload+", RejectReason).CONSTANTS(None);
    DESCRIBE_CLASS(ns, NotificationsSubscribeResponsePayload).FIELDS(reason);
}

void DescribeCommands() {
    // A FindMatchPayload whose result was not set says None, as result{} starts at zero and None
    // is the first constant.
    DESCRIBE_ENUM(ns, MatchmakingResult).CONSTANTS(None, Found, InvalidMatchId);
    DESCRIBE_CLASS(ns, CustomMessagePayload).FIELDS(command, parameters);
    DESCRIBE_CLASS(ns, IdCustomMessagePayload).FIELDS(command, parameters, id);
    DESCRIBE_CLASS(ns, DefaultCustomMessageResponsePayload);
    DESCRIBE_CLASS(ns, StartSessionParameters).FIELDS(locale, partner);
    DESCRIBE_CLASS(ns, ABTestingResolveParameters).FIELDS(parameters);
    DESCRIBE_CLASS(ns, HeartBeat);
    DESCRIBE_CLASS(ns, NotificationsSubscribeParameters);
    DESCRIBE_CLASS(ns, CheckIdNotificationsParameters);
    DESCRIBE_CLASS(ns, CheckIdNotificationsResponsePayload).FIELDS(idNotifications);
    // Notifications like this one are held through pointers to IServerNotification, both in the
    // idNotifications list and inside a chat message body.
    DESCRIBE_CLASS(ns, IapNotification).Json().FIELDS(productId, transactionId);
    DESCRIBE_CLASS(ns, ConsumeInAppNotificationParameters).FIELDS(transactionId, productId);
    DESCRIBE_CLASS(ns, ConsumeInAppNotificationPayload);
    DESCRIBE_CLASS(ns, ConsumeAdRewardParameters).FIELDS(transactionId, rewardId);
    DESCRIBE_CLASS(ns, ConsumeAdRewardResponsePayload);
    DESCRIBE_CLASS(ns, ReportClientEventParameters).FIELDS(clientEvent);
    DESCRIBE_CLASS(ns, BehaviourTreeSaveParameters).FIELDS(nodeId);
    DESCRIBE_CLASS(ns, ChangeNicknameParameters).FIELDS(name);
    DESCRIBE_CLASS(ns, ChangePlayerNamePayload).FIELDS(result);
    DESCRIBE_CLASS(ns, GetPlayerProfileParameters).FIELDS(playerId);
    DESCRIBE_CLASS(ns, GetPlayerProfilePayload).FIELDS(profile);
    DESCRIBE_CLASS(ns, SelectScooterParameters).FIELDS(id);
    DESCRIBE_CLASS(ns, FinishGameplayTutorialStepParameters).FIELDS(stepRefId);
    DESCRIBE_CLASS(ns, FinishMetaTutorialStepParameters).FIELDS(stepRefId);
    DESCRIBE_CLASS(ns, BuyChestParameters).FIELDS(chestId);
    DESCRIBE_CLASS(ns, BuyScPackParameters).FIELDS(chestId);
    DESCRIBE_CLASS(ns, ExchangeParameters).FIELDS(items);
    DESCRIBE_CLASS(ns, CheckOneTimeOffer);
    DESCRIBE_CLASS(ns, CheckOneTimeOfferResponsePayload).FIELDS(status);
    DESCRIBE_CLASS(ns, BuyOneTimeOffer).FIELDS(offerRefId);
    DESCRIBE_CLASS(ns, GiveFreeChestCvaParameters);
    DESCRIBE_CLASS(ns, DoubleLastMatchRewardsCvaParameters);
    DESCRIBE_CLASS(ns, DailyQuestsClaimQuestReward).FIELDS(questSlot);
    DESCRIBE_CLASS(ns, DailyQuestsReplaceQuest).FIELDS(questSlot);
    DESCRIBE_CLASS(ns, DailyQuestsResetCompletedQuests);
    DESCRIBE_CLASS(ns, QuestsClaimStoryQuestReward).FIELDS(questSlot);
    // Described with the commands rather than the cheats because StartMatchmakingParameters, a
    // regular request, holds a pointer to it.
    DESCRIBE_CLASS(ns, CheatStartMatchmakingParameters).FIELDS(unused);
    DESCRIBE_CLASS(ns, StartMatchmakingParameters).FIELDS(mode, code, challengeId, regionLatencyMap, cheats);
    DESCRIBE_CLASS(ns, StartMatchmakingPayload).FIELDS(matchmakingSessionId, code);
    DESCRIBE_CLASS(ns, FindMatchParameters).FIELDS(matchmakingSessionId);
    DESCRIBE_CLASS(ns, FindMatchPayload).FIELDS(result, matchContext);
    DESCRIBE_CLASS(ns, StopMatchmakingParameters);
    DESCRIBE_CLASS(ns, StopMatchmakingPayload);
    DESCRIBE_CLASS(ns, GetPlayerMatchRecordsParameters).FIELDS(ids);
    DESCRIBE_CLASS(ns, GetPlayerMatchRecordsPayload).FIELDS(records);
    DESCRIBE_STRUCT(ns, ChatUserInfo).FIELDS(playerId, nickname);
    DESCRIBE_CLASS(ns, ChatRoomMessage).FIELDS(id, fromPlayerInfo, timestamp, body);
    DESCRIBE_CLASS(ns, NotificationChatMessageBody).Json().FIELDS(notification);
}

void DescribeCheats() {
    DESCRIBE_CLASS(ns, CheatAddItemsParameters).FIELDS(items);
    DESCRIBE_CLASS(ns, CheatChallengeChangeLoseCountParameters).FIELDS(challengeId, delta);
    DESCRIBE_CLASS(ns, CheatChallengeChangeWinCountParameters).FIELDS(challengeId, delta);
    DESCRIBE_CLASS(ns, CheatDeleteSaveParameters);
    DESCRIBE_CLASS(ns, CheatExceptionOnServer);
    DESCRIBE_CLASS(ns, CheatIap).FIELDS(iapId);
    DESCRIBE_CLASS(ns, CheatMissionSetProgression).FIELDS(missionIndex);
    DESCRIBE_CLASS(ns, CheatRerollAllDailyQuests);
    DESCRIBE_CLASS(ns, CheatSetDailyQuest).FIELDS(questId, questSlot);
    DESCRIBE_CLASS(ns, CheatSetDailyQuestProgress).FIELDS(questSlot, progress);
    DESCRIBE_CLASS(ns, CheatSetPlayerMatchmakingScoreParameters).FIELDS(score);
    DESCRIBE_CLASS(ns, CheatSetPlayerRegionParameters).FIELDS(regionId);
    // The number travels as score, the same field name as in the matchmaking score request,
    // although this type speaks of a win count.
    DESCRIBE_CLASS(ns, CheatSetPlayerTotalWinCountParameters).FIELDS(score);
    DESCRIBE_CLASS(ns, CheatSetTrustDeviceTimeOffsetParameters).FIELDS(offsetTicks);
    DESCRIBE_CLASS(ns, CheatSkipAllTutorialsParameters);
    DESCRIBE_CLASS(ns, CheatSkipGameplayTutorialStepParameters).FIELDS(gameplayTutorialStepRefId);
    DESCRIBE_CLASS(ns, CheatSkipMetaTutorialStepParameters).FIELDS(tutorialMetaStepRefId);
    DESCRIBE_CLASS(ns, CheatSkipMetaTutorialStepsParameters);
    DESCRIBE_CLASS(ns, CheatSkipMissionModeTutorialStepsParameters);
    DESCRIBE_CLASS(ns, CheatSkipMmrTutorialStepsParameters);
    DESCRIBE_CLASS(ns, CheatTrustDeviceTimeParameters).FIELDS(enabled);
}

void DescribeLoadTests() {
    using namespace Qev::Qaz::Portable::Shared::Loadtest;
    // These types live outside the packets' namespace. This string repeats theirs, and passing ns
    // instead would describe them under the wrong scope.
    constexpr auto scope = "Qev.Qaz.Portable.Shared.Loadtest";
    DESCRIBE_CLASS(scope, CheatGameplayLoadtestStatePreparationParameters).FIELDS(loginId, itemsToAdd);
    DESCRIBE_CLASS(scope, CheatGameplayLoadtestStatePreparationResult).FIELDS(playerId, playerLevel, cards);
    DESCRIBE_CLASS(scope, CheatGameplayLoadtestMatchPreparationParameters).FIELDS(region);
    DESCRIBE_CLASS(scope, CheatGameplayLoadtestMatchPreparationResult).FIELDS(endPoint);
}

}  // namespace

// Not sufficient alone: packets hold GameState, PlayerProfile, NicknameChangeError and
// ClientEvent, which RegisterRulesTypes describes before it calls this.
void RegisterPacketTypes() {
    DescribeEnvelopes();
    DescribeCommands();
    DescribeCheats();
    DescribeLoadTests();
}

// Requests on the server's time that have no override, such as FindMatchParameters, print through
// this method, so their own fields stay out of the text.
std::string VersionedMessageParameters::ToString() const { return Base::Format("version={0}", version); }

// Writes the version itself instead of calling the base, so a change to how the version is shown
// has to be made in both methods.
std::string ClientTimeMessageParameters::ToString() const {
    return Base::Format("version={0} utcTime={1}", version, utcTime);
}

std::string CustomMessagePayload::ToString() const { return "command=" + command + ParametersText(parameters); }

// The third placeholder follows the id directly because ParametersText starts with its own
// separator. Command buy with id 7 and null parameters gives "command=buy; id=7".
std::string IdCustomMessagePayload::ToString() const {
    return Base::Format("command={0}; id={1}{2}", command, id, ParametersText(parameters));
}

// The qualified call runs the inherited version text; an unqualified one would call this override
// again without end. The partner is left out of the text.
std::string StartSessionParameters::ToString() const {
    return ServerTimeMessageParameters::ToString() + "locale=" + locale;
}

// Null and empty stay distinguishable: null gives an empty text, an empty list gives "parameters="
// with nothing after it, and a list of a and b gives "parameters=a, b".
std::string ABTestingResolveParameters::ToString() const {
    return parameters ? "parameters=" + Base::Join(", ", *parameters) : "";
}

std::string StartSessionResponsePayload::Region::ToString() const {
    return Base::Format("name= {0}; pingHost={1}", name, pingHost);
}

std::string StartSessionResponsePayload::ToString() const {
    // Only the name of the state's type is printed, never its content, and a reply without data
    // drops this piece together with its separator.
    const std::string state = data ? "; data=" + Base::TypeOf<GameState>().fullName() : "";
    return Base::Format("jovBuildTag={0}; gpsBuildTag={1}; serverTime={2}{3}{4}", jovBuildTag, gpsBuildTag, serverTime,
                        state, Base::Join(";", regions));
}

}  // namespace Vyx::Portable::Datapackets
