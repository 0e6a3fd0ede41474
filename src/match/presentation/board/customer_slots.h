#pragma once

#include "base/rx/collections.h"
#include "match/presentation/board/board_services.h"
#include "match/presentation/board/customer_view.h"
#include "match/presentation/view_controller.h"

namespace Qev::Qaz::Game::Views {

/// Lends a view that stands at its place and shows the customer.
struct CustomerViewFactory : std::function<Pooled<ICustomerView>(const CustomerRef&, int32_t slotIndex)> {
    using function::function;
};

class ICustomerViewController : public IDropViewController, public IViewController, public virtual Base::IDisposable {};

/// Mirrors one place at the counter, and turns what is dropped on its customer into commands.
class CustomerViewController final : public ICustomerViewController,
                                     public IHoverHandler,
                                     public WithCompositeDisposable {
public:
    CustomerViewController(int32_t customerSlotIndex, BoardServices services, CustomerViewFactory customerViewFactory);

    static CustomerViewAnimationPhase PhaseOf(const CustomerSlotState& slot);
    /// The other place whose arrival the customer at `ownIndex` makes way for, or -1.
    static int32_t OtherEntering(const std::vector<CustomerSlotState>& slots, int32_t ownIndex);

    /// The customer's chest.
    Vector3 position() const override;
    bool isHighlighted() const override { return false; }
    bool CanAcceptDrop(const DragUserData& userData) const override;
    void AcceptDrop(const DragUserData& userData) override;
    void RejectDrop(const DragUserData& userData) override;
    /// The drop area is the HUD's, which reports the pointer to the hub.
    bool IsUnderDrag(Vector3 dragPosition) const override;
    void StartHover(const DragData& dragData) override;
    void StopHover() override;

private:
    const CustomerSlotState& slot() const { return Base::At(_services.now().state().customerSlots, _slotIndex); }
    void ShowCustomer(const CustomerRef* customer);
    void ShowPhase(CustomerViewAnimationPhase phase);
    void Sell(const WareState& ware);
    /// Why the rules would not spend the consumable on this customer; nothing when they would.
    std::optional<RefusedConsumable> ConsumableRefusalOf(const ConsumableDragData& dragged) const;

    int32_t _slotIndex;
    BoardServices _services;
    CustomerViewFactory _customerViewFactory;
    Handle<ICustomerView> _view;
    Base::SerialDisposable _viewRelease;
};

struct CustomerViewControllerFactory
    : std::function<std::shared_ptr<ICustomerViewController>(int32_t customerSlotIndex)> {
    using function::function;
};

class ICustomerViewGroupController {
public:
    virtual ~ICustomerViewGroupController() = default;

    virtual std::vector<std::shared_ptr<ICustomerViewController>> GetAllControllers() const = 0;
    /// Throws for an unknown place.
    virtual std::shared_ptr<ICustomerViewController> GetController(int32_t slotIndex) const = 0;
};

/// Keeps a controller for each place at the counter.
class CustomerSlotViewController final : public ICustomerViewGroupController, public WithCompositeDisposable {
public:
    CustomerSlotViewController(const WorldProperty& world, const CustomerViewControllerFactory& factory);

    std::vector<std::shared_ptr<ICustomerViewController>> GetAllControllers() const override;
    std::shared_ptr<ICustomerViewController> GetController(int32_t slotIndex) const override;

private:
    std::shared_ptr<Rx::IReadOnlyDictionary<int32_t, std::shared_ptr<ICustomerViewController>>> _controllers;
};

}  // namespace Qev::Qaz::Game::Views
