/*
 * Declares the simulator that moves customers through the shop. Simulate drives the private
 * methods, which keep their progress in the world passed to them; the object itself holds only
 * configuration, interactions and the rule resolver.
 */
#pragma once

#include "match/simulation/customers/customer_rules.h"
#include "match/simulation/simulator.h"

namespace Qev::Qaz::Game::Simulation {

// DuplicateCustomer lets the search go on to the next in the queue, while NoVacantSpace ends it
// for this attempt.
enum class CustomerActivateOutcome { Success, NoVacantSpace, DuplicateCustomer };

/// Lets queued customers in, and takes each place through entering, waiting and leaving.
class Simulator_CustomerBehaviour final : public ISimulator {
public:
    Simulator_CustomerBehaviour(const GameplayConfigRef& config, const MissionRef& mission,
                                std::shared_ptr<const ICustomerRulesInteractionsProvider> interactions);

    void Simulate(IWorld& world, FixedPoint dt) override;

private:
    void WhenCostumerWaiting(IWorld& world, FixedPoint dt, int32_t slotId) const;
    void WhenCostumerGotAllItems(IWorld& world, int32_t slotId) const;
    void WhenPatienceRanOut(IWorld& world, int32_t slotId) const;
    /// Applies the visit's change of reputation and reports the visit.
    void Settle(IWorld& world, int32_t slotId, const ICustomerRules& rules, int32_t tips, bool isGenerous) const;
    void RestartTimer(IWorld& world, CustomerSlotState& place, FixedPoint elapsedTime) const;

    void TryToAddNewCustomer(IWorld& world, FixedPoint dt) const;
    void TryToCallNewCustomerIfQueueIsEmpty(WorldState& state) const;
    CustomerActivateOutcome TryActivateCustomer(const std::shared_ptr<CustomerBuyingData>& customer,
                                                IWorld& world) const;

    // Config and mission are held by reference and have to outlive the simulator.
    const CustomerConfigRef& _customerConfig;
    const MissionRef& _mission;
    std::shared_ptr<const ICustomerRulesInteractionsProvider> _interactions;
    // Built from `*_interactions`, so it must stay declared after that pointer, which must not be
    // null.
    CustomerRulesResolver _rulesResolver;
};

}  // namespace Qev::Qaz::Game::Simulation
