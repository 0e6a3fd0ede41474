#include "app/root/controllers.h"

#include <cstdlib>

#include "app/shell/status/fatal_error.h"
#include "app/shell/status/loading.h"
#include "engine/device/application.h"
#include "engine/device/console.h"
#include "engine/device/folders.h"
#include "engine/input/input.h"
#include "meta/flow/meta_factory_async.h"
#include "services/sdk/build_info.h"
#include "services/sdk/crash_reporter.h"
#include "services/sdk/publisher.h"
#include "services/sdk/social_network.h"
#include "services/sdk/support_desk.h"
#include "ui/mvvm/typed_binder.h"

namespace Qev::Qaz {

RootController::RootController(std::shared_ptr<UI::IRenewableRootViewModel> rootViewModel,
                               std::shared_ptr<Meta::IMetaFactoryAsync> metaFactoryAsync,
                               std::shared_ptr<IRootExceptionProcessor> rootExceptionProcessor,
                               std::shared_ptr<IRootMaintenanceProcessor> maintenanceProcessor,
                               std::shared_ptr<Zov::IAssetDownloadProgressProvider> assetDownloadProgressProvider)
    : _rootViewModel(std::move(rootViewModel)),
      _metaFactoryAsync(std::move(metaFactoryAsync)),
      _rootExceptionProcessor(std::move(rootExceptionProcessor)),
      _maintenanceProcessor(std::move(maintenanceProcessor)),
      _assetDownloadProgressProvider(std::move(assetDownloadProgressProvider)) {}

Async::Task<> RootController::LoadMeta() {
    const Async::CompletionSource<> ended;
    co_await std::exchange(_loading, ended.task());
    const Async::Task<> load = _isDisposed ? Async::CompletedTask() : Reload();
    co_await load.Settled();
    if (const auto* closed = Base::ErrorAs<MaintenanceException>(load.error())) {
        _maintenanceProcessor->ProcessMaintenanceException(*closed);
    } else if (load.error() && !_isDisposed) {
        _rootExceptionProcessor->ProcessException(load.error(), true);
    }
    ended.TrySetResult();
}

Async::Task<> RootController::Reload() {
    // The old meta game may be what asked for the restart, so it goes only once that call has returned. It goes as
    // its dialogs are cleared, as at the program's end: a frame between would let a dialog finish closing as if the
    // player had closed it, and the first frame after a long suspension is long enough for that.
    co_await Async::NextFrame();
    _rootViewModel->Cleanup();
    DisposeMeta();
    _rootViewModel->EnableUIPostEffect();
    _rootViewModel->SetBackground(std::make_shared<UI::LoadingViewModel>(_assetDownloadProgressProvider));
    if (_isDisposed) co_return;
    _meta = co_await _metaFactoryAsync->LoadMeta(Rx::Subject<std::string>());
    if (_isDisposed) DisposeMeta();
}

void RootController::Dispose() {
    if (std::exchange(_isDisposed, true)) return;
    _rootViewModel->Cleanup();
    DisposeMeta();
}

void RootController::DisposeMeta() {
    if (_meta) std::exchange(_meta, nullptr)->Dispose();
}

Async::Task<> BootController::Boot() {
    try {
        co_await Start();
    } catch (const std::exception&) {
        // Not the error dialog: its restart would go on without the player's consent.
        Engine::Console::LogError(Base::Describe(std::current_exception()));
        Engine::Application::Quit(EXIT_FAILURE);
        throw;
    }
    co_await _services.rootController->LoadMeta();
}

Async::Task<> BootController::Start() {
    _services.binder->Bind(_services.rootViewModel, _services.rootView, _rootBindings);
    co_await HoldDataFolder();
    if (!co_await _services.zelk->ShowCoppa()) Engine::Application::Quit();
    const bool hasConsent = co_await AskForConsent();
    hasConsent ? InitializeSdks() : Engine::Application::Quit();
}

// Before anything is written there: two games on one folder would each save over the other's. A folder that another
// game holds, or that cannot be locked at all, is told of, with the way out, until the player closes the game or the
// lock holds.
Async::Task<> BootController::HoldDataFolder() {
    for (;;) {
        std::exception_ptr failure;
        try {
            Engine::FolderLock::Require();
        } catch (const Base::IOException&) {
            failure = std::current_exception();
        }
        if (!failure) co_return;
        Engine::Console::LogException(failure);
        const Async::CompletionSource<> retried;
        _services.rootViewModel->SetExceptions(std::make_shared<UI::FatalErrorViewModel>(
            failure, [retried] { retried.TrySetResult(); }, _services.localization, false));
        co_await retried.task();
        _services.rootViewModel->SetExceptions(nullptr);
    }
}

// The consent dialog offers no refusal: the back key is the way out.
Async::Task<bool> BootController::AskForConsent() {
    Base::SerialDisposable backKey;
    backKey.Set(Rx::EveryUpdate().Subscribe([] {
        if (Engine::Input::GetKeyDown(Engine::Key::Escape)) Engine::Application::Quit();
    }));
    co_return co_await _services.gdpr->Check();
}

void BootController::InitializeSdks() const {
    _services.zelk->Init();
    _services.supportDesk->Init();
    _services.crashReporter->Initialize();
    _services.crashReporter->SetKeyValue("BuildTag", BuildInfo::buildTag());
    _services.socialNetwork->Init();
}

}  // namespace Qev::Qaz
