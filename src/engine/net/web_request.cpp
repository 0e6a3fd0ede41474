/*
 * Runs HTTP requests over one shared libcurl multi handle, driven by the frame loop without
 * waiting. `Send` subscribes a request's `Poll` to the start of each frame. A `Poll` moves all
 * transfers on, while libcurl's callbacks only store headers, data and refusals in their own
 * `Transfer`. It then copies the progress, hands the data to the receiver, and judges result,
 * refusal and time limits in that order. `Finish` sets the final state, frees the transfer, logs,
 * drops callbacks and subscription, and signals completion last.
 */
#include "engine/net/web_request.h"

#include "base/format.h"
#include "base/frame_loop.h"
#include "base/text.h"
#include "engine/net/http_log.h"
#include "engine/net/url.h"

#include <curl/curl.h>
#include <openssl/x509_vfy.h>

#include <atomic>

namespace Engine {
namespace {

// Beyond this libcurl ends with `CURLE_TOO_MANY_REDIRECTS`, which `FaultOf` counts as a redirect's
// fault.
constexpr long MaxRedirects = 10;
/// Data is fetched once in a frame, so each read must take much of it.
constexpr long ReceiveBufferBytes = 256 * 1024;
/// All header lines of an exchange together, redirects included. Real servers send a few KiB.
constexpr int64_t MaxHeaderBytes = 256 * 1024;

/// Holds the connections that requests share. It stays until the process ends.
CURLM* Multiplexer() {
    // The static's initialiser runs once, so the global setup surely comes before the first
    // handle.
    static CURLM* const multi = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return curl_multi_init();
    }();
    return multi;
}

constexpr std::string_view LogDivision = "WebRequest";

// Requests not yet done: the constructor counts up, and either `Finish` or the destructor of an
// unfinished request counts down.
std::atomic<int> running = 0;

/// The method and the address without its query, which may hold what a log must not.
std::string Described(const WebRequestOptions& options) {
    // Without a question mark `find` gives `npos`, and `substr` keeps the whole address.
    return options.method + " " + options.url.substr(0, options.url.find('?'));
}

/// Whether sending the request twice does no more than sending it once.
bool IsIdempotent(std::string_view method) {
    // The comparison minds letter case, so "get" counts as not repeatable, like POST and PATCH.
    for (const std::string_view idempotent : {"GET", "HEAD", "OPTIONS", "TRACE", "PUT", "DELETE"}) {
        if (method == idempotent) return true;
    }
    return false;
}

bool IsLoopback(const Url& url) { return url.host == "localhost" || url.host == "127.0.0.1" || url.host == "[::1]"; }

// Runs before the `Transfer` is built and before `running` is raised, so options that throw here
// leave nothing to undo.
Url CheckedUrl(const WebRequestOptions& options) {
    Url url = Url::Parse(options.url);
    if (url.scheme != "http" && url.scheme != "https") throw Base::FormatException("Not an HTTP URL: " + options.url);
    if (!IsHttpToken(options.method)) throw Base::FormatException("The HTTP method is not valid.");
    CheckHeaders(options.headers);
    return url;
}

// Sorts libcurl's codes by what went wrong. `Transfer::fault` corrects the cases where the code
// alone misleads, so callers should ask that instead.
WebRequestFault FaultOf(CURLcode result) {
    switch (result) {
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_PARTIAL_FILE:
        case CURLE_GOT_NOTHING:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_HTTP2:
        case CURLE_HTTP2_STREAM: return WebRequestFault::Unreachable;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_ENGINE_NOTFOUND:
        case CURLE_SSL_ENGINE_SETFAILED:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_ENGINE_INITFAILED:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_CLIENTCERT: return WebRequestFault::Untrusted;
        case CURLE_WEIRD_SERVER_REPLY:
        case CURLE_BAD_CONTENT_ENCODING: return WebRequestFault::Malformed;
        case CURLE_TOO_MANY_REDIRECTS:
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_URL_MALFORMAT: return WebRequestFault::Redirect;
        default: return WebRequestFault::Other;
    }
}

}  // namespace

