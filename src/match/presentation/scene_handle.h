#pragma once

#include "match/presentation/camera.h"
#include "match/presentation/highlight_views.h"

namespace Engine {
class Shader;
}

namespace Qev::Lumaro {
class PostProcessConfiguration;
}

namespace Vyx::DI {
class IScope;
}

namespace Qev::Qaz::Game::Views {

class IScenePostProcessSettings {
public:
    virtual ~IScenePostProcessSettings() = default;

    virtual std::shared_ptr<Engine::Shader> composer() const = 0;
    virtual Handle<Lumaro::PostProcessConfiguration> configuration() const = 0;
};

/// Asks for post-processing in the scene that carries it.
class ScenePostProcessSettings final : public Engine::Component, public IScenePostProcessSettings {
public:
    std::shared_ptr<Engine::Shader> composer() const override { return _composer; }
    Handle<Lumaro::PostProcessConfiguration> configuration() const override { return _configuration; }

    static void Describe();

private:
    std::shared_ptr<Engine::Shader> _composer;
    Handle<Lumaro::PostProcessConfiguration> _configuration;
};

class ISceneShadowSettings {
public:
    virtual ~ISceneShadowSettings() = default;

    virtual Engine::Color shadowColor() const = 0;
    virtual float shadowStrength() const = 0;
    virtual float shadowDepthBias() const = 0;
    /// Zero without a light.
    virtual Vector3 shadowLightDirection() const = 0;
};

/// How shadows fall in the scene that carries it.
class SceneShadowSettings final : public Engine::Component, public ISceneShadowSettings {
public:
    Handle<Engine::Transform> ShadowSourceLight;
    Engine::Color ShadowColor;
    float ShadowStrength = 1;
    float ShadowDepthBias = 0.01f;
    float GizmoScale = 1;

    Engine::Color shadowColor() const override { return ShadowColor; }
    float shadowStrength() const override { return ShadowStrength; }
    float shadowDepthBias() const override { return ShadowDepthBias; }
    Vector3 shadowLightDirection() const override {
        return ShadowSourceLight ? ShadowSourceLight->forward() : Vector3::zero;
    }
};

/// What a match needs of its loaded scenes. Disposing it unloads them.
class IGameplaySceneHandle : public virtual Base::IDisposable {
public:
    virtual Handle<IGameplayCameraView> cameraView() const = 0;
    virtual const LevelData& levelData() const = 0;
    // A scene may lack any of these.
    virtual Handle<IBoardView> boardView() const = 0;
    virtual Handle<ISceneShadowSettings> shadowSettings() const = 0;
    virtual Handle<IScenePostProcessSettings> postProcessSettings() const = 0;
};

/// Switches post-processing on for the match camera, if the scene asks for it.
class PostProcessViewController final : public WithCompositeDisposable {
public:
    explicit PostProcessViewController(const std::shared_ptr<IGameplaySceneHandle>& sceneHandle);
};

/// Lets the components of templates and animator states reach the running match.
class GamePlayContainerPleaseDeleteMe {
public:
    /// Null while no match is published.
    static std::shared_ptr<Vyx::DI::IScope> DIScope();
    /// The scope stays its owner's.
    static void SetDIScope(const std::shared_ptr<Vyx::DI::IScope>& scope);
    static bool IsReady() { return DIScope() != nullptr; }

    // Both throw unless a match is published.
    static WorldProperty World();
    static std::shared_ptr<ISoundManager> SoundManager();
};

}  // namespace Qev::Qaz::Game::Views
