/*
 * Decides how a customer's visit ends and what it earns. CustomerRulesResolver picks a rule object
 * by the class of the rule record; that object sets the place's mode and evaluates tips and
 * reputation. The interactions provider supplies the buying stage and mode times, and applies
 * coins and reputation unless they are locked. Rule objects keep no state of a visit, so one of
 * each kind serves all customers; progress lives in the world.
 */
#include "match/simulation/customers/customer_rules.h"

#include "content/database/required.h"
#include "content/records/shop_records.h"
#include "match/simulation/effects/casting.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

using Mode = CustomerBehaviourMode;
using Stage = CustomerBuyingStage;

/// Leaves when served or out of patience, tips only in the green zone, and likes the shop better the less the wait.
class DefaultCustomerRules : public ICustomerRules {
public:
    explicit DefaultCustomerRules(const ICustomerRulesInteractionsProvider& interactions)
        : _interactions(interactions) {}

    // Sets only the mode. The calling simulator restarts the timer afterwards, with the threshold
    // of the new mode.
    void OrderComplete(IWorld& world, const CustomerBehaviourRef&, int32_t slotId) const override {
        world.GetCustomerSlot(slotId).customerBehaviorMode = Mode::Leaving;
    }

    void TimerExpired(IWorld& world, const CustomerBehaviourRef&, int32_t slotId) const override {
        world.GetCustomerSlot(slotId).customerBehaviorMode = Mode::Leaving;
    }

    // Must be asked while the place is AwaitingService, since any other mode gives the stage
    // NotWaiting and so no tips.
    bool EvaluateTipsAvailability(const IReadOnlyWorld& world, int32_t slotId) const override {
        return _interactions.EvaluateCustomerBuyingStage(world, slotId) == Stage::Green;
    }

    // The amount is a proposal: ApplyReputationChange still rolls the chance and respects the
    // lock. Green is given 100 percent, while yellow and red take their chances from the rarity.
    ReputationChange EvaluateReputationChange(const IReadOnlyWorld& world, int32_t slotId) const override {
        const CustomerRarityRef& rarity = Base::Deref(CustomerAt(world, slotId).rarity);
        switch (_interactions.EvaluateCustomerBuyingStage(world, slotId)) {
            case Stage::Green: return {rarity.reputationIncreaseGreenAmount, 100};
            case Stage::Yellow: return {rarity.reputationIncreaseYellowAmount, rarity.reputationIncreaseChancePct};
            case Stage::Red: return {rarity.reputationDecreaseRedAmount, rarity.reputationDecreaseChancePct};
            // Covers Missed as well as NotWaiting, the stage of a customer who was already set to
            // Leaving when patience ran out.
            default: return {rarity.reputationDecreaseMissAmount, 100};
        }
    }

    CustomerTimePresenter TimerPresenter() const override { return CustomerTimePresenter::ProgressBar; }

private:
    // Borrowed, so the provider has to outlive the rules.
    const ICustomerRulesInteractionsProvider& _interactions;
};

/// Never leaves unserved: casts an effect each time the patience runs out, and waits again.
class AddEffectOnTimeExpiredCustomerRule final : public DefaultCustomerRules {
public:
    using DefaultCustomerRules::DefaultCustomerRules;

    // The mode stays AwaitingService, so the simulator settles nothing and starts the full wait
    // time again. The record must be of the effect rule's class, or this throws before anything is
    // cast.
    void TimerExpired(IWorld& world, const CustomerBehaviourRef& behaviourRef, int32_t slotId) const override {
        const auto* rule = behaviourRef.As<EffectOnTimerExpireCustomerRuleRef>();
        if (!rule) {
            throw Base::Exception(Base::Format(
                "Incorrect type of behaviour ref passed into {0}. Expected {1}, recieved {2} {3}", ClassNameOf(*this),
                Base::TypeOf<EffectOnTimerExpireCustomerRuleRef>().name(), behaviourRef.className(), false));
        }
        const UnitState& customer = world.GetUnit(world.GetCustomerSlot(slotId).unitId);
        CastOnSelf(world, rule->onTimerExpiredEffect, customer, 0, FVector2::zero(), 0);
    }
};

