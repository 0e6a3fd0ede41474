#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/reflection/value.h"
#include "match/simulation/contract/match_contract.h"
#include "rules/client_events.h"
#include "rules/game_state.h"
#include "rules/player_rules.h"

/// The requests ("parameters") and replies ("payloads") of the backend's commands. Each travels as the JSON object
/// of its fields, so their names are the wire format.
namespace Vyx::Portable::Datapackets {

using Qev::Qaz::Portable::GameState;
using Qev::Qaz::Portable::ItemMap;
using Qev::Qaz::Portable::NicknameChangeError;
using Qev::Qaz::Portable::PlayerMatchRecord;
using Qev::Qaz::Portable::PlayerProfile;
using Qev::Qaz::Portable::ClientEvents::ClientEvent;
using Qev::Qaz::Portable::Shared::ChallengeId;
using Qev::Qaz::Portable::Shared::MatchContext;
using Qev::Qaz::Portable::Shared::MatchmakingFlowMode;
using Qev::Reference::EntityRefId;

/// A request that names the version of the sender's content.
struct VersionedMessageParameters {
    virtual ~VersionedMessageParameters() = default;

    std::optional<std::string> version;

    virtual std::string ToString() const;
};

/// A request that is served at the server's time.
struct ServerTimeMessageParameters : VersionedMessageParameters {};

/// A request that is served at the sender's time.
struct ClientTimeMessageParameters : VersionedMessageParameters {
    /// In Unix milliseconds.
    int64_t utcTime = 0;

    std::string ToString() const override;
};

/// The root of what travels with its type's name.
struct IMixin {
    virtual ~IMixin() = default;
};

/// Something that the backend tells a player unasked.
struct IServerNotification : IMixin {};

/// The content of a chat message.
struct IChatMessageBody {
    virtual ~IChatMessageBody() = default;
};

enum class MatchmakingResult { None, Found, InvalidMatchId };

/// The reply that opens a session: the player's state and the facts of the server.
struct StartSessionResponsePayload {
    /// A place where matches are hosted.
    struct Region {
        std::string name;
        std::string pingHost;

        std::string ToString() const;
    };

    std::shared_ptr<GameState> data;
    Base::DateTime serverTime;
    std::string jovBuildTag;
    std::string gpsBuildTag;
    std::vector<Region> regions;

    std::string ToString() const;
};

struct NotificationsSubscribeResponsePayload {
    enum class RejectReason { None };

    RejectReason reason = RejectReason::None;
};

// Session and service.

struct CustomMessagePayload {
    std::string command;
    Base::Value parameters;

    std::string ToString() const;
};

struct IdCustomMessagePayload {
    std::string command;
    Base::Value parameters;
    int id = 0;

    std::string ToString() const;
};

struct DefaultCustomMessageResponsePayload {};

struct StartSessionParameters : ServerTimeMessageParameters {
    std::string locale;
    std::string partner;

    std::string ToString() const override;
};

struct ABTestingResolveParameters {
    /// The client asks for none and sends an empty list; a packet read from elsewhere may hold null.
    std::optional<std::vector<std::string>> parameters = std::vector<std::string>{};

