#pragma once

#include "backend/online/client_identity.h"
#include "backend/transport/authenticator.h"
#include "backend/transport/notifier.h"
#include "foundation/di/with_composite_disposable.h"
#include "rules/time/time_context.h"

namespace Qev::Jub::Meta::Protocol {

BASE_DECLARE_EXCEPTION(JovContentUpdateRequiredException, Base::Exception, "The server needs newer content.");
BASE_DECLARE_EXCEPTION(JovTokenExpiredException, Base::Exception, "The session has expired.");

/// A numbered command with the version of the content that it was made against.
struct JovMessage {
    int id = 0;
    std::string command;
    std::optional<std::string> version;
    Base::Value parameters;

    std::string ToString() const;
};

/// The server protocol over HTTP. It reports a refusal before the caller sees the failure, keeps the game's clock in
/// step with the server's, and sends a heartbeat after a quiet spell. Keep it in a shared pointer.
///
/// The backend does not know missions, decor, lives, dialogs or relationships: those commands throw at once.
class JovServerProtocol final : public IServerProtocol, public Qaz::WithCompositeDisposable {
public:
    struct Services {
        std::shared_ptr<NewTransport::IJovAuthenticator> jovAuthenticator;
        /// Disposed with the protocol.
        std::shared_ptr<NewTransport::IJovMessenger> jovMessenger;
        std::shared_ptr<IAdvertismentIdentifier> advIdentifier;
        std::shared_ptr<NewTransport::IJovNotifier> jovNotifier;
        std::shared_ptr<IChatProtocol> chatProtocol;
        std::shared_ptr<ISocialId> socialId;
        std::shared_ptr<Qaz::Portable::TimeContextWrapper> timeContext;
        std::shared_ptr<const Qaz::Portable::ITimeOperations> timeOperations;
        std::function<std::string()> locale;
        std::string platform;
        /// Shows the player the error of a refused command.
        std::function<void(std::exception_ptr)> reportRefusal;
        std::function<void()> maintenanceHandler;
        /// Runs what tells of a refusal of a command that is not critical, such as a heartbeat, once it cuts no day
        /// in play short. Without it, that is told at once.
        std::function<void(std::function<void()>)> afterPlay;
        /// Whether a login connects the push channel.
        bool useJovNotifier = false;
        Base::TimeSpan heartBeatInterval = Base::TimeSpan::FromSeconds(270);
    };

    explicit JovServerProtocol(Services services);

    JovMessage CreateMessageWithNoVersion(std::string command, Base::Value parameters);
    /// Gives null for an empty reply, and for a send that was cancelled.
    Async::Task<Base::Value> SendMessage(JovMessage message, const Base::Type* replyType, bool critical = true);

    std::string playerId() const override { return _playerId; }
    std::string jovBuildTag() const override { return _jovBuildTag; }
    std::string referenceVersion() const override { return _referenceVersion.value_or(""); }
    Async::Task<> Authenticate() override;
    Async::Task<> AttachLogin(const std::string& socialId);
    Async::Task<ABTestingMap> ABTestingResolve() override;
    Async::Task<StartSessionResponsePayload> StartSession() override;
    Async::Task<> ValidateTimeAndConfigsVersion() override;
    bool HasReported(const std::exception_ptr& error) const override;
    bool Offers(std::string_view operation) const override;

    // Whatever the push channel delivers is passed on; there is nothing to switch.
    void EnableNotifications() override {}
    void DisableNotifications() override {}
    void RestartNotifications() override {}
    Rx::Observable<Base::Value> ObserveServerNotificationOf(const Base::Type& type) override;

