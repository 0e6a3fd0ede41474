/*
 * Carries out cheat inputs directly on the world and passes other inputs to the base applicator.
 * TryApplyInput builds a short-lived Cheater for the sender, which picks the Apply overload by the
 * input's exact type. Some cheats act on the sender, some on the player or slot named in the
 * input, and some on every player. Customer cheats mostly change the mode and timer of a customer
 * slot and leave the follow-up to the next pass over the customers.
 */
#include "match/simulation/lockstep/cheat_applicator.h"

#include "content/records/effects/triggers.h"
#include "content/records/shop_records.h"
#include "match/simulation/customers/customer_queue.h"
#include "match/simulation/customers/customer_rules.h"
#include "match/simulation/effects/casting.h"
#include "match/simulation/lockstep/cheat_inputs.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

using Mode = CustomerBehaviourMode;

// Gives customers added by cheat a fixed waiting time.
constexpr int32_t CheatCustomerWaitSeconds = 30;

/// Lets a mode run out in the next pass over the customers.
void EndMode(CustomerSlotState& place, Mode mode) {
    place.customerBehaviorMode = mode;
    // Only the elapsed time moves: with a threshold of 8 and 3 elapsed, it becomes 8. The
    // threshold stays as the previous mode left it.
    place.elapsedTime = place.thresholdTime;
}

/// Carries out the cheats of one sender.
class Cheater {
public:
    Cheater(IWorld& world, int32_t sender, const SimulationParameters& parameters)
        : _world(world), _state(world.state()), _sender(sender), _parameters(parameters) {}

    /// False when the input is none of the kinds.
    template <class... TInputs>
    bool ApplyAnyOf(const InputData& input) {
        // Tries the types in turn and stops at the first match. The comma turns the void Apply
        // into true. Since typeid compares exact types, a class derived from a listed one doesn't
        // match.
        return ((typeid(input) == typeid(TInputs) && (Apply(static_cast<const TInputs&>(input)), true)) || ...);
    }

    bool TryCast(const CastEffectAtPointCheatInputData& input) {
        // An unknown caster leaves the world untouched and makes the whole input report false.
        const UnitState* caster = _world.TryGetUnit(input.casterUnitId);
        if (!caster) return false;
        // The cast counts for the player who owns the caster, not for the sender. The current time
        // goes into the context, where the setup of global effects passes an index.
        ResolveEffectAtPoint(
            _world, input.effectRef, input.sourcePos, input.targetPos, input.impactDirection,
            CreateCastContext(input.effectRef, caster->id, caster->playerIndex, EffectTrigger::None, _world.now()));
        return true;
    }

private:
    void Apply(const WinRaceCheatInputData&) {
        for (const auto& [id, condition] : _world.GetPlayer(_sender).statistics->missionConditions) {
            // Clears the forced failure as well, so that a condition is never left with both flags
            // set here.
            condition->isForcedFailed = false;
            condition->isForcedCompleted = true;
        }
        CleanAllCustomers();
    }

    void Apply(const AddCoinsCheatInputData& input) {
        // Pays every player, not just the sender.
        for (PlayerState& player : _state.players) player.AddCoins(input.amount);
    }

    void Apply(const ResetCoinsCheatInputData&) {
        for (PlayerState& player : _state.players) player.coins = 0;
    }

    void Apply(const ToggleTimerPauseCheatInputData&) { _state.timer.isPaused = !_state.timer.isPaused; }

    void Apply(const CreateWareInSlotInputData& input) {
        // Passes the ware's spawn effect whether or not it is tagged as harmful, unlike the fixed
        // wares at the start of a match.
        _world.CreateWareInSlot(input.playerIndex, input.slotId, input.wareRef, _world.defaultWareQuality(),
                                {Base::Deref(input.wareRef).spawnEffectRef});
    }

    void Apply(const SpawnHarmfulWareCheatInputData& input) {
        // Clears the slot before the new ware is spawned into it. The seed comes from the creation
        // time and the slot id, so repeating the cheat on one slot in the same match uses the same
        // seed.
        _world.CleanupSlot(input.slotId);
        _world.SpawnHarmfulWareItem(_sender, input.slotId, CombineSeed32(_state.timestampCreatedMS, input.slotId),
                                    input.wareRef);
    }

