#pragma once

#include <memory>

#include "rules/events.h"
#include "rules/progress/quests.h"

namespace Qev::Qaz::Portable {

/// Measures one gameplay task on a finished match.
class IGameplayTask {
public:
    virtual ~IGameplayTask() = default;
    virtual int GetCount(const MatchContext& matchContext, const GameResultForPlayerPayload& result) const = 0;
    /// Whether the quest keeps the best single match rather than the sum.
    virtual bool renewResultsAfterGameplay() const = 0;
};

/// Throws for a task that nothing can count.
std::unique_ptr<IGameplayTask> GetGameplayTaskTracker(const DailyQuestTaskGameplayRef* task,
                                                      const IReference& reference);

/// The receiver that turns events into progress of the slot's quest. Throws for a quest that nothing can track.
std::unique_ptr<IEventReceiver> GetQuestTaskTracker(std::shared_ptr<QuestSlotState> slot, IPlayRules& playRules);

}  // namespace Qev::Qaz::Portable
