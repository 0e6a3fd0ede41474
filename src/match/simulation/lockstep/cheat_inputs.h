#pragma once

#include <string>

#include "match/simulation/lockstep/inputs.h"
#include "match/simulation/state/customer_state.h"

namespace Qev::Qaz::Game::Simulation {

/// The base of the inputs by which developers change a running match.
struct CheatInputData : InputData {
    bool isCheat() const final { return true; }
};

/// Completes the sender's goals and sends every customer home.
struct WinRaceCheatInputData final : CheatInputData {};

/// Acts on every player, as does the reset.
struct AddCoinsCheatInputData final : CheatInputData {
    int32_t amount = 0;
};

struct ResetCoinsCheatInputData final : CheatInputData {};

struct ToggleTimerPauseCheatInputData final : CheatInputData {};

/// Declined when the caster does not exist.
struct CastEffectAtPointCheatInputData final : CheatInputData {
    int32_t casterPlayerIndex = 0;
    int32_t casterUnitId = 0;
    const EffectRef* effectRef = nullptr;
    FVector2 sourcePos;
    FVector2 targetPos;
    FVector2 impactDirection;
};

struct CreateWareInSlotInputData final : CheatInputData {
    int32_t playerIndex = 0;
    const WareRef* wareRef = nullptr;
    int32_t slotId = 0;
};

struct SpawnHarmfulWareCheatInputData final : CheatInputData {
    int32_t playerIndex = 0;
    const WareHarmFullRef* wareRef = nullptr;
    int32_t slotId = 0;
};

/// Fills random empty slots, as far as there are any.
struct DeliverWaresInputData final : CheatInputData {
    int32_t playerIndex = 0;
    const WareRef* spawnedWare = nullptr;
    int32_t spawnedCount = 0;
};

struct DestroyAllWaresInputData final : CheatInputData {
    int32_t playerIndex = 0;
};

struct DestroyWareInSlotInputData final : CheatInputData {
    int32_t wareSlotId = 0;
};

struct IncreaseItemInSlotRarityInputData final : CheatInputData {
    int32_t wareSlotId = 0;
};

struct SetWareItemQualityCheatInputData final : CheatInputData {
    int32_t itemId = 0;
    const WareQualityRef* qualityRef = nullptr;
};

struct SetSpawnerActivityMaskInputData final : CheatInputData {
    int32_t playerIndex = 0;
    int32_t spawnerId = 0;
    bool isActive = false;
};

struct ActivateSpawnerInputData final : CheatInputData {
    int32_t playerIndex = 0;
    int32_t spawnerIndex = 0;
};

struct SetCustomerQueueInputData final : CheatInputData {
    std::string customerQueuePresetId;
};

struct SetCustomerQueueTimerInputData final : CheatInputData {
    bool timerLocked = false;
};

struct ClearCustomerQueueCheatInputData final : CheatInputData {};

/// Queues a customer so that `offset` others enter first.
struct SetIncomingCustomerCheatInputData final : CheatInputData {
    int32_t offset = 0;
    const CustomerRef* customerRef = nullptr;
};

struct SetCustomerTimerInputData final : CheatInputData {
    int32_t customerSlotId = 0;
    bool timerLocked = false;
};

struct TriggerCustomerModeEndedInputData final : CheatInputData {
    int32_t playerIndex = 0;
    int32_t customerSlotId = 0;
    CustomerBehaviourMode endedMode{};
};

struct TriggerCustomerOrderCompleteInputData final : CheatInputData {
    int32_t playerIndex = 0;
    int32_t customerSlotId = 0;
};

/// Uses the customer's first ability at once; a customer without any runs out of patience.
struct TriggerCustomerEffectAbilityInputData final : CheatInputData {
    int32_t playerIndex = 0;
    int32_t customerSlotId = 0;
};

}  // namespace Qev::Qaz::Game::Simulation
