#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/offline/offline_save_storage.h"
#include "backend/protocol/server_protocol.h"
#include "base/rx/subject.h"

namespace Qev::Qaz::Portable {
class TrustDeviceTimeContext;
}

namespace Qev::Jub::Meta::Protocol {

using Qaz::Portable::IPlayRules;
using Reference::IReference;

/// Makes the state of a new player.
using OfflineGameStateFactory = std::function<std::shared_ptr<GameState>(const IReference& reference)>;
/// Builds rules over a state, for one instant.
using PlayRulesFactory = std::function<std::shared_ptr<IPlayRules>(
    std::shared_ptr<GameState> gameState, Base::DateTime utcTime, std::shared_ptr<const IReference> reference)>;
/// Finds the A/B variant of a player.
using OfflineABTestingResolver = std::function<Async::Task<ABTestingMap>(std::string playerId)>;

/// Why the game cannot go on with another player's save that the player chose, and stays with their own.
struct SwitchRefusal {
    enum class Kind {
        /// A newer version of the game wrote it.
        Newer,
        /// The game may not read it.
        Forbidden,
        /// Neither it nor the version before it can be played.
        Unreadable,
        /// It holds a time that the game cannot count with.
        Calendar,
        /// Neither it nor the version before it is in the folder any more.
        Gone,
    };

