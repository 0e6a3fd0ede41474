#include "backend/transport/messenger.h"

#include <algorithm>

#include "base/encoding.h"
#include "base/text.h"
#include "engine/net/url.h"

namespace Qev::NewTransport {
namespace {

/// A refusal that another attempt would only repeat.
bool IsFatal(const std::exception_ptr& error) {
    const auto* refusal = Base::ErrorAs<JovResponseException>(error);
    return refusal && !refusal->isServerFailure();
}

bool IsCancellation(const std::exception_ptr& error) { return Base::ErrorAs<Base::OperationCanceledException>(error); }

/// The exchanges of a command's attempts that outlived their time-out. The server may still answer any of them, and
/// a success among those answers is the command's own, whatever the attempts after it were told.
class LateAnswers {
public:
    explicit LateAnswers(const Async::CancellationToken& token) : _cancelled(Async::WaitForCancellation(token)) {}

    void Add(Async::Task<HttpResponse> answer) { _pending.push_back(std::move(answer)); }
    /// The first success that comes before `other` ends, or before none is left to wait for when there is no `other`.
    Async::Task<std::optional<HttpResponse>> FirstSuccess(std::optional<Async::Task<>> other = std::nullopt) {
        while (!_pending.empty() || other) {
            std::vector<Async::Task<>> waits{_cancelled};
            if (other) waits.push_back(*other);
            const size_t before = waits.size();
            waits.insert(waits.end(), _pending.begin(), _pending.end());
            const auto first = static_cast<size_t>(co_await Async::WhenAny(waits));
            if (first < before) break;
            const Async::Task<HttpResponse> answer = _pending[first - before];
            _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(first - before));
            if (answer.IsSucceeded() && answer.Result().statusCode == 200) co_return answer.Result();
        }
        co_return std::nullopt;
    }

private:
    Async::Task<> _cancelled;
    std::vector<Async::Task<HttpResponse>> _pending;
};

}  // namespace

JovResponseException::JovResponseException(const std::string& verdict, HttpRequest refused, HttpResponse answer,
                                           std::exception_ptr inner, Location where)
    : Exception(verdict + ", Jov " + refused.url + " responded:\n" + answer.ToString(), std::move(inner), where),
      request(std::move(refused)),
      response(std::move(answer)) {}

HttpRequest JovConnection::MakeRequest(const std::string& command, const std::optional<std::string>& token,
                                       const Headers& customHeaders, const Base::Value& parameters) const {
    Engine::Url url = Engine::Url::Parse(originalUrl);
    // The command takes the place of the whole address after the host.
    if (!command.empty()) {
        url.path = "/" + command;
        url.query.clear();
    }
    HttpRequest request{url.ToString(), "POST", {{"passthrough", Base::NewGuid()}}};
    if (token) request.headers.Set(TokenHeader, *token);
    if (!parameters.isNull()) {
        request.headers.Set("Content-Type", "application/json");
        request.body = json->EncodeAt(parameters.type(), parameters.data(), nullptr);
    }
    for (const auto& [name, value] : customHeaders) request.headers.Set(name, value);
    return request;
}

std::optional<std::string> JovConnection::TokenOf(const HttpRequest& request, const HttpResponse& response) {
    std::optional<std::string> token;
    int count = 0;
    for (const auto& [name, value] : response.headers) {
        if (!Base::EqualsIgnoreCase(name, TokenHeader)) continue;
        // No token holds a separator of header values.
        count += value.find_first_of(";,") == std::string::npos ? 1 : 2;
        if (name == TokenHeader) token = value;
    }
    if (count > 1) throw JovResponseException("Refused an answer with several session tokens", request, response);
    return token;
}

JovMessenger::JovMessenger(JovConnection connection, std::optional<int> howManyTries, Timeout delayBetweenRetries,
                           Timeout defaultTimeout)
    : _connection(std::move(connection)),
      _howManyTries(howManyTries.value_or(1)),
      _delayBetweenRetries(delayBetweenRetries),
      _defaultTimeout(defaultTimeout) {
    if (_howManyTries < 1) throw Base::ArgumentOutOfRangeException("howManyTries");
}

