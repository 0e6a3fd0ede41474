#pragma once

#include "meta/models/missions.h"
#include "rules/game_state.h"

namespace Qev::Jub::Meta::Model {

/// One quest in its slot. It always reads the slot's current progress.
class IQuestModel {
public:
    virtual ~IQuestModel() = default;

    virtual int slotIndex() const = 0;
    virtual const DailyQuestRef& questRef() const = 0;
    virtual int64_t questProgress() const = 0;
    /// The progress has reached the target.
    virtual bool isConditionDone() const = 0;
    /// The same, and the reward is still to be claimed.
    virtual bool isCompleted() const = 0;
    virtual bool isClaimed() const = 0;
    virtual bool isQuestReplaceUsed() const = 0;
    virtual const std::vector<SingleReward>& rewards() const = 0;
    /// 0 when it can; otherwise the rules' reason for this kind of quest.
    virtual int CanClaimReward() const = 0;
    /// Does nothing unless the reward can be claimed.
    virtual void GrapReward() = 0;
};

/// A quest that is replaced at the daily reset once it has been claimed.
class IDailyQuestModel : public virtual IQuestModel {
public:
    /// Uses the day's one replacement.
    virtual void ResetQuest() = 0;
    virtual Base::TimeSpan GetTimeLeftForQuestsReset() const = 0;
    virtual bool WillReset() const = 0;
};

/// A quest that stays until it is claimed, and then until its screen has finished showing that.
class StoryQuestModel : public virtual IQuestModel {
public:
    enum class Status { Active, CompleteAwait, Completed, TestStatus };

    virtual Status status() const = 0;
    virtual void CompleteClaim() = 0;
};

using QuestSlotPtr = std::shared_ptr<QuestSlotState>;

/// Gives a model for each quest slot, and performs the daily reset.
class IQuestsModel {
public:
    virtual ~IQuestsModel() = default;

    virtual const QuestSlots& currentDailyQuestStates() const = 0;
    virtual Base::DateTime lastDailyQuestsResetTime() const = 0;
    virtual const QuestSlots& currentStoryQuestStates() const = 0;
    /// The same model for as long as the slot holds the same quest.
    virtual std::shared_ptr<IDailyQuestModel> GetDailyQuestModel(const QuestSlotPtr& slotState) = 0;
    virtual std::shared_ptr<StoryQuestModel> GetStoryQuestModel(const QuestSlotPtr& slotState) = 0;
    virtual bool IsStoryQuestCompleted(const DailyQuestRef& questRef) const = 0;
    /// The current story quests and those claimed since the model was built, oldest first.
    virtual std::vector<std::shared_ptr<StoryQuestModel>> cachedStoryQuests() = 0;

    /// Texts that tell one run of a quest from another.
    virtual std::string GetCurrentDailyQuestUid(const DailyQuestRef& questRef, int slotIndex) const = 0;
    virtual std::string GetCurrentStoryQuestUid(const DailyQuestRef& questRef, int slotIndex) const = 0;
};

std::unique_ptr<IQuestsModel> MakeQuestsModel(ContextPtr context);

}  // namespace Qev::Jub::Meta::Model
