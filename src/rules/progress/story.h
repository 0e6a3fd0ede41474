#pragma once

#include <memory>
#include <vector>

#include "rules/rules_fwd.h"

namespace Qev::Qaz::Portable {

/// Remembers finished tutorial steps, and counts the matches that pace the reminder.
class ITutorialRules {
public:
    virtual ~ITutorialRules() = default;

    /// No step is mandatory, so this holds for every player.
    virtual bool HasFinishedTutorial() const = 0;
    virtual bool HasFinishedGameplayStep(const GameplayTutorialStepRef& stepRef) const = 0;
    /// Applies the step's rewards, then its hidden rewards.
    virtual void FinishGameplayStep(const GameplayTutorialStepRef& stepRef) = 0;
    virtual bool HasFinishedMetaStep(const TutorialMetaStepRef& stepRef) const = 0;
    virtual void FinishMetaStep(const TutorialMetaStepRef& stepRef) = 0;

    /// The unfinished steps that the rating has reached, lowest threshold first.
    virtual std::vector<const GameplayTutorialStepRef*> GetModeStepsForMmr(int64_t mmr) const = 0;
    /// The mission's bindings whose step is unfinished.
    virtual std::vector<const MissionTutorialRef*> GetModeStepsForMission(const MissionRef& missionRef) const = 0;

    virtual void RegisterWin() = 0;
    /// Returns the losses left until a reminder is due.
    virtual int RegisterFail() = 0;
    virtual int GetGamesTillNextReminderShow() const = 0;
    virtual void RegisterReminderShow() = 0;
};

enum class CanFinishDialogCheckFlags { NoError = 0, DialogAlreadyFinished = 1, ManualDialog = 2 };

/// Remembers finished story dialogs and pays their rewards.
class IDialogRules {
public:
    virtual ~IDialogRules() = default;
    virtual bool IsFinished(const DialogRef& dialogRef) const = 0;
    virtual CanFinishDialogCheckFlags CanFinish(const DialogRef& dialogRef) const = 0;
    virtual void Finish(const DialogRef& dialogRef) = 0;
    /// In display order.
    virtual std::vector<const DialogRef*> GetNotFinishedDialogs(DialogTypes dialogType) const = 0;
};

/// Tells which tabs of the bottom bar are locked.
class IBottomBarLocksRules {
public:
    virtual ~IBottomBarLocksRules() = default;
    virtual bool IsLockActive(const BottomBarTabRef& tabRef) const = 0;
};

std::unique_ptr<ITutorialRules> MakeTutorialRules(IPlayRules& playRules);
std::unique_ptr<IDialogRules> MakeDialogRules(IPlayRules& playRules);
std::unique_ptr<IBottomBarLocksRules> MakeBottomBarLocksRules(IPlayRules& playRules);

}  // namespace Qev::Qaz::Portable
