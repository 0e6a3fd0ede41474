#pragma once

#include <functional>
#include <span>

#include "match/simulation/world/read_only_world.h"

namespace Qev::Qaz::Game::Simulation {

/// Effects to cast on a ware, in order; null entries are skipped.
using EffectRefs = std::vector<const EffectRef*>;

/// A free slot and a ware to put there.
struct WareRoll {
    int32_t slotId = 0;
    const WareRef* wareRef = nullptr;
};

/// The world as simulators, effects and inputs see it: every change that more than one of them needs.
class IWorld : public IReadOnlyWorld {
public:
    using IReadOnlyWorld::GetSlot;
    using IReadOnlyWorld::GetUnit;
    using IReadOnlyWorld::state;
    using IReadOnlyWorld::TryGetUnit;

    virtual WorldState& state() = 0;
    virtual UnitState& GetUnit(int32_t unitId) = 0;
    virtual UnitState* TryGetUnit(int32_t unitId) = 0;
    virtual FieldSlot& GetSlot(int32_t slotId) = 0;
    PlayerState& GetPlayer(int32_t playerIndex) { return Base::At(state().players, playerIndex); }
    WareState& GetWare(int32_t wareId) { return *state().wareItems.At(wareId); }
    CustomerSlotState& GetCustomerSlot(int32_t index) { return Base::At(state().customerSlots, index); }
    int32_t now() const { return state().timestampSimMS; }

    virtual void AddEffect(std::shared_ptr<IEffectState> effect, const CastContext& context,
                           SpawnParameters spawnParameters) = 0;
    virtual void RemoveEffect(std::shared_ptr<IEffectState> effect) = 0;

    virtual UnitState& CreateUnit(const UnitRef* unitRef, int32_t playerIndex, int64_t seed, int64_t perInstanceSeed,
                                  SpawnParameters spawnParameters) = 0;
    /// A ware that is already in the slot dies.
    virtual WareState& CreateWareInSlot(int32_t playerIndex, int32_t slotId, const WareRef* wareRef,
                                        const WareQualityRef* qualityRef, const EffectRefs& spawnEffects) = 0;
    /// Changes the record of the slot's ware in place.
    virtual void ReplaceWareRef(int32_t slotId, const WareRef* wareRef, const EffectRefs& effects) = 0;
    /// Also swaps the inherent effect of the old quality for that of the new one.
    virtual void SetWareItemQuality(int32_t itemId, const WareQualityRef* qualityRef) = 0;
    /// Kills the slot's ware, if there is one.
    virtual void CleanupSlot(int32_t slotId) = 0;
    /// The target slot must hold no ware.
    virtual void MoveItem(int32_t idFrom, int32_t idTo) = 0;
    /// Drops one slot's ware on another slot: a merge, a move, or nothing.
    virtual void Merge(int32_t playerIndex, int32_t idFrom, int32_t idTo) = 0;
    virtual void Sell(int32_t customerSlot, int32_t itemId) = 0;

    virtual void DeliverWareItem(int32_t playerIndex, FVector2 sourcePos, int32_t slotId, const WareRef* wareRef,
                                 const WareQualityRef* quality, int32_t deliveryTimeMs, EffectRefs effects) = 0;
    virtual void DeliverCollectible(int32_t playerIndex, FVector2 sourcePos, int32_t toSlotId,
                                    const CollectibleRef* ingredient, int32_t deliverTimeMs, int64_t seed) = 0;
    virtual void TransitionWare(int32_t slotFrom, int32_t slotTo, int32_t durationMS, std::string template_,
                                const EffectRef* transitionEndEffectRef) = 0;

    virtual void UseSpawner(int32_t playerIndex, int32_t spawnerIndex) = 0;
    /// Null when the spawner made nothing.
    virtual WareState* ProduceItemFromSpawner(int32_t playerIndex, int32_t spawnerIndex, int64_t seed,
                                              bool allowHarmful) = 0;
    /// Nothing when the option has no ware to place.
    virtual WareState* SpawnHarmfulWareItem(int32_t playerIndex, int32_t slotId, int64_t seed,
                                            const WareHarmFullRef* harmFullRef) = 0;
    /// Nothing when the board is full.
    virtual std::optional<WareRoll> RollNextRandomWareItem(int32_t playerIndex, std::span<const WareRef* const> wares,
                                                           std::span<const int32_t> tierList,
                                                           std::span<const int32_t> tierWeights) = 0;
    virtual std::span<const WareSpawnerRef* const> GetAllMissionSpawners() const = 0;

    virtual void AddConsumable(int32_t playerIndex, const ConsumableRef* consumable, int32_t count) = 0;
    /// Does nothing during the cooldown or with none in stock.
    virtual void UseConsumable(int32_t playerIndex, int32_t consumableUseSlotId, int32_t targetUnitId) = 0;
    virtual void CollectWare(int32_t playerIndex, int32_t entityId) = 0;

    virtual void AddCustomerUnitInSlot(int32_t slotId, uint8_t customerLevel) = 0;
    virtual void RemoveCustomerUnitFromSlot(int32_t slotId) = 0;
    virtual void ActivateCustomerAbility(const EffectRef* abilityEffect, bool castAtPosition, int32_t slotIndex) = 0;

    virtual void ForceCompletion() = 0;
    virtual void SetMissionConditionState(const MissionConditionRef& conditionRef, int32_t playerIndex,
                                          std::shared_ptr<MissionConditionState> state) = 0;
};

/// A world object that can be pointed at another state.
class IWorldResetable : public IWorld {
public:
    virtual void Reset(std::shared_ptr<WorldState> worldState) = 0;
};

/// Makes a new world object over a state.
using WorldFactory = std::function<std::shared_ptr<IWorldResetable>(std::shared_ptr<WorldState>)>;

/// One world object, made on first use and afterwards pointed at whichever state is worked on.
class ReusableWorld {
public:
    explicit ReusableWorld(WorldFactory factory) : _factory(std::move(factory)) {}

    IWorld& Over(const std::shared_ptr<WorldState>& state) {
        if (!_world) _world = _factory(state);
        _world->Reset(state);
        return *_world;
    }

private:
    WorldFactory _factory;
    std::shared_ptr<IWorldResetable> _world;
};

}  // namespace Qev::Qaz::Game::Simulation
