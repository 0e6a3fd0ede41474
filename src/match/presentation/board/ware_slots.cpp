/*
 * Runs the slots of the board: what lies in them, how they are highlighted, and what can be
 * dragged out of or dropped onto them. Each slot controller follows the world, swaps its borrowed
 * ware view when the kind of ware changes, and moves the slot view on the hub's drag events. A
 * drop is checked with CanAcceptDrop and then goes to AcceptDrop, which calls the gameplay
 * controller, or to RejectDrop, which reports why. The views are not changed by a drop itself;
 * they follow the next worlds.
 */
#include "match/presentation/board/ware_slots.h"

#include "content/records/records.h"
#include "engine/ui/pointer.h"
#include "match/presentation/board/view_factories.h"
#include "match/presentation/camera.h"
#include "match/presentation/sound/sound_manager.h"
#include "match/simulation/effects/effect_utility.h"
#include "ui/collections/managed_dictionary.h"

namespace Qev::Qaz::Game::Views {
namespace {

using WarePtr = std::shared_ptr<WareState>;

// Yields null while the slot is empty, so a subscriber has to filter or handle that.
Rx::Observable<WarePtr> WareOfSlot(const WorldProperty& world, int32_t slotId) {
    return world.Select([slotId](const WorldPtr& current) { return current->GetSlot(slotId).wareState; });
}

// A payload that isn't a ware has to be a consumable. The type goes along with the slot id because
// wares and consumables can use the same numbers.
RefusedMove RefusalOf(const DragUserData& userData) {
    if (const auto* ware = userData.As<WareSlotDragData>()) return {AnimationSlotType::Ware, ware->slotId};
    return {AnimationSlotType::Consumable, Base::Deref(userData.As<ConsumableDragData>()).slotId};
}

// Nothing sounds until the timer has passed silenceTimeSec; at exactly that time it is still
// silent. After that a moved ware sounds in any case, and one that wasn't moved sounds unless it
// was merged or silenced.
bool AppearsAudibly(const IReadOnlyWorld& world, const WareState& ware, const SfxConfigRef& sounds) {
    if (world.state().timer.time <= FixedPoint(sounds.silenceTimeSec)) return false;
    return ware.wasMoved || (!ware.wasMerged && !ware.wasSilenced);
}

}  // namespace

// The sound and the trap event belong to construction, so they happen at most once per controller.
// ShowWare makes a new controller when the kind of ware in a slot changes, and that is when they
// can come again.
WareViewController::WareViewController(Handle<WareView> wareView, int32_t playerIndex, int32_t slotId,
                                       const WorldProperty& world, const std::shared_ptr<ISoundManager>& soundManager,
                                       const GameConfigRef* gameConfig,
                                       const std::shared_ptr<Portable::IGameAnalytics>& analytics,
                                       const GameplayStartupParameters& parameters)
    : _wareView(std::move(wareView)) {
    const IReadOnlyWorld& now = *world.value();
    if (const WarePtr& ware = now.GetSlot(slotId).wareState) {
        const SfxConfigRef& sounds = Base::Deref(Base::Deref(gameConfig).sfxConfig);
        if (AppearsAudibly(now, *ware, sounds)) Vyx::SoundManager::PlaySound(soundManager.get(), sounds.spawn);
        if (now.IsHarmfulRef(ware->wareRef)) {
            const GridPosition cell = now.GetSlotGridPosition(slotId);
            analytics->LogGamePlayTrapSpawnedEvent(ware->wareRef->id.ToString(), cell.column, cell.row,
                                                   Base::Deref(parameters.matchContext).matchId);
        }
    }
    // Empty slots are filtered out here because the handlers in Animate dereference the ware
    // unchecked.
    if (parameters.selfIndex == playerIndex) Animate(WareOfSlot(world, slotId).WhereTrue());
}

void WareViewController::Animate(const Rx::Observable<WarePtr>& wares) {
    // The filter comes before the comparison, so tiers 1, 2, 2, 3 play the merge twice, for 2 and
    // for 3.
    wares.Select([](const WarePtr& ware) { return ware->wareRef->tier; })
        .Where([](int32_t tier) { return tier > 1; })
        .DistinctUntilChanged()
        .Subscribe([this] { _wareView->OnMerge(); })
        .AddTo(*this);
    // The comparison is by pointer: as long as the worlds keep the same state object, the ware
    // does not spawn again.
    wares.Where([](const WarePtr& ware) { return !ware->wasMoved; })
        .DistinctUntilChanged()
        .Subscribe([this] { _wareView->OnSpawn(); })
        .AddTo(*this);
    wares.Select([](const WarePtr& ware) { return ware->wareRef; })
        .DistinctUntilChanged()
        .Subscribe([this](const WareRef* wareRef) { _wareView->SetImage(wareRef->gameplayIcon); })
        .AddTo(*this);
}

// The size is read through the member _services, as the parameter has been moved from by then.
// This relies on _services being declared before _size, since members are initialized in the order
// of their declaration.
WareSlotViewController::WareSlotViewController(BoardServices services, Handle<WareSlotView> slotView, int32_t slotId,
                                               std::shared_ptr<WareViewFactory> wareViewFactory,
                                               WareViewControllerFactory wareViewControllerFactory,
                                               std::shared_ptr<IGameplayCameraTrackingSetting> cameraSettings,
                                               const GameplayConfigRef& configRef, int32_t selfPlayerIndex)
    : _services(std::move(services)),
      _slotView(std::move(slotView)),
      _slotId(slotId),
      _size(Base::At(_services.now().levelManager().slots(), slotId).size),
      _selfPlayerIndex(selfPlayerIndex),
      _wareViewFactory(std::move(wareViewFactory)),
      _wareViewControllerFactory(std::move(wareViewControllerFactory)),
      _cameraSettings(std::move(cameraSettings)) {
    _services.world.Subscribe([this](const WorldPtr& world) { MirrorSlot(*world); }).AddTo(*this);
    _services.hudModel->changed()
        .Subscribe([this] { _slotView->SetBoardHighlighted(_services.hudModel->boardHighlighted()); })
        .AddTo(*this);
    // The stream is reduced to the kind of ware, so worlds that change other things about the ware
    // keep its view and controller.
    WareOfSlot(_services.world, slotId)
        .Select([](const WarePtr& ware) { return ware ? ware->wareRef : nullptr; })
        .DistinctUntilChanged()
        .Subscribe([this](const WareRef* wareRef) { ShowWare(wareRef); })
        .AddTo(*this);
    // The ware view is on loan and its controller is held outside the composite, so both have to
    // be given up explicitly on disposal.
    OnDispose([this] { ShowWare(nullptr); });
    FollowDrags(configRef.buildingMergeUp);
}

// Runs for every world. The slot is drawn as an ally's when the board's player and the player at
// this device are on the same team, which includes their being the same player.
void WareSlotViewController::MirrorSlot(const IReadOnlyWorld& world) {
    const auto teamOf = [&](int32_t playerIndex) { return Base::At(world.players(), playerIndex).teamIndex; };
    const bool isAlly = teamOf(BoardPlayerIndex) == teamOf(_selfPlayerIndex);
    _slotView->UpdateBackground(world.levelManager().GetSlotData(_slotId).odd, isAlly, _size);
    _slotView->UpdateRotation(_cameraSettings->isReversed());
    const auto place = world.GetSlot(_slotId).position.To<Vector3>();
    if (position() != place) _slotView->transform().SetPosition(place);
}

// Clears the slot first and then fills it, so null just empties it. The ware's controller is
// disposed before its view is returned, because its subscriptions still call that view. The slot
// view is checked as it can be gone by the time of disposal.
void WareSlotViewController::ShowWare(const WareRef* wareRef) {
    if (_slotView) _slotView->SetBuildingView(nullptr);
    if (const auto previous = std::exchange(_itemViewController, nullptr)) previous->Dispose();
    std::exchange(_wareViewRelease, {}).Dispose();
    if (!wareRef) return;

    const auto [view, release] = _wareViewFactory->Create(*wareRef);
    _wareViewRelease = release;
    _itemViewController = _wareViewControllerFactory(view, BoardPlayerIndex, _slotId);
    _slotView->SetBuildingView(view);
}

// The hub carries the drags of the whole board, so each stream is narrowed by payload type and
// slot id. A consumable with the same slot id therefore does not move this ware.
void WareSlotViewController::FollowDrags(float lift) {
    const IHudCallbacks& hub = *_services.hudCallbacks;
    const RefusedMove ownWare{AnimationSlotType::Ware, _slotId};
    hub.onLessonRefusal.Where([ownWare](const RefusedMove& refused) { return refused == ownWare; })
        .Subscribe([this] { _slotView->Refuse(); })
        .AddTo(*this);
    DragsOf<WareSlotDragData>(hub.onBeginDrag, _slotId).Subscribe([this] { _slotView->StartDrag(); }).AddTo(*this);
    // A frame later, so that the slot still refuses its own ware while the drop is decided.
    DragsOf<WareSlotDragData>(hub.onEndDrag, _slotId)
        .DelayFrame(1)
        .Subscribe([this] { _slotView->StopDrag(); })
        .AddTo(*this);
    DragsOf<WareSlotDragData>(hub.onDrag, _slotId)
        .Subscribe([this, lift](const DragPtr& drag) { _slotView->Drag(LiftedPosition(*drag, lift)); })
        .AddTo(*this);
}

// Two questions are kept apart: whether the ware could move at all, and whether the HUD model
// currently allows this slot. LessonRefusal needs the difference.
bool WareSlotViewController::CanStartDrag() const {
    return CouldBeDragged() && _services.IsAllowed(_services.hudModel->mergeableSlotIds(), _slotId);
}

// Gives a refusal only when the allowed slots are the sole obstacle. An empty slot, an immovable
// ware or an inactive match gives none, as CouldBeDragged already fails there.
std::optional<RefusedMove> WareSlotViewController::LessonRefusal() const {
    // A press on a lesson's message is not meant for the board beneath it.
    if (Engine::EventSystem::IsPointerOverUi() || !CouldBeDragged() || CanStartDrag()) return std::nullopt;
    return RefusedMove{AnimationSlotType::Ware, _slotId};
}

bool WareSlotViewController::CouldBeDragged() const {
    const IReadOnlyWorld& world = _services.now();
    if (world.state().phase != WorldPhase::Active) return false;
    // A ware that is still gliding back can't be picked up again until it has arrived.
    if (!_slotView->sceneObject().activeSelf() || _slotView->IsMovingBack()) return false;
    const WareState* ware = WareIn(_slotId);
    return ware && !world.GetUnit(ware->id).Has(UnitBehaviourFlags::Immovable);
}

std::shared_ptr<const DragUserData> WareSlotViewController::CreateDragUserData() const {
    return std::make_shared<WareSlotDragData>(_slotId);
}

// An empty slot gives 0 as its target, and that value reaches both the refusal check and
// UseConsumable.
int32_t WareSlotViewController::consumableTarget() const {
    const WareState* ware = WareIn(_slotId);
    return ware ? ware->id : 0;
}

bool WareSlotViewController::CanAcceptDrop(const DragUserData& userData) const {
    // Keeps a ware from being dropped on the slot it came from. The view counts as away during the
    // drag and the glide, so this also turns down other drops until the ware is back.
    if (_slotView->IsDraggedOrMovingBack()) return false;
    if (!_services.IsAllowed(_services.hudModel->targetSlotIds(), _slotId)) return false;

    const IReadOnlyWorld& world = _services.now();
    if (const auto* ware = userData.As<WareSlotDragData>()) {
        // An empty slot takes a ware without asking CanMergeInfo; only an occupied one needs a
        // merge without an error.
        return world.IsSlotEmpty(_slotId) || !world.CanMergeInfo(BoardPlayerIndex, ware->slotId, _slotId).hasError;
    }
    const auto* consumable = userData.As<ConsumableDragData>();
    // A payload of neither kind is turned down.
    return consumable && !ConsumableRefusalOf(*consumable);
}

// An empty result means the consumable can be used here. CanAcceptDrop and RejectDrop both ask
// this, so the decision and the reason given for it come from one rule.
std::optional<RefusedConsumable> WareSlotViewController::ConsumableRefusalOf(const ConsumableDragData& dragged) const {
    const ConsumableRef& consumable = *_services.Consumable(dragged.slotId).consumable;
    const auto reason = EffectUtility::RefuseConsumable(consumable, _services.now(), consumableTarget());
    if (reason == EffectUtility::ConsumableRefusal::None) return std::nullopt;
    return RefusedConsumable{dragged.slotId, reason};
}

void WareSlotViewController::AcceptDrop(const DragUserData& userData) {
    RequireAcceptable(userData);
    const IHudCallbacks& hub = *_services.hudCallbacks;
    if (const auto* ware = userData.As<WareSlotDragData>()) {
        const SlotMerge merge{ware->slotId, _slotId};
        // The first event and the analytics come before Merge, while the world still has both
        // wares in their slots. For a move to an empty slot the second ware is null.
        hub.onSlotBeforeMerge.OnNext(merge);
        _services.analytics->LogItemMerge(WareIn(ware->slotId), WareIn(_slotId));
        _services.gameplayController->Merge(ware->slotId, _slotId);
        hub.onSlotMerge.OnNext(merge);
    } else if (const auto* consumable = userData.As<ConsumableDragData>()) {
        _services.gameplayController->UseConsumable(consumable->slotId, consumableTarget());
        hub.onConsumableUsedFromSlot.OnNext(consumable->slotId);
    }
}

// A ware dropped in vain is logged as a merge attempt too. A slot that isn't allowed takes
// precedence over the other reasons, so at most one refusal is sent. A ware that fails for another
// reason sends none.
void WareSlotViewController::RejectDrop(const DragUserData& userData) {
    if (const auto* ware = userData.As<WareSlotDragData>()) {
        _services.analytics->LogItemMerge(WareIn(ware->slotId), WareIn(_slotId));
    }
    if (!_services.IsAllowed(_services.hudModel->targetSlotIds(), _slotId)) {
        _services.hudCallbacks->onLessonRefusal.OnNext(RefusalOf(userData));
    } else if (const auto* consumable = userData.As<ConsumableDragData>()) {
        // Asked again since the drop can also have failed for another cause, such as a ware that
        // is away, and then there is no reason to send.
        if (const auto refusal = ConsumableRefusalOf(*consumable))
            _services.hudCallbacks->onConsumableRefusal.OnNext(*refusal);
    }
}

// The box has the same size on all three axes, so the depth of the dragged position counts as
// well.
bool WareSlotViewController::IsUnderDrag(Vector3 dragPosition) const {
    return Engine::Bounds{position(), Vector3::one * _size}.Contains(dragPosition);
}

WorldWareSlotController::WorldWareSlotController(const WorldProperty& world,
                                                 const WareSlotViewControllerFactory& slotFactory,
                                                 const std::shared_ptr<IHudModel>& hudModel) {
    // The controllers have to exist before the subscription below, whose handler looks slots up in
    // them.
    _controllers = Add(Vyx::RxMvvm::ToManagedReactiveDictionary(
        world.Select([](const WorldPtr& current) { return &current->state().slots; }),
        [](const auto& slot) { return slot.first; },
        [slotFactory](const auto& slot) { return slotFactory(slot.first); }));
    // StartWith puts an empty list in front, so the first real list already has a predecessor and
    // is highlighted in full.
    hudModel->highlightedSlots()
        .StartWith()
        .Pairwise()
        .Subscribe([this](const Rx::Pair<IdList>& lists) { MoveHighlights(lists.previous, lists.current); })
        .AddTo(*this);
}

// Gives back the whole old list and then takes the whole new one. From [1, 2] to [2, 3], slot 2 is
// released and taken again, which leaves its count of requests as it was. Ids without a controller
// are skipped.
void WorldWareSlotController::MoveHighlights(const IdList& from, const IdList& to) {
    for (const int32_t slotId : from) {
        if (const auto* slot = _controllers->Find(slotId)) (*slot)->DisableHighlight();
    }
    for (const int32_t slotId : to) {
        if (const auto* slot = _controllers->Find(slotId)) (*slot)->EnableHighlight();
    }
}

std::shared_ptr<IWareSlotViewController> WorldWareSlotController::GetController(int32_t slotId) const {
    return _controllers->At(slotId);
}

// Gives null for an unknown slot, so it suits callers that can't be sure the slot exists.
std::shared_ptr<IWareSlotViewController> WorldWareSlotController::FindController(int32_t slotId) const {
    return _controllers->entries().GetValueOrDefault(slotId);
}

std::vector<std::shared_ptr<WareSlotViewController>> WorldWareSlotController::GetAllControllers() const {
    return _controllers->entries().Values();
}

// The ware follows the slot property rather than the world, so _slot has to be declared, and with
// that initialized, before _ware. The unnamed parameters are accepted but play no part.
UnitSpawnBuildingBarController::UnitSpawnBuildingBarController(const WorldProperty& world, int32_t slotId, int32_t,
                                                               int32_t, Handle<WareView>)
    : _slot(
          Rx::ReadOnlyProperty<FieldSlot>::Following(
              world.Select([slotId](const WorldPtr& current) { return current->GetSlot(slotId); }), std::nullopt, true)
              .AddTo(*this)),
      _ware(Rx::ReadOnlyProperty<WarePtr>::Following(_slot.Select([](const FieldSlot& slot) { return slot.wareState; }),
                                                     std::nullopt, true)
                .AddTo(*this)) {}

}  // namespace Qev::Qaz::Game::Views
