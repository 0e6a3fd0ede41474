#pragma once

#include <optional>

#include "app/shell/meta/story_conditions.h"
#include "app/shell/root_errors.h"

namespace Qev::Jub::Meta::Protocol {
class IServerProtocol;
}
namespace Vyx::DI {
class IScopeConfiguration;
}

namespace Qev::Qaz::UI::Meta {

/// Plays the unfinished story dialogs of the meta screens as they fall due, but never during a match.
class StoryDialogMetaProvider final : public StoryDialogProviderBase {
public:
    /// The provider starts watching before it is returned.
    static std::shared_ptr<StoryDialogMetaProvider> Create(std::shared_ptr<Jub::Meta::Model::IMetaModel> meta,
                                                           const std::shared_ptr<IMetaUIModel>& uiModel,
                                                           std::shared_ptr<IRootViewModel> root,
                                                           StoryDialogViewModelFactoryDelegate makeDialog);

private:
    StoryDialogMetaProvider(std::shared_ptr<Jub::Meta::Model::IMetaModel> meta, std::shared_ptr<IMetaUIModel> uiModel,
                            std::shared_ptr<IRootViewModel> root, StoryDialogViewModelFactoryDelegate makeDialog,
                            std::shared_ptr<IStoryDialogConditions> conditionsMap);

    void Watch(const std::shared_ptr<IMetaUIModel>& uiModel);
    Async::Task<> ShowStoryDialogImpl() override;
    /// No match, and no other dialog, is on the screen.
    bool IsScreenFree() const;
    void OnShown(const DialogRef& dialog);

    std::shared_ptr<Jub::Meta::Model::IMetaModel> _meta;
    std::shared_ptr<IMetaUIModel> _uiModel;
    std::shared_ptr<IRootViewModel> _root;
    StoryDialogViewModelFactoryDelegate _makeDialog;
    Async::CancellationToken _lifetime = Async::TokenOf(*this);
    Base::Disposable _trigger;
};

BASE_DECLARE_EXCEPTION(SuspendTimeoutException, Base::Exception, "The game was away for too long.");

/// Restarts the meta game after a long absence from the main menu. When the menu appears, and after a short absence,
/// it checks the time and the content's version with the backend.
class MainMenuSuspendResumeHandler final : public WithCompositeDisposable {
public:
    MainMenuSuspendResumeHandler(std::shared_ptr<Jub::Meta::Protocol::IServerProtocol> serverProtocol,
                                 int64_t suspendTimeoutSeconds,
                                 std::shared_ptr<IRootExceptionProcessor> rootExceptionProcessor);

    /// Returns at once; a failure opens the error dialog.
    void ValidateTimeAndConfigsVersion() const;

private:
    void OnSuspend(bool isSuspended);

    std::shared_ptr<Jub::Meta::Protocol::IServerProtocol> _serverProtocol;
    std::shared_ptr<IRootExceptionProcessor> _rootExceptionProcessor;
    int64_t _suspendTimeoutSeconds;
    std::optional<Base::DateTime> _suspendedAt;
};

struct MainMenuSuspendResumeHandlerFactory : std::function<std::shared_ptr<MainMenuSuspendResumeHandler>()> {
    using function::function;
};

/// Adds `IStoryDialogProvider` and `MainMenuSuspendResumeHandlerFactory` to the meta scope. Beside the shell's own
/// services they need `IMetaModel`, `IServerProtocol` and `IRootExceptionProcessor`.
void RegisterShellMetaServices(Vyx::DI::IScopeConfiguration& meta);

}  // namespace Qev::Qaz::UI::Meta