    std::string ToString() const;
};

struct HeartBeat : ClientTimeMessageParameters {};

struct NotificationsSubscribeParameters : ClientTimeMessageParameters {};

struct CheckIdNotificationsParameters : ClientTimeMessageParameters {};

struct CheckIdNotificationsResponsePayload {
    std::vector<std::shared_ptr<IServerNotification>> idNotifications;
};

struct IapNotification : IServerNotification {
    std::string productId;
    std::string transactionId;
};

struct ConsumeInAppNotificationParameters : ClientTimeMessageParameters {
    std::string transactionId;
    std::string productId;
};

struct ConsumeInAppNotificationPayload {};

struct ConsumeAdRewardParameters : ClientTimeMessageParameters {
    std::string transactionId;
    EntityRefId rewardId;
};

struct ConsumeAdRewardResponsePayload {};

struct ReportClientEventParameters : ClientTimeMessageParameters {
    std::shared_ptr<ClientEvent> clientEvent;
};

struct BehaviourTreeSaveParameters : ClientTimeMessageParameters {
    std::string nodeId;
};

// Profile and tutorial.

struct ChangeNicknameParameters : ClientTimeMessageParameters {
    std::string name;
};

struct ChangePlayerNamePayload {
    NicknameChangeError result{};
};

struct GetPlayerProfileParameters : ClientTimeMessageParameters {
    std::string playerId;
};

struct GetPlayerProfilePayload {
    std::shared_ptr<PlayerProfile> profile;
};

struct SelectScooterParameters : ClientTimeMessageParameters {
    EntityRefId id;
};

struct FinishGameplayTutorialStepParameters : ClientTimeMessageParameters {
    EntityRefId stepRefId;
};

struct FinishMetaTutorialStepParameters : ClientTimeMessageParameters {
    EntityRefId stepRefId;
};

// Economy and quests. Both kinds of store item travel as `chestId`.

struct BuyChestParameters : ClientTimeMessageParameters {
    EntityRefId chestId;
};

struct BuyScPackParameters : ClientTimeMessageParameters {
    EntityRefId chestId;
};

struct ExchangeParameters : ClientTimeMessageParameters {
    ItemMap items;
};

struct CheckOneTimeOffer : ClientTimeMessageParameters {};

struct CheckOneTimeOfferResponsePayload {
    bool status = false;
};

struct BuyOneTimeOffer : ClientTimeMessageParameters {
    EntityRefId offerRefId;
};

struct GiveFreeChestCvaParameters : ClientTimeMessageParameters {};

struct DoubleLastMatchRewardsCvaParameters : ClientTimeMessageParameters {};

struct DailyQuestsClaimQuestReward : ClientTimeMessageParameters {
    int questSlot = 0;
};

struct DailyQuestsReplaceQuest : ClientTimeMessageParameters {
    int questSlot = 0;
};

struct DailyQuestsResetCompletedQuests : ClientTimeMessageParameters {};

struct QuestsClaimStoryQuestReward : ClientTimeMessageParameters {
    int questSlot = 0;
};

// Matchmaking.

struct CheatStartMatchmakingParameters {
    bool unused = false;
};

struct StartMatchmakingParameters : ClientTimeMessageParameters {
    MatchmakingFlowMode mode{};
    int code = 0;
    std::shared_ptr<ChallengeId> challengeId;
    Base::Map<std::string, int> regionLatencyMap;
    std::shared_ptr<CheatStartMatchmakingParameters> cheats;
};

struct StartMatchmakingPayload {
    std::string matchmakingSessionId;
    int code = 0;
};

struct FindMatchParameters : ServerTimeMessageParameters {
    std::string matchmakingSessionId;
};

struct FindMatchPayload {
    MatchmakingResult result{};
    std::shared_ptr<MatchContext> matchContext;
};

struct StopMatchmakingParameters : ServerTimeMessageParameters {};

struct StopMatchmakingPayload {};

struct GetPlayerMatchRecordsParameters : ClientTimeMessageParameters {
    std::vector<std::string> ids;
};

struct GetPlayerMatchRecordsPayload {
    std::vector<PlayerMatchRecord> records;
};

// Chat.

struct ChatUserInfo {
    std::string playerId;
    std::string nickname;
};

struct ChatRoomMessage {
    int64_t id = 0;
    ChatUserInfo fromPlayerInfo;
    Base::DateTime timestamp;
    std::shared_ptr<IChatMessageBody> body;
};

struct NotificationChatMessageBody : IChatMessageBody {
    std::shared_ptr<IServerNotification> notification;
};

}  // namespace Vyx::Portable::Datapackets
