/*
 * Links the support desk SDK's events to the game: new tickets raise a flag, and a close or an
 * error ends the stream that Show returned. A non-null _showSubject marks the dialog as open; Show
 * sets it, and OnClosed and OnError take it away. The timer of Init checks for tickets only while
 * it is null.
 */
#include "services/sdk/support_desk.h"

#include "base/collections.h"
#include "foundation/localization/localization.h"

namespace Qev::Qaz {
namespace {

SupportDeskTexts TextsIn(const Vyx::Localization::ILocalization& localization) {
    return {.errorMessage = localization.GetStringSafe("LID_TOBELSUPPORT_ERROR_MESSAGE"),
            .errorTitle = localization.GetStringSafe("LID_TOBELSUPPORT_ERROR_TITLE"),
            .errorButton = localization.GetStringSafe("LID_TOBELSUPPORT_ERROR_BUTTON_TEXT"),
            .rationaleHeader = localization.GetStringSafe("LID_TOBELSUPPORT_RATIONALDIALOG_HEADER"),
            .rationaleText = localization.GetStringSafe("LID_TOBELSUPPORT_RATIONALDIALOG_TEXT"),
            .settingsHeader = localization.GetStringSafe("LID_TOBELSUPPORT_SETTINGDIALOG_HEADER"),
            .settingsText = localization.GetStringSafe("LID_TOBELSUPPORT_SETTINGDIALOG_TEXT"),
            .settingsMessage = localization.GetStringSafe("LID_TOBELSUPPORT_SETTINGDIALOG_MESSAGE")};
}

}  // namespace

TobelSupport::TobelSupport(std::shared_ptr<ISupportDeskSdk> sdk, const Vyx::Localization::ILocalization& localization)
    : _sdk(std::move(sdk)) {
    _newTickets.AddTo(*this);
    _sdk->onClosed.Subscribe([this] { OnClosed(); }).AddTo(*this);
    _sdk->onError.Subscribe([this](const std::string& text) { OnError(text); }).AddTo(*this);
    _sdk->onNewTickets.Subscribe([this] { _newTickets.Set(true); }).AddTo(*this);
    // The texts are looked up once, here, so a later change of language does not update them.
    _sdk->SetTexts(TextsIn(localization));
}

Rx::Observable<std::string> TobelSupport::ticketsError() const {
    // Add is false for a text already in the set, so "a", "b", "a" passes on as "a", "b".
    return _sdk->onTicketsError.Where(
        [seen = Base::Set<std::string>()](const std::string& text) mutable { return seen.Add(text); });
}

void TobelSupport::Init() {
    Rx::Interval(std::chrono::minutes(1))
        .Where([this] { return _showSubject.IsNull(); })
        .Subscribe([this] { _sdk->CheckTickets(); })
        .AddTo(*this);
}

Rx::Observable<> TobelSupport::Show() {
    if (!_showSubject.IsNull()) throw TobelSupportException("TobelSupport dialog is already opened.");
    _newTickets.Set(false);
    const Rx::Subject<> dialog;
    // Set before the SDK opens the dialog, so that a close or an error finds the stream it has to
    // end.
    _showSubject = dialog;
    _sdk->Show();
    return dialog;
}

void TobelSupport::OnClosed() {
    _sdk->CheckTickets();
    // Emptied before the observers run, so that one of them can call Show again from its handler.
    const Rx::Subject<> dialog = std::exchange(_showSubject, nullptr);
    if (dialog.IsNull()) return;
    dialog.OnNext();
    dialog.OnCompleted();
}

void TobelSupport::OnError(const std::string& text) {
    // An error while no dialog is open has no stream to go to and is dropped.
    const Rx::Subject<> dialog = std::exchange(_showSubject, nullptr);
    if (!dialog.IsNull()) dialog.OnError(std::make_exception_ptr(TobelSupportException(text)));
}

}  // namespace Qev::Qaz
