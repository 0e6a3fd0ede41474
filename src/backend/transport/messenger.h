#pragma once

#include <deque>

#include "backend/transport/http.h"
#include "backend/transport/token_container.h"

namespace Qev::NewTransport {

/// The backend has refused a request. Its message never holds the token.
class JovResponseException : public Base::Exception {
public:
    /// `verdict` opens the message, which goes on with the address and the answer.
    JovResponseException(const std::string& verdict, HttpRequest refused, HttpResponse answer,
                         std::exception_ptr inner = nullptr, Location where = Location::current());
    /// A refusal that was not the answer to a request: its request and response are empty.
    explicit JovResponseException(std::string message, Location where = Location::current())
        : Exception(std::move(message), nullptr, where) {}

    /// The server's own failures may pass, and are worth another attempt.
    bool isServerFailure() const { return response.statusCode >= 500 && response.statusCode <= 599; }

    HttpRequest request;
    HttpResponse response;
};

/// The backend answered with the session of another player, or of nobody. Whatever it did with the request, the
/// session's token is dropped, so that nothing more is done in either player's name.
class JovForeignSessionException final : public JovResponseException {
public:
    using JovResponseException::JovResponseException;
};

/// What a messenger and an authenticator need to reach one backend.
struct JovConnection {
    std::string originalUrl;
    std::shared_ptr<IHttpAgent> httpAgent;
    std::shared_ptr<JSON::IJSON> json;
    std::shared_ptr<IJovTokenContainer> tokenContainer;

    /// A POST to the command as the path of the backend's origin, with a new request id. Null parameters give no body.
    HttpRequest MakeRequest(const std::string& command, const std::optional<std::string>& token,
                            const Headers& customHeaders, const Base::Value& parameters) const;
    /// The token that an answer carries, if any. An answer with several is refused: a session has one token, and an
    /// agent joins the values of a repeated header.
    static std::optional<std::string> TokenOf(const HttpRequest& request, const HttpResponse& response);
};

/// One command for the backend.
struct JovCommand {
    std::string command;
    Headers customHeaders;
    Base::Value parameters;
    /// Without one the reply is read untyped.
    const Base::Type* replyType = nullptr;
    Async::CancellationToken token;
    /// For each attempt; by default the messenger's.
    Timeout timeout;
    /// Whether the commands queued behind it make no sense once it has failed.
    bool critical = false;
};

/// Carries commands to the backend one at a time, in order.
class IJovMessenger : public virtual Base::IDisposable {
public:
    /// Gives the decoded reply, or null for an empty one. Throws at once when disposed or already cancelled.
    virtual Async::Task<Base::Value> Send(JovCommand command) = 0;
    /// Ends when the queue is next empty.
    virtual Async::Task<> Flush() = 0;
    virtual Rx::Observable<std::exception_ptr> criticalFailure() const = 0;
};

/// Retries what may pass, and keeps the token up to date. An attempt that timed out may still be answered while the
/// next is out, after it was refused, or after the last attempt failed: a success that comes so late is taken as the
/// command's reply, and the command fails only once no exchange of its attempts is left running. After a refusal,
/// or any failure of a critical command, the commands that were already queued fail unsent. A renewed token must be the
/// session's own: one for another player, or one that names none, is refused, and the session's token is dropped; until
/// a login gives a token again, only one of the dropped token's player is taken.
/// Disposal ends every attempt and every wait for a late answer at once. Keep it in a shared pointer.
class JovMessenger final : public IJovMessenger, public std::enable_shared_from_this<JovMessenger> {
public:
    JovMessenger(JovConnection connection, std::optional<int> howManyTries, Timeout delayBetweenRetries,
                 Timeout defaultTimeout);

    Async::Task<Base::Value> Send(JovCommand command) override;
    Async::Task<> Flush() override;
    Rx::Observable<std::exception_ptr> criticalFailure() const override;
    void Dispose() override;
    /// Whether a critical command, which is what the player has done, is out and not yet answered, waits for its next
    /// attempt, or waits in the queue behind another.
    Rx::ReadOnlyProperty<bool> isWaiting() const { return _isWaiting; }

private:
    struct SendEntry {
        JovCommand command;
        Async::CompletionSource<Base::Value> reply;
        /// The critical error that struck while this entry was waiting.
        std::exception_ptr doomedBy;
    };

    void ThrowIfDisposed() const { NewTransport::ThrowIfDisposed(_disposed, "JovMessenger"); }
    Async::Task<> Work();
    Async::Task<Base::Value> Deliver(SendEntry entry);
    /// The reply that an answer gives, or the refusal that it is.
    Base::Value Read(const HttpRequest& request, const JovCommand& command, const HttpResponse& response,
                     int retriesLeft);
    void Renew(const HttpRequest& request, const HttpResponse& response);
    void Conclude(const SendEntry& entry, const Async::Task<Base::Value>& outcome);

    JovConnection _connection;
    int _howManyTries;
    Timeout _delayBetweenRetries;
    Timeout _defaultTimeout;
    /// The head is the entry that is being handled.
    std::deque<SendEntry> _queue;
    Async::Task<> _worker;
    bool _isWorking = false;
    bool _disposed = false;
    Async::CancellationTokenSource _disposal;
    Rx::Subject<std::exception_ptr> _criticalFailure;
    Rx::Property<bool> _isWaiting{false};
    /// The player whose token was dropped for another's, until a token is held again: while none is, an answer may
    /// renew the session only with a token of that player.
    std::optional<std::string> _signedOutOf;
};

}  // namespace Qev::NewTransport
