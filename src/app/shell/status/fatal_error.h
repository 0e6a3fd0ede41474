#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/shell/generic_dialog.h"
#include "app/shell/root_errors.h"

namespace Qev::Qaz::UI {

/// Whether the cause is a full disk or a folder that cannot be written, which only the player can mend.
bool IsStorageFailure(const std::exception_ptr& error);

/// Does something for a developer with the text of an exception.
class IExceptionMessageHandler {
public:
    virtual ~IExceptionMessageHandler() = default;
    virtual void Execute(const std::string& exceptionMessage) = 0;
};

/// The developer's panel with the text of an exception.
class ExceptionsViewModel final : public WithCompositeDisposable {
public:
    explicit ExceptionsViewModel(std::string message) : text(std::move(message)) {}

    const Rx::Property<std::string> text;
    const Rx::Command<> onClick;
};

/// Puts that panel into a slot until its button is pressed.
class ExceptionMessageDialogHandler final : public IExceptionMessageHandler {
public:
    explicit ExceptionMessageDialogHandler(const Rx::Property<SlotContent>& exceptionInfo)
        : _exceptionInfo(exceptionInfo) {}
    void Execute(const std::string& exceptionMessage) override;

private:
    Rx::Property<SlotContent> _exceptionInfo;
};

/// Appends it to a file in the persistent folder that is named after the time.
class ExceptionMessageFileHandler final : public IExceptionMessageHandler {
public:
    void Execute(const std::string& exceptionMessage) override;
};

class ExceptionMessageClipboardHandler final : public IExceptionMessageHandler {
public:
    void Execute(const std::string& exceptionMessage) override;
};

/// The error dialog, for the root's exceptions slot. Its only way out is the restart. It sets the time scale back to 1.
class FatalErrorViewModel final : public WithCompositeDisposable {
public:
    using Handlers = std::vector<std::pair<std::string, std::shared_ptr<IExceptionMessageHandler>>>;

    /// Tells of a content update, of the network or of an error in general, as fits the exception. The network is
    /// blamed only when a server could not be reached or fell silent, and never by a game that reaches no server.
    FatalErrorViewModel(const std::exception_ptr& exception, DoSoftRestart doSoftRestart,
                        std::shared_ptr<Meta::ILocalization> localization, bool reachesServers);
    /// Always tells of an error in general.
    FatalErrorViewModel(const std::string& exceptionString, DoSoftRestart doSoftRestart,
                        std::shared_ptr<Meta::ILocalization> localization);

    /// The type, message and origin of the exception and of all that caused it.
    static std::string FormatException(const std::exception_ptr& exception);
    /// The developer's actions, with their labels.
    Handlers GetHandlers() const;

    SlotContent errorDialog() const { return _errorDialog; }
    Rx::ReadOnlyProperty<SlotContent> exceptionInfo() const { return _exceptionInfo; }
    /// A button for each handler in a development build, and none otherwise.
    Vyx::RxMvvm::SelectionListPtr<std::shared_ptr<Meta::IGenericButton>> developerActions() const { return _actions; }

private:
    struct Wording;

    FatalErrorViewModel(const Wording& wording, const std::string& developerText, DoSoftRestart doSoftRestart,
                        const std::shared_ptr<Meta::ILocalization>& localization);
    static const Wording& WordingFor(const std::exception_ptr& exception, bool reachesServers);

    using Buttons = Vyx::RxMvvm::SelectionCollectionModel<std::shared_ptr<Meta::IGenericButton>>;

    Rx::Property<SlotContent> _exceptionInfo;
    std::shared_ptr<Meta::GenericDialogViewModel> _errorDialog;
    std::shared_ptr<Buttons> _actions = std::make_shared<Buttons>();
};

}  // namespace Qev::Qaz::UI