    bool IsJoined(const std::string& roomName) override { return chat().IsJoined(roomName); }
    void JoinRoom(const std::string& roomName) override { chat().JoinRoom(roomName); }
    void LeaveRoom(const std::string& roomName) override { chat().LeaveRoom(roomName); }
    void SendMessage(const std::string& roomName, std::shared_ptr<IChatMessageBody> messageBody) override {
        chat().SendMessage(roomName, std::move(messageBody));
    }
    Rx::Observable<ChatRoomMessage> ObserveRoomMessages(const std::string& roomName) override {
        return chat().ObserveRoomMessages(roomName);
    }
    Rx::Observable<> ObserveRoomStateChanged(const std::string& roomName) override {
        return chat().ObserveRoomStateChanged(roomName);
    }

    Async::Task<ChangePlayerNamePayload> ChangeNickname(const std::string& newName) override;
    Async::Task<> FinishGameplayTutorialStep(const GameplayTutorialStepRef& stepRef) override;
    Async::Task<> FinishMetaTutorialStep(const TutorialMetaStepRef& stepRef) override;
    Async::Task<> BuyChest(const StoreItemChestRef& storeChest) override;
    Async::Task<> BuyScPack(const StoreItemSoftCurrencyRef& storePackRef) override;
    Async::Task<> Exchange(const ItemMap& items) override;
    Async::Task<GetPlayerProfilePayload> GetPlayerProfile(const std::string& playerId) override;
    Async::Task<GetPlayerMatchRecordsPayload> GetPlayerMatchRecords(const std::vector<std::string>& ids) override;
    Async::Task<CheckOneTimeOfferResponsePayload> CheckOneTimeOffer() override;
    Async::Task<> BuyOffer(const OfferRef& offerRef) override;
    Async::Task<> ConsumeInAppNotification(const IapNotification& notification) override;
    Async::Task<> QuestsResetCompletedDailyQuests() override;
    Async::Task<> QuestsReplaceDailyQuest(int questSlot) override;
    Async::Task<> QuestsClaimDailyQuestReward(int questSlot) override;
    Async::Task<> QuestsClaimStoryQuestReward(int questSlot) override;
    Async::Task<> GiveFreeChestCva() override;
    Async::Task<> DoubleLastMatchRewardsCva() override;
    Async::Task<StartMatchmakingPayload> StartMatchmaking(
        bool byCode, int code, std::shared_ptr<ChallengeId> challengeId, Base::Map<std::string, int> regionLatencyMap,
        std::shared_ptr<CheatStartMatchmakingParameters> cheats) override;
    Async::Task<StopMatchmakingPayload> StopMatchmaking() override;
    Async::Task<FindMatchPayload> FindMatch(std::string matchmakingSessionId) override;
    Async::Task<> SaveBehaviourTree(std::string nodeId) override;

    Async::Task<> CollectAfkRewards(bool) override { NotOffered("CollectAfkRewards"); }
    Async::Task<> UpgradeDecor(const DecorRef&) override { NotOffered("UpgradeDecor"); }
    Async::Task<> HandleMissionStart(const MissionRef&) override { NotOffered("HandleMissionStart"); }
    Async::Task<> FinishDialog(const DialogRef&) override { NotOffered("FinishDialog"); }
    Async::Task<> ClaimRegionPersistentReward(const MissionRegionRef&) override {
        NotOffered("ClaimRegionPersistentReward");
    }
    Async::Task<> Customers_ChangeRelationshipPoints(const CustomerRef&, int) override {
        NotOffered("Customers_ChangeRelationshipPoints");
    }
    Async::Task<> UpgradeRelationshipLevel(const CustomerRef&) override { NotOffered("UpgradeRelationshipLevel"); }
    Async::Task<> PurchaseLives(int) override { NotOffered("PurchaseLives"); }
    void RegisterWin() override { NotOffered("RegisterWin"); }
    void RegisterFail() override { NotOffered("RegisterFail"); }
    void RegisterReminderShow() override { NotOffered("RegisterReminderShow"); }

