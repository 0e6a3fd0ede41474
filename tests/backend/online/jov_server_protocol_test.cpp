#include "backend/online/jov_server_protocol.h"

#include <gmock/gmock.h>

#include <thread>

#include "backend/online/http_operations.h"
#include "base/md5.h"
#include "engine/device/folders.h"
#include "foundation/json/content/game_codecs.h"
#include "rules/game_state.h"
#include "rules/registration.h"
#include "support/loop/virtual_loop.h"
#include "support/loopback/loopback_server.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

using namespace std::chrono_literals;
using namespace Qaz::Portable;
using namespace Testing;
using NewTransport::JovResponseException;
using testing::ElementsAre;

/// Its claims are {"cid":"baker"}.
constexpr auto SessionToken = "e30.eyJjaWQiOiJiYWtlciJ9.c2lnbg";
const Base::DateTime ServerTime = Base::DateTime::UnixEpoch() + Base::TimeSpan::FromDays(10000);

class OnlineProtocol : public LoopTest {
protected:
    OnlineProtocol() {
        RegisterRulesTypes();
        server.Reply("/auth", {200, "", {{"token", SessionToken}}});
        server.Handle([](const LoopbackRequest&) { return LoopbackReply(); });
        const NewTransport::JovConnection connection{server.url(), std::make_shared<NewTransport::HttpClientAgent>(),
                                                     json, tokens};
        protocol = std::make_shared<JovServerProtocol>(JovServerProtocol::Services{
            .jovAuthenticator = std::make_shared<NewTransport::JovAuthenticator>(connection, 10s),
            .jovMessenger = std::make_shared<NewTransport::JovMessenger>(connection, 3, 5s, 10s),
            .advIdentifier = std::make_shared<AdvertismentIdentifier>(),
            .socialId = std::make_shared<MockSocialId>(),
            .timeContext = time,
            .timeOperations = operations,
            .locale = [] { return "en"; },
            .platform = "win",
            .reportRefusal = [this](std::exception_ptr error) { refusals.push_back(error); },
            .maintenanceHandler = [this] { ++maintenanceNotices; },
        });
        Await(protocol->Authenticate());
    }
    ~OnlineProtocol() override { protocol->Dispose(); }

    template <class T>
    T Await(const Async::Task<T>& task) {
        EXPECT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
        return task.Result();
    }
    /// The clock moves only a little in each real millisecond, so that the pauses pass and no request times out.
    void AwaitThroughRetries(const Async::Task<>& task) {
        EXPECT_TRUE(PumpUntil([&] {
            std::this_thread::sleep_for(1ms);
            loop.Frames(2);
            return task.IsCompleted();
        }));
        task.Result();
    }
    void StartSession() {
        ABTestingMap variants;
        for (const char* platform : {"ios", "win", "android"}) {
            variants.Set(std::string("resourceMap_") + platform, "r");
            variants.Set(std::string("localizationMap_") + platform, "l");
        }
        variants.Set("reference_binary", "b");
        StartSessionResponsePayload session;
        session.serverTime = ServerTime;
        session.data = std::make_shared<GameState>();
        server.Reply("/ABTestingResolve", {200, json->Encode(variants)});
        server.Reply("/startSession", {200, json->Encode(session)});
        Await(protocol->ABTestingResolve());
        Await(protocol->StartSession());
    }
    Async::Task<> Command(int slot = 0) { return protocol->QuestsReplaceDailyQuest(slot); }
    std::vector<LoopbackRequest> commands() const { return server.RequestsTo(CommandPath); }

    static constexpr auto CommandPath = "/dailyQuestsReplaceQuest";
    Engine::TemporaryFolders folders;
    LoopbackServer server;
    std::shared_ptr<JSON::IJSON> json = JSON::MakeRootCodec();
    std::shared_ptr<NewTransport::JovTokenContainer> tokens = std::make_shared<NewTransport::JovTokenContainer>(json);
    std::shared_ptr<TimeOperations> operations = std::make_shared<TimeOperations>();
    std::shared_ptr<TimeContextWrapper> time =
        std::make_shared<TimeContextWrapper>(std::make_shared<TrustDeviceTimeContext>(operations));
    std::shared_ptr<JovServerProtocol> protocol;
    std::vector<std::exception_ptr> refusals;
    int maintenanceNotices = 0;
};

