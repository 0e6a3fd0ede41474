/*
 * Offers developer cheats as plain method calls and hides that they travel as inputs of the match.
 * A caller uses the interface; the implementation needs only the writing side of the input history
 * and the index of the local player. Calls return nothing, because an input is applied frames
 * later and may then be declined. Slot, item and spawner ids go into the inputs unchecked, so
 * whether they fit is decided against the world at that later time.
 */
#pragma once

#include "match/simulation/lockstep/gameplay_controller.h"
#include "match/simulation/state/customer_state.h"

namespace Qev::Qaz::Game::Simulation {

/// The cheats of the local player. Each takes the player's whole input of the next frame, so of the cheats and commands
/// given in one frame only the last arrives.
class IGameplayCheats {
public:
    // Virtual, so that an implementation can be destroyed through a pointer to the interface.
    virtual ~IGameplayCheats() = default;

    // The player whose input entry the cheats occupy, which is also the index written into the
    // inputs that name a player.
    virtual int32_t cheatingPlayerIndex() const = 0;

    virtual void WinRace() = 0;
    virtual void AddCoins() = 0;
    virtual void ZeroCoins() = 0;
    virtual void ToggleTimerPause() = 0;
    virtual void ResolveEffectAtPoint(const EffectRef* effectRef, FVector2 point, int32_t casterUnitId) = 0;

    virtual void SpawnWare(const WareRef* wareRef, int32_t slotId) = 0;
    virtual void SpawnHarmfulWare(const WareHarmFullRef* wareRef, int32_t slotId) = 0;
    // Takes no slot, unlike SpawnWare: the count is spread over empty slots when the input is
    // applied.
    virtual void SpawnWares(const WareRef* ware, int32_t count) = 0;
    virtual void InstantKillAllWares() = 0;
    virtual void InstantKillWareInSlot(int32_t targetSlotId) = 0;
    // Sends a request to raise the rarity of the item in the slot; no target rarity goes with it.
    virtual void SetWareQualityRare(int32_t targetSlotId) = 0;
    // Addresses the ware by item id, not by slot as the neighbouring methods do.
    virtual void SetWareItemQuality(int32_t itemId, const WareQualityRef* qualityRef) = 0;
    virtual void SetWareSpawnBlock(int32_t spawnerIndex, bool isActive) = 0;
    virtual void ActivateSpawner(int32_t spawnerId) = 0;

    virtual void SetQueuePreset(const std::string& presetName) = 0;
    virtual void SetIncomingQueueLock(bool isBlocked) = 0;
    virtual void ClearAllCustomers() = 0;
    // An offset of 0 puts the customer at the front, and 2 lets two others enter before it.
    virtual void SetIncomingCustomer(int32_t offset, const CustomerRef* customer) = 0;
    virtual void SetCustomerTimerMode(int32_t customerSlotId, bool isBlocked) = 0;
    virtual void SetCustomerModeEnd(int32_t customerSlotId, CustomerBehaviourMode mode) = 0;
    virtual void SetCustomerOrderComplete(int32_t customerSlotId) = 0;
    virtual void TriggerCustomerEffectAbilityInputData(int32_t customerSlotId) = 0;
};

// Holds no state of a match, so it need not be reset between calls.
class GameplayCheats final : public IGameplayCheats {
public:
    // The controller should be the one whose history the simulation loop reads, or the inputs
    // never reach the world.
    GameplayCheats(std::shared_ptr<IClientInputController> inputController, int32_t selfPlayerIndex)
        : _inputController(std::move(inputController)), _selfPlayerIndex(selfPlayerIndex) {}

    int32_t cheatingPlayerIndex() const override { return _selfPlayerIndex; }

    void WinRace() override;
    void AddCoins() override;
    void ZeroCoins() override;
    void ToggleTimerPause() override;
    void ResolveEffectAtPoint(const EffectRef* effectRef, FVector2 point, int32_t casterUnitId) override;

    void SpawnWare(const WareRef* wareRef, int32_t slotId) override;
    void SpawnHarmfulWare(const WareHarmFullRef* wareRef, int32_t slotId) override;
    void SpawnWares(const WareRef* ware, int32_t count) override;
    void InstantKillAllWares() override;
    void InstantKillWareInSlot(int32_t targetSlotId) override;
    void SetWareQualityRare(int32_t targetSlotId) override;
    void SetWareItemQuality(int32_t itemId, const WareQualityRef* qualityRef) override;
    void SetWareSpawnBlock(int32_t spawnerIndex, bool isActive) override;
    void ActivateSpawner(int32_t spawnerId) override;

    void SetQueuePreset(const std::string& presetName) override;
    void SetIncomingQueueLock(bool isBlocked) override;
    void ClearAllCustomers() override;
    void SetIncomingCustomer(int32_t offset, const CustomerRef* customer) override;
    void SetCustomerTimerMode(int32_t customerSlotId, bool isBlocked) override;
    void SetCustomerModeEnd(int32_t customerSlotId, CustomerBehaviourMode mode) override;
    void SetCustomerOrderComplete(int32_t customerSlotId) override;
    void TriggerCustomerEffectAbilityInputData(int32_t customerSlotId) override;

private:
    /// Stores a new input for the next frame and returns it, to be filled in.
    template <class TInput>
    TInput& Send();

    // Shared with other writers: a GameplayController on the same history and player index
    // overwrites the same entry.
    std::shared_ptr<IClientInputController> _inputController;
    int32_t _selfPlayerIndex;
};

}  // namespace Qev::Qaz::Game::Simulation
