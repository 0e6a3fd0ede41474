#include "backend/transport/messenger.h"

#include <gmock/gmock.h>

#include "engine/net/network.h"
#include "engine/net/web_request.h"
#include "foundation/json/content/game_codecs.h"
#include "support/loop/virtual_loop.h"
#include "support/loopback/loopback_server.h"

namespace Qev::NewTransport {
namespace {

using namespace std::chrono_literals;
using namespace Testing;

using Order = Base::Map<std::string, int>;

class Messenger : public LoopTest {
protected:
    Messenger() {
        server.Handle([](const LoopbackRequest&) { return LoopbackReply(); });
    }
    ~Messenger() override { messenger->Dispose(); }

    Async::Task<Base::Value> Send(std::string path, JovCommand command = {}) {
        command.command = std::move(path);
        if (command.parameters.isNull()) command.parameters = Base::Value::From(Order{{"buns", 2}});
        return messenger->Send(std::move(command));
    }
    /// Waits in real time for the server and the messenger, with the clock still: none of these commands has a pause
    /// between attempts to wait for, and no time-out may strike a request that a busy machine serves late.
    void Await(const Async::Task<>& task) {
        EXPECT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
    }

    LoopbackServer server;
    std::shared_ptr<JSON::IJSON> json = JSON::MakeRootCodec();
    std::shared_ptr<JovTokenContainer> tokens = std::make_shared<JovTokenContainer>(json);
    std::shared_ptr<JovMessenger> messenger = std::make_shared<JovMessenger>(
        JovConnection{server.url("/api/v1?shop=7"), std::make_shared<HttpClientAgent>(), json, tokens}, 3, 5s, 10s);
};

TEST_F(Messenger, SendsToTheCommandsPathWithTheHeadersThatCallersMayReplace) {
    EXPECT_TRUE(messenger->Flush().IsSucceeded());
    tokens->token().Set("t1");
    const auto plain = Send("buy");
    const auto own = Send("sell", {.customHeaders = {{"Content-Type", "text/x-order"}, {TokenHeader, "mine"}}});
    const auto flushed = messenger->Flush();
    Await(flushed);
    EXPECT_TRUE(plain.Result().isNull());
    EXPECT_TRUE(own.IsSucceeded());

    tokens->token().Set(std::nullopt);
    Await(Send("buy"));
    const std::vector<LoopbackRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].path, "/buy");
    EXPECT_EQ(requests[0].query, "");
    EXPECT_EQ(requests[0].body, R"({"buns":2})");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].Header(TokenHeader), "t1");
    EXPECT_EQ(requests[1].Header("Content-Type"), "text/x-order");
    EXPECT_EQ(requests[1].Header(TokenHeader), "mine");
    EXPECT_EQ(requests[2].Header(TokenHeader), "");
    EXPECT_NE(requests[0].Header("passthrough"), requests[2].Header("passthrough"));
}

TEST_F(Messenger, ACommandCancelledWhileItWaitsIsNeverSent) {
    server.Reply("/first", {.fault = Fault::Stall});
    const auto first = Send("first");
    Async::CancellationTokenSource source;
    const auto second = Send("second", {.token = source.token()});
    server.WaitForRequests(1);
    source.Cancel();
    server.Resume();
    Await(second.Settled());
    EXPECT_TRUE(first.IsSucceeded());
    EXPECT_TRUE(second.IsCanceled());
    EXPECT_TRUE(server.RequestsTo("/second").empty());
    EXPECT_THROW(Send("third", {.token = source.token()}).Ignore(), Base::OperationCanceledException);
}

TEST_F(Messenger, ARefusalFailsWhatWaitsBehindItButNotWhatComesLater) {
    std::vector<std::string> latched;
    Base::SerialDisposable listening;
    listening.Set(messenger->criticalFailure().Subscribe(
        [&](const std::exception_ptr& error) { latched.push_back(Base::Describe(error)); }));
    server.Reply("/gone", {404});
    const auto refused = Send("gone"), behind = Send("buy");
    Await(behind.Settled());
    const auto later = Send("buy");
    Await(later.Settled());

    EXPECT_THAT(Base::Describe(refused.error()), testing::HasSubstr("Fatal error, Jov "));
    EXPECT_THAT(Base::Describe(behind.error()), testing::HasSubstr("Encountered critical error"));
    EXPECT_TRUE(later.IsSucceeded());
    EXPECT_EQ(server.RequestsTo("/gone").size(), 1u);
    EXPECT_EQ(server.RequestsTo("/buy").size(), 1u);
    EXPECT_EQ(latched.size(), 1u);
}

