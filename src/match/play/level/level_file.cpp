/*
 * Loads the board scenes one after another, builds a level from each and encodes them all as one
 * JSON text.
 */
#include "match/play/level/level_file.h"

#include "engine/assets/resources.h"
#include "foundation/json/content/game_codecs.h"
#include "match/play/level/level_design.h"
#include "match/simulation/registration.h"

namespace Qev::Qaz::Gameplay {

std::string BuildLevelFile() {
    RegisterMatchSimulationTypes();
    RegisterLevelDesignTypes();

    Base::Map<std::string, LevelData> levels;
    for (const std::string& path : Engine::Resources::List("scenes", ".yaml")) {
        const std::string name = std::filesystem::path(path).stem();
        if (!name.starts_with("Board")) continue;

        const auto scene = Engine::LoadScene(name);
        for (SlotGrid* grid : scene->FindComponents<SlotGrid>()) grid->Rebuild();
        const auto builders = scene->FindComponents<LevelDataBuilder>();
        // The first builder of the scene makes the level, which is filed under the scene's own
        // name. It holds no handles, so it outlives the unloading that follows.
        levels.Add(scene->name(), Base::At(builders, 0)->BuildLevelData());
        Engine::Stage::Current().UnloadScene(*scene);
    }
    return JSON::MakeRootCodec()->Encode(levels, nullptr) + "\n";
}

}  // namespace Qev::Qaz::Gameplay