Async::Task<Base::Value> JovMessenger::Send(JovCommand command) {
    ThrowIfDisposed();
    command.token.ThrowIfCancellationRequested();
    _queue.push_back({std::move(command)});
    const Async::Task<Base::Value> reply = _queue.back().reply.task();
    // The player's command waits as well behind one of the game's that the server is slow to answer.
    if (_queue.back().command.critical && _isWorking) _isWaiting.Set(true);
    if (!std::exchange(_isWorking, true)) _worker = Work();
    return reply;
}

Async::Task<> JovMessenger::Flush() {
    ThrowIfDisposed();
    return _worker;
}

Rx::Observable<std::exception_ptr> JovMessenger::criticalFailure() const {
    ThrowIfDisposed();
    return _criticalFailure;
}

void JovMessenger::Dispose() {
    if (std::exchange(_disposed, true)) return;
    const auto alive = weak_from_this().lock();
    for (const SendEntry& entry : std::exchange(_queue, {})) {
        entry.reply.TrySetException(Base::ObjectDisposedException("Cannot access a disposed object: JovMessenger"));
    }
    // Nothing of a disposed messenger waits on: its exchanges end, and with them what it showed of the wait.
    _isWaiting.Set(false);
    _disposal.Cancel();
    _criticalFailure.OnCompleted();
    _criticalFailure.Dispose();
}

Async::Task<> JovMessenger::Work() {
    while (!_queue.empty()) {
        _isWaiting.Set(std::ranges::any_of(_queue, [](const SendEntry& entry) { return entry.command.critical; }));
        const Async::Task<Base::Value> outcome = Deliver(_queue.front());
        co_await outcome.Settled();
        _isWaiting.Set(false);
        if (_disposed) break;
        const SendEntry entry = std::move(_queue.front());
        _queue.pop_front();
        Conclude(entry, outcome);
        co_await Async::NextFrame();
    }
    _isWorking = false;
}

Async::Task<Base::Value> JovMessenger::Deliver(SendEntry entry) {
    const JovCommand& command = entry.command;
    if (entry.doomedBy) throw Base::InvalidOperationException("Encountered critical error", entry.doomedBy);
    command.token.ThrowIfCancellationRequested();
    const std::string token = _connection.tokenContainer->token().value().value_or("");
    const HttpRequest request =
        _connection.MakeRequest(command.command, token, command.customHeaders, command.parameters);
    const Timeout timeout = command.timeout ? command.timeout : _defaultTimeout;
    // Disposal ends the attempts as the caller's own cancellation would.
    const Async::CancellationTokenSource ending =
        Async::CancellationTokenSource::Linked({command.token, _disposal.token()});
    const Async::CancellationToken cancellation = ending.token();

    LateAnswers late(cancellation);
    std::exception_ptr failure;
    for (int retriesLeft = _howManyTries - 1;; --retriesLeft) {
        ThrowIfDisposed();
        const Async::Task<HttpResponse> sent = _connection.httpAgent->Send(request, cancellation, timeout);
        const std::optional<HttpResponse> granted = co_await late.FirstSuccess(sent);
        // By now the token may be that of the next session, which a late answer must not touch.
        ThrowIfDisposed();
        if (granted) co_return Read(request, command, *granted, retriesLeft);
        try {
            co_return Read(request, command, sent.Result(), retriesLeft);
        } catch (const LateAnswerTimeoutException& timedOut) {
            late.Add(timedOut.lateAnswer);
            failure = std::current_exception();
        } catch (...) {
            failure = std::current_exception();
        }
        if (IsCancellation(failure)) std::rethrow_exception(failure);
        if (retriesLeft == 0 || IsFatal(failure)) break;
        if (!_delayBetweenRetries) continue;
        const Async::Task<> pause = Async::DelayRealTime(*_delayBetweenRetries, cancellation);
        const std::optional<HttpResponse> grantedMeanwhile = co_await late.FirstSuccess(pause);
        ThrowIfDisposed();
        if (grantedMeanwhile) co_return Read(request, command, *grantedMeanwhile, retriesLeft);
        pause.Result();
    }
    // The server may refuse a repeat because it has done what an earlier attempt asked, and is yet to say so; and a
    // last attempt that timed out or failed leaves the outcome open while an earlier exchange still runs. Either way
    // the command fails only once none of its exchanges can still bring a success.
    const std::optional<HttpResponse> granted = co_await late.FirstSuccess();
    ThrowIfDisposed();
    command.token.ThrowIfCancellationRequested();
    if (granted) co_return Read(request, command, *granted, 0);
    std::rethrow_exception(failure);
}

