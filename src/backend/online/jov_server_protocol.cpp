/*
 * Runs the player's session with the game server: login, content version, session start, clock
 * choice, heartbeats and the reporting of refused commands. Commands pass through TrySend, which
 * stamps their headers, turns cancellation into an empty result, and reports a refusal before
 * rethrowing it. Resolving the A/B values sets the version that later messages carry, and starting
 * the session supplies the server clock, so until then the game runs on the device's clock.
 * Disposal returns the game to that clock, disposes the messenger and cancels what is still under
 * way.
 */
#include "backend/online/jov_server_protocol.h"

#include "base/md5.h"
#include "engine/device/application.h"
#include "engine/device/preferences.h"
#include "foundation/platform/skip_constants.h"
#include "rules/protocol/server_commands.h"
#include "rules/registration.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

namespace Commands = Vyx::Portable::Handlers::ServerCommands;
using NewTransport::JovResponseException;
using Qaz::SkipConstants;

// How often the quiet time is looked at, in frames; the heartbeat's own interval comes from the
// services.
constexpr int FramesBetweenHeartBeatChecks = 5;
constexpr auto SocialIdKey = "social-id";
constexpr auto SocialLogin = "GP";
// Read in two ways: for a command it means that the content is out of date, while for attaching a
// login it means that the social id already has an account.
constexpr int Conflict = 409;
constexpr int ServiceUnavailable = 503;

/// The commands of the game that the backend does not know.
constexpr std::string_view NotOfferedOperations[] = {"CollectAfkRewards",
                                                     "UpgradeDecor",
                                                     "HandleMissionStart",
                                                     "FinishDialog",
                                                     "ClaimRegionPersistentReward",
                                                     "Customers_ChangeRelationshipPoints",
                                                     "UpgradeRelationshipLevel",
                                                     "PurchaseLives",
                                                     "RegisterWin",
                                                     "RegisterFail",
                                                     "RegisterReminderShow"};

/// The A/B values that together say which content the player has.
constexpr const char* VersionKeys[] = {"resourceMap_ios",     "resourceMap_win",     "resourceMap_android",
                                       "localizationMap_ios", "localizationMap_win", "localizationMap_android",
                                       "reference_binary"};

}  // namespace

std::string JovMessage::ToString() const {
    return Base::Format("id: {0}\ncommand: {1}\nversion: {2}\nparameters {3}\n", id, command, version.value_or(""),
                        parameters.ToString());
}

JovServerProtocol::JovServerProtocol(Services services)
    : _services(std::move(services)),
      _trustDeviceTimeContext(std::make_shared<Qaz::Portable::TrustDeviceTimeContext>(_services.timeOperations)) {
    Qaz::Portable::RegisterRulesTypes();
    // The clock is switched first, so the shared time context no longer uses this session's server
    // clock once the rest is torn down.
    OnDispose([this] {
        UseClock(true);
        _services.jovMessenger->Dispose();
        _cts.Cancel();
    });
    // The subscription captures `this` bare, so it is tied to this object's lifetime and must not
    // outlive it.
    Rx::IntervalFrame(FramesBetweenHeartBeatChecks).Subscribe([this] { SendHeartBeatIfQuiet(); }).AddTo(*this);
}

void JovServerProtocol::NotOffered(const std::string& operation) {
    throw Base::NotImplementedException("The server does not offer " + operation);
}

// Works by exclusion: "RegisterWin" is in the list and gives false, while any name not listed
// gives true, even a misspelt one.
bool JovServerProtocol::Offers(std::string_view operation) const {
    return std::ranges::find(NotOfferedOperations, operation) == std::end(NotOfferedOperations);
}

// Ids rise by one with each message made here. The message takes `_referenceVersion` as it is at
// this moment, so a message made before ABTestingResolve has finished does not carry the new
// version.
JovMessage JovServerProtocol::CreateMessageWithNoVersion(std::string command, Base::Value parameters) {
    return {_messagesCounter++, std::move(command), _referenceVersion, std::move(parameters)};
}

Async::Task<Base::Value> JovServerProtocol::SendMessage(JovMessage message, const Base::Type* replyType,
                                                        bool critical) {
    // A cancelled command has no reply and gives an empty value here; callers that must tell the
    // two apart need TrySend.
    const std::optional<Base::Value> reply = co_await TrySend(std::move(message), replyType, critical);
    co_return reply.value_or(Base::Value());
}

Async::Task<std::optional<Base::Value>> JovServerProtocol::TrySend(JovMessage message, const Base::Type* replyType,
                                                                   bool critical) {
    // Set before sending, so a command that fails also counts as traffic and postpones the next
    // heartbeat.
    _lastRequestTime = Base::UtcNow();
    NewTransport::JovCommand command{message.command, {}, message.parameters, replyType, _cts.token(), {}, critical};
    // Without a version the header is left out altogether, not sent empty.
    if (message.version) command.customHeaders.Set("version", *message.version);
    command.customHeaders.Set("messageID", std::to_string(message.id));
    if (SkipConstants::shouldSkipMaintenance())
        command.customHeaders.Set(SkipConstants::XSkipServerMaintenance, "true");
    try {
        // The await must stay inside the try block; returning the task itself would let its errors
        // pass the handlers below.
        co_return co_await _services.jovMessenger->Send(std::move(command));
    } catch (const Base::OperationCanceledException&) {
        // The token is cancelled on disposal, so a command cut short by it ends quietly, with
        // nothing reported.
        co_return std::nullopt;
    } catch (const JovResponseException& refusal) {
        // The refusal is reported here and still rethrown, so the caller sees it too; HasReported
        // lets a caller avoid showing it twice.
        Report(refusal, std::current_exception(), critical);
        throw;
    }
}

