/*
 * Checks how the root scope is put together: which services share one object, which values stand
 * under which names, and what is absent from an offline or an online game. The offline side is
 * read from the game that the constructor opens, while other settings go through Compose, which
 * builds a second scope in a container of its own without launching a game from it. Beyond looking
 * services up, some tests use one and watch another: the binder and the maintenance handler lead
 * to the root view model's dialog, and the settings to the mixers.
 */
#include "app/root/backend_delegates.h"
#include "app/root/root_registrator.h"
#include "app/shell/generic_dialog.h"
#include "app/shell/persistent_settings.h"
#include "app/shell/root_errors.h"
#include "app/shell/status/root_services.h"
#include "app/shell/status/runtime_properties.h"
#include "backend/offline/offline_server_protocol.h"
#include "backend/transport/http.h"
#include "backend/transport/notifier.h"
#include "delivery/content_bootstrap.h"
#include "delivery/files/downloadable_files.h"
#include "foundation/localization/localization.h"
#include "match/presentation/sound/audio_mixers_controller.h"
#include "match/presentation/sound/ui_sounds.h"
#include "meta/flow/online_reference_factory.h"
#include "rules/time/time_context.h"
#include "services/analytics/analytics_sender.h"
#include "support/game/game_fixture.h"
#include "ui/mvvm/typed_binder.h"

namespace Qev::Qaz {
namespace {

using namespace std::chrono_literals;
using Base::TimeSpan;
using Vyx::DI::IScope;

/// The root scope of a run, and a second one composed beside it from properties of a test's choosing.
class Composition : public Testing::GameTest {
protected:
    // The menu is open before a test body runs, so rootScope() can be used from its first line.
    Composition() { OpenMenu(); }

    // Starts from default properties and lets the caller change them before anything is
    // registered. The reference stays good as long as _scope holds this scope; another call
    // replaces it.
    IScope& Compose(const std::function<void(RuntimeGameProperties&)>& choose) {
        const auto properties = std::make_shared<RuntimeGameProperties>();
        choose(*properties);
        RootRegistrator::RegisterRoot(_container.Scope("rootScope"), properties);
        _scope = _container.OpenScope("rootScope");
        // Set by hand on the opened scope, with the same 3000 that the running game's root scope
        // holds.
        _scope->SetContext<int>("DialogCloseTimeout", 3000);
        return *_scope;
    }
    // The protocol type and the base address are what make a composition online here; the other
    // properties keep their defaults.
    static void Online(RuntimeGameProperties& properties) {
        properties.serverProtocolType = ServerProtocolType::Jov;
        properties.baseUrl = "http://127.0.0.1:9/";
    }

