#include "meta/flow/meta_registrator.h"

#include "app/landing/registration.h"
#include "app/shell/meta/meta_services.h"
#include "app/shell/meta_ui_model.h"
#include "app/shell/persistent_settings.h"
#include "app/shell/registration.h"
#include "app/shell/root_errors.h"
#include "app/shell/status/runtime_properties.h"
#include "backend/protocol/server_info.h"
#include "content/database/reference.h"
#include "content/records/records.h"
#include "engine/assets/resources.h"
#include "engine/ui/canvas.h"
#include "foundation/di/factories.h"
#include "foundation/json/content/game_codecs.h"
#include "foundation/pooling/scene_object_pool.h"
#include "foundation/preferences/local_client_persistent_settings.h"
#include "foundation/preferences/local_client_prefs.h"
#include "foundation/resources/resource_manager.h"
#include "match/play/gameplay_factory.h"
#include "match/play/scene_loader.h"
#include "match/presentation/sound/sound_manager.h"
#include "match/presentation/sound/ui_sounds.h"
#include "match/simulation/lockstep/match_host.h"
#include "match/simulation/registration.h"
#include "meta/flow/flows.h"
#include "meta/flow/support/gameplay_meta.h"
#include "meta/flow/support/heartbeat.h"
#include "meta/flow/support/local_notifications.h"
#include "meta/flow/support/startup_sources.h"
#include "meta/models/ad_presenters.h"
#include "meta/models/meta_model.h"
#include "meta/screens/chests/registration.h"
#include "meta/screens/customers/registration.h"
#include "meta/screens/debug/registration.h"
#include "meta/screens/decor/registration.h"
#include "meta/screens/goals/registration.h"
#include "meta/screens/idle/registration.h"
#include "meta/screens/items/registration.h"
#include "meta/screens/missions/registration.h"
#include "meta/screens/quests/registration.h"
#include "meta/screens/regions/new_region.h"
#include "meta/screens/regions/registration.h"
#include "meta/screens/results/registration.h"
#include "meta/screens/settings/registration.h"
#include "meta/screens/starters/registration.h"
#include "meta/screens/store/registration.h"
#include "meta/tutorials/guide.h"
#include "meta/tutorials/registration.h"
#include "rules/behaviour_tree/behaviour_tree_model.h"
#include "rules/behaviour_tree/service/behaviour_tree_service.h"
#include "rules/play_rules.h"
#include "rules/registration.h"
#include "services/analytics/game/game_analytics.h"
#include "services/sdk/app_analytics_sdk.h"
#include "services/sdk/crash_reporter.h"
#include "services/sdk/social_network.h"
#include "services/sdk/support_desk.h"

