/*
 * Runs one set of contract tests against four HTTP agents, then tests what is particular to single
 * agents, exceptions and text forms. A typical test scripts a loopback server, starts a send,
 * waits until the server has seen the request, moves a virtual clock and pumps until the task
 * completes. That order matters: the clock may move only once the request is under way, or the
 * elapsed time would not be spent waiting for the answer.
 */
#include "backend/transport/http.h"

#include <gmock/gmock.h>

#include "engine/net/network.h"
#include "support/loop/virtual_loop.h"
#include "support/loopback/loopback_server.h"

namespace Qev::NewTransport {
namespace {

using namespace std::chrono_literals;
using namespace Testing;

// The agent type must be default constructible and offer Send(request, token, timeout). Since the
// base class depends on the template parameter, the typed tests reach its members through this->.
template <class Agent>
class HttpAgents : public LoopTest {
protected:
    Async::Task<HttpResponse> Post(const std::string& url, Async::CancellationToken token = {}) {
        return agent.Send({url, "POST", {{"x-shop", "bakery"}}, "buns"}, token, Base::TimeSpan(10s));
    }
    // Returns the task rather than its result, so that a test can also examine a failed send.
    // EXPECT_TRUE is used because gtest's ASSERT macros need a function returning void; after a
    // failed wait the task comes back incomplete.
    Async::Task<HttpResponse> Answered(const std::string& url) {
        const auto sent = Post(url);
        EXPECT_TRUE(PumpUntil([&] { return sent.IsCompleted(); }));
        return sent;
    }

