#include <gmock/gmock.h>

#include <thread>

#include "backend/transport/messenger.h"
#include "backend/transport/socket_notifiers.h"
#include "foundation/json/content/game_codecs.h"
#include "support/loop/virtual_loop.h"
#include "support/loopback/loopback_server.h"

namespace Qev::NewTransport {
namespace {

using namespace std::chrono_literals;
using namespace Testing;
using testing::ElementsAre;

std::string Message(const std::string& payload) {
    return R"({"notificationType":"message","channel":"shop","notificationTime":12,"messagePayload":")" + payload +
           "\"}";
}

class Router : public LoopTest {
protected:
    JovNotificationSubject router{JSON::MakeRootCodec()};
    Base::SerialDisposable first, second;
};

TEST_F(Router, SortsByKindAndPayloadType) {
    std::vector<std::string> heard;
    first.Set(router.ObserveNotifications(NotificationKind::Subscribe).Subscribe([&](const Notification& joined) {
        heard.push_back("joined " + *joined.channel);
    }));
    second.Set(router.ObserveNotifications(NotificationKind::Message, &Base::TypeOf<std::string>())
                   .Subscribe([&](const Notification& said) { heard.push_back(said.payload.As<std::string>()); }));

    router.OnNextMessage(R"({"notificationType":"subscribe","channel":"shop"})");
    router.OnNextMessage(R"({"notificationType":"unsubscribe","channel":"shop"})");
    router.OnNextMessage(Message("7"));
    router.OnNextMessage(Message(R"(\\\"buns\\\")"));
    EXPECT_THAT(heard, ElementsAre("joined shop", "buns"));
}

TEST_F(Router, NamesTheFieldThatIsWrong) {
    const auto blames = [](const char* field) {
        return testing::ThrowsMessage<Base::FormatException>(testing::HasSubstr(field));
    };
    EXPECT_THAT([&] { router.OnNextMessage(R"({"notificationType":"shout"})"); }, blames("\"notificationType\" is"));
    EXPECT_THAT([&] { router.OnNextMessage(Message("null")); }, blames("\"messagePayload\" is"));
    EXPECT_THAT([&] { router.OnNextMessage(Message(R"(\\q)")); }, blames("\"messagePayload\" is"));
    EXPECT_THAT([&] { router.OnNextMessage(R"({"notificationType":"Subscribe"})"); },
                blames("\"notificationType\" is"));
    EXPECT_THAT([&] { router.OnNextMessage(R"({"notificationType":"message","messagePayload":{}})"); },
                blames("\"messagePayload\" is"));
    EXPECT_THAT([&] { router.OnNextMessage(Message(R"(\\u0041)")); }, blames("\"messagePayload\" is"));
    EXPECT_THAT([&] { router.OnNextMessage(Message(R"(1\\)")); }, blames("\"messagePayload\" is"));
    for (const char* time : {"12.5", "null", "\"12\""}) {
        EXPECT_THAT(
            [&] {
                router.OnNextMessage(R"({"notificationType":"subscribe","notificationTime":)" + std::string(time) +
                                     "}");
            },
            blames("\"notificationTime\" is"));
    }
    for (const char* text : {"[]", "7", "null"}) EXPECT_THROW(router.OnNextMessage(text), Base::NotSupportedException);
}

TEST_F(Router, UnescapesAPayloadOnceMore) {
    std::vector<std::string> heard;
    first.Set(router.ObserveNotifications(NotificationKind::Message, &Base::TypeOf<std::string>())
                  .Subscribe([&](const Notification& said) { heard.push_back(said.payload.As<std::string>()); }));
    std::vector<Notification> joined;
    second.Set(
        router.ObserveNotifications(NotificationKind::Subscribe).Subscribe([&](const Notification& notification) {
            joined.push_back(notification);
        }));
    // The payload's own text is "a\\nb" in JSON, and its backslash must not start a line break.
    router.OnNextMessage(Message(R"(\\\"a\\\\\\\\nb\\\")"));
    router.OnNextMessage(R"({"notificationType":"subscribe"})");
    EXPECT_THAT(heard, ElementsAre("a\\nb"));
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].channel, std::nullopt);
    EXPECT_EQ(joined[0].notificationId, std::nullopt);
    EXPECT_EQ(joined[0].notificationTime, 0);
}

enum class Client { MainThread, Threaded };

