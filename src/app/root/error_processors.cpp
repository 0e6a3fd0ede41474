/*
 * Puts errors and server closures before the player as dialogs in the root view model's exceptions
 * slot. Uncaught errors come in through the frame loop's hook, others through ProcessException,
 * and neither built-in path covers a dialog that is already up: the constructor's subscription
 * tracks that. Error dialogs restart through OwnSoftRestart, which clears the shared state before
 * the injected restart runs. Apart from that, marks of days in play hold back one callback until
 * the last of them is disposed.
 */
#include "app/root/error_processors.h"

#include "app/shell/status/fatal_error.h"
#include "base/file.h"
#include "base/text.h"
#include "engine/device/application.h"
#include "engine/device/console.h"
#include "engine/device/folders.h"
#include "services/analytics/shared_analytics.h"
#include "services/sdk/crash_reporter.h"

namespace Qev::Qaz {
namespace {

using Vyx::Localization::LocalizedStringId;

const LocalizedStringId LID_MAINTENANCE_HEADER{"LID_MAINTENANCE_HEADER"};
const LocalizedStringId LID_MAINTENANCE_BODY{"LID_MAINTENANCE_BODY"};
const LocalizedStringId LID_MAINTENANCE_BUTTON_RETRY{"LID_MAINTENANCE_BUTTON_RETRY"};
const LocalizedStringId LID_FORCED_UPDATE_HEADER{"LID_FORCED_UPDATE_HEADER"};
const LocalizedStringId LID_FORCED_UPDATE_BODY{"LID_FORCED_UPDATE_BODY"};
const LocalizedStringId LID_FORCED_UPDATE_BUTTON_UPDATE{"LID_FORCED_UPDATE_BUTTON_UPDATE"};

/// The server's own words, cut to a few lines that leave the dialog's buttons on the screen.
std::string NoteOf(std::string_view message) {
    // Counted in code points kept, not in bytes, so a cut never splits a UTF-8 sequence.
    constexpr int MostCharacters = 200;
    constexpr int MostLines = 6;
    std::string note;
    int characters = 0;
    int lines = 1;
    size_t position = 0;
    while (position < message.size() && characters < MostCharacters) {
        char32_t character = Base::NextCodePoint(message, position);
        // The count starts at 1, so five line breaks pass and give six lines; the sixth makes it 7
        // and turns into a space, as do those after it.
        if (character == '\n' && ++lines > MostLines) character = ' ';
        // Dropped control characters do not use up the limit. The line break is let through by
        // name, being a control character itself.
        if (character != '\n' && Base::IsControl(character)) continue;
        Base::AppendCodePoint(note, character);
        ++characters;
    }
    // Bytes are left over only when the limit stopped the loop: 200 plain letters come back as
    // they are, 201 as the first 200 and an ellipsis.
    return position < message.size() ? Base::TrimEnd(note) + "\u2026" : note;
}

}  // namespace

RootExceptionProcessor::RootExceptionProcessor(std::shared_ptr<UI::IRootViewModel> rootViewModel,
                                               DoSoftRestart doSoftRestart,
                                               std::shared_ptr<Vyx::Localization::ILocalization> localization,
                                               std::shared_ptr<ICrashReporter> crashReporter,
                                               std::shared_ptr<Analytics::ISharedAnalytics> analytics,
                                               bool reachesServers)
    : _rootViewModel(std::move(rootViewModel)),
      _doSoftRestart(std::move(doSoftRestart)),
      _localization(std::move(localization)),
      _crashReporter(std::move(crashReporter)),
      _analytics(std::move(analytics)),
      _reachesServers(reachesServers) {
    // The flag follows the slot whoever fills it, so a maintenance dialog holds back error dialogs
    // too.
    _rootViewModel->exceptions()
        .Subscribe([this](const UI::SlotContent& shown) { _alreadyShowingError = shown != nullptr; })
        .AddTo(*this);
    ListenToTheFrameLoop();
}

void RootExceptionProcessor::ListenToTheFrameLoop() {
    Base::FrameLoop& loop = Base::FrameLoop::Current();
    // The earlier hook is kept for two uses: OnUnhandled passes each error on to it, and disposal
    // puts it back, since this hook holds a bare pointer to the processor.
    _previousLoopHook = loop.SetUnhandledExceptionHook([this](const std::exception_ptr& error) { OnUnhandled(error); });
    Add(Base::Disposable::CreateSubscription(
        [&loop, previous = _previousLoopHook] { loop.SetUnhandledExceptionHook(previous); }));
}

// The order matters: logging comes first, so even an ignored error leaves a trace, and a storage
// failure is taken out before the replaceable hook could swallow it.
void RootExceptionProcessor::OnUnhandled(const std::exception_ptr& exception) {
    _previousLoopHook ? _previousLoopHook(exception) : Engine::Console::LogException(exception);
    const std::string stackTrace = Base::OriginOf(exception);
    if (!_regexpIgnoreExceptions.empty() && Base::Contains(stackTrace, _regexpIgnoreExceptions)) return;
    if (UI::IsStorageFailure(exception)) return ProcessException(exception, true);
    const std::string message = Base::TypeNameOf(exception) + ": " + Base::MessageOf(exception);
    // A copy, because a hook may replace itself.
    const Hook hook = _hook;
    // A hook that is set takes the place of the default dialog altogether.
    hook ? hook(message, stackTrace) : DefaultUnhandledExceptionHandler(exception, message, stackTrace);
}

void RootExceptionProcessor::DefaultUnhandledExceptionHandler(const std::exception_ptr& exception,
                                                              const std::string& message,
                                                              const std::string& stackTrace) {
    // While a dialog is up, a further error neither replaces it nor reaches exception.txt.
    if (_alreadyShowingError) return;
    const std::string text = message + "\n" + (stackTrace.empty() ? "no stack trace" : stackTrace);
    // The dialog names the cause as it would at the start: a command that cannot reach the server says so.
    _rootViewModel->SetExceptions(
        std::make_shared<UI::FatalErrorViewModel>(exception, OwnSoftRestart(), _localization, _reachesServers));
    if (SkipConstants::isEnabledExceptionStore()) SkipConstants::WriteText("exception.txt", text);
}

void RootExceptionProcessor::ProcessException(std::exception_ptr exception, bool showWindow) {
    Engine::Console::LogException(exception);
    // Past this point an error has been logged but is not reported, shown or answered with a
    // restart.
    if (_alreadyShowingError || IsDisposed()) return;
    const auto* aggregate = Base::ErrorAs<Base::AggregateException>(exception);
    // Unwraps one level, so that the report and the dialog name the cause and not its wrapper; an
    // aggregate with no inner error stands for itself.
    const std::exception_ptr cause = aggregate && aggregate->inner() ? aggregate->inner() : exception;
    Report(cause);
    if (!showWindow) return OwnSoftRestart()();
    _rootViewModel->SetExceptions(
        std::make_shared<UI::FatalErrorViewModel>(cause, OwnSoftRestart(), _localization, _reachesServers));
}

void RootExceptionProcessor::Report(const std::exception_ptr& exception) const {
    // Without an origin a report says nothing. Every error that can have an inner one has an origin of its own.
    if (Base::OriginOf(exception).empty()) return;
    // Timeouts go to analytics alone.
    if (!Base::ErrorAs<Base::TimeoutException>(exception)) _crashReporter->LogException(exception);
    _analytics->LogException(exception);
}

// The returned handle owns the mark and the list only watches it. The mark's identity is what
// counts, not its value, so overlapping days are told apart: with two marks, disposing one leaves
// the day in play.
Base::Disposable RootExceptionProcessor::MarkDayInPlay() {
    const auto mark = std::make_shared<bool>(true);
    _daysInPlay.push_back(mark);
    return Base::Disposable::Create([weak = std::weak_ptr(SharedFrom(this)), mark] {
        if (const auto self = weak.lock()) self->EndDayInPlay(mark);
    });
}

// Not a plain query: it prunes expired marks before it answers.
bool RootExceptionProcessor::IsDayInPlay() {
    // A mark whose handle went with the flow that held it, undisposed, ends its day too.
    std::erase_if(_daysInPlay, [](const std::weak_ptr<bool>& mark) { return mark.expired(); });
    return !_daysInPlay.empty();
}

void RootExceptionProcessor::EndDayInPlay(const std::shared_ptr<bool>& mark) {
    std::erase_if(_daysInPlay, [&](const std::weak_ptr<bool>& held) { return held.lock() == mark; });
    if (IsDayInPlay() || !_afterPlay) return;
    // The slot is emptied before the call, so a callback that itself calls AfterPlay does not have
    // its new request wiped.
    std::exchange(_afterPlay, nullptr)();
}

// Runs the callback at once outside a day. During one, the first callback keeps the single slot
// and later ones are dropped.
void RootExceptionProcessor::AfterPlay(std::function<void()> tell) {
    if (!IsDayInPlay()) return tell();
    if (!_afterPlay) _afterPlay = std::move(tell);
}

// The action may sit in a dialog that outlives the processor, so it holds a weak reference and
// does nothing once the processor is gone.
DoSoftRestart RootExceptionProcessor::OwnSoftRestart() {
    return [weak = std::weak_ptr(SharedFrom(this))] {
        const auto self = weak.lock();
        if (!self) return;
        // Cleared ahead of the restart, or an error raised by the restart itself would be dropped
        // as a second one.
        self->_alreadyShowingError = false;
        // What waited for the end of a day spoke of the session that ends now.
        self->_afterPlay = nullptr;
        self->_doSoftRestart();
    };
}

void RootMaintenanceProcessor::ProcessMaintenanceException(const MaintenanceException& exception) {
    const auto dialog = std::make_shared<UI::Meta::GenericDialogViewModel>(_localization);
    dialog->SetHeader(exception.maintenance ? LID_MAINTENANCE_HEADER : LID_FORCED_UPDATE_HEADER);
    // The server's message wins over the localized body; a blank one, or one of control characters
    // alone, falls back to it.
    if (const std::string note = NoteOf(exception.message()); !Base::IsBlank(note)) {
        dialog->SetPlainBody(note);
    } else {
        dialog->SetBody(exception.maintenance ? LID_MAINTENANCE_BODY : LID_FORCED_UPDATE_BODY);
    }

    const bool isAndroid = Engine::Application::PlatformName == "Android";
    // Any platform name other than Android takes the iOS address.
    const std::string storeUrl = isAndroid ? exception.forcedUpdateAndroidUrl : exception.forcedUpdateIOSUrl;
    if (exception.maintenance) {
        dialog->AddButtonText().SetText(LID_MAINTENANCE_BUTTON_RETRY).SetAction(_doSoftRestart);
    } else if (!storeUrl.empty()) {
        // The address is captured by value, because the button can be pressed long after the
        // exception is gone. With no address, no button is added here.
        dialog->AddButtonText().SetText(LID_FORCED_UPDATE_BUTTON_UPDATE).SetAction([storeUrl] {
            Engine::Application::OpenUrl(storeUrl);
        });
    }
    // Set without looking at what is shown, so this dialog replaces an error dialog already in the
    // slot.
    _rootViewModel->SetExceptions(dialog);
}

}  // namespace Qev::Qaz
