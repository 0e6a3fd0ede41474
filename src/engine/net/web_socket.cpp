#include "engine/net/web_socket.h"

#include "base/encoding.h"
#include "base/format.h"
#include "base/frame_loop.h"
#include "engine/net/url.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/redirect_error.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/http/empty_body.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/websocket/stream.hpp>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Engine {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using Tcp = asio::ip::tcp;
using Step = asio::awaitable<void>;

constexpr size_t ReadPieceBytes = 64 << 10;

std::chrono::nanoseconds ToChrono(Base::TimeSpan span) { return std::chrono::nanoseconds(span.ticks() * 100); }

std::string WithoutBrackets(const std::string& host) {
    return host.starts_with('[') ? host.substr(1, host.size() - 2) : host;
}

/// A TCP stream that may be switched to TLS. One type for both halves what Beast has to instantiate.
class Transport {
public:
    using executor_type = Tcp::socket::executor_type;

    explicit Transport(asio::io_context& io) : _socket(io) {}

    executor_type get_executor() { return _socket.get_executor(); }
    Tcp::socket& next_layer() { return _socket; }

    Step StartTls(std::string host) {
        asio::ssl::context context(asio::ssl::context::tls_client);
        context.set_default_verify_paths();
        if (const auto extra = Network::extraAuthorities(); !extra.empty()) context.load_verify_file(extra);
        _tls.emplace(_socket, context);
        _tls->set_verify_mode(asio::ssl::verify_peer);
        _tls->set_verify_callback(asio::ssl::host_name_verification(host));
        SSL_set_tlsext_host_name(_tls->native_handle(), host.c_str());
        co_await _tls->async_handshake(asio::ssl::stream_base::client, asio::use_awaitable);
    }

    template <class Buffers, class Handler>
    void async_read_some(const Buffers& buffers, Handler&& handler) {
        if (_tls) return _tls->async_read_some(buffers, std::forward<Handler>(handler));
        _socket.async_read_some(buffers, std::forward<Handler>(handler));
    }

    template <class Buffers, class Handler>
    void async_write_some(const Buffers& buffers, Handler&& handler) {
        if (_tls) return _tls->async_write_some(buffers, std::forward<Handler>(handler));
        _socket.async_write_some(buffers, std::forward<Handler>(handler));
    }

    /// The close frames have already said all there is to say.
    template <class Handler>
    friend void async_teardown(beast::role_type, Transport& transport, Handler&& handler) {
        asio::post(transport.get_executor(),
                   beast::bind_front_handler(std::forward<Handler>(handler), beast::error_code{}));
    }

private:
    Tcp::socket _socket;
    std::optional<asio::ssl::stream<Tcp::socket&>> _tls;
};

Url CheckedUrl(const WebSocketOptions& options) {
    Url url = Url::Parse(options.url);
    if (url.scheme != "ws" && url.scheme != "wss") throw Base::FormatException("Not a WebSocket URL: " + options.url);
    CheckHeaders(options.headers);
    return url;
}

}  // namespace

/// The messages that the reader has handed over and that are still held. The holds may outlive the link.
class WebSocket::Backlog : public std::enable_shared_from_this<Backlog> {
public:
    static constexpr size_t OverflowFactor = 4;

    Backlog(size_t maxMessages, size_t maxBytes)
        : _maxMessages(std::max<size_t>(maxMessages, 1)), _maxBytes(maxBytes) {}

    size_t maxMessages() const { return _maxMessages; }

    /// What a message of that size carries.
    std::shared_ptr<const void> Hold(size_t bytes) {
        struct Held {
            std::shared_ptr<Backlog> backlog;
            size_t bytes;
            ~Held() { backlog->Release(bytes); }
        };
        const std::lock_guard lock(_mutex);
        ++_messages;
        _bytes += bytes;
        return std::make_shared<const Held>(shared_from_this(), bytes);
    }

    /// False when there is room; otherwise `wake` is called once there is, on the thread that makes it.
    bool WaitForRoom(std::function<void()> wake) {
        const std::lock_guard lock(_mutex);
        if (!IsFull()) return false;
        _wake = std::move(wake);
        return true;
    }

