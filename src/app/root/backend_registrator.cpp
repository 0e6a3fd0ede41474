#include <sstream>

#include "app/root/root_registrator.h"
#include "app/shell/generic_dialog.h"
#include "app/shell/root_errors.h"
#include "app/shell/status/root_services.h"
#include "app/shell/status/runtime_properties.h"
#include "backend/offline/offline_server_protocol.h"
#include "backend/online/jov_server_protocol.h"
#include "content/database/reference.h"
#include "delivery/content_bootstrap.h"
#include "engine/assets/resources.h"
#include "engine/device/folders.h"
#include "foundation/di/factories.h"
#include "meta/flow/online_reference_factory.h"
#include "services/sdk/build_info.h"

namespace Qev::Qaz::RootRegistrator {
namespace {

using namespace std::chrono_literals;
using namespace DownloadableFiles;
using namespace NewTransport;
using namespace Vyx::DI;
namespace Protocol = Jub::Meta::Protocol;
using JSON::IJSON;
using Meta::EnvironmentState;
using Portable::ITimeOperations;
using Portable::TimeContextWrapper;

constexpr int RequestAttempts = 3;
constexpr auto RequestTimeout = 10s;
constexpr auto PauseBeforeRetry = 5s;
constexpr auto HeartBeatInterval = 270s;

Async::Task<EnvironmentState> ReadEmbeddedEnvironment(std::shared_ptr<IJSON> json, std::string text) {
    co_await Async::DelayRealTime(10ms);
    co_return EnvironmentState::FromJson(*json, text);
}

void RegisterEnvironment(IScopeConfiguration& root, const Properties& properties) {
    RegisterDelegate<Meta::AsyncEnvironmentStateFactory>(root, [properties](const WeakScope& scope) {
        const auto json = scope->Resolve<IJSON>();
        if (properties->baseUrl.empty()) return ReadEmbeddedEnvironment(json, properties->environmentJson);
        return Meta::OnlineEnvironmentStateFactory(properties->baseUrl, "Environment.config", json).Create();
    });
}

/// Says what was lost: all, or what was done after the previous save.
void TellThatTheSaveWasSetAside(const WeakScope& scope, std::optional<Base::DateTime> resumedAt) {
    using UI::Meta::LocalizedStringId;
    const auto localization = scope->Resolve<UI::Meta::ILocalization>();
    const auto dialog = ConstructWith<UI::Meta::GenericDialogViewModel, UI::Meta::ILocalization>(scope);
    if (resumedAt) {
        dialog->SetHeader(LocalizedStringId("LID_SAVE_RESUMED_HEADER"));
        dialog->SetBody(Base::Format(localization->GetStringSafe(LocalizedStringId("LID_SAVE_RESUMED_BODY")),
                                     resumedAt->ToLocalTime()));
    } else {
        dialog->SetHeader(LocalizedStringId("LID_SAVE_SET_ASIDE_HEADER"));
        dialog->SetBody(LocalizedStringId("LID_SAVE_SET_ASIDE_BODY"));
    }
    dialog->EnableDefaultCloseButton();
    dialog->AddButtonText().SetText(LocalizedStringId("LID_OK")).SetAction([close = dialog->close()] {
        close.Execute();
    });
    UI::ShowAndDispose(scope->Resolve<UI::IRootViewModel>(), dialog).Forget();
}

std::shared_ptr<Protocol::IServerProtocol> MakeOfflineProtocol(const WeakScope& scope, const std::string& baseUrl) {
    const auto json = scope->Resolve<IJSON>();
    const auto time = scope->Resolve<TimeContextWrapper>();
    const auto timeOperations = scope->Resolve<ITimeOperations>();
    const Meta::OfflineABTestingStateFactory variants(baseUrl, "ABTesting.xml");
    return std::make_shared<Protocol::OfflineServerProtocol>(Protocol::OfflineServerProtocol::Services{
        .json = json,
        .offlineGameStateFactory = Protocol::MakeOfflineGameStateFactory(time, timeOperations),
        .playRulesFactory = Protocol::MakeOfflinePlayRulesFactory(timeOperations),
        .timeContext = time,
        .abTestingResolver = [variants](const std::string& playerId) { return variants.Fetch(playerId); },
        .asyncReferenceFactory = scope->Resolve<Meta::AsyncReferenceFactory>(),
        .saveStorage = std::make_shared<Protocol::OfflineSaveStorage>(
            json, [scope](std::optional<Base::DateTime> resumedAt) { TellThatTheSaveWasSetAside(scope, resumedAt); }),
        .buildTag = BuildInfo::buildTag(),
    });
}

std::shared_ptr<Protocol::IServerProtocol> MakeOnlineProtocol(const WeakScope& scope,
                                                              const EnvironmentState& environment) {
    const JovConnection connection{environment.jovUrl, scope->Resolve<IHttpAgent>(), scope->Resolve<IJSON>(),
                                   scope->Resolve<IJovTokenContainer>()};
    const auto platform = scope->Resolve<IPlatformInfo>();
    const auto errors = scope->Resolve<IRootExceptionProcessor>();
    const auto maintenance = scope->Resolve<IRootMaintenanceProcessor>();
    const MaintenanceException closed(true, false, environment.message, environment.forcedUpdateIOSUrl,
                                      environment.forcedUpdateAndroidUrl);
    return std::make_shared<Protocol::JovServerProtocol>(Protocol::JovServerProtocol::Services{
        .jovAuthenticator = std::make_shared<JovAuthenticator>(connection, RequestTimeout),
        .jovMessenger = std::make_shared<JovMessenger>(connection, RequestAttempts, PauseBeforeRetry, RequestTimeout),
        .advIdentifier = std::make_shared<Protocol::AdvertismentIdentifier>(),
        .jovNotifier = std::make_shared<JovNotifierMock>(),
        .chatProtocol = std::make_shared<Protocol::ChatProtocolMock>(),
        .socialId = std::make_shared<Protocol::MockSocialId>(),
        .timeContext = scope->Resolve<TimeContextWrapper>(),
        .timeOperations = scope->Resolve<ITimeOperations>(),
        .locale = [platform] { return platform->GetLocale(); },
        .platform = platform->GetPlatform(),
        .reportRefusal = [errors](const std::exception_ptr& error) { errors->ProcessException(error, true); },
        .maintenanceHandler = [maintenance, closed] { maintenance->ProcessMaintenanceException(closed); },
        .heartBeatInterval = HeartBeatInterval,
    });
}

void RegisterProtocol(IScopeConfiguration& root, const Properties& properties) {
    root.Register<IJovTokenContainer>(Construct<JovTokenContainer, IJSON>).ReuseScope();
    root.Register<IHttpAgent>(Construct<HttpClientAgent>).ReuseScope();
    RegisterDelegate<Meta::ServerProtocolFactory>(
        root, [properties](const WeakScope& scope, const EnvironmentState& environment) {
            return properties->serverProtocolType == ServerProtocolType::Offline
                       ? MakeOfflineProtocol(scope, properties->baseUrl)
                       : MakeOnlineProtocol(scope, environment);
        });
}

/// Where the bundles go that come from a server.
std::filesystem::path BundleFolder() { return Engine::Folders::persistentData() / "AssetsBundles"; }

Async::Task<std::shared_ptr<const Reference::IReference>> ReadEmbeddedContent(std::string resource) {
    co_await Async::DelayRealTime(1s);
    std::optional<std::string> bytes = Engine::Resources::LoadText(resource);
    if (!bytes) Engine::Resources::ThrowMissing(resource);
    std::istringstream stream(std::move(*bytes));
    co_return Reference::Reference::CreateFromStream(stream, true);
}

void RegisterContent(IScopeConfiguration& root, const Properties& properties) {
    root.Register<IDownloadableFilesFactory>([](IScope&) {
            return std::make_shared<EngineWebRequestDownloadableFilesFactory>(
                std::make_shared<DownloadableFilesDB>(Engine::Folders::temporaryCache(), std::vector{BundleFolder()}));
        })
        .ReuseScope();
    root.Register<Meta::AsyncReferenceFactory>([properties](IScope& scope) -> Meta::AsyncReferenceFactory {
            if (!properties->referenceXml.empty()) {
                return
                    [properties](const Meta::ABTestingMap&) { return ReadEmbeddedContent(properties->referenceXml); };
            }
            return [online = Meta::OnlineReferenceFactory(scope.Resolve<IDownloadableFilesFactory>())](
                       const Meta::ABTestingMap& abTesting) { return online.Create(abTesting); };
        })
        .ReuseScope();
}

std::shared_ptr<Zov::AssetDownloaderFactory> MakeBundleStores(IScope& scope) {
    using Descriptor = AssetManager::StreamingAssetsBundlesDescriptor;
    const auto files = scope.Resolve<IDownloadableFilesFactory>();
    const std::string platform = scope.Resolve<IPlatformInfo>()->GetPlatform();
    return std::make_shared<Zov::AssetDownloaderFactory>(
        files, Engine::Resources::Load<Descriptor>(Descriptor::DEFAULT_RESOURCE_NAME), platform, BundleFolder(),
        Engine::Resources::DefaultRoot() / "StreamingAssets");
}

void RegisterDownloadableTexts(IScopeConfiguration& root, const Properties& properties) {
    using namespace Zov;
    root.Register<IAssetDownloaderFactory>(&MakeBundleStores).ReuseScope();
    root.Register<ILocalizationContentChecker>([](IScope& scope) {
            return std::make_shared<LocalizationContentChecker>(scope.Resolve<IPlatformInfo>()->GetPlatform());
        })
        .ReuseScope();
    root.Register<IAssetDownloadProcessProvider>(
        Construct<AssetDownloadProvider, IAssetDownloaderFactory, ILocalizationContentChecker,
                  Vyx::Localization::ILocalization, Vyx::Localization::IControllableLocalization>);
    RegisterDelegate<Meta::AsyncDownloadableContentChecker>(
        root, [properties](const WeakScope& scope, ABTestingMap abTesting) {
            // Without a server, the texts that came with the game stay.
            if (properties->baseUrl.empty()) return Async::CompletedTask();
            return scope->Resolve<IAssetDownloadProcessProvider>()->Download(std::move(abTesting));
        });
}

}  // namespace

void RegisterBackend(IScopeConfiguration& root, const Properties& properties) {
    RegisterEnvironment(root, properties);
    RegisterProtocol(root, properties);
    RegisterContent(root, properties);
    RegisterDownloadableTexts(root, properties);
}

}  // namespace Qev::Qaz::RootRegistrator
