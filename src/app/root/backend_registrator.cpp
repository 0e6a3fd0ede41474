#include <sstream>

#include "app/root/backend_delegates.h"
#include "app/root/root_registrator.h"
#include "app/root/save_texts.h"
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
#include "foundation/json/content/game_codecs.h"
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

/// What the notices of other saves offer: the one to play in place of the player's own, if any, and whether the next
/// of them can be shown in its place.
struct Offer {
    std::string playerId;
    const char* button = nullptr;
    bool hasNext = false;
};

/// What the player did with a notice: asked for the next other save, or for a switch that did not take place.
struct Answer {
    bool isNext = false;
    std::optional<Protocol::SwitchRefusal> refusal;
};

/// Reads the other save as a start would, and names its player for the next start if the game can go on with it;
/// otherwise the player stays in their own shop, and hears why.
std::optional<Protocol::SwitchRefusal> SwitchTo(const std::shared_ptr<Protocol::IServerProtocol>& backend,
                                                const std::string& playerId) {
    const auto offline = std::dynamic_pointer_cast<Protocol::OfflineServerProtocol>(backend);
    if (!offline) throw Base::InvalidOperationException("Only the backend on the device plays saved games");
    return offline->SwitchTo(playerId);
}

/// Stays until the player closes it with one of its buttons: the end of the program is no reading, and the notices
/// are told again. One with an offer lets the player take it.
Async::Task<Answer> Show(WeakScope scope, std::shared_ptr<Protocol::IServerProtocol> backend,
                         std::vector<Protocol::SaveNotice> notices,
                         std::shared_ptr<UI::Meta::GenericDialogViewModel> dialog, Offer offer,
                         Async::CancellationToken token) {
    using UI::Meta::LocalizedStringId;
    // Only its buttons close it, as the root closes every dialog that it can when the meta game restarts.
    dialog->SetBackgroundTapEnabled(false);
    const auto answer = std::make_shared<Answer>();
    const auto close = [weak = std::weak_ptr(dialog)] {
        if (const auto shown = weak.lock()) {
            shown->EnableDefaultCloseButton();
            shown->close().Execute();
        }
    };
    const auto json = scope->Resolve<IJSON>();
    const auto read = [notices, close, json] {
        Protocol::SaveNotices(json).Read(notices);
        close();
    };
    if (offer.button) {
        dialog->AddButtonGreenText()
            .SetText(LocalizedStringId(offer.button))
            .SetAction([scope, backend, offer, notices, read, close, json, answer] {
                // The switch first: an end of the game before the word is read tells it again rather than lose the
                // way to the other save.
                answer->refusal = SwitchTo(backend, offer.playerId);
                if (!answer->refusal) {
                    read();
                    scope->Resolve<DoSoftRestart>()();
                    return;
                }
                // Only the word of the save that cannot go on is read: each other save is still offered. One of a
                // newer version is news again to an updated game, which can play it.
                std::vector<Protocol::SaveNotice> refused;
                std::ranges::copy_if(notices, std::back_inserter(refused), [&](const Protocol::SaveNotice& notice) {
                    return notice.otherId == offer.playerId;
                });
                Protocol::SaveNotices(json).Read(refused,
                                                 answer->refusal->kind == Protocol::SwitchRefusal::Kind::Newer);
                close();
            });
        if (offer.hasNext) {
            dialog->AddButtonBlueText().SetText(LocalizedStringId("LID_OTHER_SAVES_NEXT")).SetAction([close, answer] {
                answer->isNext = true;
                close();
            });
        }
        dialog->AddButtonText().SetText(LocalizedStringId("LID_OTHER_SAVE_STAY")).SetAction(read);
    } else {
        dialog->AddButtonText().SetText(LocalizedStringId("LID_OK")).SetAction(read);
    }
    co_await UI::ShowAndDispose(scope->Resolve<UI::IRootViewModel>(), dialog, token);
    co_return *answer;
}

std::shared_ptr<UI::Meta::GenericDialogViewModel> MakeDialog(const WeakScope& scope) {
    return ConstructWith<UI::Meta::GenericDialogViewModel, UI::Meta::ILocalization>(scope);
}

