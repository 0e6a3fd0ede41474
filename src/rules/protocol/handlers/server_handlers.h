#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "rules/matchmaking/server_matchmaking.h"
#include "rules/protocol/cheat_packets.h"

/// The backend's command handlers, over the same rules that the client runs. A host finds them by reflection: each
/// method carries a `ProtocolCommandAttribute` and takes the request, then whatever only the host can know.
namespace Vyx::Portable::Handlers {

using namespace Datapackets;
using Qev::Qaz::Portable::IPlayRules;

/// Names the command that a method serves.
struct ProtocolCommandAttribute {
    std::string value;
};

/// Names the command whose errors a method turns into a result.
struct ProtocolErrorAttribute {
    std::string value;
};

/// A host's storage refused a value that a unique index already holds.
class DuplicateKeyException : public Base::Exception {
public:
    explicit DuplicateKeyException(std::string index) : index(std::move(index)) {}

    std::string index;
};

/// The commands that need nothing but the request and the player's rules.
class ZovSimpleServerProtocol {
public:
    using Done = DefaultCustomMessageResponsePayload;

    explicit ZovSimpleServerProtocol(IPlayRules& playRules) : _playRules(playRules) {}

    /// Always throws, so that a host can test its error conversion.
    std::string TestExceptionConverting(const ClientTimeMessageParameters& request);
    std::string ErrorTestExceptionConverting(std::exception_ptr error);

    Done HeartBeat(const ClientTimeMessageParameters& request);
    Done FinishGameplayTutorialStep(const FinishGameplayTutorialStepParameters& request);
    Done FinishMetaTutorialStep(const FinishMetaTutorialStepParameters& request);
    Done BuyChest(const BuyChestParameters& request);
    Done BuyScPack(const BuyScPackParameters& request);
    Done Exchange(const ExchangeParameters& request);
    GetPlayerMatchRecordsPayload GetPlayerMatchRecords(const GetPlayerMatchRecordsParameters& request);
    CheckOneTimeOfferResponsePayload CheckOffers(const CheckOneTimeOffer& request);
    Done BuyOffer(const BuyOneTimeOffer& request);
    Done ResetCompletedQuests(const DailyQuestsResetCompletedQuests& request);
    Done ReplaceQuest(const DailyQuestsReplaceQuest& request);
    Done ClaimQuestReward(const DailyQuestsClaimQuestReward& request);
    Done GiveFreeChestCva(const GiveFreeChestCvaParameters& request);
    Done DoubleLastMatchRewardsCva(const DoubleLastMatchRewardsCvaParameters& request);

private:
    /// The instant by the client's clock that the request was sent at.
    Base::DateTime SentAt(const ClientTimeMessageParameters& request) const;

    IPlayRules& _playRules;
};

/// The commands that the host wraps with work of its own.
class ZovWrappedServerProtocol {
public:
    using MatchmakingSession = Qev::Qaz::Portable::MatchmakingSession;

    explicit ZovWrappedServerProtocol(IPlayRules& playRules) : _playRules(playRules) {}

    ChangePlayerNamePayload ChangeNickname(const ChangeNicknameParameters& request, bool alreadyExists,
                                           bool profanityProhibited);
    GetPlayerProfilePayload GetPlayerProfile(const GetPlayerProfileParameters& request, IPlayRules& requestedPlayer);
    CheckIdNotificationsResponsePayload CheckIdNotifications(
        const CheckIdNotificationsParameters& request, std::vector<std::shared_ptr<IServerNotification>> notifications);
    ConsumeInAppNotificationPayload ConsumeInAppNotification(const ConsumeInAppNotificationParameters& request,
                                                             bool consumed);
    StartMatchmakingPayload StartMatchmaking(const StartMatchmakingParameters& request, MatchmakingSession& session);
    FindMatchPayload FindMatch(const FindMatchParameters& request,
                               const Qev::Qaz::Portable::FindMatchServerContext& context);
    StopMatchmakingPayload StopMatchmaking(const StopMatchmakingParameters& request, MatchmakingSession& session);
    DefaultCustomMessageResponsePayload ReportClientEvent(
        const ReportClientEventParameters& request, Qev::Qaz::Portable::ClientEvents::IClientEventReporter& reporter);

private:
    IPlayRules& _playRules;
};

/// Developer commands that the host carries out itself.
class ZovWrappedCheatServerProtocol {
public:
    DefaultCustomMessageResponsePayload CheatDeleteSave(const CheatDeleteSaveParameters&) { return {}; }
};

/// The developer commands that a host serves over the player's rules. It has none of its own yet.
class ZovCheatServerProtocol {
public:
    ZovCheatServerProtocol(const std::string& playerId, IPlayRules& playRules);

private:
    [[maybe_unused]] IPlayRules& _playRules;
};

/// Prepares players and matches for a load test.
class ZovCheatGameplayLoadtestServerProtocol {
public:
    using StateRequest = Qev::Qaz::Portable::Shared::Loadtest::CheatGameplayLoadtestStatePreparationParameters;
    using StateResult = Qev::Qaz::Portable::Shared::Loadtest::CheatGameplayLoadtestStatePreparationResult;
    using MatchRequest = Qev::Qaz::Portable::Shared::Loadtest::CheatGameplayLoadtestMatchPreparationParameters;
    using MatchResult = Qev::Qaz::Portable::Shared::Loadtest::CheatGameplayLoadtestMatchPreparationResult;

    StateResult PrepareState(const std::string& playerId, IPlayRules& playRules, const StateRequest& request);
    MatchResult PrepareMatch(const MatchRequest& request,
                             std::shared_ptr<Qev::Qaz::Portable::Shared::GpsEndPoint> endPoint);
};

/// Describes the handler classes and their commands.
void RegisterServerHandlerTypes();

}  // namespace Vyx::Portable::Handlers
