#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// A quest. The daily roll may draw it, and a reward that names it makes it a story quest.
struct DailyQuestRef : EntityRef {
    Text lidName;
    Text lidDescription;
    /// Quests that share a tag are not rolled together.
    Text tag;
    Text iconPath;
    List<Text> tipsIcons;
    Amounts rewards;
    /// With `missionMax`, the half-open range of mission orders at which it is rolled; both 0: always.
    int32_t missionMin = 0;
    int32_t missionMax = 0;
    /// 0: a story quest only.
    int32_t weight = 0;
    /// The progress that completes it.
    int64_t count = 0;
};

/// A quest fed by one task of every match.
struct DailyQuestGameplaySimpleRef : DailyQuestRef {
    const DailyQuestTaskGameplayRef* gameplayTask = nullptr;
};

/// A quest that counts the matches in which every task reaches its threshold.
struct DailyQuestGameplayCompositeRef : DailyQuestRef {
    Dictionary<const DailyQuestTaskGameplayRef*, int64_t> gameplayTasks;
};

/// A quest fed by events outside matches.
struct DailyQuestMetaRef : DailyQuestRef {
    const DailyQuestTaskMetaRef* metaTask = nullptr;
};

/// Settings of the daily quests.
struct DailyQuestsConfigRef : EntityRef {
    /// Of slots.
    int32_t count = 0;
};

}  // namespace Vyx::Portable::Reference