/// The libcurl side of a request. Its callbacks only collect, so that no code of a caller runs inside libcurl.
class WebRequest::Transfer {
public:
    // Body bytes since the last `Poll`, which empties it each time.
    std::string received;
    std::string statusMessage;
    HttpHeaders headers;
    // Set at the blank line that ends the final answer's head, not at that of an interim answer or
    // a followed redirect. Header lines after it are trailers.
    bool headersAreWhole = false;
    // Empty while the transfer runs. `errorText`, `fault`, `trustFailure` and `failureText` read
    // it unchecked and must wait for it.
    std::optional<CURLcode> result;
    /// Why the answer was refused, as too large or as malformed; empty while it was not.
    std::string refusal;
    WebRequestFault refusedAs = WebRequestFault::None;

    Transfer(const WebRequestOptions& options, const Url& url)
        : _followsRedirects(options.followRedirects),
          _readsBody(options.method != "HEAD"),
          _maxBodyBytes(options.maxResponseBytes),
          _sendsOnce(!IsIdempotent(options.method)),
          _url(options.url) {
        Set(CURLOPT_URL, options.url.c_str());
        // Lets `PerformAll` find the transfer from a bare handle. libcurl keeps `this` here and
        // for the callbacks, so the object must stay at its address.
        Set(CURLOPT_PRIVATE, this);
        Set(CURLOPT_ERRORBUFFER, _errorText);
        Set(CURLOPT_HEADERFUNCTION, &OnHeaderLine);
        Set(CURLOPT_HEADERDATA, this);
        Set(CURLOPT_WRITEFUNCTION, &OnBodyData);
        Set(CURLOPT_WRITEDATA, this);
        Set(CURLOPT_PREREQFUNCTION, &OnSending);
        Set(CURLOPT_PREREQDATA, this);
        SetConnection(options, url);
        SetMessage(options);
        // Comes last, as the handle must be fully set up when the multi handle takes it over.
        curl_multi_add_handle(_multi, _easy);
    }

    ~Transfer() {
        // The order matters: a handle must leave the multi handle before it is cleaned up, and it
        // refers to the header lines until then.
        curl_multi_remove_handle(_multi, _easy);
        curl_easy_cleanup(_easy);
        curl_slist_free_all(_headerLines);
    }

    /// Moves every transfer on as far as it can go without waiting.
    static void PerformAll() {
        int count = 0;
        curl_multi_perform(Multiplexer(), &count);
        // A finished transfer may belong to another request than the one polling. Its result is
        // only noted here, and its owner acts on it in its own `Poll`.
        while (const CURLMsg* message = curl_multi_info_read(Multiplexer(), &count)) {
            Transfer* transfer = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
            if (message->msg == CURLMSG_DONE) transfer->result = message->data.result;
        }
    }

    template <class T>
    T Get(CURLINFO fact) const {
        // `T` must be the very type that libcurl writes for this fact, `long` or `curl_off_t`, as
        // the variadic call cannot check it. Zero stays if libcurl has no answer.
        T value{};
        curl_easy_getinfo(_easy, fact, &value);
        return value;
    }

