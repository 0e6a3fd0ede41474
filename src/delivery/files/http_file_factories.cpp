/*
 * Checks files with HEAD requests and downloads them into a caller's stream, through two factories
 * that share the helpers at the top. A download gives its request callbacks a shared StreamSink,
 * which counts and writes the bytes and keeps an error instead of throwing it. The coroutine waits
 * for the request and only then turns the sink's error, the request's failure or the status into
 * an exception or a result, so the order of those tests decides which cause the caller sees. One
 * factory writes chunks as they arrive, the other regroups them into fragments of a set size.
 */
#include <iostream>

#include "base/format.h"
#include "base/numeric.h"
#include "delivery/files/downloadable_files.h"
#include "engine/net/web_request.h"

namespace Qev::DownloadableFiles {
namespace {

using Engine::WebRequest;
using Engine::WebRequestState;
using RequestPtr = std::shared_ptr<WebRequest>;

bool IsSuccess(int status) { return status >= 200 && status <= 299; }

std::optional<std::string> ETagOf(const WebRequest& request) {
    return Engine::FindHeader(request.responseHeaders(), "ETag");
}

/// The announced size, which a check takes as a 32-bit number.
int32_t SizeOf(const WebRequest& request) {
    // An answer without the header counts as "0", so the file is still reported as available, with
    // size 0.
    const std::string length = Engine::FindHeader(request.responseHeaders(), "Content-Length").value_or("0");
    try {
        return Base::Parse<int32_t>(length);
    } catch (const Base::Exception&) {
        throw Base::InvalidDataException(
            "The Content-Length \"" + length + "\" of " + request.url() + " is no size of a file that can be fetched.",
            std::current_exception());
    }
}

// A code of 0 or below means that no answer came. Any answer outside 200 to 299, such as 404,
// means that the server was reached but does not offer the file, and its headers are not read.
FileCheckResult ReadCheck(const WebRequest& request) {
    if (request.responseCode() <= 0) return {request.url(), FileStatus::NoConnection};
    if (!IsSuccess(request.responseCode())) return {request.url(), FileStatus::NotAvailable};
    return {request.url(), FileStatus::Available, SizeOf(request), ETagOf(request)};
}

/// Why a download broke off. A link that broke after a successful answer had begun cut the file short.
std::exception_ptr FailureOf(const WebRequest& request) {
    std::exception_ptr failure = request.failure();
    // The status tells the two cases apart: an unreachable server after a 200 becomes a
    // FileCutShortException, which ContentFailureOf reads as Undelivered. The same error without a
    // successful status is passed on unchanged.
    if (!IsSuccess(request.responseCode()) || !Base::ErrorAs<Engine::UnreachableException>(failure)) return failure;
    return std::make_exception_ptr(
        FileCutShortException("The answer of " + request.url() + " broke off before the file ended", failure));
}

/// Writes what arrives into the caller's stream, and keeps the error that stopped it.
struct StreamSink {
    std::string url;
    StreamPtr stream;
    ProgressPtr progress;
    // Empty until a length is announced; without one, Write has no limit to check against.
    std::optional<int64_t> contentLength;
    int64_t bytesWritten = 0;
    std::exception_ptr exception;

    void Announce(int64_t length) {
        contentLength = length;
        if (progress) progress->bytesToDownload = length;
    }

    // Answers whether the request should go on. The answer stays false once an error is kept.
    bool Write(std::string_view data) {
        // The chunk is counted before it is written, so the limit is tested first. With 10 bytes
        // announced and 8 written, a chunk of 4 makes 12 and is refused before any of it reaches
        // the stream.
        bytesWritten += std::ssize(data);
        if (progress) progress->bytesDownloaded += std::ssize(data);
        try {
            if (contentLength && bytesWritten > *contentLength) {
                throw Engine::ReplyTooLargeException(
                    Base::Format("The answer of {0} is longer than the {1} bytes it announced.", url, *contentLength));
            }
            if (!Base::Deref(stream).write(data.data(), std::ssize(data))) {
                throw Base::IOException("The downloaded data could not be written");
            }
        } catch (...) {
            // The error is kept here so that it does not pass through the request's own code;
            // DownloadToStream throws it, wrapped, after the wait.
            exception = std::current_exception();
        }
        return !exception;
    }
};

/// Gathers the body of a successful answer into fragments of one size for a sink.
struct DownloadCallback {
    StreamSink sink;
    size_t fragmentSize;
    // Weak because the request's callbacks share ownership of this object, and a strong pointer
    // back would keep both alive forever.
    std::weak_ptr<WebRequest> request;
    std::string pending;

    // False as well while `request` is not yet set.
    bool isWanted() const {
        const RequestPtr running = request.lock();
        return running && IsSuccess(running->responseCode());
    }

