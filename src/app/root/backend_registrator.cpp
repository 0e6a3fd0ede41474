#include <sstream>

#include "app/root/backend_delegates.h"
#include "app/root/root_registrator.h"
#include "app/shell/generic_dialog.h"
#include "app/shell/overlays.h"
#include "app/shell/root_errors.h"
#include "app/shell/root_view_model.h"
#include "app/shell/status/root_services.h"
#include "app/shell/status/runtime_properties.h"
#include "backend/device/device_keeping_protocol.h"
#include "backend/offline/offline_server_protocol.h"
#include "backend/online/jov_server_protocol.h"
#include "content/database/reference.h"
#include "delivery/content_bootstrap.h"
#include "engine/assets/resources.h"
#include "engine/device/folders.h"
#include "engine/device/preferences.h"
#include "foundation/di/factories.h"
#include "meta/flow/meta_factory_async.h"
#include "meta/flow/online_reference_factory.h"
#include "services/sdk/build_info.h"
#include "services/sdk/publisher.h"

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

Async::Task<EnvironmentState> ReadEmbeddedEnvironment(WeakScope scope) {
    co_await Async::DelayRealTime(10ms);
    co_return scope->Resolve<EnvironmentState>("offlineEnvironmentState");
}

/// Without a base URL, the environment is the one that came with the game, and there is no server to ask.
void RegisterEnvironment(IScopeConfiguration& root, const Properties& properties) {
    if (properties->baseUrl.empty()) {
        RegisterDelegate<Meta::AsyncEnvironmentStateFactory>(root, &ReadEmbeddedEnvironment);
        root.Register<EnvironmentState>("offlineEnvironmentState",
                                        [properties](IScope& scope) {
                                            return EnvironmentState::FromJson(*scope.Resolve<IJSON>(),
                                                                              properties->environmentJson);
                                        })
            .ReuseScope();
        root.Register<std::string>("baseUrl", [](IScope&) { return std::string(); }).ReuseScope();
        return;
    }
    RegisterDelegate<Meta::AsyncEnvironmentStateFactory>(
        root, [](const WeakScope& scope) { return scope->Resolve<Meta::OnlineEnvironmentStateFactory>().Create(); });
    root.Register<Meta::OnlineEnvironmentStateFactory>([](IScope& scope) {
            return Meta::OnlineEnvironmentStateFactory(scope.Resolve<std::string>("baseUrl"),
                                                       scope.Resolve<std::string>("environmentStateFileName"),
                                                       scope.Resolve<IJSON>());
        })
        .ReuseScope();
    root.Register<std::string>("baseUrl", [properties](IScope&) { return properties->baseUrl; }).ReuseScope();
    root.Register<std::string>("environmentStateFileName", [](IScope&) { return std::string("Environment.config"); })
        .ReuseScope();
}

/// The header and the body of a notice. A body takes the time and the days won of the save that goes on, then those
/// of the other save, and the other save's file name.
std::pair<const char*, const char*> TextsOf(Protocol::SaveNotice::Kind kind) {
    using enum Protocol::SaveNotice::Kind;
    switch (kind) {
        case Damaged: return {"LID_SAVE_RESUMED_HEADER", "LID_SAVE_RESUMED_BODY"};
        case Missing: return {"LID_SAVE_RESUMED_HEADER", "LID_SAVE_MISSING_BODY"};
        case CutShort: return {"LID_SAVE_RESUMED_HEADER", "LID_SAVE_CUT_SHORT_BODY"};
        case Older: return {"LID_SAVE_RESUMED_HEADER", "LID_SAVE_OLDER_BODY"};
        case Unchecked: return {"LID_SAVE_UNCHECKED_HEADER", "LID_SAVE_UNCHECKED_BODY"};
        case SetAside: return {"LID_SAVE_SET_ASIDE_HEADER", "LID_SAVE_SET_ASIDE_BODY"};
        case Gone: return {"LID_SAVE_SET_ASIDE_HEADER", "LID_SAVE_GONE_BODY"};
        case Other: return {"LID_OTHER_SAVE_HEADER", "LID_OTHER_SAVE_BODY"};
        case Chosen: return {"LID_CHOSEN_SAVE_HEADER", "LID_CHOSEN_SAVE_BODY"};
        case TakenUp: return {"LID_TAKEN_UP_SAVE_HEADER", "LID_TAKEN_UP_SAVE_BODY"};
        case OtherUnreadable: return {"LID_OTHER_SAVE_HEADER", "LID_OTHER_SAVE_UNREADABLE_BODY"};
        case KeptAside: return {"LID_KEPT_SAVE_HEADER", "LID_KEPT_SAVE_BODY"};
    }
    throw Base::ArgumentOutOfRangeException("No such notice");
}

