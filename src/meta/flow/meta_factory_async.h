#pragma once

#include <memory>
#include <string>

#include "base/rx/subject.h"
#include "delivery/refused_content.h"
#include "engine/scene/handle.h"
#include "foundation/di/container.h"
#include "meta/flow/meta_registrator.h"
#include "meta/flow/support/startup_sources.h"

class RuntimeGameProperties;

namespace Engine {
class Canvas;
}
namespace Qev::Analytics {
class ISharedAnalytics;
}
namespace Qev::NewTransport {
class IJovTokenContainer;
}
namespace Qev::Qaz {
class ICrashReporter;
class IPersistentSettings;
class IRootExceptionProcessor;
class IRootMaintenanceProcessor;
class ISocialNetwork;
class ITobelSupport;
class IZelk;
namespace Portable {
class ITimeContext;
}
namespace UI {
class IRootViewModel;
}
}  // namespace Qev::Qaz
namespace Vyx::Localization {
class ILocalization;
}
namespace Vyx::SoundManager {
class IMusicPlayer;
class ISoundManager;
}  // namespace Vyx::SoundManager

namespace Qev::Qaz::Meta {

/// Loads the meta game.
class IMetaFactoryAsync {
public:
    virtual ~IMetaFactoryAsync() = default;
    /// Gives the running meta game, which ends when it is disposed. `progress` gets a text for each step, and then
    /// completes or fails with the load. A failed load leaves nothing alive.
    virtual Async::Task<std::shared_ptr<Vyx::DI::IScope>> LoadMeta(Rx::Observer<std::string> progress) = 0;
};

/// Tells the player what became of their saved games, one notice after another, before any other news of a start.
/// Ends when the last has been read; a notice that was not read is told again at the next start. `backend` is the
/// meta game's, which can switch to another save.
struct TellOfTheSavedGames : std::function<Async::Task<>(std::shared_ptr<Jub::Meta::Protocol::IServerProtocol> backend,
                                                         Async::CancellationToken)> {
    using function::function;
};

/// Shows the other saved games in the folder, each with the way to play it in place of the one played now. `backend`
/// is the meta game's, which can switch to another save.
struct ShowTheSavedGames : std::function<Async::Task<>(std::shared_ptr<Jub::Meta::Protocol::IServerProtocol> backend,
                                                       Async::CancellationToken)> {
    using function::function;
};

/// What the application's root lends to the meta game.
struct MetaServices {
    AsyncEnvironmentStateFactory environmentStateFactory;
    ServerProtocolFactory serverProtocolFactory;
    AsyncReferenceFactory referenceFactory;
    std::shared_ptr<UI::IRootViewModel> rootViewModel;
    Engine::Handle<Engine::Canvas> uiCanvas;
    std::shared_ptr<IRootExceptionProcessor> exceptionProcessor;
    std::shared_ptr<IRootMaintenanceProcessor> maintenanceProcessor;
    std::shared_ptr<Vyx::Localization::ILocalization> localization;
    std::shared_ptr<Portable::ITimeContext> timeContext;
    std::shared_ptr<IZelk> zelk;
    std::shared_ptr<ITobelSupport> supportDesk;
    std::shared_ptr<ICrashReporter> crashReporter;
    std::shared_ptr<ISocialNetwork> socialNetwork;
    std::shared_ptr<Vyx::SoundManager::ISoundManager> soundManager;
    std::shared_ptr<Vyx::SoundManager::IMusicPlayer> musicPlayer;
    std::shared_ptr<IPersistentSettings> persistentSettings;
    std::shared_ptr<Analytics::ISharedAnalytics> sharedAnalytics;
    std::shared_ptr<RuntimeGameProperties> properties;
    std::shared_ptr<NewTransport::IJovTokenContainer> tokenContainer;
    AsyncDownloadableContentChecker downloadableContentChecker;
    /// None where the backend keeps no saved games on the device.
    TellOfTheSavedGames tellOfTheSavedGames;
    /// None where the backend keeps no saved games on the device.
    ShowTheSavedGames showTheSavedGames;
    /// Where the loading notes served content that it could not use. None where the content comes with the game.
    std::shared_ptr<Delivery::RefusedContent> refusedContent;
    /// In milliseconds; pages get the same.
    int dialogCloseTimeout = 0;
    Rx::Subject<std::string> eventBus;
    MetaPlatform platform;
};

/// Takes the booted application to a running meta game, anew at each soft restart.
class MetaFactoryAsync final : public IMetaFactoryAsync, public std::enable_shared_from_this<MetaFactoryAsync> {
public:
    explicit MetaFactoryAsync(MetaServices services);

    Async::Task<std::shared_ptr<Vyx::DI::IScope>> LoadMeta(Rx::Observer<std::string> progress) override;

private:
    struct Load;

    // Each takes the load by value, so that it stays while the task waits.
    Async::Task<> ReadEnvironment(std::shared_ptr<Load> load);
    Async::Task<> SignIn(std::shared_ptr<Load> load);
    Async::Task<> LoadContentAndSession(std::shared_ptr<Load> load);
    void OpenScope(Load& load);

    MetaServices _services;
    Vyx::DI::Container _container;
};

}  // namespace Qev::Qaz::Meta
