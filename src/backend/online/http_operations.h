#pragma once

#include "backend/transport/http.h"

namespace Engine {
class WebRequest;
}

// HTTP as operations that start at once, carry their request with them and watch their time-out frame by frame. The
// messenger uses the transport's agents; this layer stands beside them for code that wants an answer record that
// keeps the error its agent saw in it.
namespace Qev::Jub::Meta::Protocol {

using NewTransport::EngineWebRequestException;
using NewTransport::Headers;

/// What to send.
class IHttpRequest {
public:
    virtual ~IHttpRequest() = default;
    virtual const std::string& url() const = 0;
    virtual const std::string& method() const = 0;
    virtual const Headers& headers() const = 0;
    /// Absent for no body.
    virtual const std::optional<std::string>& body() const = 0;
};

/// What came back, with the error that its agent sees in it.
class IHttpResponse {
public:
    virtual ~IHttpResponse() = default;
    /// Null when the exchange gave no error.
    virtual std::exception_ptr error() const = 0;
    virtual int statusCode() const = 0;
    virtual const Headers& headers() const = 0;
    virtual const std::string& body() const = 0;
};

class HttpRequestRecord final : public IHttpRequest {
public:
    HttpRequestRecord(std::string url, std::string method, Headers headers, std::optional<std::string> body);
    explicit HttpRequestRecord(const IHttpRequest& request);

    const std::string& url() const override { return _fields.url; }
    const std::string& method() const override { return _fields.method; }
    const Headers& headers() const override { return _fields.headers; }
    const std::optional<std::string>& body() const override { return _fields.body; }
    void SetUrl(std::string url) { _fields.url = std::move(url); }
    void SetMethod(std::string method) { _fields.method = std::move(method); }
    void SetHeaders(Headers headers) { _fields.headers = std::move(headers); }
    void SetBody(std::optional<std::string> body) { _fields.body = std::move(body); }

    /// The request line, the headers and the body, as the transport writes them.
    std::string ToString() const { return _fields.ToString(); }
    const NewTransport::HttpRequest& fields() const { return _fields; }

private:
    NewTransport::HttpRequest _fields;
};

class HttpResponseRecord final : public IHttpResponse {
public:
    HttpResponseRecord(std::exception_ptr error, int statusCode, Headers headers, std::string body);
    HttpResponseRecord(std::exception_ptr error, NewTransport::HttpResponse fields);

    std::exception_ptr error() const override { return _error; }
    int statusCode() const override { return _fields.statusCode; }
    const Headers& headers() const override { return _fields.headers; }
    const std::string& body() const override { return _fields.body; }
    void SetError(std::exception_ptr error) { _error = std::move(error); }
    void SetStatusCode(int statusCode) { _fields.statusCode = statusCode; }
    void SetHeaders(Headers headers) { _fields.headers = std::move(headers); }
    void SetBody(std::string body) { _fields.body = std::move(body); }

    /// The status line, the headers and the body, as the transport writes them.
    std::string ToString() const { return _fields.ToString(); }

private:
    std::exception_ptr _error;
    NewTransport::HttpResponse _fields;
};

using HttpResponseTask = Async::Task<std::shared_ptr<const IHttpResponse>>;

/// A request that is under way. It goes on to its end whether or not anybody keeps the operation.
class IHttpOperation {
public:
    virtual ~IHttpOperation() = default;
    virtual const IHttpRequest& originalRequest() const = 0;
    /// In whole seconds.
    virtual int timeout() const = 0;
    /// Fails with a `TimeoutException` once `timeout` seconds have passed without an answer; an answer that comes
    /// later changes nothing.
    virtual HttpResponseTask task() const = 0;
};

class IHttpAgent {
public:
    virtual ~IHttpAgent() = default;
    /// Starts the exchange before it returns. `timeout` is in whole seconds.
    virtual std::shared_ptr<IHttpOperation> SendHttpRequest(const IHttpRequest& request, int timeout) = 0;
};

/// What the three operations share: the request, the result, and the watch over the time-out. What the exchange
/// needs lives in `_progress`, so that it goes on when the operation is dropped.
class HttpOperation : public IHttpOperation {
public:
    const IHttpRequest& originalRequest() const override { return _originalRequest; }
    int timeout() const override { return _timeout; }
    HttpResponseTask task() const override { return _progress->result.task(); }

protected:
    struct Progress {
        Async::CompletionSource<std::shared_ptr<const IHttpResponse>> result;
        std::string url;
        /// On the frame loop's real clock: the device's calendar may move while a request waits.
        Base::TimeSpan limit;
        /// Breaks its own cycle when it ends.
        Base::SerialDisposable routine;

        /// Whether the time-out has been reached; the result has then failed by it, unless it had ended.
        bool HasTimedOut() const;
    };

    HttpOperation(const IHttpRequest& request, int timeout);

    /// Checks the time-out at every frame from the next on, until it is reached or, when `untilCompleted`, until the
    /// result has ended.
    void WatchTimeout(bool untilCompleted) const;

    HttpRequestRecord _originalRequest;
    int _timeout;
    std::shared_ptr<Progress> _progress;
};

/// Posts through an exchange that reports its end once; refuses at once any method but POST, and an answer that
/// repeats a header or gives one without a value.
class CallbackHttpAgentOperation final : public HttpOperation {
public:
    CallbackHttpAgentOperation(const IHttpRequest& request, int timeout);

private:
    /// Called once, when the exchange has ended in whichever state.
    static void Callback(const Progress& progress, const Engine::WebRequest& request);
};

/// Opens a connection for the request, keeps the headers that steer it to itself, and records an error status as an
/// error beside its answer. A request that has timed out is left to end by itself.
class RuntimeWebRequestHttpOperation final : public HttpOperation {
public:
    RuntimeWebRequestHttpOperation(const IHttpRequest& request, int timeout);

    /// The record of an answer, its body read as UTF-8 text.
    static std::shared_ptr<const IHttpResponse> BuildResult(std::exception_ptr error, const Engine::WebRequest& answer);

private:
    static void Answer(const Progress& progress, const Engine::WebRequest& request);
};

/// Asks the engine: a request with a body goes as an upload and one without as an empty form, then with the given
/// method. A bad URL, method or header throws at once; an error status, and a missing answer too, give a record with
/// an `EngineWebRequestException`.
class EngineWebRequestHttpOperation final : public HttpOperation {
public:
    EngineWebRequestHttpOperation(const IHttpRequest& request, int timeout);

private:
    /// Every frame until the request is done or has timed out.
    static void Poll(const std::shared_ptr<Progress>& progress, const std::shared_ptr<Engine::WebRequest>& request);
};

class CallbackHttpAgent final : public IHttpAgent {
public:
    std::shared_ptr<IHttpOperation> SendHttpRequest(const IHttpRequest& request, int timeout) override;
};

class RuntimeWebRequestHttpAgent final : public IHttpAgent {
public:
    std::shared_ptr<IHttpOperation> SendHttpRequest(const IHttpRequest& request, int timeout) override;
};

class EngineWebRequestHttpAgent final : public IHttpAgent {
public:
    std::shared_ptr<IHttpOperation> SendHttpRequest(const IHttpRequest& request, int timeout) override;
};

}  // namespace Qev::Jub::Meta::Protocol
