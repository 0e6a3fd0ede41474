/*
 * Builds the shop behind the board from two templates: a background, and the region's content
 * placed under its canvas. The content is then furnished from the decor rules, with a level for
 * each marked slot and interiors switched by the total.
 */
#include "meta/screens/decor/shop_background.h"

#include "content/records/records.h"
#include "engine/ui/canvas.h"
#include "foundation/resources/resource_manager.h"
#include "meta/screens/decor/decor_scene.h"
#include "rules/play_rules.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using Engine::SceneObject;
using Game::Views::ShopBackgroundView;

const SceneObject& RequireTemplate(const std::string& path) {
    const SceneObject* found = ResourceManager::LoadTemplate(path);
    if (!found) Engine::Resources::ThrowMissing(path);
    return *found;
}

// Each marker needs a decor with its tag, or the build fails; a decor without a marker is accepted
// and still counts towards the total. Levels 3 and 2 switch on the interiors with atLevel up to 5.
// Inactive objects are searched too, so furnishings saved as switched off are found.
void Furnish(const SceneObject& content, const MissionRegionRef& region, const IDecorRules& rules) {
    const std::vector<const DecorRef*> decors = rules.GetListOfDecorsForRegion(&region);
    for (const DecorSlotMarker* marker : content.GetComponentsInChildren<DecorSlotMarker>(true)) {
        const auto decor =
            std::ranges::find_if(decors, [&](const DecorRef* each) { return each->slotTag == marker->name(); });
        if (decor == decors.end()) throw Base::InvalidOperationException("No decor has the slot tag " + marker->name());
        auto& slot = marker->sceneObject().AddComponent<Game::Views::ShowBackgroundSlot>();
        slot.decor = *decor;
        slot.level = rules.GetLevel(**decor);
    }

    int total = 0;
    for (const DecorRef* decor : decors) total += rules.GetLevel(*decor);
    for (const DecorInterior* interior : content.GetComponentsInChildren<DecorInterior>(true)) {
        interior->sceneObject().SetActive(total >= interior->atLevel);
    }
}

}  // namespace

ShopBackgroundView& BuildShopBackground(const MissionRegionRef* region, const Game::Simulation::LevelData& levelData,
                                        IPlayRules& rules) {
    const MissionRegionRef& shop = region ? *region : *Base::At(rules.missions().GetAllRegions(), 0);
    SceneObject& background = Engine::Instantiate(RequireTemplate(shop.backgroundViewPrefabPath));
    background.SetActive(false);
    try {
        const auto [x, y] = levelData.backgroundPosition;
        background.transform().SetPosition({x.ToFloat(), y.ToFloat(), 0});
        ShopBackgroundView& view = Base::Deref(background.GetComponent<ShopBackgroundView>());
        Furnish(Engine::Instantiate(RequireTemplate(shop.backgroundContentPath), &view.canvas()->transform()), shop,
                rules.decor());
        return view;
    } catch (...) {
        // The caller has not received the background yet, so it is destroyed here, along with any
        // content already placed under it.
        Engine::Destroy(&background);
        throw;
    }
}

}  // namespace Qev::Qaz::UI::Meta