Async::Task<Answer> TellOf(WeakScope scope, std::shared_ptr<Protocol::IServerProtocol> backend,
                           Protocol::SaveNotice notice, Async::CancellationToken token) {
    using UI::Meta::LocalizedStringId;
    using enum Protocol::SaveNotice::Kind;
    const auto dialog = MakeDialog(scope);
    const auto localization = scope->Resolve<UI::Meta::ILocalization>();
    dialog->SetHeader(LocalizedStringId(SaveTexts::TextsOf(notice.kind).first));
    dialog->SetBody(SaveTexts::BodyOf(*localization, notice));
    // One that cannot be read cannot be played either, nor can a file put aside.
    Offer offer;
    if (notice.kind == Other || notice.kind == Chosen) offer = {notice.otherId, "LID_OTHER_SAVE_SWITCH"};
    if (notice.kind == LeftBehind) {
        // The way back leads only to a save in the folder: one that has left it since the switch is told as gone.
        const auto offline = std::dynamic_pointer_cast<Protocol::OfflineServerProtocol>(backend);
        if (offline && std::ranges::count(offline->SavedGames(), notice.otherId, &Protocol::FoundSave::id) == 0) {
            dialog->SetBody(SaveTexts::LeftGoneBodyOf(*localization, notice));
        } else {
            offer = {notice.otherId, "LID_LEFT_SAVE_BACK"};
        }
    }
    return Show(scope, backend, {notice}, dialog, offer, token);
}

/// Many other saves are told of together, the one of most progress first and each of the others that can be played
/// after it, as the player asks. The player reads them all at once.
Async::Task<Answer> TellOfOthers(WeakScope scope, std::shared_ptr<Protocol::IServerProtocol> backend,
                                 std::vector<Protocol::SaveNotice> notices, size_t shown,
                                 Async::CancellationToken token) {
    using UI::Meta::LocalizedStringId;
    using enum Protocol::SaveNotice::Kind;
    if (notices.size() == 1) return TellOf(scope, backend, notices.front(), token);
    const auto isReadable = [](const Protocol::SaveNotice& notice) { return notice.kind == Other; };
    std::vector<Protocol::SaveNotice> playable;
    std::ranges::copy_if(notices, std::back_inserter(playable), isReadable);
    std::ranges::stable_sort(playable, std::ranges::greater(), [](const Protocol::SaveNotice& notice) {
        return std::tuple(notice.otherWins, notice.otherAt);
    });
    const auto localization = scope->Resolve<UI::Meta::ILocalization>();
    const auto dialog = MakeDialog(scope);
    dialog->SetHeader(LocalizedStringId("LID_OTHER_SAVES_HEADER"));
    if (playable.empty()) {
        dialog->SetBody(SaveTexts::BodyOf(*localization, SaveTexts::Others{.count = notices.size()}));
        return Show(scope, backend, std::move(notices), dialog, {}, token);
    }
    const Protocol::SaveNotice& other = playable[shown % playable.size()];
    dialog->SetBody(SaveTexts::BodyOf(*localization, SaveTexts::Others{.count = notices.size(),
                                                                       .shown = &other,
                                                                       .number = shown % playable.size() + 1,
                                                                       .playable = playable.size()}));
    return Show(scope, backend, std::move(notices), dialog,
                {.playerId = other.otherId, .button = "LID_OTHER_SAVE_SWITCH", .hasNext = playable.size() > 1}, token);
}

/// The player stays in their own shop, and hears why the other could not be played.
Async::Task<> TellWhy(WeakScope scope, Protocol::SwitchRefusal refusal, Async::CancellationToken token) {
    using UI::Meta::LocalizedStringId;
    const auto localization = scope->Resolve<UI::Meta::ILocalization>();
    const auto dialog = MakeDialog(scope);
    dialog->SetHeader(LocalizedStringId("LID_SWITCH_REFUSED_HEADER"));
    dialog->SetBody(SaveTexts::BodyOf(*localization, refusal));
    dialog->EnableDefaultCloseButton();
    dialog->AddButtonText().SetText(LocalizedStringId("LID_OK")).SetAction([close = dialog->close()] {
        close.Execute();
    });
    co_await UI::ShowAndDispose(scope->Resolve<UI::IRootViewModel>(), dialog, token);
}

