#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// The messages of the step that teaches claiming a quest.
struct ClaimQuestRewardTutorialRef : EntityRef {
    Text openScreenMessagePrefab;
    Text claimRewardMessagePrefab;
};

/// The messages of the step that teaches claiming a region's reward.
struct ClaimRegionRewardTutorialRef : EntityRef {
    Text openScreenMessagePrefab;
    Text claimRewardMessagePrefab;
    Text finalMessagePrefab;
};

/// The messages of the recipe step.
struct CraftRecipeTutorialRef : EntityRef {
    Text openScreenMessagePrefab;
    Text selectRecipeMessagePrefab;
};

/// The messages of the step that leads to a mission.
struct StartMissionTutorialRef : EntityRef {
    Text openScreenMessagePrefab;
    Text openDialogMessagePrefab;
    Text pressStartMessagePrefab;
    Text noLivesMessagePrefab;
};

/// The messages of the step that teaches switching regions.
struct SwitchRegionTutorialRef : EntityRef {
    Text openScreenMessagePrefab;
    Text selectRegionMessagePrefab;
    const DialogRef* endTutorialDialogueRef = nullptr;
};

/// The messages of the step that teaches upgrading a customer.
struct UpgradeCustomerTutorialRef : EntityRef {
    Text openScreenMessagePrefab;
    Text selectCustomerMessagePrefab;
    Text pressUpgradeMessagePrefab;
};

/// The messages of the step that teaches upgrading a decor.
struct UpgradeDecorTutorialRef : EntityRef {
    Text openScreenMessagePrefab;
    Text openDialogMessagePrefab;
    Text selectItemMessagePrefab;
    Text pressUpgradeMessagePrefab;
    Text pressBackButtonMessagePrefab;
};

/// A step of the tutorial on the meta screens; the saved state lists the ids of the finished ones.
struct TutorialMetaStepRef : EntityRef {};

/// Teaches claiming a quest.
struct ClaimQuestRewardStepRef : TutorialMetaStepRef {
    /// The step waits until this tab's mission is unlocked.
    const BottomBarTabRef* tabRef = nullptr;
    const ClaimQuestRewardTutorialRef* tutorialRef = nullptr;
};

/// Teaches claiming a region's reward.
struct ClaimRegionRewardStepRef : TutorialMetaStepRef {
    /// The step waits until this tab's mission is unlocked.
    const BottomBarTabRef* tabRef = nullptr;
    const ClaimRegionRewardTutorialRef* tutorialRef = nullptr;
};

/// A recipe step, which no tutorial runs.
struct CraftRecipeStepRef : TutorialMetaStepRef {
    const CraftRecipeTutorialRef* tutorialRef = nullptr;
};

/// Leads to the first listed mission that is next in its region and can be started.
struct StartMissionStepRef : TutorialMetaStepRef {
    const StartMissionTutorialRef* metaTutorialRef = nullptr;
    List<const MissionRef*> relevantMissions;
};

/// Teaches switching regions.
struct SwitchRegionStepRef : TutorialMetaStepRef {
    const SwitchRegionTutorialRef* tutorialRef = nullptr;
};

/// Marks the first customer upgrade.
struct UpgradeCustomerStepRef : TutorialMetaStepRef {
    const CustomerRef* guaranteedCustomer = nullptr;
    const BottomBarTabRef* tabRef = nullptr;
    const UpgradeCustomerTutorialRef* tutorialRef = nullptr;
};

/// Teaches upgrading a decor.
struct UpgradeDecorStepRef : TutorialMetaStepRef {
    /// Null: the first that can be upgraded.
    const DecorRef* decorRef = nullptr;
    const UpgradeDecorTutorialRef* tutorialRef = nullptr;
};

}  // namespace Vyx::Portable::Reference
