#pragma once

#include "engine/scene/handle.h"
#include "foundation/di/with_composite_disposable.h"
#include "match/play/hub/hud_hub.h"

namespace Engine {
class Camera;
class Canvas;
}  // namespace Engine

namespace Vyx::SoundManager {
class ISoundManager;
}

namespace Vyx::RxMvvm {}

namespace Qev::Qaz::Game::Views {
class IGameplayCameraViewController;
class IWorldWareSlotController;
}  // namespace Qev::Qaz::Game::Views

/// What is shown over the board during a match. It reads the world and the hub, and changes only the hub.
namespace Qev::Qaz::UI::Game {

// Inside `Qev::Qaz::UI` this namespace hides `Qev::Qaz::Game`.
namespace Simulation = Qaz::Game::Simulation;
namespace Views = Qaz::Game::Views;

using namespace Qev::Qaz::Gameplay;
using namespace Vyx::RxMvvm;

using Engine::Vector2;
using Engine::Vector3;
using Vyx::SoundManager::ISoundManager;

using CameraHandle = Engine::Handle<Engine::Camera>;

/// The namespace that this library's types are described in.
inline constexpr auto HudScope = "Qev.Qaz.UI.Game";

}  // namespace Qev::Qaz::UI::Game