/// Every other saved game in the folder that can be played, one at a time by most progress, each with the way to play
/// it; the one played now stays, and the same list leads back to it from the other.
Async::Task<> ShowTheSavedGames(WeakScope scope, std::shared_ptr<Protocol::IServerProtocol> backend,
                                Async::CancellationToken token) {
    using UI::Meta::LocalizedStringId;
    const auto offline = std::dynamic_pointer_cast<Protocol::OfflineServerProtocol>(backend);
    if (!offline) throw Base::InvalidOperationException("Only the backend on the device plays saved games");
    const auto localization = scope->Resolve<UI::Meta::ILocalization>();
    // The one shown last: the next is the one after it by most progress, wherever the list has changed around it.
    std::optional<Protocol::FoundSave> last;
    for (;;) {
        // Read anew each time, as the folder may change while the list is open.
        const std::vector<Protocol::FoundSave> saves = offline->SavedGames();
        Protocol::SaveNotice own;
        std::vector<Protocol::FoundSave> others;
        for (const Protocol::FoundSave& save : saves) {
            if (save.id == offline->playerId()) {
                own.at = save.at;
                own.wins = save.wins;
            } else if (save.isReadable) {
                others.push_back(save);
            }
        }
        std::vector<Protocol::SaveNotice> playable;
        for (const Protocol::FoundSave& other : others) {
            playable.push_back({.kind = Protocol::SaveNotice::Kind::Other,
                                .at = own.at,
                                .wins = own.wins,
                                .otherId = other.id,
                                .otherAt = other.at,
                                .otherWins = other.wins});
        }
        const auto next =
            last ? std::ranges::find_if(others, [&](const auto& other) { return *last < other; }) : others.begin();
        const size_t shown = next == others.end() ? 0 : static_cast<size_t>(next - others.begin());
        if (!others.empty()) last = others[shown];
        const size_t count = saves.size() - std::ranges::count(saves, offline->playerId(), &Protocol::FoundSave::id);
        const Protocol::SaveNotice* offered = playable.empty() ? &own : &playable[shown];
        const auto dialog = MakeDialog(scope);
        dialog->SetHeader(LocalizedStringId("LID_SAVED_GAMES_HEADER"));
        dialog->SetBody(SaveTexts::ListBodyOf(
            *localization,
            SaveTexts::Others{.count = count, .shown = offered, .number = shown + 1, .playable = playable.size()}));
        dialog->SetBackgroundTapEnabled(false);
        dialog->EnableDefaultCloseButton();
        const auto answer = std::make_shared<Answer>();
        const auto close = [weak = std::weak_ptr(dialog)] {
            if (const auto open = weak.lock()) open->close().Execute();
        };
        if (!playable.empty()) {
            dialog->AddButtonGreenText()
                .SetText(LocalizedStringId("LID_SAVED_GAMES_PLAY"))
                .SetAction([scope, backend, id = offered->otherId, answer, close] {
                    answer->refusal = SwitchTo(backend, id);
                    if (!answer->refusal) {
                        scope->Resolve<DoSoftRestart>()();
                        return;
                    }
                    close();
                });
        }
        if (playable.size() > 1) {
            dialog->AddButtonBlueText().SetText(LocalizedStringId("LID_OTHER_SAVES_NEXT")).SetAction([answer, close] {
                answer->isNext = true;
                close();
            });
        }
        dialog->AddButtonText().SetText(LocalizedStringId("LID_SAVED_GAMES_CLOSE")).SetAction(close);
        co_await UI::ShowAndDispose(scope->Resolve<UI::IRootViewModel>(), dialog, token);
        if (token.IsCancellationRequested()) co_return;
        if (answer->refusal) co_await TellWhy(scope, *answer->refusal, token);
        if (!answer->isNext && !answer->refusal) co_return;
        if (token.IsCancellationRequested()) co_return;
    }
}

/// The notices due to the player named, of other saves in the folder or of the rest.
std::vector<Protocol::SaveNotice> DueTo(const std::shared_ptr<IJSON>& json, bool isOfOthers) {
    using enum Protocol::SaveNotice::Kind;
    const std::string player = Engine::Preferences::GetString(Protocol::OfflineSaveStorage::PlayerIDKey);
    std::vector<Protocol::SaveNotice> due;
    // Another player's news waits for that player.
    std::ranges::copy_if(Protocol::SaveNotices(json).Due(), std::back_inserter(due), [&](const auto& notice) {
        return notice.playerId == player && (notice.kind == Other || notice.kind == OtherUnreadable) == isOfOthers;
    });
    return due;
}

Async::Task<> TellOfTheSavedGames(WeakScope scope, std::shared_ptr<Protocol::IServerProtocol> backend,
                                  Async::CancellationToken token) {
    const auto json = scope->Resolve<IJSON>();
    for (const Protocol::SaveNotice& notice : DueTo(json, false)) {
        const Answer answer = co_await TellOf(scope, backend, notice, token);
        if (token.IsCancellationRequested()) co_return;
        if (answer.refusal) co_await TellWhy(scope, *answer.refusal, token);
        if (token.IsCancellationRequested()) co_return;
    }
    // Word of the other saves in the folder comes after the rest, as one, and again after one of them could not go
    // on, of those left.
    for (std::vector<Protocol::SaveNotice> others = DueTo(json, true); !others.empty(); others = DueTo(json, true)) {
        Answer answer{.isNext = true};
        for (size_t shown = 0; answer.isNext; ++shown) {
            answer = co_await TellOfOthers(scope, backend, others, shown, token);
            if (token.IsCancellationRequested()) co_return;
        }
        if (!answer.refusal) co_return;
        co_await TellWhy(scope, *answer.refusal, token);
        if (token.IsCancellationRequested()) co_return;
    }
}