    bool Receive(std::string_view data) {
        if (isWanted()) pending += data;
        size_t written = 0;
        // With fragments of 4 bytes, 3 pending and 6 arriving make 9: two fragments go out and 1
        // byte stays pending. A fragment size of 0 would never end this loop, which is why the
        // factory's constructor refuses it.
        for (; pending.size() - written >= fragmentSize; written += fragmentSize) {
            if (!sink.Write(std::string_view(pending).substr(written, fragmentSize))) return false;
        }
        // One erase after the loop moves the remaining bytes to the front once, not once a
        // fragment.
        pending.erase(0, written);
        return true;
    }
};

// The cancellation aborts the request at once, which is what ends the wait on done().
Async::Task<> AwaitUnlessCancelled(RequestPtr request, Async::CancellationToken token) {
    const Base::Disposable aborting = token.Register([request] { request->Abort(); });
    co_await request->done();
    // Disposing first means that a later cancellation no longer touches the finished request. The
    // token is then tested, so a cancelled wait throws even if the request completed.
    aborting.Dispose();
    token.ThrowIfCancellationRequested();
}

/// The callback layer's wait, in which a cancellation aborts the request at the next frame.
Async::Task<> AwaitCarefully(RequestPtr request, Async::CancellationToken token) {
    const Base::Disposable aborting =
        token.Register([request] { CallbackHttpRequestExtension::AbortCarefullyAsync(request); });
    co_await request->done();
    aborting.Dispose();
    token.ThrowIfCancellationRequested();
}

// Takes the pointer by value, so the coroutine keeps the request alive over the frame that it
// waits.
Async::Task<> AbortAtNextFrame(RequestPtr request) {
    co_await Async::NextFrame();
    CallbackHttpRequestExtension::AbortCarefully(request);
}

/// Ends the wait as soon as the answer is an error, whose body nobody reads.
Async::Task<> AwaitWhileWanted(RequestPtr request, Async::CancellationToken token) {
    // Looks once a frame and may return, or throw on cancellation, while the request is still
    // running. The caller has to abort it, as Await does.
    while (!request->isDone() && !request->isHttpError()) {
        co_await Async::NextFrame();
        token.ThrowIfCancellationRequested();
    }
}

/// A request that broke its pace rules fails as such, whatever else went wrong.
void ThrowIfTooSlow(const WebRequest& request) {
    if (request.fault() == Engine::WebRequestFault::TooSlow) std::rethrow_exception(request.failure());
}

}  // namespace

Async::Task<FileCheckResult> EngineWebRequestDownloadableFilesFactory::Check(std::string url,
                                                                             Async::CancellationToken token) {
    // A token that is already cancelled sends no request.
    token.ThrowIfCancellationRequested();
    const RequestPtr request = WebRequest::Send({.url = url,
                                                 .method = "HEAD",
                                                 .idleTimeout = _idleTimeout,
                                                 .minimumRate = _minimumRate,
                                                 .followRedirects = true});
    co_await Await(request, token);
    // Tested before the response code, so a server that is too slow counts as not connected even
    // if it had begun to answer.
    if (request->fault() == Engine::WebRequestFault::TooSlow) co_return FileCheckResult{url, FileStatus::NoConnection};
    co_return ReadCheck(*request);
}

Async::Task<DownloadToStreamResult> EngineWebRequestDownloadableFilesFactory::DownloadToStream(
    std::string url, StreamPtr stream, ProgressPtr progress, Async::CancellationToken token) {
    token.ThrowIfCancellationRequested();
    // Shared because the request's callbacks write to it while this coroutine reads it after the
    // wait.
    const auto sink = std::make_shared<StreamSink>(StreamSink{url, stream, progress});
    const RequestPtr request = WebRequest::Send({
        .url = url,
        .idleTimeout = _idleTimeout,
        .minimumRate = _minimumRate,
        .followRedirects = true,
        .maxResponseBytes = _maxFileBytes,
        .onContentLength = [sink](int64_t length) { sink->Announce(length); },
        .onData = [sink](std::string_view data) { return sink->Write(data); },
    });
    co_await Await(request, token);
    ThrowIfTooSlow(*request);

    const int status = request->responseCode();
    const std::string details = Base::Format("Response Code: {0},\nError: {1}\n", status, request->error());
    // Comes before the request's own error, because a refused write also stops the request and the
    // sink holds the real cause.
    if (sink->exception) {
        throw Base::Exception("Download from Url: " + url + " failed in download handler\n" + details, sink->exception);
    }
    // An error that is also an HTTP error passes by here and is reported below by its status.
    if (request->isNetworkError() && !request->isHttpError()) {
        throw Base::Exception("Download from Url: " + url + "\n" + details, FailureOf(*request));
    }
    if (!IsSuccess(status)) throw FileNotAvailableException(status);
    // The size is the announced one, or 0 if none was announced.
    co_return DownloadToStreamResult{{url, sink->contentLength.value_or(0), ETagOf(*request)}, stream};
}

Async::Task<> EngineWebRequestDownloadableFilesFactory::Await(RequestPtr request, Async::CancellationToken token) {
    // Pace rules select the wait that looks each frame and stops at an error status; without them
    // the wait lasts until the request is done.
    const Async::Task<> wait =
        _idleTimeout || _minimumRate ? AwaitWhileWanted(request, token) : AwaitUnlessCancelled(request, token);
    // The outcome is held back until the request has been aborted, because AwaitWhileWanted can
    // end with it still running. Result() then passes on a cancellation.
    co_await wait.Settled();
    request->Abort();
    wait.Result();
}

void CallbackHttpRequestExtension::AbortCarefully(const RequestPtr& request) {
    if (!request || request->isDone()) return;
    try {
        request->Abort();
    } catch (const std::exception&) {
        // It was ending anyway.
    }
}

// The abort waits for the next frame, so it never runs inside the call that cancels.
void CallbackHttpRequestExtension::AbortCarefullyAsync(RequestPtr request) {
    AbortAtNextFrame(std::move(request)).Forget();
}

CallbackHttpDownloadableFilesFactory::CallbackHttpDownloadableFilesFactory(
    std::shared_ptr<DownloadableFilesDB> downloadableFilesDb, std::optional<Base::TimeSpan> connectionTimeout,
    std::optional<Base::TimeSpan> checkTimeout, int streamFragmentSize, int64_t maxFileBytes,
    std::optional<Base::TimeSpan> idleTimeout, std::optional<MinimumRate> minimumRate)
    : StreamBasedDownloadableFilesFactory(std::move(downloadableFilesDb)),
      _connectionTimeout(connectionTimeout),
      _checkTimeout(checkTimeout),
      _streamFragmentSize(streamFragmentSize),
      _maxFileBytes(maxFileBytes),
      _idleTimeout(idleTimeout),
      _minimumRate(minimumRate) {
    if (streamFragmentSize < 1) throw Base::ArgumentOutOfRangeException("streamFragmentSize");
}

Async::Task<FileCheckResult> CallbackHttpDownloadableFilesFactory::Check(std::string url,
                                                                         Async::CancellationToken token) {
    const RequestPtr request = WebRequest::Send({.url = url,
                                                 .method = "HEAD",
                                                 .timeout = _checkTimeout,
                                                 .connectTimeout = _connectionTimeout,
                                                 .idleTimeout = _idleTimeout,
                                                 .minimumRate = _minimumRate,
                                                 .followRedirects = true});
    co_await AwaitCarefully(request, token);
    // A failed request throws here, whereas a network error without that state is answered as
    // NoConnection.
    if (request->state() == WebRequestState::Failed)
        throw Base::Exception("Check of Url: " + url + " failed", request->failure());
    co_return request->isNetworkError() ? FileCheckResult{url, FileStatus::NoConnection} : ReadCheck(*request);
}

Async::Task<DownloadToStreamResult> CallbackHttpDownloadableFilesFactory::DownloadToStream(
    std::string url, StreamPtr stream, ProgressPtr progress, Async::CancellationToken token) {
    const auto callback = std::make_shared<DownloadCallback>(
        DownloadCallback{{url, stream, progress}, static_cast<size_t>(_streamFragmentSize)});
    const RequestPtr request = WebRequest::Send({
        .url = url,
        .connectTimeout = _connectionTimeout,
        .idleTimeout = _idleTimeout,
        .minimumRate = _minimumRate,
        .followRedirects = true,
        .maxResponseBytes = _maxFileBytes,
        .onContentLength =
            [callback](int64_t length) {
                // The length of an error page is not announced, so it neither limits the sink nor
                // shows in the progress.
                if (callback->isWanted()) callback->sink.Announce(length);
            },
        .onData = [callback](std::string_view data) { return callback->Receive(data); },
    });
    // Until this is set, isWanted answers false and arriving data is dropped, so no await may come
    // between Send and this line.
    callback->request = request;
    co_await AwaitCarefully(request, token);

    StreamSink& sink = callback->sink;
    // Writes the rest that did not fill a fragment, such as the 1 byte left of 9 with fragments of
    // 4. It has to precede the test of the sink's exception, since this write can fail too.
    if (!request->isNetworkError()) sink.Write(callback->pending);
    const int status = request->responseCode();
    if (sink.exception) {
        throw Base::Exception(
            Base::Format("Download from Url: {0} failed in download callback\nResponse Code: {1},\nMessage: {2}\n", url,
                         status, request->statusMessage()),
            sink.exception);
    }
    if (request->state() == WebRequestState::Failed) {
        throw Base::Exception("Download from Url: " + url + " failed", FailureOf(*request));
    }
    ThrowIfTooSlow(*request);
    // A network error that left the request in another state than Failed is reported as a
    // time-out. It holds no cause, so ContentFailureOf reads it as Undelivered.
    if (request->isNetworkError()) throw Base::TimeoutException("Timed out HTTP request to Url: " + url);
    if (!IsSuccess(status)) throw FileNotAvailableException(status);
    // The size here is the count of bytes received, so it is right without an announced length
    // too.
    co_return DownloadToStreamResult{{url, sink.bytesWritten, ETagOf(*request)}, stream};
}

}  // namespace Qev::DownloadableFiles