    // Developer commands.
    Async::Task<> CheatAddItems(const ItemMap& items);
    Async::Task<> CheatTrustDeviceTime(bool enabled);
    Async::Task<> CheatSetTrustDeviceTimeOffset(Base::TimeSpan offset);
    Async::Task<> CheatSetPlayerMatchmakingScore(int64_t score);
    Async::Task<> CheatSetTotalWinCount(int winCount);
    Async::Task<> CheatSetPlayerRegion(const std::string& regionId);
    Async::Task<> CheatDeleteSave();
    Async::Task<> DailyQuestsCheatSetQuest(const std::string& questId, int questSlot);
    Async::Task<> DailyQuestsCheatRerollAllQuests();
    Async::Task<> DailyQuestsCheatSetProgress(int questSlot, int64_t progress);
    Async::Task<> CheatExceptionOnServer();
    Async::Task<> Cheat_Challenge_ChangeWinCount(std::shared_ptr<ChallengeId> challengeId, int delta);
    Async::Task<> Cheat_Challenge_ChangeLoseCount(std::shared_ptr<ChallengeId> challengeId, int delta);
    Async::Task<> Cheat_SkipMetaTutorialStep(const TutorialMetaStepRef& stepRef);
    Async::Task<> Cheat_SkipGameplayTutorialStep(const GameplayTutorialStepRef& stepRef);
    Async::Task<> Cheat_SkipMissionModeTutorialSteps();
    Async::Task<> Cheat_SkipMmrTutorialSteps();
    Async::Task<> Cheat_SkipMetaTutorialSteps();
    Async::Task<> Cheat_SkipAllTutorials();

private:
    [[noreturn]] static void NotOffered(const std::string& operation);
    IChatProtocol& chat() const { return Base::Deref(_services.chatProtocol); }

    /// Stamps a packet with the content version and, if it has a place for it, the game's time.
    template <class Packet>
    JovMessage Stamp(const char* command, Packet packet) {
        packet.version = _referenceVersion;
        if constexpr (std::derived_from<Packet, ClientTimeMessageParameters>) {
            packet.utcTime = _services.timeOperations->MillisecondsOfUnixEpoch(_services.timeContext->utcTime());
        }
        return CreateMessageWithNoVersion(command, Base::Value::From(std::move(packet)));
    }
    /// For a command whose reply says nothing, and for one whose reply must be there.
    Async::Task<> Tell(JovMessage message, bool critical = true) {
        return SendMessage(std::move(message), &Base::TypeOf<DefaultCustomMessageResponsePayload>(), critical);
    }
    /// A send that was cancelled gives the reply's default value, as the protocol is going away.
    template <class Reply>
    Async::Task<Reply> Ask(JovMessage message, bool critical = true) {
        const std::optional<Base::Value> reply = co_await TrySend(message, &Base::TypeOf<Reply>(), critical);
        if (!reply) co_return Reply{};
        if (reply->isNull()) throw Base::InvalidDataException("The server gave no reply to " + message.command);
        co_return reply->As<Reply>();
    }
    /// Nothing when the send was cancelled; null for an empty reply.
    Async::Task<std::optional<Base::Value>> TrySend(JovMessage message, const Base::Type* replyType, bool critical);

    void Report(const NewTransport::JovResponseException& refusal, const std::exception_ptr& error, bool critical);
    void Tell(int status, const std::exception_ptr& error) const;
    void SendHeartBeatIfQuiet();
    Async::Task<> LogIn();
    Async::Task<> LogInAs(std::string loginId, std::string loginType);
    void AddDeviceId(NewTransport::Headers& headers) const;
    void FollowServerClock(const StartSessionResponsePayload& session);
    void UseClock(bool trustsDevice) const;

    Services _services;
    std::string _playerId;
    std::string _jovBuildTag;
    std::optional<std::string> _referenceVersion;
    std::shared_ptr<Qaz::Portable::TrustDeviceTimeContext> _trustDeviceTimeContext;
    std::shared_ptr<Qaz::Portable::ITimeContext> _serverSyncTimeContext;
    Async::CancellationTokenSource _cts;
    int _messagesCounter = 0;
    Base::DateTime _lastRequestTime = Base::UtcNow();
};

}  // namespace Qev::Jub::Meta::Protocol
