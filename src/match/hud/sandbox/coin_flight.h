#pragma once

#include <memory>
#include <vector>

#include "base/disposable.h"
#include "base/rx/property.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace Engine {
class Camera;
class Canvas;
class SceneObject;
class Transform;
}  // namespace Engine
namespace Vyx::RxMvvm {
class TypedBinder;
}
namespace Qev::Qaz::Game::Simulation {
class IReadOnlyWorld;
}

namespace Qev::Qaz::Sandbox {

/// Plays the HUD's flight of a collected coin over and over, one at a time, each from a random anchor, with the
/// services of a match stood in for.
class FinalCollectionTest final : public Engine::Component {
public:
    /// The icon of the coin that flies.
    static constexpr const char* GoldIcon = "icons/coin";

    /// The slot anchors, in the world of `gameCamera`. There must be at least one.
    std::vector<Engine::Handle<Engine::Transform>> parents;
    /// Where the coins fly to, on the canvas.
    Engine::Handle<Engine::Transform> target;
    /// The view of a flight, copied for each one.
    Engine::Handle<Engine::SceneObject> prototype;
    Engine::Handle<Engine::Camera> gameCamera;
    Engine::Handle<Engine::Canvas> canvas;

    /// Whether a flight is on its way.
    bool bindComplete() const { return _bindComplete; }

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroyed() override { _flight.Dispose(); }

private:
    void StartFlight();

    std::shared_ptr<Vyx::RxMvvm::TypedBinder> _binder;
    Rx::ReadOnlyProperty<std::shared_ptr<Game::Simulation::IReadOnlyWorld>> _world;
    Base::SerialDisposable _flight;
    bool _bindComplete = false;
};

/// Puts the sandbox's scene on the stage.
void OpenCoinFlightSandbox();

}  // namespace Qev::Qaz::Sandbox
