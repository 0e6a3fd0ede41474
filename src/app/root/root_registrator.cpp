/*
 * Tells the root scope how its services are built and how long they are kept. Registering builds
 * nothing: a factory runs when its type is first resolved, and takes what it needs from the same
 * scope. The first requests come from RootMain, for the exception processor and then the boot
 * controller, and the rest follows from what these need. Canvas, root view and close timeout are
 * not registered here but found by name among the context values. The order of registration still
 * matters, because it decides what is gone first at the end.
 */
#include "app/root/root_registrator.h"

#include "app/root/controllers.h"
#include "app/root/error_processors.h"
#include "app/shell/persistent_settings.h"
#include "app/shell/status/root_services.h"
#include "app/shell/status/runtime_properties.h"
#include "app/shell/views.h"
#include "backend/transport/token_container.h"
#include "base/encoding.h"
#include "delivery/content_bootstrap.h"
#include "engine/device/application.h"
#include "engine/ui/canvas.h"
#include "foundation/di/factories.h"
#include "foundation/json/content/game_codecs.h"
#include "foundation/localization/resources/resources_localization_source.h"
#include "match/presentation/sound/audio_mixers_controller.h"
#include "match/presentation/sound/ui_sounds.h"
#include "meta/flow/meta_factory_async.h"
#include "rules/time/time_context.h"
#include "services/analytics/shared_analytics.h"
#include "services/sdk/desktop_sdks.h"
#include "services/sdk/gdpr_view_model.h"
#include "services/sdk/publisher.h"
#include "services/sdk/social_network.h"
#include "services/sdk/support_desk.h"
#include "ui/mvvm/typed_binder.h"