/// Hands each of the two occasions to another rule record, where its own record names one.
class CompositeCustomerBehaviourRule final : public DefaultCustomerRules {
public:
    // The resolver that owns this rule passes itself in, and the reference is used on each
    // delegated call.
    CompositeCustomerBehaviourRule(const ICustomerRulesInteractionsProvider& interactions,
                                   const ICustomerRulesResolver& resolver)
        : DefaultCustomerRules(interactions), _resolver(resolver) {}

    void OrderComplete(IWorld& world, const CustomerBehaviourRef& behaviourRef, int32_t slotId) const override {
        const auto* composite = behaviourRef.As<CompositeCustomerRuleRef>();
        if (const auto* other = composite ? composite->OrderCompleteOverrideRule : nullptr) {
            // The other rule gets its own record rather than the composite one, because it may
            // check the record's class. Chains of overrides have to end: a composite that names
            // itself here would recurse without end.
            _resolver.ResolveRules(*other)->OrderComplete(world, *other, slotId);
        } else {
            DefaultCustomerRules::OrderComplete(world, behaviourRef, slotId);
        }
    }

    void TimerExpired(IWorld& world, const CustomerBehaviourRef& behaviourRef, int32_t slotId) const override {
        const auto* composite = behaviourRef.As<CompositeCustomerRuleRef>();
        // Only this and OrderComplete are delegated; tips and reputation follow the default rules
        // whatever the overrides are. Without an override the customer leaves.
        if (const auto* other = composite ? composite->TimerExpiredOverrideRule : nullptr) {
            _resolver.ResolveRules(*other)->TimerExpired(world, *other, slotId);
        } else {
            DefaultCustomerRules::TimerExpired(world, behaviourRef, slotId);
        }
    }

private:
    const ICustomerRulesResolver& _resolver;
};

FixedPoint Seconds(int32_t milliseconds) { return FixedPoint(static_cast<float>(milliseconds) / 1000.0f); }

}  // namespace

// Meant for occupied places, as it follows the place's buying data to the customer record.
const CustomerRef& CustomerAt(const IReadOnlyWorld& world, int32_t slotId) {
    return Base::Deref(Base::Deref(Base::At(world.state().customerSlots, slotId).buyingData).customerRef);
}

// Locks are counted, so several holders can lock and release independently. The returned
// disposable keeps its own copy of the pointer to the counter.
Base::Disposable CustomerRulesInteractionsProvider::FunctionLock::Lock() {
    ++*_activeLocks;
    return Base::Disposable::Create([locks = _activeLocks] { --*locks; });
}

CustomerRulesInteractionsProvider::CustomerRulesInteractionsProvider(const GameplayConfigRef& config,
                                                                     const MissionsRulesRef& missionRules)
    : _config(config) {
    // The mission's ban is a lock tied to the provider itself, so GiveTips and
    // ApplyReputationChange need no check of the mission rules.
    if (!missionRules.allowTips) _tipLocks.Lock().AddTo(*this);
    if (!missionRules.allowReputationChange) _repLocks.Lock().AddTo(*this);
}

int32_t CustomerRulesInteractionsProvider::ApplyReputationChange(IWorld& world, int32_t amount,
                                                                 const CustomerRef* customer, int32_t chancePct) const {
    // Under a lock the seed isn't advanced either, so later draws from it differ from those of a
    // match without the lock.
    if (_repLocks.isLocked()) return 0;
    CustomerQueueState& queue = world.state().customerQueue;
    const int32_t applied = Chance(FixedPoint(chancePct), queue.queueGenerationSeed) ? amount : 0;
    // Changes add up per customer record. Zero is skipped so that a failed roll doesn't create an
    // entry.
    if (applied != 0) queue.reputationChanges[customer] += applied;
    // Advances after a failed roll too, so the next roll gets a new seed. The intervals between
    // customers draw from the same seed, which makes the order of calls matter.
    queue.queueGenerationSeed = CombineSeed(queue.queueGenerationSeed, chancePct);
    return applied;
}