    void Apply(const DeliverWaresInputData& input) {
        const WareRef& ware = Base::Deref(input.spawnedWare);
        // Mixes in the time, the ware and the count, so that different deliveries draw from
        // different seeds. The loop then adds i for each ware.
        const int32_t seed = CombineSeed32(_world.now(), HashSeed(ware.id.ToString()), input.spawnedCount);
        for (int32_t i = 0; i < input.spawnedCount; ++i) {
            const auto slotId = _world.GetRandomEmptySlot(CombineSeed(seed, i));
            // With no empty slot left the rest of the delivery is dropped, while the wares already
            // sent stay.
            if (!slotId) return;
            _world.DeliverWareItem(input.playerIndex, FVector2::zero(), *slotId, &ware, _world.defaultWareQuality(), 0,
                                   {ware.spawnEffectRef});
        }
    }

    void Apply(const DestroyAllWaresInputData& input) {
        for (const auto& [id, ware] : _state.wareItems) {
            // A ware shares its id with its unit, so the map's key finds the unit to kill. The
            // loop itself takes nothing out of the map.
            if (ware->playerIndex == input.playerIndex) _world.GetUnit(id).Kill();
        }
    }

    void Apply(const DestroyWareInSlotInputData& input) {
        if (const auto& ware = _world.GetSlot(input.wareSlotId).wareState) _world.GetUnit(ware->id).Kill();
    }

    void Apply(const IncreaseItemInSlotRarityInputData& input) {
        const auto& ware = _world.GetSlot(input.wareSlotId).wareState;
        const WareQualityRef* rare = _parameters.configRef->wareRareQuality;
        // Skips an empty slot and a ware that is already rare, so repeating the cheat does not set
        // the quality again.
        if (ware && ware->wareQualityRef != rare) _world.SetWareItemQuality(ware->id, rare);
    }

    void Apply(const SetWareItemQualityCheatInputData& input) {
        _world.SetWareItemQuality(input.itemId, input.qualityRef);
    }

    void Apply(const SetSpawnerActivityMaskInputData& input) {
        // Despite its name, spawnerId is a position in the player's spawner list.
        Base::At(_world.GetPlayer(input.playerIndex).spawners, input.spawnerId).spawnerEnabled = input.isActive;
    }

    void Apply(const ActivateSpawnerInputData& input) { _world.UseSpawner(input.playerIndex, input.spawnerIndex); }

    void Apply(const SetCustomerQueueInputData& input) {
        const std::string& name = input.customerQueuePresetId;
        LoadCustomerQueuePreset(_world, _sender, name, _parameters.queuePresets.At(name));
    }

    // The input says whether the timer is locked and the state says whether the queue runs, hence
    // the negation.
    void Apply(const SetCustomerQueueTimerInputData& input) { _state.customerQueueActive = !input.timerLocked; }

    void Apply(const ClearCustomerQueueCheatInputData&) { CleanAllCustomers(); }

    void Apply(const SetIncomingCustomerCheatInputData& input) {
        // The order is for the first ware of the level's first customer category, so both lists
        // need at least one entry.
        const WareRef* ware =
            Base::Deref(_world.levelManager().levelRef().customerWareCategories.front()).wares.front();
        auto customer = std::make_shared<CustomerBuyingData>(CustomerBuyingData{
            .customerRef = &Base::Deref(input.customerRef),
            .customerLevel = 1,
            .desiredItemsData = {{.itemWareRef = ware, .requiredQuality = _world.defaultWareQuality()}},
            .waitTime = CheatCustomerWaitSeconds,
            .primaryTipsMultiplier = 1,
            .priceMultiplier = 1,
            .tipsMultiplier = 1});
        auto& incoming = _state.customerQueue.incoming;
        // The offset counts from the back of the queue: with three waiting, 0 appends, 1 goes
        // before the last, and 9 is clamped to 3 and goes to the front.
        incoming.insert(incoming.end() - std::clamp(input.offset, 0, Base::Count(incoming)), std::move(customer));
    }

    void Apply(const SetCustomerTimerInputData& input) {
        _world.GetCustomerSlot(input.customerSlotId).timerLocked = input.timerLocked;
    }

    void Apply(const TriggerCustomerModeEndedInputData& input) {
        CustomerSlotState& place = _world.GetCustomerSlot(input.customerSlotId);
        // A place without a customer has no mode to end, so it is left alone.
        if (place.buyingData) EndMode(place, input.endedMode);
    }

