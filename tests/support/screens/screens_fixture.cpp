/*
 * Starts the meta part of the game for a test on an offline backend and shows its root layers.
 * `Open` first closes what an earlier call left, then has `ComposeServices` start a session and
 * register its services, adds the shell, the item screens and the test's own, and resolves the
 * models. `ComposeServices` also sets `rules` and `_storage`, so those and `meta`, `ui` and
 * `scope` are only there after `Open`.
 */
#include "support/screens/screens_fixture.h"

#include <fstream>

#include "app/shell/overlays.h"
#include "app/shell/registration.h"
#include "backend/offline/offline_server_protocol.h"
#include "backend/protocol/server_info.h"
#include "engine/assets/resources.h"
#include "foundation/json/content/game_codecs.h"
#include "foundation/preferences/local_client_prefs.h"
#include "match/presentation/sound/registration.h"
#include "match/presentation/sound/sound_manager.h"
#include "meta/screens/items/registration.h"
#include "rules/game_analytics_dummy.h"
#include "rules/registration.h"
#include "services/sdk/support_desk.h"

namespace Testing {
namespace {

using namespace Qev::Jub::Meta::Protocol;
using namespace Qev::Qaz;
using namespace Qev::Qaz::UI;
using namespace Qev::Qaz::UI::Meta;
using namespace Vyx::DI;
using Qev::JSON::IJSON;

constexpr auto RootLayers = R"(
ReflectiveView: {}
/Background: {SubviewBind: background}
/BackgroundDialogs: {ChildrenList: {}, CollectionBind: backgroundDialogs}
/ForegroundDialogs: {ChildrenList: {}, CollectionBind: foregroundDialogs}
/Hints: {ChildrenList: {}, CollectionBind: hints}
/BlockScreen: {SubviewBind: blockScreen}
/Exceptions: {SubviewBind: exceptions}
)";

// Read once per process, on first use, and then shared by the tests that set no `content` of their
// own. A change made to this object would therefore show in later tests.
std::shared_ptr<IReference> ShippedContent() {
    static const auto content = [] {
        RegisterRulesTypes();
        std::ifstream file(Engine::Resources::DefaultRoot() / "content.bytes", std::ios::binary);
        return Qev::Reference::Reference::CreateFromStream(file, true);
    }();
    return content;
}

// The factory keeps a copy of `value` as it is now: a member such as `root` must be set before it
// is offered, and setting it later does not reach the scope.
template <class T, class Value>
void Offer(IScopeConfiguration& configuration, Value value) {
    configuration.Register<T>([value](IScope&) { return value; }).ReuseScope().ExternallyOwned();
}

}  // namespace

ScreensTest::~ScreensTest() { Close(); }

// Does nothing before the first `Open`, when `scope` is still null. `root` is offered to the scope
// as externally owned, so it is disposed here by hand; the scope goes last, after the view that
// was shown over it.
void ScreensTest::Close() {
    if (!scope) return;
    root->Dispose();
    _rootView->Dispose();
    scope->Dispose();
}

void ScreensTest::Open(const std::function<void(IPlayRules&)>& prepare) {
    Close();
    root = std::make_shared<Root::RootViewModel>(3000);
    Container container;
    IScopeConfiguration& configuration = container.Scope("metaScope");
    ComposeServices(configuration);
    if (prepare) {
        // The change goes into the rules of the first session and is written to the save.
        // Composing again then starts a second session from that save, with new `rules` and a new
        // `_storage`, so a reference that `prepare` kept to its argument is to the old rules.
        prepare(*rules);
        _storage->Save(rules->gameState());
        ComposeServices(configuration);
    }
    RegisterShellServices(configuration);
    // Records the hint's id instead of showing it. `Open` does not clear `hints`, so the ids of an
    // earlier start stay in front.
    RegisterDelegate<ShowLocalizedTextHint>(configuration,
                                            [this](const WeakScope&, const auto& id) { hints.push_back(id.id()); });
    RegisterItemScreens(configuration);
    Compose(configuration);

    // The scope is opened after the last registration, `Compose` included.
    scope = container.OpenScope("metaScope");
    meta = Resolve<IMetaModel>();
    ui = Resolve<IMetaUIModel>();
    _rootView = Show(root, RootLayers);
}

