/*
 * Adds a post-processing manager to the main camera when the scene carries settings for one, and
 * keeps one process-wide reference to the running match's scope. The static accessors lock that
 * reference on each call and resolve their services from it. SetDIScope therefore has to run
 * before World or SoundManager is used.
 */
#include "match/presentation/scene_handle.h"

#include "base/reflection/describe.h"
#include "engine/render/camera.h"
#include "foundation/di/container.h"
#include "graphics/postprocess/post_process_manager.h"
#include "match/presentation/sound/sound_manager.h"

namespace Qev::Qaz::Game::Views {
namespace {

// Weak, so publishing a match does not prolong its life: once the owner drops the scope, DIScope
// returns null.
std::weak_ptr<Vyx::DI::IScope> publishedScope;

}  // namespace

void ScenePostProcessSettings::Describe() {
    DESCRIBE_CLASS("Qev.Qaz.Game.Views", ScenePostProcessSettings)
        .Field("composer", &Self::_composer)
        .Field("configuration", &Self::_configuration);
}

PostProcessViewController::PostProcessViewController(const std::shared_ptr<IGameplaySceneHandle>& sceneHandle) {
    const auto settings = sceneHandle->postProcessSettings();
    if (!settings) return;
    const auto rig = sceneHandle->cameraView();

    const auto manager = std::make_shared<Lumaro::PostProcessManager>();
    // Stays off until the shader, the configuration and the cameras are in place. The back camera
    // is optional.
    manager->SetEnabled(false);
    manager->composeShader = settings->composer();
    manager->defaultConfiguration = settings->configuration();
    manager->captureDepth = false;
    manager->depthBits = 16;
    rig->cameraMain()->sceneObject().AddComponent(manager);
    if (const auto back = rig->cameraBack()) manager->AttachCameraToPostProcess(*back);
    manager->SetEnabled(true);
}

std::shared_ptr<Vyx::DI::IScope> GamePlayContainerPleaseDeleteMe::DIScope() { return publishedScope.lock(); }

void GamePlayContainerPleaseDeleteMe::SetDIScope(const std::shared_ptr<Vyx::DI::IScope>& scope) {
    publishedScope = scope;
}

WorldProperty GamePlayContainerPleaseDeleteMe::World() { return Base::Deref(DIScope()).Resolve<WorldProperty>(); }

std::shared_ptr<ISoundManager> GamePlayContainerPleaseDeleteMe::SoundManager() {
    return Base::Deref(DIScope()).Resolve<ISoundManager>();
}

}  // namespace Qev::Qaz::Game::Views
