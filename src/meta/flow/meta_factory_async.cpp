/*
 * Takes the game from the start of loading to an open meta scope: it reads the environment, signs
 * in, fetches content and session, fills the scope and runs StartMeta. The steps pass their
 * results on through one shared Load, and their order is fixed by what they need: the A/B map of
 * the sign-in chooses the content, the content is needed to mend the session, and the scope is
 * filled from all of them. A failure in any step ends in LoadMeta, which disposes what the load
 * has got, tells the progress observer and throws the error on.
 */
#include "meta/flow/meta_factory_async.h"

#include "app/shell/persistent_settings.h"
#include "app/shell/root_errors.h"
#include "app/shell/root_view_model.h"
#include "app/shell/status/runtime_properties.h"
#include "backend/protocol/server_info.h"
#include "backend/transport/token_container.h"
#include "content/database/reference.h"
#include "engine/ui/canvas.h"
#include "foundation/json/codec.h"
#include "foundation/localization/localization.h"
#include "foundation/logging/logger.h"
#include "foundation/platform/skip_constants.h"
#include "match/presentation/sound/sound_manager.h"
#include "match/presentation/sound/ui_sounds.h"
#include "meta/flow/flows.h"
#include "meta/screens/settings/settings_menu.h"
#include "rules/game_state.h"
#include "rules/saved_state_check.h"
#include "rules/time/time_context.h"
#include "services/analytics/shared_analytics.h"
#include "services/sdk/crash_reporter.h"
#include "services/sdk/publisher.h"
#include "services/sdk/social_network.h"
#include "services/sdk/support_desk.h"

namespace Qev::Qaz::Meta {
namespace {

using Jub::Meta::Protocol::IServerProtocol;

// Registration and opening must use the same key, or the opened scope would lack what RegisterMeta
// set up.
constexpr auto ScopeKey = "metaScope";

struct Logger : Diagnostics::StaticLogger<Logger> {
    static constexpr Diagnostics::LoggerNameAttribute loggerName{"Qev.Qaz.Meta.MetaFactoryAsync"};
};

// Lent services outlive the scope: they belong to the factory's caller and serve the next load
// too, so disposing the scope must leave them alone. Each is found under the pointer type with
// which it is declared in MetaServices.
template <class... Services>
void Lend(Vyx::DI::IConfigurableScope& scope, const std::shared_ptr<Services>&... services) {
    (scope.SetContext<std::shared_ptr<Services>>(services).ExternallyOwned(), ...);
}

}  // namespace

/// What one load has got so far.
struct MetaFactoryAsync::Load {
    void Report(const std::string& step) const { progress.OnNext(step); }

    /// The scope owns the protocol once it has handed it out; a failure while the scope is being filled comes
    /// before that, so the protocol is disposed here as well.
    void Abandon() const {
        // Works at any stage of the load, as both pointers are null until their step has run. Once
        // the scope owns the protocol, the protocol is disposed twice here, so its Dispose must
        // bear a second call.
        if (scope) scope->Dispose();
        if (auto* disposable = dynamic_cast<Base::IDisposable*>(protocol.get())) disposable->Dispose();
    }