    bool Overflows() const {
        const std::lock_guard lock(_mutex);
        return _messages > OverflowFactor * _maxMessages;
    }

    /// For a link that ends.
    void Forget() {
        const std::lock_guard lock(_mutex);
        _wake = nullptr;
    }

private:
    bool IsFull() const { return _messages >= _maxMessages || _bytes >= _maxBytes; }

    void Release(size_t bytes) {
        const std::lock_guard lock(_mutex);
        --_messages;
        _bytes -= bytes;
        // Under the lock, so that the link cannot end in between.
        if (_wake && !IsFull()) std::exchange(_wake, nullptr)();
    }

    const size_t _maxMessages;
    const size_t _maxBytes;
    mutable std::mutex _mutex;
    size_t _messages = 0;
    size_t _bytes = 0;
    std::function<void()> _wake;
};

/// Takes events from the socket's thread to the handlers, at once or through a queue for the main thread.
class WebSocket::Mailbox {
public:
    using Event = std::function<void(const WebSocketHandlers&)>;

    Mailbox(bool queues, size_t perFrame) : _queues(queues), _perFrame(std::max<size_t>(perFrame, 1)) {}

    bool queues() const { return _queues; }

    void SetHandlers(WebSocketHandlers handlers) {
        const std::lock_guard lock(_mutex);
        std::swap(_handlers, handlers);
    }

    void Send(Event event) {
        if (!_queues) return Deliver(event);
        const std::lock_guard lock(_mutex);
        _waiting.push_back(std::move(event));
    }

    /// A frame's share of them; the rest wait for the next.
    void DeliverWaiting() {
        std::unique_lock lock(_mutex);
        const size_t count = std::min(_perFrame, _waiting.size());
        std::vector<Event> events(std::make_move_iterator(_waiting.begin()),
                                  std::make_move_iterator(_waiting.begin() + static_cast<std::ptrdiff_t>(count)));
        _waiting.erase(_waiting.begin(), _waiting.begin() + static_cast<std::ptrdiff_t>(count));
        lock.unlock();
        for (const Event& event : events) Base::FrameLoop::Current().RunGuarded([&] { Deliver(event); });
    }

private:
    void Deliver(const Event& event) {
        std::unique_lock lock(_mutex);
        const WebSocketHandlers handlers = _handlers;
        lock.unlock();
        event(handlers);
    }

    const bool _queues;
    const size_t _perFrame;
    std::mutex _mutex;
    WebSocketHandlers _handlers;
    std::deque<Event> _waiting;
};

/// The connection and its thread. Public functions may be called from any thread; the others run on its own.
class WebSocket::Link : public std::enable_shared_from_this<Link> {
public:
    enum class Phase { New, Opening, Open, Closed };

    Link(WebSocketOptions options, std::shared_ptr<Mailbox> mailbox, std::shared_ptr<Backlog> backlog)
        : _options(std::move(options)),
          _url(CheckedUrl(_options)),
          _mailbox(std::move(mailbox)),
          _backlog(std::move(backlog)) {
        if (_options.proxy) _proxyUrl = Url::Parse(_options.proxy->url);
    }
    ~Link() { _backlog->Forget(); }

    Phase phase() const {
        const std::lock_guard lock(_mutex);
        return _phase;
    }

    void Start() {
        const std::lock_guard lock(_mutex);
        if (_phase != Phase::New) throw Base::InvalidOperationException("A WebSocket opens only once.");
        _phase = Phase::Opening;
        asio::co_spawn(_io, Run(), [this](std::exception_ptr error) { End(error); });
        _thread = std::thread([self = shared_from_this()] { self->_io.run(); });
    }

    /// Gives what kept it from opening, or null.
    std::exception_ptr WaitUntil(Phase wanted) {
        std::unique_lock lock(_mutex);
        if (_phase == Phase::New || std::this_thread::get_id() == _thread.get_id()) return nullptr;
        _phaseChanged.wait(lock, [&] { return _phase >= wanted; });
        return _openError;
    }

