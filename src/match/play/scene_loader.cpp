/*
 * Loads the shop background and the one or two scenes of a mission, and hands them out as one
 * handle that also owns their unloading. The background is awaited first, then the level design
 * scene and the environment are put on the stage. Views are looked up in the environment only, and
 * the level data travels along in the handle.
 */
#include "match/play/scene_loader.h"

#include "content/records/missions/missions.h"
#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "services/sdk/crash_reporter.h"

namespace Qev::Qaz::Gameplay {
namespace {

using namespace Game::Views;

class GameplaySceneHandler final : public IGameplaySceneHandle, public WithCompositeDisposable {
public:
    // Only the camera rig is required. The other lookups take the first match or leave null, so a
    // user of the handle must allow for a scene without them.
    GameplaySceneHandler(const Engine::Scene& environment, LevelData levelData)
        : _cameraView(GameplaySceneLoader::GetSingleObjectFromScene<GameplayCameraView>(environment, false)),
          _boardView(GameplaySceneLoader::GetSingleObjectFromScene<IBoardView>(environment, false)),
          _shadows(GameplaySceneLoader::GetSingleObjectFromScene<ISceneShadowSettings>(environment, false)),
          _postProcess(GameplaySceneLoader::GetSingleObjectFromScene<IScenePostProcessSettings>(environment, false)),
          _levelData(std::move(levelData)) {
        if (!_cameraView) throw Base::InvalidDataException("Scene '" + environment.name() + "' has no camera rig.");
    }

    Handle<IGameplayCameraView> cameraView() const override { return _cameraView; }
    const LevelData& levelData() const override { return _levelData; }
    Handle<IBoardView> boardView() const override { return _boardView; }
    Handle<ISceneShadowSettings> shadowSettings() const override { return _shadows; }
    Handle<IScenePostProcessSettings> postProcessSettings() const override { return _postProcess; }

private:
    Handle<IGameplayCameraView> _cameraView;
    Handle<IBoardView> _boardView;
    Handle<ISceneShadowSettings> _shadows;
    Handle<IScenePostProcessSettings> _postProcess;
    LevelData _levelData;
};

Base::Disposable MakeUnloader(std::shared_ptr<Engine::Scene> scene, std::shared_ptr<ICrashReporter> crashReporter,
                              Handle<SceneObject> background = nullptr) {
    return Base::Disposable::Create([=] {
        // The captured pointer keeps the scene object alive, so its name can still be read after
        // unloading. A start line without its finish line tells which scene was being unloaded
        // when things broke off.
        crashReporter->Log("Unload start scene:" + scene->name());
        Engine::DestroyImmediate(background);
        // By now the scene may have been unloaded already, or the whole stage may be gone.
        if (scene->isLoaded() && Engine::Stage::Exists()) Engine::Stage::Current().UnloadScene(*scene);
        crashReporter->Log("Unload finish scene:" + scene->name());
    });
}

}  // namespace

std::shared_ptr<Engine::Scene> GameplaySceneLoader::LoadSceneByName(const std::string& sceneName) {
    const auto loaded = Engine::Stage::Current().FindScene(sceneName);
    return loaded ? loaded : Engine::LoadScene(sceneName);
}

Async::Task<std::shared_ptr<IGameplaySceneHandle>> GameplaySceneLoader::LoadScene(
    const MissionRef* missionRef, LevelData levelData, std::shared_ptr<ICrashReporter> crashReporter) {
    // The mission record is read again after this wait, so it must outlive the load and not just
    // the call.
    const Handle<IShopBackgroundView> background =
        co_await _backgroundFactory(Base::Deref(missionRef).regionRef, levelData);
    const Handle<SceneObject> backgroundObject = background.entity() ? &background.entity()->sceneObject() : nullptr;

    Engine::Stage& stage = Engine::Stage::Current();
    const auto levelDesign = LoadSceneByName(missionRef->ldSceneName);
    stage.SetActiveScene(*levelDesign);
    // An empty sceneName means that one scene serves both roles; it then gets a single unloader
    // below.
    const auto environment = missionRef->sceneName.empty() ? levelDesign : LoadSceneByName(missionRef->sceneName);

    const auto handler = std::make_shared<GameplaySceneHandler>(*environment, std::move(levelData));
    handler->Add(MakeUnloader(levelDesign, crashReporter, backgroundObject));
    if (environment != levelDesign) handler->Add(MakeUnloader(environment, crashReporter));

    // This needs the rig that the handler has found, and it comes before the activation so that
    // the background does not appear without its camera.
    background->canvas()->SetWorldCamera(handler->cameraView()->cameraBack());
    backgroundObject->SetActive(true);
    stage.SetActiveScene(*environment);
    co_return handler;
}

}  // namespace Qev::Qaz::Gameplay