TEST_F(OnlineProtocol, ASessionSendsOneRequestAtATimeInOrder) {
    StartSession();
    Command(0).Ignore();
    Command(1).Ignore();
    Await(Command(2));

    EXPECT_EQ(protocol->playerId(), "baker");
    const std::vector<LoopbackRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0].Header("login-type"), "LOCAL");
    EXPECT_EQ(requests[0].Header("token"), std::nullopt);
    EXPECT_EQ(requests[1].Header("version"), std::nullopt);
    for (size_t i = 1; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].Header("token"), SessionToken);
        EXPECT_EQ(requests[i].Header("messageID"), std::to_string(i - 1));
        EXPECT_FALSE(requests[i].overlapped);
    }
    EXPECT_EQ(requests[5].Header("version"), Base::Md5Hex("rrrlllb"));
    EXPECT_EQ(requests[5].Header("Content-Type"), "application/json");
    EXPECT_THAT(requests[5].body, testing::HasSubstr("\"questSlot\":2"));
}

TEST_F(OnlineProtocol, TheClockFollowsTheServerAndAHeartBeatBreaksASilence) {
    StartSession();
    loop.Advance(269s);
    EXPECT_NEAR((time->utcTime() - ServerTime).totalSeconds(), 269, .02);
    EXPECT_TRUE(server.RequestsTo("/heartBeat").empty());
    loop.Advance(2s);
    server.WaitForRequests(4);
    EXPECT_EQ(server.RequestsTo("/heartBeat").size(), 1u);
}

TEST_F(OnlineProtocol, AServerFailureIsRetriedUnderOneRequestId) {
    server.Script(CommandPath, {{500}, {500}, {200}});
    AwaitThroughRetries(Command());
    ASSERT_EQ(commands().size(), 3u);
    EXPECT_TRUE(commands()[0].Header("passthrough"));
    EXPECT_EQ(commands()[0].Header("passthrough"), commands()[2].Header("passthrough"));
    EXPECT_TRUE(refusals.empty());
}

TEST_F(OnlineProtocol, ThreeUnavailableAnswersMeanMaintenance) {
    server.Reply(CommandPath, {503});
    EXPECT_THROW(AwaitThroughRetries(Command()), JovResponseException);
    EXPECT_EQ(commands().size(), 3u);
    EXPECT_EQ(maintenanceNotices, 1);
    EXPECT_TRUE(refusals.empty());
}

TEST_F(OnlineProtocol, AConflictAsksForNewContent) {
    server.Reply(CommandPath, {409});
    EXPECT_THROW(Await(Command()), JovResponseException);
    EXPECT_EQ(commands().size(), 1u);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_TRUE(Base::ErrorAs<JovContentUpdateRequiredException>(refusals[0]));
}

TEST_F(OnlineProtocol, ARefusedTokenIsDroppedAndTheQueueFailsUnsent) {
    server.Reply(CommandPath, {403, "who?", {{"token", SessionToken}}});
    const Async::Task<> refused = Command(), queued = Command();
    EXPECT_THROW(Await(queued), Base::InvalidOperationException);

    EXPECT_EQ(commands().size(), 1u);
    EXPECT_EQ(tokens->token().value(), std::nullopt);
    EXPECT_EQ(refusals.size(), 1u);
    for (const auto& error : {refused.error(), queued.error()}) {
        EXPECT_TRUE(protocol->HasReported(error));
        EXPECT_THAT(Base::Describe(error), testing::Not(testing::HasSubstr(SessionToken)));
    }

    server.Reply(CommandPath, {200, "", {{"token", "renewed"}}});
    Await(Command());
    EXPECT_EQ(tokens->token().value(), "renewed");
}

TEST_F(OnlineProtocol, DisposalEndsWhatIsUnderWay) {
    server.Reply(CommandPath, {200, "", {{"token", "late"}}, Fault::Stall});
    const Async::Task<> sent = Command();
    server.WaitForRequests(2);
    protocol->Dispose();
    server.Resume();
    EXPECT_THROW(Await(sent), Base::ObjectDisposedException);
    EXPECT_EQ(tokens->token().value(), SessionToken);
}

TEST_F(OnlineProtocol, HttpOperationsDifferInWhatTheyCallAnError) {
    server.Reply("/gone", {404, "sold out"});
    const HttpRequestRecord request{server.url("/gone"), "POST", {}, "{}"};
    std::vector<bool> hasError;
    const auto send = [&](IHttpAgent&& agent) {
        const HttpResponseRecord answer = Await(agent.SendHttpRequest(request, 10).task);
        EXPECT_EQ(answer.statusCode, 404);
        hasError.push_back(answer.error != nullptr);
    };
    send(CallbackHttpAgent());
    send(RuntimeWebRequestHttpAgent());
    send(EngineWebRequestHttpAgent());
    EXPECT_THAT(hasError, ElementsAre(false, true, true));
}

}  // namespace
}  // namespace Qev::Jub::Meta::Protocol
