/*
 * Drives HTTP requests and web sockets against servers on the loopback interface and checks the
 * answers, faults and events that they report. Exchange sends a request and pumps the frame loop
 * until it is done; Open starts a socket whose handlers write their events into a list that the
 * tests compare. Time-outs and ping periods follow the loop's virtual clock, which a test moves
 * with Jump. The network itself takes real time, so a test waits until the server has seen a
 * request, or the client an answer, before it moves the clock.
 */
#include "engine/net/http_log.h"
#include "engine/net/url.h"
#include "engine/net/web_request.h"
#include "engine/net/web_socket.h"
#include "support/loop/virtual_loop.h"
#include "support/loopback/loopback_server.h"

#include <gmock/gmock.h>

#include <thread>

namespace Engine {
namespace {

using namespace Testing;
using Base::TimeSpan;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Pair;

// As a plain function for each exception type, this can stand in a table of cases as a function
// pointer.
template <class E>
bool IsA(const std::exception_ptr& error) {
    return Base::ErrorAs<E>(error) != nullptr;
}

class Http : public LoopTest {
protected:
    // The request comes back in whichever state it ended, failed ones included, so the caller has
    // to check the state. Callbacks in the options may refer to the caller's locals, as the
    // request has normally ended before this returns.
    static std::shared_ptr<WebRequest> Exchange(WebRequestOptions options) {
        auto request = WebRequest::Send(std::move(options));
        EXPECT_TRUE(PumpUntil([&] { return request->isDone(); }));
        return request;
    }

    LoopbackServer server;
};

TEST_F(Http, SendsExactlyTheGivenHeadersAndKeepsThoseOfAnyAnswer) {
    // The echo with one more byte shows that the request's body arrived whole, and the name sent
    // twice shows that neither value replaces the other.
    server.Handle([](const LoopbackRequest& request) {
        return LoopbackReply{409, request.body + "!", {{"toKen", "a"}, {"toKen", "b"}}};
    });
    // The body holds a zero byte, so its length is given; without it the string would end after
    // "a".
    const auto request =
        Exchange({server.url("/buy?x=1"), "POST", {{"messageID", "7"}, {"token", ""}}, std::string("a\0b", 3)});

    // Only Host and Content-Length are added to the given headers. The empty token is sent as
    // well, and the names keep their spelling and order.
    EXPECT_THAT(server.requests()[0].headers, ElementsAre(Pair("Host", testing::_), Pair("messageID", "7"),
                                                          Pair("token", ""), Pair("Content-Length", "3")));
    EXPECT_EQ(request->state(), WebRequestState::Finished);
    EXPECT_EQ(request->body(), std::string("a\0b!", 4));
    EXPECT_THAT(request->responseHeaders(),
                ElementsAre(Pair("toKen", "a"), Pair("toKen", "b"), Pair("Content-Length", "4")));
    // An answer with an error status is still an answer: the request finished, and only its error
    // text tells of the 409.
    EXPECT_FALSE(request->isNetworkError());
    EXPECT_EQ(request->error(), "HTTP/1.1 409 Conflict");

    // The handler answers an empty body with "!", so a length of 1 is announced, although an
    // answer to HEAD carries no body. The request also went over connection 0, the one that the
    // first request opened.
    EXPECT_EQ(Exchange({server.url("/again"), "HEAD"})->contentLength(), 1);
    EXPECT_EQ(server.requests()[1].connection, 0);

    // A trailer comes after the body, too late to say what the answer is, however quickly it follows.
    server.Reply("/trailer", {200, "5\r\nbread\r\n0\r\ntoken: late\r\n\r\n", {{"Transfer-Encoding", "chunked"}}});
    const auto trailed = Exchange({server.url("/trailer")});
    EXPECT_EQ(trailed->body(), "bread");
    EXPECT_EQ(FindHeader(trailed->responseHeaders(), "token"), std::nullopt);
}

TEST_F(Http, RefusesWhatCouldForgeARequestOrReadAFile) {
    for (const WebRequestOptions& options :
         std::vector<WebRequestOptions>{{"file:///etc/passwd"},
                                        {"no url"},
                                        {server.url(), "GET /x"},
                                        {server.url(), "GET", {{"a", "1\r\nb: 2"}}},
                                        {server.url(), "GET", {{"a:", "1"}}},
                                        {server.url(), "GET", {{"a", std::string(1, '\0')}}}}) {
        // Send itself throws, so a caller gets no request object to wait for. The cases are a
        // scheme other than HTTP, no scheme at all, a space in the method, a line break in a
        // value, a colon in a name and a zero byte in a value.
        EXPECT_THROW(WebRequest::Send(options), Base::FormatException);
    }
}

TEST_F(Http, FollowsARedirectOnlyWhenAsked) {
    server.Reply("/old", {302, "moved", {{"Location", "/new"}}});
    server.Reply("/new", {200, "here"});
    // Unless asked to follow, the request ends with the 302 as its answer, and the caller can read
    // Location itself.
    EXPECT_EQ(Exchange({server.url("/old")})->responseCode(), 302);
    const auto followed = Exchange({.url = server.url("/old"), .followRedirects = true});
    EXPECT_EQ(followed->responseCode(), 200);
    EXPECT_EQ(followed->body(), "here");
}

TEST_F(Http, StreamsABodyWithProgress) {
    const std::string file(3'000'000, 'x');
    server.Reply("/file", {.body = file, .fault = Fault::StallHalfway});
    std::vector<int64_t> lengths;
    std::string received;
    // The receiver's result is the value after the comma, so it returns true for each piece. The
    // pieces go to it alone, which is why the request's own body is empty at the end.
    const auto request = WebRequest::Send({.url = server.url("/file"),
                                           .onContentLength = [&](int64_t length) { lengths.push_back(length); },
                                           .onData = [&](std::string_view data) { return received += data, true; }});
    // Half of the 3,000,000 bytes is a progress of exactly .5, so the comparison needs no
    // tolerance. The server stays there until Resume, and the wait cannot miss it.
    ASSERT_TRUE(PumpUntil([&] { return request->downloadProgress() == .5f; }));
    server.Resume();
    ASSERT_TRUE(PumpUntil([&] { return request->isDone(); }));
    EXPECT_THAT(lengths, ElementsAre(3'000'000));
    // Compared as a truth value, since a mismatch would otherwise print two strings of three
    // million characters.
    EXPECT_TRUE(received == file);
    EXPECT_EQ(request->body(), "");
}

TEST_F(Http, ABrokenAnswerOrAFailingReceiverIsANetworkError) {
    server.Reply("/reset", {.fault = Fault::Reset});
    server.Reply("/cut", {.body = "half of it", .fault = Fault::CutHalfway});
    server.Reply("/fine", {.body = "fine"});
    EXPECT_EQ(Exchange({server.url("/reset")})->state(), WebRequestState::Failed);
    EXPECT_EQ(Exchange({server.url("/cut")})->state(), WebRequestState::Failed);
    // The lambda needs its written return type: it only throws, so the deduced type would be void,
    // which does not fit a receiver that returns bool. What it throws ends the request and becomes
    // its error text.
    const auto full =
        Exchange({.url = server.url("/fine"), .onData = [](auto) -> bool { throw Base::IOException("disk full"); }});
    EXPECT_TRUE(full->isNetworkError());
    EXPECT_EQ(full->error(), "disk full");
}

/// Keeps what the HTTP layer tells it, one line each.
class HeardLog final : public IHttpLogger {
public:
    explicit HeardLog(HttpLogLevel level) : _level(level) {}