    // This time stays 0 until the connection and the TLS handshake are complete.
    bool isConnected() const { return Get<curl_off_t>(CURLINFO_PRETRANSFER_TIME_T) > 0; }
    // The buffer holds the particulars of this failure; the general text of the code stands in
    // when libcurl wrote none.
    std::string errorText() const { return _errorText[0] ? _errorText : curl_easy_strerror(*result); }
    /// libcurl tells a broken chunked answer from a broken link only in its text, and names an answer without a
    /// status line as an unsupported protocol, which is only a redirect's fault if one was followed.
    WebRequestFault fault() const {
        // Must agree with `failureText`, which explains this code as an overlong header line.
        // `FaultOf` would call it Other.
        if (*result == CURLE_OUT_OF_MEMORY) return WebRequestFault::TooLarge;
        const bool isBadChunk = *result == CURLE_RECV_ERROR && Base::ContainsIgnoreCase(errorText(), "chunk");
        const WebRequestFault fault = FaultOf(*result);
        // An unsupported protocol without a redirect is thus Malformed, and after one it stays
        // Redirect. Too many redirects needs no such test.
        if (fault == WebRequestFault::Redirect && *result != CURLE_TOO_MANY_REDIRECTS && !_isRedirected)
            return WebRequestFault::Malformed;
        return isBadChunk ? WebRequestFault::Malformed : fault;
    }
    /// The certificate's own fault comes from the chain's check. libcurl checks the name itself once the chain has
    /// passed, and a name that does not match leaves the result of the check as it was before: unspecified.
    TrustFailure trustFailure() const {
        // With other codes the result of the chain's check does not explain the failure.
        if (*result != CURLE_PEER_FAILED_VERIFICATION) return TrustFailure::Other;
        switch (Get<long>(CURLINFO_SSL_VERIFYRESULT)) {
            case X509_V_OK:
            case X509_V_ERR_UNSPECIFIED:
            case X509_V_ERR_HOSTNAME_MISMATCH:
            case X509_V_ERR_IP_ADDRESS_MISMATCH: return TrustFailure::OtherName;
            case X509_V_ERR_CERT_HAS_EXPIRED: return TrustFailure::Expired;
            case X509_V_ERR_CERT_NOT_YET_VALID: return TrustFailure::NotYetValid;
            case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
            case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
            case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
            case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
            case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN: return TrustFailure::UnknownIssuer;
            default: return TrustFailure::Other;
        }
    }
    /// libcurl says that it is out of memory when a line of the head is longer than it takes.
    std::string failureText() const {
        if (*result != CURLE_OUT_OF_MEMORY) return errorText();
        return Base::Format("A line in the head of the answer of {0} is longer than {1} bytes.", _url,
                            CURL_MAX_HTTP_HEADER);
    }

private:
    template <class T>
    void Set(CURLoption option, T value) {
        // `curl_easy_setopt` is variadic and converts nothing, so numbers must already be `long`
        // or `curl_off_t`. Hence the `1L` and `long{...}` of the callers.
        curl_easy_setopt(_easy, option, value);
    }

    void SetConnection(const WebRequestOptions& options, const Url& url) {
        // Keeps libcurl from using signals for its timeouts, which do not go together with several
        // threads.
        Set(CURLOPT_NOSIGNAL, 1L);
        Set(CURLOPT_BUFFERSIZE, ReceiveBufferBytes);
        // HTTP/2 would turn header names to lower case.
        Set(CURLOPT_HTTP_VERSION, long{CURL_HTTP_VERSION_1_1});
        // Otherwise a proxy's answer to CONNECT would reach `ReadHeaderLine`, whose blank line
        // would pass for the end of the server's head.
        Set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        Set(CURLOPT_FOLLOWLOCATION, long{options.followRedirects});
        Set(CURLOPT_MAXREDIRS, MaxRedirects);
        // A request that began over https may not be led to plain http, while one over http may
        // move up to https.
        Set(CURLOPT_REDIR_PROTOCOLS_STR, url.isSecure() ? "https" : "http,https");
        Set(CURLOPT_FORBID_REUSE, long{!options.keepAlive});
        if (IsLoopback(url)) Set(CURLOPT_PROXY, "");
        // The system's folder of authorities stays in force beside this file.
        if (const auto extra = Network::extraAuthorities(); !extra.empty()) Set(CURLOPT_CAINFO, extra.c_str());
    }

    void SetMessage(const WebRequestOptions& options) {
        if (options.body || options.method == "POST") {
            // With an explicit size the body may hold zero bytes.
            Set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(options.body ? options.body->size() : 0));
            // libcurl keeps this pointer and copies nothing, so the body in the options must stay
            // unchanged until the transfer is gone.
            Set(CURLOPT_POSTFIELDS, options.body ? options.body->data() : "");
        }
        // A body has made the request a POST by now, and the custom method replaces just the word:
        // a PUT with a body goes out as PUT. HEAD needs its own option, or libcurl would wait for
        // a body that does not come.
        if (options.method == "HEAD")
            Set(CURLOPT_NOBODY, 1L);
        else if (options.method != "POST")
            Set(CURLOPT_CUSTOMREQUEST, options.method.c_str());