void JovServerProtocol::Report(const JovResponseException& refusal, const std::exception_ptr& error, bool critical) {
    const int status = refusal.response.statusCode;
    // A critical refusal is told at once, as is any refusal when the services offer no `afterPlay`
    // to wait for.
    if (critical || !_services.afterPlay) return Tell(status, error);
    // What the player did not ask for waits for the day to end; by then the session may have ended anyway.
    _services.afterPlay([weak = std::weak_ptr(SharedFrom(this)), status, error] {
        // The callback may run long after this object has gone, so it holds only a weak pointer
        // and does nothing if the protocol has been destroyed or disposed.
        const auto self = weak.lock();
        if (self && !self->IsDisposed()) self->Tell(status, error);
    });
}

// Chooses the reaction by status: 503 goes to the maintenance handler and reports no refusal, 409
// is reported as a required content update, and any other status, such as 400, passes on the
// original error.
void JovServerProtocol::Tell(int status, const std::exception_ptr& error) const {
    if (status == ServiceUnavailable) return _services.maintenanceHandler();
    _services.reportRefusal(status == Conflict ? std::make_exception_ptr(JovContentUpdateRequiredException()) : error);
}

// Looks at the error itself and then one level down, at its inner error; a refusal nested deeper
// is not found.
bool JovServerProtocol::HasReported(const std::exception_ptr& error) const {
    // A command that fails unsent, behind one that was refused, has that refusal as its cause.
    const auto* failure = Base::ErrorAs(error);
    return Base::ErrorAs<JovResponseException>(error) ||
           (failure && Base::ErrorAs<JovResponseException>(failure->inner()));
}

void JovServerProtocol::SendHeartBeatIfQuiet() {
    // The quiet time must exceed the interval, not just equal it. Nothing awaits the heartbeat, so
    // its errors are dropped here; a refusal has by then gone through Report.
    if (Base::UtcNow() - _lastRequestTime > _services.heartBeatInterval) ValidateTimeAndConfigsVersion().Ignore();
}

// The false marks the heartbeat as not critical, so its refusal may wait until after play.
Async::Task<> JovServerProtocol::ValidateTimeAndConfigsVersion() {
    return Tell(Stamp(Commands::heartBeat, HeartBeat()), false);
}

Async::Task<> JovServerProtocol::Authenticate() {
    try {
        co_await LogIn();
    } catch (...) {
        // LogIn can fail after a first login has already set the id, for example when attaching
        // the social id is refused. Clearing it prevents a half-finished login from looking like a
        // player who is logged in.
        _playerId.clear();
        throw;
    }
    // Comes after the login, so the notifier never reconnects for a login that failed.
    if (_services.useJovNotifier) _services.jovNotifier->Reconnect();
}

Async::Task<> JovServerProtocol::LogIn() {
    const std::string localId = ChooseLoginId();
    // Read before the social login starts and before the key is written below; the later steps
    // depend on what was stored when this login began.
    const bool hasCachedId = Engine::Preferences::HasKey(SocialIdKey);
    const std::string cachedId = Engine::Preferences::GetString(SocialIdKey);
    const std::string actualId = co_await _services.socialId->StartOnce(hasCachedId);
    // With "A" stored and "B" reported, the login uses B; with "A" stored and nothing reported, it
    // uses A. With nothing stored, even a reported id is not used yet: the local account logs in
    // first, so that the id can be attached to it.
    const std::string knownId = hasCachedId && !actualId.empty() ? actualId : cachedId;
    co_await (knownId.empty() ? LogInAs(localId, "LOCAL") : LogInAs(knownId, SocialLogin));
    // Stops when there is no social id or when it is the stored one, as there is then nothing to
    // attach or save.
    if (actualId.empty() || actualId == cachedId) co_return;

    // With a stored id, the login above has already used the new one, so only a first social login
    // has to attach it.
    if (!hasCachedId) {
        const Async::Task<> attaching = AttachLogin(actualId);
        // Waits for the end without throwing, so that the error can be examined before deciding
        // what to do.
        co_await attaching.Settled();
        // A conflict means that the social id has an account of its own already, which is then the one to play.
        const auto* refusal = Base::ErrorAs<JovResponseException>(attaching.error());
        // Awaiting `attaching` again returns at once on success and throws any error other than a
        // conflict.
        co_await (refusal && refusal->response.statusCode == Conflict ? LogInAs(actualId, SocialLogin) : attaching);
    }
    // Reached only when every step has succeeded; after a failure nothing is stored, and the next
    // login tries to attach again.
    Engine::Preferences::SetString(SocialIdKey, actualId);
    Engine::Preferences::Save();
}