namespace Qev::Qaz::RootRegistrator {
namespace {

using namespace Vyx::DI;
using namespace Vyx::RxMvvm;
using namespace Vyx::SoundManager;
using JSON::IJSON;
using UI::IRenewableRootViewModel;
using UI::IRootViewModel;
using Vyx::Localization::IControllableLocalization;
using Vyx::Localization::ILocalization;
using EventBus = Rx::Subject<std::string>;

// Resolving the boot controller builds a large part of the application in one go: the root
// controller wants the meta factory, and MakeMetaLoader in turn resolves sound, settings,
// analytics and the time context. If one of those factories throws, the exception comes out of the
// Resolve in RootMain::Boot, before there is a boot task.
std::shared_ptr<BootController> MakeBootController(IScope& scope) {
    return std::make_shared<BootController>(BootController::Services{
        .gdpr = scope.Resolve<IGdpr>(),
        .zelk = scope.Resolve<IZelk>(),
        .supportDesk = scope.Resolve<ITobelSupport>(),
        .crashReporter = scope.Resolve<ICrashReporter>(),
        .socialNetwork = scope.Resolve<ISocialNetwork>(),
        .binder = scope.Resolve<ITypedBinder>(),
        .rootViewModel = scope.Resolve<IRootViewModel>(),
        .rootView = scope.Resolve<Engine::Handle<Engine::SceneObject>>("RootView"),
        .rootController = scope.Resolve<IRootController>(),
        .localization = scope.Resolve<ILocalization>(),
    });
}

// The two saved-games callbacks are taken with ResolveOrDefault, so a setup may leave them
// unregistered and their fields then hold the default. The other services are required. Whoever
// uses the two has to test them first.
std::shared_ptr<Meta::MetaFactoryAsync> MakeMetaLoader(IScope& scope, const Properties& properties) {
    return std::make_shared<Meta::MetaFactoryAsync>(Meta::MetaServices{
        .environmentStateFactory = scope.Resolve<Meta::AsyncEnvironmentStateFactory>(),
        .serverProtocolFactory = scope.Resolve<Meta::ServerProtocolFactory>(),
        .referenceFactory = scope.Resolve<Meta::AsyncReferenceFactory>(),
        .rootViewModel = scope.Resolve<IRootViewModel>(),
        .uiCanvas = scope.Resolve<Engine::Handle<Engine::Canvas>>("UICanvas"),
        .exceptionProcessor = scope.Resolve<IRootExceptionProcessor>(),
        .maintenanceProcessor = scope.Resolve<IRootMaintenanceProcessor>(),
        .localization = scope.Resolve<ILocalization>(),
        .timeContext = scope.Resolve<Portable::ITimeContext>(),
        .zelk = scope.Resolve<IZelk>(),
        .supportDesk = scope.Resolve<ITobelSupport>(),
        .crashReporter = scope.Resolve<ICrashReporter>(),
        .socialNetwork = scope.Resolve<ISocialNetwork>(),
        .soundManager = scope.Resolve<ISoundManager>(),
        .musicPlayer = scope.Resolve<IMusicPlayer>(),
        .persistentSettings = scope.Resolve<IPersistentSettings>(),
        .sharedAnalytics = scope.Resolve<Analytics::ISharedAnalytics>(),
        .properties = properties,
        .tokenContainer = scope.Resolve<NewTransport::IJovTokenContainer>(),
        .downloadableContentChecker = scope.Resolve<Meta::AsyncDownloadableContentChecker>(),
        .tellOfTheSavedGames = scope.ResolveOrDefault<Meta::TellOfTheSavedGames>(),
        .showTheSavedGames = scope.ResolveOrDefault<Meta::ShowTheSavedGames>(),
        .refusedContent = scope.Resolve<std::shared_ptr<Delivery::RefusedContent>>(),
        .dialogCloseTimeout = scope.Resolve<int>("DialogCloseTimeout"),
        .eventBus = scope.Resolve<EventBus>("eventBus"),
    });
}

/// They come first, so that at the end the game is gone before the services that it uses.
void RegisterControllers(IScopeConfiguration& root, const Properties& properties) {
    root.Register<IRootController>(
            Construct<RootController, IRenewableRootViewModel, Meta::IMetaFactoryAsync, IRootExceptionProcessor,
                      IRootMaintenanceProcessor, Zov::IAssetDownloadProcessProvider>)
        .ReuseScope();
    // MakeBootController is needed because the services go in as a struct with named fields, which
    // Construct, with its plain list of parameter types, does not fill.
    root.Register<IBootController>(&MakeBootController).ReuseScope();
    // The shared pointer is captured by value, since the factory runs after RegisterRoot has
    // returned and must not depend on a reference to its argument.
    root.Register<Meta::IMetaFactoryAsync>([properties](IScope& scope) { return MakeMetaLoader(scope, properties); })
        .ReuseScope();
    // The root controller is looked up only when a restart happens. It needs the exception
    // processor, which itself is given this delegate, so resolving the controller any earlier
    // would go round in a circle. The weak scope keeps the delegate, held by services of that
    // scope, from keeping the scope alive.
    RegisterDelegate<DoSoftRestart>(root, [](const WeakScope& scope) {
        // A time scale set by the game that is ending would otherwise carry over into the new one.
        Base::FrameLoop::Current().SetTimeScale(1);
        // The load is started and not awaited, so whoever asks for the restart must not count on
        // the new meta game being there when the call returns.
        scope->Resolve<IRootController>()->LoadMeta().Forget();
    });
    // Written as a lambda because the last argument is a plain bool taken from the properties, not
    // something the scope can resolve. It is read once, when the processor is built.
    root.Register<IRootExceptionProcessor>([properties](IScope& scope) {
            return std::make_shared<RootExceptionProcessor>(
                scope.Resolve<IRootViewModel>(), scope.Resolve<DoSoftRestart>(), scope.Resolve<ILocalization>(),
                scope.Resolve<ICrashReporter>(), scope.Resolve<Analytics::ISharedAnalytics>(),
                properties->reachesServers());
        })
        .ReuseScope();
    // The types after the first are the constructor's parameters in their order, each resolved
    // from the scope. A change to the constructor has to be matched here.
    root.Register<IRootMaintenanceProcessor>(
            Construct<RootMaintenanceProcessor, IRootViewModel, DoSoftRestart, ILocalization>)
        .ReuseScope();
}

using ErrorObserver = Rx::Observer<std::exception_ptr>;

std::shared_ptr<TypedBinder> MakeBinder(IScope& scope) {
    // Two context values bear the name "RootView"; the type asked for picks the view here, while
    // MakeBootController picks the scene object. The view is needed for its tooltip and effect
    // layers.
    const auto rootView = scope.Resolve<Engine::Handle<UI::Root::RootView>>("RootView");
    auto binder = std::make_shared<TypedBinder>(BinderSettings{
        .logger = scope.Resolve<IMvvmLogger>(),
        .uiSoundFactory = scope.Resolve<IUISoundFactory>(),
        .uiMusic = scope.Resolve<IUIMusic>(),
        .localization = scope.Resolve<ILocalization>(),
        .tooltipsLayer = rootView->tooltipsLayer,
        .vfxLayer = rootView->vfxLayer,
        .vfxTransforms = scope.Resolve<IVfxTransformCollection>(),
        .eventBus = scope.Resolve<EventBus>("eventBus"),
    });
    // Errors that the binder suppresses still reach the player this way, through the observer
    // registered below. The subscription is tied to the root view and ends with it, not with the
    // binder.
    binder->suppressedErrors().Subscribe(scope.Resolve<ErrorObserver>("suppressedErrorsObserver")).AddTo(*rootView);
    return binder;
}

/// Each error that reaches it shows the error dialog.
ErrorObserver MakeSuppressedErrorsObserver(IScope& scope) {
    const Rx::Subject<std::exception_ptr> errors;
    // The processor is resolved once, when the observer is built, and the subscription holds on to
    // it. The true asks for the window; while an error dialog is already up, the processor only
    // logs.
    errors.Subscribe([processor = scope.Resolve<IRootExceptionProcessor>()](const std::exception_ptr& error) {
        processor->ProcessException(error, true);
    });
    return errors.AsObserver();
}

void RegisterViews(IScopeConfiguration& root) {
    root.Register<IRenewableRootViewModel>([](IScope& scope) {
            return std::make_shared<UI::Root::RootViewModel>(scope.Resolve<int>("DialogCloseTimeout"));
        })
        .ReuseScope();
    // An alias gives the same object under a second interface, so what a service shows through
    // IRootViewModel appears on the very model that the root controller works with.
    root.Register<IRootViewModel>(Alias<IRenewableRootViewModel>).ReuseScope();
    // Registered by name, as the type is merely a subject of strings. The binder and the meta
    // services ask for the same name and so share one bus.
    root.Register<EventBus>("eventBus", [](IScope&) { return EventBus(); }).ReuseScope();
    root.Register<IMvvmLogger>(Construct<MvvmCrashReporter, ICrashReporter>).ReuseScope();
    root.Register<IVfxTransformCollection>(Construct<VfxTransformCollection>).ReuseScope();
    root.Register<ITypedBinderMarkedCollection<Rx::Observable<>>>(
            Construct<TypedBinderMarkedCollection<Rx::Observable<>>>)
        .ReuseScope();
    root.Register<ITypedBinder>(&MakeBinder).ReuseScope();
    root.Register<ErrorObserver>("suppressedErrorsObserver", &MakeSuppressedErrorsObserver).ReuseScope();
}

/// A desktop has no support desk, crash reporter or social network.
void RegisterSdks(IScopeConfiguration& root, const Properties& properties) {
    root.Register<IPublisherSdk>([properties](IScope&) { return MakeDesktopPublisherSdk(properties->zelkAnalyticUrl); })
        .ReuseScope();
    // This and the next value are both plain strings, which the type alone could not tell apart,
    // hence the names.
    root.Register<std::string>("zelkAppId", [properties](IScope&) { return properties->zelkAppId; }).ReuseScope();
    root.Register<std::string>("zelkSecret", [properties](IScope&) { return properties->zelkSecret; }).ReuseScope();
    root.Register<IZelk>([](IScope& scope) {
            return std::make_shared<ZelkWrapper>(scope.Resolve<IPublisherSdk>(),
                                                 scope.Resolve<std::string>("zelkAppId"),
                                                 scope.Resolve<std::string>("zelkSecret"));
        })
        .ReuseScope();
    RegisterDelegate<ShowGDPRConfirmDialog>(root, [](const WeakScope& scope) {
        // The two ends of one question: the view model gets the source and completes it with the
        // answer, the caller gets the task. The task stays open for as long as the dialog is
        // unanswered.
        const Async::CompletionSource<bool> accepted;
        scope->Resolve<IRootViewModel>()->SetBackground(std::make_shared<GDPRViewModel>(accepted));
        return accepted.task();
    });
    // The dialog is not shown here. The wrapper receives the delegate above and can ask when it
    // needs the answer.
    root.Register<IGdpr>([](IScope& scope) {
            const auto publisher = scope.Resolve<IPublisherSdk>();
            return std::make_shared<GdprWrapper>(publisher, scope.Resolve<std::string>("zelkAppId"),
                                                 scope.Resolve<ShowGDPRConfirmDialog>());
        })
        .ReuseScope();
    // These three cannot simply be left out: the boot controller and the meta services both
    // require them, and the exception processor needs the crash reporter.
    root.Register<ITobelSupport>(Construct<TobelSupport_Mock>).ReuseScope();
    root.Register<ICrashReporter>(Construct<CrashReporterWrapper_Mock>).ReuseScope();
    root.Register<ISocialNetwork>(Construct<SocialNetworkWrapper_Mock>).ReuseScope();
    root.Register<Analytics::IAnalyticsSender>(Construct<Analytics::AnalyticsJsonSender, IJSON>).ReuseScope();
    // The guid is drawn when the factory runs, once for the root scope. A soft restart keeps that
    // scope, so the analytics go on under the same guid.
    root.Register<Analytics::ISharedAnalytics>([properties](IScope& scope) {
            return std::make_shared<Analytics::SharedAnalytics>(scope.Resolve<Analytics::IAnalyticsSender>(),
                                                                scope.Resolve<IZelk>(), Base::NewGuid(),
                                                                properties->zelkAnalyticUrl, "JUB");
        })
        .ReuseScope();
}

std::shared_ptr<PersistentSettings> MakeSettings(IScope&) {
    auto settings = std::make_shared<PersistentSettings>();
    // Takes over from the start-up rate of 90 that RootMain sets, once the settings are first
    // resolved. The subscription belongs to the settings and ends with them.
    settings->fps().Subscribe([](int rate) { Engine::Application::SetTargetFrameRate(rate); }).AddTo(*settings);
    return settings;
}

std::shared_ptr<ISoundManager> MakeSoundManager(IScope& scope) {
    // The sound manager is one instance for the whole process, so it is made only if there is none
    // yet; a later root scope would take up the one it finds.
    if (!SoundManager::Instance()) SoundManager::Init();
    const std::shared_ptr<ISoundManager> sounds = SoundManager::Instance();
    const auto mixers = scope.Resolve<std::shared_ptr<AudioMixersController>>();
    const auto settings = scope.Resolve<PersistentSettings>();
    // The switch is all or nothing: on gives 1, off gives 0. Manager and mixers get the same
    // value, so that the two stay in step.
    const auto switchSounds = [sounds, mixers](bool isOn) {
        sounds->SetVolumeSounds(isOn ? 1 : 0);
        mixers->SetSoundVolume(isOn ? 1 : 0);
    };
    const auto switchMusic = [sounds, mixers](bool isOn) {
        sounds->SetVolumeMusic(isOn ? 1 : 0);
        mixers->SetMusicVolume(isOn ? 1 : 0);
    };
    // Tied to the settings, these subscriptions keep the sound manager and the mixers referenced
    // until the settings are disposed.
    settings->sound().Subscribe(switchSounds).AddTo(*settings);
    settings->music().Subscribe(switchMusic).AddTo(*settings);
    return sounds;
}

void RegisterSound(IScopeConfiguration& root) {
    root.Register<std::shared_ptr<AudioMixersController>>(Construct<AudioMixersController>).ReuseHierarchy();
    root.Register<IUISoundFactory>(Construct<UISoundFactoryImplementation, ISoundManager>).ReuseScope();
    root.Register<IMusicPlayer>(Construct<MusicPlayerImplementation, ISoundManager>).ReuseHierarchy();
    // The same player under another interface, so music asked for by the binder and by the meta
    // game goes through one object.
    root.Register<IUIMusic>(Alias<IMusicPlayer>).ReuseHierarchy();
    // Not owned by the scope, since the instance is shared by the process; the disposable returned
    // by StartGame shuts it down after the scope has ended.
    root.Register<ISoundManager>(&MakeSoundManager).ReuseHierarchy().ExternallyOwned();
    root.Register<PersistentSettings>(&MakeSettings).ReuseScope();
    root.Register<IPersistentSettings>(Alias<PersistentSettings>).ReuseHierarchy();
}

void RegisterLocalization(IScopeConfiguration& root) {
    using namespace Vyx::Localization;
    root.Register<std::string>("localeMap",
                               [](IScope&) { return std::string("Assets/Localization/Resources/LocaleMap.asset"); })
        .ReuseScope();
    root.Register<ILocalizationSource>(
            [](IScope&) { return std::make_shared<ResourcesLocalizationSource>("LocaleMap"); })
        .ReuseHierarchy();
    root.Register<Locale>("fallback", [](IScope&) { return Locale("en", "", ""); }).ReuseHierarchy();
    // The locale is settled when the localization is first resolved, with plain English handed to
    // GetLocale as the fallback.
    root.Register<IControllableLocalization>([](IScope& scope) {
            return std::make_shared<Localization>(LocaleGetters::GetLocale(scope.Resolve<Locale>("fallback")),
                                                  scope.Resolve<ILocalizationSource>());
        })
        .ReuseHierarchy();
    // Services that merely read texts share one object with whoever controls the localization.
    root.Register<ILocalization>(Alias<IControllableLocalization>).ReuseHierarchy();
    root.Register<IPlatformInfo>(Construct<PlatformInfo, ILocalization>).ReuseScope();
}

void RegisterTime(IScopeConfiguration& root) {
    using namespace Portable;
    root.Register<ITimeOperations>(Construct<TimeOperations>).ReuseScope();
    root.Register<DeviceTimeContext>(Construct<DeviceTimeContext, ITimeOperations>).ReuseScope();
    root.Register<TimeContextWrapper>(Construct<TimeContextWrapper, DeviceTimeContext>).ReuseScope();
    // Whoever asks for ITimeContext, as the meta services do, gets the wrapper around the device's
    // time context. The context registered next is not reachable through this interface and has to
    // be asked for by its own type.
    root.Register<ITimeContext>(Alias<TimeContextWrapper>).ReuseScope();
    // The device's clock as it stands, set back or not, with an offset; the backend on the device reports it.
    root.Register<TrustDeviceTimeContext>(Construct<TrustDeviceTimeContext, ITimeOperations>).ReuseScope();
}

}  // namespace

// The controllers have to stay first, for the reason given at RegisterControllers; a new service
// that the game uses belongs after them. Otherwise a factory may name types that are registered
// further down, because it looks them up only when it runs.
void RegisterRoot(IScopeConfiguration& root, const Properties& properties) {
    RegisterControllers(root, properties);
    RegisterViews(root);
    RegisterSdks(root, properties);
    RegisterSound(root);
    RegisterLocalization(root);
    RegisterTime(root);
    root.Register<IJSON>([](IScope&) { return JSON::MakeRootCodec(); }).ReuseScope();
    // Supplies what the properties decide, among it the environment, protocol and reference
    // factories that MakeMetaLoader asks for. Without this call the meta factory could not be
    // built, nor the root controller that needs it.
    RegisterBackend(root, properties);
}

}  // namespace Qev::Qaz::RootRegistrator
