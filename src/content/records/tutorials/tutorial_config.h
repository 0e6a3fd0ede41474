#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// Explains a kind of mission goal the first time a late enough mission has it.
struct MissionGoalTutorialRef : EntityRef {
    Text messagePrefab;
    const MissionRef* prerequisiteMission = nullptr;
    /// Seconds of simulated time.
    float waitDelay = 0;
};

/// The goal tutorial of each kind of mission condition; null for none.
struct MissionConditionsTutorialConfigRef : EntityRef {
    /// Seconds of simulated time.
    float startDelay = 0;
    const MissionGoalTutorialRef* goldConditionTutorial = nullptr;
    const MissionGoalTutorialRef* itemsSoldConditionTutorial = nullptr;
    const MissionGoalTutorialRef* likesConditionTutorial = nullptr;
    const MissionGoalTutorialRef* mergesConditionTutorial = nullptr;
    const MissionGoalTutorialRef* tier5ConditionTutorial = nullptr;
    const MissionGoalTutorialRef* timeConditionTutorial = nullptr;
    const MissionGoalTutorialRef* destroyTrapsConditionTutorial = nullptr;
    const MissionGoalTutorialRef* doNotLoseWaresTutorial = nullptr;
    const MissionGoalTutorialRef* satisfyAllCustomersTutorial = nullptr;
};

/// The steps of the meta tutorial, the switches of the in-match tutorials and the pace of the reminder.
struct TutorialConfigRef : EntityRef {
    const TutorialMetaStepRef* openMetaStep = nullptr;
    const TutorialMetaStepRef* changeNicknameStep = nullptr;
    const UpgradeDecorStepRef* upgradeDecorStep = nullptr;
    const StartMissionStepRef* startMissionStep = nullptr;
    const ClaimQuestRewardStepRef* claimQuestRewardStep = nullptr;
    const ClaimRegionRewardStepRef* claimRegionRewardStep = nullptr;
    const SwitchRegionStepRef* switchRegionStep = nullptr;
    const UpgradeCustomerStepRef* upgradeCustomerStep = nullptr;
    const CraftRecipeStepRef* craftRecipeStep = nullptr;
    bool wareMechanicsEnabled = false;
    bool effectMechanicsEnabled = false;
    bool consumableMechanicsEnabled = false;
    bool missionConditionsEnabled = false;
    const MissionConditionsTutorialConfigRef* missionConditionsConfig = nullptr;
    int32_t failsTillReminder = 0;
    int32_t gamesBetweenReminders = 0;
};

}  // namespace Vyx::Portable::Reference
