/*
 * Translates each game operation into one server command with its packet and hands it to the
 * sending code of the protocol class. Operations that need data back use Ask with the payload
 * type, and the others use Tell and yield only completion or an error. Most are plain functions
 * that build the packet from their arguments before they return the task. The few coroutines do
 * something after the server has answered, such as switching the local clock. The command and the
 * packet type must belong together; nothing here checks that they match.
 */
#include "backend/online/jov_server_protocol.h"
#include "content/records/records.h"
#include "rules/protocol/cheat_packets.h"
#include "rules/protocol/server_commands.h"

// Which command and packet each operation travels as.
namespace Qev::Jub::Meta::Protocol {
namespace {

namespace Commands = Vyx::Portable::Handlers::ServerCommands;
namespace Packets = Vyx::Portable::Datapackets;

// Builds a packet with one field set and leaves the others at their defaults. The packet type is
// deduced from the member pointer, and `type_identity_t` keeps the value out of deduction, so the
// argument converts to the field's type instead of having to match it exactly.
template <class Packet, class Field>
Packet PacketWith(Field Packet::*field, std::type_identity_t<Field> value) {
    Packet packet;
    packet.*field = std::move(value);
    return packet;
}

// The same for two fields. `Other` is deduced from both the member pointer and the value, so the
// second argument must have exactly the field's type; an int passed for an int64_t field would not
// compile.
template <class Packet, class Field, class Other>
Packet PacketWith(Field Packet::*field, std::type_identity_t<Field> value, Other Packet::*other, Other otherValue) {
    Packet packet = PacketWith(field, std::move(value));
    packet.*other = otherValue;
    return packet;
}

}  // namespace

// The name is copied into the packet before the function returns, so the caller's string need not
// outlive the call.
Async::Task<ChangePlayerNamePayload> JovServerProtocol::ChangeNickname(const std::string& newName) {
    return Ask<ChangePlayerNamePayload>(
        Stamp(Commands::changeNickname, PacketWith(&ChangeNicknameParameters::name, newName)));
}

// Only the id of the reference travels, as in the other operations here that take a Ref.
Async::Task<> JovServerProtocol::FinishGameplayTutorialStep(const GameplayTutorialStepRef& stepRef) {
    return Tell(Stamp(Commands::finishGameplayTutorialStep,
                      PacketWith(&FinishGameplayTutorialStepParameters::stepRefId, stepRef.id)));
}

Async::Task<> JovServerProtocol::FinishMetaTutorialStep(const TutorialMetaStepRef& stepRef) {
    return Tell(
        Stamp(Commands::finishMetaTutorialStep, PacketWith(&FinishMetaTutorialStepParameters::stepRefId, stepRef.id)));
}

Async::Task<> JovServerProtocol::BuyChest(const StoreItemChestRef& storeChest) {
    return Tell(Stamp(Commands::buyChest, PacketWith(&BuyChestParameters::chestId, storeChest.id)));
}

// The pack's id travels in the field `chestId`, the same field name that BuyChest uses; the
// command and the packet type tell the two purchases apart.
Async::Task<> JovServerProtocol::BuyScPack(const StoreItemSoftCurrencyRef& storePackRef) {
    return Tell(Stamp(Commands::buyScPack, PacketWith(&BuyScPackParameters::chestId, storePackRef.id)));
}

// The whole map is copied into the packet, so later changes to the caller's map do not reach this
// command.
Async::Task<> JovServerProtocol::Exchange(const ItemMap& items) {
    return Tell(Stamp(Commands::exchange, PacketWith(&ExchangeParameters::items, items)));
}

Async::Task<GetPlayerProfilePayload> JovServerProtocol::GetPlayerProfile(const std::string& playerId) {
    return Ask<GetPlayerProfilePayload>(
        Stamp(Commands::getPlayerProfile, PacketWith(&GetPlayerProfileParameters::playerId, playerId)));
}

Async::Task<GetPlayerMatchRecordsPayload> JovServerProtocol::GetPlayerMatchRecords(
    const std::vector<std::string>& ids) {
    return Ask<GetPlayerMatchRecordsPayload>(
        Stamp(Commands::getPlayerMatchRecords, PacketWith(&GetPlayerMatchRecordsParameters::ids, ids)));
}

// The packet has no fields to set, but the command still sends one, as do the other operations
// without arguments.
Async::Task<CheckOneTimeOfferResponsePayload> JovServerProtocol::CheckOneTimeOffer() {
    return Ask<CheckOneTimeOfferResponsePayload>(Stamp(Commands::checkOneTimeOffer, Packets::CheckOneTimeOffer()));
}

// Travels as `buyOneTimeOffer`, so look for that name, not for BuyOffer, when following the
// command to the server.
Async::Task<> JovServerProtocol::BuyOffer(const OfferRef& offerRef) {
    return Tell(Stamp(Commands::buyOneTimeOffer, PacketWith(&BuyOneTimeOffer::offerRefId, offerRef.id)));
}

// Sends the transaction id and the product id together; nothing else in the notification reaches
// the server.
Async::Task<> JovServerProtocol::ConsumeInAppNotification(const IapNotification& notification) {
    return Tell(Stamp(Commands::consumeInAppNotification,
                      PacketWith(&ConsumeInAppNotificationParameters::transactionId, notification.transactionId,
                                 &ConsumeInAppNotificationParameters::productId, notification.productId)));
}

Async::Task<> JovServerProtocol::QuestsResetCompletedDailyQuests() {
    return Tell(Stamp(Commands::dailyQuestsResetCompletedQuests, DailyQuestsResetCompletedQuests()));
}

// The slot is sent as given, with no range check on this side.
Async::Task<> JovServerProtocol::QuestsReplaceDailyQuest(int questSlot) {
    return Tell(Stamp(Commands::dailyQuestsReplaceQuest, PacketWith(&DailyQuestsReplaceQuest::questSlot, questSlot)));
}

Async::Task<> JovServerProtocol::QuestsClaimDailyQuestReward(int questSlot) {
    return Tell(
        Stamp(Commands::dailyQuestsClaimQuestReward, PacketWith(&DailyQuestsClaimQuestReward::questSlot, questSlot)));
}

// Names its packet through `Packets::`, while the daily quest packets above are found without it.
Async::Task<> JovServerProtocol::QuestsClaimStoryQuestReward(int questSlot) {
    return Tell(Stamp(Commands::questsClaimStoryQuestReward,
                      PacketWith(&Packets::QuestsClaimStoryQuestReward::questSlot, questSlot)));
}

Async::Task<> JovServerProtocol::GiveFreeChestCva() {
    return Tell(Stamp(Commands::giveFreeChestCva, GiveFreeChestCvaParameters()));
}

Async::Task<> JovServerProtocol::DoubleLastMatchRewardsCva() {
    return Tell(Stamp(Commands::doubleLastMatchRewardsCva, DoubleLastMatchRewardsCvaParameters()));
}

// Fills the packet by hand because the mode depends on two arguments and the packet has more
// fields than PacketWith can set.
Async::Task<StartMatchmakingPayload> JovServerProtocol::StartMatchmaking(
    bool byCode, int code, std::shared_ptr<ChallengeId> challengeId, Base::Map<std::string, int> regionLatencyMap,
    std::shared_ptr<CheatStartMatchmakingParameters> cheats) {
    using enum MatchmakingFlowMode;
    StartMatchmakingParameters packet;
    // A challenge takes precedence over a code: with a challenge id the mode is Challenge even if
    // `byCode` is true; without one, `byCode` chooses between Code and PvP. This must come before
    // `challengeId` is moved into the packet, since a moved-from pointer is null and would never
    // select Challenge.
    packet.mode = challengeId ? Challenge : byCode ? Code : PvP;
    // The code is sent in every mode, so the mode and not the code says whether it applies.
    packet.code = code;
    packet.challengeId = std::move(challengeId);
    packet.regionLatencyMap = std::move(regionLatencyMap);
    // May be null, since nothing here requires cheats; the packet then holds a null pointer.
    packet.cheats = std::move(cheats);
    return Ask<StartMatchmakingPayload>(Stamp(Commands::startMatchmaking, std::move(packet)));
}

Async::Task<StopMatchmakingPayload> JovServerProtocol::StopMatchmaking() {
    // The payload returned below is not read from the reply: it is a default one, made once the
    // command has completed. If the command fails, the error leaves from this await and no payload
    // is made.
    co_await Tell(Stamp(Commands::stopMatchmaking, StopMatchmakingParameters()));
    co_return StopMatchmakingPayload();
}

// Takes the id by value and moves it on into the packet, so a caller that passes a temporary pays
// for no copy.
Async::Task<FindMatchPayload> JovServerProtocol::FindMatch(std::string matchmakingSessionId) {
    return Ask<FindMatchPayload>(Stamp(
        Commands::findMatch, PacketWith(&FindMatchParameters::matchmakingSessionId, std::move(matchmakingSessionId))));
}

Async::Task<> JovServerProtocol::SaveBehaviourTree(std::string nodeId) {
    return Tell(
        Stamp(Commands::saveBehaviourTree, PacketWith(&BehaviourTreeSaveParameters::nodeId, std::move(nodeId))));
}

Async::Task<> JovServerProtocol::CheatAddItems(const ItemMap& items) {
    return Tell(Stamp(Commands::cheatAddItems, PacketWith(&CheatAddItemsParameters::items, items)));
}

Async::Task<> JovServerProtocol::CheatTrustDeviceTime(bool enabled) {
    // The local clock follows only after this await has completed; if the command throws, UseClock
    // is not reached and the current clock stays in place.
    co_await Tell(Stamp(Commands::cheatTrustDeviceTime, PacketWith(&CheatTrustDeviceTimeParameters::enabled, enabled)));
    UseClock(enabled);
}

// Sends the offset as ticks and then applies the same offset here, so both sides move the clock by
// the same amount. It changes only the device clock's context and does not select that clock;
// UseClock does that.
Async::Task<> JovServerProtocol::CheatSetTrustDeviceTimeOffset(Base::TimeSpan offset) {
    co_await Tell(Stamp(Commands::cheatSetTrustDeviceTimeOffset,
                        PacketWith(&CheatSetTrustDeviceTimeOffsetParameters::offsetTicks, offset.ticks())));
    _trustDeviceTimeContext->SetOffset(offset);
}

Async::Task<> JovServerProtocol::CheatSetPlayerMatchmakingScore(int64_t score) {
    return Tell(Stamp(Commands::cheatSetPlayerMatchmakingScore,
                      PacketWith(&CheatSetPlayerMatchmakingScoreParameters::score, score)));
}

// The count travels in a field named `score`, as the matchmaking score does, but in a packet type
// of its own.
Async::Task<> JovServerProtocol::CheatSetTotalWinCount(int winCount) {
    return Tell(
        Stamp(Commands::cheatSetTotalWinCount, PacketWith(&CheatSetPlayerTotalWinCountParameters::score, winCount)));
}

Async::Task<> JovServerProtocol::CheatSetPlayerRegion(const std::string& regionId) {
    return Tell(Stamp(Commands::cheatSetPlayerRegion, PacketWith(&CheatSetPlayerRegionParameters::regionId, regionId)));
}

Async::Task<> JovServerProtocol::CheatDeleteSave() {
    return Tell(Stamp(Commands::cheatDeleteSave, CheatDeleteSaveParameters()));
}

// The arguments pair with the member pointers in turn: the quest id first, then the slot that is
// to hold it.
Async::Task<> JovServerProtocol::DailyQuestsCheatSetQuest(const std::string& questId, int questSlot) {
    return Tell(Stamp(Commands::dailyQuestsCheatSetQuest,
                      PacketWith(&CheatSetDailyQuest::questId, questId, &CheatSetDailyQuest::questSlot, questSlot)));
}

Async::Task<> JovServerProtocol::DailyQuestsCheatRerollAllQuests() {
    return Tell(Stamp(Commands::dailyQuestsCheatRerollAllQuests, CheatRerollAllDailyQuests()));
}

// `progress` must stay an int64_t here, because PacketWith takes the second value only in the
// field's exact type.
Async::Task<> JovServerProtocol::DailyQuestsCheatSetProgress(int questSlot, int64_t progress) {
    return Tell(
        Stamp(Commands::dailyQuestsCheatSetProgress, PacketWith(&CheatSetDailyQuestProgress::questSlot, questSlot,
                                                                &CheatSetDailyQuestProgress::progress, progress)));
}

Async::Task<> JovServerProtocol::CheatExceptionOnServer() {
    return Tell(Stamp(Commands::cheatExceptionOnServer, Packets::CheatExceptionOnServer()));
}

// The packet takes over the caller's shared pointer, not a copy of the id behind it, so the object
// must not be changed while the command is being sent.
Async::Task<> JovServerProtocol::Cheat_Challenge_ChangeWinCount(std::shared_ptr<ChallengeId> challengeId, int delta) {
    return Tell(Stamp(Commands::cheatChallengeChangeWinCount,
                      PacketWith(&CheatChallengeChangeWinCountParameters::challengeId, std::move(challengeId),
                                 &CheatChallengeChangeWinCountParameters::delta, delta)));
}

// Differs from the win count variant only in its command and packet type; a change to one usually
// belongs in the other as well.
Async::Task<> JovServerProtocol::Cheat_Challenge_ChangeLoseCount(std::shared_ptr<ChallengeId> challengeId, int delta) {
    return Tell(Stamp(Commands::cheatChallengeChangeLoseCount,
                      PacketWith(&CheatChallengeChangeLoseCountParameters::challengeId, std::move(challengeId),
                                 &CheatChallengeChangeLoseCountParameters::delta, delta)));
}

// Skips the one step named by the reference; the operations further down that skip whole groups of
// steps send no id.
Async::Task<> JovServerProtocol::Cheat_SkipMetaTutorialStep(const TutorialMetaStepRef& stepRef) {
    return Tell(Stamp(Commands::cheatSkipMetaTutorialStep,
                      PacketWith(&CheatSkipMetaTutorialStepParameters::tutorialMetaStepRefId, stepRef.id)));
}

Async::Task<> JovServerProtocol::Cheat_SkipGameplayTutorialStep(const GameplayTutorialStepRef& stepRef) {
    return Tell(Stamp(Commands::cheatSkipGameplayTutorialStep,
                      PacketWith(&CheatSkipGameplayTutorialStepParameters::gameplayTutorialStepRefId, stepRef.id)));
}

Async::Task<> JovServerProtocol::Cheat_SkipMissionModeTutorialSteps() {
    return Tell(Stamp(Commands::cheatSkipMissionModeTutorialSteps, CheatSkipMissionModeTutorialStepsParameters()));
}

Async::Task<> JovServerProtocol::Cheat_SkipMmrTutorialSteps() {
    return Tell(Stamp(Commands::cheatSkipMmrTutorialSteps, CheatSkipMmrTutorialStepsParameters()));
}

Async::Task<> JovServerProtocol::Cheat_SkipMetaTutorialSteps() {
    return Tell(Stamp(Commands::cheatSkipMetaTutorialSteps, CheatSkipMetaTutorialStepsParameters()));
}

// A single command of its own, not a sequence of the narrower skip commands above.
Async::Task<> JovServerProtocol::Cheat_SkipAllTutorials() {
    return Tell(Stamp(Commands::cheatSkipAllTutorials, CheatSkipAllTutorialsParameters()));
}

}  // namespace Qev::Jub::Meta::Protocol
