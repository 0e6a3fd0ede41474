/*
 * Sends an HTTP request in one of three ways and delivers the outcome through a task that
 * completes once. Constructing an operation copies the request, fixes its deadline and starts the
 * exchange; from then on the exchange lives in a shared Progress, held by callbacks and the
 * frame-loop routine, so dropping the operation stops nothing. The answer and the time-out compete
 * for the same result, and since both use the Try setters, the first to arrive wins. Two of the
 * operations are called when the request ends, while the third asks every frame.
 */
#include "backend/online/http_operations.h"

#include "base/frame_loop.h"
#include "base/text.h"
#include "engine/net/web_request.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

using Engine::WebRequestState;
using RequestPtr = std::shared_ptr<Engine::WebRequest>;

// Gives the state a name for error texts. There is no default case, so a value outside the listed
// states drops out of the switch and is shown as its number.
std::string NameOf(WebRequestState state) {
    switch (state) {
        case WebRequestState::Running: return "Running";
        case WebRequestState::Finished: return "Finished";
        case WebRequestState::Failed: return "Failed";
        case WebRequestState::Aborted: return "Aborted";
        case WebRequestState::ConnectTimedOut: return "ConnectTimedOut";
        case WebRequestState::TimedOut: return "TimedOut";
    }
    return std::to_string(static_cast<int>(state));
}

// Copies the parts of the request that the three operations share. Time-out and keep-alive are not
// set here; each constructor adds what it needs before sending.
Engine::WebRequestOptions OptionsFor(const IHttpRequest& request) {
    return {.url = request.url(),
            .method = request.method(),
            .headers = {request.headers().begin(), request.headers().end()},
            .body = request.body()};
}

/// Runs `onDone` once the request is done, in whichever state; an error that it throws fails the result.
void WhenDone(const Async::CompletionSource<std::shared_ptr<const IHttpResponse>>& result, const RequestPtr& request,
              std::function<void(const Engine::WebRequest&)> onDone) {
    // The callback holds its own reference to the request, so the request is still there to be
    // read when it ends, even if nobody else has kept it. Whatever `onDone` throws ends up in the
    // result instead of in the code that raises the completion.
    request->done().OnCompleted([result, request, onDone = std::move(onDone)] {
        try {
            onDone(*request);
        } catch (...) {
            result.TrySetException(std::current_exception());
        }
    });
}

}  // namespace

HttpRequestRecord::HttpRequestRecord(std::string url, std::string method, Headers headers,
                                     std::optional<std::string> body)
    : _fields{std::move(url), std::move(method), std::move(headers), std::move(body)} {}

// Copies through the interface, so the record stays valid after the caller's request is gone or
// changed.
HttpRequestRecord::HttpRequestRecord(const IHttpRequest& request)
    : HttpRequestRecord(request.url(), request.method(), request.headers(), request.body()) {}

HttpResponseRecord::HttpResponseRecord(std::exception_ptr error, int statusCode, Headers headers, std::string body)
    : HttpResponseRecord(std::move(error), {statusCode, std::move(headers), std::move(body)}) {}

HttpResponseRecord::HttpResponseRecord(std::exception_ptr error, NewTransport::HttpResponse fields)
    : _error(std::move(error)), _fields(std::move(fields)) {}

HttpOperation::HttpOperation(const IHttpRequest& request, int timeout)
    : _originalRequest(request), _timeout(timeout), _progress(std::make_shared<Progress>()) {
    _progress->url = request.url();
    // A negative timeout counts as zero. With the clock at 100 s, a timeout of 10 gives a limit of
    // 110 s, while -5 gives 100 s, which the first check has already reached.
    _progress->limit =
        Base::FrameLoop::Current().Now(Base::TimeBase::Real) + Base::TimeSpan::FromSeconds(std::max(timeout, 0));
}

// Returns true at the limit itself, not just past it. A result that has already ended keeps its
// outcome, because the setter only tries; the caller still gets true and can stop watching.
bool HttpOperation::Progress::HasTimedOut() const {
    if (Base::FrameLoop::Current().Now(Base::TimeBase::Real) < limit) return false;
    result.TrySetException(Base::TimeoutException("HTTP request timed out, url: " + url));
    return true;
}