TEST_F(Messenger, ATimeOutIsTriedAgainAndStopsTheQueueOnlyForACriticalCommand) {
    // The attempts that timed out are answered at last, but not with a success. An attempt that timed out goes on
    // running, so the running requests count the attempts made.
    server.Reply("/slow", {.status = 503, .fault = Fault::Stall});
    for (const bool critical : {false, true}) {
        SCOPED_TRACE(critical);
        const size_t before = server.RequestsTo("/slow").size();
        const int running = Engine::WebRequest::runningCount();
        const auto slow = Send("slow", {.timeout = Base::TimeSpan(1s), .critical = critical});
        const auto behind = Send("buy");
        // Three attempts of a second each, five seconds apart. Each reaches the server, in real time and with the
        // clock still, before its second runs.
        for (int attempt = 1; attempt <= 3; ++attempt) {
            SCOPED_TRACE(attempt);
            ASSERT_TRUE(PumpUntil([&] { return server.RequestsTo("/slow").size() == before + attempt; }));
            EXPECT_EQ(Engine::WebRequest::runningCount(), running + attempt);
            if (attempt == 3) break;
            loop.Advance(5800ms);
            EXPECT_EQ(Engine::WebRequest::runningCount(), running + attempt);
            ASSERT_TRUE(loop.AdvanceUntil([&] { return Engine::WebRequest::runningCount() > running + attempt; },
                                          Base::TimeSpan(400ms)));
        }
        loop.Advance(10s);
        EXPECT_EQ(Engine::WebRequest::runningCount(), running + 3);
        EXPECT_FALSE(slow.IsCompleted());
        server.Resume();
        EXPECT_TRUE(PumpUntil([&] { return slow.IsCompleted() && behind.IsCompleted(); }));
        EXPECT_THROW(slow.Result(), Base::TimeoutException);
        EXPECT_EQ(behind.IsFaulted(), critical);
        EXPECT_EQ(server.RequestsTo("/slow").size(), before + 3);
    }
}

TEST_F(Messenger, ASuccessThatComesAfterTheLastAttemptFailedIsTheCommandsReply) {
    // The first attempt timed out, and so did the others, or the server failed them: the outcome is open until the
    // first exchange ends.
    for (const bool repeatsFail : {false, true}) {
        SCOPED_TRACE(repeatsFail);
        const size_t before = server.RequestsTo("/claim").size();
        const LoopbackReply late{200, R"({"gems":5})", {}, Fault::Stall};
        server.Script("/claim", repeatsFail ? std::vector<LoopbackReply>{late, {500}} : std::vector{late});
        const auto claim = Send("claim", {.replyType = &Base::TypeOf<Order>(), .timeout = Base::TimeSpan(1s)});
        // Each second of the clock waits in real time for what the server does with a request just sent: the first
        // stalls once it has arrived, and so do the repeats unless they fail.
        const auto stalled = [&] {
            const size_t arrived = server.RequestsTo("/claim").size() - before;
            return repeatsFail ? std::min<size_t>(arrived, 1) : arrived;
        };
        for (int second = 0; second < 20; ++second) {
            loop.Advance(1s);
            ASSERT_TRUE(
                PumpUntil([&] { return static_cast<size_t>(Engine::WebRequest::runningCount()) == stalled(); }));
        }
        EXPECT_EQ(server.RequestsTo("/claim").size(), before + 3);
        EXPECT_FALSE(claim.IsCompleted());
        server.Resume();
        Await(claim.Settled());
        EXPECT_EQ(claim.Result().As<Order>(), (Order{{"gems", 5}}));
        EXPECT_EQ(server.RequestsTo("/claim").size(), before + 3);
    }
}

TEST_F(Messenger, APlayersCommandWaitsAlsoWhileItIsQueuedBehindASlowOne) {
    server.Reply("/heartBeat", {.fault = Fault::Stall});
    const auto beat = Send("heartBeat");
    server.WaitForRequests(server.requests().size() + 1);
    EXPECT_FALSE(messenger->isWaiting().value());
    const auto claim = Send("claim", {.critical = true});
    EXPECT_TRUE(messenger->isWaiting().value());
    server.Resume();
    Await(claim.Settled());
    EXPECT_TRUE(beat.IsSucceeded());
    EXPECT_TRUE(claim.IsSucceeded());
    EXPECT_FALSE(messenger->isWaiting().value());
}

TEST_F(Messenger, ACommandWhoseRepliesAreAllCutIsSentOnlyAsOftenAsTheMessengerTries) {
    // A connection that an answer has left open is used again, and cutting the next reply there must not have the
    // command sent once more beneath the messenger.
    Await(Send("buy"));
    server.Reply("/claim", {.fault = Fault::Reset});
    const auto claim = Send("claim");
    ASSERT_TRUE(AdvanceBetweenRequests(loop, [&] { return claim.IsCompleted(); }));
    EXPECT_THROW(claim.Result(), Engine::NetworkException);
    const std::vector<LoopbackRequest> sent = server.RequestsTo("/claim");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].connection, server.RequestsTo("/buy")[0].connection);
}

