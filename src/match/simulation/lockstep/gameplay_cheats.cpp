/*
 * Turns each cheat call into one input object and stores it as the local player's input for the
 * next frame. Nothing changes in the world here: the input takes effect when the simulation
 * reaches its frame. All cheats go through Send, which stores the object first and hands it back
 * for its fields to be set. Those fields must therefore be set in the same call, before the clock
 * moves on and the frame is read.
 */
#include "match/simulation/lockstep/gameplay_cheats.h"

#include "match/simulation/lockstep/cheat_inputs.h"

namespace Qev::Qaz::Game::Simulation {

// Two AddCoins calls in one frame still give 1000 and not 2000, because the second input replaces
// the first.
constexpr int32_t CoinsPerCheat = 1000;

// Being private and defined in this source file, the template can only be used by the methods
// below.
template <class TInput>
TInput& GameplayCheats::Send() {
    const auto input = std::make_shared<TInput>();
    // The history shares ownership of this very object, so fields written through the returned
    // reference show up in the stored input, and the reference outlives the local pointer.
    _inputController->SetCurrentFrameInputData(_selfPlayerIndex, input);
    return *input;
}

void GameplayCheats::WinRace() { Send<WinRaceCheatInputData>(); }

void GameplayCheats::AddCoins() { Send<AddCoinsCheatInputData>().amount = CoinsPerCheat; }

void GameplayCheats::ZeroCoins() { Send<ResetCoinsCheatInputData>(); }

void GameplayCheats::ToggleTimerPause() { Send<ToggleTimerPauseCheatInputData>(); }

// Source and target are the same point, so the effect has no distance to cover; impactDirection
// keeps its default. The input holds the bare effectRef pointer, which must stay valid until the
// frame has been simulated.
void GameplayCheats::ResolveEffectAtPoint(const EffectRef* effectRef, FVector2 point, int32_t casterUnitId) {
    auto& input = Send<CastEffectAtPointCheatInputData>();
    input.casterUnitId = casterUnitId;
    input.effectRef = effectRef;
    input.sourcePos = point;
    input.targetPos = point;
}

void GameplayCheats::SpawnWare(const WareRef* wareRef, int32_t slotId) {
    auto& input = Send<CreateWareInSlotInputData>();
    input.playerIndex = _selfPlayerIndex;
    input.wareRef = wareRef;
    input.slotId = slotId;
}

void GameplayCheats::SpawnHarmfulWare(const WareHarmFullRef* wareRef, int32_t slotId) {
    auto& input = Send<SpawnHarmfulWareCheatInputData>();
    input.playerIndex = _selfPlayerIndex;
    input.wareRef = wareRef;
    input.slotId = slotId;
}

void GameplayCheats::SpawnWares(const WareRef* ware, int32_t count) {
    auto& input = Send<DeliverWaresInputData>();
    input.playerIndex = _selfPlayerIndex;
    input.spawnedWare = ware;
    input.spawnedCount = count;
}

void GameplayCheats::InstantKillAllWares() { Send<DestroyAllWaresInputData>().playerIndex = _selfPlayerIndex; }

// The input carries a slot id but no player index, unlike the one that destroys all wares.
void GameplayCheats::InstantKillWareInSlot(int32_t targetSlotId) {
    Send<DestroyWareInSlotInputData>().wareSlotId = targetSlotId;
}

void GameplayCheats::SetWareQualityRare(int32_t targetSlotId) {
    Send<IncreaseItemInSlotRarityInputData>().wareSlotId = targetSlotId;
}

void GameplayCheats::SetWareItemQuality(int32_t itemId, const WareQualityRef* qualityRef) {
    auto& input = Send<SetWareItemQualityCheatInputData>();
    input.itemId = itemId;
    input.qualityRef = qualityRef;
}

// The flag is passed on as it is, not inverted, although the method's name speaks of a block: true
// means active.
void GameplayCheats::SetWareSpawnBlock(int32_t spawnerIndex, bool isActive) {
    auto& input = Send<SetSpawnerActivityMaskInputData>();
    input.playerIndex = _selfPlayerIndex;
    input.spawnerId = spawnerIndex;
    input.isActive = isActive;
}

void GameplayCheats::ActivateSpawner(int32_t spawnerId) {
    auto& input = Send<ActivateSpawnerInputData>();
    input.playerIndex = _selfPlayerIndex;
    input.spawnerIndex = spawnerId;
}

// The name is copied into the input, so the caller's string may go away before the frame runs.
void GameplayCheats::SetQueuePreset(const std::string& presetName) {
    Send<SetCustomerQueueInputData>().customerQueuePresetId = presetName;
}

void GameplayCheats::SetIncomingQueueLock(bool isBlocked) {
    Send<SetCustomerQueueTimerInputData>().timerLocked = isBlocked;
}

void GameplayCheats::ClearAllCustomers() { Send<ClearCustomerQueueCheatInputData>(); }

void GameplayCheats::SetIncomingCustomer(int32_t offset, const CustomerRef* customer) {
    auto& input = Send<SetIncomingCustomerCheatInputData>();
    input.offset = offset;
    input.customerRef = customer;
}

void GameplayCheats::SetCustomerTimerMode(int32_t customerSlotId, bool isBlocked) {
    auto& input = Send<SetCustomerTimerInputData>();
    input.customerSlotId = customerSlotId;
    input.timerLocked = isBlocked;
}

void GameplayCheats::SetCustomerModeEnd(int32_t customerSlotId, CustomerBehaviourMode mode) {
    auto& input = Send<TriggerCustomerModeEndedInputData>();
    input.playerIndex = _selfPlayerIndex;
    input.customerSlotId = customerSlotId;
    input.endedMode = mode;
}

void GameplayCheats::SetCustomerOrderComplete(int32_t customerSlotId) {
    auto& input = Send<TriggerCustomerOrderCompleteInputData>();
    input.playerIndex = _selfPlayerIndex;
    input.customerSlotId = customerSlotId;
}

void GameplayCheats::TriggerCustomerEffectAbilityInputData(int32_t customerSlotId) {
    // The method has the same name as the input type and hides it inside the class, so the type
    // needs the namespace in front.
    auto& input = Send<Simulation::TriggerCustomerEffectAbilityInputData>();
    input.playerIndex = _selfPlayerIndex;
    input.customerSlotId = customerSlotId;
}

}  // namespace Qev::Qaz::Game::Simulation