    // Declared before the scope, so it is destroyed after it: members go in reverse order.
    Vyx::DI::Container _container;
    std::shared_ptr<Vyx::DI::IConfigurableScope> _scope;
};

TEST_F(Composition, ServicesThatShareAnObjectGiveTheSameOne) {
    IScope& root = rootScope();
    EXPECT_EQ(root.Resolve<UI::IRootViewModel>().get(), root.Resolve<UI::IRenewableRootViewModel>().get());
    EXPECT_EQ(root.Resolve<Vyx::Localization::ILocalization>().get(),
              root.Resolve<Vyx::Localization::IControllableLocalization>().get());
    // The player is cast across to the other interface, so that both sides are addresses of the
    // same type and can be compared.
    EXPECT_EQ(dynamic_cast<Vyx::RxMvvm::IUIMusic*>(root.Resolve<Vyx::SoundManager::IMusicPlayer>().get()),
              root.Resolve<Vyx::RxMvvm::IUIMusic>().get());
    EXPECT_EQ(dynamic_cast<Portable::ITimeContext*>(root.Resolve<Portable::TimeContextWrapper>().get()),
              root.Resolve<Portable::ITimeContext>().get());
    // The counterpart of the pairs above: this service is made anew at each request.
    EXPECT_NE(root.Resolve<Zov::IAssetDownloadProcessProvider>(), root.Resolve<Zov::IAssetDownloadProcessProvider>());
    EXPECT_EQ(root.Resolve<Vyx::Localization::Locale>("fallback"), Vyx::Localization::Locale("en", "", ""));
    EXPECT_EQ(root.Resolve<std::string>("zelkAppId"), "0");
    EXPECT_EQ(root.Resolve<std::string>("localeMap"), "Assets/Localization/Resources/LocaleMap.asset");
    EXPECT_TRUE(root.TryResolve<Vyx::RxMvvm::IMvvmLogger>());
    EXPECT_TRUE(root.TryResolve<Vyx::RxMvvm::IVfxTransformCollection>());
    EXPECT_TRUE(root.TryResolve<Vyx::RxMvvm::IUISoundFactory>());
    const auto sender = root.Resolve<Analytics::IAnalyticsSender>();
    EXPECT_EQ(sender, root.Resolve<Analytics::IAnalyticsSender>());
    EXPECT_TRUE(std::dynamic_pointer_cast<Analytics::AnalyticsJsonSender>(sender));
}

TEST_F(Composition, AnErrorThatTheBinderSuppressesOpensTheErrorDialog) {
    const auto root = rootScope().Resolve<UI::IRootViewModel>();
    // A dialog that already stood would make the check after the error pass for nothing.
    ASSERT_EQ(root->exceptions().value(), nullptr);
    EXPECT_TRUE(rootScope().Resolve<Vyx::RxMvvm::ITypedBinder>()->TrySuppress(
        std::make_exception_ptr(Base::InvalidOperationException("a value that no view can show"))));
    Settle();
    EXPECT_NE(root->exceptions().value(), nullptr);

    // Takes the first dialog away, so that the next one can come only from the error pushed into
    // the observer, this time without the binder.
    root->SetExceptions(nullptr);
    rootScope()
        .Resolve<Rx::Observer<std::exception_ptr>>("suppressedErrorsObserver")
        .OnNext(std::make_exception_ptr(Base::InvalidOperationException("pushed by hand")));
    Settle();
    EXPECT_NE(root->exceptions().value(), nullptr);
}

TEST_F(Composition, TheSoundSwitchReachesTheMixersOfTheRootScope) {
    const auto mixers = rootScope().Resolve<std::shared_ptr<Vyx::SoundManager::AudioMixersController>>();
    const auto settings = rootScope().Resolve<IPersistentSettings>();
    settings->sound().Set(false);
    // Read with no settling in between: the switch has to reach the mixers within the call to Set.
    // Music stays at 1, which shows that the two volumes are separate.
    EXPECT_EQ(mixers->SoundVolume(), 0);
    EXPECT_EQ(mixers->MusicVolume(), 1);
    settings->music().Set(false);
    EXPECT_EQ(mixers->MusicVolume(), 0);
    settings->sound().Set(true);
    EXPECT_EQ(mixers->SoundVolume(), 1);
}

TEST_F(Composition, AnOfflineGameHasNoTransportAndItsOwnEnvironment) {
    IScope& root = rootScope();
    // TryResolve comes back empty for what isn't registered, where the test can go on to the next
    // name.
    EXPECT_FALSE(root.TryResolve<TimeSpan>("newTransport-requestTimeout"));
    EXPECT_FALSE(root.TryResolve<int>("timeIntervalHeartBeatSeconds"));
    EXPECT_FALSE(root.TryResolve<NewTransport::IHttpAgent>());
    EXPECT_FALSE(root.TryResolve<NewTransport::IJovNotifier>());
    EXPECT_FALSE(root.TryResolve<JovServerProtocolFactory>());
    EXPECT_FALSE(root.TryResolve<std::string>("environmentStateFileName"));
    // The address is registered offline too, but empty.
    EXPECT_EQ(root.Resolve<std::string>("baseUrl"), "");
    EXPECT_TRUE(root.TryResolve<Meta::EnvironmentState>("offlineEnvironmentState"));
    EXPECT_TRUE(root.TryResolve<Jub::Meta::Protocol::PlayRulesFactory>("offlinePlayRulesFactory"));
    EXPECT_EQ(root.Resolve<float>("offlineResponseTime"), 1);

    const auto factory = root.Resolve<Meta::ServerProtocolFactory>();
    // Both protocols live until the comparison is over, so different addresses do mean different
    // objects.
    EXPECT_NE(factory({}), factory({})) << "a protocol of its own for each load";
    EXPECT_EQ(root.Resolve<Portable::TrustDeviceTimeContext>(), root.Resolve<Portable::TrustDeviceTimeContext>());

    // It takes the response time to check the versions.
    const auto backend = factory({});
    const Async::Task<> check = backend->ValidateTimeAndConfigsVersion();
    // The response time is 1 second: at 950 ms the check must still be running, and at 950 + 100 =
    // 1050 ms it must be done.
    app->Advance(950ms);
    EXPECT_FALSE(check.IsCompleted());
    app->Advance(100ms);
    EXPECT_TRUE(check.IsSucceeded());
}

TEST_F(Composition, AnOnlineGameHasItsTransportValuesAndNoOfflineRules) {
    IScope& root = Compose(&Composition::Online);
    // Authentication has a timeout under its own name, and the notifier its own pause, although
    // the values are equal to the general ones.
    EXPECT_EQ(root.Resolve<TimeSpan>("newTransport-authenticate-requestTimeout"), TimeSpan::FromSeconds(10));
    EXPECT_EQ(root.Resolve<TimeSpan>("newTransport-requestTimeout"), TimeSpan::FromSeconds(10));
    EXPECT_EQ(root.Resolve<TimeSpan>("newTransport-pauseBeforeRetry"), TimeSpan::FromSeconds(5));
    EXPECT_EQ(root.Resolve<TimeSpan>("newTransport-pauseBeforeRetry-notifier"), TimeSpan::FromSeconds(5));
    EXPECT_EQ(root.Resolve<TimeSpan>("newTransport-delayBetweenPing-notifier"), TimeSpan::FromSeconds(5));
    EXPECT_EQ(root.Resolve<int>("newTransport-requestAttempts"), 3);
    // 270 seconds are four and a half minutes.
    EXPECT_EQ(root.Resolve<int>("timeIntervalHeartBeatSeconds"), 270);
    EXPECT_EQ(root.Resolve<std::string>("baseUrl"), "http://127.0.0.1:9/");
    EXPECT_EQ(root.Resolve<std::string>("environmentStateFileName"), "Environment.config");
    // The other half of the offline test: what was present there must be missing here.
    EXPECT_FALSE(root.TryResolve<Meta::EnvironmentState>("offlineEnvironmentState"));
    EXPECT_FALSE(root.TryResolve<Jub::Meta::Protocol::OfflineGameStateFactory>());
    EXPECT_FALSE(root.TryResolve<Jub::Meta::Protocol::PlayRulesFactory>("offlinePlayRulesFactory"));
    EXPECT_FALSE(root.TryResolve<float>("offlineResponseTime"));

    const Meta::EnvironmentState environment{.jovUrl = "http://127.0.0.1:9/jov"};
    // The factories take the environment as an argument, so the server's address needn't be known
    // when the scope is composed. Two calls with the same environment still give two messengers.
    const auto messenger = root.Resolve<JovMessengerFactory>()(environment);
    EXPECT_NE(messenger, nullptr);
    EXPECT_NE(messenger, root.Resolve<JovMessengerFactory>()(environment));
    EXPECT_NE(root.Resolve<JovAuthenticatorFactory>()(environment), nullptr);
}

TEST_F(Composition, TheServersMaintenanceShowsTheEnvironmentsMessage) {
    IScope& root = Compose(&Composition::Online);
    // The handler is called directly, and the dialog is read straight afterwards, so it must be in
    // place when the call returns.
    root.Resolve<JovMaintenanceHandler>()({.message = "Back at noon"});
    const auto shown = root.Resolve<UI::IRootViewModel>()->exceptions().value();
    // Gives null if the content is some other kind of dialog.
    const auto dialog = std::dynamic_pointer_cast<UI::Meta::GenericDialogViewModel>(shown);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->body(), "Back at noon");
    EXPECT_TRUE(dialog->isBodyPlain()) << "the server's words are shown with no markup read";

