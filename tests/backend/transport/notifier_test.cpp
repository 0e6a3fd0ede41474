/*
 * Feeds JSON envelopes to the notification router directly, and to the two socket clients through
 * a loopback server. The router tests cover parsing, unescaping and sorting. The socket tests
 * follow an envelope from the server's socket through the client to a subscriber, and check
 * tokens, pings, reconnects, limits and disposal. Two clocks matter: the loop's virtual clock
 * drives ping and retry delays, while PumpUntil waits in real time for the server and the threads.
 * A client needs a token before it opens a socket, so tests set one before they call Reconnect.
 */
#include <gmock/gmock.h>

#include <malloc.h>
#include <thread>

#include "backend/transport/messenger.h"
#include "backend/transport/socket_notifiers.h"
#include "engine/device/application.h"
#include "foundation/json/content/game_codecs.h"
#include "support/loop/virtual_loop.h"
#include "support/loopback/loopback_server.h"

namespace Qev::NewTransport {
namespace {

using namespace std::chrono_literals;
using namespace Testing;
using testing::ElementsAre;

/// Its claims are {"cid":"baker"}.
constexpr auto BakersToken = "e30.eyJjaWQiOiJiYWtlciJ9.c2lnbg";

/// A message for the baker, with an id of its own unless given one.
std::string Message(const std::string& payload, std::optional<std::string> id = std::nullopt,
                    std::string_view client = R"("clientId":"baker",)") {
    // The count runs on through all tests of the process, so a message without an id given ("n1",
    // "n2" and so on) is not dropped as a repeat of an earlier one.
    static int count = 0;
    if (!id) id = "n" + std::to_string(++count);
    // The payload goes in as it stands, so callers must write it already escaped for a JSON
    // string. The client part brings its own trailing comma, and an empty one leaves the field
    // out.
    return R"({"notificationType":"message","channel":"shop","notificationTime":12,)" + std::string(client) +
           R"("notificationId":")" + *id + R"(","messagePayload":")" + payload + "\"}";
}

// Hands envelopes straight to the router, with no socket, token or ping involved.
class Router : public LoopTest {
protected:
    JovNotificationSubject router{JSON::MakeRootCodec()};
    // Declared after the router, so both subscriptions are destroyed before it.
    Base::SerialDisposable first, second;
};

// Four envelopes go in and two are heard: the "unsubscribe" has no observer, and the payload 7 is
// a number where the second observer asks for strings.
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
    // Read as JSON, the payload becomes \"buns\" with its backslashes. Unescaped once more it is
    // "buns" in quotes, which parses as the string buns.
    router.OnNextMessage(Message(R"(\\\"buns\\\")"));
    EXPECT_THAT(heard, ElementsAre("joined shop", "buns"));
}

