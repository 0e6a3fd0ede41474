/*
 * Runs three HTTP agents against a server on the loopback interface and pins where each reports
 * trouble: by throwing from the send, by failing the task, or by an error held beside the answer.
 * A test sets the server's replies, sends a request and pumps the loop until the operation's task
 * completes. Time-outs run on a virtual clock while requests travel in real time, so the time-out
 * tests wait until the server has the request before they move the clock. The last test sends
 * nothing and checks the text form of the records.
 */
#include "backend/online/http_operations.h"

#include <gmock/gmock.h>

#include "engine/net/web_request.h"
#include "support/loop/virtual_loop.h"
#include "support/loopback/loopback_server.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

using namespace std::chrono_literals;
using namespace Testing;
using testing::HasSubstr;

class HttpOperations : public LoopTest {
protected:
    /// An exchange that outlived its operation ends before the next test, whose clock would wait for it.
    void TearDown() override {
        // Stalled replies are released first, since an exchange still waiting for one could keep
        // the count of running requests above zero.
        server.Resume();
        EXPECT_TRUE(PumpUntil([] { return Engine::WebRequest::runningCount() == 0; }));
    }

    // Pumps the loop until the task ends, as the answer comes in through it. If the task failed,
    // its error is thrown from here.
    std::shared_ptr<const IHttpResponse> Answer(const std::shared_ptr<IHttpOperation>& operation) {
        const HttpResponseTask task = operation->task();
        EXPECT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
        return task.Result();
    }

    // Gives the text of the error of type E that the task failed with. A task that succeeds adds a
    // test failure and gives an empty text, while an error of another type passes through to the
    // caller.
    template <class E>
    std::string FailureOf(const HttpResponseTask& task) {
        EXPECT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
        try {
            task.Result();
        } catch (const E& error) {
            return error.what();
        }
        ADD_FAILURE() << "no failure of the expected kind";
        return {};
    }

    LoopbackServer server;
    // The URL needs the server's port, so `server` must be declared first. The body is four bytes
    // long, which a check of Content-Length below relies on.
    const HttpRequestRecord post{server.url("/shelf"), "POST", {{"x-shop", "bakery"}}, "buns"};
};

TEST_F(HttpOperations, AnAnswerAfterTheTimeOutChangesNothing) {
    server.Reply("/shelf", {200, "late buns", {}, Fault::Stall});
    // Each agent is a temporary that is gone once its send returns, so the operation has to run on
    // without it.
    const struct {
        std::string agent;
        std::function<std::shared_ptr<IHttpOperation>()> send;
    } agents[] = {
        {"callback", [&] { return CallbackHttpAgent().SendHttpRequest(post, 2); }},
        {"runtime", [&] { return RuntimeWebRequestHttpAgent().SendHttpRequest(post, 2); }},
    };
    size_t sent = 0;
    for (const auto& [agent, send] : agents) {
        SCOPED_TRACE(agent);
        const std::shared_ptr<IHttpOperation> operation = send();
        EXPECT_EQ(operation->timeout(), 2);
        EXPECT_EQ(operation->originalRequest().body(), "buns");
        const HttpResponseTask task = operation->task();
        // The server's count runs on across both agents, so the second waits for 2. Moving the
        // clock before the request has arrived could time out an exchange that never reached the
        // stall.
        server.WaitForRequests(++sent);
        // The two steps bracket the time-out of 2 seconds: the task is still open at 1.9 seconds
        // and must have failed by 2.1.
        loop.Advance(1900ms);
        EXPECT_FALSE(task.IsCompleted());
        loop.Advance(200ms);
        EXPECT_THAT(FailureOf<Base::TimeoutException>(task), HasSubstr(server.url("/shelf")));
        // The held reply is let go and given five frames to come in. The same task is then read
        // again and must still hold its time-out.
        server.Resume();
        loop.Frames(5);
        EXPECT_THAT(FailureOf<Base::TimeoutException>(task), HasSubstr("timed out"));
    }
}

