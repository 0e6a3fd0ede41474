/*
 * Turns one consumable slot of the world into what its button and tooltip show. Stock, cooldown,
 * icon and readiness are worked out anew from the current world each time one is published. Taps
 * and refusals arrive through commands and the HUD callbacks, and end in a drag or in a tooltip
 * being shown or hidden. The tooltip is found by a key of player and slot, and a shared flag that
 * follows the tooltip stream tells whether it is open.
 */
#include "match/hud/elements/consumables.h"

#include "content/records/records.h"

namespace Qev::Qaz::UI::Game {

namespace {

const ConsumableState& StateOf(const IReadOnlyWorld& world, int32_t playerIndex, int32_t consumableIndex) {
    return Base::At(Base::At(world.players(), playerIndex).consumables, consumableIndex);
}

// None gives a default id, which the tooltip's isRefused takes to mean that there is nothing to
// explain. A new refusal needs a case here, or it ends in the exception below.
Vyx::Localization::LocalizedStringId ReasonOf(ConsumableRefusal refusal) {
    switch (refusal) {
        case ConsumableRefusal::None: return {};
        case ConsumableRefusal::WrongTarget: return "LID_CONSUMABLE_REFUSED_TARGET";
        case ConsumableRefusal::NoRoom: return "LID_CONSUMABLE_REFUSED_ROOM";
        case ConsumableRefusal::NothingToActOn: return "LID_CONSUMABLE_REFUSED_IDLE";
        case ConsumableRefusal::NoWareToImprove: return "LID_CONSUMABLE_REFUSED_FINEST";
    }
    throw Base::NotSupportedException(Base::Format("Unhandled enum {0}", static_cast<int>(refusal)));
}

}  // namespace

ConsumableViewModel::ConsumableViewModel(WorldProperty world, int32_t playerIndex, int32_t consumableIndex,
                                         std::shared_ptr<ITooltipManager> tooltips, CameraHandle gameCamera,
                                         std::shared_ptr<IHudCallbacks> callbacks, std::shared_ptr<IHudModel> hud,
                                         int32_t selfPlayerIndex)
    : _world(std::move(world)),
      _selfPlayerIndex(selfPlayerIndex),
      _index(consumableIndex),
      _gameCamera(std::move(gameCamera)),
      _callbacks(std::move(callbacks)),
      _hud(std::move(hud)) {
    const ConsumableTooltipContext key(playerIndex, consumableIndex);
    _tooltip = tooltips->Observe(key);
    // Its button opens it and, like any tap, closes it again.
    _tooltip.Subscribe([isOpen = _isTooltipOpen](const TooltipPtr& tooltip) { *isOpen = tooltip != nullptr; })
        .AddTo(*this);
    // The flag is changed by the tooltip stream above and not here, so it also stays right when
    // something else closes the tooltip.
    _showTooltip
        .Subscribe([tooltips, key, isOpen = _isTooltipOpen] {
            if (*isOpen) {
                tooltips->Hide(key);
            } else {
                tooltips->Show(key);
            }
        })
        .AddTo(*this);
    _useConsumable.Subscribe([this] { _callbacks->onConsumableSelected.OnNext(_index); }).AddTo(*this);
    // The tooltip says why, in place of any tooltip that was open.
    _callbacks->onConsumableRefusal
        .Where([this](const Gameplay::RefusedConsumable& refused) { return refused.index == _index; })
        .Subscribe([this, tooltips, playerIndex, consumableIndex](const Gameplay::RefusedConsumable& refused) {
            // The reason is not part of the key, so hiding with this context also closes a tooltip
            // that was opened without a reason, and the one shown next carries the new reason.
            const ConsumableTooltipContext explained(playerIndex, consumableIndex, refused.reason);
            if (*_isTooltipOpen) tooltips->Hide(explained);
            tooltips->Show(explained);
            _refused.OnNext();
        })
        .AddTo(*this);
    // A press on an empty button starts no drag, so its tap opens the tooltip, which says that none is left.
    _explainIfEmpty.Where([this] { return state().count == 0; })
        .Subscribe([tooltips, key] { tooltips->Show(key); })
        .AddTo(*this);
}

// Passes the position on to the HUD model as well, where the flight of a collected consumable
// looks up its target by slot index. It has to be called again whenever the button moves.
void ConsumableViewModel::SetPosition(Vector3 position) {
    _position = position;
    _hud->RegisterConsumablePosition(position, _index);
}

// The reference points into the world that is current now, so fetch it again after a publication
// instead of keeping it.
const ConsumableState& ConsumableViewModel::state() const { return StateOf(*_world.value(), _selfPlayerIndex, _index); }

Rx::Observable<int> ConsumableViewModel::count() const {
    return _world.Select([this] { return state().count; });
}

// Going from 3 to 2 emits nothing, while going from 1 to 0 emits false.
Rx::Observable<bool> ConsumableViewModel::hasStock() const {
    return count().Select([](int count) { return count > 0; }).DistinctUntilChanged();
}

// Compares the unit records by pointer, so the path is looked up again when the slot gets another
// unit, not with every world.
Rx::Observable<std::string> ConsumableViewModel::icon() const {
    return _world.Select([this] { return Base::Deref(state().consumable).unitRef; })
        .DistinctUntilChanged()
        .Select([](const UnitRef* unit) -> std::string { return Base::Deref(unit).iconPath; });
}

Rx::Observable<float> ConsumableViewModel::fillRatio() const {
    return _world.Select([this] { return CooldownLeft(); });
}

// The share of the cooldown still to run, from 1 just after use down to 0 when ready. With a
// cooldown of 8 seconds and 2000 ms elapsed it is 1 - 2000 / 8000 = 0.75. An empty slot counts as
// fully covered, whatever its cooldown.
float ConsumableViewModel::CooldownLeft() const {
    const ConsumableState& stock = state();
    if (stock.count == 0) return 1;
    const float cooldownMS = Base::Deref(stock.consumable).cooldown * 1000;
    // Both times are in simulation milliseconds. The wrapping subtraction keeps the difference
    // right if the counter has overflowed between them.
    const auto elapsedMS =
        static_cast<float>(Base::WrappingSubtract(_world.value()->state().timestampSimMS, stock.timestampUsedMs));
    // The first test also keeps a cooldown of zero from reaching the division.
    return cooldownMS <= 0 || cooldownMS < elapsedMS ? 0 : 1 - elapsedMS / cooldownMS;
}

Rx::Observable<bool> ConsumableViewModel::canUse() const {
    return _world.Select([this] { return state().count > 0 && CooldownLeft() <= 0; });
}

Rx::Observable<bool> ConsumableViewModel::showIcon() const {
    // A drag that is null, has no data or carries something other than a consumable leaves this
    // icon visible. Only the slot index is captured, so the filter does not depend on this object.
    const auto isOther = [index = _index](const DragPtr& drag) {
        const auto* dragged = drag && drag->userData ? drag->userData->As<ConsumableDragData>() : nullptr;
        return !dragged || dragged->slotId != index;
    };
    // The end of any drag brings the icon back, without asking which slot it came from.
    return _callbacks->onBeginDrag.Select(isOther).Merge(_callbacks->onEndDrag.Select([] { return true; }));
}

Rx::Observable<bool> ConsumableViewModel::isHiglighted() const {
    return _hud->highlightedConsumables().Select(
        [index = _index](const IdList& highlighted) { return std::ranges::count(highlighted, index) > 0; });
}

// The message and the emptiness follow the world while the tooltip is open, but the refusal is
// fixed here. Another reason therefore needs a new tooltip.
ConsumableTooltipViewModel::ConsumableTooltipViewModel(int32_t playerIndex, int32_t consumableIndex,
                                                       const WorldProperty& world, ConsumableRefusal refusal)
    : _messageLid(world.Select([playerIndex, consumableIndex](const WorldPtr& current) {
          const ConsumableState& stock = StateOf(*current, playerIndex, consumableIndex);
          return Vyx::Localization::LocalizedStringId(Base::Deref(stock.consumable).tooltip);
      })),
      _isEmpty(world
                   .Select([playerIndex, consumableIndex](const WorldPtr& current) {
                       return StateOf(*current, playerIndex, consumableIndex).count == 0;
                   })
                   .DistinctUntilChanged()),
      _refusalLid(ReasonOf(refusal)) {}

}  // namespace Qev::Qaz::UI::Game
