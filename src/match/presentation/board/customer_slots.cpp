/*
 * Follows the customers in the simulation and shows each through a view lent for the length of the
 * visit. Every controller watches one slot: a change of customer borrows or returns a view, a
 * change of phase starts an animation, and another's arrival is passed on too. In the other
 * direction, a ware or consumable dropped on the customer is checked against the current world and
 * becomes a command to the gameplay controller, with the HUD told first. A slot without a customer
 * has no view, so calls to the view are guarded.
 */
#include "match/presentation/board/customer_slots.h"

#include <numeric>

#include "content/records/records.h"
#include "match/simulation/effects/effect_utility.h"
#include "ui/collections/managed_dictionary.h"

namespace Qev::Qaz::Game::Views {
namespace {

/// The remaining percentages at which a customer grows restless, and then cross.
struct Thresholds {
    float restless = 0;
    float cross = 0;
};

// An empty slot has both thresholds at 0, and so does any entry the customer's rules leave out: a
// list with only 50 gives restless 50 and cross 0.
Thresholds GetThresholds(const CustomerSlotState& slot) {
    if (!slot.buyingData) return {};
    const auto& given = Base::Deref(Base::Deref(slot.buyingData->customerRef).customerRulesRef).timezoneThresholds;
    const auto at = [&](size_t index) { return index < given.size() ? static_cast<float>(given[index]) : 0; };
    return {at(0), at(1)};
}

}  // namespace

CustomerViewAnimationPhase CustomerViewController::PhaseOf(const CustomerSlotState& slot) {
    using Phase = CustomerViewAnimationPhase;
    const auto [restless, cross] = GetThresholds(slot);
    const float remaining = RemainingPercent(slot);
    switch (slot.customerBehaviorMode) {
        case CustomerBehaviourMode::Entering: return Phase::Entering;
        case CustomerBehaviourMode::AwaitingService:
            // A threshold belongs to the worse mood. With 60 and 25, a remaining 61 is good, 60 is
            // already mid, 26 is still mid and 25 is bad.
            if (remaining > restless) return Phase::WaitingGood;
            return remaining > cross ? Phase::WaitingMid : Phase::WaitingBad;
        case CustomerBehaviourMode::Leaving:
        // Only the first threshold counts on the way out: with 60 and 25, a customer who leaves at
        // 40 was waiting in the middle mood but leaves in the bad one.
        case CustomerBehaviourMode::Missing: return remaining > restless ? Phase::Leaving : Phase::LeavingBad;
    }
    return Phase::None;
}

int32_t CustomerViewController::OtherEntering(const std::vector<CustomerSlotState>& slots, int32_t ownIndex) {
    for (int32_t i = 0; i < Base::Count(slots); ++i) {
        // The first match wins. An arrival at place 0 always counts; one further along counts only
        // while the customer at place 0 awaits service. With place 2 entering, place 1 gets 2 if
        // place 0 is waiting, but -1 if place 0 is missing.
        if (i == ownIndex || slots[i].customerBehaviorMode != CustomerBehaviourMode::Entering) continue;
        if (i == 0 || slots[0].customerBehaviorMode == CustomerBehaviourMode::AwaitingService) return i;
    }
    return -1;
}

CustomerViewController::CustomerViewController(int32_t customerSlotIndex, BoardServices services,
                                               CustomerViewFactory customerViewFactory)
    : _slotIndex(customerSlotIndex),
      _services(std::move(services)),
      _customerViewFactory(std::move(customerViewFactory)) {
    const WorldProperty& world = _services.world;
    // This is subscribed ahead of the phase, so that an update bringing both a customer and their
    // entering has the view in place first. `ShowPhase` skips a missing view, and an unchanged
    // phase is not sent again.
    world.Select([this] { return slot().buyingData ? slot().buyingData->customerRef : nullptr; })
        .DistinctUntilChanged()
        .Subscribe([this](const CustomerRef* customer) { ShowCustomer(customer); })
        .AddTo(*this);
    world.Select([this] { return PhaseOf(slot()); })
        .DistinctUntilChanged()
        .Subscribe([this](CustomerViewAnimationPhase phase) { ShowPhase(phase); })
        .AddTo(*this);
    world.Select([this](const WorldPtr& current) { return OtherEntering(current->state().customerSlots, _slotIndex); })
        .DistinctUntilChanged()
        .Where([this](int32_t other) { return _view && other != -1; })
        .Subscribe([this](int32_t other) { _view->DoOtherEntering(other); })
        .AddTo(*this);
    // A controller that goes away in the middle of a visit still gives its view back.
    OnDispose([this] { ShowCustomer(nullptr); });
}

void CustomerViewController::ShowCustomer(const CustomerRef* customer) {
    if (!customer) {
        _viewRelease.Clear();
        _view = nullptr;
        return;
    }
    // The buying data is present here, because the customer was read from it.
    _services.analytics->LogBuyerRequest(*slot().buyingData);
    const Pooled<ICustomerView> lent = _customerViewFactory(*customer, _slotIndex);
    _view = lent.view;
    const Base::Disposable highlight =
        _services.hudModel->changed()
            .Select([this] {
                return HasFlag(_services.hudModel->GetCustomerSlotHighlights(_slotIndex),
                               CustomerSlotHighlight::Contents);
            })
            .DistinctUntilChanged()
            .Subscribe([view = _view](bool isHighlighted) { view->SetHighlighted(isHighlighted); });
    // The highlight subscription and the loan end together, so a returned view is no longer
    // highlighted for this slot. Setting them also releases the previous visit's, which happens
    // only after the new view was borrowed.
    _viewRelease.Set(Base::Disposable::Combine({highlight, lent.release}));
}

void CustomerViewController::ShowPhase(CustomerViewAnimationPhase phase) {
    if (!_view) return;
    switch (phase) {
        using enum CustomerViewAnimationPhase;
        case Entering: return _view->DoEntering(_services.now().state().timer.time);
        case WaitingGood: return _view->StartWaitingGood();
        case WaitingMid: return _view->StartWaitingMid();
        case WaitingBad: return _view->StartWaitingBad();
        case Leaving: return _view->DoLeaving();
        case LeavingBad: return _view->DoLeavingBad();
        case None: return;
    }
}

Vector3 CustomerViewController::position() const {
    return _services.now().levelManager().GetCustomerChestPosition(_slotIndex).To<Vector3>();
}

bool CustomerViewController::IsUnderDrag(Vector3) const {
    return _services.hudModel->customersUnderMouse().Contains(_slotIndex);
}

bool CustomerViewController::CanAcceptDrop(const DragUserData& userData) const {
    // `IsUnderDrag` ignores the position and asks the HUD, so an empty one will do.
    if (!IsUnderDrag({})) return false;
    const IReadOnlyWorld& world = _services.now();
    if (const auto* dragged = userData.As<WareSlotDragData>()) {
        const auto& ware = world.GetSlot(dragged->slotId).wareState;
        // The slot may hold no ware by now, and then there is nothing to sell.
        return ware && world.CanSell(_slotIndex, ware->id);
    }
    const auto* consumable = userData.As<ConsumableDragData>();
    return consumable && !slot().isFree() && slot().unitId != 0 && !ConsumableRefusalOf(*consumable);
}

// Callers check first that the slot's `unitId` is not 0, since the rules are asked about that
// unit.
std::optional<RefusedConsumable> CustomerViewController::ConsumableRefusalOf(const ConsumableDragData& dragged) const {
    const ConsumableRef& consumable = *_services.Consumable(dragged.slotId).consumable;
    const auto reason = EffectUtility::RefuseConsumable(consumable, _services.now(), slot().unitId);
    if (reason == EffectUtility::ConsumableRefusal::None) return std::nullopt;
    return RefusedConsumable{dragged.slotId, reason};
}

void CustomerViewController::AcceptDrop(const DragUserData& userData) {
    RequireAcceptable(userData);
    if (const auto* dragged = userData.As<WareSlotDragData>()) {
        Sell(*_services.now().GetSlot(dragged->slotId).wareState);
    } else if (const auto* consumable = userData.As<ConsumableDragData>()) {
        _services.hudCallbacks->onConsumableUsedFromSlot.OnNext(consumable->slotId);
        _services.gameplayController->UseConsumable(consumable->slotId, slot().unitId);
    }
    // A ware reaches the view twice, first through `AcceptOrderDrop` in `Sell` and then here; a
    // consumable comes only here.
    if (_view) _view->AcceptDrop();
}

void CustomerViewController::Sell(const WareState& ware) {
    const IReadOnlyWorld& world = _services.now();
    // Income and analytics are taken from the world as it stands before the offer is sent. An
    // income of 30 with a bonus of 5 is logged as 35.
    const SaleIncome sale = world.GetIncome(ware, slot());
    _services.analytics->LogItemSoldRequest(slot(), Base::Deref(ware.wareRef), Base::Deref(ware.wareQualityRef),
                                            world.state().timestampSimMS,
                                            Base::WrappingAdd(sale.income, sale.bonusIncome));
    _services.hudCallbacks->onItemSell.OnNext({ware.id, _slotIndex});
    _services.gameplayController->OfferCustomerItem(_slotIndex, ware.id);
    if (_view) _view->AcceptOrderDrop();
}

void CustomerViewController::RejectDrop(const DragUserData& userData) {
    // The range is tested before `slot()` looks the index up, as the number of slots can change
    // during a drag.
    if (_slotIndex < 0 || _slotIndex >= Base::Count(_services.now().state().customerSlots)) return;
    if (slot().customerBehaviorMode != CustomerBehaviourMode::AwaitingService) return;
    // The customer answers whatever they refuse in their own voice; a consumable's tooltip then says why, unheard.
    if (_view) _view->RejectDrop();
    if (userData.As<WareSlotDragData>()) _services.hudCallbacks->onOrderRefusal.OnNext(_slotIndex);
    const auto* consumable = userData.As<ConsumableDragData>();
    // The rules are asked only for a consumable over a customer with a unit. If they find no
    // reason to refuse, the HUD hears nothing.
    if (auto refusal = consumable && slot().unitId != 0 ? ConsumableRefusalOf(*consumable) : std::nullopt) {
        // A customer without a reject sound of their own leaves the refusal to the HUD's.
        refusal->isVoiced = _view && !Base::Deref(Base::Deref(slot().buyingData).customerRef).rejectOrderSfx.empty();
        _services.hudCallbacks->onConsumableRefusal.OnNext(*refusal);
    }
}

void CustomerViewController::StartHover(const DragData& dragData) {
    if (!CanAcceptDrop(*dragData.userData)) return;
    _services.hudCallbacks->OnCustomerHighlightOn.OnNext(_slotIndex);
    if (_view) _view->StartAcceptDrop();
}

void CustomerViewController::StopHover() {
    // This is sent even when `StartHover` declined to highlight, so listeners must accept an end
    // without a start.
    _services.hudCallbacks->OnCustomerHighlightOff.OnNext(_slotIndex);
    if (_view) _view->StopAcceptDrop();
}

CustomerSlotViewController::CustomerSlotViewController(const WorldProperty& world,
                                                       const CustomerViewControllerFactory& factory) {
    // Only a change in the number of slots rebuilds the list. A count of 3 gives 0, 1 and 2, each
    // serving both as key and as the factory's argument.
    const auto places = world.Select([](const WorldPtr& current) { return current->state().customerSlots.size(); })
                            .DistinctUntilChanged()
                            .Select([](size_t count) {
                                IdList indices(count);
                                std::iota(indices.begin(), indices.end(), 0);
                                return indices;
                            });
    _controllers = Add(Vyx::RxMvvm::ToManagedReactiveDictionary(places, std::identity(), factory));
}

std::vector<std::shared_ptr<ICustomerViewController>> CustomerSlotViewController::GetAllControllers() const {
    return _controllers->entries().Values();
}

std::shared_ptr<ICustomerViewController> CustomerSlotViewController::GetController(int32_t slotIndex) const {
    return _controllers->At(slotIndex);
}

}  // namespace Qev::Qaz::Game::Views