    void Close(uint16_t code) {
        asio::post(_io, [this, code] {
            if (phase() == Phase::Closed || std::exchange(_isClosing, true)) return;
            if (phase() == Phase::Opening) return Drop("The socket was closed while it was opening.");
            DropAfter(_options.closeTimeout, "The peer did not confirm the close.");
            // A reader that waits for room reads no more, so it is woken to end.
            _stream.async_close(code, [this](beast::error_code) {
                _hasClosed = true;
                _room.cancel();
            });
        });
    }

    /// Also tells whether the peer is still there. Between two pings it must finish a message, or answer and leave no
    /// message unfinished all along.
    void Ping() {
        asio::post(_io, [this] {
            if (phase() != Phase::Open || _isClosing) return;
            if (_isWaitingForRoom) {
                // The answer may lie unread behind what the handlers have not taken yet.
                _hasPinged = false;
                _missedPings = 0;
                return;
            }
            if (std::exchange(_hasPinged, true)) {
                const bool isStuck = _isMessageUnderWay && _wasMessageUnderWay && !_hasFinishedMessage;
                _missedPings = _hasFinishedMessage || (_hasPong && !isStuck) ? 0 : _missedPings + 1;
                if (_options.allowedMissedPings > 0 && _missedPings >= _options.allowedMissedPings) {
                    return Drop(Base::Format(isStuck ? "The peer left a message unfinished through the last {0} pings."
                                                     : "The peer answered none of the last {0} pings.",
                                             _missedPings));
                }
            }
            _hasPong = _hasFinishedMessage = false;
            _wasMessageUnderWay = _isMessageUnderWay;
            SendPing();
        });
    }

    void Stop() {
        asio::post(_io, [this] { Drop("The socket was destroyed."); });
        if (!_thread.joinable()) return;
        std::this_thread::get_id() == _thread.get_id() ? _thread.detach() : _thread.join();
    }

private:
    Step Run() {
        DropAfter(_options.openTimeout, "The socket took too long to open.");
        co_await Connect(_proxyUrl.value_or(_url));
        if (_proxyUrl) co_await OpenTunnel();
        if (_url.isSecure()) co_await _stream.next_layer().StartTls(WithoutBrackets(_url.host));
        co_await Upgrade();
        _deadline.cancel();
        SetPhase(Phase::Open);
        Raise(&WebSocketHandlers::onOpen);

        for (beast::flat_buffer buffer;; buffer.clear()) {
            do {
                co_await _stream.async_read_some(buffer, ReadPieceBytes, asio::use_awaitable);
                _isMessageUnderWay = !_stream.is_message_done();
            } while (_isMessageUnderWay);
            _hasFinishedMessage = true;
            const auto kind = _stream.got_text() ? WebSocketMessage::Kind::Text : WebSocketMessage::Kind::Binary;
            Raise(&WebSocketHandlers::onMessage,
                  WebSocketMessage{kind, beast::buffers_to_string(buffer.data()), _backlog->Hold(buffer.size())});
            co_await WaitForRoom();
        }
    }

    /// One at a time: a ping asked for while another goes out follows it.
    void SendPing() {
        if (std::exchange(_isPinging, true)) {
            _isPingWanted = true;
            return;
        }
        _stream.async_ping({}, [this](beast::error_code error) {
            _isPinging = false;
            if (!error && !_isClosing && std::exchange(_isPingWanted, false)) SendPing();
        });
    }

    /// Reads nothing while the handlers hold as much as they may.
    Step WaitForRoom() {
        const auto wake = [this] { asio::post(_io, [this] { _room.cancel(); }); };
        while (_backlog->WaitForRoom(wake)) {
            // A drop or a close that came while the last piece was read cancelled no wait, so none may begin.
            ThrowIfEnded();
            _isWaitingForRoom = true;
            _room.expires_at(asio::steady_timer::time_point::max());
            beast::error_code woken;
            co_await _room.async_wait(asio::redirect_error(asio::use_awaitable, woken));
            _isWaitingForRoom = false;
            ThrowIfEnded();
        }
    }

    void ThrowIfEnded() const {
        if (!_dropReason.empty()) throw NetworkException(_dropReason);
        if (_hasClosed) throw boost::system::system_error(beast::websocket::error::closed);
    }