        // To libcurl, "Name;" is an empty header and "Name:" takes one of its own away.
        for (const auto& [name, value] : options.headers)
            AddLine(Base::IsBlank(value) ? name + ";" : name + ": " + value);
        // libcurl adds these by itself, for example a form's content type to a POST. They are
        // taken away unless the caller named them.
        for (const std::string own : {"Accept", "Expect", "Content-Type"}) {
            if (!FindHeader(options.headers, own)) AddLine(own + ":");
        }
        if (!options.keepAlive && !FindHeader(options.headers, "Connection")) AddLine("Connection: close");
        // libcurl does not copy the list, so it is freed only in the destructor.
        Set(CURLOPT_HTTPHEADER, _headerLines);
    }

    // The line is copied, so a temporary will do. The result is the list's head, which is new at
    // the first line.
    void AddLine(const std::string& line) { _headerLines = curl_slist_append(_headerLines, line.c_str()); }

    /// False to stop the transfer.
    bool ReadHeaderLine(std::string_view line) {
        // Counted before a line is stored and not reset by a new head, so redirects and trailers
        // draw on the same allowance.
        if ((_headerBytes += std::ssize(line)) > MaxHeaderBytes) {
            return Refuse(
                Base::Format("The head of the answer of {0} is longer than {1} bytes.", _url, MaxHeaderBytes));
        }
        if (headersAreWhole) {
            // A trailer after a chunked body: what it says came too late to be part of the answer's head.
        } else if (line.starts_with("HTTP/")) {
            // In "HTTP/1.1 404 Not Found" the spaces found are at 8 and 12, which leaves "Not
            // Found". A status line without a text has no second space and gives an empty message.
            const size_t afterCode = line.find(' ', line.find(' ') + 1);
            statusMessage = afterCode == std::string_view::npos ? "" : Base::Trim(line.substr(afterCode));
            // Drops the lines of an interim answer or a redirect, so that the headers of the last
            // answer alone remain.
            headers.clear();
            headersAreWhole = false;
        } else if (const size_t colon = line.find(':'); colon != std::string_view::npos) {
            headers.emplace_back(line.substr(0, colon), Base::Trim(line.substr(colon + 1), " \t\r\n"));
        } else if (Base::IsBlank(line)) {
            // A blank line ends a head. Status 100 gives kind 1 and another head follows, as it
            // does after a followed 302 with a `Location`. A 304, or a 302 without a `Location`,
            // is final.
            const long kind = Get<long>(CURLINFO_RESPONSE_CODE) / 100;
            const bool isRedirected = kind == 3 && _followsRedirects && FindHeader(headers, "Location");
            // Stays true once set, as `fault` asks later whether any redirect was followed.
            _isRedirected = _isRedirected || isRedirected;
            headersAreWhole = kind != 1 && !isRedirected;
            if (HasTwoLengths()) {
                return Refuse("It announces two different lengths.", WebRequestFault::Malformed);
            }
            // -1 when no length is announced; such a body is held to the limit by `ReadBody`. An
            // answer to HEAD may announce any length, as no body follows.
            const auto announced = Get<curl_off_t>(CURLINFO_CONTENT_LENGTH_DOWNLOAD_T);
            if (headersAreWhole && _readsBody && announced > _maxBodyBytes) {
                return Refuse(Base::Format("The answer of {0} announces {1} bytes, more than the {2} allowed.", _url,
                                           announced, _maxBodyBytes));
            }
        }
        return true;
    }

    bool ReadBody(std::string_view data) {
        // Keeps its own total, as `received` is emptied every frame. The piece that passes the
        // limit is not stored.
        if ((_bodyBytes += std::ssize(data)) > _maxBodyBytes) {
            return Refuse(Base::Format("The answer of {0} is longer than the {1} bytes allowed.", _url, _maxBodyBytes));
        }
        received.append(data);
        return true;
    }

    bool Refuse(std::string reason, WebRequestFault fault = WebRequestFault::TooLarge) {
        // The false goes back through the callback and stops the transfer. `Poll` looks at this
        // reason before libcurl's result, which says only that a callback gave up.
        refusal = std::move(reason);
        refusedAs = fault;
        return false;
    }

    /// Of two different lengths, libcurl would take one and leave the rest of the body for the next answer.
    bool HasTwoLengths() const {
        // Lengths are compared as text: "5" twice passes, "5" and "7" do not.
        std::optional<std::string> length;
        for (const auto& [name, value] : headers) {
            if (!Base::EqualsIgnoreCase(name, "Content-Length")) continue;
            if (length && *length != value) return true;
            length = value;
        }
        return false;
    }

    /// libcurl sends a request again over a new connection when a reused one breaks before any answer, though the
    /// server may have acted on it by then. That is left to the caller for a request that must not be repeated.
    bool MaySend() {
        // The first call passes for any method. A second passes for a GET, say, but stops a POST.
        if (++_sends == 1 || !_sendsOnce) return true;
        return Refuse(Base::Format("The connection to {0} broke before an answer came, and the request is not sent "
                                   "again, as the server may have acted on it.",
                                   _url),
                      WebRequestFault::Unreachable);
    }

    static int OnSending(void* self, char*, char*, int, int) {
        return static_cast<Transfer*>(self)->MaySend() ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
    }

    // A count other than the one given stops the transfer.
    static size_t OnHeaderLine(char* data, size_t, size_t length, void* self) {
        // libcurl passes 1 as the size of an item, so `length` alone is the number of bytes.
        return static_cast<Transfer*>(self)->ReadHeaderLine({data, length}) ? length : 0;
    }

    static size_t OnBodyData(char* data, size_t, size_t length, void* self) {
        return static_cast<Transfer*>(self)->ReadBody({data, length}) ? length : 0;
    }

    // Must be declared before `_easy`: members are initialised in this order, and `Multiplexer`
    // runs the global setup that `curl_easy_init` relies on.
    CURLM* _multi = Multiplexer();
    CURL* _easy = curl_easy_init();
    curl_slist* _headerLines = nullptr;
    bool _followsRedirects;
    bool _readsBody;
    bool _isRedirected = false;
    int64_t _maxBodyBytes;
    bool _sendsOnce;
    int _sends = 0;
    std::string _url;
    int64_t _headerBytes = 0;
    int64_t _bodyBytes = 0;
    // libcurl writes here as long as the handle lives; the destructor cleans the handle up before
    // the members go.
    char _errorText[CURL_ERROR_SIZE] = {};
};