namespace Qev::Qaz::Meta {
namespace {

using namespace Jub::Meta::Model;
using namespace UI::Meta;
using namespace Vyx::DI;
using Game::Simulation::LevelData;
using JSON::IJSON;
using Jub::Meta::Protocol::IServerInfo;
using Jub::Meta::Protocol::IServerProtocol;
using Vyx::Localization::ILocalization;

using GameStatePtr = std::shared_ptr<GameState>;
using LevelDataMap = std::shared_ptr<Base::Map<std::string, LevelData>>;

/// Every service of the meta game exists once in its scope, from its first use on.
template <class T, class Factory>
void Provide(IScopeConfiguration& meta, Factory factory) {
    meta.Register<T>(std::move(factory)).ReuseScope();
}

// Both an empty content and one with two configurations throw here, with the count in the message,
// so that no caller has to choose between configurations. The result is a plain pointer that owns
// nothing.
const GameConfigRef* SingleConfig(IScope& scope) {
    const auto& configs = scope.Resolve<IReference>()->GetAll<GameConfigRef>();
    if (configs.size() == 1) return configs.front();
    throw Base::InvalidOperationException(
        Base::Format("The content must have one game configuration, but has {0}.", configs.size()));
}

// The player id is read once, when the preferences are first resolved, and stays with them for the
// life of the scope. The protocol must know its player by then.
std::shared_ptr<ILocalClientPrefs> MakeClientPrefs(IScope& scope) {
    const std::string playerId = scope.Resolve<IServerProtocol>()->playerId();
    return std::make_shared<LocalClientPrefs>(playerId, scope.Resolve<IJSON>());
}

/// The sound system's own pause, which the meta models reach only through their interface.
class SoundSystemPause final : public ISoundPause {
public:
    // Without a sound manager instance this does nothing. The instance is looked up at each call
    // and not kept, so this object may be made before there is one.
    void Pause(float fadeSeconds) override {
        if (const auto sounds = Vyx::SoundManager::SoundManager::Instance()) sounds->PauseSoundSystem(fadeSeconds);
    }
    void Resume(float fadeSeconds) override {
        if (const auto sounds = Vyx::SoundManager::SoundManager::Instance()) sounds->ResumeSoundSystem(fadeSeconds);
    }
};

// Gives a function and not a presenter, because the presenter needs the meta model's callbacks
// while the model itself is built with this function: passing the callbacks at the call breaks
// that circle. The function is a service of the scope, so it holds the scope weakly; a strong hold
// would let the two keep each other alive.
AdsVideoLoaderFactory MakeVideoLoader(IScope& owner, std::shared_ptr<IAdNetworkSdk> adNetwork) {
    return [scope = owner.Weak(), adNetwork](IMetaCallbacks& callbacks) -> std::shared_ptr<IVideoPresenter> {
        // Comes before anything is resolved, so that a platform without an ad network needs
        // neither a key nor a test device marker.
        if (!adNetwork) return std::make_shared<CvaVideoPresenterMock>();
        // Player id and key are read at the call, not when the function was made, so each
        // presenter gets the values of its own moment.
        const std::string playerId = scope->Resolve<IServerProtocol>()->playerId();
        const std::string key = scope->Resolve<RuntimeGameProperties>()->adNetworkKey;
        return std::make_shared<AdNetworkVideoPresenter>(callbacks, playerId, key, *scope->Resolve<ITestDeviceMarker>(),
                                                         adNetwork, std::make_shared<SoundSystemPause>());
    };
}

void RegisterModels(IScopeConfiguration& meta, const MetaPlatform& platform) {
    // The rules need the analytics, and the analytics need the rules. This side takes the finished
    // object; `MakeGameAnalytics` takes a getter, and one of the two has to.
    Provide<IPlayRules>(meta,
                        Construct<PlayRules, GameStatePtr, IReference, ITimeContext, IGameAnalytics, ITimeOperations>);
    Provide<ITimeOperations>(meta, Construct<TimeOperations>);
    Provide<MetaModel>(meta, Construct<MetaModel, IPlayRules, IServerProtocol, IGameAnalytics, ILocalClientPrefs,
                                       ITobelSupport, AdsVideoLoaderFactory, IServerInfo, IJSON, IPurchaseService>);
    // The three interfaces lead to the one `MetaModel` of the scope. With a `Construct` for each,
    // events would be raised on one object and callbacks would reach another.
    Provide<IMetaModel>(meta, Alias<MetaModel>);
    Provide<IMetaEvents>(meta, Alias<MetaModel>);
    Provide<IMetaCallbacks>(meta, Alias<MetaModel>);
    Provide<const GameConfigRef*>(meta, SingleConfig);
    // The codec is built from the content, so whatever resolves `IJSON`, such as the client
    // preferences or the level data, needs the content first.
    Provide<IJSON>(meta, [](IScope& scope) { return JSON::MakeContentCodec(scope.Resolve<IReference>()); });
    Provide<ILocalClientPrefs>(meta, MakeClientPrefs);
    Provide<LocalClientPersistentSettings>(meta, Construct<LocalClientPersistentSettings, ILocalClientPrefs>);

    // Chosen once, while registering, so that the code that resolves the service never has to test
    // for null.
    const auto purchases = platform.purchases ? platform.purchases : std::make_shared<UnavailablePurchaseService>();
    // Bypasses `Provide`, since the service is not the scope's own: the factory holds it and hands
    // the same object to each scope, and the end of one scope must not dispose it for the next.
    meta.Register<IPurchaseService>([purchases](IScope&) { return purchases; }).ExternallyOwned();
    Provide<AdsVideoLoaderFactory>(meta,
                                   [platform](IScope& scope) { return MakeVideoLoader(scope, platform.adNetwork); });
    Provide<ITestDeviceMarker>(meta, Construct<TestDeviceMarker, ILocalClientPrefs>);
}

// Runs when the first level is asked for, so a missing file shows up then and not while
// registering. The whole file is decoded at once into a map that the scope then shares.
LevelDataMap LoadLevelData(IScope& scope) {
    const std::string& path = Base::Deref(scope.Resolve<const GameConfigRef*>()->gameplayConfig).levelDataFilePath;
    const std::optional<std::string> text =
        Engine::Resources::LoadText(ResourceManager::FixPathForResourceLoader(path));
    // The message names the path as the configuration has it, not the form fixed for the resource
    // loader, so that it can be searched for in the content.
    if (!text) throw Base::Exception("Couldn't load level data file at path " + path);
    const auto levels = std::make_shared<LevelDataMap::element_type>();
    scope.Resolve<IJSON>()->Decode(*text, *levels);
    return levels;
}

// Looks the level up by the mission's scene name and gives a copy, so the caller does not hold on
// to the shared map. A scene that the file lacks throws, since a match cannot start from an empty
// level.
LevelData LevelDataOf(const WeakScope& scope, const MissionRef& mission) {
    if (const LevelData* level = scope->Resolve<LevelDataMap>()->Find(mission.ldSceneName)) return *level;
    throw Base::Exception("Level data for scene '" + mission.ldSceneName + "' was not found");
}

std::shared_ptr<Gameplay::IGameplayFactoryAsync> MakeGameplayFactory(IScope& scope) {
    using namespace Gameplay;
    // Everything listed is resolved here, so the first request for the factory also creates each
    // service that does not exist yet. The canvas and the timeout are asked for by name as well,
    // as their types alone do not say which value is meant. The exception hook is a cast of the
    // exception processor and is null when that processor does not implement it.
    return std::make_shared<GameplayFactoryAsync>(GameplayServices{
        .rootViewModel = scope.Resolve<UI::IRootViewModel>(),
        .optimizationParameters = scope.Resolve<GameplayOptimizationParameters>(),
        .uiCanvas = scope.Resolve<Engine::Handle<Engine::Canvas>>("UICanvas"),
        .reference = scope.Resolve<IReference>(),
        .localization = scope.Resolve<ILocalization>(),
        .soundManager = scope.Resolve<Vyx::SoundManager::ISoundManager>(),
        .musicPlayer = scope.Resolve<Vyx::SoundManager::IMusicPlayer>(),
        .persistentSettings = scope.Resolve<IPersistentSettings>(),
        .unhandledExceptionHook =
            std::dynamic_pointer_cast<IRootEngineUnhandledExceptionHook>(scope.Resolve<IRootExceptionProcessor>()),
        .gameAnalytics = scope.Resolve<IGameAnalytics>(),
        .setCurrentDisplay = {[heartBeat = scope.Resolve<HeartBeatService>()](const std::string& displayName) {
            // The function shares ownership of the heartbeat service, so the service object stays
            // in memory for as long as gameplay can still report a display.
            heartBeat->SetCurrentDisplay(displayName);
        }},
        .gamePlayAds = scope.Resolve<IGamePlayAds>(),
        .crashReporter = scope.Resolve<ICrashReporter>(),
        .showGenericDialog = scope.Resolve<ShowGenericDialogViewModel>(),
        .metaModel = scope.Resolve<IGameplayMeta>(),
        .viewModelFactory = scope.Resolve<IItemViewModelFactory>(),
        .showLocalizedTextHint = scope.Resolve<ShowLocalizedTextHint>(),
        .clientPrefs = scope.Resolve<ILocalClientPrefs>(),
        .backButtonHandler = scope.Resolve<UI::BackButtonHandler>(),
        .sceneLoader = scope.Resolve<GameplaySceneLoader>(),
        .conditionItemVMFactory = scope.Resolve<MissionConditionItemViewModelFactoryDelegate>(),
        .dialogCloseTimeout = scope.Resolve<int>("DialogCloseTimeout"),
        .reachesServers = scope.Resolve<RuntimeGameProperties>()->reachesServers(),
    });
}

void RegisterMatches(IScopeConfiguration& meta) {
    // Takes no scope: it registers types, not services, and has to run before the simulation
    // relies on them.
    Game::Simulation::RegisterMatchSimulationTypes();
    Provide<Gameplay::IGameplayFactoryAsync>(meta, MakeGameplayFactory);
    Provide<Gameplay::GameplaySceneLoader>(
        meta, Construct<Gameplay::GameplaySceneLoader, Game::Views::ShopBackgroundViewFactory>);
    // Kept apart from `LevelDataOf`, so that the file is read once for a scope and not at every
    // lookup.
    Provide<LevelDataMap>(meta, LoadLevelData);
    RegisterDelegate<GetLevelDataForTrackRef>(meta, &LevelDataOf);
    RegisterMatchStarters(meta);
    // Matches get the meta model through this wrapper, as the `metaModel` of their services, and
    // not as `IMetaModel` itself.
    Provide<IGameplayMeta>(meta, Construct<GameplayMeta, IMetaModel>);
    Provide<Gameplay::IGamePlayAds>(meta, Construct<Gameplay::GamePlayReviveAdsMock>);
    Provide<Gameplay::GameplayOptimizationParameters>(
        meta, [](IScope&) { return Gameplay::GameplayOptimizationParameters{.useStaticBathing = true}; });
}

void RegisterScreens(IScopeConfiguration& meta) {
    UI::RegisterShellTypes();
    UI::RegisterShellServices(meta);
    RegisterShellMetaServices(meta);
    RegisterLandingScreen(meta);
    RegisterItemScreens(meta);
    RegisterGoalScreens(meta);
    RegisterMissionScreens(meta);
    RegisterResultScreens(meta);
    RegisterDecorScreens(meta);
    RegisterCustomerScreens(meta);
    RegisterRegionScreens(meta);
    // Lets the tutorials ask about a new shop without knowing the region screens. The handler is
    // resolved at each question, so the answer is the current one.
    RegisterDelegate<Jub::Meta::Tutorial::IsNewShopDue>(
        meta, [](const WeakScope& scope) { return scope->Resolve<INewRegionUnlockedHandler>()->isIntroductionDue(); });
    RegisterQuestScreens(meta);
    RegisterIdleScreens(meta);
    RegisterChestScreens(meta);
    RegisterStoreScreens(meta);
    RegisterSettingsScreens(meta);
    RegisterDebugScreens(meta);
}

// Passes on two kinds of values: the game id, the configuration and the like are taken once, while
// the rules, the music and sound switches and the run state are read through functions whenever
// they are needed.
std::shared_ptr<IGameAnalytics> MakeGameAnalytics(IScope& scope, std::shared_ptr<MetaRunState> run) {
    using namespace Analytics;
    const auto settings = scope.Resolve<IPersistentSettings>();
    // The play rules go in as a getter, because they are themselves built with `IGameAnalytics`:
    // resolving them here would lead back into this function before it has returned. The getter
    // must therefore not be called until the analytics exist. It holds the scope weakly, as the
    // scope owns the analytics.
    const auto parameters = std::make_shared<GameAnalyticsParams>(
        GameAnalyticsParams::Sources{.playRules = [weak = scope.Weak()] { return weak->Resolve<IPlayRules>(); },
                                     .gameId = scope.Resolve<EnvironmentState>().gameId,
                                     .isMusicOn = [settings] { return settings->music().value(); },
                                     .isSoundOn = [settings] { return settings->sound().value(); },
                                     .reference = scope.Resolve<IReference>(),
                                     .config = scope.Resolve<const GameConfigRef*>(),
                                     .gameState = scope.Resolve<GameStatePtr>(),
                                     .timeContext = scope.Resolve<ITimeContext>(),
                                     .json = scope.Resolve<IJSON>(),
                                     .referenceId = scope.Resolve<std::string>("referenceId")});
    const auto analytics =
        std::make_shared<GameAnalytics>(GameAnalytics::Services{.sharedAnalytics = scope.Resolve<ISharedAnalytics>(),
                                                                .socialNetwork = scope.Resolve<ISocialNetwork>(),
                                                                .platformAnalytics = scope.Resolve<PlatformAnalytics>(),
                                                                .parameters = parameters,
                                                                .clientPrefs = scope.Resolve<ILocalClientPrefs>(),
                                                                .json = scope.Resolve<IJSON>(),
                                                                .reference = scope.Resolve<IReference>(),
                                                                .config = scope.Resolve<const GameConfigRef*>()});
    // The flag is read through the shared run state at each call, so the analytics see the start
    // of the meta game although they may be built before it.
    analytics->FollowApplication([run = std::move(run)] { return run->isMetaStarted; });
    return analytics;
}

std::shared_ptr<HeartBeatService> MakeHeartBeat(IScope& scope) {
    const GameConfigRef* config = scope.Resolve<const GameConfigRef*>();
    const auto analytics = scope.Resolve<IGameAnalytics>();
    // A stream of tab names and not the name of the moment, so the heartbeat follows the player
    // from tab to tab without knowing the screens' model.
    const auto tabName = scope.Resolve<IMetaUIModel>()->selectedBottomTab().Select(&Base::EnumName<MainMenuTab>);
    return std::make_shared<HeartBeatService>(analytics, config->heartBeatPeriodSecs,
                                              config->heartBeatProbabilityPercents, tabName);
}

// A desktop has no library of app analytics, and its wrapper does nothing; the game's own analytics go on.
void RegisterAnalytics(IScopeConfiguration& meta, const MetaPlatform& platform, std::shared_ptr<MetaRunState> run) {
    Provide<Analytics::PlatformAnalytics>(meta, [sdk = platform.appAnalytics](IScope& scope) {
        return std::make_shared<Analytics::PlatformAnalytics>(sdk, scope.Resolve<IServerProtocol>()->playerId());
    });
    // The factory keeps its own pointer to the run state and passes a copy, so that it can run
    // again for another scope.
    Provide<IGameAnalytics>(meta, [run](IScope& scope) { return MakeGameAnalytics(scope, run); });
    Provide<IMetaProfiler>(meta, Construct<MetaProfiler>);
    Provide<HeartBeatService>(meta, MakeHeartBeat);
}

void RegisterNotifications(IScopeConfiguration& meta, const MetaPlatform& platform) {
    // Decided once, while registering. Both branches register the same interface, so the
    // controller and the delegate below work the same way with or without a notification center.
    if (const auto center = platform.notificationCenter) {
        Provide<ILocalNotification>(meta,
                                    [center](IScope&) { return std::make_shared<LocalNotificationsZelk>(center); });
    } else {
        Provide<ILocalNotification>(meta, Construct<LocalNotificationsStub>);
    }
    Provide<IAppBadgeCounter>(meta, Construct<AppBadgeCounterStub>);
    Provide<ILocalNotificationController>(
        meta, Construct<LocalNotificationController, ILocalNotification, ILocalization, IMetaModel, IAppBadgeCounter>);
    // Goes through the interface, so without a notification center the request ends at the stub
    // and the caller needs no check of its own.
    RegisterDelegate<EnsurePushNotificationsAllowed>(
        meta, [](const WeakScope& scope) { scope->Resolve<ILocalNotification>()->ConfirmAllowPushNotifications(); });
}

namespace Tree = BehaviourTree::Model;

/// The objects whose members the tree's bind nodes name, each path starting with the class name of one of them.
constexpr auto ReflectiveDataSources = "BehaviourTreeReflectiveDataSources";

// Joins the tree's nodes, read from the content, with the rules that judge them, the protocol and
// the factories that build the nodes.
std::shared_ptr<Tree::IBehaviourTreeModel> MakeBehaviourTree(IScope& scope) {
    const auto rules = scope.Resolve<IPlayRules>();
    const auto protocol = scope.Resolve<IServerProtocol>();
    const Tree::ConfigNodes nodes = BehaviourTree::Portable::MetaTreeNodes(*scope.Resolve<IReference>());
    // Points at the tree rules inside the play rules but shares ownership of the play rules as a
    // whole. A separate owner would delete a part of another object; a plain pointer could outlive
    // it.
    const std::shared_ptr<BehaviourTree::Portable::IBehaviourTreeRules> treeRules(rules, &rules->behaviourTreeRules());
    return std::make_shared<Tree::BehaviourTreeModel>(treeRules, protocol, nodes, scope.Resolve<Tree::NodeFactories>());
}

void RegisterBehaviourTree(IScopeConfiguration& meta) {
    using BehaviourTree::BehaviourTreeService;
    using DataSources = std::vector<Base::Value>;
    Provide<Tree::IBehaviourTreeModel>(meta, MakeBehaviourTree);
    Provide<Tree::Nodes::DataConverters>(meta, [](IScope&) { return Tree::Nodes::MakeDataConverters(); });
    // The data sources are resolved by name, since their type is a plain vector of values that
    // says nothing of its use. Resolving them also creates the model of the meta screens.
    Provide<Tree::NodeFactories>(meta, [](IScope& scope) {
        return Tree::Nodes::MakeNodeFactories(scope.Resolve<DataSources>(ReflectiveDataSources),
                                              scope.Resolve<Tree::Nodes::DataConverters>());
    });
    // The tree reaches the navigation state of the meta screens through their model alone.
    meta.Register<DataSources>(ReflectiveDataSources,
                               [](IScope& scope) { return DataSources{scope.Resolve<IMetaUIModel>()}; })
        .ReuseScope();
    Provide<BehaviourTreeService>(meta, [](IScope& scope) {
        return std::make_shared<BehaviourTreeService>(scope.Resolve<Tree::IBehaviourTreeModel>(),
                                                      "BehaviourTreeService");
    });
}

}  // namespace

// A scope disposes its services in this order. The flows go first, so that none goes on in a half-disposed game.
void RegisterMeta(IScopeConfiguration& meta, const MetaPlatform& platform) {
    // This call and the next two take no scope. They register types, which must be known before
    // the first service that relies on them is resolved.
    RegisterRulesTypes();
    Jub::Meta::Protocol::RegisterPacketTypes();
    Pooling::RegisterPoolingTypes();
    // Made once for each call of this function and not for each scope, then handed to both the
    // flows and the analytics: what the one side sets, the other reads.
    const auto run = std::make_shared<MetaRunState>();
    RegisterFlows(meta, run);
    RegisterMetaTutorials(meta);
    // Ahead of the models, so that what belongs to matches is disposed while the meta model it
    // works on is still whole.
    RegisterMatches(meta);
    RegisterModels(meta, platform);
    RegisterScreens(meta);
    // After the flows, matches, models and screens, so that the analytics are not yet disposed
    // while those end and may still report.
    RegisterAnalytics(meta, platform, run);
    RegisterNotifications(meta, platform);
    RegisterBehaviourTree(meta);
}

}  // namespace Qev::Qaz::Meta
