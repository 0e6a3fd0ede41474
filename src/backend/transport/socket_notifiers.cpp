/*
 * Keeps a push connection alive and routes what it brings. `Reconnect` starts a loop that makes
 * one attempt after another until `Disconnect` cancels it; an attempt waits for a token, then lets
 * the derived client run a socket until the shared `Ending` completes. Cancellation, a withdrawn
 * token, a socket error and a close all complete that same object, and the first one wins.
 * Messages are queued on the main thread, pumped in late update within a time budget, and checked
 * for player and repetition before delivery. The threaded client blocks on threads of its own and
 * posts results back to the frame loop.
 */
#include "backend/transport/socket_notifiers.h"

#include <thread>

#include "backend/transport/messenger.h"
#include "base/async/streams.h"
#include "engine/device/application.h"

namespace Qev::NewTransport {
namespace {

using Engine::WebSocket;
using Engine::WebSocketHandlers;
using Engine::WebSocketMessage;

constexpr int64_t DefaultPingPeriod = 1000;

/// A blocking call of a socket, and where its end is told.
struct SecondaryThreadEntry {
    std::function<void()> action;
    Async::CompletionSource<> tcs;
};

/// A socket with events on its own thread, together with the threads of its blocking calls. All of them report through
/// the frame loop, and have ended when this is destroyed.
class ThreadedConnection {
public:
    ThreadedConnection(Engine::WebSocketOptions options, WebSocketHandlers onMainThread,
                       const std::atomic<bool>& isQuitting)
        : _isQuitting(isQuitting), _socket(std::move(options), Relay(std::move(onMainThread))) {}
    ~ThreadedConnection() { _socket.Close(); }

    WebSocket& socket() { return _socket; }

    /// Runs `action` on a new thread. The task never ends once the application is quitting.
    Async::Task<> DoInSecondaryThread(std::function<void()> action) {
        // The task is taken before the entry moves to the new thread, which owns it from then on.
        SecondaryThreadEntry entry{std::move(action), {}};
        Async::Task<> done = entry.tcs.task();
        _threads.emplace_back([this, entry = std::move(entry)] { SecondaryThreadWorker(entry); });
        return done;
    }

private:
    void SecondaryThreadWorker(const SecondaryThreadEntry& entry) {
        // An exception that left a thread's function would terminate the process, so it is carried
        // to the main thread and fails the task there.
        std::exception_ptr error;
        try {
            entry.action();
        } catch (...) {
            error = std::current_exception();
        }
        TryMainThreadDispatcherPost(
            [tcs = entry.tcs, error] { error ? tcs.TrySetException(error) : tcs.TrySetResult(); });
    }

    /// Whether `action` was handed to the main thread: once the application quits, nothing is.
    bool TryMainThreadDispatcherPost(std::function<void()> action) {
        if (_isQuitting) return false;
        _loop.Post(std::move(action));
        return true;
    }

    /// Once the application quits, an opened socket or a message is refused, and the socket closed in its place. An
    /// error or a close has ended the socket already.
    template <class... Arguments>
    std::function<void(Arguments...)> Relay(std::function<void(Arguments...)> handler, bool closesWhenRefused) {
        // Runs on the socket's thread. `std::bind` stores copies of the arguments, so the handler
        // can run in a later turn of the loop, after the socket's call has returned.
        return [this, handler = std::move(handler), closesWhenRefused](Arguments... arguments) {
            if (!TryMainThreadDispatcherPost(std::bind(handler, arguments...)) && closesWhenRefused) _socket.Close();
        };
    }

    WebSocketHandlers Relay(WebSocketHandlers handlers) {
        return {Relay(handlers.onOpen, true), Relay(handlers.onMessage, true), Relay(handlers.onError, false),
                Relay(handlers.onClose, false)};
    }