/// Stays due until the player closes it with one of its buttons: the end of the program is no reading. A notice of
/// another save offers to go on with that one.
Async::Task<> TellOf(WeakScope scope, Protocol::SaveNotice notice, Async::CancellationToken token) {
    using UI::Meta::LocalizedStringId;
    const auto localization = scope->Resolve<UI::Meta::ILocalization>();
    const auto dialog = ConstructWith<UI::Meta::GenericDialogViewModel, UI::Meta::ILocalization>(scope);
    const auto [header, body] = TextsOf(notice.kind);
    dialog->SetHeader(LocalizedStringId(header));
    dialog->SetBody(Base::Format(
        localization->GetStringSafe(LocalizedStringId(body)), notice.at.value_or(Base::DateTime()).ToLocalTime(),
        notice.wins, notice.otherAt.ToLocalTime(), notice.otherWins,
        Base::Format("{0}_{1}", Protocol::OfflineSaveStorage::GameStateIDKey, notice.otherId)));
    // Only its buttons close it, as the root closes every dialog that it can when the meta game restarts.
    dialog->SetBackgroundTapEnabled(false);
    const auto read = [notice, json = scope->Resolve<IJSON>(), weak = std::weak_ptr(dialog)] {
        Protocol::SaveNotices(json).Read(notice);
        if (const auto shown = weak.lock()) {
            shown->EnableDefaultCloseButton();
            shown->close().Execute();
        }
    };
    // One that cannot be read cannot be played either, nor can a file put aside.
    using enum Protocol::SaveNotice::Kind;
    if (notice.isOfProgress() || notice.kind == OtherUnreadable || notice.kind == KeptAside) {
        dialog->AddButtonText().SetText(LocalizedStringId("LID_OK")).SetAction(read);
    } else {
        dialog->AddButtonGreenText()
            .SetText(LocalizedStringId("LID_OTHER_SAVE_SWITCH"))
            .SetAction([scope, notice, read] {
                Protocol::OfflineSaveStorage(scope->Resolve<IJSON>()).SwitchTo(notice.otherId);
                read();
                scope->Resolve<DoSoftRestart>()();
            });
        dialog->AddButtonText().SetText(LocalizedStringId("LID_OTHER_SAVE_STAY")).SetAction(read);
    }
    co_await UI::ShowAndDispose(scope->Resolve<UI::IRootViewModel>(), dialog, token);
}

Async::Task<> TellOfTheSavedGames(WeakScope scope, Async::CancellationToken token) {
    const std::string player = Engine::Preferences::GetString(Protocol::OfflineSaveStorage::PlayerIDKey);
    for (const Protocol::SaveNotice& notice : Protocol::SaveNotices(scope->Resolve<IJSON>()).Due()) {
        // Another player's news waits for that player.
        if (notice.playerId != player) continue;
        co_await TellOf(scope, notice, token);
        if (token.IsCancellationRequested()) co_return;
    }
}

