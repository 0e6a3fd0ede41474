#pragma once

#include "match/presentation/view_controller.h"

namespace Qev::Qaz::Game::Views {

class ICustomerViewGroupController;
class IWorldWareSlotController;
class IWorldWareTransitionController;

/// Finds the controller that shows a slot, a slot's unit, a ware, a customer's unit or a flight, by its id.
class IViewControllerCollection {
public:
    virtual ~IViewControllerCollection() = default;

    /// Throws where `Find` gives null.
    virtual std::shared_ptr<IViewController> Get(int32_t entityId) const = 0;
    virtual std::shared_ptr<IViewController> Find(int32_t entityId) const = 0;
};

class ViewControllerCollection final : public IViewControllerCollection {
public:
    ViewControllerCollection(WorldProperty world, std::shared_ptr<IWorldWareSlotController> wareSlots,
                             std::shared_ptr<ICustomerViewGroupController> customerSlots,
                             std::shared_ptr<IWorldWareTransitionController> transitions);

    std::shared_ptr<IViewController> Get(int32_t entityId) const override;
    std::shared_ptr<IViewController> Find(int32_t entityId) const override;

private:
    WorldProperty _world;
    std::shared_ptr<IWorldWareSlotController> _wareSlots;
    std::shared_ptr<ICustomerViewGroupController> _customerSlots;
    std::shared_ptr<IWorldWareTransitionController> _transitions;
};

}  // namespace Qev::Qaz::Game::Views
