/*
 * Names, for each record type of the tutorials and the story dialogs, the fields that make up its
 * description. One public function runs the private helpers in turn, and each helper covers the
 * structs of one header. A derived record lists just the fields that it adds, and within a helper
 * a base is described ahead of the records derived from it. The member names are written out by
 * hand, so a field added to a struct has to be added to its list here as well.
 */
#include "content/records/tutorials/tutorials.h"

#include "content/records/describe_record.h"
#include "content/records/records.h"

namespace Vyx::Portable::Reference {
namespace {

// The message records come first, then the steps that point to them. `TutorialMetaStepRef` adds no
// fields but is still described, as the base of the steps below it.
void DescribeMetaSteps() {
    DESCRIBE_RECORD(ClaimQuestRewardTutorialRef).FIELDS(openScreenMessagePrefab, claimRewardMessagePrefab);
    DESCRIBE_RECORD(ClaimRegionRewardTutorialRef)
        .FIELDS(openScreenMessagePrefab, claimRewardMessagePrefab, finalMessagePrefab);
    DESCRIBE_RECORD(CraftRecipeTutorialRef).FIELDS(openScreenMessagePrefab, selectRecipeMessagePrefab);
    DESCRIBE_RECORD(StartMissionTutorialRef)
        .FIELDS(openScreenMessagePrefab, openDialogMessagePrefab, pressStartMessagePrefab, noLivesMessagePrefab);
    // `endTutorialDialogueRef` points to a `DialogRef`, which is described only in the last
    // helper, so the order of the helpers does not follow the pointers between records.
    DESCRIBE_RECORD(SwitchRegionTutorialRef)
        .FIELDS(openScreenMessagePrefab, selectRegionMessagePrefab, endTutorialDialogueRef);
    DESCRIBE_RECORD(UpgradeCustomerTutorialRef)
        .FIELDS(openScreenMessagePrefab, selectCustomerMessagePrefab, pressUpgradeMessagePrefab);
    DESCRIBE_RECORD(UpgradeDecorTutorialRef)
        .FIELDS(openScreenMessagePrefab, openDialogMessagePrefab, selectItemMessagePrefab, pressUpgradeMessagePrefab,
                pressBackButtonMessagePrefab);
    DESCRIBE_RECORD(TutorialMetaStepRef);
    DESCRIBE_RECORD(ClaimQuestRewardStepRef).FIELDS(tabRef, tutorialRef);
    DESCRIBE_RECORD(ClaimRegionRewardStepRef).FIELDS(tabRef, tutorialRef);
    DESCRIBE_RECORD(CraftRecipeStepRef).FIELDS(tutorialRef);
    // The pointer to the messages is `metaTutorialRef` in this step, where the other steps say
    // `tutorialRef`.
    DESCRIBE_RECORD(StartMissionStepRef).FIELDS(metaTutorialRef, relevantMissions);
    DESCRIBE_RECORD(SwitchRegionStepRef).FIELDS(tutorialRef);
    DESCRIBE_RECORD(UpgradeCustomerStepRef).FIELDS(guaranteedCustomer, tabRef, tutorialRef);
    DESCRIBE_RECORD(UpgradeDecorStepRef).FIELDS(decorRef, tutorialRef);
}

// Goes from a single goal tutorial to the table with one pointer per kind of goal, and then to the
// config that points to that table.
void DescribeTutorialConfig() {
    DESCRIBE_RECORD(MissionGoalTutorialRef).FIELDS(messagePrefab, prerequisiteMission, waitDelay);
    DESCRIBE_RECORD(MissionConditionsTutorialConfigRef)
        .FIELDS(startDelay, goldConditionTutorial, itemsSoldConditionTutorial, likesConditionTutorial,
                mergesConditionTutorial, tier5ConditionTutorial, timeConditionTutorial, destroyTrapsConditionTutorial,
                doNotLoseWaresTutorial, satisfyAllCustomersTutorial);
    // `openMetaStep` and `changeNicknameStep` are pointers to the plain base step, while the other
    // steps are held by their own types.
    DESCRIBE_RECORD(TutorialConfigRef)
        .FIELDS(openMetaStep, changeNicknameStep, upgradeDecorStep, startMissionStep, claimQuestRewardStep,
                claimRegionRewardStep, switchRegionStep, upgradeCustomerStep, craftRecipeStep, wareMechanicsEnabled,
                effectMechanicsEnabled, consumableMechanicsEnabled, missionConditionsEnabled, missionConditionsConfig,
                failsTillReminder, gamesBetweenReminders);
}

// The mission record holds two pointers to signals, so the signal itself is described first.
void DescribeAnalyticsSignals() {
    DESCRIBE_RECORD(GameplayTutorialAnalyticsSignalRef).FIELDS(str1, str2);
    DESCRIBE_RECORD(TutorialMissionAnalyticsSignalsRef).FIELDS(startSignal, endSignal, missionRef);
}

// The base carries the mission, the leave flag and both rewards for all four scripts, which
// therefore list only their own messages, delays and signals.
void DescribeGameplaySteps() {
    // The two amounts go through `FILLED_FIELDS`, unlike the `rewards` of `DialogRef`, so a new
    // field here has to be put in the right one of the two lists.
    DESCRIBE_RECORD(GameplayTutorialStepRef).FIELDS(missionRef, allowLeave).FILLED_FIELDS(rewards, hiddenRewards);
    DESCRIBE_RECORD(BasicsGameplayTutorialStepRef)
        .FIELDS(startDelay, mergeDelay, timerPrefab, desiredPrefab, mergePrefab, sellPrefab, finalPrefab, starsPrefab,
                customerCountPrefab);
    DESCRIBE_RECORD(AdvancedGameplayTutorialStepRef)
        .FIELDS(startDelay, mergePrefab, sellPrefab, finalMessageDelayMS, finalPrefab, mergeAnalyticsSignal,
                sellAnalyticsSignal, finalAnalyticsSignal);
    DESCRIBE_RECORD(CustomerRequestQualityStepRef).FIELDS(showBubbleMessagePrefab, showChargesMessagePrefab);
    DESCRIBE_RECORD(WareEnchantmentTutorialStepRef)
        .FIELDS(chargeStartMessagePrefab, chargeFullMessagePrefab, itemEnchantedMessagePrefab, afterMergeDelay);
}

// `MissionTutorialRef` and `MissionAutostartRef` have the same inherited fields and differ by type
// alone, so each needs its own description although it lists nothing.
void DescribeBindings() {
    DESCRIBE_RECORD(ContextTutorialRef);
    DESCRIBE_RECORD(MissionTutorialBaseRef).FIELDS(missionRef, gameplayTutorialRef);
    DESCRIBE_RECORD(MissionTutorialRef);
    DESCRIBE_RECORD(MissionAutostartRef);
    // This one derives straight from `ContextTutorialRef`, so it inherits no mission or step and
    // lists its own step pointer.
    DESCRIBE_RECORD(MmrTutorialRef).FIELDS(mmr, stepRef);
}

// Fields add up along the bases: `ShufflerUseTutorialRef` gets `messagePrefab` and `consumable`
// from the two records above it and lists only its own two numbers.
void DescribeMechanics() {
    DESCRIBE_RECORD(EffectMechanicsTutorialRef).FIELDS(effectRef, messagePrefab);
    DESCRIBE_RECORD(WareMechanicsTutorialRef).FIELDS(wareRef, messagePrefab);
    DESCRIBE_RECORD(GameplayConditionTutorialBaseRef).FIELDS(messagePrefab);
    DESCRIBE_RECORD(ConsumableTutorialRef).FIELDS(consumable);
    DESCRIBE_RECORD(CookieUseTutorialRef);
    DESCRIBE_RECORD(MirrorUseTutorialRef);
    DESCRIBE_RECORD(ShufflerUseTutorialRef).FIELDS(minWaresOnField, toSlotIndex);
    DESCRIBE_RECORD(WareOnBoardConditionTutorialRef).FIELDS(wareRef);
    DESCRIBE_RECORD(GremlinTutorialRef).FIELDS(clickGremlinTutorialMessagePrefab);
    DESCRIBE_RECORD(TornadoTutorialRef).FIELDS(howToFeedMessage, counterEffect, threshold);
}

// The two empty records `DialogConditionMetaRef` and `DialogConditionGameplayRef` each head a
// group, and the conditions of a group follow its head.
void DescribeDialogConditions() {
    DESCRIBE_RECORD(DialogConditionRef);
    DESCRIBE_RECORD(DialogConditionDialogsFinishedRef).FIELDS(dialogs);
    DESCRIBE_RECORD(DialogConditionMissionFinishedRef).FIELDS(missionRef);
    DESCRIBE_RECORD(DialogConditionPageActiveRef).FIELDS(pageName);
    DESCRIBE_RECORD(DialogConditionMetaRef);
    DESCRIBE_RECORD(DialogConditionAllDecorsOfRegionRef).FIELDS(regionRef);
    DESCRIBE_RECORD(DialogConditionCharacterUnlockedRef).FIELDS(customerRef, level);
    DESCRIBE_RECORD(DialogConditionDecorRef).FIELDS(decorRef, upgradeRef);
    DESCRIBE_RECORD(DialogConditionQuestCompletedRef).FIELDS(questRef);
    DESCRIBE_RECORD(DialogConditionGameplayRef);
    DESCRIBE_RECORD(DialogConditionCustomersEnteredCountRef).FIELDS(count);
    DESCRIBE_RECORD(DialogConditionCustomersExistsRef).FIELDS(customersList);
    DESCRIBE_RECORD(DialogConditionItemsSoldRef).FIELDS(count);
    DESCRIBE_RECORD(DialogConditionMissionMatchRef).FIELDS(missionRef);
    DESCRIBE_RECORD(DialogConditionSellItemToCustomerRef).FIELDS(customerRef, wareRef, categoryRef, tier, qualityRef);
}

// A dialog lists its steps and each step points back to its dialog, so neither record can come
// after everything it refers to.
void DescribeDialogs() {
    DESCRIBE_RECORD(DialogRef).FIELDS(stepRefs, dialogType, order, delayMils, conditions, rewards);
    DESCRIBE_RECORD(DialogStepRef).FIELDS(leftIcon, rightIcon, title, description, order, parent);
}

}  // namespace

// Each helper describes the bases of its own records, apart from `EntityRef`, so none depends on
// another for a base.
void RegisterTutorialRecords() {
    DescribeMetaSteps();
    DescribeTutorialConfig();
    DescribeAnalyticsSignals();
    DescribeGameplaySteps();
    DescribeBindings();
    DescribeMechanics();
    DescribeDialogConditions();
    DescribeDialogs();
}

}  // namespace Vyx::Portable::Reference
