/*
 * Turns each backend command into calls on the player's rules and packs the outcome into a reply.
 * The simple handlers look up the record that a request names and pass it on; the wrapped ones
 * also take what the host has found out or done beforehand, such as a matchmaking session or
 * whether a purchase was consumed. The handlers keep no state but a reference to the rules, so
 * changes land in the player's state or in an object that the host passed in.
 * RegisterServerHandlerTypes ties methods to command names and has to run before a host can find
 * them by reflection.
 */
#include "rules/protocol/handlers/server_handlers.h"

#include "base/reflection/describe.h"
#include "core/mirto/runtime.h"
#include "rules/protocol/server_commands.h"
#include "rules/registration.h"
#include "rules/rule_base.h"

namespace Vyx::Portable::Handlers {

using namespace Qev::Qaz::Portable;
using Mirto::Core::Exceptions::RuntimeException;
using Done = DefaultCustomMessageResponsePayload;

std::string ZovSimpleServerProtocol::TestExceptionConverting(const ClientTimeMessageParameters&) {
    throw RuntimeException("exception occured");
}

// Receives what TestExceptionConverting threw. An error of another type is rethrown unchanged, so
// that this conversion can't hide an unrelated failure.
std::string ZovSimpleServerProtocol::ErrorTestExceptionConverting(std::exception_ptr error) {
    if (!Base::ErrorAs<RuntimeException>(error)) std::rethrow_exception(error);
    return "RuntimeExceptionResult";
}

// Touches no rules; the empty reply is the whole answer.
Done ZovSimpleServerProtocol::HeartBeat(const ClientTimeMessageParameters&) { return {}; }

Done ZovSimpleServerProtocol::FinishGameplayTutorialStep(const FinishGameplayTutorialStepParameters& request) {
    _playRules.tutorial().FinishGameplayStep(_playRules.reference().Get<GameplayTutorialStepRef>(request.stepRefId));
    return {};
}

Done ZovSimpleServerProtocol::FinishMetaTutorialStep(const FinishMetaTutorialStepParameters& request) {
    _playRules.tutorial().FinishMetaStep(_playRules.reference().Get<TutorialMetaStepRef>(request.stepRefId));
    return {};
}

// A chest rolls by the instant that the client's command carries, which the client rolled it by too: however late
// the command comes, or is answered, the player keeps what the store showed.
Done ZovSimpleServerProtocol::BuyChest(const BuyChestParameters& request) {
    _playRules.store().BuyChest(_playRules.reference().Get<StoreItemChestRef>(request.chestId), SentAt(request));
    return {};
}

// The pack's id travels in a field called chestId, but it is looked up among the soft currency
// items, so a chest's id doesn't belong here. Unlike a chest, a pack needs no instant.
Done ZovSimpleServerProtocol::BuyScPack(const BuyScPackParameters& request) {
    _playRules.store().BuyScPack(_playRules.reference().Get<StoreItemSoftCurrencyRef>(request.chestId));
    return {};
}

Done ZovSimpleServerProtocol::Exchange(const ExchangeParameters& request) {
    _playRules.exchange().Exchange(request.items);
    return {};
}

GetPlayerMatchRecordsPayload ZovSimpleServerProtocol::GetPlayerMatchRecords(
    const GetPlayerMatchRecordsParameters& request) {
    return {_playRules.playerMatchmaking().FindMatchRecords(request.ids)};
}

CheckOneTimeOfferResponsePayload ZovSimpleServerProtocol::CheckOffers(const CheckOneTimeOffer&) {
    return {_playRules.offers().Check()};
}

Done ZovSimpleServerProtocol::BuyOffer(const BuyOneTimeOffer& request) {
    _playRules.offers().Buy(_playRules.reference().Get<OfferRef>(request.offerRefId));
    return {};
}

Done ZovSimpleServerProtocol::ResetCompletedQuests(const DailyQuestsResetCompletedQuests&) {
    _playRules.quests().ResetCompletedDailyQuests();
    return {};
}

Done ZovSimpleServerProtocol::ReplaceQuest(const DailyQuestsReplaceQuest& request) {
    _playRules.quests().ReplaceQuest(request.questSlot);
    return {};
}

Done ZovSimpleServerProtocol::ClaimQuestReward(const DailyQuestsClaimQuestReward& request) {
    _playRules.quests().ClaimRewardForDailyQuest(request.questSlot);
    return {};
}

// Passes the instant of sending, not that of handling, just as BuyChest does.
Done ZovSimpleServerProtocol::GiveFreeChestCva(const GiveFreeChestCvaParameters& request) {
    _playRules.cva().GiveFreeChest(SentAt(request));
    return {};
}

// utcTime counts milliseconds from the Unix epoch: 1500 stands for one and a half seconds after
// it.
Base::DateTime ZovSimpleServerProtocol::SentAt(const ClientTimeMessageParameters& request) const {
    return _playRules.timeOperations().FromMillisecondsOfUnixEpoch(request.utcTime);
}

Done ZovSimpleServerProtocol::DoubleLastMatchRewardsCva(const DoubleLastMatchRewardsCvaParameters&) {
    _playRules.cva().DoubleLastMatchRewards();
    return {};
}

// The host checks for a taken name and for profanity beforehand and passes its findings in. They
// are weighed first, and a taken name wins: if both flags are set, the reply is TheSame. The rules
// see the name only when neither is set, and may still refuse it.
ChangePlayerNamePayload ZovWrappedServerProtocol::ChangeNickname(const ChangeNicknameParameters& request,
                                                                 bool alreadyExists, bool profanityProhibited) {
    if (alreadyExists) return {NicknameChangeError::TheSame};
    if (profanityProhibited) return {NicknameChangeError::ProhibitedWords};
    const NicknameChangeError result = _playRules.player().ChangeNickname(request.name);
    // The unique form follows the nickname only on success, so a refused name leaves the saved one
    // as it was.
    if (result == NicknameChangeError::None) {
        _playRules.gameState().uniqueNickname = _playRules.server().ToUniqueNickname(request.name);
    }
    return {result};
}

// Reads the rules of the player asked about, not _playRules, which belong to the player who asks.
GetPlayerProfilePayload ZovWrappedServerProtocol::GetPlayerProfile(const GetPlayerProfileParameters&,
                                                                   IPlayRules& requestedPlayer) {
    return {std::make_shared<PlayerProfile>(requestedPlayer.player().GetProfile())};
}

CheckIdNotificationsResponsePayload ZovWrappedServerProtocol::CheckIdNotifications(
    const CheckIdNotificationsParameters&, std::vector<std::shared_ptr<IServerNotification>> notifications) {
    return {std::move(notifications)};
}

// The host reports whether it consumed the purchase. If it didn't, the reply is empty and nothing
// is given.
ConsumeInAppNotificationPayload ZovWrappedServerProtocol::ConsumeInAppNotification(
    const ConsumeInAppNotificationParameters& request, bool consumed) {
    if (!consumed) return {};
    // The request carries the product id, which is a field of the record and not its key, so the
    // records are searched. Exactly one must match: with none, or with two that share the id, the
    // exception comes before Give, and the player gets no product.
    const auto products = RecordsWhere<IapRef>(
        _playRules.reference(), [&](const IapRef& product) { return product.productId == request.productId; });
    if (products.size() != 1) {
        throw Base::InvalidOperationException(
            Base::Format("{0} products have the id '{1}'", products.size(), request.productId));
    }
    _playRules.iap().Give(*products.front(), request.transactionId);
    return {};
}

StartMatchmakingPayload ZovWrappedServerProtocol::StartMatchmaking(const StartMatchmakingParameters& request,
                                                                   MatchmakingSession& session) {
    // Changes the host's session in place. A request without cheats leaves the ones already set.
    if (request.cheats) session.cheats = request.cheats;
    // Only a session with a room code has a code to return; for the others the reply holds 0.
    const auto* room = dynamic_cast<const CodeMatchmakingSession*>(&session);
    return {.matchmakingSessionId = session.id, .code = room ? room->code : 0};
}

// Answers a poll on the state of the session. The match context is filled in and returned even
// while no match is found, so the result, not the presence of the context, tells whether the match
// is ready.
FindMatchPayload ZovWrappedServerProtocol::FindMatch(const FindMatchParameters&,
                                                     const FindMatchServerContext& context) {
    const MatchmakingSession& session = Base::Deref(context.matchmakingSession);
    // An empty match id means that the session has no match yet.
    MatchmakingResult result = session.matchId.empty() ? MatchmakingResult::None : MatchmakingResult::Found;
    MatchContext match{
        .matchId = session.matchId,
        .endPointRegion = context.endPointRegion,
        .realPlayersCount = session.playerCount,
        .endpointInfo = std::make_shared<MatchEndpointInfo>(MatchEndpointInfo{context.gpsEndPoint}),
    };
    // The session's dynamic type decides the mode; a session of neither type keeps the default
    // mode of MatchContext.
    if (const auto* room = dynamic_cast<const CodeMatchmakingSession*>(&session)) {
        match.mode = MatchmakingFlowMode::Code;
        // Joining needs a match that already exists. With an empty match id, a player who joins
        // gets InvalidMatchId, while one whose join flag is unset keeps None and can go on
        // waiting; once the id is set, both get Found.
        if (room->join && session.matchId.empty()) result = MatchmakingResult::InvalidMatchId;
    } else if (const auto* challenge = dynamic_cast<const ChallengeMatchmakingSession*>(&session)) {
        match.mode = MatchmakingFlowMode::Challenge;
        match.challengeId = challenge->challengeId;
    }
    return {result, std::make_shared<MatchContext>(std::move(match))};
}

// Only acknowledges the command; neither the request nor the session is read or changed here.
StopMatchmakingPayload ZovWrappedServerProtocol::StopMatchmaking(const StopMatchmakingParameters&,
                                                                 MatchmakingSession&) {
    return {};
}

// The event chooses what to call on the reporter, so a new kind of event needs no change here. A
// request without an event is refused before the reporter is used.
Done ZovWrappedServerProtocol::ReportClientEvent(const ReportClientEventParameters& request,
                                                 ClientEvents::IClientEventReporter& reporter) {
    if (!request.clientEvent) throw RuntimeException("Event must be provided");
    request.clientEvent->ReportEvent(reporter);
    return {};
}

namespace {

void FinishTutorial(IPlayRules& playRules) {
    const IReference& reference = playRules.reference();
    ITutorialRules& tutorial = playRules.tutorial();
    tutorial.FinishGameplayStep(reference.Get<GameplayTutorialStepRef>("id_tutorial_gameplay_one_side_1"));
    tutorial.FinishGameplayStep(reference.Get<GameplayTutorialStepRef>("id_tutorial_gameplay_one_side_2"));
    tutorial.FinishMetaStep(reference.Get<TutorialMetaStepRef>("id_tutorial_meta_use_card"));
    tutorial.FinishMetaStep(reference.Get<TutorialMetaStepRef>("id_tutorial_meta_change_nickname"));
    tutorial.FinishMetaStep(reference.Get<TutorialMetaStepRef>("id_tutorial_meta_launch_pvp"));
    tutorial.FinishGameplayStep(reference.Get<GameplayTutorialStepRef>("id_tutorial_gameplay_two_sides_1"));
}

}  // namespace

// The items go to the inventory behind the given rules. The reply repeats the player id that the
// host passed in, not the login id of the request.
auto ZovCheatGameplayLoadtestServerProtocol::PrepareState(const std::string& playerId, IPlayRules& playRules,
                                                          const StateRequest& request) -> StateResult {
    if (!playRules.tutorial().HasFinishedTutorial()) FinishTutorial(playRules);
    playRules.inventory().Apply(request.itemsToAdd);
    return {.playerId = playerId};
}

// The endpoint is the host's choice; the request isn't read. The pointer is moved into the reply,
// and a null one stays null.
auto ZovCheatGameplayLoadtestServerProtocol::PrepareMatch(const MatchRequest&, std::shared_ptr<GpsEndPoint> endPoint)
    -> MatchResult {
    return {std::move(endPoint)};
}

ZovCheatServerProtocol::ZovCheatServerProtocol(const std::string&, IPlayRules& playRules) : _playRules(playRules) {}

// Expands without a leading dot, so it has to follow one in a DESCRIBE_CLASS chain. The attribute
// goes to the method named just before it.
#define SERVES(command, method) METHODS(method).With(ProtocolCommandAttribute{command})

// Registers the rules' types first, then the handler classes whose methods work with them. A new
// handler method also needs an entry here, or no command leads to it.
void RegisterServerHandlerTypes() {
    using namespace ServerCommands;
    constexpr auto ns = "Vyx.Portable.Handlers";
    // Shared by the method that throws and the one that converts its error; with two different
    // names, the converter would no longer belong to that command.
    constexpr auto testCommand = "test-exception-converting";
    RegisterRulesTypes();

    DESCRIBE_CLASS(ns, ZovSimpleServerProtocol)
        .SERVES(testCommand, TestExceptionConverting)
        .METHODS(ErrorTestExceptionConverting)
        .With(ProtocolErrorAttribute{testCommand})
        .SERVES(heartBeat, HeartBeat)
        .SERVES(finishGameplayTutorialStep, FinishGameplayTutorialStep)
        .SERVES(finishMetaTutorialStep, FinishMetaTutorialStep)
        .SERVES(buyChest, BuyChest)
        .SERVES(buyScPack, BuyScPack)
        .SERVES(exchange, Exchange)
        .SERVES(getPlayerMatchRecords, GetPlayerMatchRecords)
        .SERVES(checkOneTimeOffer, CheckOffers)
        .SERVES(buyOneTimeOffer, BuyOffer)
        .SERVES(dailyQuestsResetCompletedQuests, ResetCompletedQuests)
        .SERVES(dailyQuestsReplaceQuest, ReplaceQuest)
        .SERVES(dailyQuestsClaimQuestReward, ClaimQuestReward)
        .SERVES(giveFreeChestCva, GiveFreeChestCva)
        .SERVES(doubleLastMatchRewardsCva, DoubleLastMatchRewardsCva);
    DESCRIBE_CLASS(ns, ZovWrappedServerProtocol)
        .SERVES(changeNickname, ChangeNickname)
        .SERVES(getPlayerProfile, GetPlayerProfile)
        .SERVES(checkIdNotifications, CheckIdNotifications)
        .SERVES(consumeInAppNotification, ConsumeInAppNotification)
        .SERVES(startMatchmaking, StartMatchmaking)
        .SERVES(findMatch, FindMatch)
        .SERVES(stopMatchmaking, StopMatchmaking)
        .SERVES(reportClientEvent, ReportClientEvent);
    DESCRIBE_CLASS(ns, ZovWrappedCheatServerProtocol).SERVES(cheatDeleteSave, CheatDeleteSave);
    // Described without methods, so the class is known to reflection but serves no command.
    DESCRIBE_CLASS(ns, ZovCheatServerProtocol);
    // These two commands are named by literals here, not by constants from ServerCommands, so a
    // caller has to use the very same text.
    DESCRIBE_CLASS(ns, ZovCheatGameplayLoadtestServerProtocol)
        .SERVES("cheatPrepareGameplayLoadtestState", PrepareState)
        .SERVES("cheatPrepareGameplayLoadtestMatch", PrepareMatch);
}

}  // namespace Vyx::Portable::Handlers
