#pragma once

#include <memory>

#include "rules/economy/inventory.h"
#include "rules/game_state.h"

namespace Qev::Qaz::Portable {

enum class CanClaimRewardForDailyQuestCheckFlags {
    NoError = 0,
    SlotIndexOutOfRange = 1,
    AlreadyClaimed = 2,
    QuestNotFinished = 4,
};

enum class CanClaimRewardForStoryQuestCheckFlags {
    NoError = 0,
    AlreadyClaimed = 1,
    QuestNotFinished = 2,
    FindQuestFailed = 4,
};

/// Daily quests, rolled into slots, and story quests, which are granted like items.
class IQuestsRules : public IInventoryStorage<DailyQuestRef> {
public:
    virtual const QuestSlots& GetCurrentDailyQuests() const = 0;
    virtual Base::DateTime GetLastDailyQuestsResetTime() const = 0;
    virtual const QuestSlots& GetCurrentStoryQuests() const = 0;

    virtual bool CanResetDailyQuests() const = 0;
    /// Negative once the reset is due.
    virtual Base::TimeSpan GetTimeLeftForQuestsReset() const = 0;
    virtual bool IsQuestReplaceUsed() const = 0;
    /// The day's one free replacement. Does nothing once it is used.
    virtual void ReplaceQuest(int questSlot) = 0;
    /// After UTC midnight, rolls the claimed slots anew.
    virtual void ResetCompletedDailyQuests() = 0;

    virtual CanClaimRewardForDailyQuestCheckFlags CanClaimRewardForDailyQuest(int questSlot) const = 0;
    virtual void ClaimRewardForDailyQuest(int questSlot) = 0;
    /// A story quest is named by its `slotIndex`, not by its position.
    virtual CanClaimRewardForStoryQuestCheckFlags CanClaimRewardForStoryQuest(int questSlot) const = 0;
    virtual void ClaimRewardForStoryQuest(int questSlot) = 0;

    virtual void AddQuestProgress(QuestSlotState& quest, int64_t progress) = 0;
    /// Never lowers the progress.
    virtual void SetQuestProgress(QuestSlotState& quest, int64_t progress) = 0;
    virtual bool IsStoryQuestCompleted(const DailyQuestRef& questRef) const = 0;
};

/// Fills or resets the daily quests if that is due, which needs the mission and access rules.
std::unique_ptr<IQuestsRules> MakeQuestsRules(IPlayRules& playRules, IGameAnalytics& gameAnalytics);

}  // namespace Qev::Qaz::Portable