    void Apply(const TriggerCustomerOrderCompleteInputData& input) {
        const auto& customer = _world.GetCustomerSlot(input.customerSlotId).buyingData;
        if (!customer) return;
        // Only marks the parts as provided. The customer's mode and timer are not touched here.
        for (CustomerOrderPart& part : customer->desiredItemsData) part.isProvided = true;
    }

    void Apply(const TriggerCustomerEffectAbilityInputData& input) {
        CustomerSlotState& place = _world.GetCustomerSlot(input.customerSlotId);
        if (!place.buyingData) return;
        const CustomerRef& customer = CustomerAt(_world, input.customerSlotId);
        // The order sets the priority: the general ability first, then green, yellow and red. Only
        // the first one present is used.
        for (const auto* ability : {customer.customerAbility, customer.customerPurchaseAbilityGreen,
                                    customer.customerPurchaseAbilityYellow, customer.customerPurchaseAbilityRed}) {
            if (ability) return TryApplyCustomerAbility(input.customerSlotId, *ability);
        }
        // A customer without any of these abilities has its waiting for service ended instead.
        EndMode(place, Mode::AwaitingService);
    }

    /// Skips the triggers that the ability would wait for.
    void TryApplyCustomerAbility(int32_t customerSlotId, const CustomerAbilityRef& ability) {
        const EffectRef* effect = ability.onEnterShopEffect;
        while (const auto* trigger = dynamic_cast<const TriggerEffectRef*>(effect)) effect = trigger->effectRef;
        // By now the loop has unwrapped nested triggers, so a trigger within a trigger still leads
        // to the inner effect.
        _world.ActivateCustomerAbility(effect, ability.castAtPosition, customerSlotId);
    }

    void CleanAllCustomers() {
        // Drops those still in the queue. Customers already in the shop are kept and sent out
        // through their mode.
        _state.customerQueue.incoming.clear();
        for (CustomerSlotState& place : _state.customerSlots) {
            // A waiting customer has its leaving time used up at once.
            if (place.customerBehaviorMode == Mode::AwaitingService) EndMode(place, Mode::Leaving);
            // An entering customer only changes mode and keeps its elapsed time. Customers in
            // other modes carry on as they are.
            if (place.customerBehaviorMode == Mode::Entering) place.customerBehaviorMode = Mode::Leaving;
        }
    }

    IWorld& _world;
    WorldState& _state;
    int32_t _sender;
    const SimulationParameters& _parameters;
};

}  // namespace

bool WorldCheatInputApplicator::TryApplyInput(IWorld& world, int32_t playerIndex, const InputData* inputData) {
    // Null goes to the base class too, so the code below can rely on a real cheat.
    if (!inputData || !inputData->isCheat()) return WorldInputApplicator::TryApplyInput(world, playerIndex, inputData);

    Cheater cheater(world, playerIndex, _parameters);
    // Handled apart from the list because it can fail, whereas the Apply overloads return nothing.
    if (const auto* cast = dynamic_cast<const CastEffectAtPointCheatInputData*>(inputData))
        return cheater.TryCast(*cast);
    // A new cheat needs both an Apply overload and an entry here. With the overload alone it would
    // end in FailUnhandled.
    const bool isKnown = cheater.ApplyAnyOf<
        WinRaceCheatInputData, AddCoinsCheatInputData, ResetCoinsCheatInputData, ToggleTimerPauseCheatInputData,
        CreateWareInSlotInputData, SpawnHarmfulWareCheatInputData, DeliverWaresInputData, DestroyAllWaresInputData,
        DestroyWareInSlotInputData, IncreaseItemInSlotRarityInputData, SetWareItemQualityCheatInputData,
        SetSpawnerActivityMaskInputData, ActivateSpawnerInputData, SetCustomerQueueInputData,
        SetCustomerQueueTimerInputData, ClearCustomerQueueCheatInputData, SetIncomingCustomerCheatInputData,
        SetCustomerTimerInputData, TriggerCustomerModeEndedInputData, TriggerCustomerOrderCompleteInputData,
        TriggerCustomerEffectAbilityInputData>(*inputData);
    if (!isKnown) FailUnhandled(inputData);
    // A known cheat counts as applied even if it found nothing to change, such as an empty slot.
    return true;
}

}  // namespace Qev::Qaz::Game::Simulation
