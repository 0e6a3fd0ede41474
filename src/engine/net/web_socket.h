#pragma once

#include "base/time.h"
#include "engine/net/network.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace Engine {

/// An HTTP proxy that tunnels with CONNECT.
struct WebSocketProxy {
    std::string url;
    std::string userName;
    std::string password;
};

/// Where a socket calls its handlers: in the frames of the current loop, or on the socket's own thread.
enum class WebSocketEvents { OnMainThread, OnSocketThread };

struct WebSocketOptions {
    /// ws or wss.
    std::string url;
    /// Added to the opening request.
    HttpHeaders headers;
    std::optional<WebSocketProxy> proxy;
    WebSocketEvents events = WebSocketEvents::OnMainThread;
    /// On the frame loop's real clock. Only for sockets with events on the main thread.
    std::optional<Base::TimeSpan> pingPeriod;
    /// These two are kept by the socket's thread, in the system's time.
    Base::TimeSpan openTimeout = Base::TimeSpan::FromSeconds(15);
    Base::TimeSpan closeTimeout = Base::TimeSpan::FromSeconds(5);

    /// The longest message taken. A longer one ends the socket with an error, and the peer is told 1009.
    size_t maxMessageBytes = 1 << 20;
    /// While this many messages, or this many bytes of them, are handed over and still held (see
    /// `WebSocketMessage::hold`), nothing more is read, and the peer has to wait. With events on the main thread, a
    /// frame is given at most this many events. The peer's pings arrive all the same; when they take the count past
    /// four times the bound, the socket ends with an error.
    size_t maxWaitingMessages = 128;
    size_t maxWaitingBytes = 256 << 10;
    /// The socket ends with an error at the ping after this many in a row that passed with no whole message from the
    /// peer, and either no pong or a message that stayed unfinished all along. A ping that finds nothing read, since
    /// the handlers still hold the bound, does not count. 0 for no such check.
    int allowedMissedPings = 3;
};

struct WebSocketMessage {
    enum class Kind { Text, Binary, Ping };

    Kind kind = Kind::Text;
    std::string data;
    /// Keeps the message counted as waiting for as long as any copy of it lives.
    std::shared_ptr<const void> hold;
};

/// Every socket that was told to open ends with one `onClose`. When it failed, `onError` comes just before and the
/// code is `WebSocket::AbnormalClosure`.
struct WebSocketHandlers {
    std::function<void()> onOpen;
    std::function<void(const WebSocketMessage&)> onMessage;
    std::function<void(std::exception_ptr)> onError;
    std::function<void(uint16_t code, const std::string& reason)> onClose;
};

/// One WebSocket connection, served by a thread of its own. It opens once. With events on the main thread it is made,
/// opened and destroyed there; everything else may be called from any thread.
class WebSocket {
public:
    static constexpr uint16_t NormalClosure = 1000;
    static constexpr uint16_t AbnormalClosure = 1006;

    /// Throws `FormatException` for a bad URL or header.
    explicit WebSocket(WebSocketOptions options, WebSocketHandlers handlers = {});
    /// Drops the link and ends the thread; no handler is called afterwards. A close that is under way is still sent.
    ~WebSocket();

    void SetHandlers(WebSocketHandlers handlers);
    bool isOpen() const;

    void Open();
    /// Blocks until the socket is open, or throws why it is not.
    void OpenAndWait();
    /// Starts the closing handshake, or gives up an opening that is under way.
    void Close(uint16_t code = NormalClosure);
    /// Blocks until the peer has confirmed or `closeTimeout` has passed. In a handler it does not wait.
    void CloseAndWait(uint16_t code = NormalClosure);
    /// Does nothing unless the socket is open.
    void Ping();

private:
    class Backlog;
    class Link;
    class Mailbox;

    std::shared_ptr<Mailbox> _mailbox;
    std::shared_ptr<Link> _link;
    Base::CompositeDisposable _frameCallbacks;
    std::optional<Base::TimeSpan> _pingPeriod;
};

}  // namespace Engine