TEST_F(HttpOperations, TheEngineAgentEndsAStalledRequestAtItsTimeOut) {
    server.Reply("/shelf", {200, "late buns", {}, Fault::Stall});
    const HttpResponseTask task = EngineWebRequestHttpAgent().SendHttpRequest(post, 2)->task();
    server.WaitForRequests(1);
    loop.Advance(1900ms);
    EXPECT_FALSE(task.IsCompleted());
    loop.Advance(200ms);
    ASSERT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
    // This agent completes the task with an answer even when the request timed out, so the error
    // is taken from the answer and not thrown by the task.
    EXPECT_THAT([&] { std::rethrow_exception(task.Result()->error()); },
                testing::ThrowsMessage<EngineWebRequestException>(HasSubstr("isNetworkError True")));
}

TEST_F(HttpOperations, TheRuntimeAgentTimesOutWithItsOwnWords) {
    server.Reply("/shelf", {200, "late buns", {}, Fault::Stall});
    const HttpResponseTask task = RuntimeWebRequestHttpAgent().SendHttpRequest(post, 1)->task();
    server.WaitForRequests(1);
    loop.Advance(1100ms);
    // The whole message is compared, so both its wording and the address at its end are fixed.
    EXPECT_EQ(FailureOf<Base::TimeoutException>(task), "HTTP request timed out, url: " + server.url("/shelf"));
    server.Resume();
}

TEST_F(HttpOperations, AServerThatCannotBeReachedFailsTheTaskWithTheExchangesOwnError) {
    // The server lives only inside the lambda. Once it is destroyed, its port is one on which
    // nothing listens.
    const int closedPort = [] { return LoopbackServer().port(); }();
    const HttpRequestRecord nowhere{"http://127.0.0.1:" + std::to_string(closedPort) + "/shelf", "POST", {}, "buns"};
    for (const std::shared_ptr<IHttpAgent>& agent :
         {std::shared_ptr<IHttpAgent>(std::make_shared<CallbackHttpAgent>()),
          std::shared_ptr<IHttpAgent>(std::make_shared<RuntimeWebRequestHttpAgent>())}) {
        // The failure must be of the unreachable kind, not a time-out, and must name the address
        // that was tried.
        EXPECT_THAT(FailureOf<Engine::UnreachableException>(agent->SendHttpRequest(nowhere, 10)->task()),
                    HasSubstr(nowhere.url()));
    }
}

TEST_F(HttpOperations, TheCallbackAgentTakesOnlyAPostAndOneValuePerHeader) {
    const HttpRequestRecord get{server.url("/shelf"), "GET", {}, std::nullopt};
    // The refusal is thrown by the send itself, before there is a task, and no request goes out.
    EXPECT_THAT([&] { CallbackHttpAgent().SendHttpRequest(get, 10); },
                testing::ThrowsMessage<Base::NotSupportedException>(HasSubstr("GET")));
    EXPECT_TRUE(server.requests().empty());

    // The replies are used in turn: the first send gets one X-Shelf header and the second gets
    // two.
    server.Script("/shelf",
                  {{200, "one", {{"X-Shelf", "top"}}}, {200, "two", {{"X-Shelf", "top"}, {"X-Shelf", "low"}}}});
    const auto answer = Answer(CallbackHttpAgent().SendHttpRequest(post, 10));
    EXPECT_EQ(answer->error(), nullptr);
    EXPECT_EQ(answer->headers().At("X-Shelf"), "top");
    EXPECT_EQ(answer->body(), "one");
    EXPECT_EQ(server.requests()[0].Header("Content-Length"), "4");
    EXPECT_EQ(server.requests()[0].Header("x-shop"), "bakery");
    // A repeated header fails the task rather than losing a value, and the message shows both
    // values joined by a comma.
    EXPECT_THAT(FailureOf<Base::NotSupportedException>(CallbackHttpAgent().SendHttpRequest(post, 10)->task()),
                AllOf(HasSubstr("X-Shelf"), HasSubstr("top,low")));
}

