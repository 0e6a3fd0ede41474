#include "backend/transport/http.h"

#include <cmath>

#include "base/numeric.h"
#include "base/text.h"
#include "engine/net/url.h"
#include "engine/net/web_request.h"

namespace Qev::NewTransport {
namespace {

using RequestPtr = std::shared_ptr<Engine::WebRequest>;

/// Ends an exchange that nobody waits for any longer, or that was given no time-out.
const Base::TimeSpan ClientTimeLimit = Base::TimeSpan::FromSeconds(100);
/// A command's answer holds at most the player's game state, a few KiB.
constexpr int64_t MaxReplyBytes = 4 << 20;

constexpr std::string_view ReservedHeaders[] = {
    "Accept",           "Connection", "Date",    "Expect",           "Host", "If-Modified-Since",
    "Proxy-Connection", "Range",      "Referer", "Transfer-Encoding"};

Async::CancellationTokenSource& WaitingSend() {
    static Async::CancellationTokenSource source;
    return source;
}

std::string DescribeMessage(std::string text, const Headers& headers, std::string_view body) {
    for (const auto& [name, value] : headers) {
        text += "\n" + name + ": " + (Base::EqualsIgnoreCase(name, TokenHeader) ? "***" : value);
    }
    if (!body.empty()) text.append("\n\n").append(body);
    return text + "\n\n";
}

std::string AsValidText(std::string_view bytes) { return Base::FromCodePoints(Base::ToCodePoints(bytes)); }

/// `limit` is the time that the exchange itself may take, whoever waits for it. A caller's own `timeout` bounds it as
/// the caller wants; without one, a silent or dripping server is given up on as a download would be.
Engine::WebRequestOptions OptionsFor(const HttpRequest& request, std::optional<Base::TimeSpan> limit, Timeout timeout) {
    Engine::WebRequestOptions options{.url = request.url,
                                      .method = request.method,
                                      .headers = {request.headers.begin(), request.headers.end()},
                                      .body = request.body,
                                      .timeout = limit,
                                      .maxResponseBytes = MaxReplyBytes};
    if (timeout) {
        options.idleTimeout.reset();
        options.minimumRate.reset();
    }
    return options;
}

/// The client's own limit, unless the caller waits longer.
Base::TimeSpan ClientLimitFor(Timeout timeout) { return timeout > ClientTimeLimit ? *timeout : ClientTimeLimit; }

/// What a time-out does to the exchange. One that is left running can still give its answer, read as text.
enum class OnTimeout { Abort, LeaveRunning };

/// Once the caller has given up on the command, nobody waits for the answer and the exchange ends.
Async::Task<HttpResponse> LateAnswer(RequestPtr request, std::string separator, Async::CancellationToken abandoned) {
    const Base::Disposable abort = abandoned.Register([request] { request->Abort(); });
    co_await request->done();
    abandoned.ThrowIfCancellationRequested();
    co_return ReadTextAnswer(*request, separator);
}

/// Gives the request once it is done, with or without an answer. The values of a repeated header of a late answer are
/// joined by `separator`; the late answer ends with `abandoned`, which is the caller's own token.
Async::Task<RequestPtr> Exchange(Engine::WebRequestOptions options, Async::CancellationToken cancellation,
                                 Timeout timeout, OnTimeout onTimeout, Async::CancellationToken abandoned = {},
                                 std::string separator = ",") {
    cancellation.ThrowIfCancellationRequested();
    const RequestPtr request = Engine::WebRequest::Send(std::move(options));
    const Async::CompletionSource<> wait;
    wait.CancelOn(cancellation);
    request->done().OnCompleted([wait] { wait.TrySetResult(); });
    if (timeout) {
        wait.Add(Base::FrameLoop::Current().After(
            *timeout, [wait] { wait.TrySetResult(); }, Base::TimeBase::Real));
    }
    co_await wait.task().Settled();

    const bool hasTimedOut = !request->isDone() || request->state() == Engine::WebRequestState::TimedOut;
    if (wait.task().IsCanceled() || onTimeout == OnTimeout::Abort) request->Abort();
    wait.task().Result();
    if (request->fault() == Engine::WebRequestFault::TooSlow) std::rethrow_exception(request->failure());
    if (hasTimedOut) {
        const std::string message = "HTTP request timed out, url: " + request->url();
        if (!request->isDone())
            throw LateAnswerTimeoutException(message, LateAnswer(request, std::move(separator), abandoned));
        throw Base::TimeoutException(message);
    }
    co_return request;
}

void GiveTextBody(HttpRequest& request) {
    if (!request.body) return;
    request.body = AsValidText(*request.body);
    if (const std::string* length = request.headers.Find("Content-Length")) Base::Parse<int64_t>(*length);
    request.headers.TryAdd("Content-Type", "text/plain; charset=utf-8");
    const std::vector<std::string> type = Base::Split(Base::Split(request.headers.At("Content-Type"), ";").at(0), "/");
    if (type.size() != 2 || !Engine::IsHttpToken(Base::Trim(type[0])) || !Engine::IsHttpToken(Base::Trim(type[1]))) {
        throw Base::FormatException("The Content-Type header is no media type");
    }
}

}  // namespace

HttpResponse ReadAnswer(const Engine::WebRequest& request, std::string_view separator) {
    if (request.isNetworkError()) std::rethrow_exception(request.failure());
    HttpResponse response{request.responseCode(), {}, request.body()};
    for (const auto& [name, value] : request.responseHeaders()) {
        if (!response.headers.TryAdd(name, value)) response.headers.At(name).append(separator).append(value);
    }
    return response;
}

HttpResponse ReadTextAnswer(const Engine::WebRequest& request, std::string_view separator) {
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    HttpResponse response = ReadAnswer(request, separator);
    if (response.body.starts_with(ByteOrderMark)) response.body.erase(0, ByteOrderMark.size());
    response.body = AsValidText(response.body);
    return response;
}

void CheckForRuntimeAgent(const HttpRequest& request) {
    for (const auto& [name, value] : request.headers) {
        const auto isIt = [&name = name](std::string_view reserved) { return Base::EqualsIgnoreCase(name, reserved); };
        if (std::ranges::any_of(ReservedHeaders, isIt)) {
            throw Base::NotSupportedException("The header " + name + " must be set through the request's own property");
        }
        if (!isIt("Content-Length")) continue;
        // The whole body is sent whatever the header says, so a length other than the body's would leave bytes that
        // the server reads as a request of their own, or keep it waiting for bytes that never come.
        const auto length = Base::Parse<int32_t>(value);
        const size_t bodyLength = request.body ? request.body->size() : 0;
        if (length < 0 || static_cast<size_t>(length) != bodyLength) {
            throw Base::InvalidOperationException(
                Base::Format("The header {0} gives {1} bytes, but the body has {2}", name, value, bodyLength));
        }
    }
}

std::string HttpRequest::ToString() const {
    const auto address = Engine::Url::TryParse(url);
    return DescribeMessage(method + " " + (address ? address->pathAndQuery() : url) + " HTTP", headers,
                           body.value_or(""));
}

std::string HttpResponse::ToString() const {
    return DescribeMessage("HTTP " + std::to_string(statusCode), headers, body);
}

Async::Task<HttpResponse> HttpClientAgent::Send(HttpRequest request, Async::CancellationToken cancellation,
                                                Timeout timeout) {
    cancellation.ThrowIfCancellationRequested();
    const Async::CancellationTokenSource own;
    std::exchange(WaitingSend(), own).Cancel();
    GiveTextBody(request);

    const Base::Disposable link = cancellation.Register([own] { own.Cancel(); });
    const auto exchange = Exchange(OptionsFor(request, ClientLimitFor(timeout), timeout), own.token(), timeout,
                                   OnTimeout::LeaveRunning, cancellation, ";");
    co_await exchange.Settled();
    link.Dispose();
    co_return ReadTextAnswer(*exchange.Result(), ";");
}

void HttpClientAgent::Dispose() { std::exchange(WaitingSend(), {}).Cancel(); }

void CheckForCallbackAgent(const HttpRequest& request) {
    if (request.method != "POST")
        throw Base::NotSupportedException("The method " + request.method + " is not supported");
    // The agent gives the body's length itself, and a second length could make the server read the body otherwise.
    const auto isLength = [](const auto& header) { return Base::EqualsIgnoreCase(header.first, "Content-Length"); };
    if (request.body && std::ranges::any_of(request.headers, isLength))
        throw Base::NotSupportedException("The header Content-Length would be sent twice");
}

Async::Task<HttpResponse> CallbackHttpAgent::Send(HttpRequest request, Async::CancellationToken cancellation,
                                                  Timeout timeout) {
    CheckForCallbackAgent(request);
    const RequestPtr done = co_await Exchange(OptionsFor(request, timeout.value_or(ClientTimeLimit), timeout),
                                              cancellation, timeout, OnTimeout::Abort);
    const HttpResponse response = ReadAnswer(*done, ",");
    CheckSingleValuedHeaders(*done, response);
    co_return response;
}

void CheckSingleValuedHeaders(const Engine::WebRequest& request, const HttpResponse& answer) {
    Base::Set<std::string> seen;
    for (const auto& [name, value] : request.responseHeaders()) {
        if (Base::IsBlank(value)) throw Base::NotSupportedException("The header " + name + " has no value");
        if (seen.Add(name)) continue;
        const std::string values = Base::EqualsIgnoreCase(name, TokenHeader) ? "***" : answer.headers.At(name);
        throw Base::NotSupportedException("The header " + name + " has several values: " + values);
    }
}

Async::Task<HttpResponse> EngineWebRequestHttpAgent::Send(HttpRequest request, Async::CancellationToken cancellation,
                                                          Timeout timeout) {
    request.headers.TryAdd("Content-Type",
                           request.body ? "application/octet-stream" : "application/x-www-form-urlencoded");
    if (request.body) request.body = AsValidText(*request.body);
    // The engine counts its own time-out in whole seconds, and has none below one.
    std::optional<Base::TimeSpan> limit = ClientTimeLimit;
    if (timeout) limit = Base::TimeSpan::FromSeconds(std::trunc(timeout->totalSeconds()));
    if (limit < Base::TimeSpan::FromSeconds(1)) limit.reset();
    const RequestPtr done =
        co_await Exchange(OptionsFor(request, limit, timeout), cancellation, timeout, OnTimeout::Abort);
    if (done->isNetworkError()) throw EngineWebRequestException(done->error(), true, done->responseCode());
    co_return ReadAnswer(*done, ",");
}

Async::Task<HttpResponse> RuntimeWebRequestHttpAgent::Send(HttpRequest request, Async::CancellationToken cancellation,
                                                           Timeout timeout) {
    CheckForRuntimeAgent(request);
    Engine::WebRequestOptions options = OptionsFor(request, ClientLimitFor(timeout), timeout);
    options.keepAlive = false;
    const RequestPtr done =
        co_await Exchange(std::move(options), cancellation, timeout, OnTimeout::LeaveRunning, cancellation);
    co_return ReadTextAnswer(*done, ",");
}

EngineWebRequestException::EngineWebRequestException(Location where) : EngineWebRequestException({}, nullptr, where) {}

EngineWebRequestException::EngineWebRequestException(std::string message, std::exception_ptr inner, Location where)
    : Exception(std::move(message), std::move(inner), where),
      isNetworkError(false),
      isHttpError(false),
      statusCode(0) {}

EngineWebRequestException::EngineWebRequestException(const std::string& error, bool hasNoAnswer, int status,
                                                     Location where)
    : Exception(Base::Format("{0}, isNetworkError {1}, isHttpError {2}, status code {3}", error, hasNoAnswer,
                             status >= 400, status),
                nullptr, where),
      isNetworkError(hasNoAnswer),
      isHttpError(status >= 400),
      statusCode(status) {}

}  // namespace Qev::NewTransport
