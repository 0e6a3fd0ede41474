#pragma once

#include "base/time.h"
#include "engine/net/minimum_rate.h"
#include "engine/net/network.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Engine {

/// What to send, and how.
struct WebRequestOptions {
    /// http or https.
    std::string url;
    std::string method = "GET";
    /// Sent as they are, empty values too. Only "Host" and "Content-Length" are added.
    HttpHeaders headers;
    std::optional<std::string> body;
    /// For the whole exchange, and until there is a connection. Both run on the frame loop's real clock.
    std::optional<Base::TimeSpan> timeout;
    std::optional<Base::TimeSpan> connectTimeout;
    /// The longest that the exchange may go without a byte either way, and the pace that it must keep. Breaking either
    /// ends it as `TimedOut` with `WebRequestFault::TooSlow`. Leave them off only where a time-out of its own bounds
    /// it.
    std::optional<Base::TimeSpan> idleTimeout = DefaultIdleTimeout;
    std::optional<MinimumRate> minimumRate = DefaultMinimumRate;
    /// Leave it off when a header is secret: headers go to wherever a redirect points.
    bool followRedirects = false;
    bool keepAlive = true;
    /// The longest body that the answer may have, whether it is kept or streamed. A longer one, or one that announces
    /// more, ends the request as `Failed` with `WebRequestFault::TooLarge` before more of it is read.
    int64_t maxResponseBytes = DefaultMaxResponseBytes;

    static constexpr int64_t DefaultMaxResponseBytes = 4 << 20;

    /// Called once before any data, when the answer states its length.
    std::function<void(int64_t length)> onContentLength;
    /// Takes the answer's body piece by piece, whatever its status; it is then not kept. Giving false, or throwing,
    /// ends the request as `Failed`.
    std::function<bool(std::string_view data)> onData;
};

/// `Finished` means that a whole answer arrived, whatever its status.
enum class WebRequestState { Running, Finished, Failed, Aborted, ConnectTimedOut, TimedOut };

/// Why a request is `Failed`, or `TimedOut` by its pace.
enum class WebRequestFault {
    None,
    /// Silent for longer than `idleTimeout`, or slower than `minimumRate`.
    TooSlow,
    /// The host is unknown or refused the connection, or the link broke before the answer was whole.
    Unreachable,
    /// The certificate or the secure handshake was refused.
    Untrusted,
    /// Too many redirects, or one to a scheme that the request may not follow.
    Redirect,
    /// The answer was longer than `maxResponseBytes`, or its head longer than a server needs.
    TooLarge,
    /// The answer broke the rules of HTTP.
    Malformed,
    /// The receiver of the body refused it or threw.
    Receiver,
    Other,
};

/// One HTTP exchange. It lives on the main thread, moves on with each frame, and runs to its end even when nobody holds
/// it. Connections are reused between requests; a request that is not idempotent, such as a POST, is sent only once,
/// and fails as `Unreachable` where a reused connection broke before its answer.
class WebRequest {
public:
    /// Throws `FormatException` for a bad URL, method or header. Every later failure is a state.
    static std::shared_ptr<WebRequest> Send(WebRequestOptions options);

    explicit WebRequest(WebRequestOptions options);
    ~WebRequest();

    const std::string& url() const { return _options.url; }
    WebRequestState state() const { return _state; }
    bool isDone() const { return _state != WebRequestState::Running; }
    /// Succeeds when the request is done, in whichever state.
    Async::Task<void> done() const { return _done.task(); }
    /// Ends it at once, unless it is done.
    void Abort();
    /// How many requests of the process are running now.
    static int runningCount();

    /// 0 until an answer arrives.
    int responseCode() const { return _responseCode; }
    /// Such as "Not Found".
    const std::string& statusMessage() const { return _statusMessage; }
    const HttpHeaders& responseHeaders() const { return _responseHeaders; }
    const std::string& body() const { return _body; }

    /// Done without a whole answer.
    bool isNetworkError() const { return isDone() && _state != WebRequestState::Finished; }
    bool isHttpError() const { return _responseCode >= 400; }
    /// Why there was a network or an HTTP error; else empty.
    std::string error() const;
    WebRequestFault fault() const { return _fault; }
    /// Why the secure connection was refused, for a request that is `Untrusted`.
    TrustFailure trustFailure() const { return _trustFailure; }
    /// For a request done without a whole answer, an error that names the cause and the URL: a `TimeoutException`,
    /// or one of the `NetworkException` kinds. Null otherwise.
    std::exception_ptr failure() const;

    int64_t uploadedBytes() const { return _uploadedBytes; }
    int64_t downloadedBytes() const { return _downloadedBytes; }
    std::optional<int64_t> contentLength() const { return _contentLength; }
    /// From 0 to 1; it stays 0 until the end when the length is unknown.
    float downloadProgress() const;

private:
    class Transfer;

    void Poll();
    void ReadProgress();
    /// Why the exchange has broken its pace rules by `now`; empty while it keeps to them.
    std::string BrokenPace(Base::TimeSpan now);
    bool Deliver(const std::string& data);
    void Finish(WebRequestState state, std::string error = {}, WebRequestFault fault = WebRequestFault::None);
    /// Tells the HTTP log how the request ended.
    void Report() const;

    WebRequestOptions _options;
    std::unique_ptr<Transfer> _transfer;
    Base::Disposable _polling;
    Base::TimeSpan _startTime;
    Async::CompletionSource<void> _done;
    WebRequestState _state = WebRequestState::Running;
    int _responseCode = 0;
    std::string _statusMessage;
    HttpHeaders _responseHeaders;
    std::string _body;
    std::string _error;
    WebRequestFault _fault = WebRequestFault::None;
    TrustFailure _trustFailure = TrustFailure::Other;
    int64_t _uploadedBytes = 0;
    int64_t _downloadedBytes = 0;
    std::optional<int64_t> _contentLength;
    bool _lengthAnnounced = false;
    int64_t _pacePosition = 0;
    Base::TimeSpan _movedAt;
    int64_t _windowPosition = 0;
    Base::TimeSpan _windowStart;
};

}  // namespace Engine
