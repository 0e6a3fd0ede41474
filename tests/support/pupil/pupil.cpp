/*
 * Plays through the tutorials of a running match by polling the HUD's model and answering with
 * drags and taps. `FollowTutorials` waits for a message and hands it to `ObeyTutorial`, which asks
 * `GuidedDrag` for a drag, turns its ends into points with `SpotOf`, and otherwise taps the
 * message on. The message's template is the one sign of progress: a change of it means that the
 * step was done.
 */
#include "support/pupil/pupil.h"

#include "engine/render/camera.h"
#include "foundation/di/factories.h"
#include "match/play/hub/hud_hub.h"
#include "match/presentation/scene_handle.h"

namespace Testing {
namespace {

using namespace std::chrono_literals;
using namespace Qev::Qaz::Gameplay;
namespace Views = Qev::Qaz::Game::Views;

std::shared_ptr<Vyx::DI::IScope> Match() { return Views::GamePlayContainerPleaseDeleteMe::DIScope(); }

// A consumable must be on the bar, as `value()` throws without a position. The other types are
// points of the world, seen through the match's camera.
Spot SpotOf(AnimationSlotType type, int32_t id) {
    if (type == AnimationSlotType::Consumable) {
        return Match()->Resolve<IHudModel>()->GetConsumablePosition(id).value().xy();
    }
    const WorldPtr world = Match()->Resolve<WorldProperty>().value();
    const auto point = type == AnimationSlotType::Ware ? world->GetSlot(id).position
                                                       : world->levelManager().GetCustomerDragAndDropCenter(id);
    const auto camera = Match()->Resolve<Views::IGameplaySceneHandle>()->cameraView()->cameraMain();
    return camera->WorldToScreenPoint(point.To<Engine::Vector3>()).xy();
}

// Brings the three kinds of drag into one form, a generic one first, then a sale, then a merge.
std::optional<GenericAnimInfo> GuidedDrag() {
    using enum AnimationSlotType;
    const auto hub = Match()->Resolve<IHudModel>();
    if (hub->genericAnimEnabled()) return hub->genericAnimInfo();
    if (hub->sellAnimEnabled()) {
        return GenericAnimInfo{hub->sellAnimInfo().itemSlotId, Ware, hub->sellAnimInfo().customerSlotIndex, Customer};
    }
    // From a slot to itself, it is a hint to tap a pest, which no message waits for.
    const MergeAnimInfo merge = hub->mergeAnimInfo();
    if (!hub->mergeAnimEnabled() || merge.slot1 == merge.slot2) return std::nullopt;
    return GenericAnimInfo{merge.slot1, Ware, merge.slot2, Ware};
}

}  // namespace

std::string TutorialMessage() { return Match() ? Match()->Resolve<IHudModel>()->tutorialMessageTemplate() : ""; }

bool ObeyTutorial(AppDriver& app) {
    const std::string shown = TutorialMessage();
    if (const auto drag = GuidedDrag()) {
        app.Advance(500ms);
        // The ends are located after the pause, so they fit where things stand by then.
        app.Drag(SpotOf(drag->fromSlotType, drag->fromSlotId), SpotOf(drag->toSlotType, drag->toSlotId));
    } else {
        app.Tap(app.WaitFor("Continue/TapHint"));
    }
    return app.AdvanceUntil([&] { return TutorialMessage() != shown; }, 3s);
}

// `patience` starts anew for each message. One that would not go away ends the loop, and is the
// last name in the list.
std::vector<std::string> FollowTutorials(AppDriver& app, Base::TimeSpan patience) {
    std::vector<std::string> seen;
    while (app.AdvanceUntil([] { return !TutorialMessage().empty(); }, patience)) {
        seen.push_back(TutorialMessage());
        if (!ObeyTutorial(app)) break;
    }
    return seen;
}

}  // namespace Testing
