/*
 * Holds three separate rule sets: tutorial steps, dialogs and locks on bottom bar tabs. Finished
 * steps and dialogs are saved as lists of ids, and finishing one a second time is refused. The
 * tutorial rules also listen to game events through a receiver they own, which finishes two meta
 * steps without a direct call, and they keep two saved countdowns for a reminder. Tab locks are
 * not saved but worked out from mission progress at each call.
 */
#include "rules/progress/story.h"

#include "core/mirto/runtime.h"
#include "rules/rule_base.h"

namespace Qev::Qaz::Portable {
namespace {

using Vyx::Mirto::Core::Exceptions::RuntimeException;

/// Finishes a meta step when the player does what it teaches.
class TutorialEventReceiver final : public EventReceiverBase {
public:
    TutorialEventReceiver(ITutorialRules& tutorialRules, const TutorialConfigRef& configRef)
        : _tutorialRules(tutorialRules), _configRef(configRef) {}

    void OnCustomerUpgrade(const CustomerRef&) override { Finish(Base::Deref(_configRef.upgradeCustomerStep)); }
    void OnDailyQuestRewardClaimed(const DailyQuestRef&) override {
        Finish(Base::Deref(_configRef.claimQuestRewardStep));
    }

private:
    void Finish(const TutorialMetaStepRef& step) {
        // The events keep coming after the step is done, and `FinishMetaStep` throws on a finished
        // step, so the check is needed here.
        if (!_tutorialRules.HasFinishedMetaStep(step)) _tutorialRules.FinishMetaStep(step);
    }

    ITutorialRules& _tutorialRules;
    const TutorialConfigRef& _configRef;
};

class TutorialRules final : public ITutorialRules, RuleBase {
public:
    // The receiver is handed `*this` during construction, which works because it only stores the
    // reference. It is registered in the body, once all members exist.
    explicit TutorialRules(IPlayRules& playRules)
        : RuleBase(playRules), _configRef(Base::Deref(config().tutorialConfigRef)), _receiver(*this, _configRef) {
        playRules.eventReceiverRegistry().RegisterReceiver(_receiver);
    }

    bool HasFinishedTutorial() const override { return true; }
    bool HasFinishedGameplayStep(const GameplayTutorialStepRef& stepRef) const override { return IsFinished(stepRef); }
    bool HasFinishedMetaStep(const TutorialMetaStepRef& stepRef) const override { return IsFinished(stepRef); }

    void FinishGameplayStep(const GameplayTutorialStepRef& stepRef) override {
        if (IsFinished(stepRef)) {
            throw RuntimeException(Base::Format("Tutorial gameplay step '{0}' is already finished", stepRef.id));
        }
        // A gameplay step pays out both reward sets before it is recorded; a meta step is only
        // recorded.
        inventory().Apply(stepRef.rewards);
        inventory().Apply(stepRef.hiddenRewards);
        FinishStep(stepRef);
    }

    void FinishMetaStep(const TutorialMetaStepRef& stepRef) override {
        if (IsFinished(stepRef)) {
            throw RuntimeException(Base::Format("Tutorial meta step '{0}' is already finished", stepRef.id));
        }
        FinishStep(stepRef);
    }

    // Takes the unfinished steps bound at or below the given value, lowest first. With bindings at
    // 300, 100 and 500, a value of 300 gives the steps of 100 and 300.
    std::vector<const GameplayTutorialStepRef*> GetModeStepsForMmr(int64_t mmr) const override {
        auto bindings = RecordsWhere<MmrTutorialRef>(reference(), [&](const MmrTutorialRef& binding) {
            return binding.mmr <= mmr && !IsFinished(Base::Deref(binding.stepRef));
        });
        Base::SortBy(bindings, [](const MmrTutorialRef* binding) { return binding->mmr; });
        std::vector<const GameplayTutorialStepRef*> steps;
        for (const MmrTutorialRef* binding : bindings) steps.push_back(binding->stepRef);
        return steps;
    }

    std::vector<const MissionTutorialRef*> GetModeStepsForMission(const MissionRef& missionRef) const override {
        return RecordsWhere<MissionTutorialRef>(reference(), [&](const MissionTutorialRef& binding) {
            // A binding without a gameplay step is skipped before it is dereferenced. The result
            // is not sorted here.
            return Base::Deref(binding.missionRef).id == missionRef.id && binding.gameplayTutorialRef &&
                   !IsFinished(*binding.gameplayTutorialRef);
        });
    }

