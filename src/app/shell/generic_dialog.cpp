/*
 * Fills in a generic dialog's buttons, wires its ways of closing and builds the quit question from
 * both. Each button setter returns the button itself, so calls chain. A dialog starts with closing
 * refused; once its configuration allows it, the close command and a tap on the background end in
 * the same signal.
 */
#include "app/shell/generic_dialog.h"

#include "engine/device/application.h"

namespace Qev::Qaz::UI::Meta {

void GenericDialogButtonText::OnClick() const {
    // The action may dispose the dialog that holds this button.
    if (const std::function<void()> action = _onClick) action();
}

IGenericDialogButtonText& GenericDialogButtonText::SetText(std::string text) {
    _text = std::move(text);
    return *this;
}

IGenericDialogButtonText& GenericDialogButtonText::SetText(const LocalizedStringId& bodyId) {
    return SetText(_localization->GetStringSafe(bodyId));
}

IGenericDialogButtonText& GenericDialogButtonText::SetAction(std::function<void()> onclick) {
    _onClick = std::move(onclick);
    return *this;
}

IGenericDialogButtonText& GenericDialogButtonText::SetColor(Engine::Color color) {
    _color = color;
    return *this;
}

// `closeButtonActive` goes both to the base, as the condition of `close`, and to the field, so
// that setting the field later also frees the command. Until then a background tap closes nothing,
// though taps are enabled from the start.
GenericDialogViewModel::GenericDialogViewModel(std::shared_ptr<ILocalization> localization,
                                               const Rx::Property<bool>& closeButtonActive)
    : RootDialogViewModel(closeButtonActive),
      _localization(std::move(localization)),
      _closeButtonActive(closeButtonActive) {
    _backgroundTap.AddTo(*this).Subscribe([this] { close().Execute(); }).AddTo(*this);
    Add(_buttons);
    Add(_bodyPrototype);
    _closeButtonActive.AddTo(*this);
}

void GenericDialogViewModel::EnableDefaultCloseButton(std::function<void()> onClose) {
    // Runs whenever `close` executes, so after a background tap too.
    if (onClose) close().Subscribe(std::move(onClose)).AddTo(*this);
    _closeButtonActive.Set(true);
}

Async::Task<> ExitConfirmationDialog::ShowDialog(ShowGenericDialogViewModel showGenericDialog,
                                                 Async::CancellationToken token) {
    // A linked source lets the cancel button end this dialog alone, while the caller's token still
    // ends it as well.
    const auto dismissal = Async::CancellationTokenSource::Linked({token});
    const auto configure = [dismissal](IGenericDialogConfiguration& dialog) {
        dialog.SetBody(LocalizedStringId("LID_CONFIRM_QUIT_BODY"));
        dialog.SetHeader(LocalizedStringId("LID_CONFIRM_QUIT_HEADER"));
        dialog.AddButtonRedText().SetText(LocalizedStringId("LID_CONFIRM_QUIT_BUTTON")).SetAction([] {
            Engine::Application::Quit();
        });
        dialog.EnableDefaultCloseButton();
        dialog.AddButtonText().SetText(LocalizedStringId("LID_CONFIRM_CANCEL_BUTTON")).SetAction([dismissal] {
            dismissal.Cancel();
        });
    };
    return showGenericDialog(configure, dismissal.token());
}

}  // namespace Qev::Qaz::UI::Meta