    // The HTTP layer asks for this to decide what to tell. The class itself drops nothing, so a
    // line that is absent from the list was not sent to it.
    HttpLogLevel level() const override { return _level; }
    void Verbose(std::string_view division, std::string_view message) override { Hear("D", division, message); }
    void Information(std::string_view division, std::string_view message) override { Hear("I", division, message); }
    void Warning(std::string_view division, std::string_view message) override { Hear("W", division, message); }
    void Error(std::string_view division, std::string_view message) override { Hear("E", division, message); }
    void Exception(std::string_view division, std::string_view message, std::exception_ptr error) override {
        Hear("X", division, std::string(message) + " (" + Base::MessageOf(error) + ")");
    }

    std::vector<std::string> lines;

private:
    // The mark in front tells which of the five methods was called, so one comparison of the lines
    // checks level, division, text and order together.
    void Hear(std::string_view mark, std::string_view division, std::string_view message) {
        lines.push_back(std::string(mark) + " " + std::string(division) + " " + std::string(message));
    }

    HttpLogLevel _level;
};

TEST_F(Http, TellsItsLoggerHowEachRequestEndedAtTheLevelThatItHears) {
    // The logger is shared by all requests, so the destructor takes it away however the test is
    // left. The loggers set further down replace one another and need no guard of their own.
    const struct Installed {
        explicit Installed(std::shared_ptr<IHttpLogger> logger) { HttpLog::SetLogger(std::move(logger)); }
        ~Installed() { HttpLog::SetLogger(nullptr); }
    } installed(nullptr);
    server.Reply("/bread", {.body = "loaf"});
    server.Reply("/cake", {.status = 404});
    server.Reply("/reset", {.fault = Fault::Reset});
    const auto everything = std::make_shared<HeardLog>(HttpLogLevel::All);
    HttpLog::SetLogger(everything);
    // The query must not reach the log: the expected lines name the address only up to "/bread".
    Exchange({server.url("/bread?token=secret")});
    Exchange({.url = server.url("/cake"), .method = "POST"});
    Exchange({server.url("/reset")});
    Exchange({.url = server.url("/bread"), .onData = [](auto) -> bool { throw Base::IOException("disk full"); }});
    const std::string bread = "GET " + server.url("/bread");
    // An answer with 200 is information and one with 404 a warning, while a network failure is an
    // error. A receiver that throws gives two lines, one with its exception and one for the
    // request that it ended.
    EXPECT_THAT(everything->lines, ElementsAre("D WebRequest Sending " + bread, "I WebRequest " + bread + ": 200 OK",
                                               "D WebRequest Sending POST " + server.url("/cake"),
                                               "W WebRequest POST " + server.url("/cake") + ": 404 Not Found",
                                               "D WebRequest Sending GET " + server.url("/reset"),
                                               testing::StartsWith("E WebRequest GET " + server.url("/reset") + ": "),
                                               "D WebRequest Sending " + bread,
                                               "X WebRequest The receiver of " + bread + " failed (disk full)",
                                               "E WebRequest " + bread + ": disk full"));

    const auto errors = std::make_shared<HeardLog>(HttpLogLevel::Error);
    HttpLog::SetLogger(errors);
    // The 404 would be a warning, which lies below the level of this logger, so only the reset
    // that follows is heard.
    Exchange({server.url("/cake")});
    Exchange({server.url("/reset")});
    EXPECT_THAT(errors->lines, ElementsAre(testing::StartsWith("E WebRequest GET " + server.url("/reset"))));
}

TEST_F(Http, AStalledRequestTimesOutOnTheLoopsClockOrIsAborted) {
    server.Reply("/slow", {.fault = Fault::Stall});
    const auto timed = WebRequest::Send(
        {.url = server.url("/slow"), .timeout = TimeSpan::FromSeconds(10), .connectTimeout = TimeSpan::FromSeconds(1)});
    const auto patient = WebRequest::Send({server.url("/slow")});
    // Once the server has both requests, their connections stand, and the time-out of one second
    // for connecting no longer applies. With the clock moved earlier, it could strike in place of
    // the one under test.
    server.WaitForRequests(2);
    // Nine seconds leave the limit of ten unreached, and one more meets it exactly. The other
    // request was given no time-out and goes on until it is aborted.
    loop.Jump(TimeSpan::FromSeconds(9));
    EXPECT_FALSE(timed->isDone());
    loop.Jump(TimeSpan::FromSeconds(1));
    EXPECT_EQ(timed->state(), WebRequestState::TimedOut);
    patient->Abort();
    EXPECT_EQ(patient->state(), WebRequestState::Aborted);
    EXPECT_TRUE(patient->done().IsCompleted());
}

// The code in hand may begin its request a frame later, however soon the machine comes to it: the clock waits for it,
// and its time-out strikes as long after the wait began as it is.
TEST_F(Http, AStalledRequestBegunAFrameLaterTimesOutAtItsTimeFromTheWaitsBeginning) {
    server.Reply("/slow", {.fault = Fault::Stall});
    std::shared_ptr<WebRequest> request;
    // The request is made only when the loop runs the posted call, so the pointer is still null at
    // first and the condition below has to test it before use.
    Base::FrameLoop::Current().Post(
        [&] { request = WebRequest::Send({.url = server.url("/slow"), .timeout = TimeSpan::FromSeconds(10)}); });
    // Taken before any frame runs, so that the difference at the end would also show time that
    // passed before the request began.
    const TimeSpan begun = loop.virtualClock().Elapsed();
    ASSERT_TRUE(AdvanceWhileStalled(
        loop, server, [&] { return request && request->isDone(); }, TimeSpan::FromMinutes(1)));
    EXPECT_EQ(request->state(), WebRequestState::TimedOut);
    EXPECT_EQ(loop.virtualClock().Elapsed() - begun, TimeSpan::FromSeconds(10));
}

TEST_F(Http, ARequestRunsFromItsStartUntilItEndsInWhicheverState) {
    server.Reply("/slow", {.fault = Fault::Stall});
    // The count is shared by all requests, so the test measures against what was running before
    // it.
    const int before = WebRequest::runningCount();
    const auto stalled = WebRequest::Send({server.url("/slow")});
    const auto answered = WebRequest::Send({server.url("/missing")});
    const auto timed = WebRequest::Send({.url = server.url("/slow"), .timeout = TimeSpan::FromSeconds(1)});
    // Held directly in an optional, so that reset destroys the request at a known point.
    // Destruction has to lower the count just as an answer, a time-out and an abort do.
    std::optional<WebRequest> dropped(WebRequestOptions{server.url("/slow")});
    EXPECT_EQ(WebRequest::runningCount(), before + 4);
    // Each way of ending is taken in turn: the answer leaves three running, the time-out two, the
    // destruction one and the abort none.
    ASSERT_TRUE(PumpUntil([&] { return answered->isDone(); }));
    EXPECT_EQ(WebRequest::runningCount(), before + 3);
    loop.Jump(TimeSpan::FromSeconds(1));
    EXPECT_EQ(timed->state(), WebRequestState::TimedOut);
    EXPECT_EQ(WebRequest::runningCount(), before + 2);
    dropped.reset();
    EXPECT_EQ(WebRequest::runningCount(), before + 1);
    stalled->Abort();
    EXPECT_EQ(WebRequest::runningCount(), before);
}

TEST_F(Http, EveryRequestGivesUpOnAServerThatFallsSilentUnlessItsCallerTakesThatAway) {
    server.Reply("/slow", {.fault = Fault::Stall});
    // Given no time-out at all, a request still ends after 15 seconds of silence: at 14 it runs,
    // at 15 it has timed out. The second request sets both rules to nullopt and outlasts ten more
    // minutes.
    const auto plain = WebRequest::Send({server.url("/slow")});
    const auto ruleless =
        WebRequest::Send({.url = server.url("/slow"), .idleTimeout = std::nullopt, .minimumRate = std::nullopt});
    server.WaitForRequests(2);
    loop.Jump(TimeSpan::FromSeconds(14));
    EXPECT_FALSE(plain->isDone());
    loop.Jump(TimeSpan::FromSeconds(1));
    ASSERT_EQ(plain->state(), WebRequestState::TimedOut);
    EXPECT_EQ(plain->fault(), WebRequestFault::TooSlow);
    // The failure is rethrown to check its type and its whole text, including the line break at
    // the end.
    EXPECT_THAT(
        [&] { std::rethrow_exception(plain->failure()); },
        testing::ThrowsMessage<Base::TimeoutException>("Timed out HTTP request to Url: " + plain->url() + "\n"));
    loop.Jump(TimeSpan::FromMinutes(10));
    EXPECT_FALSE(ruleless->isDone());
    ruleless->Abort();
}

TEST_F(Http, OnlyATrustedCertificateForTheRightHostIsAccepted) {
    for (const Tls tls :
         {Tls::Trusted, Tls::Untrusted, Tls::WrongHost, Tls::Expired, Tls::NotYetValid, Tls::IncompleteChain}) {
        SCOPED_TRACE(static_cast<int>(tls));
        LoopbackServer secure(tls);
        const auto request = Exchange({secure.url("/")});
        EXPECT_EQ(request->isNetworkError(), tls != Tls::Trusted);
        // A web socket is held to the same certificates as a request.
        WebSocket socket({secure.socketUrl()});
        if (tls == Tls::Trusted)
            EXPECT_NO_THROW(socket.OpenAndWait());
        else
            EXPECT_THROW(socket.OpenAndWait(), NetworkException);
        // With a trusted certificate the server sees two requests, the plain one and the socket's
        // handshake. With any of the others it sees none, so nothing of a request is sent before
        // the certificate is accepted.
        EXPECT_EQ(secure.requests().size(), tls == Tls::Trusted ? 2u : 0u);
    }
}

TEST_F(Http, ARefusedCertificateNamesWhyItIsNotTrusted) {
    // An incomplete chain and an unknown root give the same reason, since in both the client finds
    // no issuer that it trusts.
    const std::pair<Tls, TrustFailure> cases[] = {{Tls::Expired, TrustFailure::Expired},
                                                  {Tls::NotYetValid, TrustFailure::NotYetValid},
                                                  {Tls::WrongHost, TrustFailure::OtherName},
                                                  {Tls::IncompleteChain, TrustFailure::UnknownIssuer},
                                                  {Tls::Untrusted, TrustFailure::UnknownIssuer}};
    for (const auto& [tls, reason] : cases) {
        SCOPED_TRACE(static_cast<int>(tls));
        LoopbackServer secure(tls);
        const auto request = Exchange({secure.url("/")});
        EXPECT_EQ(request->fault(), WebRequestFault::Untrusted);
        // The pointer taken from the failure points into the exception, so the exception is kept
        // in a local for as long as the pointer is used.
        const std::exception_ptr failure = request->failure();
        const auto* refused = Base::ErrorAs<UntrustedServerException>(failure);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->reason, reason) << refused->message();
    }
}

TEST_F(Http, AnAnswerLongerThanAllowedIsCutWithAnErrorThatSaysSo) {
    // The limit is 1,048,576 bytes and the long body twice that, so an announced length alone
    // already exceeds it.
    constexpr int64_t Limit = 1 << 20;
    const std::string twoMiB(2 << 20, 'x');
    // The limit has to hold whether the body is kept or streamed, whether its length is announced,
    // chunked or open, and for the head of the answer too. The long header line has 200,000
    // characters, far fewer than the limit, so heads have a smaller bound of their own.
    struct Case {
        const char* path;
        LoopbackReply reply;
        bool streamed;
    } cases[] = {
        {"/endless", {.fault = Fault::Endless}, false},
        {"/endless-chunks", {.headers = {{"Transfer-Encoding", "chunked"}}, .fault = Fault::Endless}, false},
        {"/endless-streamed", {.fault = Fault::Endless}, true},
        {"/announced", {.body = twoMiB}, true},
        {"/endless-head", {.fault = Fault::EndlessHead}, false},
        {"/long-line", {.headers = {{"X-Filler", std::string(200'000, 'h')}}}, false},
    };
    for (const auto& [path, reply, streamed] : cases) {
        server.Reply(path, reply);
        // A body is either kept by the request or delivered to the receiver, so the sum checked
        // below bounds both kinds of case.
        int64_t delivered = 0;
        const auto request =
            Exchange({.url = server.url(path),
                      .maxResponseBytes = Limit,
                      .onData = streamed ? [&](std::string_view data) { return delivered += std::ssize(data), true; }
                                         : std::function<bool(std::string_view)>()});
        EXPECT_EQ(request->fault(), WebRequestFault::TooLarge) << path;
        EXPECT_LE(std::ssize(request->body()) + delivered, Limit) << path;
        EXPECT_TRUE(Base::ErrorAs<ReplyTooLargeException>(request->failure())) << path;
        EXPECT_THAT(request->error(), HasSubstr(server.url(path))) << path;
    }
    // What fits passes, and a check reads only the head of a large file.
    server.Reply("/fits", {.body = std::string(Limit, 'x')});
    // A body of exactly the limit still passes.
    EXPECT_EQ(Exchange({.url = server.url("/fits"), .maxResponseBytes = Limit})->state(), WebRequestState::Finished);
    // The answer to HEAD announces 2 MiB, but no body follows, so the limit does not refuse it.
    EXPECT_EQ(Exchange({.url = server.url("/announced"), .method = "HEAD", .maxResponseBytes = Limit})->contentLength(),
              2 << 20);
    // Without a limit in the options the same 2 MiB come through, so the refusal above was due to
    // the limit.
    EXPECT_EQ(Exchange({server.url("/announced")})->state(), WebRequestState::Finished);
}

TEST_F(Http, AFailureNamesItsCause) {
    LoopbackServer untrusted(Tls::Untrusted), wrongHost(Tls::WrongHost);
    server.Reply("/loop", {302, "", {{"Location", "/loop"}}});
    server.Reply("/file", {302, "", {{"Location", "file:///etc/passwd"}}});
    // One server counts five bytes, the next in line three, and the two bytes left over would begin the next answer.
    server.Reply("/lengths", {200, "bread", {{"Content-Length", "5"}, {"Content-Length", "3"}}});
    // Without a second status line the body reads as an answer of the first version of HTTP.
    server.Reply("/informational", {100, "bread"});
    // The first size is 2^64, one more than 64 bits can hold; the second is 2^64 - 1, which a
    // signed number would take for -1; the third is no number at all.
    for (const char* size : {"10000000000000000", "FFFFFFFFFFFFFFFF", "zz"}) {
        server.Reply("/chunks/" + std::string(size),
                     {200, std::string(size) + "\r\nbread\r\n0\r\n\r\n", {{"Transfer-Encoding", "chunked"}}});
    }
    // A server is made and destroyed just to learn a port on which nothing listens any more, so
    // that connecting to it is refused.
    const int closedPort = [] {
        const LoopbackServer gone;
        return gone.port();
    }();
    // Each case gives the fault and the exception type that must go with it, as callers may look
    // at either.
    struct Case {
        std::string url;
        WebRequestFault fault;
        bool (*isKind)(const std::exception_ptr&);
    } cases[] = {
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/", WebRequestFault::Unreachable,
         &IsA<UnreachableException>},
        {untrusted.url("/"), WebRequestFault::Untrusted, &IsA<UntrustedServerException>},
        {wrongHost.url("/"), WebRequestFault::Untrusted, &IsA<UntrustedServerException>},
        {server.url("/loop"), WebRequestFault::Redirect, &IsA<RedirectRefusedException>},
        {server.url("/file"), WebRequestFault::Redirect, &IsA<RedirectRefusedException>},
        {server.url("/chunks/10000000000000000"), WebRequestFault::Malformed, &IsA<MalformedAnswerException>},
        {server.url("/chunks/FFFFFFFFFFFFFFFF"), WebRequestFault::Malformed, &IsA<MalformedAnswerException>},
        {server.url("/chunks/zz"), WebRequestFault::Malformed, &IsA<MalformedAnswerException>},
        {server.url("/lengths"), WebRequestFault::Malformed, &IsA<MalformedAnswerException>},
        {server.url("/informational"), WebRequestFault::Malformed, &IsA<MalformedAnswerException>},
    };
    for (const auto& [url, fault, isKind] : cases) {
        // Redirects are followed in every case, as the loop and the file address become faults
        // only then. Asked for without that, as at the end, the loop is a plain 302 with no
        // failure.
        const auto request = Exchange({.url = url, .followRedirects = true});
        EXPECT_EQ(request->fault(), fault) << url;
        EXPECT_TRUE(isKind(request->failure())) << url << ": " << Base::MessageOf(request->failure());
        EXPECT_THAT(Base::MessageOf(request->failure()), HasSubstr(url));
    }
    EXPECT_EQ(Exchange({server.url("/loop")})->failure(), nullptr);
}

TEST_F(Http, AHostIsResolvedAndPinged) {
    const auto addresses = Network::ResolveHost("localhost");
    const auto near = Network::Ping("127.0.0.1");
    const auto nowhere = Network::Ping("not an address");
    // All three run at once, and the frame loop has to turn for them to complete.
    ASSERT_TRUE(PumpUntil([&] { return addresses.IsCompleted() && near.IsCompleted() && nowhere.IsCompleted(); }));
    EXPECT_EQ(addresses.Result().front(), "127.0.0.1");
    EXPECT_GT(near.Result(), 0);
    // A name that cannot be pinged gives -1 as its time, not an exception.
    EXPECT_EQ(nowhere.Result(), -1);
}

TEST(Url, IsTakenApartAndPutTogether) {
    Url url = Url::Parse("wss://[::1]:8443/maps/en%20us.bin?v=2#top");
    // The fragment after "#" is dropped, the query loses its question mark, and the path keeps its
    // percent signs undecoded.
    EXPECT_EQ(url, (Url{"wss", "[::1]", 8443, "/maps/en%20us.bin", "v=2"}));
    EXPECT_EQ(url.lastSegment(), "en%20us.bin");
    // A path set without its slash gets one when the address is put together, so it does not run
    // into the port.
    url.path = "auth";
    EXPECT_EQ(url.ToString(), "wss://[::1]:8443/auth?v=2");
    EXPECT_EQ(Url::Parse("https://example.test").portOrDefault(), 443);
    EXPECT_FALSE(Url::TryParse("example.test/relative"));
}

class Sockets : public LoopTest {
protected:
    // A second call replaces the socket, which destroys the former one. The events and the reason
    // of the former stay, so a test that opens again has to clear them first or WaitForClose
    // returns at once.
    WebSocket& Open(WebSocketOptions options) {
        socket.emplace(
            std::move(options),
            WebSocketHandlers{[this] { events.push_back("open"); },
                              [this](const WebSocketMessage& message) {
                                  // The kind of the message picks its letter: T for text, B for
                                  // binary and P for a ping. The letters must stay in the order of
                                  // the kinds.
                                  events.push_back("TBP"[static_cast<int>(message.kind)] + (":" + message.data));
                              },
                              [this](std::exception_ptr error) {
                                  events.push_back("error");
                                  errorMessage = Base::MessageOf(error);
                              },
                              [this](uint16_t code, const std::string& reason) {
                                  events.push_back("close " + std::to_string(code));
                                  // An empty reason is still a value, so the optional tells a
                                  // close without a reason from no close yet.
                                  closeReason = reason;
                              }});
        socket->Open();
        return *socket;
    }

    void WaitForClose() {
        ASSERT_TRUE(PumpUntil([&] { return closeReason.has_value(); }));
    }

    LoopbackServer server;
    std::vector<std::string> events;
    std::optional<std::string> closeReason;
    std::string errorMessage;
    // Declared last and so destroyed first: its handlers use the members above, which have to
    // outlive it.
    std::optional<WebSocket> socket;
};

/// A flooding peer runs on threads of its own, so this lets it go on while no frame runs and no game time passes.
void LetTheFloodPileUp() { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }

TEST_F(Sockets, DeliverMessagesInOrderPingAndReportThePeersClose) {
    Open({.url = server.socketUrl("/push"), .headers = {{"token", "secret"}}, .pingPeriod = TimeSpan::FromSeconds(1)});
    const auto peer = server.WaitForSocket();
    EXPECT_EQ(peer->request().Header("token"), "secret");
    ASSERT_TRUE(PumpUntil([&] { return socket->isOpen(); }));
    // One ping period passes on the virtual clock, and exactly one ping reaches the peer.
    loop.Jump(TimeSpan::FromSeconds(1));
    ASSERT_TRUE(PumpUntil([&] { return peer->seen().pings == 1; }));

    peer->SendText("one");
    peer->SendPing();
    peer->SendBinary("two");
    // The three fragments arrive as the single message "three". The peer's ping keeps its place
    // between the messages around it.
    peer->SendFragments({"th", "r", "ee"});
    peer->Close(1001, "bye");
    WaitForClose();
    EXPECT_THAT(events, ElementsAre("open", "T:one", "P:", "B:two", "T:three", "close 1001"));
    EXPECT_EQ(closeReason, "bye");
}

TEST_F(Sockets, ARefusedHandshakeIsAnError) {
    server.Reply("/", {403});
    Open({server.socketUrl()});
    WaitForClose();
    // No "open" comes before the error. The 1006 is the code that WebSocket keeps for a link that
    // ended without a closing frame.
    EXPECT_THAT(events, ElementsAre("error", "close 1006"));
}

TEST_F(Sockets, ADroppedLinkIsAnError) {
    Open({server.socketUrl()});
    server.WaitForSocket()->Drop();
    WaitForClose();
    EXPECT_THAT(events, ElementsAre("open", "error", "close 1006"));
}

TEST_F(Sockets, AClosingCodeBeyondThoseOfWebSocketIsAnError) {
    // Beast itself refuses the reserved codes below 5000.
    size_t attempt = 0;
    for (const uint16_t code : {4999, 5000, 65535}) {
        events.clear();
        closeReason.reset();
        Open({server.socketUrl()});
        // The server keeps its earlier sockets, so each pass waits for the next index and not for
        // the one already closed.
        server.WaitForSocket(attempt++)->Close(code, "odd");
        WaitForClose();
        if (code < 5000) {
            EXPECT_THAT(events, ElementsAre("open", "close 4999"));
        } else {
            EXPECT_THAT(events, ElementsAre("open", "error", "close 1006")) << code;
            EXPECT_THAT(errorMessage, HasSubstr("The peer closed with the code " + std::to_string(code) + ","));
        }
    }
}

TEST_F(Sockets, ACloseIsConfirmedOrGivenUp) {
    for (const bool peerConfirms : {true, false}) {
        events.clear();
        closeReason.reset();
        Open({.url = server.socketUrl(), .closeTimeout = TimeSpan::FromMilliseconds(peerConfirms ? 5000 : 20)});
        // The second pass opens the server's second socket, hence the index 1. That peer ignores
        // the close, so only the short time-out of 20 milliseconds can end the wait, and the code
        // is 1006 where a confirmed close gives 1000.
        const auto peer = server.WaitForSocket(peerConfirms ? 0 : 1);
        if (!peerConfirms) peer->IgnoreClose();
        ASSERT_TRUE(PumpUntil([&] { return socket->isOpen(); }));
        socket->CloseAndWait();
        WaitForClose();
        EXPECT_EQ(events.back(), peerConfirms ? "close 1000" : "close 1006");
    }
}

TEST_F(Sockets, DestroyingOneSendsItsCloseAndEndsAStalledOpening) {
    Open({server.socketUrl()});
    ASSERT_TRUE(PumpUntil([&] { return socket->isOpen(); }));
    socket->Close();
    server.Reply("/", {.fault = Fault::Stall});
    // Opening again destroys the first socket right after its Close, and yet its closing frame has
    // to reach the server, as the wait below checks.
    Open({server.socketUrl()});
    // The second handshake is now in the server's hands and will not be answered. Without this
    // wait the socket might be destroyed before it had begun to open.
    server.WaitForRequests(2);
    socket.reset();
    EXPECT_TRUE(PumpUntil([&] { return server.sockets()[0]->seen().closeCode == 1000; }));
    // A destroyed socket calls no handler any more, so neither of the two has reported a close.
    EXPECT_FALSE(closeReason);
}

TEST_F(Sockets, TunnelThroughAProxyAndCallBackOnTheirOwnThread) {
    LoopbackServer secure(Tls::Trusted);
    // Written on the socket's thread and read on this one, hence atomic. A default id belongs to
    // no thread, which lets the wait below tell that the handler has run.
    std::atomic<std::thread::id> caller;
    WebSocket threaded({.url = secure.socketUrl(),
                        .proxy = WebSocketProxy{server.url(), "ann", "pw"},
                        .events = WebSocketEvents::OnSocketThread},
                       {.onMessage = [&](const WebSocketMessage&) { caller = std::this_thread::get_id(); }});
    threaded.OpenAndWait();
    secure.sockets().at(0)->SendText("hello");
    ASSERT_TRUE(PumpUntil([&] { return caller != std::thread::id(); }));
    EXPECT_NE(caller, std::this_thread::get_id());
    // The credentials go to the proxy, the plain server here, while the message came from the
    // secure server at the far end of the tunnel.
    EXPECT_EQ(server.requests().at(0).Header("Proxy-Authorization"), "Basic YW5uOnB3");
}

TEST_F(Sockets, AFloodComesAFramesShareAtATime) {
    Open({.url = server.socketUrl(), .maxWaitingMessages = 4});
    const auto peer = server.WaitForSocket();
    ASSERT_TRUE(PumpUntil([&] { return socket->isOpen(); }));
    peer->Flood(std::string(100, 'x'));
    for (int frame = 0; frame < 3; ++frame) {
        LetTheFloodPileUp();
        // Cleared before each frame, so that the size afterwards is what a single frame delivered,
        // at most the 4 messages allowed to wait.
        events.clear();
        loop.Frames(1);
        EXPECT_LE(events.size(), 4u);
    }
    ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }));
    EXPECT_TRUE(socket->isOpen());
}

TEST_F(Sockets, NothingIsReadWhileTheHandlersHoldTheirShare) {
    // Messages of 600 bytes: four of them reach the bound on messages, two the one on bytes.
    for (const auto& [maxMessages, maxBytes, held] : {std::tuple{4, 1 << 20, 4}, std::tuple{100, 1000, 2}}) {
        // The handler runs on the socket's thread, so the list is locked. Both are declared before
        // the socket and so outlive it.
        std::mutex mutex;
        std::vector<WebSocketMessage> holding;
        const auto heldNow = [&] {
            const std::lock_guard lock(mutex);
            return holding.size();
        };
        WebSocket threaded({.url = server.socketUrl(),
                            .events = WebSocketEvents::OnSocketThread,
                            .maxWaitingMessages = static_cast<size_t>(maxMessages),
                            .maxWaitingBytes = static_cast<size_t>(maxBytes)},
                           {.onMessage = [&](const WebSocketMessage& message) {
                               const std::lock_guard lock(mutex);
                               // The stored copy keeps the message's share of the bounds taken for
                               // as long as it lives. With 1000 bytes allowed, one message of 600
                               // leaves room and a second is let in; the 1200 then held stop the
                               // reading.
                               holding.push_back(message);
                           }});
        threaded.OpenAndWait();
        server.sockets().back()->Flood(std::string(600, 'x'));
        ASSERT_TRUE(PumpUntil([&] { return heldNow() >= static_cast<size_t>(held); }));
        // The peer goes on sending meanwhile, so a count that stays the same shows that the
        // reading has stopped and was not merely slow.
        LetTheFloodPileUp();
        EXPECT_EQ(heldNow(), static_cast<size_t>(held));
        // Letting go of one lets the next in.
        {
            // The lock ends with this inner block, because heldNow takes the same mutex and would
            // otherwise wait for itself.
            const std::lock_guard lock(mutex);
            holding.erase(holding.begin());
        }
        EXPECT_TRUE(PumpUntil([&] { return heldNow() == static_cast<size_t>(held); }));
        // The lock is declared after the socket and is released before the socket is destroyed, so
        // a handler still waiting for the mutex can finish.
        const std::lock_guard lock(mutex);
        holding.clear();
    }
}

TEST_F(Sockets, ACloseIsConfirmedWhileTheHandlersHoldTheirShare) {
    std::mutex mutex;
    std::vector<WebSocketMessage> holding;
    std::vector<std::string> ends;
    WebSocket threaded({.url = server.socketUrl(),
                        .events = WebSocketEvents::OnSocketThread,
                        .closeTimeout = TimeSpan::FromSeconds(60),
                        .maxWaitingMessages = 2},
                       {.onMessage =
                            [&](const WebSocketMessage& message) {
                                const std::lock_guard lock(mutex);
                                holding.push_back(message);
                            },
                        .onError =
                            [&](std::exception_ptr) {
                                const std::lock_guard lock(mutex);
                                ends.push_back("error");
                            },
                        .onClose =
                            [&](uint16_t code, const std::string&) {
                                const std::lock_guard lock(mutex);
                                ends.push_back(std::to_string(code));
                            }});
    threaded.OpenAndWait();
    server.sockets().back()->Flood("x");
    ASSERT_TRUE(PumpUntil([&] {
        const std::lock_guard lock(mutex);
        return holding.size() == 2;
    }));
    // Both places are held and stay held, and the flood goes on. The closing handshake must still
    // get through, and long before its 60 seconds are over: a close that was given up would not
    // tell 1000.
    threaded.Close();
    // The end is told on the socket's own thread, so it is waited for rather than taken to come with the state.
    ASSERT_TRUE(PumpUntil([&] {
        const std::lock_guard lock(mutex);
        return !ends.empty();
    }));
    ASSERT_TRUE(PumpUntil([&] { return !threaded.isOpen(); }));
    const std::lock_guard lock(mutex);
    EXPECT_THAT(ends, ElementsAre("1000"));
}

TEST_F(Sockets, AMessageLongerThanAllowedEndsTheSocket) {
    Open({.url = server.socketUrl(), .maxMessageBytes = 1000});
    const auto peer = server.WaitForSocket();
    // Exactly 1000 bytes still pass, and one more ends the socket. Its own side reports 1006,
    // while the peer is told 1009, the code for a message too big.
    peer->SendText(std::string(1000, 'a'));
    peer->SendText(std::string(1001, 'b'));
    WaitForClose();
    EXPECT_THAT(events, ElementsAre("open", "T:" + std::string(1000, 'a'), "error", "close 1006"));
    EXPECT_THAT(errorMessage, HasSubstr("A message was longer than the 1000 bytes allowed."));
    EXPECT_TRUE(PumpUntil([&] { return peer->seen().closeCode == 1009; }));
}

TEST_F(Sockets, PingsBesideAnUnfinishedMessageComeAFramesShareAtATimeAndMayNotPileUp) {
    Open({.url = server.socketUrl(), .maxWaitingMessages = 2});
    const auto peer = server.WaitForSocket();
    // The socket counts as open a moment before its thread hands over the event that says so.
    ASSERT_TRUE(PumpUntil([&] { return !events.empty(); }));
    ASSERT_THAT(events, ElementsAre("open"));
    // The first part of a message, and pings that the client answers but cannot hold back.
    peer->SendRaw("\x01\x02hi");
    for (int i = 0; i < 5; ++i) peer->SendPing();
    // No frame runs here, so the pongs come from the socket's own thread and do not wait for the
    // game to handle the pings.
    ASSERT_TRUE(WaitWithoutFrames([&] { return peer->seen().pongs == 5; }));
    // "open" and two pings make 3 events, two more pings 5, and the fifth ping 6; the last frame
    // adds nothing.
    for (const size_t count : {3u, 5u, 6u, 6u}) {
        loop.Frames(1);
        EXPECT_EQ(events.size(), count);
    }
    for (int i = 0; i < 20; ++i) peer->SendPing();
    // Either all pongs have come, 5 + 20 = 25, or the client has cut the link before that. Since
    // no frame takes the waiting pings away, they pass the bound of 8.
    ASSERT_TRUE(WaitWithoutFrames([&] { return peer->seen().pongs == 25 || !peer->seen().isConnected; }));
    WaitForClose();
    EXPECT_EQ(events.back(), "close 1006");
    EXPECT_THAT(errorMessage, HasSubstr("More than 8 messages waited to be handled."));
}

/// How a peer behaves between two of the client's pings.
enum class Peer { Silent, LeavesAMessageUnfinished, DripsAMessage, AnswersButLeavesAMessageUnfinished, Answers, Sends };

// Adds the parameter to the socket fixture, so that each kind of peer runs as a test of its own.
class PeerOfSockets : public Sockets, public testing::WithParamInterface<Peer> {};

TEST_P(PeerOfSockets, IsTakenForGoneAfterThreeUnansweredPings) {
    const Peer peerDoes = GetParam();
    // Answering pings is not enough to count as alive: a peer that answers but leaves a message
    // unfinished is given up like a silent one.
    const bool answers = peerDoes == Peer::Answers || peerDoes == Peer::AnswersButLeavesAMessageUnfinished;
    Open({.url = server.socketUrl(), .pingPeriod = TimeSpan::FromSeconds(1)});
    const auto peer = server.WaitForSocket();
    ASSERT_TRUE(PumpUntil([&] { return socket->isOpen(); }));
    if (!answers) peer->IgnorePings();
    if (peerDoes == Peer::DripsAMessage) peer->SendRaw("\x81\x7e\x01\x00x");
    if (peerDoes == Peer::LeavesAMessageUnfinished || peerDoes == Peer::AnswersButLeavesAMessageUnfinished)
        peer->SendRaw("\x01\x02hi");
    // The client answers a ping of the peer only after it has read all that came before.
    int pongs = 0;
    // A pong proves that the client has read what the peer sent earlier, so the clock does not
    // move while something is still on its way. The count of pongs is carried from call to call.
    const auto readAll = [&] {
        peer->SendPing();
        ASSERT_TRUE(PumpUntil([&] { return peer->seen().pongs == pongs + 1; }));
        ++pongs;
    };
    // Within the dripping frame, a ping would be part of it.
    if (peerDoes != Peer::DripsAMessage) readAll();

    // Eight periods are well beyond the three pings allowed, so a peer that lasts through them is
    // taken for alive. The loop ends early once the socket has closed.
    for (int ping = 1; ping <= 8 && !closeReason; ++ping) {
        loop.Jump(TimeSpan::FromSeconds(1));
        // At the fourth period a peer that was given up gets a close in place of another ping, so
        // the wait accepts either.
        ASSERT_TRUE(PumpUntil([&] { return peer->seen().pings == ping || closeReason; }));
        // One byte after each ping keeps the link busy without ever finishing the message.
        if (peerDoes == Peer::DripsAMessage) peer->SendRaw("x");
        // This peer answers no ping, but its whole messages count as signs of life, and the socket
        // stays open.
        if (peerDoes == Peer::Sends) {
            peer->SendText(std::to_string(ping));
            ASSERT_TRUE(PumpUntil([&] { return events.back() == "T:" + std::to_string(ping); }));
        }
        if (answers && !closeReason) readAll();
    }
    if (peerDoes == Peer::Answers || peerDoes == Peer::Sends) {
        EXPECT_FALSE(closeReason);
        EXPECT_TRUE(socket->isOpen());
        return;
    }
    WaitForClose();
    EXPECT_EQ(peer->seen().pings, 3);
    // The peer's own pings from readAll appear among the events for only some of the peers, so
    // they are taken out before the comparison.
    std::erase(events, "P:");
    EXPECT_THAT(events, ElementsAre("open", "error", "close 1006"));
    // Whether the dripping frame had begun when the first ping went out, the peer cannot tell.
    const std::string why = errorMessage.substr(errorMessage.find(": ") + 2);
    if (peerDoes == Peer::Silent) EXPECT_EQ(why, "The peer answered none of the last 3 pings.");
    if (peerDoes == Peer::DripsAMessage) EXPECT_THAT(why, testing::EndsWith("the last 3 pings."));
    if (peerDoes == Peer::LeavesAMessageUnfinished || peerDoes == Peer::AnswersButLeavesAMessageUnfinished)
        EXPECT_EQ(why, "The peer left a message unfinished through the last 3 pings.");
}

std::string NameOf(const testing::TestParamInfo<Peer>& peer) {
    // The names stand in the order of the enumerators, whose values index them. They become parts
    // of test names, so they hold letters only.
    constexpr std::array Names = {"Silent",        "LeavesAMessageUnfinished",
                                  "DripsAMessage", "AnswersButLeavesAMessageUnfinished",
                                  "Answers",       "Sends"};
    return Names.at(static_cast<size_t>(peer.param));
}

// The peers are listed by hand, so a new enumerator is tested only once it is added here and to
// the names above.
INSTANTIATE_TEST_SUITE_P(Each, PeerOfSockets,
                         testing::Values(Peer::Silent, Peer::LeavesAMessageUnfinished, Peer::DripsAMessage,
                                         Peer::AnswersButLeavesAMessageUnfinished, Peer::Answers, Peer::Sends),
                         NameOf);

}  // namespace
}  // namespace Engine
