#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/async/task.h"
#include "base/rx/observable.h"
#include "rules/behaviour_tree/behaviour_tree_protocol.h"
#include "rules/protocol/packets.h"

namespace Qev::Jub::Meta::Protocol {

using namespace Vyx::Portable::Datapackets;
using namespace Vyx::Portable::Reference;
using Qev::Qaz::Portable::Shared::GameResultForPlayerPayload;

/// The keys and values of the A/B variant that the player is in.
using ABTestingMap = Base::Map<std::string, std::string>;

/// Chat rooms.
class IChatProtocol {
public:
    virtual ~IChatProtocol() = default;
    virtual bool IsJoined(const std::string& roomName) = 0;
    virtual void JoinRoom(const std::string& roomName) = 0;
    virtual void LeaveRoom(const std::string& roomName) = 0;
    virtual void SendMessage(const std::string& roomName, std::shared_ptr<IChatMessageBody> messageBody) = 0;
    virtual Rx::Observable<ChatRoomMessage> ObserveRoomMessages(const std::string& roomName) = 0;
    virtual Rx::Observable<> ObserveRoomStateChanged(const std::string& roomName) = 0;
};

/// Marks a protocol that may have developer commands of its own.
class ICheatsProtocol {
public:
    virtual ~ICheatsProtocol() = default;
};

/// The command that upgrades a relationship.
class ICustomersMetaProtocol {
public:
    virtual ~ICustomersMetaProtocol() = default;
    virtual Async::Task<> UpgradeRelationshipLevel(const CustomerRef& customerRef) = 0;
};

/// The commands that repeat on the backend what a meta model has just done through the rules.
///
/// An implementation reads the arguments that come by reference before it first waits.
class IMetaProtocol : public ICustomersMetaProtocol {
public:
    virtual Async::Task<ChangePlayerNamePayload> ChangeNickname(const std::string& newName) = 0;
    virtual Async::Task<> FinishGameplayTutorialStep(const GameplayTutorialStepRef& stepRef) = 0;
    virtual Async::Task<> FinishMetaTutorialStep(const TutorialMetaStepRef& stepRef) = 0;
    virtual Async::Task<> BuyChest(const StoreItemChestRef& storeChest) = 0;
    virtual Async::Task<> BuyScPack(const StoreItemSoftCurrencyRef& storePackRef) = 0;
    virtual Async::Task<> Exchange(const ItemMap& items) = 0;
    virtual Async::Task<GetPlayerProfilePayload> GetPlayerProfile(const std::string& playerId) = 0;
    virtual Async::Task<GetPlayerMatchRecordsPayload> GetPlayerMatchRecords(const std::vector<std::string>& ids) = 0;
    virtual Async::Task<CheckOneTimeOfferResponsePayload> CheckOneTimeOffer() = 0;
    virtual Async::Task<> BuyOffer(const OfferRef& offerRef) = 0;
    /// Tells the backend that what a purchase delivers has been given, so that it gives the same on its own copy and
    /// delivers that purchase no more.
    virtual Async::Task<> ConsumeInAppNotification(const IapNotification& notification) = 0;
    virtual Async::Task<> QuestsResetCompletedDailyQuests() = 0;
    virtual Async::Task<> QuestsReplaceDailyQuest(int questSlot) = 0;
    virtual Async::Task<> QuestsClaimDailyQuestReward(int questSlot) = 0;
    virtual Async::Task<> QuestsClaimStoryQuestReward(int questSlot) = 0;
    virtual Async::Task<> CollectAfkRewards(bool cvaWatched) = 0;
    virtual Async::Task<> GiveFreeChestCva() = 0;
    virtual Async::Task<> DoubleLastMatchRewardsCva() = 0;
    virtual Async::Task<> UpgradeDecor(const DecorRef& decorRef) = 0;
    virtual Async::Task<> HandleMissionStart(const MissionRef& levelRef) = 0;
    virtual Async::Task<> FinishDialog(const DialogRef& dialogRef) = 0;
    virtual Async::Task<> ClaimRegionPersistentReward(const MissionRegionRef& regionRef) = 0;
    virtual Async::Task<> Customers_ChangeRelationshipPoints(const CustomerRef& customerRef, int delta) = 0;
    virtual void RegisterWin() = 0;
    virtual void RegisterFail() = 0;
    virtual void RegisterReminderShow() = 0;
    virtual Async::Task<> PurchaseLives(int count) = 0;
};

/// The search for a match.
class IMatchmakerProtocol {
public:
    virtual ~IMatchmakerProtocol() = default;
    /// The challenge and the cheats may be null.
    virtual Async::Task<StartMatchmakingPayload> StartMatchmaking(
        bool byCode, int code, std::shared_ptr<ChallengeId> challengeId, Base::Map<std::string, int> regionLatencyMap,
        std::shared_ptr<CheatStartMatchmakingParameters> cheats) = 0;
    virtual Async::Task<StopMatchmakingPayload> StopMatchmaking() = 0;
    virtual Async::Task<FindMatchPayload> FindMatch(std::string matchmakingSessionId) = 0;
};

/// The meta game's only door to the backend. A command that fails gives a failed task.
///
/// A session opens with `Authenticate`, `ABTestingResolve`, `StartSession` and `EnableNotifications`, in that order.
class IServerProtocol : public IChatProtocol,
                        public ICheatsProtocol,
                        public IMetaProtocol,
                        public IMatchmakerProtocol,
                        public BehaviourTree::Model::IBehaviourTreeProtocol {
public:
    /// These three are empty until they are known.
    virtual std::string playerId() const = 0;
    virtual std::string jovBuildTag() const = 0;
    virtual std::string referenceVersion() const = 0;

    virtual Async::Task<> Authenticate() = 0;
    virtual Async::Task<ABTestingMap> ABTestingResolve() = 0;
    virtual Async::Task<StartSessionResponsePayload> StartSession() = 0;
    virtual Async::Task<> ValidateTimeAndConfigsVersion() = 0;

    /// Whether the protocol has itself told the player of this failure of a command.
    virtual bool HasReported(const std::exception_ptr&) const { return false; }
    /// Whether the operation of that name is carried out, rather than refused at the call.
    virtual bool Offers(std::string_view operation) const { return true; }

    virtual void EnableNotifications() = 0;
    virtual void DisableNotifications() = 0;
    virtual void RestartNotifications() = 0;

    /// The pushed messages that are a `T`.
    template <class T>
    Rx::Observable<std::shared_ptr<T>> ObserveServerNotification() {
        return ObserveServerNotificationOf(Base::TypeOf<T>()).Select([](const Base::Value& message) {
            return message.As<std::shared_ptr<T>>();
        });
    }
    /// The same for a type known only at run time.
    virtual Rx::Observable<Base::Value> ObserveServerNotificationOf(const Base::Type& type) = 0;
};

/// What only a backend on the device offers: no game server reports the results of its matches.
class IServerProtocolForOffline {
public:
    virtual ~IServerProtocolForOffline() = default;
    virtual Async::Task<> ApplyEndGameResults(const MatchContext& matchContext,
                                              const GameResultForPlayerPayload& resultsForPlayer) = 0;
};

/// A protocol that keeps on the device what its backend does not know, and plays it again over each session's state.
class IServerProtocolWithDeviceProgress {
public:
    virtual ~IServerProtocolWithDeviceProgress() = default;
    /// Plays the kept changes over the state that the session has brought, which the meta game then goes on with.
    virtual void ReplayDeviceProgress(std::shared_ptr<GameState> state,
                                      std::shared_ptr<const Qev::Reference::IReference> reference) = 0;
};

/// Loads the content database of an A/B variant.
using AsyncReferenceFactory =
    std::function<Async::Task<std::shared_ptr<const Qev::Reference::IReference>>(ABTestingMap abTesting)>;

}  // namespace Qev::Jub::Meta::Protocol