std::shared_ptr<WebRequest> WebRequest::Send(WebRequestOptions options) {
    auto request = std::make_shared<WebRequest>(std::move(options));
    if (HttpLog::Hears(HttpLogLevel::All)) HttpLog::Verbose(LogDivision, "Sending " + Described(request->_options));
    // The subscription owns the request, so it runs on even if the caller drops it, until `Finish`
    // disposes of the subscription. The copy made for each call keeps the request alive when that
    // happens in the midst of `Poll`.
    request->_polling =
        Base::FrameLoop::Current().Subscribe(Base::FramePhase::Start, [request] { std::shared_ptr(request)->Poll(); });
    return request;
}

// The pace clocks begin with the request, so the time spent connecting counts as idle too.
WebRequest::WebRequest(WebRequestOptions options)
    : _options(std::move(options)),
      _transfer(std::make_unique<Transfer>(_options, CheckedUrl(_options))),
      _startTime(Base::FrameLoop::Current().Now(Base::TimeBase::Real)),
      _movedAt(_startTime),
      _windowStart(_startTime) {
    // Stands in the body, so it is reached only if the options were valid and the transfer was
    // built.
    ++running;
}

WebRequest::~WebRequest() {
    if (!isDone()) --running;
}

void WebRequest::Abort() { Finish(WebRequestState::Aborted, "Request aborted"); }

int WebRequest::runningCount() { return running; }

std::string WebRequest::error() const {
    // An HTTP error has no text of its own, so one is made up like a status line: "HTTP/1.1 404
    // Not Found".
    if (!_error.empty() || !isHttpError()) return _error;
    return "HTTP/1.1 " + std::to_string(_responseCode) + ' ' + _statusMessage;
}

float WebRequest::downloadProgress() const {
    if (_state == WebRequestState::Finished) return 1;
    // Stays 0 while the length is unknown, or is zero; finishing makes it 1 in either case.
    return _contentLength.value_or(0) > 0 ? static_cast<float>(_downloadedBytes) / static_cast<float>(*_contentLength)
                                          : 0;
}

