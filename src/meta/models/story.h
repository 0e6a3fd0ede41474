#pragma once

#include "meta/models/models_fwd.h"
#include "rules/progress/story.h"

namespace Qev::Jub::Meta::Model {

/// Which tutorial steps are finished, which one belongs to a mission, and when to remind a losing player of upgrades.
class ITutorialModel {
public:
    virtual ~ITutorialModel() = default;

    virtual const TutorialConfigRef& configRef() const = 0;
    virtual void FinishGameplayStep(const GameplayTutorialStepRef& step) = 0;
    virtual bool HasFinishedGameplayStep(const GameplayTutorialStepRef& step) const = 0;
    virtual void FinishMetaStep(const TutorialMetaStepRef& step) = 0;
    virtual bool HasFinishedMetaStep(const TutorialMetaStepRef& step) const = 0;
    virtual bool HasFinishedTutorial() const = 0;

    /// Each gives the first unfinished step, or null.
    virtual const GameplayTutorialStepRef* FindGameplayStepForMmr(int64_t mmr) const = 0;
    virtual const GameplayTutorialStepRef* FindGameplayStepForMission(const MissionRef& mission) const = 0;
    virtual std::vector<const MissionTutorialBaseRef*> GetModeStepsForMission(const MissionRef& mission) const = 0;
    /// In the order of their missions on the map.
    virtual const std::vector<const MissionTutorialRef*>& GetAllModeSteps() const = 0;
    virtual const std::vector<const MissionAutostartRef*>& GetAllAutostartSteps() const = 0;

    virtual bool HasChangedNickname() const = 0;
    virtual void OnNicknameChanged() = 0;

    virtual void RegisterWin() = 0;
    /// Returns the losses left until the reminder is due.
    virtual int RegisterFail() = 0;
    virtual int GetGamesTillNextReminderShow() const = 0;
    virtual void RegisterReminderShow() = 0;
};

/// The story dialogs that are still to be shown.
class IDialogsMetaModel {
public:
    virtual ~IDialogsMetaModel() = default;

    virtual std::vector<const DialogRef*> GetNotFinishedDialogs(DialogTypes dialogType) const = 0;
    virtual bool IsFinished(const DialogRef& dialog) const = 0;
    virtual CanFinishDialogCheckFlags CanFinish(const DialogRef& dialog) const = 0;
    virtual void Finish(const DialogRef& dialog) = 0;
};

/// Which tabs of the bottom bar are locked.
class IBottomBarLocksModel {
public:
    virtual ~IBottomBarLocksModel() = default;
    virtual bool IsLockActive(const BottomBarTabRef& tab) const = 0;
};

std::unique_ptr<ITutorialModel> MakeTutorialModel(ContextPtr context);
std::unique_ptr<IDialogsMetaModel> MakeDialogsMetaModel(ContextPtr context);
std::unique_ptr<IBottomBarLocksModel> MakeBottomBarLocksModel(ContextPtr context);

}  // namespace Qev::Jub::Meta::Model