TEST_F(Router, NamesTheFieldThatIsWrong) {
    // Matches the quoted field name together with the word after it, so a message that merely
    // mentions the field elsewhere does not pass.
    const auto blames = [](const char* field) {
        return testing::ThrowsMessage<Base::FormatException>(testing::HasSubstr(field));
    };
    EXPECT_THAT([&] { router.OnNextMessage(R"({"notificationType":"shout"})"); }, blames("\"notificationType\" is"));
    EXPECT_THAT([&] { router.OnNextMessage(Message("null")); }, blames("\"messagePayload\" is"));
    // The first reading turns this into \q, which is valid JSON outside but no escape that the
    // second unescaping knows.
    EXPECT_THAT([&] { router.OnNextMessage(Message(R"(\\q)")); }, blames("\"messagePayload\" is"));
    // Kinds are compared with their case: "subscribe" is accepted above, "Subscribe" is not.
    EXPECT_THAT([&] { router.OnNextMessage(R"({"notificationType":"Subscribe"})"); },
                blames("\"notificationType\" is"));
    EXPECT_THAT([&] { router.OnNextMessage(R"({"notificationType":"message","messagePayload":{}})"); },
                blames("\"messagePayload\" is"));
    EXPECT_THAT([&] { router.OnNextMessage(Message(R"(\\u0041)")); }, blames("\"messagePayload\" is"));
    // What is left after the first reading is 1 and a lone backslash, an escape that breaks off at
    // the end.
    EXPECT_THAT([&] { router.OnNextMessage(Message(R"(1\\)")); }, blames("\"messagePayload\" is"));
    // The time must be a whole number: a fraction, a null and a number in quotes are each refused,
    // though leaving the field out is allowed.
    for (const char* time : {"12.5", "null", "\"12\""}) {
        EXPECT_THAT(
            [&] {
                router.OnNextMessage(R"({"notificationType":"subscribe","notificationTime":)" + std::string(time) +
                                     "}");
            },
            blames("\"notificationTime\" is"));
    }
    // These are valid JSON but no objects, so there is no field to blame and the exception is of
    // another type.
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
    // Leaves out each optional field, to show their defaults: no channel, no id, and a time of 0.
    router.OnNextMessage(R"({"notificationType":"subscribe"})");
    // The eight backslashes in the envelope halve at each of three readings: four after the
    // envelope, two after the extra unescaping, one after the payload's own JSON. Without the
    // extra step the payload would not parse as a string.
    EXPECT_THAT(heard, ElementsAre("a\\nb"));
    ASSERT_EQ(joined.size(), 1u);
    EXPECT_EQ(joined[0].channel, std::nullopt);
    EXPECT_EQ(joined[0].notificationId, std::nullopt);
    EXPECT_EQ(joined[0].notificationTime, 0);
}

// Picks the implementation that a run of the SocketClients tests works on.
enum class Client { MainThread, Threaded };

// Runs each of its tests once for each client, through their common base type, so an expectation
// holds for both unless the test asks for GetParam().
class SocketClients : public LoopTest, public testing::WithParamInterface<Client> {
protected:
    SocketClients() { Make(server.socketUrl()); }
    ~SocketClients() override { client->Dispose(); }

    /// Both ping once a second.
    void Make(const std::string& url, int allowedMissedPings = DefaultAllowedMissedPings) {
        // Dropping the pointer would not be enough, as a client's routines keep it alive while its
        // connection lasts.
        if (client) client->Dispose();
        if (GetParam() == Client::MainThread) {
            // The 2s is the pause before a lost connection is tried again. The ping delay is an
            // argument here, in milliseconds, while the threaded client takes it from its session,
            // here the default one that a null factory stands for.
            client =
                std::make_shared<JovNotifier_MainThread>(url, json, tokens, Headers(), 2s, 1000, allowedMissedPings);
        } else {
            client = std::make_shared<JovNotifier_Threaded>(url, json, tokens, 2s, nullptr, allowedMissedPings);
        }
    }

    // This is the client's own view. The server may learn of an end later, so tests that need that
    // check the socket's isConnected as well.
    bool Becomes(bool connected) const {
        return PumpUntil([&] { return client->connected().value() == connected; });
    }
    // Sets the token before reconnecting, as the client opens no socket without one. The baker's
    // token also decides whose messages are delivered.
    std::shared_ptr<LoopbackSocket> Connect() {
        tokens->token().Set(BakersToken);
        client->Reconnect();
        EXPECT_TRUE(Becomes(true));
        return server.WaitForSocket();
    }

    // Declared first and so destroyed last: the server outlives the client that talks to it.
    LoopbackServer server;
    std::shared_ptr<JSON::IJSON> json = JSON::MakeRootCodec();
    std::shared_ptr<JovTokenContainer> tokens = std::make_shared<JovTokenContainer>(json);
    std::shared_ptr<JovSocketNotifier> client;
};