std::shared_ptr<Protocol::IServerProtocol> MakeOfflineProtocol(const WeakScope& scope) {
    const auto json = scope->Resolve<IJSON>();
    const Meta::OfflineABTestingStateFactory variants(scope->Resolve<std::string>("baseUrl"), "ABTesting.xml");
    return std::make_shared<Protocol::OfflineServerProtocol>(Protocol::OfflineServerProtocol::Services{
        .json = json,
        .offlineGameStateFactory = scope->Resolve<Protocol::OfflineGameStateFactory>(),
        .playRulesFactory = scope->Resolve<Protocol::PlayRulesFactory>("offlinePlayRulesFactory"),
        .timeContext = scope->Resolve<TimeContextWrapper>(),
        .abTestingResolver = [variants](const std::string& playerId) { return variants.Fetch(playerId); },
        .asyncReferenceFactory = scope->Resolve<Meta::AsyncReferenceFactory>(),
        .saveStorage = std::make_shared<Protocol::OfflineSaveStorage>(json),
        .buildTag = BuildInfo::buildTag(),
    });
}

template <class T>
void RegisterValue(IScopeConfiguration& root, const char* key, T value) {
    root.Register<T>(key, [value](IScope&) { return value; }).ReuseScope();
}

/// The local backend: each meta load gets a protocol of its own over the saved game.
void RegisterOfflineProtocol(IScopeConfiguration& root) {
    RegisterDelegate<Meta::ServerProtocolFactory>(
        root, [](const WeakScope& scope, const EnvironmentState&) { return MakeOfflineProtocol(scope); });
    RegisterDelegate<Meta::TellOfTheSavedGames>(root, &TellOfTheSavedGames);
    // The local backend answers at once; the time that a server would take is kept beside it, unread.
    RegisterValue(root, "offlineResponseTime", 1.0f);
    root.Register<Protocol::OfflineGameStateFactory>([](IScope& scope) {
            return Protocol::MakeOfflineGameStateFactory(scope.Resolve<TimeContextWrapper>(),
                                                         scope.Resolve<ITimeOperations>());
        })
        .ReuseScope();
    root.Register<Protocol::PlayRulesFactory>(
            "offlinePlayRulesFactory",
            [](IScope& scope) { return Protocol::MakeOfflinePlayRulesFactory(scope.Resolve<ITimeOperations>()); })
        .ReuseScope();
}

JovConnection ConnectionTo(const WeakScope& scope, const EnvironmentState& environment) {
    return {environment.jovUrl, scope->Resolve<IHttpAgent>(), scope->Resolve<IJSON>(),
            scope->Resolve<IJovTokenContainer>()};
}

std::shared_ptr<Protocol::IServerProtocol> MakeOnlineProtocol(const WeakScope& scope,
                                                              const EnvironmentState& environment) {
    const auto platform = scope->Resolve<IPlatformInfo>();
    const auto errors = scope->Resolve<IRootExceptionProcessor>();
    const auto maintenance = scope->Resolve<JovMaintenanceHandler>();
    const auto backend = std::make_shared<Protocol::JovServerProtocol>(Protocol::JovServerProtocol::Services{
        .jovAuthenticator = scope->Resolve<JovAuthenticatorFactory>()(environment),
        .jovMessenger = scope->Resolve<JovMessengerFactory>()(environment),
        .advIdentifier = scope->Resolve<Protocol::IAdvertismentIdentifier>(),
        .jovNotifier = scope->Resolve<IJovNotifier>(),
        .chatProtocol = scope->Resolve<Protocol::IChatProtocol>(),
        .socialId = scope->Resolve<Protocol::ISocialId>(),
        .timeContext = scope->Resolve<TimeContextWrapper>(),
        .timeOperations = scope->Resolve<ITimeOperations>(),
        .locale = [platform] { return platform->GetLocale(); },
        .platform = platform->GetPlatform(),
        .reportRefusal = [errors](const std::exception_ptr& error) { errors->ProcessException(error, true); },
        .maintenanceHandler = [maintenance, environment] { maintenance(environment); },
        .afterPlay = [errors](std::function<void()> tell) { errors->AfterPlay(std::move(tell)); },
        .useJovNotifier = false,
        .heartBeatInterval = Base::TimeSpan::FromSeconds(scope->Resolve<int>("timeIntervalHeartBeatSeconds")),
    });
    // What the backend has no command for stays on the device, and is played again over each session's state.
    return std::make_shared<Protocol::DeviceKeepingProtocol>(Protocol::DeviceKeepingProtocol::Services{
        .backend = backend,
        .progress = std::make_shared<Protocol::DeviceProgress>(
            scope->Resolve<IJSON>(), Protocol::MakeOfflinePlayRulesFactory(scope->Resolve<ITimeOperations>())),
        .timeContext = scope->Resolve<TimeContextWrapper>(),
    });
}