/// Stays due until the player closes it with its button.
Async::Task<> TellOf(WeakScope scope, std::shared_ptr<Protocol::DeviceProgress> progress, Protocol::DeviceNotice notice,
                     Async::CancellationToken token) {
    using UI::Meta::LocalizedStringId;
    const auto localization = scope->Resolve<UI::Meta::ILocalization>();
    const auto dialog = ConstructWith<UI::Meta::GenericDialogViewModel, UI::Meta::ILocalization>(scope);
    dialog->SetHeader(LocalizedStringId(SaveTexts::TextsOf(notice).first));
    dialog->SetBody(SaveTexts::BodyOf(*localization, notice));
    dialog->SetBackgroundTapEnabled(false);
    dialog->AddButtonText()
        .SetText(LocalizedStringId("LID_OK"))
        .SetAction([progress, notice, weak = std::weak_ptr(dialog)] {
            progress->Read(notice);
            if (const auto shown = weak.lock()) {
                shown->EnableDefaultCloseButton();
                shown->close().Execute();
            }
        });
    co_await UI::ShowAndDispose(scope->Resolve<UI::IRootViewModel>(), dialog, token);
}

Async::Task<> TellOfTheKeptProgress(WeakScope scope, std::shared_ptr<Protocol::IServerProtocol> backend,
                                    Async::CancellationToken token) {
    const auto* keeping = dynamic_cast<const Protocol::DeviceKeepingProtocol*>(backend.get());
    if (!keeping) co_return;
    const std::shared_ptr<Protocol::DeviceProgress> progress = keeping->progress();
    for (const Protocol::DeviceNotice& notice : progress->Due()) {
        co_await TellOf(scope, progress, notice, token);
        if (token.IsCancellationRequested()) co_return;
    }
}

std::shared_ptr<Protocol::IServerProtocol> MakeOfflineProtocol(const WeakScope& scope) {
    const auto json = scope->Resolve<IJSON>();
    const Meta::OfflineABTestingStateFactory variants(scope->Resolve<std::string>("baseUrl"), "ABTesting.xml");
    return std::make_shared<Protocol::OfflineServerProtocol>(Protocol::OfflineServerProtocol::Services{
        .responseTime = scope->Resolve<float>("offlineResponseTime"),
        .json = json,
        .offlineGameStateFactory = scope->Resolve<Protocol::OfflineGameStateFactory>(),
        .playRulesFactory = scope->Resolve<Protocol::PlayRulesFactory>("offlinePlayRulesFactory"),
        .timeContext = scope->Resolve<TimeContextWrapper>(),
        .trustDeviceTimeContext = scope->Resolve<Portable::TrustDeviceTimeContext>(),
        .abTestingResolver = [variants](const std::string& playerId) { return variants.Fetch(playerId); },
        .asyncReferenceFactory = scope->Resolve<Meta::AsyncReferenceFactory>(),
        // In the device's data folder, found anew at each use, as it may be made again or moved while the game runs.
        .saveStorage = std::make_shared<Protocol::OfflineSaveStorage>(json, Protocol::ISavePreferences::OfDevice(),
                                                                      std::filesystem::path()),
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
    RegisterDelegate<Meta::ShowTheSavedGames>(root, &ShowTheSavedGames);
    // In seconds: what the local backend takes to check time and content versions, as a server would.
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
            scope->Resolve<IJSON>(), JSON::MakeKeptLinesCodec(),
            Protocol::MakeOfflinePlayRulesFactory(scope->Resolve<ITimeOperations>())),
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
    RegisterDelegate<Meta::TellOfTheSavedGames>(root, &TellOfTheKeptProgress);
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

/// The content that comes with the game, which a game that downloads its content falls back on.
constexpr auto ShippedContent = "content";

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
    root.Register<std::shared_ptr<Delivery::RefusedContent>>(
            [](IScope&) { return std::make_shared<Delivery::RefusedContent>(); })
        .ReuseScope();
    if (properties->referenceXml.empty()) {
        RegisterDelegate<Meta::AsyncReferenceFactory>(
            root, [](const WeakScope& scope, const Meta::ABTestingMap& abTesting) {
                return scope->Resolve<Meta::OnlineReferenceFactory>().Create(abTesting);
            });
        root.Register<IDownloadableFilesFactory>(
                [](IScope& scope) { return scope.Resolve<IDownloadableFilesFactory>("online"); })
            .ReuseScope();
        root.Register<Meta::OnlineReferenceFactory>([](IScope& scope) {
                return Meta::OnlineReferenceFactory(scope.Resolve<IDownloadableFilesFactory>(), ShippedContent,
                                                    scope.Resolve<std::shared_ptr<Delivery::RefusedContent>>());
            })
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
                  Vyx::Localization::ILocalization, Vyx::Localization::IControllableLocalization,
                  std::shared_ptr<Delivery::RefusedContent>>);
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