TEST_P(SocketClients, WaitForATokenAndDropTheLinkWithIt) {
    client->Reconnect();
    // Five times the retry pause, so a client that tried without a token would have been seen by
    // the server.
    loop.Advance(10s);
    EXPECT_TRUE(server.sockets().empty());

    const auto socket = Connect();
    EXPECT_EQ(socket->request().Header(TokenHeader), BakersToken);
    tokens->token().Set(std::nullopt);
    EXPECT_TRUE(Becomes(false));
    EXPECT_TRUE(PumpUntil([&] { return !socket->seen().isConnected; }));
    // Losing the token is not like losing the connection: the client does not retry until there is
    // a new one.
    loop.Advance(10s);
    EXPECT_EQ(server.sockets().size(), 1u);
}

TEST_P(SocketClients, DeliverOnTheMainThreadAndSurviveABadEnvelope) {
    std::vector<int64_t> heard;
    Base::SerialDisposable listening;
    // The thread's id is taken while subscribing, on the thread that runs the test and the loop,
    // and compared at each delivery.
    listening.Set(client->ObserveMessageNotifications(Base::TypeOf<int64_t>())
                      .Subscribe([&, main = std::this_thread::get_id()](const Notification& notification) {
                          EXPECT_EQ(std::this_thread::get_id(), main);
                          heard.push_back(notification.payload.As<int64_t>());
                      }));
    const auto socket = Connect();
    // The second text is no JSON and the third carries a boolean where a number is observed. The 2
    // behind them shows that neither ended the connection nor the routing.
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
    // The comma runs ten frames before each look at the count, so game time moves on until a ping
    // is due.
    EXPECT_TRUE(PumpUntil([&] { return loop.Frames(10), socket->seen().pings > 0; }));

    // The token is read when a connection is made, so the replacement shows up in the next
    // handshake.
    tokens->token().Set("second");
    socket->Close();
    ASSERT_TRUE(Becomes(false));
    // One second is short of the 2s pause, so there is still one socket. The two seconds after it
    // carry the clock past the pause.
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
    // The two clients word a close differently, so code that needs the cause should read code()
    // and reason() and not the text.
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
    // A withdrawn token is reported as a response error, not as a close. No request belongs to it,
    // so its URL is empty.
    const auto* withdrawn = Base::ErrorAs<JovResponseException>(client->lastConnectionError());
    ASSERT_NE(withdrawn, nullptr);
    EXPECT_EQ(withdrawn->message(), "Not authenticated, token expired");
    EXPECT_EQ(withdrawn->request.url, "");

    tokens->token().Set("third");
    loop.Advance(2s);
    ASSERT_TRUE(Becomes(true));
    // An end that the caller asked for is no error: the earlier one is cleared, and null here
    // means that nothing went wrong.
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
    // A connection that never came about has no close code, so its error must not pass for a
    // close.
    EXPECT_EQ(Base::ErrorAs<JovNotifierClosedException>(client->lastConnectionError()), nullptr);
    EXPECT_FALSE(client->connected().value());
}

TEST_P(SocketClients, LetGoOfEverythingWhenDisposedAmidMessages) {
    const auto socket = Connect();
    // More than the 128 notifications that a frame may hand over, so the disposal can come while
    // some still wait.
    for (int i = 0; i < 200; ++i) socket->SendText(Message("1"));
    client->Dispose();
    // Thrown by the call itself, at once, and not through a task or lastConnectionError.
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
        // A destructor, so that the setting is also cleared when a failed assertion or the early
        // return below leaves the test.
        ~Setting() { JovNotifier_Threaded::proxy.reset(); }
    } setting(proxy);

    EXPECT_EQ(Connect()->request().Header(TokenHeader), BakersToken);
    const std::vector<LoopbackRequest> tunnels = proxy.requests();
    if (GetParam() == Client::MainThread) {
        // The main-thread client takes no notice of the setting and connects directly.
        EXPECT_TRUE(tunnels.empty());
        return;
    }
    ASSERT_EQ(tunnels.size(), 1u);
    // The client asks the proxy for a tunnel to the server's host and port. The proxy's name and
    // password go in that request, while the player's token travels inside the tunnel and must not
    // reach the proxy.
    EXPECT_EQ(tunnels[0].method, "CONNECT");
    EXPECT_EQ(tunnels[0].path, "127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(tunnels[0].Header("Proxy-Authorization"), "Basic YW5uOnB3");
    EXPECT_EQ(tunnels[0].Header(TokenHeader), std::nullopt);
}