/// A command of the player's that the server is slow to answer shows, after a few seconds, that the game waits for it.
void ShowTheWait(const WeakScope& scope, const JovMessenger& messenger) {
    static const Base::TimeSpan Patience = Base::TimeSpan::FromSeconds(3);
    struct Wait {
        Base::SerialDisposable timer;
        std::shared_ptr<UI::Meta::WaitingHintViewModel> hint;
    };
    const auto root = scope->Resolve<UI::IRootViewModel>();
    const auto localization = scope->Resolve<UI::Meta::ILocalization>();
    const auto wait = std::make_shared<Wait>();
    const auto show = [root, localization, wait] {
        wait->hint = std::make_shared<UI::Meta::WaitingHintViewModel>(
            localization->GetStringSafe(UI::Meta::LocalizedStringId("LID_WAITING_FOR_SERVER")));
        root->ShowHint(wait->hint).OnCompleted([hint = wait->hint] { hint->Dispose(); });
    };
    // The subscription lasts as long as the messenger.
    static_cast<void>(messenger.isWaiting().Subscribe([wait, show](bool isWaiting) {
        if (isWaiting) return wait->timer.Set(Base::FrameLoop::Current().After(Patience, show, Base::TimeBase::Real));
        wait->timer.Set({});
        if (const auto hint = std::exchange(wait->hint, nullptr)) hint->Hide();
    }));
}

/// The server's backend. Messenger and authenticator share the one agent and the one token container.
void RegisterOnlineProtocol(IScopeConfiguration& root) {
    RegisterValue(root, "newTransport-authenticate-requestTimeout", Base::TimeSpan::FromSeconds(10));
    RegisterValue(root, "newTransport-requestTimeout", Base::TimeSpan::FromSeconds(10));
    RegisterValue(root, "newTransport-pauseBeforeRetry", Base::TimeSpan::FromSeconds(5));
    // The push channel is not wired, so that nothing reads these two.
    RegisterValue(root, "newTransport-pauseBeforeRetry-notifier", Base::TimeSpan::FromSeconds(5));
    RegisterValue(root, "newTransport-delayBetweenPing-notifier", Base::TimeSpan::FromSeconds(5));
    RegisterValue(root, "newTransport-requestAttempts", 3);
    RegisterValue(root, "timeIntervalHeartBeatSeconds", 270);
    root.Register<IDevice>(Construct<Qaz::Device, IPublisherSdk>).ReuseScope();
    RegisterDelegate<Meta::ServerProtocolFactory>(root,
                                                  [](const WeakScope& scope, const EnvironmentState& environment) {
                                                      return scope->Resolve<JovServerProtocolFactory>()(environment);
                                                  });
    RegisterDelegate<JovServerProtocolFactory>(root, &MakeOnlineProtocol);
    RegisterDelegate<JovMaintenanceHandler>(root, [](const WeakScope& scope, const EnvironmentState& environment) {
        scope->Resolve<IRootMaintenanceProcessor>()->ProcessMaintenanceException(MaintenanceException(
            true, false, environment.message, environment.forcedUpdateIOSUrl, environment.forcedUpdateAndroidUrl));
    });
    root.Register<Protocol::IAdvertismentIdentifier>(Construct<Protocol::AdvertismentIdentifier>).ReuseScope();
    root.Register<IJovNotifier>(Construct<JovNotifierMock>).ReuseScope();
    root.Register<Protocol::ISocialId>(Construct<Protocol::MockSocialId>).ReuseScope();
    root.Register<Protocol::IChatProtocol>(Construct<Protocol::ChatProtocolMock>).ReuseScope();
    RegisterDelegate<JovMessengerFactory>(root, [](const WeakScope& scope, const EnvironmentState& environment) {
        const auto messenger = std::make_shared<JovMessenger>(
            ConnectionTo(scope, environment), scope->Resolve<int>("newTransport-requestAttempts"),
            scope->Resolve<Base::TimeSpan>("newTransport-pauseBeforeRetry"),
            scope->Resolve<Base::TimeSpan>("newTransport-requestTimeout"));
        ShowTheWait(scope, *messenger);
        return messenger;
    });
    root.Register<IHttpAgent>(Construct<HttpClientAgent>).ReuseScope();
    RegisterDelegate<JovAuthenticatorFactory>(root, [](const WeakScope& scope, const EnvironmentState& environment) {
        return std::make_shared<JovAuthenticator>(
            ConnectionTo(scope, environment),
            scope->Resolve<Base::TimeSpan>("newTransport-authenticate-requestTimeout"));
    });
}

