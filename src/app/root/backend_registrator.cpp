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
        case LeftBehind: return {"LID_LEFT_SAVE_HEADER", "LID_LEFT_SAVE_BODY"};
    }
    throw Base::ArgumentOutOfRangeException("No such notice");
}

/// The body of a refusal to go on with another save. It takes what failed.
const char* BodyOf(Protocol::SwitchRefusal::Kind kind) {
    using enum Protocol::SwitchRefusal::Kind;
    switch (kind) {
        case Newer: return "LID_SWITCH_NEWER_BODY";
        case Forbidden: return "LID_SWITCH_FORBIDDEN_BODY";
        case Unreadable: return "LID_SWITCH_UNREADABLE_BODY";
        case Calendar: return "LID_SWITCH_CALENDAR_BODY";
    }
    throw Base::ArgumentOutOfRangeException("No such refusal");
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
    const auto localization = scope->Resolve<UI::Meta::ILocalization>();
    const auto dialog = MakeDialog(scope);
    const auto [header, body] = TextsOf(notice.kind);
    dialog->SetHeader(LocalizedStringId(header));
    dialog->SetBody(Base::Format(
        localization->GetStringSafe(LocalizedStringId(body)), notice.at.value_or(Base::DateTime()).ToLocalTime(),
        notice.wins, notice.otherAt.ToLocalTime(), notice.otherWins,
        Base::Format("{0}_{1}", Protocol::OfflineSaveStorage::GameStateIDKey, notice.otherId)));
    // One that cannot be read cannot be played either, nor can a file put aside.
    Offer offer;
    if (notice.kind == Other || notice.kind == Chosen) offer = {notice.otherId, "LID_OTHER_SAVE_SWITCH"};
    if (notice.kind == LeftBehind) offer = {notice.otherId, "LID_LEFT_SAVE_BACK"};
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
    const auto text = [&](const char* id) { return localization->GetStringSafe(LocalizedStringId(id)); };
    const auto dialog = MakeDialog(scope);
    dialog->SetHeader(LocalizedStringId("LID_OTHER_SAVES_HEADER"));
    const size_t unreadable = notices.size() - playable.size();
    if (playable.empty()) {
        dialog->SetBody(Base::Format(text("LID_OTHER_SAVES_UNREADABLE_BODY"), notices.size()));
        return Show(scope, backend, std::move(notices), dialog, {}, token);
    }
    const Protocol::SaveNotice& other = playable[shown % playable.size()];
    std::string body = Base::Format(text("LID_OTHER_SAVES_BODY"), other.at.value_or(Base::DateTime()).ToLocalTime(),
                                    other.wins, other.otherAt.ToLocalTime(), other.otherWins, notices.size(),
                                    shown % playable.size() + 1, playable.size());
    if (unreadable > 0) body += " " + Base::Format(text("LID_OTHER_SAVES_SOME_UNREADABLE"), unreadable);
    dialog->SetBody(body);
    return Show(scope, backend, std::move(notices), dialog,
                {.playerId = other.otherId, .button = "LID_OTHER_SAVE_SWITCH", .hasNext = playable.size() > 1}, token);
}

/// The player stays in their own shop, and hears why the other could not be played.
Async::Task<> TellWhy(WeakScope scope, Protocol::SwitchRefusal refusal, Async::CancellationToken token) {
    using UI::Meta::LocalizedStringId;
    const auto localization = scope->Resolve<UI::Meta::ILocalization>();
    const auto dialog = MakeDialog(scope);
    dialog->SetHeader(LocalizedStringId("LID_SWITCH_REFUSED_HEADER"));
    dialog->SetBody(Base::Format(localization->GetStringSafe(LocalizedStringId(BodyOf(refusal.kind))), refusal.why));
    dialog->EnableDefaultCloseButton();
    dialog->AddButtonText().SetText(LocalizedStringId("LID_OK")).SetAction([close = dialog->close()] {
        close.Execute();
    });
    co_await UI::ShowAndDispose(scope->Resolve<UI::IRootViewModel>(), dialog, token);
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

/// What a notice of the kept progress says. A body takes what was not kept and why, then how many and the file that
/// keeps them aside.
std::pair<const char*, const char*> TextsOf(const Protocol::DeviceNotice& notice) {
    using enum Protocol::DeviceNotice::Kind;
    switch (notice.kind) {
        case Waiting: return {"LID_DEVICE_WAITING_HEADER", "LID_DEVICE_WAITING_BODY"};
        case Dropped:
            // Of all that the device kept, which names no one command.
            return {"LID_DEVICE_DROPPED_HEADER",
                    notice.command.empty() ? "LID_DEVICE_DROPPED_ALL_BODY" : "LID_DEVICE_DROPPED_BODY"};
        case Unreadable:
            return {"LID_DEVICE_UNREADABLE_HEADER",
                    notice.count == 0 ? "LID_DEVICE_UNREADABLE_ALL_BODY" : "LID_DEVICE_UNREADABLE_BODY"};
        case SteppedBack:
            return {"LID_DEVICE_STEPPED_BACK_HEADER",
                    notice.count == 0 ? "LID_DEVICE_STEPPED_BACK_UNKNOWN_BODY" : "LID_DEVICE_STEPPED_BACK_BODY"};
    }
    throw Base::ArgumentOutOfRangeException("No such notice");
}

/// Stays due until the player closes it with its button.
Async::Task<> TellOf(WeakScope scope, std::shared_ptr<Protocol::DeviceProgress> progress, Protocol::DeviceNotice notice,
                     Async::CancellationToken token) {
    using UI::Meta::LocalizedStringId;
    const auto localization = scope->Resolve<UI::Meta::ILocalization>();
    const auto text = [&](std::string_view id) {
        return localization->GetStringSafe(LocalizedStringId(std::string(id)));
    };
    std::string what;
    if (const Protocol::KeptCommand* command = Protocol::KeptCommands::Find(notice.command)) {
        what = text(command->lidWhat);
        if (notice.count > 1) what = Base::Format(text("LID_DEVICE_MANY"), what, notice.count);
    }
    const auto dialog = ConstructWith<UI::Meta::GenericDialogViewModel, UI::Meta::ILocalization>(scope);
    const auto [header, body] = TextsOf(notice);
    dialog->SetHeader(LocalizedStringId(header));
    dialog->SetBody(
        Base::Format(text(body), what, notice.lidWhy.empty() ? "" : text(notice.lidWhy), notice.count, notice.file));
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
