#pragma once

#include <atomic>
#include <deque>

#include "backend/transport/http.h"
#include "backend/transport/notifier.h"
#include "backend/transport/token_container.h"
#include "base/recent_keys.h"
#include "engine/net/web_socket.h"

namespace Qev::NewTransport {

/// What the two socket clients share: between `Reconnect` and `Disconnect` they wait for a token, connect with it,
/// route what arrives, and try again after every loss. Keep one in a shared pointer, and dispose it.
class JovSocketNotifier : public IJovNotifier,
                          public virtual Base::IDisposable,
                          public std::enable_shared_from_this<JovSocketNotifier> {
public:
    NotificationStream subscribeNotifications() final { return Observe(NotificationKind::Subscribe, nullptr); }
    NotificationStream unsubscribeNotifications() final { return Observe(NotificationKind::Unsubscribe, nullptr); }
    NotificationStream ObserveMessageNotifications(const Base::Type& payloadType) final {
        return Observe(NotificationKind::Message, &payloadType);
    }
    Rx::ReadOnlyProperty<bool> connected() const final;
    void Disconnect() final;
    void Reconnect() final;
    void Dispose() override;

    /// The most that the notifications of one frame are given, of the frame loop's real time; what is left waits for
    /// the next frame, and the server for the client to read on.
    static constexpr Base::TimeSpan FrameBudget = Base::TimeSpan::FromTicks(4 * Base::TimeSpan::TicksPerMillisecond);
    /// The ids of the notifications handled last, of which a repeat is dropped.
    static constexpr size_t RememberedIds = 4096;

    /// Why the last connection ended: a socket error (such as a server that answered no ping, or a message or a flood
    /// beyond the socket's bounds), a `JovNotifierClosedException` or a withdrawn token. Null before the first has
    /// ended, and after one that was cancelled.
    std::exception_ptr lastConnectionError() const { return _lastConnectionError; }

protected:
    /// Ends a connection: it fails for every reason but a cancellation. Whoever waits for it goes on in the next
    /// frame, outside any handler.
    using Ending = Async::CompletionSource<>;

    /// `closedText` begins the message of a close that the client did not ask for. A connection ends at the ping after
    /// `allowedMissedPings` in a row that the server left unanswered.
    JovSocketNotifier(std::string className, std::string closedText, std::string url, std::shared_ptr<JSON::IJSON> json,
                      std::shared_ptr<IJovTokenContainer> tokenContainer, Timeout delayBetweenRetries,
                      int allowedMissedPings);

    /// Opens a socket, serves it until `ending` is over, and closes it.
    virtual Async::Task<> RunConnection(Engine::WebSocketOptions options, Ending ending) = 0;
    /// Handlers for the main thread. They fall silent once `ending` is over.
    Engine::WebSocketHandlers HandlersFor(const Ending& ending);
    /// Ends the connection with `error`, unless it has ended.
    static void NextError(const Ending& ending, std::exception_ptr error) { ending.TrySetException(std::move(error)); }

private:
    void ThrowIfDisposed() const { NewTransport::ThrowIfDisposed(_disposed, _className); }
    NotificationStream Observe(NotificationKind kind, const Base::Type* payloadType);
    Async::Task<> WebSocketLifeCycle(Async::Task<> previous, Async::CancellationToken cancellation);
    Async::Task<> Attempt(Async::CancellationToken cancellation);
    void OnWebSocketOpened();
    /// Queues what arrived for the frames to come; a ping is the socket's own business.
    void OnWebSocketReceivedMessage(const Engine::WebSocketMessage& message);
    /// An error that comes without an error object names the socket's address.
    static void OnWebSocketErred(const Ending& ending, const std::string& url, std::exception_ptr error);
    void Pump();
    /// Routes a message; a bad one, or a subscriber that fails on it, costs that message and not the connection.
    void NextReceivedMessage(const std::string& message);
    bool Admits(const Notification& notification);

    std::string _className;
    std::string _closedText;
    std::string _url;
    std::shared_ptr<JSON::IJSON> _json;
    JovNotificationSubject _jovNotificationSubject;
    std::shared_ptr<IJovTokenContainer> _tokenContainer;
    Timeout _delayBetweenRetries;
    int _allowedMissedPings;
    Rx::Property<bool> _connected;
    /// Present while a connection is wanted.
    std::optional<Async::CancellationTokenSource> _cts;
    Async::Task<> _webSocketLifeCycle;
    std::exception_ptr _lastConnectionError;
    /// The player whom the token of the last connection names; a message for anyone else is dropped.
    std::optional<std::string> _playerId;
    /// What has arrived and waits for its frame. Each message holds its place in the socket's bound.
    std::deque<Engine::WebSocketMessage> _inbox;
    Base::SerialDisposable _pump;
    /// The ids of the notifications handled last.
    Base::RecentKeys _handled{RememberedIds};
    bool _disposed = false;
};

/// Unanswered pings in a row after which a connection counts as dead.
inline constexpr int DefaultAllowedMissedPings = 3;
/// Milliseconds between the pings of a client that was given none: without pings a dead peer would pass for a live one.
inline constexpr int DefaultDelayBetweenPings = 5000;

/// The client whose socket reports on the main thread.
class JovNotifier_MainThread final : public JovSocketNotifier {
public:
    /// `delayBetweenPings` is in milliseconds; below 1 it is `DefaultDelayBetweenPings`.
    JovNotifier_MainThread(std::string url, std::shared_ptr<JSON::IJSON> json,
                           std::shared_ptr<IJovTokenContainer> tokenContainer, Headers customHeaders,
                           Timeout delayBetweenRetries, int delayBetweenPings,
                           int allowedMissedPings = DefaultAllowedMissedPings);

private:
    Async::Task<> RunConnection(Engine::WebSocketOptions options, Ending ending) override;