void ScreensTest::ComposeServices(IScopeConfiguration& configuration) {
    const std::shared_ptr<IReference> records = content ? content : ShippedContent();
    const auto json = Qev::JSON::MakeContentCodec(records);
    const auto operations = std::make_shared<TimeOperations>();
    const auto time = std::make_shared<TrustDeviceTimeContext>(operations);
    const auto analytics = std::make_shared<GameAnalyticsDummy>();
    _storage = std::make_shared<OfflineSaveStorage>(json);
    // The test map is empty and the reference factory ignores it, so the session runs on the same
    // `records` that the rules get below. The one `time` object serves as both clocks and goes to
    // the rules as well.
    const auto protocol = std::make_shared<OfflineServerProtocol>(OfflineServerProtocol::Services{
        .json = json,
        .offlineGameStateFactory = MakeOfflineGameStateFactory(time, operations),
        .playRulesFactory = MakeOfflinePlayRulesFactory(operations),
        .timeContext = time,
        .trustDeviceTimeContext = time,
        .abTestingResolver = [](const std::string&) { return Async::FromResult(ABTestingMap()); },
        .asyncReferenceFactory =
            [records](const ABTestingMap&) { return Async::FromResult<std::shared_ptr<const IReference>>(records); },
        .saveStorage = _storage,
    });
    // The session starts asynchronously, so the loop is driven until the task is complete; only
    // then can `Result()` be read.
    const auto starting = protocol->StartSession();
    app.AdvanceUntil([&] { return starting.IsCompleted(); });
    rules = std::make_shared<PlayRules>(starting.Result().data, records, time, analytics, operations);
    Vyx::SoundManager::RegisterSoundTypes();
    Vyx::SoundManager::SoundManager::Init();

    Offer<IReference>(configuration, records);
    // A raw pointer into `rules`. The registration of `IPlayRules` below holds a shared pointer to
    // the same object and so keeps it valid.
    Offer<const GameConfigRef*>(configuration, &rules->configRef());
    Offer<IPlayRules>(configuration, rules);
    Offer<IServerProtocol>(configuration, protocol);
    Offer<IServerInfo>(configuration, std::make_shared<ServerInfo>(starting.Result()));
    Offer<IGameAnalytics>(configuration, analytics);
    Offer<IJSON>(configuration, json);
    Offer<ILocalClientPrefs>(configuration, std::make_shared<LocalClientPrefs>(protocol->playerId(), json));
    Offer<ITobelSupport>(configuration, std::make_shared<TobelSupport_Mock>());
    Offer<IPurchaseService>(configuration, std::make_shared<UnavailablePurchaseService>());
    Offer<AdsVideoLoaderFactory>(configuration,
                                 [](IMetaCallbacks&) { return std::make_shared<CvaVideoPresenterMock>(); });
    Offer<IRootViewModel>(configuration, root);
    Offer<ILocalization>(configuration, localization);
    Offer<Vyx::SoundManager::ISoundManager>(configuration, Vyx::SoundManager::SoundManager::Instance());
    // The scope builds this one itself, from the services offered above, and it is not marked as
    // externally owned.
    configuration
        .Register<IMetaModel>(Construct<MetaModel, IPlayRules, IServerProtocol, IGameAnalytics, ILocalClientPrefs,
                                        ITobelSupport, AdsVideoLoaderFactory, IServerInfo, IJSON, IPurchaseService>)
        .ReuseScope();
}

void ScreensTest::OpenWith(const ItemMap& items) {
    Open([&](IPlayRules& saved) { saved.inventory().Apply(items); });
}

// Reads the storage and not the live rules, so a change shows here only once it has been saved.
int64_t ScreensTest::Saved(const char* id) const { return _storage->Load()->persistent.At(id).count; }

void ScreensTest::Settle() { app.Advance(std::chrono::milliseconds(500)); }

void ScreensTest::Shot(const std::string& name) {
    if (const char* folder = std::getenv("TILLHOUSE_SCREENSHOTS")) {
        app.SaveScreenshot(std::filesystem::path(folder) / (name + ".png"));
    }
}

}  // namespace Testing