// Subscribes a check to the Update phase. The subscription captures the shared Progress, which in
// turn holds the subscription; this cycle keeps the watch alive without the operation and lasts
// until the routine is disposed.
void HttpOperation::WatchTimeout(bool untilCompleted) const {
    _progress->routine.Set(
        Base::FrameLoop::Current().Subscribe(Base::FramePhase::Update, [progress = _progress, untilCompleted] {
            if (progress->HasTimedOut() || (untilCompleted && progress->result.task().IsCompleted())) {
                // Disposing the routine may destroy this very lambda and the `progress` it
                // captured. The local copy keeps Progress alive until Dispose has returned.
                const auto ending = progress;
                ending->routine.Dispose();
            }
        }));
}

CallbackHttpAgentOperation::CallbackHttpAgentOperation(const IHttpRequest& request, int timeout)
    : HttpOperation(request, timeout) {
    // Runs before anything is sent. An error thrown here leaves the constructor, so the caller of
    // SendHttpRequest gets it directly and not through the task.
    NewTransport::CheckForCallbackAgent(_originalRequest.fields());
    Engine::WebRequestOptions options = OptionsFor(request);
    options.timeout = Base::TimeSpan::FromSeconds(std::max(timeout, 0));
    const RequestPtr sent = Engine::WebRequest::Send(std::move(options));
    WhenDone(_progress->result, sent,
             [progress = _progress](const Engine::WebRequest& done) { Callback(*progress, done); });
    // It watches on after an answer, up to the time-out.
    WatchTimeout(false);
}

void CallbackHttpAgentOperation::Callback(const Progress& progress, const Engine::WebRequest& request) {
    // After a time-out the result has already failed, so a late answer is dropped before its
    // headers and body are read.
    if (progress.result.task().IsCompleted()) return;
    const std::string state = NameOf(request.state());
    switch (request.state()) {
        case WebRequestState::Finished: {
            const NewTransport::HttpResponse answer = NewTransport::ReadAnswer(request, ",");
            // An error thrown by the check is caught in WhenDone and fails the result, so the
            // answer is never published.
            NewTransport::CheckSingleValuedHeaders(request, answer);
            progress.result.TrySetResult(std::make_shared<HttpResponseRecord>(nullptr, answer));
            return;
        }
        case WebRequestState::Failed: {
            // The request may have no stored exception; an IOException that names the state then
            // takes its place, so that the result never fails with a null error.
            const std::exception_ptr failure = request.failure();
            progress.result.TrySetException(
                failure ? failure : std::make_exception_ptr(Base::IOException("The request ended as " + state)));
            return;
        }
        case WebRequestState::Aborted:
            progress.result.TrySetException(Base::OperationCanceledException("The request ended as " + state));
            return;
        case WebRequestState::ConnectTimedOut:
        case WebRequestState::TimedOut:
            progress.result.TrySetException(
                Base::TimeoutException("The request timed out as " + state + ", url: " + request.url()));
            return;
        case WebRequestState::Running:
            progress.result.TrySetException(Base::InvalidOperationException("The request has not ended: " + state));
            return;
    }
    // Reached only for a state value that has no case above, since every case returns. Without
    // this line such a request would leave the result open until the time-out.
    progress.result.TrySetException(Base::NotSupportedException("The request state " + state + " is not implemented"));
}

RuntimeWebRequestHttpOperation::RuntimeWebRequestHttpOperation(const IHttpRequest& request, int timeout)
    : HttpOperation(request, timeout) {
    // Errors from the check or from sending go into the task here, unlike in the other two
    // operations, where they leave the constructor.
    try {
        NewTransport::CheckForRuntimeAgent(_originalRequest.fields());
        Engine::WebRequestOptions options = OptionsFor(request);
        options.keepAlive = false;
        // Nothing bounds the exchange once its caller has given up, so a silent server is given up on as a download
        // would be: by the engine's own pace rules.
        const RequestPtr sent = Engine::WebRequest::Send(std::move(options));
        WhenDone(_progress->result, sent,
                 [progress = _progress](const Engine::WebRequest& done) { Answer(*progress, done); });
    } catch (...) {
        _progress->result.TrySetException(std::current_exception());
        // The result has already failed, so there is nothing left to watch.
        return;
    }
    WatchTimeout(true);
}