// Returns what was really given, so a locked call reports 0. The tips counter wraps around on
// overflow.
int32_t CustomerRulesInteractionsProvider::GiveTips(IWorld& world, int32_t playerIndex, int32_t tipAmount) const {
    if (_tipLocks.isLocked()) return 0;
    PlayerState& player = world.GetPlayer(playerIndex);
    player.AddCoins(tipAmount);
    player.tips = Base::WrappingAdd(player.tips, tipAmount);
    return tipAmount;
}

// Results are in seconds. Buying data is needed only for AwaitingService and may be null in the
// other modes.
FixedPoint CustomerRulesInteractionsProvider::GetThresholdTime(Mode currentMode,
                                                               const CustomerBuyingData* buyingData) const {
    switch (currentMode) {
        case Mode::Entering: return Seconds(Required(_config, &GameplayConfigRef::customerConfig).customerAppearTimeMS);
        case Mode::AwaitingService: return Base::Deref(buyingData).waitTime;
        case Mode::Leaving:
            return Seconds(Required(_config, &GameplayConfigRef::customerConfig).customerDisappearTimeMS);
        default: return 1;
    }
}

// Either the customer's unit or the player's is enough.
bool CustomerRulesInteractionsProvider::IsGenerous(const IReadOnlyWorld& world, int32_t playerIndex,
                                                   int32_t customerSlotId) const {
    const auto isGenerous = [&](int32_t unitId) { return world.GetUnit(unitId).Has(UnitBehaviourFlags::Generous); };
    return isGenerous(Base::At(world.state().customerSlots, customerSlotId).unitId) ||
           isGenerous(Base::At(world.players(), playerIndex).unitId);
}

Stage CustomerRulesInteractionsProvider::EvaluateCustomerBuyingStage(const IReadOnlyWorld& world,
                                                                     int32_t customerSlotIndex) const {
    const CustomerSlotState& place = Base::At(world.state().customerSlots, customerSlotIndex);
    if (place.customerBehaviorMode != Mode::AwaitingService) return Stage::NotWaiting;
    // Also keeps the division below from dividing by zero.
    if (place.thresholdTime <= 0) return Stage::Missed;

    // The share of the wait still left. With a threshold of 20 and zones 60 and 30, 5 elapsed
    // leave 0.75, which is green; 12 leave 0.4, yellow; 16 leave 0.2, red; and 20 leave 0, missed.
    const float patience = 1.0f - (place.elapsedTime / place.thresholdTime).ToFloat();
    const auto& zones = Base::Deref(CustomerAt(world, customerSlotIndex).customerRulesRef).timezoneThresholds;
    const auto isWithin = [&](int32_t zone) { return patience > static_cast<float>(zones[zone]) / 100.0f; };
    if (isWithin(0)) return Stage::Green;
    // With a single zone, everything below green is yellow, even when no patience is left. At
    // least one zone is required, as the line above reads the first.
    if (zones.count() < 2 || isWithin(1)) return Stage::Yellow;
    return patience > 0 ? Stage::Red : Stage::Missed;
}

// The modes form a ring, in which the default case takes Leaving back to Missing.
Mode CustomerRulesInteractionsProvider::EvaluateNextMode(Mode currentMode) const {
    switch (currentMode) {
        case Mode::Entering: return Mode::AwaitingService;
        case Mode::AwaitingService: return Mode::Leaving;
        case Mode::Missing: return Mode::Entering;
        default: return Mode::Missing;
    }
}

CustomerRulesResolver::CustomerRulesResolver(const ICustomerRulesInteractionsProvider& interactions) {
    _rules.Register<CustomerBehaviourRef>(std::make_shared<DefaultCustomerRules>(interactions));
    _rules.Register<EffectOnTimerExpireCustomerRuleRef>(
        std::make_shared<AddEffectOnTimeExpiredCustomerRule>(interactions));
    // The composite rule keeps a reference to this resolver, so the resolver has to stay at the
    // same address for as long as its rules are used.
    _rules.Register<CompositeCustomerRuleRef>(std::make_shared<CompositeCustomerBehaviourRule>(interactions, *this));
}

std::shared_ptr<const ICustomerRules> CustomerRulesResolver::ResolveRules(const CustomerBehaviourRef& ruleRef) const {
    return _rules.Visit(ruleRef);
}

}  // namespace Qev::Qaz::Game::Simulation
