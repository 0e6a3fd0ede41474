/*
 * Turns the selector's gestures into drags, drops and taps, and tells the HUD hub about them. A
 * selection makes one shared DragData, moves rewrite it in place and look for a willing target,
 * and the unselect ends it with a drop, a rejection or nothing. The drop assistance does not hear
 * the controller directly: it follows the same drag through the hub, and keeps the last motion for
 * the moment when the drag ends. That works because moves are published on the hub before the
 * release asks for a better target. Taps run on their own path and share no state with drags.
 */
#include "match/presentation/input/drag_and_drop.h"

#include "engine/animation/animator.h"
#include "engine/assets/resources.h"
#include "foundation/engine/math2d.h"
#include "match/presentation/board/consumables.h"
#include "match/presentation/board/customer_slots.h"
#include "match/presentation/board/ware_slots.h"
#include "services/devtools/debug_draw.h"

namespace Qev::Qaz::Game::Views {
namespace {

constexpr float TrailSeconds = 2;
// World units, since it multiplies a unit direction.
constexpr float TrailArrowLength = 20;

/// Null unless the target is a board slot with a ware in it.
const WareSlotViewController* AsOccupiedSlot(const DropView& target) {
    // A cast of a null pointer gives null, so an empty target needs no test of its own.
    const auto* slot = dynamic_cast<const WareSlotViewController*>(target.get());
    return slot && slot->itemViewController() ? slot : nullptr;
}

// Null both for an empty target and for one that does not react to hovering, so callers test just
// the result.
IHoverHandler* AsHoverHandler(const DropView& target) { return dynamic_cast<IHoverHandler*>(target.get()); }

}  // namespace

DragAndDropViewProvider::DragAndDropViewProvider(std::shared_ptr<IWorldWareSlotController> wareSlots,
                                                 std::shared_ptr<ICustomerViewGroupController> customerSlots,
                                                 std::shared_ptr<IWorldConsumableController> consumables)
    : _wareSlots(std::move(wareSlots)),
      _customerSlots(std::move(customerSlots)),
      _consumables(std::move(consumables)) {}

// An object that carries both components counts as a ware slot, because that one is asked for
// first.
std::shared_ptr<IDragViewController> DragAndDropViewProvider::FindDragView(const SceneObject& object) const {
    if (const auto* slot = object.GetComponent<WareSlotView>()) return _wareSlots->FindController(slot->slotId);
    if (const auto* item = object.GetComponent<ConsumableView>()) return _consumables->FindController(item->slotId);
    return nullptr;
}

// The order decides overlaps: the controller takes the first willing target, so a customer wins
// over a slot at the same place. The list is built anew on each call and shares ownership of its
// targets.
std::vector<DropView> DragAndDropViewProvider::GetAllDropViews() const {
    std::vector<DropView> targets;
    std::ranges::copy(_customerSlots->GetAllControllers(), std::back_inserter(targets));
    std::ranges::copy(_wareSlots->GetAllControllers(), std::back_inserter(targets));
    return targets;
}

TestMergeSupport::TestMergeSupport(const std::shared_ptr<IHudCallbacks>& hudCallbacks,
                                   std::shared_ptr<IDragAndDropViewProvider> viewProvider,
                                   std::shared_ptr<ILevelManager> levelManager,
                                   std::shared_ptr<Utils::DebugDraw> debugDraw)
    : _viewProvider(std::move(viewProvider)),
      _levelManager(std::move(levelManager)),
      _debugDraw(std::move(debugDraw)),
      _settings(Engine::Resources::Require<MergeSupportSettings>("MergeSupportSettings")) {
    // Dropping the previous drag here makes a press without a move leave the selected target as it
    // is. Starting from `startPos` lets the first motion be measured from the press and not from
    // where the last drag ended.
    hudCallbacks->onBeginDrag
        .Subscribe([this](const DragPtr& drag) {
            _drag = nullptr;
            _lastPosition = drag->startPos;
            _delta = Vector3::zero;
        })
        .AddTo(*this);
    hudCallbacks->onDrag.Subscribe([this](const DragPtr& drag) { OnMove(drag); }).AddTo(*this);
    const auto trail = hudCallbacks->onDrag.Select([](const DragPtr& drag) { return drag->position; });
    Add(_debugDraw->RegisterDynamic(trail, Engine::Color::magenta, TrailSeconds));
}

// Keeps the position by value, because the drag object is shared and the controller overwrites its
// position on the next move.
void TestMergeSupport::OnMove(const DragPtr& drag) {
    _drag = drag;
    // The exchange stores the new position and yields the old one, so the difference is new minus
    // old. From (1, 0, 0) to (4, 4, 0) the motion is (3, 4, 0), and `_delta` becomes (0.6, 0.8,
    // 0).
    const Vector3 motion = drag->position - std::exchange(_lastPosition, drag->position);
    // An event without motion keeps the earlier direction; a zero vector has none to normalise.
    if (Engine::Math::Approximately(motion.magnitude(), 0)) return;
    _delta = motion.normalized();
    _debugDraw->DrawLine(_lastPosition, _lastPosition + _delta * TrailArrowLength, Engine::Color::blue, TrailSeconds);
}

// Searches only when nothing is selected or when the selected slot holds a ware that refuses the
// drop. A customer, an empty slot or a willing ware is returned unchanged.
DropView TestMergeSupport::CheckForBetterVariants(DropView selectedDropView) const {
    if (!_drag) return selectedDropView;
    if (selectedDropView && (!AsOccupiedSlot(selectedDropView) || selectedDropView->CanAcceptDrop(*_drag->userData))) {
        return selectedDropView;
    }
    // Without a find, the refusing target goes back to the caller, which must therefore ask
    // `CanAcceptDrop` once more before it drops.
    const DropView better = Search();
    return better ? better : selectedDropView;
}

/// A slot that the layout does not hold is never on the way.
bool TestMergeSupport::LiesOnTheWay(const WareSlotViewController& slot) const {
    const auto* layout = _levelManager->FindSlotData(slot.slotId());
    if (!layout) return false;
    // The corners lie half the layout's size to either side of the slot's centre: a size of 2
    // around (5, 3) spans (4, 2) to (6, 4).
    const Vector2 half = Vector2::one * layout->size / 2;
    const Vector2 min = slot.position().xy() - half;
    const Vector2 max = slot.position().xy() + half;
    // The first corner is repeated at the end to close the outline.
    const std::array outline{min, Vector2{min.x, max.y}, max, Vector2{max.x, min.y}, min};
    // The tested stretch runs along the last direction, from behind the end point to ahead of it.
    // At (5, 0) with direction (0, 1), 1 backward and 3 forward, it goes from (5, -1) to (5, 3).
    // With no direction yet it shrinks to the point itself.
    return Utils::Math2D::PolygonTest(outline, (_lastPosition - _delta * _settings->backwardOffset).xy(),
                                      (_lastPosition + _delta * _settings->forwardOffset).xy());
}

// Needs `_drag`, which the caller has checked. Distance is measured from the slot's centre to the
// last position of the drag.
DropView TestMergeSupport::Search() const {
    DropView nearest;
    float nearestDistance = std::numeric_limits<float>::infinity();
    for (const DropView& target : _viewProvider->GetAllDropViews()) {
        const WareSlotViewController* slot = AsOccupiedSlot(target);
        if (!slot || !slot->CanAcceptDrop(*_drag->userData) || !LiesOnTheWay(*slot)) continue;
        const float distance = Vector3::Distance(slot->position(), _lastPosition);
        // The infinite start lets the first candidate win, and on a tie the earlier one stays: of
        // distances 3, 2 and 2 the second is chosen.
        if (distance >= nearestDistance) continue;
        nearest = target;
        nearestDistance = distance;
    }
    return nearest;
}

DragAndDropController::DragAndDropController(std::shared_ptr<IHudCallbacks> hudCallbacks,
                                             std::shared_ptr<IDragAndDropViewProvider> viewProvider,
                                             std::shared_ptr<IScreenSceneObjectSelector> selector,
                                             std::shared_ptr<IMergeSupport> mergeSupport)
    : _hudCallbacks(std::move(hudCallbacks)),
      _viewProvider(std::move(viewProvider)),
      _selector(std::move(selector)),
      _mergeSupport(std::move(mergeSupport)) {
    _selector->onSelect().Subscribe([this](const DragEvent& event) { Begin(event); }).AddTo(*this);
    _selector->onDrag().Subscribe([this](const DragEvent& event) { Move(event); }).AddTo(*this);
    _selector->onUnselect().Subscribe([this](bool isUserDrop) { End(isUserDrop); }).AddTo(*this);
}

// Asked at the press and again on each move, so a source that stops being ready in mid-drag is
// noticed.
std::shared_ptr<IDragViewController> DragAndDropController::FindReadySource(const DragEvent& event) const {
    const auto source = _viewProvider->FindDragView(*event.selected);
    return source && source->CanStartDrag() ? source : nullptr;
}

void DragAndDropController::Begin(const DragEvent& event) {
    const auto source = FindReadySource(event);
    if (!source) return AnswerRefusal(event);
    // Start and current position are the same at first; the release compares them to tell whether
    // the drag has moved.
    _drag = std::make_shared<DragData>(event.position, event.position, event.direction, source->CreateDragUserData());
    _hudCallbacks->onBeginDrag.OnNext(_drag);
}

void DragAndDropController::AnswerRefusal(const DragEvent& event) const {
    // Looked up again, because a null from `FindReadySource` does not tell a missing source from
    // one that is not ready.
    const auto view = _viewProvider->FindDragView(*event.selected);
    if (const auto refusal = view ? view->LessonRefusal() : std::nullopt)
        _hudCallbacks->onLessonRefusal.OnNext(*refusal);
}

void DragAndDropController::Move(const DragEvent& event) {
    if (!_drag) return;
    // Changed in place, so whoever holds the shared drag sees the new values too.
    _drag->position = event.position;
    _drag->direction = event.direction;
    if (!FindReadySource(event)) {
        // Clearing the selection by hand sends no unselect, so the drag has to be ended here as
        // well. Passing false keeps it from dropping anything.
        _selector->SetObjectSelectedManually(nullptr);
        End(false);
        return;
    }
    // The target is settled first, so that the acceptable mode and the drag event that follow
    // agree with it.
    Select(FindAcceptingTarget());
    _hudCallbacks->onDropAcceptableMode.OnNext(_selectedDropView != nullptr);
    _hudCallbacks->onDrag.OnNext(_drag);
}

DropView DragAndDropController::FindAcceptingTarget() {
    for (const DropView& target : _viewProvider->GetAllDropViews()) {
        if (!target->IsUnderDrag(_drag->position)) continue;
        // Noted before the question of acceptance, so that a refusing target can be told of the
        // rejection later. The loop goes on after a refusal, and a willing target further down the
        // list still wins.
        _currentDropView = target;
        if (target->CanAcceptDrop(*_drag->userData)) return target;
    }
    return nullptr;
}

// Staying on the same target returns early, which keeps a hover from restarting on every move. A
// target other than null needs a live `_drag`; null does not, and `End` relies on that, having
// already given the drag up.
void DragAndDropController::Select(DropView target) {
    if (target == _selectedDropView) return;
    if (IHoverHandler* previous = AsHoverHandler(_selectedDropView)) previous->StopHover();
    _selectedDropView = std::move(target);
    if (IHoverHandler* next = AsHoverHandler(_selectedDropView)) next->StartHover(*_drag);
}

void DragAndDropController::End(bool isUserDrop) {
    // The HUD notices the pointer over a customer only after the move that brought it there.
    if (isUserDrop && _drag && !_selectedDropView && _drag->position != _drag->startPos) Select(FindAcceptingTarget());
    // Taken out before anything is published, so a nested call to `End` finds no drag and returns.
    // A press that was refused also stops here.
    const DragPtr drag = std::exchange(_drag, nullptr);
    if (!drag) return;
    const DropView lastSeen = std::exchange(_currentDropView, nullptr);
    _hudCallbacks->onEndDrag.OnNext(drag);
    _hudCallbacks->onDropAcceptableMode.OnNext(false);

    // The selection must still stand at this point, so it is cleared only after the drop. A
    // cancelled drag has no target.
    const DropView target = isUserDrop ? _mergeSupport->CheckForBetterVariants(_selectedDropView) : nullptr;
    if (target && target->CanAcceptDrop(*drag->userData)) target->AcceptDrop(*drag->userData);
    Select(nullptr);
    // A rejection needs a release by the player with no target at all, over or after something
    // that was once under the drag.
    if (isUserDrop && !target && lastSeen) lastSeen->RejectDrop(*drag->userData);
}

UserTapController::UserTapController(const std::shared_ptr<IGameplayController>& gameplayController,
                                     const std::shared_ptr<IScreenSceneObjectSelector>& selector,
                                     const std::shared_ptr<IHudCallbacks>& hudCallbacks) {
    // Captures shared pointers by value, so both stay alive as long as the subscription does.
    const auto onTap = [gameplayController, hudCallbacks](const TapEvent& tap) {
        if (!tap.selected) return;
        if (const auto* slot = tap.selected->GetComponent<WareSlotView>()) {
            // The match gets the tap before the hub's listeners do.
            gameplayController->TapWareSlot(slot->slotId);
            hudCallbacks->onTap.OnNext(slot->slotId);
        } else if (const auto* consumable = tap.selected->GetComponent<ConsumableView>()) {
            hudCallbacks->onConsumableTap.OnNext(consumable->slotId);
        }
    };
    selector->onTap().Subscribe(onTap).AddTo(*this);
}

void DragAndDropAnimationView::DoDark() { animator->SetTrigger("dark"); }

void DragAndDropAnimationView::DoNormal() {
    // A "dark" still pending could otherwise darken the scene again after the return to normal.
    animator->ResetTrigger("dark");
    animator->SetTrigger("normal");
}

}  // namespace Qev::Qaz::Game::Views