    // The order of these members matters. The loop and the flag must exist before the socket whose
    // handlers use them, and the threads, destroyed first, are joined while the socket that their
    // actions use still exists.
    Base::FrameLoop& _loop = Base::FrameLoop::Current();
    const std::atomic<bool>& _isQuitting;
    WebSocket _socket;
    std::vector<std::jthread> _threads;
};

}  // namespace

// `json` is copied into `_json` and only then moved into the subject. That holds because `_json`
// is declared first; swapping the two members would leave it null.
JovSocketNotifier::JovSocketNotifier(std::string className, std::string closedText, std::string url,
                                     std::shared_ptr<JSON::IJSON> json,
                                     std::shared_ptr<IJovTokenContainer> tokenContainer, Timeout delayBetweenRetries,
                                     int allowedMissedPings)
    : _className(std::move(className)),
      _closedText(std::move(closedText)),
      _url(std::move(url)),
      _json(json),
      _jovNotificationSubject(std::move(json)),
      _tokenContainer(std::move(tokenContainer)),
      _delayBetweenRetries(delayBetweenRetries),
      _allowedMissedPings(allowedMissedPings) {}

Rx::ReadOnlyProperty<bool> JovSocketNotifier::connected() const {
    ThrowIfDisposed();
    return _connected;
}

void JovSocketNotifier::Disconnect() {
    ThrowIfDisposed();
    // The source leaves `_cts` before it is cancelled, so code that runs during the cancellation
    // already finds no connection wanted and may call `Reconnect`.
    if (_cts) std::exchange(_cts, std::nullopt)->Cancel();
}

void JovSocketNotifier::Reconnect() {
    ThrowIfDisposed();
    // The new loop receives the old one and waits for it, so after a quick `Disconnect` and
    // `Reconnect` the first socket is wound down before the second opens. While `_cts` is present,
    // a further call does nothing.
    if (!_cts) _webSocketLifeCycle = WebSocketLifeCycle(_webSocketLifeCycle, _cts.emplace().token());
}

void JovSocketNotifier::Dispose() {
    if (_disposed) return;
    // Holds the notifier until the end of this method, in case the cancellation releases the last
    // other reference to it.
    const auto alive = weak_from_this().lock();
    // Must come before `_disposed` is set, as `Disconnect` throws on a disposed notifier.
    Disconnect();
    _disposed = true;
    _pump.Dispose();
    _inbox.clear();
    _connected.Dispose();
    _jovNotificationSubject.Dispose();
}

NotificationStream JovSocketNotifier::Observe(NotificationKind kind, const Base::Type* payloadType) {
    ThrowIfDisposed();
    return _jovNotificationSubject.ObserveNotifications(kind, payloadType);
}

Async::Task<> JovSocketNotifier::WebSocketLifeCycle(Async::Task<> previous, Async::CancellationToken cancellation) {
    co_await previous.Settled();
    while (!cancellation.IsCancellationRequested()) {
        const Async::Task<> attempt = Attempt(cancellation);
        // Has to be read before the wait below. An attempt that ended without suspending would,
        // with no retry delay, start the next one in the same frame and never give the frame loop
        // a turn.
        const bool failedAtOnce = attempt.IsCompleted();
        co_await attempt.Settled();
        // The attempt includes closing the socket, so `connected` turns false after the close and
        // not at the moment of the loss.
        _connected.Set(false);
        if (_delayBetweenRetries) {
            co_await Async::DelayRealTime(*_delayBetweenRetries, cancellation);
        } else if (failedAtOnce) {
            co_await Async::NextFrame(cancellation);
        }
    }
}

Async::Task<> JovSocketNotifier::Attempt(Async::CancellationToken cancellation) {
    const auto tokens = _tokenContainer->token();
    const std::optional<std::string> token = co_await Async::FirstValue(tokens.WhereTrue(), cancellation);
    try {
        _playerId = PlayerIdOf(*_json, *token);
    } catch (const std::exception&) {
        // A token that names nobody lets no message through; the server's refusal of it is what tells.
        _playerId.reset();
    }

    // A connection keeps the token that it was opened with, until the backend withdraws the session.
    const Ending ending(Async::Resume::NextTurn);
    ending.CancelOn(cancellation);
    tokens.WhereFalse()
        .Subscribe([ending] {
            NextError(ending, std::make_exception_ptr(JovResponseException("Not authenticated, token expired")));
        })
        .AddTo(ending);
    const Async::Task<> connection = RunConnection(
        {.url = _url, .headers = {{TokenHeader, *token}}, .allowedMissedPings = _allowedMissedPings}, ending);
    co_await connection.Settled();
    // Covers a `RunConnection` that fails by itself, for example before any handler could report.
    // If the ending is already complete, this changes nothing and the earlier reason stands.
    connection.IsFaulted() ? ending.TrySetException(connection.error()) : ending.TrySetResult();
    const Async::Task<> ended = ending.task();
    _lastConnectionError = ended.IsFaulted() ? ended.error() : nullptr;
}

// The open and message handlers hold the notifier weakly, so a socket does not keep it alive, and
// they check the ending at each call, so events still on their way after it are dropped. The error
// and close handlers need only the ending, which ignores a second result.
WebSocketHandlers JovSocketNotifier::HandlersFor(const Ending& ending) {
    const auto whileLive = [notifier = weak_from_this(), task = ending.task()] {
        return task.IsCompleted() ? nullptr : notifier.lock();
    };
    return {
        .onOpen =
            [whileLive] {
                if (const auto self = whileLive()) self->OnWebSocketOpened();
            },
        .onMessage =
            [whileLive](const WebSocketMessage& message) {
                if (const auto self = whileLive()) self->OnWebSocketReceivedMessage(message);
            },
        .onError = [ending, url = _url](std::exception_ptr error) { OnWebSocketErred(ending, url, std::move(error)); },
        .onClose =
            [ending, text = _closedText](uint16_t code, const std::string& reason) {
                NextError(ending, std::make_exception_ptr(JovNotifierClosedException(
                                      Base::Format("{0}{1}, reason: {2}", text, code, reason), code, reason)));
            },
    };
}

void JovSocketNotifier::OnWebSocketOpened() { _connected.Set(true); }

void JovSocketNotifier::OnWebSocketReceivedMessage(const WebSocketMessage& message) {
    if (message.kind == WebSocketMessage::Kind::Ping) return;
    _inbox.push_back(message);
    // One scheduled pump serves the whole queue: ten messages before the next late update schedule
    // it once.
    if (_pump.current()) return;
    _pump.Set(Base::FrameLoop::Current().Once(Base::FramePhase::LateUpdate, [weak = weak_from_this()] {
        if (const auto self = weak.lock()) self->Pump();
    }));
}

void JovSocketNotifier::OnWebSocketErred(const Ending& ending, const std::string& url, std::exception_ptr error) {
    NextError(ending, error ? std::move(error)
                            : std::make_exception_ptr(Base::Exception("Unknown error occurred in websocket " + url)));
}

void JovSocketNotifier::Pump() {
    // Cleared first, so that a message arriving from here on can schedule a pump again. The queue
    // is not empty at this point: a pump is set only when something is queued, and `Dispose`
    // cancels it before clearing the queue.
    _pump.Clear();
    Base::FrameLoop& loop = Base::FrameLoop::Current();
    // The budget is checked after each message. With 4 ms and messages that take 3 ms each, the
    // second starts at 3 ms and ends at 6 ms, and the rest wait for the next frame.
    const Base::TimeSpan start = loop.clock().Elapsed();
    // One at least, so that the channel moves however long each takes.
    do {
        // Taken out of the queue before it is routed, because a subscriber may dispose the
        // notifier, which clears the queue.
        const WebSocketMessage message = std::move(_inbox.front());
        _inbox.pop_front();
        NextReceivedMessage(message.data);
    } while (!_inbox.empty() && !_disposed && loop.clock().Elapsed() - start < FrameBudget);
    if (!_inbox.empty() && !_disposed) {
        _pump.Set(loop.AfterFrames(
            1,
            [weak = weak_from_this()] {
                if (const auto self = weak.lock()) self->Pump();
            },
            Base::FramePhase::LateUpdate));
    }
}

void JovSocketNotifier::NextReceivedMessage(const std::string& message) {
    try {
        const Notification notification = _jovNotificationSubject.Read(message);
        // The id is noted before delivery, so a message whose subscriber fails is not delivered
        // again if the server repeats it.
        if (Admits(notification)) _jovNotificationSubject.Deliver(notification);
    } catch (const std::exception&) {
        // A bad message, or a subscriber that fails on it, costs that message and not the connection.
    }
}

// The test for an empty `_playerId` is needed on its own: two empty optionals compare equal, so a
// message without a client id would otherwise pass when the token names nobody.
bool JovSocketNotifier::Admits(const Notification& notification) {
    // A message may grant goods, so it must be for this player, and must not be one that was handled already.
    if (notification.kind == NotificationKind::Message &&
        (!_playerId || notification.clientId != _playerId || !notification.notificationId))
        return false;
    // Reached only after the player check, so messages for others take no place among the
    // remembered ids. A subscribe or unsubscribe notification without an id passes every time.
    return !notification.notificationId || _handled.Admit(*notification.notificationId);
}

JovNotifier_MainThread::JovNotifier_MainThread(std::string url, std::shared_ptr<JSON::IJSON> json,
                                               std::shared_ptr<IJovTokenContainer> tokenContainer,
                                               Headers customHeaders, Timeout delayBetweenRetries,
                                               int delayBetweenPings, int allowedMissedPings)
    : JovSocketNotifier("JovNotifier_MainThread", "Websocket closed. Code=", std::move(url), std::move(json),
                        std::move(tokenContainer), delayBetweenRetries, allowedMissedPings),
      _customHeaders(std::move(customHeaders)),
      _delayBetweenPings(delayBetweenPings) {}

Async::Task<> JovNotifier_MainThread::RunConnection(Engine::WebSocketOptions options, Ending ending) {
    options.headers.insert(options.headers.end(), _customHeaders.begin(), _customHeaders.end());
    // A period of 250 is kept, while 0 or -1 becomes 5000 ms.
    options.pingPeriod =
        Base::TimeSpan::FromMilliseconds(_delayBetweenPings >= 1 ? _delayBetweenPings : DefaultDelayBetweenPings);
    WebSocket socket(std::move(options), HandlersFor(ending));
    socket.Open();
    // The socket lives in this coroutine, so it must stay suspended here for as long as the
    // connection is to last.
    co_await ending.task().Settled();
    socket.Close();
}

// Only a negative time is replaced: -1 becomes 1000 ms, and 0 stays 0. The first ping comes one
// period after construction.
ThreadedSocketSession::ThreadedSocketSession(WebSocket& socket, int64_t dueTime)
    : _webSocket(socket), _dueTime(dueTime < 0 ? DefaultPingPeriod : dueTime) {
    Arm();
}

void ThreadedSocketSession::Dispose() {
    if (_isDisposed) return;
    _isDisposed = true;
    _timer.Dispose();
}

void ThreadedSocketSession::OnTimerCallback() {
    if (_isDisposed) return;
    _webSocket.Ping();
    Arm();
}

// Each timer fires once and is armed anew after the ping. It holds a bare `this`, which is why the
// destructor disposes it.
void ThreadedSocketSession::Arm() {
    _timer.Set(Base::FrameLoop::Current().After(
        Base::TimeSpan::FromMilliseconds(static_cast<double>(_dueTime)), [this] { OnTimerCallback(); },
        Base::TimeBase::Real));
}

JovNotifier_Threaded::JovNotifier_Threaded(std::string url, std::shared_ptr<JSON::IJSON> json,
                                           std::shared_ptr<IJovTokenContainer> tokenContainer,
                                           Timeout delayBetweenRetries, SessionFactory getSession,
                                           int allowedMissedPings)
    : JovSocketNotifier("JovNotifier_Threaded", "Websocket closed unexpectedly. Code=", std::move(url), std::move(json),
                        std::move(tokenContainer), delayBetweenRetries, allowedMissedPings),
      _getSession(getSession ? std::move(getSession) : GetSessionByDefault) {
    _quitHandler.Set(Engine::Application::OnQuit([this] { OnApplicationQuitting(); }));
}

Base::Disposable JovNotifier_Threaded::GetSessionByDefault(WebSocket& socket) {
    return std::make_shared<ThreadedSocketSession>(socket, DefaultPingPeriod);
}

void JovNotifier_Threaded::OnApplicationQuitting() {
    // The flag is raised before `Disconnect`, so the socket and worker threads stop posting before
    // the connection is wound down. The exchange makes a second call do nothing.
    if (_isApplicationQuitting.exchange(true)) return;
    _quitHandler.Clear();
    Disconnect();
}

void JovNotifier_Threaded::Dispose() {
    // Removed first, because a quit arriving after disposal would call `Disconnect`, which then
    // throws.
    _quitHandler.Dispose();
    JovSocketNotifier::Dispose();
}

Async::Task<> JovNotifier_Threaded::RunConnection(Engine::WebSocketOptions options, Ending ending) {
    options.events = Engine::WebSocketEvents::OnSocketThread;
    options.proxy = proxy;
    options.closeTimeout = CloseTimeout;
    ThreadedConnection connection(std::move(options), HandlersFor(ending), _isApplicationQuitting);
    WebSocket& socket = connection.socket();

    const Async::Task<> opening = connection.DoInSecondaryThread([&socket] { socket.OpenAndWait(); });
    // Waiting for the opening alone could hang: it is never reported once the application quits,
    // and a cancellation or a withdrawn token may come while it is still blocked.
    co_await Async::WhenAny({opening, ending.task()});
    if (opening.IsFaulted()) ending.TrySetException(opening.error());
    // Skipped when the opening failed or is still running, so pings go only to an opened socket.
    // The session refers to the socket and is disposed before the close begins.
    if (opening.IsSucceeded()) {
        Base::SerialDisposable session;
        session.Set(_getSession(socket));
        co_await ending.task().Settled();
        session.Dispose();
    }
    // The main thread bounds the close too: once the application quits, its end is never reported.
    const Async::Task<> closing = connection.DoInSecondaryThread([&socket] { socket.CloseAndWait(); });
    // On return `connection` is destroyed, which closes the socket once more and joins both
    // threads.
    co_await Async::WhenAny({closing, Async::DelayRealTime(CloseTimeout)});
}

}  // namespace Qev::NewTransport