TEST_F(Messenger, ASuccessThatComesAfterTheTimeOutIsTheCommandsReplyThoughTheRepeatIsRefused) {
    // The first answer comes late: in the pause before the repeat, or after the repeat was refused as done already.
    for (const bool isRepeated : {false, true}) {
        SCOPED_TRACE(isRepeated);
        const size_t before = server.RequestsTo("/claim").size();
        server.Script("/claim", {{200, R"({"gems":5})", {}, Fault::Stall}, {400, "already claimed"}});
        const auto claim = Send("claim", {.replyType = &Base::TypeOf<Order>()});
        server.WaitForRequests(server.requests().size() + 1);
        loop.Advance(11s);
        if (isRepeated) {
            loop.Advance(5s);
            ASSERT_TRUE(PumpUntil([&] {
                return server.RequestsTo("/claim").size() == before + 2 && Engine::WebRequest::runningCount() == 1;
            }));
            loop.Frames(3);
            EXPECT_FALSE(claim.IsCompleted());
        }
        server.Resume();
        Await(claim.Settled());
        EXPECT_EQ(claim.Result().As<Order>(), (Order{{"gems", 5}}));
        const std::vector<LoopbackRequest> sent = server.RequestsTo("/claim");
        ASSERT_EQ(sent.size(), before + (isRepeated ? 2 : 1));
        EXPECT_EQ(sent.back().Header("passthrough"), sent[before].Header("passthrough"));
    }
}

TEST_F(Messenger, AnAnswerThatIsNoReplyIsRefusedWithoutSendingTheCommandAgain) {
    for (const char* body : {"{not json", R"({"buns":2147483648})"}) {
        SCOPED_TRACE(body);
        server.Reply("/buy", {200, body});
        const size_t sent = server.RequestsTo("/buy").size();
        const auto reply = Send("buy", {.replyType = &Base::TypeOf<Order>()});
        Await(reply.Settled());
        EXPECT_THAT(Base::Describe(reply.error()), testing::HasSubstr("Refused an answer that is no reply to buy"));
        EXPECT_TRUE(Base::ErrorAs<JovResponseException>(reply.error()));
        EXPECT_EQ(server.RequestsTo("/buy").size(), sent + 1);
    }
}

TEST_F(Messenger, DisposalFailsEveryQueuedCommandAndRefusesNewOnes) {
    server.Reply("/first", {.fault = Fault::Stall});
    const std::vector<Async::Task<Base::Value>> queued = {Send("first"), Send("second"), Send("third")};
    server.WaitForRequests(1);
    messenger->Dispose();
    server.Resume();
    for (const auto& command : queued) EXPECT_THROW(command.Result(), Base::ObjectDisposedException);
    EXPECT_THROW(Send("fourth").Ignore(), Base::ObjectDisposedException);
    EXPECT_THROW(messenger->Flush().Ignore(), Base::ObjectDisposedException);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(Messenger, DisposalEndsTheWaitOfACommandAtOnceAndLetsTheMessengerGo) {
    // A soft restart disposes the messenger while the player's command is out, or while it waits for the answer of
    // an attempt that timed out: nothing of it may wait on, nor keep showing that the game waits.
    server.Reply("/claim", {200, R"({"gems":5})", {}, Fault::Stall});
    for (const bool hasTimedOut : {false, true}) {
        SCOPED_TRACE(hasTimedOut);
        const size_t before = server.requests().size();
        const auto claim = Send("claim", {.timeout = Base::TimeSpan(1s), .critical = true});
        server.WaitForRequests(before + 1);
        if (hasTimedOut) loop.Advance(2s);
        ASSERT_EQ(Engine::WebRequest::runningCount(), 1);
        ASSERT_TRUE(messenger->isWaiting().value());
        messenger->Dispose();
        EXPECT_FALSE(messenger->isWaiting().value());
        EXPECT_THROW(claim.Result(), Base::ObjectDisposedException);
        const std::weak_ptr<JovMessenger> disposed = messenger;
        messenger = std::make_shared<JovMessenger>(
            JovConnection{server.url("/"), std::make_shared<HttpClientAgent>(), json, tokens}, 3, 5s, 10s);
        loop.Frames(3);
        EXPECT_TRUE(disposed.expired());
        EXPECT_TRUE(PumpUntil([] { return Engine::WebRequest::runningCount() == 0; }));
        server.Resume();
        loop.Advance(60s);
        EXPECT_EQ(server.RequestsTo("/claim").size(), before + 1);
    }
}

}  // namespace
}  // namespace Qev::NewTransport