Base::Value JovMessenger::Read(const HttpRequest& request, const JovCommand& command, const HttpResponse& response,
                               int retriesLeft) {
    if (response.statusCode == 200) {
        Renew(request, response);
        if (response.body.empty()) return Base::Value();
        // The server may have acted on the command, so it is not sent again.
        try {
            return _connection.json->Decode(command.replyType ? *command.replyType : Base::TypeOf<Base::Value>(),
                                            response.body);
        } catch (const std::exception&) {
            throw JovResponseException("Refused an answer that is no reply to " + command.command, request, response,
                                       std::current_exception());
        }
    }
    if (response.statusCode == 403) {
        _connection.tokenContainer->token().Set(std::nullopt);
        throw JovResponseException("Not authenticated", request, response);
    }
    const bool mayPass = response.statusCode / 100 == 5;
    throw JovResponseException(mayPass ? Base::Format("Required retry (left: {0})", retriesLeft) : "Fatal error",
                               request, response);
}

void JovMessenger::Renew(const HttpRequest& request, const HttpResponse& response) {
    const auto token = _connection.tokenContainer->token();
    const std::optional<std::string> held = token.value();
    const bool holds = held && !held->empty();
    // A token held again is a new login's, whoever it names.
    if (holds) _signedOutOf.reset();
    const std::optional<std::string> renewed = JovConnection::TokenOf(request, response);
    if (!renewed || renewed == held) return;
    if (holds || _signedOutOf) {
        const auto playerOf = [this](const std::string& text) -> std::optional<std::string> {
            try {
                return PlayerIdOf(*_connection.json, text);
            } catch (const std::exception&) {
                return std::nullopt;
            }
        };
        // Once the session's token has been dropped for another's, an answer may still hand that one out again.
        const std::optional<std::string> session = holds ? playerOf(*held) : _signedOutOf;
        const std::optional<std::string> offered = playerOf(*renewed);
        if (offered != session) {
            // Whoever sent it, the session can no longer be told apart from another player's.
            token.Set(std::nullopt);
            if (session) _signedOutOf = session;
            throw JovForeignSessionException(
                offered ? Base::Format("Refused a session token of the player {0} in the session of {1}", *offered,
                                       session.value_or("nobody"))
                        : "Refused a session token that names no player",
                request, response);
        }
    }
    token.Set(*renewed);
}

void JovMessenger::Conclude(const SendEntry& entry, const Async::Task<Base::Value>& outcome) {
    if (outcome.IsSucceeded()) {
        entry.reply.TrySetResult(outcome.Result());
        return;
    }
    if (outcome.IsFaulted() && !entry.doomedBy && (entry.command.critical || IsFatal(outcome.error()))) {
        for (SendEntry& waiting : _queue) waiting.doomedBy = outcome.error();
        Base::FrameLoop::Current().RunGuarded([&] { _criticalFailure.OnNext(outcome.error()); });
    }
    entry.reply.TrySetException(outcome.error());
}

}  // namespace Qev::NewTransport