// Takes its strings by value, because a coroutine's reference parameters could dangle once it is
// suspended.
Async::Task<> JovServerProtocol::LogInAs(std::string loginId, std::string loginType) {
    NewTransport::Headers headers{{"login-id", loginId},
                                  {"login-type", loginType},
                                  {"locale", _services.locale()},
                                  {"platform", _services.platform}};
    AddDeviceId(headers);
    _playerId = (co_await _services.jovAuthenticator->Authenticate("auth", headers, {}, {})).playerId;
}

Async::Task<> JovServerProtocol::AttachLogin(const std::string& socialId) {
    NewTransport::Headers headers{{"login-id", socialId}, {"login-type", SocialLogin}};
    AddDeviceId(headers);
    // Goes straight to the messenger and not through TrySend, so a conflict reaches LogIn without
    // being reported to the player as a required content update.
    return _services.jovMessenger->Send({.command = "attachLogin", .customHeaders = headers, .token = _cts.token()});
}

void JovServerProtocol::AddDeviceId(NewTransport::Headers& headers) const {
    // An empty identifier adds no header.
    if (const std::string id = _services.advIdentifier->value(); !id.empty()) headers.Set("device-id", id);
}

Async::Task<ABTestingMap> JovServerProtocol::ABTestingResolve() {
    const ABTestingMap map = co_await Ask<ABTestingMap>(
        CreateMessageWithNoVersion(Commands::abtestingResolve, Base::Value::From(ABTestingResolveParameters())), false);
    std::string content;
    // The values are joined in the order of VersionKeys with no separator, and the hash depends on
    // that order. Reordering the keys would change the version even if the content stayed the
    // same.
    for (const char* key : VersionKeys) content += map.At(key);
    _referenceVersion = Base::Md5Hex(content);
    co_return map;
}

Async::Task<StartSessionResponsePayload> JovServerProtocol::StartSession() {
    const auto parameters = std::make_shared<StartSessionParameters>();
    parameters->locale = _services.locale();
    parameters->partner = GeneralConstants::partner;
    const StartSessionResponsePayload session = co_await Ask<StartSessionResponsePayload>(
        CreateMessageWithNoVersion(Commands::startSession, parameters), false);
    // Must be checked before FollowServerClock, which reads through `data` without testing it.
    if (!session.data)
        throw Base::InvalidDataException("The server opened the session without the player's game state");
    _jovBuildTag = session.jovBuildTag;
    FollowServerClock(session);
    co_return session;
}

void JovServerProtocol::FollowServerClock(const StartSessionResponsePayload& session) {
    const auto& preferences = session.data->sessionPreferencesData;
    const auto offset = Base::TimeSpan::FromTicks(preferences.cheatTrustDeviceTimeOffsetTicks);
    // The sum itself is not needed; the addition is made only to see whether it throws, so that an
    // impossible offset fails the session start and not some later reading of the clock.
    try {
        // Once the session ends, the game's clock is the device's with this offset.
        static_cast<void>(Base::UtcNow() + offset);
    } catch (const Base::Exception&) {
        throw Base::InvalidDataException(
            Base::Format("The server moves the device's clock by {0} ticks, past any date", offset.ticks()),
            std::current_exception());
    }
    _serverSyncTimeContext =
        std::make_shared<Qaz::Portable::ClientSideTimeContext>(session.serverTime, _services.timeOperations);
    // No frames run in the background, so the time that the clocks keep for the frame is stale on returning.
    const auto refreshIf = [this](bool hasReturned) {
        if (!hasReturned) return;
        _serverSyncTimeContext->ResetValidTime();
        _trustDeviceTimeContext->ResetValidTime();
    };
    Engine::Application::OnFocus(refreshIf).AddTo(*this);
    // Pause reports leaving as true, the reverse of focus, so its flag is inverted before the
    // shared handler sees it.
    Engine::Application::OnPause([refreshIf](bool isPaused) { refreshIf(!isPaused); }).AddTo(*this);

    // The offset is in place before the clock is chosen, so the device clock never becomes current
    // with an old offset.
    _trustDeviceTimeContext->SetOffset(offset);
    UseClock(preferences.cheatTrustDeviceTimeUsed);
}

// Falls back to the device clock while no server clock exists: UseClock(false) before StartSession
// still selects the device.
void JovServerProtocol::UseClock(bool trustsDevice) const {
    _services.timeContext->SetWrappedContext(trustsDevice || !_serverSyncTimeContext ? _trustDeviceTimeContext
                                                                                     : _serverSyncTimeContext);
}

// An error in the notification stream becomes a normal end: subscribers see completion, not the
// error, and get nothing more from this subscription.
Rx::Observable<Base::Value> JovServerProtocol::ObserveServerNotificationOf(const Base::Type& type) {
    return _services.jovNotifier->ObserveMessageNotifications(type)
        .Select(&NewTransport::Notification::payload)
        .Catch([](const std::exception_ptr&) { return Rx::Empty<Base::Value>(); });
}

}  // namespace Qev::Jub::Meta::Protocol
