#pragma once

#include "engine/scene/stage.h"
#include "match/presentation/scene_handle.h"
#include "match/presentation/shop_background.h"

namespace Qev::Qaz {
class ICrashReporter;
}

namespace Qev::Qaz::Gameplay {

/// Puts the shop and the scenes of a mission on the stage.
class GameplaySceneLoader final : public Base::Object, public std::enable_shared_from_this<GameplaySceneLoader> {
public:
    explicit GameplaySceneLoader(Game::Views::ShopBackgroundViewFactory backgroundFactory)
        : _backgroundFactory(std::move(backgroundFactory)) {}

    /// Fails for a scene without a camera rig. What was loaded before a failure stays, and the next load reuses it.
    Async::Task<std::shared_ptr<Game::Views::IGameplaySceneHandle>> LoadScene(
        const MissionRef* missionRef, LevelData levelData, std::shared_ptr<ICrashReporter> crashReporter);

    /// Adds the scene to those on the stage, unless it is there already.
    static std::shared_ptr<Engine::Scene> LoadSceneByName(const std::string& sceneName);

    /// Both look only at active objects.
    template <class T>
    static std::vector<T*> GetAllObjectsFromScene(const Engine::Scene& scene) {
        return scene.FindComponents<T>();
    }
    /// The first, or null; with `throwIfNotSingle`, exactly one root object must have one.
    template <class T>
    static T* GetSingleObjectFromScene(const Engine::Scene& scene, bool throwIfNotSingle) {
        std::vector<T*> found;
        for (const Engine::SceneObject* root : scene.rootObjects()) {
            if (T* first = root->GetComponentInChildren<T>()) found.push_back(first);
        }
        if (throwIfNotSingle && found.size() != 1) {
            throw Base::InvalidOperationException("Scene '" + scene.name() + "' must have exactly one " +
                                                  Base::TypeOf<T>().name() + ".");
        }
        return found.empty() ? nullptr : found.front();
    }

private:
    Game::Views::ShopBackgroundViewFactory _backgroundFactory;
};

}  // namespace Qev::Qaz::Gameplay
