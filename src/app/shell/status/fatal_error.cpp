#include "app/shell/status/fatal_error.h"

#include "backend/offline/offline_save_storage.h"
#include "backend/online/jov_server_protocol.h"
#include "base/file.h"
#include "base/text.h"
#include "engine/device/application.h"
#include "engine/device/folders.h"
#include "engine/device/preferences.h"
#include "engine/net/network.h"
#include "engine/scene/scene_object.h"
#include "foundation/platform/platform.h"
#include "rules/saved_state_check.h"
#include "ui/mvvm/binding_errors.h"

namespace Qev::Qaz::UI {

struct FatalErrorViewModel::Wording {
    Meta::LocalizedStringId header, body, button;

    static const Wording generic;
    /// Its body names the cause.
    static const Wording storage;
    /// Its body names the cause.
    static const Wording forbiddenSave;
    /// Its body says why the certificate was refused.
    static const Wording untrustedServer;
};

const FatalErrorViewModel::Wording FatalErrorViewModel::Wording::generic{"LID_FATAL_ERROR_HEADER",
                                                                         "LID_FATAL_ERROR_BODY", "LID_OK"};
const FatalErrorViewModel::Wording FatalErrorViewModel::Wording::storage{"LID_STORAGE_ERROR_HEADER",
                                                                         "LID_STORAGE_ERROR_BODY", "LID_RELOAD"};
const FatalErrorViewModel::Wording FatalErrorViewModel::Wording::forbiddenSave{"LID_FORBIDDEN_SAVE_HEADER",
                                                                               "LID_FORBIDDEN_SAVE_BODY", "LID_RELOAD"};
const FatalErrorViewModel::Wording FatalErrorViewModel::Wording::untrustedServer{
    "LID_UNTRUSTED_SERVER_HEADER", "LID_UNTRUSTED_SERVER_BODY", "LID_RELOAD"};

namespace {

#ifdef TILLHOUSE_DIAGNOSTICS
constexpr bool OffersDeveloperActions = true;
#else
constexpr bool OffersDeveloperActions = false;
#endif

std::string TextOf(const std::exception_ptr& error, const std::string& tag) {
    if (!error) return "No exception provided\n";
    std::string text = tag.empty() ? "" : "\n" + tag + "\n";
    text += Base::TypeNameOf(error) + "\n" + Base::MessageOf(error) + "\n" + Base::OriginOf(error) + "\n";
    const auto* known = Base::ErrorAs<Base::Exception>(error);
    if (known && known->inner()) return text + TextOf(known->inner(), "Inner Exception:");

    if (const auto* binding = Base::ErrorAs<Vyx::RxMvvm::ViewBindingException>(error)) {
        const std::string view = binding->viewContext ? binding->viewContext->name() : "";
        for (int index = 0; const std::exception_ptr& cause : binding->bindingExceptions()) {
            text += TextOf(cause, Base::Format("Binding exception {0} (view='{1}')", index++, view));
        }
    }
    return text;
}

/// Whether the error or one of its causes is an `E`.
template <class... E>
bool IsCausedBy(const std::exception_ptr& error) {
    if ((Base::ErrorAs<E>(error) || ...)) return true;
    const auto* wrapper = Base::ErrorAs<Base::Exception>(error);
    return wrapper && wrapper->inner() && IsCausedBy<E...>(wrapper->inner());
}

/// The first of the error and its causes that is an `E`, or null. It lives as long as `error`.
template <class E>
const E* CauseOf(const std::exception_ptr& error) {
    if (const E* found = Base::ErrorAs<E>(error)) return found;
    const auto* wrapper = Base::ErrorAs<Base::Exception>(error);
    return wrapper && wrapper->inner() ? CauseOf<E>(wrapper->inner()) : nullptr;
}

void ClosePanel(const Rx::Property<SlotContent>& slot) {
    const SlotContent panel = slot.value();
    slot.Set(nullptr);
    if (panel) panel->Dispose();
}

/// A path of many folders keeps the first two names and the last two around an ellipsis: the player is to know which
/// file it is, and the data folder's own path may be of any length.
std::string ShortenPaths(std::string_view text) {
    constexpr size_t KeptNames = 2;
    constexpr std::string_view Openers = " '\"(", Enders = " '\")", Stops = ":,.;";
    std::string shortened;
    size_t at = 0;
    for (size_t slash = text.find('/'); slash != std::string_view::npos; slash = text.find('/', at)) {
        if (slash > 0 && Openers.find(text[slash - 1]) == std::string_view::npos) {
            shortened += text.substr(at, slash + 1 - at);
            at = slash + 1;
            continue;
        }
        std::string_view path = text.substr(slash, std::min(text.find_first_of(Enders, slash), text.size()) - slash);
        // A colon or a stop after it ends a part of the sentence, not the path.
        while (path.size() > 1 && Stops.find(path.back()) != std::string_view::npos) path.remove_suffix(1);
        shortened += text.substr(at, slash - at);
        std::vector<std::string> names = Base::Split(path, "/", Base::SplitOptions::RemoveEmptyEntries);
        if (names.size() > 2 * KeptNames + 1) {
            names.erase(names.begin() + KeptNames, names.end() - KeptNames);
            names.insert(names.begin() + KeptNames, "…");
            shortened += "/" + Base::Join("/", names);
        } else {
            shortened += path;
        }
        at = slash + path.size();
    }
    return shortened + std::string(text.substr(at));
}

/// The file error's own words, which say what stood in the way.
std::string StorageCauseOf(const std::exception_ptr& error) {
    const auto* wrapper = Base::ErrorAs<Base::Exception>(error);
    if (!Base::ErrorAs<Base::IOException>(error) && wrapper && wrapper->inner())
        return StorageCauseOf(wrapper->inner());
    return ShortenPaths(Base::TrimEnd(Base::MessageOf(error), "."));
}

/// The file error itself, under whatever wraps it.
const Base::IOException* StorageErrorOf(const std::exception_ptr& error) {
    if (const auto* failure = Base::ErrorAs<Base::IOException>(error)) return failure;
    const auto* wrapper = Base::ErrorAs<Base::Exception>(error);
    return wrapper && wrapper->inner() ? StorageErrorOf(wrapper->inner()) : nullptr;
}

/// What the player can make of a certificate that was refused: a clock that is off is theirs to mend.
Meta::LocalizedStringId UntrustedServerBody(const std::exception_ptr& error) {
    using enum Engine::TrustFailure;
    const auto* refused = CauseOf<Engine::UntrustedServerException>(error);
    switch (refused ? refused->reason : Other) {
        case Expired: return "LID_UNTRUSTED_SERVER_EXPIRED_BODY";
        case NotYetValid: return "LID_UNTRUSTED_SERVER_NOT_YET_VALID_BODY";
        case OtherName: return "LID_UNTRUSTED_SERVER_OTHER_NAME_BODY";
        case UnknownIssuer: return "LID_UNTRUSTED_SERVER_UNKNOWN_ISSUER_BODY";
        case Other: break;
    }
    return "LID_UNTRUSTED_SERVER_BODY";
}

}  // namespace

bool IsStorageFailure(const std::exception_ptr& error) {
    if (Base::ErrorAs<Base::IOException>(error)) {
        return !Base::ErrorAs<Engine::NetworkException>(error) && !Base::ErrorAs<Base::FileNotFoundException>(error);
    }
    const auto* wrapper = Base::ErrorAs<Base::Exception>(error);
    return wrapper && wrapper->inner() && IsStorageFailure(wrapper->inner());
}

void ExceptionMessageDialogHandler::Execute(const std::string& exceptionMessage) {
    ClosePanel(_exceptionInfo);
    const auto panel = std::make_shared<ExceptionsViewModel>(exceptionMessage);
    panel->onClick.Subscribe([slot = _exceptionInfo] { ClosePanel(slot); }).AddTo(*panel);
    _exceptionInfo.Set(panel);
}

void ExceptionMessageFileHandler::Execute(const std::string& exceptionMessage) {
    const std::string name = Base::Format("ExceptionMessage_[{0:MM.dd.yy_HH-mm-ss}].txt", Base::LocalNow());
    Base::File::AppendAllText(Engine::Folders::persistentData() / name, exceptionMessage + "\n");
}

void ExceptionMessageClipboardHandler::Execute(const std::string& exceptionMessage) {
    Engine::Clipboard::SetText(exceptionMessage);
}

FatalErrorViewModel::FatalErrorViewModel(const std::exception_ptr& exception, DoSoftRestart doSoftRestart,
                                         std::shared_ptr<Meta::ILocalization> localization, bool reachesServers)
    : FatalErrorViewModel(WordingFor(exception, reachesServers), FormatException(exception), std::move(doSoftRestart),
                          localization) {
    if (IsStorageFailure(exception)) {
        _errorDialog->SetBody(
            Base::Format(localization->GetStringSafe(Wording::storage.body), StorageCauseOf(exception)));
        // Now the player knows, and the same failure of the preferences no longer stops the game.
        Engine::Preferences::FailureTold(StorageErrorOf(exception)->message());
    }
    if (IsCausedBy<Jub::Meta::Protocol::ForbiddenSaveException>(exception)) {
        _errorDialog->SetBody(
            Base::Format(localization->GetStringSafe(Wording::forbiddenSave.body), StorageCauseOf(exception)));
    }
    if (&WordingFor(exception, reachesServers) == &Wording::untrustedServer)
        _errorDialog->SetBody(UntrustedServerBody(exception));
}

FatalErrorViewModel::FatalErrorViewModel(const std::string& exceptionString, DoSoftRestart doSoftRestart,
                                         std::shared_ptr<Meta::ILocalization> localization)
    : FatalErrorViewModel(Wording::generic, exceptionString, std::move(doSoftRestart), localization) {}

FatalErrorViewModel::FatalErrorViewModel(const Wording& wording, const std::string& developerText,
                                         DoSoftRestart doSoftRestart,
                                         const std::shared_ptr<Meta::ILocalization>& localization)
    : _errorDialog(Add(std::make_shared<Meta::GenericDialogViewModel>(localization))) {
    _errorDialog->SetHeader(wording.header);
    _errorDialog->SetBody(wording.body);
    _errorDialog->AddButtonText().SetText(wording.button).SetAction(std::move(doSoftRestart));
    for (const auto& [label, handler] : OffersDeveloperActions ? GetHandlers() : Handlers()) {
        const auto button = std::make_shared<Meta::GenericDialogButtonText>(localization);
        button->SetText(label).SetAction([action = handler, developerText] { action->Execute(developerText); });
        _actions->Add(button);
    }
    OnDispose([slot = _exceptionInfo] { ClosePanel(slot); });
    Base::FrameLoop::Current().SetTimeScale(1);
}

const FatalErrorViewModel::Wording& FatalErrorViewModel::WordingFor(const std::exception_ptr& exception,
                                                                    bool reachesServers) {
    using Vyx::Platform::Networking;
    static const Wording contentUpdate{"LID_CONTENT_UPDATE_HEADER", "LID_CONTENT_UPDATE_BODY", "LID_OK"};
    static const Wording network{"LID_NETWORK_ERROR_TITLE", "LID_NETWORK_ERROR_TEXT", "LID_RELOAD"};
    static const Wording newerSave{"LID_NEWER_SAVE_HEADER", "LID_NEWER_SAVE_BODY", "LID_RELOAD"};
    static const Wording unreachableTime{"LID_UNREACHABLE_TIME_HEADER", "LID_UNREACHABLE_TIME_BODY", "LID_RELOAD"};
    static const Wording unreadableReply{"LID_UNREADABLE_REPLY_HEADER", "LID_UNREADABLE_REPLY_BODY", "LID_OK"};
    static const Wording foreignSession{"LID_FOREIGN_SESSION_HEADER", "LID_FOREIGN_SESSION_BODY", "LID_OK"};
    if (IsStorageFailure(exception)) return Wording::storage;
    if (IsCausedBy<Portable::UnreachableTimeException>(exception)) return unreachableTime;
    // Readable, but for someone else: the player is owed what happened rather than a puzzle.
    if (Base::ErrorAs<NewTransport::JovForeignSessionException>(exception)) return foreignSession;
    // The server took the command, and so may have carried it out, but its answer made no sense.
    if (const auto* refusal = Base::ErrorAs<NewTransport::JovResponseException>(exception);
        refusal && refusal->response.statusCode == 200)
        return unreadableReply;
    if (IsCausedBy<Jub::Meta::Protocol::NewerSaveException>(exception)) return newerSave;
    if (IsCausedBy<Jub::Meta::Protocol::ForbiddenSaveException>(exception)) return Wording::forbiddenSave;
    if (Base::ErrorAs<Jub::Meta::Protocol::JovContentUpdateRequiredException>(exception)) return contentUpdate;
    if (Base::ErrorAs<Jub::Meta::Protocol::JovTokenExpiredException>(exception)) return Wording::generic;
    if (!reachesServers) return Wording::generic;
    // A server answered but could not show that it is the game's, which the player is owed in plain words, as a
    // wrong date on the device is among the causes.
    if (IsCausedBy<Engine::UntrustedServerException>(exception)) return Wording::untrustedServer;
    // A server that answered, but wrongly or too much, or that could not be trusted, is no matter of the connection.
    const bool isOffline = Networking::connectionStatus() == Networking::InternetConnectionStatus::Offline;
    const bool foundNoServer = IsCausedBy<Base::TimeoutException, Engine::UnreachableException>(exception) ||
                               (isOffline && IsCausedBy<Engine::NetworkException>(exception));
    return foundNoServer ? network : Wording::generic;
}

std::string FatalErrorViewModel::FormatException(const std::exception_ptr& exception) { return TextOf(exception, {}); }

FatalErrorViewModel::Handlers FatalErrorViewModel::GetHandlers() const {
    return {{"Show Exception", std::make_shared<ExceptionMessageDialogHandler>(_exceptionInfo)},
            {"Save Exception", std::make_shared<ExceptionMessageFileHandler>()}};
}

}  // namespace Qev::Qaz::UI
