#pragma once

#include "foundation/di/with_composite_disposable.h"
#include "match/simulation/contract/func_visitor.h"
#include "match/simulation/world/writable_world.h"

namespace Qev::Qaz::Game::Simulation {

/// How much patience a waiting customer has left.
enum class CustomerBuyingStage { NotWaiting = -1, Missed, Red, Yellow, Green };

/// The services that all customer rules share.
class ICustomerRulesInteractionsProvider {
public:
    virtual ~ICustomerRulesInteractionsProvider() = default;

    /// Both return the amount that took effect: 0 under a lock, or when the roll fails.
    virtual int32_t ApplyReputationChange(IWorld& world, int32_t amount, const CustomerRef* customer,
                                          int32_t chancePct) const = 0;
    virtual int32_t GiveTips(IWorld& world, int32_t playerIndex, int32_t tipAmount) const = 0;

    /// How many seconds a place stays in a mode.
    virtual FixedPoint GetThresholdTime(CustomerBehaviourMode currentMode,
                                        const CustomerBuyingData* buyingData) const = 0;
    /// A generous customer tips however long the wait was.
    virtual bool IsGenerous(const IReadOnlyWorld& world, int32_t playerIndex, int32_t customerSlotId) const = 0;
    virtual Base::Disposable LockTipsAllocation() = 0;
    virtual Base::Disposable LockReputationAllocation() = 0;
    virtual CustomerBuyingStage EvaluateCustomerBuyingStage(const IReadOnlyWorld& world,
                                                            int32_t customerSlotIndex) const = 0;
    virtual CustomerBehaviourMode EvaluateNextMode(CustomerBehaviourMode currentMode) const = 0;
};

/// Holds the tips and reputation locks for the whole of a mission that forbids them.
class CustomerRulesInteractionsProvider final : public ICustomerRulesInteractionsProvider,
                                                public WithCompositeDisposable {
public:
    CustomerRulesInteractionsProvider(const GameplayConfigRef& config, const MissionsRulesRef& missionRules);

    int32_t ApplyReputationChange(IWorld& world, int32_t amount, const CustomerRef* customer,
                                  int32_t chancePct) const override;
    int32_t GiveTips(IWorld& world, int32_t playerIndex, int32_t tipAmount) const override;
    FixedPoint GetThresholdTime(CustomerBehaviourMode currentMode, const CustomerBuyingData* buyingData) const override;
    bool IsGenerous(const IReadOnlyWorld& world, int32_t playerIndex, int32_t customerSlotId) const override;
    Base::Disposable LockTipsAllocation() override { return _tipLocks.Lock(); }
    Base::Disposable LockReputationAllocation() override { return _repLocks.Lock(); }
    CustomerBuyingStage EvaluateCustomerBuyingStage(const IReadOnlyWorld& world,
                                                    int32_t customerSlotIndex) const override;
    CustomerBehaviourMode EvaluateNextMode(CustomerBehaviourMode currentMode) const override;

private:
    /// Locked until every lock that it handed out has been disposed.
    class FunctionLock {
    public:
        Base::Disposable Lock();
        bool isLocked() const { return *_activeLocks > 0; }

    private:
        std::shared_ptr<int32_t> _activeLocks = std::make_shared<int32_t>(0);
    };

    const GameplayConfigRef& _config;
    FunctionLock _tipLocks;
    FunctionLock _repLocks;
};

/// A change of reputation, and its chance in percent.
struct ReputationChange {
    int32_t amount = 0;
    int32_t chancePct = 0;
};

/// What one kind of customer does when the order is complete or the time is up.
class ICustomerRules {
public:
    virtual ~ICustomerRules() = default;

    virtual void OrderComplete(IWorld& world, const CustomerBehaviourRef& behaviourRef, int32_t slotId) const = 0;
    virtual void TimerExpired(IWorld& world, const CustomerBehaviourRef& behaviourRef, int32_t slotId) const = 0;
    virtual bool EvaluateTipsAvailability(const IReadOnlyWorld& world, int32_t slotId) const = 0;
    virtual ReputationChange EvaluateReputationChange(const IReadOnlyWorld& world, int32_t slotId) const = 0;
    /// How the views show a customer's patience by these rules. A place shows what its rule record names.
    virtual CustomerTimePresenter TimerPresenter() const = 0;
};

/// Finds the rules that serve a rule record.
class ICustomerRulesResolver {
public:
    virtual ~ICustomerRulesResolver() = default;
    virtual std::shared_ptr<const ICustomerRules> ResolveRules(const CustomerBehaviourRef& ruleRef) const = 0;
};

class CustomerRulesResolver final : public ICustomerRulesResolver {
public:
    explicit CustomerRulesResolver(const ICustomerRulesInteractionsProvider& interactions);
    CustomerRulesResolver(const CustomerRulesResolver&) = delete;
    CustomerRulesResolver& operator=(const CustomerRulesResolver&) = delete;

    std::shared_ptr<const ICustomerRules> ResolveRules(const CustomerBehaviourRef& ruleRef) const override;

private:
    FuncVisitor<CustomerBehaviourRef, std::shared_ptr<const ICustomerRules>> _rules;
};

/// The record of the customer at a place; throws when the place is free.
const CustomerRef& CustomerAt(const IReadOnlyWorld& world, int32_t slotId);

}  // namespace Qev::Qaz::Game::Simulation