    // A message of nothing but blanks counts as none, and the dialog falls back on a text of the
    // game's own, with its markup read.
    root.Resolve<JovMaintenanceHandler>()({.message = " \n "});
    // Fetched again, because the second call must replace the dialog: the first one would still be
    // plain and say "Back at noon".
    const auto standing = std::dynamic_pointer_cast<UI::Meta::GenericDialogViewModel>(
        root.Resolve<UI::IRootViewModel>()->exceptions().value());
    ASSERT_NE(standing, nullptr);
    EXPECT_NE(standing->body(), "") << "no words of the server's own leave the game's";
    EXPECT_FALSE(standing->isBodyPlain());
}

TEST_F(Composition, EmbeddedContentFetchesItsFilesFromTheGamesFolder) {
    using DownloadableFiles::IDownloadableFilesFactory;
    IScope& embedded = rootScope();
    // The factory without a name is the very object registered as "offline", so code that asks for
    // no name gets the files of the embedded content.
    EXPECT_EQ(embedded.Resolve<IDownloadableFilesFactory>(), embedded.Resolve<IDownloadableFilesFactory>("offline"));
    EXPECT_FALSE(embedded.TryResolve<Meta::OnlineReferenceFactory>());

    // Emptying the reference text is the one change made, and it is enough to turn the unnamed
    // factory into the "online" one and to register the online reference factory.
    IScope& downloaded = Compose([](RuntimeGameProperties& properties) { properties.referenceXml.clear(); });
    EXPECT_EQ(downloaded.Resolve<IDownloadableFilesFactory>(), downloaded.Resolve<IDownloadableFilesFactory>("online"));
    EXPECT_TRUE(downloaded.TryResolve<Meta::OnlineReferenceFactory>());
}

}  // namespace
}  // namespace Qev::Qaz