    Step Connect(Url peer) {
        const auto addresses = co_await _resolver.async_resolve(
            WithoutBrackets(peer.host), std::to_string(peer.portOrDefault()), asio::use_awaitable);
        if (!_dropReason.empty()) throw NetworkException(_dropReason);
        co_await asio::async_connect(socket(), addresses, asio::use_awaitable);
    }

    Step OpenTunnel() {
        const std::string peer = _url.host + ':' + std::to_string(_url.portOrDefault());
        std::string request = "CONNECT " + peer + " HTTP/1.1\r\nHost: " + peer + "\r\n";
        if (const auto& [url, user, password] = *_options.proxy; !user.empty()) {
            request += "Proxy-Authorization: Basic " + Base::ToBase64(Base::AsBytes(user + ':' + password)) + "\r\n";
        }
        request += "\r\n";
        co_await asio::async_write(socket(), asio::buffer(request), asio::use_awaitable);

        beast::flat_buffer buffer;
        beast::http::response_parser<beast::http::empty_body> answer;
        answer.skip(true);
        co_await beast::http::async_read_header(socket(), buffer, answer, asio::use_awaitable);
        const unsigned status = answer.get().result_int();
        if (status / 100 != 2) throw NetworkException("The proxy answered " + std::to_string(status) + ".");
    }

    Step Upgrade() {
        _stream.set_option(beast::websocket::stream_base::decorator([this](beast::websocket::request_type& request) {
            for (const auto& [name, value] : _options.headers) request.insert(name, value);
        }));
        _stream.read_message_max(_options.maxMessageBytes);
        _stream.control_callback([this](beast::websocket::frame_type type, beast::string_view data) {
            if (type == beast::websocket::frame_type::close) _peerHasClosed = true;
            if (type == beast::websocket::frame_type::pong) _hasPong = true;
            if (type != beast::websocket::frame_type::ping) return;
            Raise(&WebSocketHandlers::onMessage,
                  WebSocketMessage{WebSocketMessage::Kind::Ping, std::string(data), _backlog->Hold(data.size())});
            if (_backlog->Overflows()) {
                Drop(Base::Format("More than {0} messages waited to be handled.",
                                  Backlog::OverflowFactor * _backlog->maxMessages()));
            }
        });
        const std::string host = _url.authority(), target = _url.pathAndQuery();
        co_await _stream.async_handshake(host, target, asio::use_awaitable);
    }

    /// Reading ends with an error in every case, also after a clean close.
    void End(const std::exception_ptr& cause) {
        const beast::websocket::close_reason& farewell = _stream.reason();
        // Beast refuses the reserved codes below this, but takes any above, though WebSocket defines none there.
        const bool isCodeUndefined = farewell.code >= 5000;
        const std::string why =
            !_dropReason.empty() ? _dropReason
            : isCodeUndefined
                ? Base::Format("The peer closed with the code {0}, which WebSocket does not define.", farewell.code)
            : IsError(cause, beast::websocket::error::message_too_big)
                ? Base::Format("A message was longer than the {0} bytes allowed.", _options.maxMessageBytes)
                : Describe(cause);
        const auto error = std::make_exception_ptr(NetworkException(_url.authority() + ": " + why));
        Drop(why);
        SetPhase(Phase::Closed, phase() == Phase::Opening ? error : nullptr);
        if ((_peerHasClosed || farewell) && !isCodeUndefined) {
            return Raise(&WebSocketHandlers::onClose, farewell.code,
                         std::string(farewell.reason.data(), farewell.reason.size()));
        }
        Raise(&WebSocketHandlers::onError, error);
        Raise(&WebSocketHandlers::onClose, AbnormalClosure, why);
    }

    static bool IsError(const std::exception_ptr& error, beast::websocket::error code) {
        const auto* system = Base::ErrorAs<boost::system::system_error>(error);
        return system && system->code() == code;
    }

    static std::string Describe(const std::exception_ptr& error) {
        const auto* system = Base::ErrorAs<boost::system::system_error>(error);
        return system ? system->code().message() : Base::MessageOf(error);
    }

    void DropAfter(Base::TimeSpan delay, const char* reason) {
        _deadline.expires_after(ToChrono(delay));
        _deadline.async_wait([this, reason](beast::error_code cancelled) {
            if (!cancelled) Drop(reason);
        });
    }

