/*
 * Turns the id of something on the board into the controller that shows it, by searching the
 * current world afresh on each call. The world says where the id belongs, and the slot, customer
 * or flight controllers then supply the result. The kinds are tried in a fixed order, so the first
 * match wins.
 */
#include "match/presentation/board/view_controller_collection.h"

#include "match/presentation/board/customer_slots.h"
#include "match/presentation/board/flights.h"
#include "match/presentation/board/ware_slots.h"

namespace Qev::Qaz::Game::Views {

ViewControllerCollection::ViewControllerCollection(WorldProperty world,
                                                   std::shared_ptr<IWorldWareSlotController> wareSlots,
                                                   std::shared_ptr<ICustomerViewGroupController> customerSlots,
                                                   std::shared_ptr<IWorldWareTransitionController> transitions)
    : _world(std::move(world)),
      _wareSlots(std::move(wareSlots)),
      _customerSlots(std::move(customerSlots)),
      _transitions(std::move(transitions)) {}

std::shared_ptr<IViewController> ViewControllerCollection::Get(int32_t entityId) const {
    auto controller = Find(entityId);
    if (!controller) throw Base::NotSupportedException();
    return controller;
}

std::shared_ptr<IViewController> ViewControllerCollection::Find(int32_t entityId) const {
    const IReadOnlyWorld& world = *_world.value();
    const WorldState& state = world.state();
    if (state.slots.ContainsKey(entityId)) return _wareSlots->GetController(entityId);

    const std::optional<int32_t> place = world.TryFindCustomerSlotByUnitId(entityId);
    // A customer slot that is free is passed over, and the search goes on with the wares.
    if (place && !Base::At(state.customerSlots, *place).isFree()) return _customerSlots->GetController(*place);

    // The unit of a slot leads to the slot's controller, while the ware in it leads to the ware's
    // own controller.
    for (const auto& [slotId, slot] : state.slots) {
        if (slot->unitId == entityId) return _wareSlots->GetController(slotId);
        if (slot->wareState && slot->wareState->id == entityId) {
            return _wareSlots->GetController(slotId)->itemViewController();
        }
    }
    for (const WareTransitionState& flight : state.itemTransitions) {
        // A flight answers to its own id and to that of its ware: for flight 7 with ware 12, both
        // ids give the controller of flight 7. It is null while that flight has no controller, and
        // Get then throws.
        if (flight.id == entityId || flight.transitionedItemId == entityId) {
            return _transitions->FindTransitionView(flight.id);
        }
    }
    return nullptr;
}

}  // namespace Qev::Qaz::Game::Views
