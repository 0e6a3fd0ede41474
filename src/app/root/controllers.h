#pragma once

#include "app/shell/root_errors.h"
#include "app/shell/root_view_model.h"
#include "engine/scene/scene_object.h"

namespace Qev::Zov {
class IAssetDownloadProgressProvider;
}
namespace Vyx::DI {
class IScope;
}
namespace Vyx::Localization {
class ILocalization;
}
namespace Vyx::RxMvvm {
class ITypedBinder;
}

namespace Qev::Qaz {

class ICrashReporter;
class IGdpr;
class ISocialNetwork;
class ITobelSupport;
class IZelk;
namespace Meta {
class IMetaFactoryAsync;
}

/// Loads the meta game, at the start and at each soft restart.
class IRootController : public virtual Base::IDisposable {
public:
    /// Never fails: a failure ends in a dialog. A call during a load waits for that load.
    virtual Async::Task<> LoadMeta() = 0;
    /// The running meta game; null during a load and after a failed one.
    virtual std::shared_ptr<Vyx::DI::IScope> meta() const = 0;
};

class RootController final : public IRootController, public std::enable_shared_from_this<RootController> {
public:
    RootController(std::shared_ptr<UI::IRenewableRootViewModel> rootViewModel,
                   std::shared_ptr<Meta::IMetaFactoryAsync> metaFactoryAsync,
                   std::shared_ptr<IRootExceptionProcessor> rootExceptionProcessor,
                   std::shared_ptr<IRootMaintenanceProcessor> maintenanceProcessor,
                   std::shared_ptr<Zov::IAssetDownloadProgressProvider> assetDownloadProgressProvider);

    Async::Task<> LoadMeta() override;
    std::shared_ptr<Vyx::DI::IScope> meta() const override { return _meta; }
    void Dispose() override;

private:
    Async::Task<> Reload();
    void DisposeMeta();

    std::shared_ptr<UI::IRenewableRootViewModel> _rootViewModel;
    std::shared_ptr<Meta::IMetaFactoryAsync> _metaFactoryAsync;
    std::shared_ptr<IRootExceptionProcessor> _rootExceptionProcessor;
    std::shared_ptr<IRootMaintenanceProcessor> _maintenanceProcessor;
    std::shared_ptr<Zov::IAssetDownloadProgressProvider> _assetDownloadProgressProvider;
    std::shared_ptr<Vyx::DI::IScope> _meta;
    /// Ends with the last load that was asked for.
    Async::Task<> _loading;
    bool _isDisposed = false;
};

/// Takes the application through what happens once in its life, and then to its first meta game.
class IBootController : public virtual Base::IDisposable {
public:
    virtual Async::Task<> Boot() = 0;
};

class BootController final : public IBootController, public std::enable_shared_from_this<BootController> {
public:
    struct Services {
        std::shared_ptr<IGdpr> gdpr;
        std::shared_ptr<IZelk> zelk;
        std::shared_ptr<ITobelSupport> supportDesk;
        std::shared_ptr<ICrashReporter> crashReporter;
        std::shared_ptr<ISocialNetwork> socialNetwork;
        std::shared_ptr<Vyx::RxMvvm::ITypedBinder> binder;
        std::shared_ptr<UI::IRootViewModel> rootViewModel;
        Engine::Handle<Engine::SceneObject> rootView;
        std::shared_ptr<IRootController> rootController;
        std::shared_ptr<Vyx::Localization::ILocalization> localization;
    };

    explicit BootController(Services services) : _services(std::move(services)) {}

    Async::Task<> Boot() override;
    /// Unbinds the root view.
    void Dispose() override { _rootBindings.Dispose(); }

private:
    Async::Task<> Start();
    Async::Task<> HoldDataFolder();
    Async::Task<bool> AskForConsent();
    void InitializeSdks() const;

    Services _services;
    Base::CompositeDisposable _rootBindings;
};

}  // namespace Qev::Qaz
