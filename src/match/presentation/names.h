#pragma once

#include "engine/scene/scene_object.h"
#include "match/play/hub/hud_hub.h"

namespace Engine {
class Animator;
class Camera;
class Canvas;
class LineRenderer;
class ParticleSystem;
class Sprite;
class SpriteRenderer;
}  // namespace Engine

namespace Qev::Pooling {
class ISceneObjectPool;
}

namespace Vyx::SoundManager {
class ISoundManager;
}

/// The scene objects that show a match, and the controllers that keep them in step with its world.
namespace Qev::Qaz::Game::Views {

using namespace Qev::Qaz::Gameplay;

using Engine::Handle;
using Engine::SceneObject;
using Engine::Vector2;
using Engine::Vector3;
using Pooling::ISceneObjectPool;
using Vyx::SoundManager::ISoundManager;

/// A view that is on loan from the pool until `release` is disposed.
template <class T>
struct Pooled {
    Handle<T> view;
    Base::Disposable release;
};

}  // namespace Qev::Qaz::Game::Views
