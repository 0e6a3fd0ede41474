#pragma once

#include <memory>
#include <vector>

#include "engine/scene/component.h"
#include "foundation/di/container.h"

class RuntimeGameProperties;
namespace Engine {
class Canvas;
}

namespace Qev::Qaz {

class SpriteAtlas;
namespace UI::Root {
class RootView;
}

/// The component of the root scene from which the application boots. It owns the root scope.
class RootMain final : public Engine::Component {
public:
    Engine::Handle<UI::Root::RootView> rootView;
    Engine::Handle<Engine::Canvas> canvas;
    std::vector<std::shared_ptr<SpriteAtlas>> atlases;

    /// The file given with --properties, else the game's own. A missing or malformed one, or one of more than a MiB, is
    /// an error.
    static std::shared_ptr<RuntimeGameProperties> LoadRuntimeGameProperties();

    void Boot(const std::shared_ptr<RuntimeGameProperties>& runtimeGameProperties);
    /// Ends the meta game and every service, while the scene is still there.
    void Shutdown();
    Vyx::DI::IScope& scope() const;

private:
    Vyx::DI::Container _container;
    std::shared_ptr<Vyx::DI::IConfigurableScope> _scope;
};

/// Registers the root's types, and those of everything that it shows.
void RegisterRootTypes();

/// Starts the game on the current stage. Dispose the result before the stage goes.
Base::Disposable StartGame(const std::shared_ptr<RuntimeGameProperties>& properties);

}  // namespace Qev::Qaz