    Agent agent;
};

using Agents =
    testing::Types<HttpClientAgent, CallbackHttpAgent, EngineWebRequestHttpAgent, RuntimeWebRequestHttpAgent>;
// Each TYPED_TEST below is instantiated once per type in Agents, so an agent added there must meet
// the whole contract.
TYPED_TEST_SUITE(HttpAgents, Agents);

TYPED_TEST(HttpAgents, AnyStatusIsAnAnswerAndRedirectsAreNotFollowed) {
    LoopbackServer server;
    server.Reply("/gone", {404, "no such shelf", {{"X-Reason", "sold"}}});
    // The target exists and answers 404, so an agent that followed the redirect would report 404
    // instead of the expected 302.
    server.Reply("/moved", {302, "", {{"Location", server.url("/gone")}}});

    const HttpResponse response = this->Answered(server.url("/gone")).Result();
    EXPECT_EQ(response.statusCode, 404);
    EXPECT_EQ(response.body, "no such shelf");
    EXPECT_EQ(response.headers.At("X-Reason"), "sold");
    EXPECT_EQ(server.requests()[0].body, "buns");
    EXPECT_EQ(server.requests()[0].Header("x-shop"), "bakery");
    EXPECT_EQ(this->Answered(server.url("/moved")).Result().statusCode, 302);
}

TYPED_TEST(HttpAgents, AStallEndsAtTheTimeOut) {
    LoopbackServer server;
    server.Reply("/slow", {.fault = Fault::Stall});
    const auto sent = this->Post(server.url("/slow"));
    server.WaitForRequests(1);

    // Post allows 10 s: at 9 s the send must still be pending, and at 9 + 2 = 11 s it must have
    // failed.
    this->loop.Advance(9s);
    EXPECT_FALSE(sent.IsCompleted());
    this->loop.Advance(2s);
    ASSERT_TRUE(PumpUntil([&] { return sent.IsCompleted(); }));
    EXPECT_TRUE(sent.IsFaulted());
}

TYPED_TEST(HttpAgents, WithoutATimeOutASilentOrDrippingServerIsGivenUpAsADownloadWouldBe) {
    LoopbackServer server;
    // The replies are used in order, one for each of the three sends below.
    server.Script("/slow",
                  {{.fault = Fault::Stall}, {200, "a loaf of bread", {}, Fault::Drip}, {.fault = Fault::Stall}});
    const auto send = [&](Timeout timeout) {
        return this->agent.Send({server.url("/slow"), "POST", {}, "buns"}, {}, timeout);
    };
    const auto silent = send(std::nullopt);
    server.WaitForRequests(1);
    // With no time-out given, silence is tolerated for 15 s: still pending at 14 s, given up one
    // second later.
    this->loop.Jump(14s);
    EXPECT_FALSE(silent.IsCompleted());
    this->loop.Jump(1s);
    ASSERT_TRUE(PumpUntil([&] { return silent.IsCompleted(); }));
    EXPECT_THAT([&] { silent.Result(); }, testing::ThrowsMessage<Base::TimeoutException>(
                                              "Timed out HTTP request to Url: " + server.url("/slow") + "\n"));

    const auto dripping = send(std::nullopt);
    server.WaitForRequests(2);
    const Base::TimeSpan start = this->loop.virtualClock().Elapsed();
    // Each round waits until at least one more byte has gone out before 5 s pass, so the server is
    // never silent for 15 s. The send must still end after six rounds, 6 * 5 = 30 s, when the
    // 15-byte body need not be complete.
    for (int dripped = 1; !dripping.IsCompleted(); ++dripped) {
        server.Resume();
        ASSERT_TRUE(WaitWithoutFrames([&] { return server.drippedBytes() >= dripped; }));
        this->loop.Jump(5s);
    }
    EXPECT_THAT([&] { dripping.Result(); }, testing::ThrowsMessage<Base::TimeoutException>(testing::StartsWith(
                                                "Too slow HTTP request to Url: " + server.url("/slow") + "\n")));
    EXPECT_EQ(this->loop.virtualClock().Elapsed() - start, Base::TimeSpan(30s));

    // A caller's own time-out holds, however long.
    const auto waited = send(Base::TimeSpan(1min));
    server.WaitForRequests(3);
    // 50 s lies beyond both the 15 s and the 30 s seen above, so neither limit may apply here; 50
    // + 10 reaches the caller's minute.
    this->loop.Jump(50s);
    EXPECT_FALSE(waited.IsCompleted());
    this->loop.Jump(10s);
    ASSERT_TRUE(PumpUntil([&] { return waited.IsCompleted(); }));
    EXPECT_TRUE(waited.IsFaulted());
}

TYPED_TEST(HttpAgents, ACancelledSendEndsWithoutItsAnswer) {
    LoopbackServer server;
    server.Reply("/slow", {.fault = Fault::Stall});
    Async::CancellationTokenSource source;
    const auto sent = this->Post(server.url("/slow"), source.token());
    server.WaitForRequests(1);
    // The clock is not moved in this test, so the completion has to come from the cancellation and
    // not from the 10 s time-out.
    source.Cancel();
    ASSERT_TRUE(PumpUntil([&] { return sent.IsCompleted(); }));
    EXPECT_THROW(sent.Result(), Base::OperationCanceledException);
}

TYPED_TEST(HttpAgents, OnlyATrustedCertificateOfTheRightHostIsAccepted) {
    for (const Tls certificate : {Tls::Trusted, Tls::Untrusted, Tls::WrongHost}) {
        LoopbackServer server(certificate);
        EXPECT_EQ(this->Answered(server.url("/")).IsSucceeded(), certificate == Tls::Trusted);
        // A refused certificate must stop the exchange before the request is sent, so that its
        // headers and body never reach that server.
        EXPECT_EQ(server.requests().size(), certificate == Tls::Trusted ? 1u : 0u);
    }
}

TYPED_TEST(HttpAgents, AnEndlessAnswerIsCutWithAnErrorThatSaysSo) {
    LoopbackServer server;
    server.Reply("/auth", {.fault = Fault::Endless});
    // A chunked answer announces no total length, so the limit of 4 * 1024 * 1024 bytes has to be
    // kept by counting what arrives.
    server.Reply("/buy", {.headers = {{"Transfer-Encoding", "chunked"}}, .fault = Fault::Endless});
    for (const char* path : {"/auth", "/buy"}) {
        const auto sent = this->Answered(server.url(path));
        EXPECT_THAT(Base::MessageOf(sent.error()), testing::HasSubstr("longer than the 4194304 bytes allowed")) << path;
    }
}

TEST(HttpClientAgent, NamesWhyThereWasNoAnswer) {
    const VirtualLoop loop;
    LoopbackServer server, untrusted(Tls::Untrusted);
    server.Reply("/auth", {.fault = Fault::Endless});
    // The temporary server is gone when the lambda returns, which leaves a port number that was
    // valid a moment ago but no longer has a server behind it.
    const int closedPort = [] { return LoopbackServer().port(); }();
    HttpClientAgent agent;
    const auto errorOf = [&](const std::string& url) {
        const auto sent = agent.Send({url, "POST", {}, "{}"}, {}, Base::TimeSpan(10s));
        EXPECT_TRUE(PumpUntil([&] { return sent.IsCompleted(); }));
        return sent.error();
    };
    EXPECT_TRUE(Base::ErrorAs<Engine::ReplyTooLargeException>(errorOf(server.url("/auth"))));
    EXPECT_TRUE(Base::ErrorAs<Engine::UntrustedServerException>(errorOf(untrusted.url("/auth"))));
    EXPECT_TRUE(Base::ErrorAs<Engine::UnreachableException>(
        errorOf("http://127.0.0.1:" + std::to_string(closedPort) + "/auth")));
}

TEST(CallbackHttpAgent, RefusesAHeaderWithoutValueAndASecondLength) {
    const VirtualLoop loop;
    LoopbackServer server;
    server.Reply("/auth", {200, "{}", {{"X-Empty", ""}}});
    CallbackHttpAgent agent;
    // Returns a callable because ThrowsMessage has to run the throwing code itself. The task is
    // captured by copy, since the local one ends with this lambda.
    const auto refusal = [&](Headers headers) {
        const auto sent =
            agent.Send({server.url("/auth"), "POST", std::move(headers), "buns"}, {}, Base::TimeSpan(10s));
        EXPECT_TRUE(PumpUntil([&] { return sent.IsCompleted(); }));
        return [sent] { sent.Result(); };
    };
    EXPECT_THAT(refusal({{"content-length", "2"}}),
                testing::ThrowsMessage<Base::NotSupportedException>(testing::HasSubstr("Content-Length")));
    // The header is refused before anything is sent. In the next case the request does go out, and
    // it is the empty header of the reply that is refused.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_THAT(refusal({}), testing::ThrowsMessage<Base::NotSupportedException>("The header X-Empty has no value"));
}

TEST(EngineWebRequestHttpAgent, GivesTheEngineTheWholeSecondsOfTheTimeOut) {
    VirtualLoop loop;
    LoopbackServer server;
    server.Reply("/slow", {.fault = Fault::Stall});
    EngineWebRequestHttpAgent agent;
    // The fraction separates the two limits: 9.9 s is before both, and 9.9 + 0.2 = 10.1 s is past
    // 10 but short of 10.9.
    const auto sent = agent.Send({server.url("/slow"), "POST", {}, "{}"}, {}, Base::TimeSpan::FromSeconds(10.9));
    server.WaitForRequests(1);
    loop.Advance(9900ms);
    EXPECT_FALSE(sent.IsCompleted());
    // The engine's own time-out of 10 s ends it before the watchdog's 10.9 s.
    loop.Advance(200ms);
    ASSERT_TRUE(PumpUntil([&] { return sent.IsCompleted(); }));
    EXPECT_THAT([&] { sent.Result(); },
                testing::ThrowsMessage<Base::TimeoutException>(testing::StartsWith("HTTP request timed out, url: ")));
}

TEST(EngineWebRequestException, HasPlainFormsWithoutAnEngineRequest) {
    const auto inner = std::make_exception_ptr(Base::Exception("unplugged"));
    for (const EngineWebRequestException& error : {EngineWebRequestException(), EngineWebRequestException("no answer"),
                                                   EngineWebRequestException("no answer", inner)}) {
        EXPECT_FALSE(error.isNetworkError);
        EXPECT_FALSE(error.isHttpError);
        EXPECT_EQ(error.statusCode, 0);
    }
    EXPECT_EQ(EngineWebRequestException("no answer", inner).message(), "no answer");
    // Comparing exception pointers checks that the very same exception object is kept, not merely
    // one with an equal message.
    EXPECT_EQ(EngineWebRequestException("no answer", inner).inner(), inner);
    // Built from request values, the message gets both flags and the status code appended, whereas
    // the plain forms keep their text unchanged.
    const EngineWebRequestException fromRequest("Cannot connect", true, 0);
    EXPECT_EQ(fromRequest.message(), "Cannot connect, isNetworkError True, isHttpError False, status code 0");
    EXPECT_TRUE(fromRequest.isNetworkError);
}

TEST(HttpTexts, NeverShowTheToken) {
    const Headers headers{{TokenHeader, "s3cret"}, {"version", "7"}};
    for (const std::string& text :
         {HttpRequest{"http://a/", "POST", headers}.ToString(), HttpResponse{403, headers}.ToString()}) {
        // The harmless header must still appear, so leaving out all headers would not pass as
        // hiding the token.
        EXPECT_THAT(text, testing::HasSubstr("version"));
        EXPECT_THAT(text, testing::Not(testing::HasSubstr("s3cret")));
    }
}

}  // namespace
}  // namespace Qev::NewTransport