class SocketClients : public LoopTest, public testing::WithParamInterface<Client> {
protected:
    SocketClients() { Make(server.socketUrl()); }
    ~SocketClients() override { client->Dispose(); }

    /// Both ping once a second.
    void Make(const std::string& url, int allowedMissedPings = DefaultAllowedMissedPings) {
        if (client) client->Dispose();
        if (GetParam() == Client::MainThread) {
            client =
                std::make_shared<JovNotifier_MainThread>(url, json, tokens, Headers(), 2s, 1000, allowedMissedPings);
        } else {
            client = std::make_shared<JovNotifier_Threaded>(url, json, tokens, 2s, nullptr, allowedMissedPings);
        }
    }

    bool Becomes(bool connected) const {
        return PumpUntil([&] { return client->connected().value() == connected; });
    }
    std::shared_ptr<LoopbackSocket> Connect() {
        tokens->token().Set("first");
        client->Reconnect();
        EXPECT_TRUE(Becomes(true));
        return server.WaitForSocket();
    }

    LoopbackServer server;
    std::shared_ptr<JSON::IJSON> json = JSON::MakeRootCodec();
    std::shared_ptr<JovTokenContainer> tokens = std::make_shared<JovTokenContainer>(json);
    std::shared_ptr<JovSocketNotifier> client;
};

TEST_P(SocketClients, WaitForATokenAndDropTheLinkWithIt) {
    client->Reconnect();
    loop.Advance(10s);
    EXPECT_TRUE(server.sockets().empty());

    const auto socket = Connect();
    EXPECT_EQ(socket->request().Header(TokenHeader), "first");
    tokens->token().Set(std::nullopt);
    EXPECT_TRUE(Becomes(false));
    EXPECT_TRUE(PumpUntil([&] { return !socket->seen().isConnected; }));
    loop.Advance(10s);
    EXPECT_EQ(server.sockets().size(), 1u);
}

TEST_P(SocketClients, DeliverOnTheMainThreadAndSurviveABadEnvelope) {
    std::vector<int64_t> heard;
    Base::SerialDisposable listening;
    listening.Set(client->ObserveMessageNotifications(Base::TypeOf<int64_t>())
                      .Subscribe([&, main = std::this_thread::get_id()](const Notification& notification) {
                          EXPECT_EQ(std::this_thread::get_id(), main);
                          heard.push_back(notification.payload.As<int64_t>());
                      }));
    const auto socket = Connect();
    for (const std::string& text : {Message("1"), std::string("{not json"), Message("true"), Message("2")})
        socket->SendText(text);
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 2; }));
    EXPECT_THAT(heard, ElementsAre(1, 2));
    EXPECT_EQ(server.sockets().size(), 1u);
}

TEST_P(SocketClients, PingAndReconnectAfterACloseWithTheNewestToken) {
    // Game time runs far ahead of the server's answers here, so no ping may count as missed.
    Make(server.socketUrl(), 0);
    const auto socket = Connect();
    EXPECT_TRUE(PumpUntil([&] { return loop.Frames(10), socket->seen().pings > 0; }));

    tokens->token().Set("second");
    socket->Close();
    ASSERT_TRUE(Becomes(false));
    loop.Advance(1s);
    EXPECT_EQ(server.sockets().size(), 1u);
    loop.Advance(2s);
    EXPECT_EQ(server.WaitForSocket(1)->request().Header(TokenHeader), "second");
    EXPECT_TRUE(Becomes(true));
}

TEST_P(SocketClients, SayWhyEachConnectionEnded) {
    EXPECT_EQ(client->lastConnectionError(), nullptr);
    auto socket = Connect();
    socket->Close(4001, "closing time");
    ASSERT_TRUE(Becomes(false));
    const auto* closed = Base::ErrorAs<JovNotifierClosedException>(client->lastConnectionError());
    ASSERT_NE(closed, nullptr);
    EXPECT_EQ(closed->message(), std::string(GetParam() == Client::Threaded ? "Websocket closed unexpectedly. Code="
                                                                            : "Websocket closed. Code=") +
                                     "4001, reason: closing time");
    EXPECT_EQ(closed->code(), 4001);
    EXPECT_EQ(closed->reason(), "closing time");

    loop.Advance(2s);
    socket = server.WaitForSocket(1);
    ASSERT_TRUE(Becomes(true));
    tokens->token().Set(std::nullopt);
    ASSERT_TRUE(Becomes(false));
    const auto* withdrawn = Base::ErrorAs<JovResponseException>(client->lastConnectionError());
    ASSERT_NE(withdrawn, nullptr);
    EXPECT_EQ(withdrawn->message(), "Not authenticated, token expired");
    EXPECT_EQ(withdrawn->request.url, "");

    tokens->token().Set("third");
    loop.Advance(2s);
    ASSERT_TRUE(Becomes(true));
    client->Disconnect();
    ASSERT_TRUE(Becomes(false));
    EXPECT_EQ(client->lastConnectionError(), nullptr);
}

