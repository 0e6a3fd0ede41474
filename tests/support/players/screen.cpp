#include "support/players/screen.h"

#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/pointer.h"
#include "match/play/contract/names.h"
#include "match/play/hub/hud_hub.h"
#include "match/presentation/camera.h"
#include "match/presentation/scene_handle.h"

namespace Testing::Screen {
namespace {

namespace Play = Qev::Qaz::Gameplay;
namespace Views = Qev::Qaz::Game::Views;

Spot At(Engine::Vector3 worldPoint) {
    const auto scene = Match()->Resolve<Views::IGameplaySceneHandle>();
    return scene->cameraView()->cameraMain()->WorldToScreenPoint(worldPoint).xy();
}

std::optional<Spot> SpotOf(int32_t id, Play::AnimationSlotType type) {
    if (type == Play::AnimationSlotType::Consumable) return Consumable(id);
    return type == Play::AnimationSlotType::Customer ? Customer(id) : Slot(id);
}

}  // namespace

std::vector<Engine::Button*> ReachableButtons() {
    std::vector<Engine::Button*> buttons = Engine::Stage::Current().FindComponents<Engine::Button>();
    std::erase_if(buttons, [](const Engine::Button* button) {
        if (!button->IsInteractable()) return true;
        const Engine::SceneObject* hit = Engine::EventSystem::Raycast(Spot(*button).point()).object;
        return !hit || hit->GetComponentInParent<Engine::Button>() != button;
    });
    return buttons;
}

std::string Describe() {
    std::string text = Match() ? "In a match, with the buttons:" : "In the menus, with the buttons:";
    for (const Engine::Button* button : ReachableButtons()) text += " " + button->sceneObject().name();
    return text;
}

bool ShowsAnError() { return AppDriver::IsShown("FatalError"); }

std::shared_ptr<Vyx::DI::IScope> Match() { return Views::GamePlayContainerPleaseDeleteMe::DIScope(); }
const Sim::IReadOnlyWorld& World() { return *Match()->Resolve<Play::WorldProperty>().value(); }
Spot Slot(int32_t slotId) { return At(World().GetSlot(slotId).position.To<Engine::Vector3>()); }

Spot Customer(int32_t place) {
    return At(World().levelManager().GetCustomerDragAndDropCenter(place).To<Engine::Vector3>());
}

std::optional<Spot> Consumable(int32_t index) {
    const auto position = Match()->Resolve<Play::IHudModel>()->GetConsumablePosition(index);
    if (!position) return std::nullopt;
    const auto* canvas = AppDriver::Find("HUD").GetComponentInParent<Engine::Canvas>();
    return Engine::RectUtility::WorldToScreenPoint(Base::Deref(canvas).worldCamera(), *position);
}

std::optional<Gesture> Guide() {
    const auto hud = Match()->Resolve<Play::IHudModel>();
    if (hud->mergeAnimEnabled()) {
        const Play::MergeAnimInfo merge = hud->mergeAnimInfo();
        // From a slot to itself, it asks for taps (on a pest).
        if (merge.slot1 == merge.slot2) return Gesture{Slot(merge.slot1), std::nullopt};
        return Gesture{Slot(merge.slot1), Slot(merge.slot2)};
    }
    if (hud->sellAnimEnabled()) {
        return Gesture{Slot(hud->sellAnimInfo().itemSlotId), Customer(hud->sellAnimInfo().customerSlotIndex)};
    }
    if (hud->tapAnimEnabled()) return Gesture{Slot(hud->tapAnimInfo().itemSlotId), std::nullopt};
    if (hud->genericAnimEnabled()) {
        const Play::GenericAnimInfo guide = hud->genericAnimInfo();
        const std::optional<Spot> from = SpotOf(guide.fromSlotId, guide.fromSlotType);
        const std::optional<Spot> to = SpotOf(guide.toSlotId, guide.toSlotType);
        if (from && to) return Gesture{*from, *to};
    }
    return std::nullopt;
}

}  // namespace Testing::Screen