void RuntimeWebRequestHttpOperation::Answer(const Progress& progress, const Engine::WebRequest& request) {
    // The rethrown failure is caught in WhenDone and fails the result. Without a response there is
    // no record to build.
    if (request.isNetworkError()) std::rethrow_exception(request.failure());
    std::exception_ptr error;
    // Integer division keeps the hundreds: 204 gives 2 and passes, while 304 gives 3 and 500 gives
    // 5, and both get an error. The answer is still delivered as a record, with the error stored
    // beside it, so callers must look at `error()` and not only at whether the task failed.
    if (request.responseCode() / 100 != 2) {
        error = std::make_exception_ptr(Base::IOException(Base::Format(
            "The remote server returned an error: ({0}) {1}.", request.responseCode(), request.statusMessage())));
    }
    progress.result.TrySetResult(BuildResult(error, request));
}

std::shared_ptr<const IHttpResponse> RuntimeWebRequestHttpOperation::BuildResult(std::exception_ptr error,
                                                                                 const Engine::WebRequest& answer) {
    return std::make_shared<HttpResponseRecord>(std::move(error), NewTransport::ReadTextAnswer(answer, ","));
}

EngineWebRequestHttpOperation::EngineWebRequestHttpOperation(const IHttpRequest& request, int timeout)
    : HttpOperation(request, timeout) {
    // Nothing here is guarded, so an error raised while the request is prepared or sent leaves the
    // constructor.
    Engine::WebRequestOptions options = OptionsFor(request);
    // As an upload, or as an empty form; the given method and headers then take the place of the factory's.
    if (!request.headers().Find("Content-Type")) {
        options.headers.emplace_back("Content-Type",
                                     request.body() ? "application/octet-stream" : "application/x-www-form-urlencoded");
    }
    if (options.body) options.body = Base::FromCodePoints(Base::ToCodePoints(*options.body));
    options.timeout = Base::TimeSpan::FromSeconds(std::max(timeout, 0));
    const RequestPtr sent = Engine::WebRequest::Send(std::move(options));
    // The lambda owns the request as well as Progress, so both live until Poll disposes the
    // routine.
    _progress->routine.Set(Base::FrameLoop::Current().Subscribe(
        Base::FramePhase::Update, [progress = _progress, sent] { Poll(progress, sent); }));
}

void EngineWebRequestHttpOperation::Poll(const std::shared_ptr<Progress>& progress, const RequestPtr& request) {
    // `progress` refers to the copy captured by the polling lambda, which Dispose may destroy, so
    // everything below goes through this local copy.
    const auto ending = progress;
    // Completion is tested before the time-out, so an answer that is there in the frame in which
    // the limit is reached still counts.
    if (request->isDone()) {
        try {
            std::exception_ptr error;
            if (request->isNetworkError() || request->isHttpError()) {
                error = std::make_exception_ptr(
                    EngineWebRequestException(request->error(), request->isNetworkError(), request->responseCode()));
            }
            // After a network error there is no answer to read, so the record carries only the
            // response code, with empty headers and body. An HTTP error such as 404 keeps the full
            // answer beside its exception.
            ending->result.TrySetResult(std::make_shared<HttpResponseRecord>(
                error, request->isNetworkError() ? NewTransport::HttpResponse{request->responseCode(), {}, {}}
                                                 : NewTransport::ReadAnswer(*request, ",")));
        } catch (...) {
            ending->result.TrySetException(std::current_exception());
        }
        ending->routine.Dispose();
    } else if (ending->HasTimedOut()) {
        // HasTimedOut has already failed the result, so aborting only ends the exchange; the
        // disposed routine will not look at the request again.
        request->Abort();
        ending->routine.Dispose();
    }
}

// The constructor sends the request, so the exchange is under way when the operation is returned.
std::shared_ptr<IHttpOperation> CallbackHttpAgent::SendHttpRequest(const IHttpRequest& request, int timeout) {
    return std::make_shared<CallbackHttpAgentOperation>(request, timeout);
}

std::shared_ptr<IHttpOperation> RuntimeWebRequestHttpAgent::SendHttpRequest(const IHttpRequest& request, int timeout) {
    return std::make_shared<RuntimeWebRequestHttpOperation>(request, timeout);
}

std::shared_ptr<IHttpOperation> EngineWebRequestHttpAgent::SendHttpRequest(const IHttpRequest& request, int timeout) {
    return std::make_shared<EngineWebRequestHttpOperation>(request, timeout);
}

}  // namespace Qev::Jub::Meta::Protocol