TEST_F(HttpOperations, TheRuntimeAgentKeepsTheHeadersThatSteerIt) {
    // The reply starts with the UTF-8 byte order mark, which must be gone from the body that is
    // read. The literal is split because the f of "fresh" would otherwise count as another hex
    // digit of the escape before it.
    server.Reply("/shelf", {200,
                            "\xEF\xBB\xBF"
                            "fresh"});
    // "bread & buns" is 12 bytes long, so the given Content-Length agrees with the body and is
    // accepted.
    const HttpRequestRecord typed{
        server.url("/shelf"), "POST", {{"Content-Type", "application/json"}, {"Content-Length", "12"}}, "bread & buns"};
    const auto answer = Answer(RuntimeWebRequestHttpAgent().SendHttpRequest(typed, 10));
    EXPECT_EQ(answer->statusCode(), 200);
    EXPECT_EQ(answer->error(), nullptr);
    EXPECT_EQ(answer->body(), "fresh");
    const LoopbackRequest seen = server.requests().at(0);
    EXPECT_EQ(seen.Header("Content-Type"), "application/json");
    EXPECT_EQ(seen.Header("Content-Length"), "12");
    EXPECT_EQ(seen.body, "bread & buns");
    EXPECT_EQ(seen.Header("Connection"), "close");

    // These headers may not be set by the caller. The refusal comes through the task and names the
    // header.
    for (const auto& [name, value] : {std::pair{"Range", "bytes=0-1"}, {"Host", "example.com"}}) {
        const HttpRequestRecord reserved{server.url("/shelf"), "POST", {{name, value}}, "buns"};
        EXPECT_THAT(
            FailureOf<Base::NotSupportedException>(RuntimeWebRequestHttpAgent().SendHttpRequest(reserved, 10)->task()),
            HasSubstr(name));
    }
    // The whole body goes out whatever the header says, so only the body's own length is taken.
    const struct {
        std::string name, value;
        std::optional<std::string> body;
    } lengths[] = {
        {"Content-Length", "twelve", "buns"},      {"Content-Length", "5", "bread and buns"},
        {"content-length", "5", "bread and buns"}, {"CONTENT-LENGTH", "-4", "buns"},
        {"Content-Length", "12", std::nullopt},
    };
    // The header's name is matched in any letter case. A length of 5 for the 14 bytes of "bread
    // and buns" is refused rather than cutting the body to "bread", and a length without a body is
    // refused too.
    for (const auto& [name, value, body] : lengths) {
        SCOPED_TRACE(name + ": " + value);
        const HttpRequestRecord wrong{server.url("/shelf"), "POST", {{name, value}}, body};
        EXPECT_FALSE(
            FailureOf<Base::Exception>(RuntimeWebRequestHttpAgent().SendHttpRequest(wrong, 10)->task()).empty());
    }
    // The two reserved headers and the five lengths were refused before sending, so the server has
    // seen only the first request.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpOperations, TheRuntimeAgentFollowsNoRedirectAndCountsItAsAnError) {
    // Only a status of success is an answer without an error; a redirect is handed back as it came.
    server.Reply("/shelf", {302, "moved", {{"Location", server.url("/stall")}}});
    // An agent that followed the redirect would come back with this answer, and the server would
    // have counted two requests.
    server.Reply("/stall", {200, "buns"});
    const auto moved = Answer(RuntimeWebRequestHttpAgent().SendHttpRequest(post, 10));
    EXPECT_EQ(moved->statusCode(), 302);
    EXPECT_EQ(moved->headers().At("Location"), server.url("/stall"));
    EXPECT_EQ(moved->body(), "moved");
    // Rethrowing a null exception pointer is undefined behaviour, so the test stops here if there
    // is no error.
    ASSERT_NE(moved->error(), nullptr);
    EXPECT_THAT([&] { std::rethrow_exception(moved->error()); },
                testing::ThrowsMessage<Base::IOException>(HasSubstr("(302)")));
    EXPECT_EQ(server.requests().size(), 1u);

    // Success is not limited to status 200: a 204 with no content also carries no error.
    server.Reply("/shelf", {204, ""});
    EXPECT_EQ(Answer(RuntimeWebRequestHttpAgent().SendHttpRequest(post, 10))->error(), nullptr);
}

