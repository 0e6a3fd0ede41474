// Matchmaking and chat of the offline protocol, which has neither opponents nor a chat server.

#include "backend/offline/offline_server_protocol.h"
#include "base/random.h"
#include "engine/device/preferences.h"
#include "rules/play_rules.h"

namespace Qev::Jub::Meta::Protocol {

using namespace std::chrono_literals;
using namespace Qaz::Portable;

// The session id returned here is not what links this call to `FindMatch`, which ignores its
// argument; the mode stored in the preferences is, so the latest start decides the mode of the
// next match.
Async::Task<StartMatchmakingPayload> OfflineServerProtocol::StartMatchmaking(
    bool byCode, int code, std::shared_ptr<ChallengeId>, Base::Map<std::string, int>,
    std::shared_ptr<CheatStartMatchmakingParameters>) {
    // Zero counts as no code given. Any other code passes through unchanged: 12345 yields the
    // session "offlineSession_12345".
    if (code == 0) code = Base::Random::Shared().Next(10'000, 100'000);
    const MatchmakingFlowMode mode = byCode ? MatchmakingFlowMode::Code : MatchmakingFlowMode::PvP;
    Engine::Preferences::SetInt(MATCHMAKING_SESSION_TYPE_KEY, static_cast<int>(mode));
    co_return StartMatchmakingPayload{Base::Format("offlineSession_{0}", code), code};
}

Async::Task<StopMatchmakingPayload> OfflineServerProtocol::StopMatchmaking() { co_return StopMatchmakingPayload{}; }

Async::Task<FindMatchPayload> OfflineServerProtocol::FindMatch(std::string) {
    const auto endPoint = std::make_shared<GpsEndPoint>(GpsEndPoint{LOCAL_GPS_GAME_ID, "127.0.0.1", 9050});
    const auto match = std::make_shared<MatchContext>(MatchContext{
        .matchId = "some_match_id_for_standalone_server",
        .mode = static_cast<MatchmakingFlowMode>(Engine::Preferences::GetInt(MATCHMAKING_SESSION_TYPE_KEY)),
        .endPointRegion = "some_fake_region",
        .endpointInfo = std::make_shared<MatchEndpointInfo>(MatchEndpointInfo{endPoint}),
    });
    // The match is complete before the wait, so a mode stored during these five seconds does not
    // alter it.
    co_await Async::DelayRealTime(5s);
    co_return FindMatchPayload{MatchmakingResult::Found, match};
}

// Joining records no membership, so the answer is the same after `JoinRoom`.
bool OfflineServerProtocol::IsJoined(const std::string&) { return false; }

// Replays the stored messages through the room's subject, so an observer must subscribe before the
// join to get them. Each further join replays them all again; an unknown name creates an empty
// room and replays nothing.
void OfflineServerProtocol::JoinRoom(const std::string& roomName) {
    RunUnobserved([&](IPlayRules&) {
        // A copy, since an observer may answer.
        const ChatRoomState room = _chatStates[roomName];
        for (const ChatRoomMessage& message : room.messages) room.onMessageReceieved.OnNext(message);
    });
}

void OfflineServerProtocol::LeaveRoom(const std::string&) {
    // The room and its messages stay; like every request, this one still counts the time played.
    RunUnobserved([](IPlayRules&) {});
}

void OfflineServerProtocol::SendMessage(const std::string& roomName, std::shared_ptr<IChatMessageBody> messageBody) {
    // Captures by reference, so the command has to run before this call returns.
    RunUnobserved([&](IPlayRules& rules) {
        const Base::DateTime now = rules.timeContext().utcTime();
        const Base::Hash hash;
        const ChatRoomMessage message{
            .id = static_cast<int32_t>(hash(messageBody.get()) ^ hash(_playerId) ^ hash(now)),
            .fromPlayerInfo = {_playerId, rules.player().GetNickname()},
            .timestamp = now,
            .body = messageBody,
        };
        ChatRoomState& room = _chatStates[roomName];
        // Stored before it is published, so an observer that joins the room in response finds this
        // message among the stored ones.
        room.messages.push_back(message);
        room.onMessageReceieved.OnNext(message);
    });
}

Rx::Observable<ChatRoomMessage> OfflineServerProtocol::ObserveRoomMessages(const std::string& roomName) {
    // Creates the room if it is new, which lets observers subscribe before anyone joins or writes.
    return _chatStates[roomName].onMessageReceieved;
}

Rx::Observable<> OfflineServerProtocol::ObserveRoomStateChanged(const std::string&) {
    // Thrown by the call itself, not delivered through the observable.
    throw Base::NotImplementedException();
}

}  // namespace Qev::Jub::Meta::Protocol
