#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// A tutorial match. The subclass picks the script; delays are seconds of simulated time.
struct GameplayTutorialStepRef : EntityRef {
    /// The board to play; null plays the mission that was started.
    const MissionRef* missionRef = nullptr;
    Amounts rewards;
    Amounts hiddenRewards;
    bool allowLeave = false;
};

/// Introduces a customer's timer and order, a merge and a sale.
struct BasicsGameplayTutorialStepRef : GameplayTutorialStepRef {
    float startDelay = 0;
    float mergeDelay = 0;
    Text timerPrefab;
    Text desiredPrefab;
    Text mergePrefab;
    Text sellPrefab;
    Text finalPrefab;
    Text starsPrefab;
    Text customerCountPrefab;
};

/// Guides a merge and a sale without the introductions.
struct AdvancedGameplayTutorialStepRef : GameplayTutorialStepRef {
    float startDelay = 0;
    Text mergePrefab;
    Text sellPrefab;
    int32_t finalMessageDelayMS = 0;
    Text finalPrefab;
    const GameplayTutorialAnalyticsSignalRef* mergeAnalyticsSignal = nullptr;
    const GameplayTutorialAnalyticsSignalRef* sellAnalyticsSignal = nullptr;
    const GameplayTutorialAnalyticsSignalRef* finalAnalyticsSignal = nullptr;
};

/// Explains a customer who asks for a better quality.
struct CustomerRequestQualityStepRef : GameplayTutorialStepRef {
    Text showBubbleMessagePrefab;
    Text showChargesMessagePrefab;
};

/// Explains the charges and the enchanted ware that they make.
struct WareEnchantmentTutorialStepRef : GameplayTutorialStepRef {
    Text chargeStartMessagePrefab;
    Text chargeFullMessagePrefab;
    Text itemEnchantedMessagePrefab;
    float afterMergeDelay = 0;
};

}  // namespace Vyx::Portable::Reference
