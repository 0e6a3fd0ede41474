#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/async/task.h"
#include "base/collections.h"

namespace Engine {
class WebRequest;
}

namespace Qev::NewTransport {

/// Names are compared exactly, and keep the letter case in which they arrived.
using Headers = Base::Map<std::string, std::string>;
using Timeout = std::optional<Base::TimeSpan>;

/// The header that carries the session token. Text forms mask its value.
inline constexpr auto TokenHeader = "token";

struct HttpRequest {
    std::string url;
    std::string method;
    Headers headers;
    std::optional<std::string> body;

    std::string ToString() const;
};

struct HttpResponse {
    int statusCode = 0;
    Headers headers;
    std::string body;

    std::string ToString() const;
};

/// A send that timed out while its exchange goes on, so that the server may still act on the request and answer it.
class LateAnswerTimeoutException : public Base::TimeoutException {
public:
    LateAnswerTimeoutException(std::string message, Async::Task<HttpResponse> lateAnswer,
                               Location where = Location::current())
        : TimeoutException(std::move(message), nullptr, where), lateAnswer(std::move(lateAnswer)) {}

    /// Ends as the exchange does: with its answer, whatever its status, or with the failure of the exchange.
    Async::Task<HttpResponse> lateAnswer;
};

/// Sends one request. Any status is an answer, and redirects are not followed; no answer, a time-out and a
/// cancellation are errors. No agent retries.
class IHttpAgent {
public:
    virtual ~IHttpAgent() = default;
    virtual Async::Task<HttpResponse> Send(HttpRequest request, Async::CancellationToken cancellation,
                                           Timeout timeout) = 0;
};

/// The agent of the game. Of all its instances only one send can be waiting: a new one cancels the one before.
/// A request that has timed out is not recalled, so the server may still act on it: its time-out is a
/// `LateAnswerTimeoutException`.
class HttpClientAgent final : public IHttpAgent, public virtual Base::IDisposable {
public:
    Async::Task<HttpResponse> Send(HttpRequest request, Async::CancellationToken cancellation,
                                   Timeout timeout) override;
    /// Cancels the send that is waiting.
    void Dispose() override;
};

/// An agent that only posts, and refuses an answer that repeats a header or gives one without a value.
class CallbackHttpAgent final : public IHttpAgent {
public:
    Async::Task<HttpResponse> Send(HttpRequest request, Async::CancellationToken cancellation,
                                   Timeout timeout) override;
};

/// An agent that reports a missing answer as an `EngineWebRequestException`.
class EngineWebRequestHttpAgent final : public IHttpAgent {
public:
    Async::Task<HttpResponse> Send(HttpRequest request, Async::CancellationToken cancellation,
                                   Timeout timeout) override;
};

/// An agent that opens a connection for each request, and keeps the headers that steer it to itself.
class RuntimeWebRequestHttpAgent final : public IHttpAgent {
public:
    Async::Task<HttpResponse> Send(HttpRequest request, Async::CancellationToken cancellation,
                                   Timeout timeout) override;
};

/// How a web request of the engine went wrong.
class EngineWebRequestException : public Base::Exception {
public:
    /// These leave the flags false and the status 0.
    explicit EngineWebRequestException(Location where = Location::current());
    explicit EngineWebRequestException(std::string message, std::exception_ptr inner = nullptr,
                                       Location where = Location::current());
    /// The message gives the engine's error text, the two flags and the status.
    EngineWebRequestException(const std::string& error, bool hasNoAnswer, int status,
                              Location where = Location::current());

    bool isNetworkError;
    bool isHttpError;
    int64_t statusCode;
};

/// The answer of a request that is done; throws the request's failure when it has none. The values of a repeated
/// header are joined by `separator`. The text form reads the body as UTF-8 text, a byte-order mark honoured.
HttpResponse ReadAnswer(const Engine::WebRequest& request, std::string_view separator);
HttpResponse ReadTextAnswer(const Engine::WebRequest& request, std::string_view separator);
/// Throws `NotSupportedException` for an answer header that has no value or comes twice, naming it and, for a repeat,
/// its values as `answer` joined them.
void CheckSingleValuedHeaders(const Engine::WebRequest& request, const HttpResponse& answer);
/// Throws `NotSupportedException` for a header that a connection of its own keeps to itself, `FormatException` for a
/// "Content-Length" that is no 32-bit integer, and `InvalidOperationException` for one other than the body's length.
void CheckForRuntimeAgent(const HttpRequest& request);

/// Throws `NotSupportedException` for a request that the callback agent cannot send: one that is no POST, or whose
/// body comes with a "Content-Length" of the caller's.
void CheckForCallbackAgent(const HttpRequest& request);

}  // namespace Qev::NewTransport