    // A win restarts the count of fails, but still counts as a game towards the next reminder.
    void RegisterWin() override {
        saved().failsTillTrigger = _configRef.failsTillReminder;
        --saved().gamesTillReminder;
    }

    // Returns the fails left, for the caller to act on. If `failsTillReminder` is 3, the fails
    // following a win return 2, 1 and 0. Neither counter stops at zero; both go on into negative
    // numbers until reset.
    int RegisterFail() override {
        --saved().gamesTillReminder;
        return --saved().failsTillTrigger;
    }

    int GetGamesTillNextReminderShow() const override { return saved().gamesTillReminder; }

    // Starts both countdowns over, so it has to be called when the reminder is shown.
    void RegisterReminderShow() override {
        saved().failsTillTrigger = _configRef.failsTillReminder;
        saved().gamesTillReminder = _configRef.gamesBetweenReminders;
    }

private:
    TutorialState& saved() const { return state().tutorial; }
    // Gameplay and meta steps share one list and are told apart by id alone.
    bool IsFinished(const EntityRef& step) const { return Base::Contains(saved().finishedTutorials, step.id); }

    void FinishStep(const EntityRef& step) {
        saved().finishedTutorials.push_back(step.id);
        // Overwritten by each step, so it holds the time of the latest one.
        saved().finishTime = Now();
    }

    // Must stay declared before `_receiver`, which is built from it.
    const TutorialConfigRef& _configRef;
    TutorialEventReceiver _receiver;
};

class DialogRules final : public IDialogRules, RuleBase {
public:
    explicit DialogRules(IPlayRules& playRules) : RuleBase(playRules) {}

    bool IsFinished(const DialogRef& dialogRef) const override {
        return Base::Contains(state().dialogs.finished, dialogRef.id);
    }

    CanFinishDialogCheckFlags CanFinish(const DialogRef& dialogRef) const override {
        using enum CanFinishDialogCheckFlags;
        // Checked first, so a finished manual dialog reports `DialogAlreadyFinished` and not
        // `ManualDialog`.
        if (IsFinished(dialogRef)) return DialogAlreadyFinished;
        return dialogRef.dialogType == DialogTypes::Manual ? ManualDialog : NoError;
    }

    // Manual dialogs are refused here along with finished ones. The dialog is recorded before its
    // rewards are applied, so code run by the rewards already sees it as finished.
    void Finish(const DialogRef& dialogRef) override {
        RequireNoError("CanFinishDialog", CanFinish(dialogRef));
        state().dialogs.finished.push_back(dialogRef.id);
        inventory().Apply(dialogRef.rewards);
    }

    std::vector<const DialogRef*> GetNotFinishedDialogs(DialogTypes dialogType) const override {
        auto dialogs = RecordsWhere<DialogRef>(reference(), [&](const DialogRef& dialog) {
            return dialog.dialogType == dialogType && !IsFinished(dialog);
        });
        // Sorted by the records' own `order`, so callers do not depend on how the reference data
        // is stored.
        Base::SortBy(dialogs, [](const DialogRef* dialog) { return dialog->order; });
        return dialogs;
    }
};

class BottomBarLocksRules final : public IBottomBarLocksRules, RuleBase {
public:
    explicit BottomBarLocksRules(IPlayRules& playRules) : RuleBase(playRules) {}

    bool IsLockActive(const BottomBarTabRef& tabRef) const override {
        const MissionRef* required = tabRef.requiredMissionRef;
        // Either reason is enough: `comingSoon` locks the tab even when its mission is unlocked. A
        // tab without a required mission depends on `comingSoon` alone.
        return (required && !_playRules.missions().IsUnlocked(*required)) || tabRef.comingSoon;
    }
};

}  // namespace

std::unique_ptr<ITutorialRules> MakeTutorialRules(IPlayRules& playRules) {
    return std::make_unique<TutorialRules>(playRules);
}

std::unique_ptr<IDialogRules> MakeDialogRules(IPlayRules& playRules) {
    return std::make_unique<DialogRules>(playRules);
}

std::unique_ptr<IBottomBarLocksRules> MakeBottomBarLocksRules(IPlayRules& playRules) {
    return std::make_unique<BottomBarLocksRules>(playRules);
}

}  // namespace Qev::Qaz::Portable