void WebRequest::Poll() {
    // Another piece of code may have aborted the request since the last frame, and its transfer is
    // gone then.
    if (isDone()) return;
    Transfer::PerformAll();
    // Comes before the delivery, so that a receiver finds status, headers and length in place with
    // the first bytes.
    ReadProgress();
    // Taken out of the transfer, because the receiver may abort the request and thereby free it.
    const std::string data = std::exchange(_transfer->received, {});
    _downloadedBytes += std::ssize(data);
    // Data is delivered before the result is judged, so the last bytes reach the receiver before
    // the request counts as finished.
    if (!Deliver(data)) {
        Finish(WebRequestState::Failed, _error.empty() ? "The receiver refused the data" : _error,
               WebRequestFault::Receiver);
    }
    // Past this point `_transfer` is used, which `Finish` frees, whether it was called above or by
    // a receiver that aborted.
    if (isDone()) return;

    const Base::TimeSpan now = Base::FrameLoop::Current().Now(Base::TimeBase::Real);
    const Base::TimeSpan age = now - _startTime;
    // An empty result does not equal `CURLE_OK`. As success is tested first, an answer completed
    // in the very frame of a deadline still counts.
    if (_transfer->result == CURLE_OK)
        Finish(WebRequestState::Finished);
    else if (!_transfer->refusal.empty())
        Finish(WebRequestState::Failed, _transfer->refusal, _transfer->refusedAs);
    else if (_transfer->result) {
        // Must be read before `Finish` frees the transfer.
        _trustFailure = _transfer->trustFailure();
        Finish(WebRequestState::Failed, _transfer->failureText(), _transfer->fault());
    } else if (_options.timeout && age >= *_options.timeout)
        Finish(WebRequestState::TimedOut, "Request timeout");
    else if (_options.connectTimeout && age >= *_options.connectTimeout && !_transfer->isConnected()) {
        Finish(WebRequestState::ConnectTimedOut, "Connection timeout");
    } else if (std::string broken = BrokenPace(now); !broken.empty()) {
        Finish(WebRequestState::TimedOut, std::move(broken), WebRequestFault::TooSlow);
    }
}

// Returns an empty text while the pace is good, otherwise the reason to give up. It moves the
// clocks on as it checks, so it belongs in `Poll`, once a frame.
std::string WebRequest::BrokenPace(Base::TimeSpan now) {
    const int64_t reached = _uploadedBytes + _downloadedBytes;
    // Stores the new total and compares the old one with it: any growth, up or down the link,
    // restarts the idle clock.
    if (std::exchange(_pacePosition, reached) < reached) _movedAt = now;
    if (_options.idleTimeout && _movedAt + *_options.idleTimeout <= now)
        return "Timed out HTTP request to Url: " + url() + "\n";
    const std::optional<MinimumRate>& rate = _options.minimumRate;
    if (!rate) return {};
    // With `DefaultMinimumRate`, 60000 bytes after 30 seconds fall short of 65536 and end the
    // request, while 70000 open a new window. That one starts at the present frame, so the time by
    // which a poll came late is not charged to it.
    if (_windowStart + rate->window <= now) {
        if (reached - _windowPosition < rate->bytes) {
            return Base::Format(
                "Too slow HTTP request to Url: {0}\n{1} bytes in {2} seconds, where {3} are the least\n", url(),
                reached - _windowPosition, rate->window.totalSeconds(), rate->bytes);
        }
        _windowPosition = reached;
        _windowStart = now;
    }
    // Holds whatever the pace: a request that passed each window still ends here.
    if (_startTime + rate->longest <= now) {
        return Base::Format("Too long HTTP request to Url: {0}\n{1} bytes in {2} seconds\n", url(), reached,
                            rate->longest.totalSeconds());
    }
    return {};
}

void WebRequest::ReadProgress() {
    _uploadedBytes = _transfer->Get<curl_off_t>(CURLINFO_SIZE_UPLOAD_T);
    // The rest is copied once, when the final head is whole; a code other than 0 shows that this
    // is done. Interim answers and followed redirects thus do not show.
    if (_responseCode != 0 || !_transfer->headersAreWhole) return;
    _responseCode = static_cast<int>(_transfer->Get<long>(CURLINFO_RESPONSE_CODE));
    _statusMessage = _transfer->statusMessage;
    _responseHeaders = _transfer->headers;
    // libcurl gives -1 for an unknown length, which leaves `_contentLength` empty.
    if (const auto length = _transfer->Get<curl_off_t>(CURLINFO_CONTENT_LENGTH_DOWNLOAD_T); length >= 0)
        _contentLength = length;
}