    Rx::Observer<std::string> progress;
    // Filled from top to bottom: the environment by ReadEnvironment, the protocol and A/B map by
    // SignIn, the reference and session by LoadContentAndSession, the scope by OpenScope. A step
    // may read only what stands above its own results.
    EnvironmentState environment;
    std::shared_ptr<IServerProtocol> protocol;
    ABTestingMap abTesting;
    std::shared_ptr<const Reference::IReference> reference;
    Vyx::Portable::Datapackets::StartSessionResponsePayload session;
    std::shared_ptr<Vyx::DI::IScope> scope;
};

// Registration happens once, and each load opens a new scope from it. The platform is read from
// the member, because the parameter has been moved from by then.
MetaFactoryAsync::MetaFactoryAsync(MetaServices services) : _services(std::move(services)) {
    RegisterMeta(_container.Scope(ScopeKey), _services.platform);
}

Async::Task<std::shared_ptr<Vyx::DI::IScope>> MetaFactoryAsync::LoadMeta(Rx::Observer<std::string> progress) {
    // Shared, so that each step that waits keeps the load alive through its own copy of the
    // pointer.
    const auto load = std::make_shared<Load>(Load{.progress = progress});
    // What an earlier load could not use is told by that load alone.
    if (_services.refusedContent) _services.refusedContent->Take();
    try {
        co_await ReadEnvironment(load);
        co_await SignIn(load);
        co_await LoadContentAndSession(load);
        load->Report("Opening Scope");
        OpenScope(*load);
        load->Report("Starting Meta");
        co_await load->scope->Resolve<StartMeta>()(progress);
        // The result is not used here. A start that goes into a lesson has not come through
        // ShowMenu, which also asks for this handler.
        load->scope->Resolve<UI::BackButtonHandler>();
        load->Report("Meta loading complete");
    } catch (...) {
        // Comes before the error is told, so that whoever reacts to it finds the scope and the
        // protocol of this load already disposed.
        load->Abandon();
        progress.OnError(std::current_exception());
        throw;
    }
    progress.OnCompleted();
    co_return load->scope;
}

Async::Task<> MetaFactoryAsync::ReadEnvironment(std::shared_ptr<Load> load) {
    load->Report("Getting Environment.config");
    const EnvironmentState& environment = load->environment = co_await _services.environmentStateFactory();
    // Set as soon as the environment is known, so that the pattern is in force for the errors of
    // all later steps.
    _services.exceptionProcessor->SetIgnoreExceptionsPattern(environment.regexpIgnoreExceptions);
    _services.sharedAnalytics->OnApplicationLoad(environment.jovId);
    // Either flag ends the load by an exception, before any protocol is created, unless the skip
    // constant is set.
    if ((environment.maintenance || environment.forcedUpdate) && !SkipConstants::shouldSkipMaintenance()) {
        throw MaintenanceException(environment.maintenance, environment.forcedUpdate, environment.message,
                                   environment.forcedUpdateIOSUrl, environment.forcedUpdateAndroidUrl);
    }
}

Async::Task<> MetaFactoryAsync::SignIn(std::shared_ptr<Load> load) {
    // The token of an earlier load is dropped before the new protocol exists, so that signing in
    // does not begin with it.
    _services.tokenContainer->token().Set(std::nullopt);
    load->Report("Creating IServerProtocol");
    load->protocol = _services.serverProtocolFactory(load->environment);
    load->Report("Authenticate");
    co_await load->protocol->Authenticate();
    load->Report("Resolving ABTesting");
    load->abTesting = co_await load->protocol->ABTestingResolve();

    // Read only after Authenticate, which settles who the player is; the crash reporter,
    // analytics, Zelk and support desk all get this one id.
    const std::string playerId = load->protocol->playerId();
    load->Report("Updating crash reporter player id");
    _services.crashReporter->SetUserIdentifier(playerId);
    load->Report("Updating shared analytics player id");
    _services.sharedAnalytics->SetPlayerId(playerId);
    if (!load->environment.ignoreZelkIdfa) {
        load->Report("Check IDFA");
        _services.zelk->CheckIDFA();
    }
    load->Report("Logging in into Zelk");
    _services.zelk->Login(playerId, load->abTesting.At("referenceId"));
    const Base::Map<std::string, std::string> player = {{"playerId", playerId}};
    _services.supportDesk->AddExtraParam(JSON::JSONCodec().Encode(player));
}

// The reference comes first because the session's state is checked against it. The state is mended
// before the kept changes are replayed on it, and times are brought back after that, so that times
// which the replay wrote are covered as well.
Async::Task<> MetaFactoryAsync::LoadContentAndSession(std::shared_ptr<Load> load) {
    load->Report("Retrieving Reference");
    load->reference = co_await _services.referenceFactory(load->abTesting);
    load->Report("Initialize DLC");
    co_await _services.downloadableContentChecker(load->abTesting);
    load->Report("Requesting StartSession");
    load->session = co_await load->protocol->StartSession();
    // The rules trust every id and count of the state, which a server can get as wrong as a file on the disk.
    Portable::GameState& state = Base::Deref(load->session.data);
    // Mend works on the session's own state, the one that OpenScope later hands to the scope, and
    // returns a text for each change it made.
    for (const std::string& change : Portable::SavedStateCheck::Mend(state, *load->reference)) {
        Logger::LogImpl(Diagnostics::LogLevel::Warn, Diagnostics::Caller::Here(),
                        "The game state of the session does not fit the game: " + change);
    }
    // The kept changes are made over the times that the server wrote, as they were made, each at its own instant.
    if (auto* device = dynamic_cast<Jub::Meta::Protocol::IServerProtocolWithDeviceProgress*>(load->protocol.get()))
        device->ReplayDeviceProgress(load->session.data, load->reference);
    // By the game's clock, which follows the server's from now on.
    for (const std::string& change :
         Portable::SavedStateCheck::BringTimesBack(state, _services.timeContext->utcTime())) {
        Logger::LogImpl(Diagnostics::LogLevel::Warn, Diagnostics::Caller::Here(),
                        "The game state of the session was written by a clock ahead of the server's: " + change);
    }
    // Each region is measured at once, on threads of its own, and each measurement is stored; a deployment has a few.
    constexpr size_t MostRegions = 16;
    // Of 20 regions the first 16 stay, in their order, and the last four are dropped. This must be
    // done before OpenScope builds the ServerInfo from the session.
    if (auto& regions = load->session.regions; regions.size() > MostRegions) {
        Logger::LogImpl(Diagnostics::LogLevel::Warn, Diagnostics::Caller::Here(),
                        Base::Format("The session names {0} regions, and only the first {1} are measured",
                                     regions.size(), MostRegions));
        regions.resize(MostRegions);
    }
    // Last, so that notifications are switched on only when the state is mended and the replay is
    // done.
    load->protocol->EnableNotifications();
}

void MetaFactoryAsync::OpenScope(Load& load) {
    const auto scope = _container.OpenScope(ScopeKey);
    // Stored before the scope is filled, so that Abandon can dispose it if one of the settings
    // below throws.
    load.scope = scope;
    // Unlike the lent services, the protocol belongs to this load, so the scope is to dispose it.
    scope->SetContext<IServerProtocol>(load.protocol).ReuseScope();
    scope->SetContext<AsyncReferenceFactory>(_services.referenceFactory);
    scope->SetContext<const Reference::IReference>(load.reference);
    scope->SetContext<std::shared_ptr<Portable::GameState>>(load.session.data);
    scope->SetContext<EnvironmentState>(load.environment);
    scope->SetContext<Jub::Meta::Protocol::IServerInfo>(
        std::make_shared<Jub::Meta::Protocol::ServerInfo>(load.session));
    // Values of the same type are told apart by their keys, so whoever resolves one must name the
    // key exactly.
    scope->SetContext<std::string>("replays_cdn", load.abTesting.At("replays_cdn"));
    scope->SetContext<std::string>("referenceId", load.abTesting.At("referenceId"));

    const MetaServices& root = _services;
    Lend(*scope, root.rootViewModel, root.exceptionProcessor, root.maintenanceProcessor, root.localization,
         root.timeContext, root.soundManager, root.musicPlayer, root.persistentSettings, root.crashReporter,
         root.socialNetwork, root.sharedAnalytics, root.supportDesk, root.zelk, root.properties);
    scope->SetContext<Engine::Handle<Engine::Canvas>>("UICanvas", root.uiCanvas).ExternallyOwned();
    scope->SetContext<Rx::Subject<std::string>>("eventBus", root.eventBus).ExternallyOwned();
    scope->SetContext<int>("PageCloseTimeout", root.dialogCloseTimeout);
    scope->SetContext<int>("DialogCloseTimeout", root.dialogCloseTimeout);
    // Optional services are left unset when there are none; TellOfTheSavedGamesIn and
    // TellOfRefusedContent in the flows allow for that when they resolve them.
    if (root.tellOfTheSavedGames) scope->SetContext<TellOfTheSavedGames>(root.tellOfTheSavedGames);
    if (root.showTheSavedGames) {
        // The delegate holds the protocol of this load by shared pointer, and does not wait for
        // the task that it starts.
        scope->SetContext<UI::Meta::ShowSavedGames>(
            UI::Meta::ShowSavedGames([show = root.showTheSavedGames, backend = load.protocol](
                                         Async::CancellationToken token) { show(backend, token).Forget(); }));
    }
    if (root.refusedContent)
        scope->SetContext<std::shared_ptr<Delivery::RefusedContent>>(root.refusedContent).ExternallyOwned();

    // A scope disposes only what it has handed out, and resolving ends the setting of its context.
    scope->Resolve<IServerProtocol>();
}

}  // namespace Qev::Qaz::Meta