    void Drop(const std::string& reason) {
        if (_dropReason.empty()) _dropReason = reason;
        beast::error_code ignored;
        socket().close(ignored);
        _resolver.cancel();
        _deadline.cancel();
        _room.cancel();
    }

    void SetPhase(Phase phase, std::exception_ptr openError = nullptr) {
        const std::lock_guard lock(_mutex);
        _phase = phase;
        _openError = std::move(openError);
        _phaseChanged.notify_all();
    }

    template <class Handler, class... Arguments>
    void Raise(Handler WebSocketHandlers::*handler, Arguments... arguments) {
        try {
            _mailbox->Send([=](const WebSocketHandlers& handlers) {
                if (handlers.*handler) (handlers.*handler)(arguments...);
            });
        } catch (const std::exception& error) {
            // Nothing on this thread could take the failure, so it ends the link and is reported with that.
            Drop(error.what());
        }
    }

    Tcp::socket& socket() { return _stream.next_layer().next_layer(); }

    const WebSocketOptions _options;
    const Url _url;
    std::optional<Url> _proxyUrl;
    std::shared_ptr<Mailbox> _mailbox;
    std::shared_ptr<Backlog> _backlog;

    asio::io_context _io{1};
    Tcp::resolver _resolver{_io};
    asio::steady_timer _deadline{_io};
    /// Runs out when the handlers have let go of enough.
    asio::steady_timer _room{_io};
    beast::websocket::stream<Transport, false> _stream{_io};
    std::string _dropReason;
    bool _isClosing = false;
    bool _isPinging = false;
    bool _isPingWanted = false;
    bool _peerHasClosed = false;
    bool _isWaitingForRoom = false;
    bool _hasClosed = false;
    bool _hasPinged = false;
    /// Since the last ping.
    bool _hasPong = false;
    bool _hasFinishedMessage = false;
    /// A message has begun and not ended, now and at the last ping.
    bool _isMessageUnderWay = false;
    bool _wasMessageUnderWay = false;
    int _missedPings = 0;

    mutable std::mutex _mutex;
    std::condition_variable _phaseChanged;
    Phase _phase = Phase::New;
    std::exception_ptr _openError;
    std::thread _thread;
};

WebSocket::WebSocket(WebSocketOptions options, WebSocketHandlers handlers)
    : _mailbox(std::make_shared<Mailbox>(options.events == WebSocketEvents::OnMainThread, options.maxWaitingMessages)),
      _pingPeriod(options.pingPeriod) {
    auto backlog = std::make_shared<Backlog>(options.maxWaitingMessages, options.maxWaitingBytes);
    _link = std::make_shared<Link>(std::move(options), _mailbox, std::move(backlog));
    SetHandlers(std::move(handlers));
}

WebSocket::~WebSocket() {
    SetHandlers({});
    _frameCallbacks.Dispose();
    _link->Stop();
}

void WebSocket::SetHandlers(WebSocketHandlers handlers) { _mailbox->SetHandlers(std::move(handlers)); }
bool WebSocket::isOpen() const { return _link->phase() == Link::Phase::Open; }

void WebSocket::Open() {
    _link->Start();
    if (!_mailbox->queues()) return;
    Base::FrameLoop& loop = Base::FrameLoop::Current();
    _frameCallbacks.Add(
        loop.Subscribe(Base::FramePhase::Start, [mailbox = _mailbox] { std::shared_ptr(mailbox)->DeliverWaiting(); }));
    if (_pingPeriod)
        _frameCallbacks.Add(loop.Every(
            *_pingPeriod, *_pingPeriod, [this] { Ping(); }, Base::TimeBase::Real));
}

void WebSocket::OpenAndWait() {
    const auto link = _link;
    Open();
    if (const auto error = link->WaitUntil(Link::Phase::Open)) std::rethrow_exception(error);
}

void WebSocket::Close(uint16_t code) { _link->Close(code); }

void WebSocket::CloseAndWait(uint16_t code) {
    const auto link = _link;
    link->Close(code);
    link->WaitUntil(Link::Phase::Closed);
}

void WebSocket::Ping() { _link->Ping(); }

}  // namespace Engine
