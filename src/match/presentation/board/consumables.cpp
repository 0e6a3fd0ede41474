/*
 * Shows a consumable being dragged from the HUD's bar onto the board, and keeps one controller for
 * each of the first player's consumables. The HUD's hub reports presses and drags by slot index; a
 * controller picks out those of its own slot and passes them to its view, which shows the icon
 * from the start of a drag until it has moved back. Between drags each world update puts the view
 * at its place. Whether a drag may start is worked out from the current world and the tutorial's
 * lock.
 */
#include "match/presentation/board/consumables.h"

#include "content/records/records.h"
#include "engine/render/renderer.h"
#include "match/presentation/camera.h"
#include "match/presentation/input/selector.h"
#include "ui/collections/managed_dictionary.h"

namespace Qev::Qaz::Game::Views {

void ConsumableView::OnCreated() {
    DraggableView::OnCreated();
    _highlightViews = FindHighlightViews(*this);
    movableView->sceneObject().SetActive(false);
}

void ConsumableView::SetImage(std::shared_ptr<Engine::Sprite> sprite) { icon->sprite = std::move(sprite); }

void ConsumableView::StartDrag(Vector3 position) {
    if (isDragging()) return;
    // This has to come before `Drag`, which does nothing while `isDragging` is false.
    SetDragging(true);
    movableView->sceneObject().SetActive(true);
    Drag(position);
}

void ConsumableView::Drag(Vector3 position) {
    constexpr float Lift = 20;
    // Drag events outside a drag are dropped. Only x and y follow the pointer; z stays 20 below
    // that of the rest position, so a view resting at z 5 is held at -15 whatever z the event
    // carries.
    if (isDragging()) movableView->SetPosition({position.xy(), restPosition().z - Lift});
}

// The subscriptions capture a bare `this`, so each is tied to the controller with `AddTo(*this)`
// and ends with it.
ConsumableViewController::ConsumableViewController(BoardServices services, Handle<ConsumableView> consumableView,
                                                   int32_t slotId,
                                                   std::shared_ptr<IGameplayCameraTrackingSetting> cameraSettings,
                                                   const GameplayConfigRef& configRef,
                                                   std::shared_ptr<IScreenSceneObjectSelector> selector)
    : _services(std::move(services)), _consumableView(std::move(consumableView)), _slotId(slotId) {
    // Updates are skipped while the icon is in the hand or on its way back, so that the view is
    // not moved from under it.
    _services.world.Where([this] { return !_consumableView->IsDraggedOrMovingBack(); })
        .Subscribe([this, cameraSettings](const WorldPtr& world) {
            _consumableView->UpdateRotation(cameraSettings->isReversed());
            _consumableView->transform().SetPosition(
                world->levelManager().GetConsumablePosition(_slotId).To<Vector3>());
        })
        .AddTo(*this);
    _services.hudCallbacks->onConsumableSelected.Where([slotId](int32_t index) { return index == slotId; })
        .Subscribe([this, selector] { selector->SetObjectSelectedManually(&_consumableView->sceneObject()); })
        .AddTo(*this);
    FollowDrags(configRef.buildingMergeUp);
}

void ConsumableViewController::FollowDrags(float lift) {
    const IHudCallbacks& hub = *_services.hudCallbacks;
    DragsOf<ConsumableDragData>(hub.onBeginDrag, _slotId)
        .Subscribe([this](const DragPtr& drag) { _consumableView->StartDrag(drag->position); })
        .AddTo(*this);
    // The stop waits one frame, so the view still counts as dragged while the rest of the frame
    // handles the end of the drag.
    DragsOf<ConsumableDragData>(hub.onEndDrag, _slotId)
        .DelayFrame(1)
        .Subscribe([this] { _consumableView->StopDrag(); })
        .AddTo(*this);
    DragsOf<ConsumableDragData>(hub.onDrag, _slotId)
        .Subscribe([this, lift](const DragPtr& drag) { _consumableView->Drag(LiftedPosition(*drag, lift)); })
        .AddTo(*this);
}

bool ConsumableViewController::IsReady(const ConsumableState& stock) const {
    // The cooldown is in seconds and the timestamps in milliseconds: a cooldown of 5 for a
    // consumable used at 12000 makes it ready at 17000, and that very millisecond already counts.
    const float readyAtMs = stock.consumable->cooldown * 1000 + static_cast<float>(stock.timestampUsedMs);
    return stock.count > 0 && readyAtMs <= static_cast<float>(_services.now().state().timestampSimMS);
}

bool ConsumableViewController::CanStartDrag() const {
    return CouldBeDragged() && _services.IsAllowed(_services.hudModel->usableConsumableSlotIds(), _slotId);
}

std::optional<RefusedMove> ConsumableViewController::LessonRefusal() const {
    // A refusal is reported only when the tutorial's lock is the sole obstacle. An empty stock, a
    // running cooldown or an inactive match gives nothing.
    if (!CouldBeDragged() || CanStartDrag()) return std::nullopt;
    return RefusedMove{AnimationSlotType::Consumable, _slotId};
}

bool ConsumableViewController::CouldBeDragged() const {
    return _services.now().state().phase == WorldPhase::Active && IsReady(_services.Consumable(_slotId)) &&
           !_consumableView->IsMovingBack();
}

std::shared_ptr<const DragUserData> ConsumableViewController::CreateDragUserData() const {
    return std::make_shared<ConsumableDragData>(_slotId);
}

WorldConsumableController::WorldConsumableController(const WorldProperty& world,
                                                     const ConsumableViewControllerFactory& consumableItemFactory) {
    using Place = std::pair<int32_t, const ConsumableRef*>;
    // The place in the list is the key. `Count(list)` is taken before the list grows, so the first
    // entry gets 0, the next 1, and so on; these are the slot indices that drags and commands use.
    const auto places = world.Select([](const WorldPtr& current) {
        std::vector<Place> list;
        for (const ConsumableState& stock : Base::At(current->players(), BoardPlayerIndex).consumables) {
            list.emplace_back(Base::Count(list), stock.consumable);
        }
        return list;
    });
    _controllers = Add(Vyx::RxMvvm::ToManagedReactiveDictionary(
        places, [](const Place& place) { return place.first; },
        [consumableItemFactory](const Place& place) -> std::shared_ptr<IConsumableViewController> {
            return consumableItemFactory(place.first, Base::Deref(place.second));
        }));
}

std::shared_ptr<IConsumableViewController> WorldConsumableController::GetController(int32_t slotId) const {
    return _controllers->At(slotId);
}

std::shared_ptr<IConsumableViewController> WorldConsumableController::FindController(int32_t slotId) const {
    return _controllers->entries().GetValueOrDefault(slotId);
}

std::vector<std::shared_ptr<IConsumableViewController>> WorldConsumableController::GetAllControllers() const {
    return _controllers->entries().Values();
}

}  // namespace Qev::Qaz::Game::Views