/// For each kind of protocol exactly one `ServerProtocolFactory` is registered.
void RegisterProtocol(IScopeConfiguration& root, const Properties& properties) {
    root.Register<IJovTokenContainer>(Construct<JovTokenContainer, IJSON>).ReuseScope();
    if (properties->serverProtocolType == ServerProtocolType::Offline) {
        RegisterOfflineProtocol(root);
    } else {
        RegisterOnlineProtocol(root);
    }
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

/// The content comes with the game, or from a server; the files that the game fetches besides come from the same side.
void RegisterContent(IScopeConfiguration& root, const Properties& properties) {
    root.Register<IDownloadableFilesFactory>(
            "online",
            [](IScope&) {
                return std::make_shared<EngineWebRequestDownloadableFilesFactory>(std::make_shared<DownloadableFilesDB>(
                    Engine::Folders::temporaryCache(), std::vector{BundleFolder()}));
            })
        .ReuseScope();
    root.Register<IDownloadableFilesFactory>(
            "offline", [](IScope&) { return std::make_shared<OfflineDownloadableFilesFactory>("offline/"); })
        .ReuseScope();
    if (properties->referenceXml.empty()) {
        RegisterDelegate<Meta::AsyncReferenceFactory>(
            root, [](const WeakScope& scope, const Meta::ABTestingMap& abTesting) {
                return scope->Resolve<Meta::OnlineReferenceFactory>().Create(abTesting);
            });
        root.Register<IDownloadableFilesFactory>(
                [](IScope& scope) { return scope.Resolve<IDownloadableFilesFactory>("online"); })
            .ReuseScope();
        root.Register<Meta::OnlineReferenceFactory>(
                [](IScope& scope) { return Meta::OnlineReferenceFactory(scope.Resolve<IDownloadableFilesFactory>()); })
            .ReuseScope();
        return;
    }
    RegisterDelegate<Meta::AsyncReferenceFactory>(root, [properties](const WeakScope&, const Meta::ABTestingMap&) {
        return ReadEmbeddedContent(properties->referenceXml);
    });
    root.Register<IDownloadableFilesFactory>(
            [](IScope& scope) { return scope.Resolve<IDownloadableFilesFactory>("offline"); })
        .ReuseScope();
}

std::shared_ptr<Zov::AssetDownloaderFactory> MakeBundleStores(IScope& scope) {
    using Descriptor = AssetManager::StreamingAssetsBundlesDescriptor;
    const auto files = scope.Resolve<IDownloadableFilesFactory>("online");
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
