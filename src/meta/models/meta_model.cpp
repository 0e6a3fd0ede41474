/*
 * Builds the models of the meta game around one shared context and follows the commands they send
 * to the backend. A model hands its command to Watch, which brings failures to light, or to
 * Purchase, which also holds back the local change until the backend has agreed. Models are built
 * in order of dependence, and the context is disposed before they are destroyed, since their
 * callbacks point into them.
 */
#include "meta/models/meta_model.h"

#include "backend/protocol/server_info.h"
#include "foundation/reactive/task_extensions.h"
#include "meta/models/chat.h"
#include "meta/models/model_context.h"

namespace Qev::Jub::Meta::Model {
namespace {

// Waits without throwing, then decides whether a failure is news. It stays silent on success,
// after the lifetime has ended and for an error that the protocol has already reported. The
// arguments are copies, so the coroutine does not rely on the context while it waits.
Async::Task<> Surface(Async::Task<> command, std::shared_ptr<Protocol::IServerProtocol> protocol,
                      Async::CancellationToken lifetime, std::function<std::string()> explain) {
    co_await command.Settled();
    if (!command.IsFaulted() || lifetime.IsCancellationRequested() || protocol->HasReported(command.error())) co_return;
    // The session that was to send it has ended, and the meta model goes with it.
    if (Base::ErrorAs<Base::ObjectDisposedException>(command.error())) co_return;
    // The explanation is built only on failure, and the first error travels inside the new one.
    if (explain) throw Base::Exception(explain(), command.error());
    // Without an explanation, this rethrows the command's own error.
    command.Result();
}

// Applies the local change only after the command has succeeded, so a refused purchase leaves the
// rules untouched. The flag is shared, so it can still be written after the context has gone.
Async::Task<> Made(Async::Task<> command, std::shared_ptr<bool> purchasing, std::shared_ptr<IPlayRules> rules,
                   Async::CancellationToken lifetime, std::function<void(IPlayRules&)> make) {
    *purchasing = true;
    co_await command.Settled();
    *purchasing = false;
    if (command.IsSucceeded() && !lifetime.IsCancellationRequested()) make(*rules);
}

// No regions gives no map rather than an empty one: SetRegionsForPing then returns early and
// leaves the stored pings alone, where an empty map would erase them.
std::optional<IPingModel::PingHosts> PingHostsOf(const Protocol::IServerInfo& serverInfo) {
    if (serverInfo.regions().empty()) return std::nullopt;
    IPingModel::PingHosts hosts;
    for (const auto& region : serverInfo.regions()) hosts.Set(region.name, region.pingHost);
    return hosts;
}

}  // namespace

void ModelContext::Watch(const Async::Task<>& command, std::function<std::string()> explain) const {
    Threading::Await(Surface(command, _services.protocol, _lifetime, std::move(explain)));
}

// The two share the command and divide the outcomes: Made acts on success, and Watch deals with
// failure.
void ModelContext::Purchase(const Async::Task<>& command, std::function<void(IPlayRules&)> make) const {
    Threading::Await(Made(command, _purchasing, _services.rules, _lifetime, std::move(make)));
    Watch(command);
}

// Takes the time from the rules, so that timers and rules go by the same clock.
Base::DateTime TimeContextScheduler::Now() const { return _rules->timeContext().utcTime(); }

// The rules are copied into the services and not moved, because the scheduler needs them as well.
MetaModel::MetaModel(std::shared_ptr<IPlayRules> rules, std::shared_ptr<Protocol::IServerProtocol> serverProtocol,
                     std::shared_ptr<IGameAnalytics> analytics, std::shared_ptr<ILocalClientPrefs> prefs,
                     std::shared_ptr<Qaz::ITobelSupport> supportDesk,
                     const AdsVideoLoaderFactory& videoPresenterFactory,
                     const std::shared_ptr<Protocol::IServerInfo>& serverInfo, std::shared_ptr<JSON::IJSON> json,
                     std::shared_ptr<IPurchaseService> purchaseService)
    : _context(Add(std::make_shared<ModelContext>(
          ModelContext::Services{rules, std::move(serverProtocol), std::move(analytics), std::move(prefs),
                                 std::move(json), std::move(purchaseService)}))),
      _scheduler(std::make_shared<TimeContextScheduler>(rules)) {
    try {
        BuildModels(videoPresenterFactory, *serverInfo, std::move(supportDesk));
    } catch (...) {
        // The destructor does not run when a constructor throws. The models built so far still
        // exist here, so their disposal callbacks can run.
        _context->Dispose();
        throw;
    }
}

// Has to come before the members go: callbacks registered by the models, such as the one that
// cancels the pings, use the models themselves.
MetaModel::~MetaModel() { _context->Dispose(); }

void MetaModel::BuildModels(const AdsVideoLoaderFactory& videoPresenterFactory, const Protocol::IServerInfo& serverInfo,
                            std::shared_ptr<Qaz::ITobelSupport> supportDesk) {
    _currencies = MakeCurrencyMetaModel(_context);
    _tutorial = MakeTutorialModel(_context);
    _player = MakePlayerModel(_context, *_tutorial);
    _pings = MakePingModel(_context);
    _pings->SetRegionsForPing(PingHostsOf(serverInfo));
    // Keeps a reference to the pings, which must therefore exist by now.
    _matchmaking = MakeMatchmakingModel(_context, *_pings);
    _offers = MakeOffersModel(_context);
    _store = MakeStoreMetaModel(_context, _offers);
    _iap = MakeIapMetaModel(_context);
    _inventory = MakeInventoryModel(_context);
    _quests = MakeQuestsModel(_context);
    _regions = MakeRegionsModel(_context);
    _players = MakePlayersModel(_context);
    _chat = std::make_unique<Chat>();
    // The factory receives a model that is only partly built. The accessors of models made further
    // down, such as missions or lives, would dereference null, so it must not call them yet.
    _cva = MakeCvaMetaModel(_context, videoPresenterFactory(*this));
    _afkRewards = MakeAfkRewardsModel(_context);
    _decor = MakeDecorModel(_context);
    _missions = MakeMissionsModel(_context, *_decor);
    _customers = MakeCustomersModel(_context);
    _dialogs = MakeDialogsMetaModel(_context);
    _lives = MakeLivesModel(_context);
    _badges = MakeBadgesModel(_context, *this, std::move(supportDesk));
    _bottomBarLocks = MakeBottomBarLocksModel(_context);
}

Rx::Observable<> MetaModel::changed() const { return _context->changed(); }
void MetaModel::NotifyChanged() { _context->NotifyChanged(); }
ILocalClientPrefs& MetaModel::localClientPrefs() const { return _context->prefs(); }
const GameConfigRef& MetaModel::configRef() const { return _context->rules().configRef(); }
Base::DateTime MetaModel::creationTime() const { return _context->rules().gameState().creationTime; }
const IReference& MetaModel::reference() const { return _context->rules().reference(); }
ITimeContext& MetaModel::timeContext() const { return _context->rules().timeContext(); }

}  // namespace Qev::Jub::Meta::Model