    Kind kind = Kind::Unreadable;
    /// What failed, as the log and the player may read it.
    std::string why;
};

/// New states are made at the time of `timeContext`.
OfflineGameStateFactory MakeOfflineGameStateFactory(
    std::shared_ptr<Qaz::Portable::ITimeContext> timeContext,
    std::shared_ptr<const Qaz::Portable::ITimeOperations> timeOperations);
/// The rules' clock stands still, and they report nothing to analytics.
PlayRulesFactory MakeOfflinePlayRulesFactory(std::shared_ptr<const Qaz::Portable::ITimeOperations> timeOperations);

/// Plays the backend on the device. It keeps its own copy of the player's state, runs each command through the shared
/// rules, and saves before the call returns. Hold it in a `shared_ptr`, which its waiting tasks share.
class OfflineServerProtocol final : public IServerProtocol,
                                    public IServerProtocolForOffline,
                                    public std::enable_shared_from_this<OfflineServerProtocol> {
public:
    static constexpr const char* LOCAL_GPS_GAME_ID = "0000-GAME-ON-LOCAL-SERVER";
    static constexpr const char* MATCHMAKING_SESSION_TYPE_KEY = "matchmaking_session_type";

    struct Services {
        /// In seconds: how long the check of time and content versions takes to answer, as a server's would.
        float responseTime = 0;
        std::shared_ptr<JSON::IJSON> json;
        OfflineGameStateFactory offlineGameStateFactory;
        PlayRulesFactory playRulesFactory;
        /// The one that the meta game's rules read too: both copies of the state must see the same instants.
        std::shared_ptr<Qaz::Portable::ITimeContext> timeContext;
        /// The device's clock, with its offset, which the backend on the device gives as the server's time.
        std::shared_ptr<Qaz::Portable::TrustDeviceTimeContext> trustDeviceTimeContext;
        OfflineABTestingResolver abTestingResolver;
        AsyncReferenceFactory asyncReferenceFactory;
        std::shared_ptr<IOfflineSaveStorage> saveStorage;
        std::string buildTag;
    };

    explicit OfflineServerProtocol(Services services);

    /// Reads another player's save as a start would, writing nothing, and names that player for the next start only if
    /// the game can go on with their save; the next start offers the way back. Otherwise tells why not.
    std::optional<SwitchRefusal> SwitchTo(const std::string& playerId);

    /// Every player's save in the folder, the one of most progress first: the player's own among them, and the others
    /// that `SwitchTo` may go on with.
    std::vector<FoundSave> SavedGames() const { return _services.saveStorage->FindSaves(); }

    /// For developer tools. A protocol that exists already keeps reporting the old id.
    static void ResetPlayerID() { OfflineSaveStorage::ResetPlayerId(); }

    // The switches of a connection, which the backend on the device does not have: it is never paused, has nothing to
    // reconnect and no latency to weigh.
    std::optional<bool> isPaused() const { return std::nullopt; }
    std::optional<bool> showErrorDialogs() const { return std::nullopt; }
    Async::Task<> Pause() { return Async::CompletedTask(); }
    /// Throws `NotImplementedException`, as nothing was paused.
    Async::Task<> Unpause();
    void Reconnect() {}
    void SetRegionLatencyMap(const Base::Map<std::string, int>&) {}

    std::string playerId() const override { return _playerId; }
    std::string jovBuildTag() const override { return {}; }
    std::string referenceVersion() const override { return {}; }

    Async::Task<> Authenticate() override { return Async::CompletedTask(); }
    Async::Task<ABTestingMap> ABTestingResolve() override;
    /// Continues the saved game. A save that cannot be played is set aside, and the one before it goes on; without
    /// that, a new game starts.
    Async::Task<StartSessionResponsePayload> StartSession() override;
    Async::Task<> ValidateTimeAndConfigsVersion() override;

    // Nothing is ever pushed offline.
    void EnableNotifications() override {}
    void DisableNotifications() override {}
    void RestartNotifications() override {}
    Rx::Observable<Base::Value> ObserveServerNotificationOf(const Base::Type& type) override;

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
    Async::Task<> CollectAfkRewards(bool cvaWatched) override;
    Async::Task<> GiveFreeChestCva() override;
    Async::Task<> DoubleLastMatchRewardsCva() override;
    Async::Task<> UpgradeDecor(const DecorRef& decorRef) override;
    Async::Task<> HandleMissionStart(const MissionRef& levelRef) override;
    Async::Task<> FinishDialog(const DialogRef& dialogRef) override;
    Async::Task<> ClaimRegionPersistentReward(const MissionRegionRef& regionRef) override;
    Async::Task<> Customers_ChangeRelationshipPoints(const CustomerRef& customerRef, int delta) override;
    void RegisterWin() override;
    void RegisterFail() override;
    void RegisterReminderShow() override;
    Async::Task<> PurchaseLives(int count) override;
    Async::Task<> UpgradeRelationshipLevel(const CustomerRef& customerRef) override;
    Async::Task<> SaveBehaviourTree(std::string nodeId) override;
    Async::Task<> ApplyEndGameResults(const MatchContext& matchContext,
                                      const GameResultForPlayerPayload& resultsForPlayer) override;

    Async::Task<StartMatchmakingPayload> StartMatchmaking(
        bool byCode, int code, std::shared_ptr<ChallengeId> challengeId, Base::Map<std::string, int> regionLatencyMap,
        std::shared_ptr<CheatStartMatchmakingParameters> cheats) override;
    Async::Task<StopMatchmakingPayload> StopMatchmaking() override;
    Async::Task<FindMatchPayload> FindMatch(std::string matchmakingSessionId) override;

    bool IsJoined(const std::string& roomName) override;
    void JoinRoom(const std::string& roomName) override;
    void LeaveRoom(const std::string& roomName) override;
    void SendMessage(const std::string& roomName, std::shared_ptr<IChatMessageBody> messageBody) override;
    Rx::Observable<ChatRoomMessage> ObserveRoomMessages(const std::string& roomName) override;
    Rx::Observable<> ObserveRoomStateChanged(const std::string& roomName) override;

private:
    /// A chat room lives in memory and echoes the player's own messages.
    struct ChatRoomState {
        std::vector<ChatRoomMessage> messages;
        Rx::Subject<ChatRoomMessage> onMessageReceieved;
    };

    using Command = std::function<void(IPlayRules&)>;

    /// What a start can go on with, and why the files that it cannot could not be played.
    struct Opening {
        std::shared_ptr<GameState> state;
        bool isPrevious = false;
        std::exception_ptr failure;
        std::exception_ptr previousFailure;
    };

    std::shared_ptr<GameState> OpenGame();
    /// Reads the save, or the version before it, and writes nothing. Throws where the start must end and the files
    /// stay as they are.
    Opening Open(IOfflineSaveStorage& storage);
    /// Why the game cannot go on with the player's save, if it cannot; otherwise what the next start would go on
    /// with, in `opened`.
    std::optional<SwitchRefusal> TryOpen(const std::string& playerId, std::shared_ptr<GameState>& opened);
    /// Fits a loaded state to the content and brings it to this version.
    std::shared_ptr<GameState> LoadGame(std::shared_ptr<GameState> state);
    std::shared_ptr<GameState> NewGame();
    std::shared_ptr<IPlayRules> RulesOver(std::shared_ptr<GameState> state) const;

    /// Runs a command on rules built for this instant. It does not save.
    void Run(const Command& command);
    void Save();
    /// Runs a command and saves, both before it returns.
    Async::Task<> Serve(Command command);
    /// Runs a command that has a reply, and that saves by itself if it should.
    template <class Reply>
    Async::Task<Reply> Answer(std::function<Reply(IPlayRules&)> command);
    /// Runs a command that nobody waits for. It does not save, and an error goes to the unhandled-error hook.
    void RunUnobserved(const Command& command);

    Services _services;
    std::string _playerId;
    std::shared_ptr<const IReference> _reference;
    std::shared_ptr<GameState> _gameState;
    ABTestingMap _abTesting;
    /// The one fact of the rules that is not in the state, handed from each command's rules to the next.
    bool _wasOverflowOnTake = false;
    Base::Map<std::string, ChatRoomState> _chatStates;
};

}  // namespace Qev::Jub::Meta::Protocol