TEST_P(SocketClients, TakeAFloodAFramesShareAtATimeAndStayConnected) {
    int heard = 0;
    Base::SerialDisposable listening;
    // Without an id, as a repeat of one with an id is dropped.
    listening.Set(client->subscribeNotifications().Subscribe([&](const Notification&) { ++heard; }));
    Connect()->Flood(R"({"notificationType":"subscribe","channel":"shop"})");
    for (int frame = 0; frame < 3; ++frame) {
        // The server floods on a thread of its own, while no frame runs and no game time passes.
        std::this_thread::sleep_for(100ms);
        // Cleared before the single frame, so the count below is that frame's alone, however much
        // piled up during the sleep.
        heard = 0;
        loop.Frames(1);
        EXPECT_LE(heard, 128);
    }
    // The limit above would also hold if nothing came through at all, so this asks for at least
    // one delivery.
    EXPECT_TRUE(PumpUntil([&] { return heard > 0; }));
    EXPECT_TRUE(client->connected().value());
    EXPECT_EQ(client->lastConnectionError(), nullptr);
}

TEST_P(SocketClients, EndAConnectionWithAMessageOverAMebibyte) {
    const auto socket = Connect();
    // 1 << 20 is 1048576, so this is one byte more than the limit.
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
        // Each round starts with a new client that gives up after two missed pings. Make disposes
        // the one before, which would otherwise go on reconnecting.
        Make(server.socketUrl(), 2);
        // The server keeps its ended sockets in the list, so the size is the index of the next
        // one: 0 in the first round, and 2 in the second, after a connection and its retry.
        const size_t attempt = server.sockets().size();
        tokens->token().Set("first");
        client->Reconnect();
        const auto socket = server.WaitForSocket(attempt);
        ASSERT_TRUE(Becomes(true));
        // In the last case pings are answered, so the pongs alone must not make the client count
        // the peer as alive while a message stays open.
        if (dead != DeadServer::AnswersButLeavesAMessageUnfinished) socket->IgnorePings();
        if (dead == DeadServer::LeavesAMessageUnfinished || dead == DeadServer::AnswersButLeavesAMessageUnfinished) {
            // Begins a text message whose final fragment never comes.
            socket->SendRaw("\x01\x02hi");
            // The client answers this ping once it has read what came before.
            socket->SendPing();
            ASSERT_TRUE(PumpUntil([&] { return socket->seen().pongs == 1; }));
        }
        if (dead == DeadServer::DripsAMessage) socket->SendRaw("\x81\x7e\x01\x00");
        // The threaded client starts pinging a moment after it is connected, so the time goes on in small steps.
        ASSERT_TRUE(PumpUntil([&] {
            loop.Jump(100ms);
            // Bytes keep arriving, but a trickle must not stand in for the pongs that are missing.
            if (dead == DeadServer::DripsAMessage) socket->SendRaw("x");
            return !client->connected().value();
        })) << static_cast<int>(dead);
        // For the dripping server either reason may be given, so only the ending that both texts
        // share is checked.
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

// A delay of 0 or -1 must not switch the pings off, or a dead peer would go unnoticed. Both
// clients still give up after two unanswered pings.
TEST_P(SocketClients, NoticeADeadPeerWhenGivenNoPingDelayOrANegativeOne) {
    if (GetParam() == Client::MainThread) {
        client = std::make_shared<JovNotifier_MainThread>(server.socketUrl(), json, tokens, Headers(), 2s, 0, 2);
    } else {
        client = std::make_shared<JovNotifier_Threaded>(
            server.socketUrl(), json, tokens, 2s,
            [](Engine::WebSocket& socket) { return std::make_shared<ThreadedSocketSession>(socket, -1); }, 2);
    }
    Connect()->IgnorePings();
    ASSERT_TRUE(PumpUntil([&] { return loop.Jump(100ms), !client->connected().value(); }));
    EXPECT_THAT(Base::MessageOf(client->lastConnectionError()),
                testing::HasSubstr("The peer answered none of the last 2 pings."));
}

TEST_P(SocketClients, DeliverNoMessageForAnotherPlayerNorOneAlreadyHandled) {
    std::vector<int64_t> heard;
    Base::SerialDisposable listening;
    listening.Set(client->ObserveMessageNotifications(Base::TypeOf<int64_t>()).Subscribe([&](const Notification& n) {
        heard.push_back(n.payload.As<int64_t>());
    }));
    const auto socket = Connect();
    // The connection is the baker's, so another id, an empty one, a missing one and a null are
    // each turned away.
    socket->SendText(Message("1", std::nullopt, R"("clientId":"mallory",)"));
    socket->SendText(Message("2", std::nullopt, R"("clientId":"",)"));
    socket->SendText(Message("3", std::nullopt, ""));
    socket->SendText(Message("4", std::nullopt, R"("clientId":null,)"));
    // One id sent 300 times is heard once.
    for (int repeat = 0; repeat < 300; ++repeat) socket->SendText(Message("5", "purchase-1"));
    // A marker: messages are delivered in order, so once the 6 is heard, all those before it have
    // been dealt with.
    socket->SendText(Message("6"));
    ASSERT_TRUE(PumpUntil([&] { return !heard.empty() && heard.back() == 6; }));
    EXPECT_THAT(heard, ElementsAre(5, 6));

    // Nor after a new connection, which the server may open with what it sent before.
    socket->Close();
    ASSERT_TRUE(Becomes(false));
    loop.Advance(2s);
    const auto again = server.WaitForSocket(1);
    ASSERT_TRUE(Becomes(true));
    // The handled ids must outlast the connection: the repeat is dropped on the new socket, and
    // the 7 marks that it has been read.
    again->SendText(Message("5", "purchase-1"));
    again->SendText(Message("7"));
    ASSERT_TRUE(PumpUntil([&] { return heard.back() == 7; }));
    EXPECT_THAT(heard, ElementsAre(5, 6, 7));
}

/// The bytes that the heap holds, with the large blocks that it maps on their own.
size_t HeapInUse() {
    // mallinfo2 belongs to glibc. Its counters are of type size_t, so they do not wrap at two
    // gigabytes like the int ones of mallinfo.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

TEST_P(SocketClients, RememberNoIdAtTheSizeThatItCameIn) {
    constexpr int Messages = 48;
    int heard = 0;
    Base::SerialDisposable listening;
    listening.Set(
        client->ObserveMessageNotifications(Base::TypeOf<int64_t>()).Subscribe([&](const Notification&) { ++heard; }));
    const auto socket = Connect();
    // Taken after connecting, so that what the connection itself allocates is not counted as
    // growth.
    const size_t before = HeapInUse();
    // Each id is nearly as long as a message may be, and each is new.
    for (int i = 0; i < Messages; ++i) socket->SendText(Message("1", std::to_string(i) + std::string(600 << 10, 'x')));
    ASSERT_TRUE(PumpUntil([&] { return heard == Messages; }));
    // The ids come to 48 times 600 KiB, about 28 MiB. Growth under 4 MiB is possible only if they
    // are not kept at full length.
    EXPECT_LT(HeapInUse(), before + (4 << 20));
    EXPECT_TRUE(client->connected().value());
}

TEST_P(SocketClients, GiveTheNotificationsOfAFrameABudgetOfTimeAndNotOnlyACount) {
    int heard = 0;
    Base::SerialDisposable listening;
    // Each costs two milliseconds of the frame.
    listening.Set(client->ObserveMessageNotifications(Base::TypeOf<int64_t>()).Subscribe([&](const Notification&) {
        // Moves the virtual clock from inside the handler, so the notification uses up the frame's
        // budget without any real time passing.
        loop.virtualClock().Advance(2ms);
        ++heard;
    }));
    const auto socket = Connect();
    constexpr int Sent = 40;
    for (int i = 0; i < Sent; ++i) socket->SendText(Message("1"));
    int most = 0;
    const auto start = std::chrono::steady_clock::now();
    // The limit is in real time, as the virtual clock moves with each delivery. A client that
    // stops delivering ends the loop after 30 seconds and fails the count below.
    while (heard < Sent && std::chrono::steady_clock::now() - start < 30s) {
        const int before = heard;
        loop.Frames(1);
        most = std::max(most, heard - before);
        // Nothing came in this frame, so this gives the server and the client's threads time to
        // bring more.
        if (heard == before) std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(heard, Sent);
    // The division rounds down: a budget of 9ms, for example, would allow 4 notifications of 2ms
    // each.
    const int allowed = static_cast<int>(JovSocketNotifier::FrameBudget.ticks() / Base::TimeSpan(2ms).ticks());
    EXPECT_LE(most, allowed);
    // However tight the budget, a frame must be able to deliver something, or the queue would
    // never empty.
    EXPECT_GE(most, 1);
    EXPECT_TRUE(client->connected().value());
}

// Holds the threaded client by its own type, so that a test can hand it a session factory. The
// client is null until Connect is called.
class ThreadedClient : public LoopTest {
protected:
    ~ThreadedClient() override {
        if (client) client->Dispose();
        // Undoes a NotifyQuit, which concerns the whole process and would reach into later tests.
        Engine::Application::Reset();
    }

    // Returns nothing because ASSERT_TRUE needs a void function. A failure in it leaves Connect
    // but not the test that called it.
    void Connect(JovNotifier_Threaded::SessionFactory getSession = nullptr) {
        client = std::make_shared<JovNotifier_Threaded>(server.socketUrl(), json, tokens, 2s, std::move(getSession));
        tokens->token().Set(BakersToken);
        client->Reconnect();
        socket = server.WaitForSocket();
        ASSERT_TRUE(PumpUntil([&] { return client->connected().value(); }));
    }

    LoopbackServer server;
    std::shared_ptr<JSON::IJSON> json = JSON::MakeRootCodec();
    std::shared_ptr<JovTokenContainer> tokens = std::make_shared<JovTokenContainer>(json);
    std::shared_ptr<JovNotifier_Threaded> client;
    std::shared_ptr<LoopbackSocket> socket;
};

TEST_F(ThreadedClient, PingsAsOftenAsItsSessionSaysWhileConnected) {
    int sessions = 0;
    Connect([&](Engine::WebSocket& socket) {
        ++sessions;
        return std::make_shared<ThreadedSocketSession>(socket, 300);
    });
    // The session begins once the blocking connect has reported, which may come after the socket's own news.
    ASSERT_TRUE(PumpUntil([&] { return sessions == 1; }));
    // A ping waits for the pong of the one before, which the server gives in its own time.
    for (int pings = 1; pings <= 3; ++pings) {
        // The interval is 300ms: after 290ms the next ping must not have gone out, and the last
        // 10ms make it due. Waiting for the count in each round keeps the steps in line with the
        // server.
        loop.Advance(290ms);
        EXPECT_EQ(socket->seen().pings, pings - 1);
        loop.Advance(10ms);
        ASSERT_TRUE(PumpUntil([&] { return socket->seen().pings == pings; }));
    }
}

TEST_F(ThreadedClient, OnceTheApplicationQuitsItHandsNothingOverAndGivesItsCloseFiveSeconds) {
    std::vector<int64_t> heard;
    Base::SerialDisposable listening;
    // Must come before the subscription, as it creates the client.
    Connect();
    listening.Set(client->ObserveMessageNotifications(Base::TypeOf<int64_t>()).Subscribe([&](const Notification& n) {
        heard.push_back(n.payload.As<int64_t>());
    }));
    Engine::Application::NotifyQuit();
    socket->SendText(Message("1"));
    // With no frame run, the closing that quitting asks for has not begun: the message itself closes the socket.
    ASSERT_TRUE(WaitWithoutFrames([&] { return !socket->seen().isConnected; }));
    // The close has been confirmed, but its end is no longer reported to the main thread.
    loop.Advance(4s);
    // Four seconds into the close the client still calls itself connected. Another 1100ms make
    // 5.1s, just past the five allowed, and then it gives up waiting.
    EXPECT_TRUE(client->connected().value());
    loop.Advance(1100ms);
    EXPECT_FALSE(client->connected().value());
    // Room for several retry pauses of 2s: after quitting, the client must not connect again.
    loop.Advance(10s);
    EXPECT_EQ(server.sockets().size(), 1u);
    EXPECT_TRUE(heard.empty());
}

INSTANTIATE_TEST_SUITE_P(Both, SocketClients, testing::Values(Client::MainThread, Client::Threaded),
                         [](const auto& client) {
                             // Puts the client's name in place of an index in the test's name, so
                             // a failure tells which one it concerns.
                             return client.param == Client::Threaded ? "Threaded" : "MainThread";
                         });

class MainThreadClient : public LoopTest {
protected:
    // No retry pause is given, so a closed connection is made again at once. The caller owns the
    // client and must dispose it.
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
    tokens->token().Set(BakersToken);
    std::vector<int64_t> heard;
    Base::SerialDisposable listening;
    listening.Set(client->ObserveMessageNotifications(Base::TypeOf<int64_t>()).Subscribe([&](const Notification& n) {
        heard.push_back(n.payload.As<int64_t>());
    }));
    client->Reconnect();
    // The second call must not start another loop beside the first, which the single socket
    // checked below confirms.
    client->Reconnect();
    const auto socket = server.WaitForSocket();
    ASSERT_TRUE(PumpUntil([&] { return client->connected().value(); }));
    EXPECT_EQ(socket->request().Header("x-shop"), "bakery");
    socket->SendBinary(Message("7"));
    ASSERT_TRUE(PumpUntil([&] { return heard.size() == 1; }));
    // Without a delay of its own it pings all the same, or a dead peer would pass for a live one.
    EXPECT_TRUE(PumpUntil([&] { return loop.Jump(1s), socket->seen().pings > 0; }));
    EXPECT_EQ(server.sockets().size(), 1u);
    // A new loop waits for the old one to close its socket.
    client->Disconnect();
    client->Reconnect();
    const auto second = server.WaitForSocket(1);
    EXPECT_TRUE(PumpUntil([&] { return !socket->seen().isConnected; }));
    // Late events of an old socket change nothing, and a close of the current one reconnects at once.
    socket->Close(1000);
    // Gives a wrong reconnect some frames to show itself: two sockets have been opened so far, and
    // it must stay at two.
    loop.Frames(20);
    EXPECT_EQ(server.sockets().size(), 2u);
    second->Close(1000);
    EXPECT_TRUE(PumpUntil([&] { return server.sockets().size() == 3; }));
    client->Dispose();
    // Disposing twice is allowed, but even reading connected() afterwards throws.
    client->Dispose();
    EXPECT_THROW(client->connected(), Base::ObjectDisposedException);
}

}  // namespace
}  // namespace Qev::NewTransport