    Headers _customHeaders;
    int _delayBetweenPings;
};

/// Pings an open socket every `dueTime` milliseconds, counted from the end of the ping before, until it is disposed;
/// every second, for a negative time, as a socket that is never pinged cannot tell a dead peer from a quiet one.
class ThreadedSocketSession final : public virtual Base::IDisposable {
public:
    ThreadedSocketSession(Engine::WebSocket& socket, int64_t dueTime);
    ~ThreadedSocketSession() override { Dispose(); }
    ThreadedSocketSession(const ThreadedSocketSession&) = delete;
    ThreadedSocketSession& operator=(const ThreadedSocketSession&) = delete;

    void Dispose() override;

private:
    // The timer is the frame loop's, on its real clock: it fires on the main thread already, where the socket is
    // pinged, and a test's clock drives it.
    void OnTimerCallback();
    void Arm();

    Engine::WebSocket& _webSocket;
    int64_t _dueTime;
    Base::SerialDisposable _timer;
    bool _isDisposed = false;
};

/// The client that connects and closes on threads of its own, and waits up to five seconds for a close to be confirmed.
class JovNotifier_Threaded final : public JovSocketNotifier {
public:
    using SessionFactory = std::function<Base::Disposable(Engine::WebSocket&)>;

    /// When set, every new socket goes through it.
    static inline std::optional<Engine::WebSocketProxy> proxy;

    /// Without a factory, `GetSessionByDefault`.
    JovNotifier_Threaded(std::string url, std::shared_ptr<JSON::IJSON> json,
                         std::shared_ptr<IJovTokenContainer> tokenContainer, Timeout delayBetweenRetries,
                         SessionFactory getSession = nullptr, int allowedMissedPings = DefaultAllowedMissedPings);

    void Dispose() override;

    /// A session that pings once a second.
    static Base::Disposable GetSessionByDefault(Engine::WebSocket& socket);

    /// The longest that the closing of a socket is waited for, whether or not its end is reported.
    static constexpr Base::TimeSpan CloseTimeout = Base::TimeSpan::FromTicks(5 * Base::TimeSpan::TicksPerSecond);

private:
    Async::Task<> RunConnection(Engine::WebSocketOptions options, Ending ending) override;
    /// From then on no socket event and no result of a blocking call reaches the main thread.
    void OnApplicationQuitting();

    SessionFactory _getSession;
    /// The only state that other threads read.
    std::atomic<bool> _isApplicationQuitting = false;
    Base::SerialDisposable _quitHandler;
};

}  // namespace Qev::NewTransport