TEST_P(SocketClients, FailAConnectionThatCannotBeMade) {
    // Nothing listens on the first port.
    Make("ws://127.0.0.1:1/");
    tokens->token().Set("first");
    client->Reconnect();
    ASSERT_TRUE(PumpUntil([&] { return client->lastConnectionError() != nullptr; }));
    EXPECT_EQ(Base::ErrorAs<JovNotifierClosedException>(client->lastConnectionError()), nullptr);
    EXPECT_FALSE(client->connected().value());
}

TEST_P(SocketClients, LetGoOfEverythingWhenDisposedAmidMessages) {
    const auto socket = Connect();
    for (int i = 0; i < 200; ++i) socket->SendText(Message("1"));
    client->Dispose();
    EXPECT_THROW(client->Reconnect(), Base::ObjectDisposedException);
    // Its routines keep a client alive until its socket and its threads have ended.
    EXPECT_TRUE(PumpUntil([&] { return client.use_count() == 1 && !socket->seen().isConnected; }));
}

TEST_P(SocketClients, OnlyTheThreadedOneGoesThroughTheProxyOfTheProcess) {
    LoopbackServer proxy;
    // The setting is the process's, so it must not outlive the test.
    const struct Setting {
        explicit Setting(const LoopbackServer& proxy) {
            JovNotifier_Threaded::proxy = Engine::WebSocketProxy{proxy.url(), "ann", "pw"};
        }
        ~Setting() { JovNotifier_Threaded::proxy.reset(); }
    } setting(proxy);

    EXPECT_EQ(Connect()->request().Header(TokenHeader), "first");
    const std::vector<LoopbackRequest> tunnels = proxy.requests();
    if (GetParam() == Client::MainThread) {
        EXPECT_TRUE(tunnels.empty());
        return;
    }
    ASSERT_EQ(tunnels.size(), 1u);
    EXPECT_EQ(tunnels[0].method, "CONNECT");
    EXPECT_EQ(tunnels[0].path, "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(tunnels[0].Header("Proxy-Authorization"), "Basic YW5uOnB3");
    EXPECT_EQ(tunnels[0].Header(TokenHeader), std::nullopt);
}

TEST_P(SocketClients, TakeAFloodAFramesShareAtATimeAndStayConnected) {
    int heard = 0;
    Base::SerialDisposable listening;
    listening.Set(
        client->ObserveMessageNotifications(Base::TypeOf<int64_t>()).Subscribe([&](const Notification&) { ++heard; }));
    Connect()->Flood(Message("1"));
    for (int frame = 0; frame < 3; ++frame) {
        // The server floods on a thread of its own, while no frame runs and no game time passes.
        std::this_thread::sleep_for(100ms);
        heard = 0;
        loop.Frames(1);
        EXPECT_LE(heard, 128);
    }
    EXPECT_TRUE(PumpUntil([&] { return heard > 0; }));
    EXPECT_TRUE(client->connected().value());
    EXPECT_EQ(client->lastConnectionError(), nullptr);
}

TEST_P(SocketClients, EndAConnectionWithAMessageOverAMebibyte) {
    const auto socket = Connect();
    socket->SendText(std::string((1 << 20) + 1, ' '));
    ASSERT_TRUE(Becomes(false));
    EXPECT_THAT(Base::MessageOf(client->lastConnectionError()),
                testing::HasSubstr("A message was longer than the 1048576 bytes allowed."));
}

/// What a server does that is gone or stuck.
enum class DeadServer { Silent, LeavesAMessageUnfinished, DripsAMessage, AnswersButLeavesAMessageUnfinished };

TEST_P(SocketClients, NoticeAServerThatAnswersNoPingOrLeavesAMessageUnfinished) {
    for (const DeadServer dead : {DeadServer::Silent, DeadServer::LeavesAMessageUnfinished, DeadServer::DripsAMessage,
                                  DeadServer::AnswersButLeavesAMessageUnfinished}) {
        Make(server.socketUrl(), 2);
        const size_t attempt = server.sockets().size();
        tokens->token().Set("first");
        client->Reconnect();
        const auto socket = server.WaitForSocket(attempt);
        ASSERT_TRUE(Becomes(true));
        if (dead != DeadServer::AnswersButLeavesAMessageUnfinished) socket->IgnorePings();
        if (dead == DeadServer::LeavesAMessageUnfinished || dead == DeadServer::AnswersButLeavesAMessageUnfinished) {
            socket->SendRaw("\x01\x02hi");
            // The client answers this ping once it has read what came before.
            socket->SendPing();
            ASSERT_TRUE(PumpUntil([&] { return socket->seen().pongs == 1; }));
        }
        if (dead == DeadServer::DripsAMessage) socket->SendRaw("\x81\x7e\x01\x00");
        // The threaded client starts pinging a moment after it is connected, so the time goes on in small steps.
        ASSERT_TRUE(PumpUntil([&] {
            loop.Jump(100ms);
            if (dead == DeadServer::DripsAMessage) socket->SendRaw("x");
            return !client->connected().value();
        })) << static_cast<int>(dead);
        EXPECT_THAT(Base::MessageOf(client->lastConnectionError()),
                    testing::HasSubstr(dead == DeadServer::Silent ? "The peer answered none of the last 2 pings."
                                       : dead == DeadServer::DripsAMessage
                                           ? " the last 2 pings."
                                           : "The peer left a message unfinished through the last 2 pings."));
        // It tries again, as after any other loss.
        loop.Advance(2s);
        EXPECT_TRUE(PumpUntil([&] { return server.sockets().size() == attempt + 2; }));
    }
}

INSTANTIATE_TEST_SUITE_P(Both, SocketClients, testing::Values(Client::MainThread, Client::Threaded),
                         [](const auto& client) {
                             return client.param == Client::Threaded ? "Threaded" : "MainThread";
                         });

class MainThreadClient : public LoopTest {
protected:
    std::shared_ptr<JovNotifier_MainThread> Make(Headers headers, int delayBetweenPings) {
        return std::make_shared<JovNotifier_MainThread>(server.socketUrl(), json, tokens, std::move(headers),
                                                        std::nullopt, delayBetweenPings);
    }
    LoopbackServer server;
    std::shared_ptr<JSON::IJSON> json = JSON::MakeRootCodec();
    std::shared_ptr<JovTokenContainer> tokens = std::make_shared<JovTokenContainer>(json);
};

TEST_F(MainThreadClient, SendsItsHeadersRoutesBinaryTextAndRunsOneLoopAtATime) {
    const auto client = Make({{"x-shop", "bakery"}}, 0);
    tokens->token().Set("first");
    std::vector<int64_t> heard;
    Base::SerialDisposable listening;
    listening.Set(client->ObserveMessageNotifications(Base::TypeOf<int64_t>()).Subscribe([&](const Notification& n) {
        heard.push_back(n.payload.As<int64_t>());
    }));
    client->Reconnect();
    client->Reconnect();
    const auto socket = server.WaitForSocket();
    ASSERT_TRUE(PumpUntil([&] { return client->connected().value(); }));
    EXPECT_EQ(socket->request().Header("x-shop"), "bakery");
    socket->SendBinary(Message("7"));
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 1; }));
    loop.Advance(5s);
    EXPECT_EQ(socket->seen().pings, 0);
    EXPECT_EQ(server.sockets().size(), 1u);
    // A new loop waits for the old one to close its socket.
    client->Disconnect();
    client->Reconnect();
    const auto second = server.WaitForSocket(1);
    EXPECT_TRUE(PumpUntil([&] { return !socket->seen().isConnected; }));
    // Late events of an old socket change nothing, and a close of the current one reconnects at once.
    socket->Close(1000);
    loop.Frames(20);
    EXPECT_EQ(server.sockets().size(), 2u);
    second->Close(1000);
    EXPECT_TRUE(PumpUntil([&] { return server.sockets().size() == 3; }));
    client->Dispose();
    client->Dispose();
    EXPECT_THROW(client->connected(), Base::ObjectDisposedException);
}

}  // namespace
}  // namespace Qev::NewTransport
