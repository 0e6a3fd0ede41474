#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/disposable.h"
#include "engine/scene/component.h"
#include "engine/scene/handle.h"

namespace Engine {
class Camera;
class Canvas;
class Transform;
}  // namespace Engine
namespace Vyx::RxMvvm {
class ITypedBinder;
}

namespace Qev::Qaz::Sandbox {

/// Plays the HUD's flight of a collected coin over and over, one at a time, each from a random anchor.
class FinalCollectionTest final : public Engine::Component {
public:
    /// The anchors, in the world of `gameCamera`. There must be at least one.
    std::vector<Engine::Handle<Engine::Transform>> parents;
    /// Where the coins fly to, on the canvas.
    Engine::Handle<Engine::Transform> target;
    Engine::Handle<Engine::Camera> gameCamera;
    Engine::Handle<Engine::Canvas> canvas;
    std::string icon;

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnDestroyed() override { _flight.Dispose(); }

private:
    std::shared_ptr<Vyx::RxMvvm::ITypedBinder> _binder;
    Base::Disposable _flight;
    bool _isFlying = false;
};

/// Puts the sandbox's scene on the stage.
void OpenCoinFlightSandbox();

}  // namespace Qev::Qaz::Sandbox
