#pragma once

#include "meta/screens/pages/page.h"
#include "meta/screens/quests/quest_cards.h"

namespace Qev::Qaz::UI::Meta {

/// The page behind the quests tab.
class IQuestsViewModel : public virtual IPageViewModel {};

struct QuestsViewModelFactory : std::function<std::shared_ptr<IQuestsViewModel>()> {
    using function::function;
};

/// Lists the daily quests and the open story quests. Claimed daily quests go last only when the page opens or the day
/// changes, so that no card jumps from under the player's finger.
class QuestsViewModel final : public PageViewModel, public IQuestsViewModel {
public:
    QuestsViewModel(MetaPtr meta, const DailyQuestItemViewModelFactory& dailyFactory,
                    const StoryQuestItemViewModelFactory& storyFactory);

    SelectionListPtr<DailyQuestCardPtr> dailyQuests() const { return _dailyQuests; }
    SelectionListPtr<StoryQuestCardPtr> storyQuests() const { return _storyQuests; }
    Rx::Observable<bool> storyQuestsVisible() const;

    bool TrySetEnabled(bool enabled) override;

private:
    std::vector<std::shared_ptr<IDailyQuestModel>> OrderDailyQuests();
    std::vector<std::shared_ptr<StoryQuestModel>> OrderStoryQuests() const;

    MetaPtr _meta;
    bool _canResort = false;
    Base::DateTime _lastSeenResetTime;
    /// Slot indices, as they were last sorted.
    std::vector<int> _rememberedOrder;
    SelectionListPtr<DailyQuestCardPtr> _dailyQuests;
    SelectionListPtr<StoryQuestCardPtr> _storyQuests;
};

}  // namespace Qev::Qaz::UI::Meta