bool WebRequest::Deliver(const std::string& data) {
    // Copies, because a receiver may abort the request, which lets go of both.
    const auto onContentLength = _options.onContentLength;
    // While a copy runs, `Finish` may clear the original without destroying the function being
    // executed.
    const auto onData = _options.onData;
    try {
        // The flag is set last, only when there is both a length and a receiver for it, so the
        // length is announced once.
        if (_contentLength && onContentLength && !std::exchange(_lengthAnnounced, true))
            onContentLength(*_contentLength);
        // Without a receiver the data gathers in the request itself.
        if (!onData) _body += data;
        // `isDone()` is asked again because `onContentLength` may have aborted. An abort counts as
        // accepted here, and `Poll` then leaves by its own check.
        return !onData || data.empty() || isDone() || onData(data);
    } catch (const std::exception& error) {
        // Kept for `Poll`, which passes it to `Finish` in place of its general text.
        _error = error.what();
        HttpLog::Exception(LogDivision, "The receiver of " + Described(_options) + " failed", std::current_exception());
        return false;
    }
}

std::exception_ptr WebRequest::failure() const {
    if (!isNetworkError()) return nullptr;
    // Comes before the switch because a slow request ends as TimedOut, not Failed. Its text
    // already names the address, which the other timeouts have yet to add.
    if (_fault == WebRequestFault::TooSlow) return std::make_exception_ptr(Base::TimeoutException(_error));
    // The fault counts only for Failed. Receiver and Other have no case and end as a plain
    // `NetworkException`.
    switch (_state == WebRequestState::Failed ? _fault : WebRequestFault::None) {
        case WebRequestFault::Unreachable:
            return std::make_exception_ptr(UnreachableException("Cannot reach " + url() + ": " + _error));
        case WebRequestFault::Untrusted:
            return std::make_exception_ptr(UntrustedServerException(
                "The secure connection to " + url() + " was refused: " + _error, _trustFailure));
        case WebRequestFault::Redirect:
            return std::make_exception_ptr(
                RedirectRefusedException("A redirect of " + url() + " was refused: " + _error));
        case WebRequestFault::TooLarge: return std::make_exception_ptr(ReplyTooLargeException(_error));
        case WebRequestFault::Malformed:
            return std::make_exception_ptr(
                MalformedAnswerException("The answer of " + url() + " broke the rules of HTTP: " + _error));
        default: break;
    }
    if (_state == WebRequestState::TimedOut || _state == WebRequestState::ConnectTimedOut)
        return std::make_exception_ptr(Base::TimeoutException(_error + ": " + url()));
    return std::make_exception_ptr(NetworkException(_error + ": " + url()));
}

void WebRequest::Finish(WebRequestState state, std::string error, WebRequestFault fault) {
    // The first ending wins: an abort after completion, or a second one, changes nothing.
    if (isDone()) return;
    --running;
    _state = state;
    _fault = fault;
    _error = std::move(error);
    // Takes the handle out of the shared multi handle. The error was passed by value, so a text
    // that came from the transfer survives this.
    _transfer.reset();
    Report();
    // A receiver may hold a pointer to this request; letting go of both keeps such a cycle from
    // living on.
    _options.onContentLength = nullptr;
    _options.onData = nullptr;
    // Either of these two steps may drop the last owner of this request.
    const auto done = _done;
    // The subscription is moved out first, so that disposing of it does not work on a member of a
    // request that may vanish meanwhile. After this only the local `done` may be touched.
    std::exchange(_polling, {}).Dispose();
    done.TrySetResult();
}

void WebRequest::Report() const {
    using enum HttpLogLevel;
    // An abort is tested first and logged at the lowest level, so it does not show up as an error.
    const HttpLogLevel level = _state == WebRequestState::Aborted ? All
                               : isNetworkError()                 ? Error
                               : isHttpError()                    ? Warning
                                                                  : Information;
    // Asked before any text is put together, so a message that nobody hears costs no strings.
    if (!HttpLog::Hears(level)) return;
    const std::string request = Described(_options);
    if (level == All) return HttpLog::Verbose(LogDivision, request + ": aborted");
    if (level == Error) return HttpLog::Error(LogDivision, request + ": " + _error);
    const std::string answer = request + ": " + std::to_string(_responseCode) + " " + _statusMessage;
    level == Warning ? HttpLog::Warning(LogDivision, answer) : HttpLog::Information(LogDivision, answer);
}

}  // namespace Engine