TEST_F(HttpOperations, TheEngineAgentGivesAnErrorBesideEveryAnswer) {
    server.Reply("/shelf", {404, "sold out"});
    const auto missing = Answer(EngineWebRequestHttpAgent().SendHttpRequest(post, 10));
    EXPECT_EQ(missing->statusCode(), 404);
    EXPECT_EQ(missing->body(), "sold out");
    // The two flags tell a refusal by the server from a connection that failed. Here the server
    // did answer, so only `isHttpError` is set.
    EXPECT_THAT([&] { std::rethrow_exception(missing->error()); },
                testing::Throws<EngineWebRequestException>(
                    testing::AllOf(testing::Field(&EngineWebRequestException::isHttpError, true),
                                   testing::Field(&EngineWebRequestException::isNetworkError, false),
                                   testing::Field(&EngineWebRequestException::statusCode, 404))));
    EXPECT_EQ(server.requests()[0].method, "POST");
    // The request gave no content type, so this is the agent's default for one with a body. A
    // request without a body gets a different default below.
    EXPECT_EQ(server.requests()[0].Header("Content-Type"), "application/octet-stream");

    const HttpRequestRecord empty{server.url("/shelf"), "DELETE", {}, std::nullopt};
    Answer(EngineWebRequestHttpAgent().SendHttpRequest(empty, 10));
    EXPECT_EQ(server.requests()[1].method, "DELETE");
    EXPECT_EQ(server.requests()[1].Header("Content-Type"), "application/x-www-form-urlencoded");

    // Nothing is expected to listen on port 1. The tasks of the other two agents fail in such a
    // case, while this one gives an answer with status 0 and a network error.
    const HttpRequestRecord nowhere{"http://127.0.0.1:1/shelf", "POST", {}, "buns"};
    const auto unreachable = Answer(EngineWebRequestHttpAgent().SendHttpRequest(nowhere, 10));
    EXPECT_EQ(unreachable->statusCode(), 0);
    EXPECT_THAT(
        [&] { std::rethrow_exception(unreachable->error()); },
        testing::Throws<EngineWebRequestException>(testing::Field(&EngineWebRequestException::isNetworkError, true)));

    const HttpRequestRecord malformed{"no address", "POST", {}, "buns"};
    // An address that cannot be parsed throws from the send, so no task exists to carry the error.
    EXPECT_THROW(EngineWebRequestHttpAgent().SendHttpRequest(malformed, 10), Base::FormatException);
}

TEST_F(HttpOperations, RecordsReadAsTheTransportWritesThem) {
    HttpRequestRecord request{"http://shop.example/shelf?row=2#top", "POST", {{"x-shop", "bakery"}}, "buns"};
    // The host and the fragment are left out and the query stays. A body is followed by a blank
    // line of its own.
    EXPECT_EQ(request.ToString(), "POST /shelf?row=2 HTTP\nx-shop: bakery\n\nbuns\n\n");
    request.SetBody(std::nullopt);
    request.SetHeaders({});
    EXPECT_EQ(request.ToString(), "POST /shelf?row=2 HTTP\n\n");
    const HttpResponseRecord response{nullptr, 503, {{"Retry-After", "5"}}, ""};
    EXPECT_EQ(response.ToString(), "HTTP 503\nRetry-After: 5\n\n");
}

}  // namespace
}  // namespace Qev::Jub::Meta::Protocol
