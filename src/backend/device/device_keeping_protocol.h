#pragma once

#include <functional>

#include "backend/device/device_progress.h"
#include "base/disposable.h"

namespace Qev::Jub::Meta::Protocol {

/// A backend's protocol, with the commands that the backend does not offer kept on the device in their place (see
/// `DeviceProgress`). Every other command goes to the backend as it is. Disposing it disposes the backend's protocol.
class DeviceKeepingProtocol final : public IServerProtocol,
                                    public IServerProtocolForOffline,
                                    public IServerProtocolWithDeviceProgress,
                                    public virtual Base::IDisposable {
public:
    struct Services {
        std::shared_ptr<IServerProtocol> backend;
        std::shared_ptr<DeviceProgress> progress;
        /// The clock that the meta game's rules read.
        std::shared_ptr<Qaz::Portable::ITimeContext> timeContext;
    };

    explicit DeviceKeepingProtocol(Services services) : _services(std::move(services)) {}

    void Dispose() override;
    const std::shared_ptr<DeviceProgress>& progress() const { return _services.progress; }
    void ReplayDeviceProgress(std::shared_ptr<GameState> state, std::shared_ptr<const IReference> reference) override;
    /// Whether the backend lacks the command, which is then kept on the device.
    bool IsKeptOnDevice(const KeptCommand& command) const { return !backend().Offers(command.name); }

    std::string playerId() const override { return backend().playerId(); }
    std::string jovBuildTag() const override { return backend().jovBuildTag(); }
    std::string referenceVersion() const override { return backend().referenceVersion(); }
    Async::Task<> Authenticate() override { return backend().Authenticate(); }
    Async::Task<ABTestingMap> ABTestingResolve() override { return backend().ABTestingResolve(); }
    /// Notes the backend's own state, which the kept changes are weighed against.
    Async::Task<StartSessionResponsePayload> StartSession() override;
    Async::Task<> ValidateTimeAndConfigsVersion() override { return backend().ValidateTimeAndConfigsVersion(); }
    bool HasReported(const std::exception_ptr& error) const override { return backend().HasReported(error); }
    /// Every operation is carried out: here if not by the backend.
    bool Offers(std::string_view) const override { return true; }
    void EnableNotifications() override { backend().EnableNotifications(); }
    void DisableNotifications() override { backend().DisableNotifications(); }
    void RestartNotifications() override { backend().RestartNotifications(); }
    Rx::Observable<Base::Value> ObserveServerNotificationOf(const Base::Type& type) override {
        return backend().ObserveServerNotificationOf(type);
    }

    bool IsJoined(const std::string& roomName) override { return backend().IsJoined(roomName); }
    void JoinRoom(const std::string& roomName) override { backend().JoinRoom(roomName); }
    void LeaveRoom(const std::string& roomName) override { backend().LeaveRoom(roomName); }
    void SendMessage(const std::string& roomName, std::shared_ptr<IChatMessageBody> body) override {
        backend().SendMessage(roomName, std::move(body));
    }
    Rx::Observable<ChatRoomMessage> ObserveRoomMessages(const std::string& roomName) override {
        return backend().ObserveRoomMessages(roomName);
    }
    Rx::Observable<> ObserveRoomStateChanged(const std::string& roomName) override {
        return backend().ObserveRoomStateChanged(roomName);
    }

    Async::Task<ChangePlayerNamePayload> ChangeNickname(const std::string& newName) override {
        return Counted(countingBackend().ChangeNickname(newName));
    }
    Async::Task<> FinishGameplayTutorialStep(const GameplayTutorialStepRef& step) override {
        return Counted(countingBackend().FinishGameplayTutorialStep(step));
    }
    Async::Task<> FinishMetaTutorialStep(const TutorialMetaStepRef& step) override {
        return Counted(countingBackend().FinishMetaTutorialStep(step));
    }
    /// What the device has earned may pay for them, which the backend lacks: a purchase that its state refuses is kept
    /// here.
    Async::Task<> BuyChest(const StoreItemChestRef& chest) override;
    Async::Task<> BuyScPack(const StoreItemSoftCurrencyRef& pack) override;
    Async::Task<GetPlayerProfilePayload> GetPlayerProfile(const std::string& id) override {
        return Counted(countingBackend().GetPlayerProfile(id));
    }
    Async::Task<GetPlayerMatchRecordsPayload> GetPlayerMatchRecords(const std::vector<std::string>& ids) override {
        return Counted(countingBackend().GetPlayerMatchRecords(ids));
    }
    Async::Task<CheckOneTimeOfferResponsePayload> CheckOneTimeOffer() override {
        return Counted(countingBackend().CheckOneTimeOffer());
    }
    Async::Task<> BuyOffer(const OfferRef& offer) override { return Counted(countingBackend().BuyOffer(offer)); }
    /// Remembers the transaction with the progress that the device keeps, once the backend has taken the word of it.
    Async::Task<> ConsumeInAppNotification(const IapNotification& notification) override;
    Async::Task<> QuestsResetCompletedDailyQuests() override;
    Async::Task<> QuestsReplaceDailyQuest(int slot) override;
    Async::Task<> GiveFreeChestCva() override { return Counted(countingBackend().GiveFreeChestCva()); }
    Async::Task<StartMatchmakingPayload> StartMatchmaking(
        bool byCode, int code, std::shared_ptr<ChallengeId> challengeId, Base::Map<std::string, int> regionLatencyMap,
        std::shared_ptr<CheatStartMatchmakingParameters> cheats) override {
        return backend().StartMatchmaking(byCode, code, std::move(challengeId), std::move(regionLatencyMap),
                                          std::move(cheats));
    }
    Async::Task<StopMatchmakingPayload> StopMatchmaking() override { return backend().StopMatchmaking(); }
    Async::Task<FindMatchPayload> FindMatch(std::string sessionId) override {
        return backend().FindMatch(std::move(sessionId));
    }
    Async::Task<> SaveBehaviourTree(std::string nodeId) override {
        return Counted(countingBackend().SaveBehaviourTree(nodeId));
    }

    // The commands that a backend may lack.
    Async::Task<> CollectAfkRewards(bool cvaWatched) override;
    Async::Task<> UpgradeDecor(const DecorRef& decor) override;
    Async::Task<> HandleMissionStart(const MissionRef& mission) override;
    Async::Task<> FinishDialog(const DialogRef& dialog) override;
    Async::Task<> ClaimRegionPersistentReward(const MissionRegionRef& region) override;
    Async::Task<> Customers_ChangeRelationshipPoints(const CustomerRef& customer, int delta) override;
    Async::Task<> UpgradeRelationshipLevel(const CustomerRef& customer) override;
    Async::Task<> PurchaseLives(int count) override;
    /// What the device has earned may pay for it, which the backend lacks: an exchange that its state refuses is kept
    /// here.
    Async::Task<> Exchange(const ItemMap& items) override;
    /// A quest counts days, which the backend lacks: a claim that its state refuses is kept here.
    Async::Task<> QuestsClaimDailyQuestReward(int slot) override;
    Async::Task<> QuestsClaimStoryQuestReward(int slot) override;
    void RegisterWin() override;
    void RegisterFail() override;
    void RegisterReminderShow() override;
    /// The rewards that it doubles are those of the last day, which a backend that does not take days lacks.
    Async::Task<> DoubleLastMatchRewardsCva() override;
    /// A backend reports the results of its own matches; those of a day played on the device are kept.
    Async::Task<> ApplyEndGameResults(const MatchContext& matchContext,
                                      const GameResultForPlayerPayload& resultsForPlayer) override;

private:
    IServerProtocol& backend() const { return *_services.backend; }
    /// The backend, for a command of the player's that it counts the time played up to, from its own last command or
    /// the session's start: what the device has counted since then is taken back, and the device counts on from now.
    IServerProtocol& countingBackend();
    /// The whole seconds of play from the last request to `now`, none before the session began.
    int64_t SecondsSinceLastRequest(Base::DateTime now) const;
    /// Null for a backend that does not take the results of days.
    IServerProtocolForOffline* dayBackend() const {
        return dynamic_cast<IServerProtocolForOffline*>(_services.backend.get());
    }
    /// Keeps the change of the command, in a task that fails if it cannot be kept. The command is an entry of the
    /// table of kept commands, which outlives every task.
    Async::Task<> Keep(std::reference_wrapper<const KeptCommand> command, DeviceChange change);
    /// Fails, as a command that the backend refuses, where its state would not make what the meta game has made: a
    /// coroutine, so that it fails the task and not the call.
    static Async::Task<> Refused(std::string why);
    static Async::Task<> Remembered(Async::Task<> told, std::shared_ptr<DeviceProgress> progress,
                                    std::shared_ptr<Qaz::Portable::ITimeContext> timeContext, std::string transaction);
    /// How the time played of the session is counted, which the answers still out share.
    struct Counting {
        /// When the session began, or the device last kept a change or sent a command of the player's.
        std::optional<Base::DateTime> lastRequest;
        /// When the session began, once its state's times were brought back to it.
        std::optional<Base::DateTime> started;
        /// The seconds of play that the device has counted since the backend's last command.
        int64_t counted = 0;
        /// The seconds up to commands that the backend did not take, from the change before them, which nothing has
        /// counted: the next change counts them, or the backend at its next command.
        int64_t skipped = 0;
    };
    /// The time played that a command was handed to the backend with.
    struct Handed {
        /// The instant of the note by which the device took back the seconds that it had counted as the backend's
        /// (`PlayedOnTheBackend`), where it kept one.
        std::optional<Base::DateTime> countedAt;
        /// The seconds of play up to it that only the backend counts.
        int64_t sent = 0;
    };
    /// Sends `command`, whose change `BackendAllows` has just allowed: where the backend does not take it, its state is
    /// no longer counted as having it, nor the time played up to it as counted there.
    Async::Task<> Allowed(Async::Task<> command) const {
        return Answered(command, _services.progress, _services.progress->allowedLast(), _counting, _handed);
    }
    static Async::Task<> Answered(Async::Task<> command, std::shared_ptr<DeviceProgress> progress, uint64_t allowed,
                                  std::shared_ptr<Counting> counting, Handed handed);
    /// The backend has answered the command that it was `handed` with, taking it or not: where not, it counted none of
    /// the time played up to it, and the device counts it, whatever was sent after it. Those sent after it are not
    /// taken either: the commands queued behind a failed one fail with it.
    static void Settled(bool isTaken, DeviceProgress& progress, Counting& counting, const Handed& handed);
    static Async::Task<StartSessionResponsePayload> Noted(Async::Task<StartSessionResponsePayload> session,
                                                          std::shared_ptr<DeviceProgress> progress);
    /// Sends `command`, which `countingBackend` has just counted the time played up to, and which nothing of the
    /// device's judges: where the backend does not take it, it counted none of it, and the device counts it again.
    template <class T>
    Async::Task<T> Counted(Async::Task<T> command) const {
        return CountedAnswer(std::move(command), _services.progress, _counting, _handed);
    }
    template <class T>
    static Async::Task<T> CountedAnswer(Async::Task<T> command, std::shared_ptr<DeviceProgress> progress,
                                        std::shared_ptr<Counting> counting, Handed handed) {
        co_await command.Settled();
        Settled(command.IsSucceeded(), *progress, *counting, handed);
        co_return command.Result();
    }

    Services _services;
    std::shared_ptr<Counting> _counting = std::make_shared<Counting>();
    /// Of the command sent last, the time played that it was handed with.
    Handed _handed;
};

}  // namespace Qev::Jub::Meta::Protocol
