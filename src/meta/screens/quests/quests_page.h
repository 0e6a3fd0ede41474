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
/// changes, so that no card jumps from under the player's finger. A claimed story card leaves, and the cards below move
/// up; until they have settled the cards take no taps, so that a tap aimed at the card that left does not land on
/// the one that took its place.
class QuestsViewModel final : public PageViewModel, public IQuestsViewModel {
public:
    QuestsViewModel(MetaPtr meta, const DailyQuestItemViewModelFactory& dailyFactory,
                    const StoryQuestItemViewModelFactory& storyFactory);

    SelectionListPtr<DailyQuestCardPtr> dailyQuests() const { return _dailyQuests; }
    SelectionListPtr<StoryQuestCardPtr> storyQuests() const { return _storyQuests; }
    Rx::Observable<bool> storyQuestsVisible() const;
    /// From a story claim until a moment after its card has left.
    Rx::Observable<bool> isSettling() const { return _isSettling; }

    bool TrySetEnabled(bool enabled) override;

private:
    std::vector<std::shared_ptr<IDailyQuestModel>> OrderDailyQuests();
    std::vector<std::shared_ptr<StoryQuestModel>> OrderStoryQuests() const;
    void FollowLeavingCards();
    void StopSettling(bool isSettling);
    Async::Task<> SettleLater(Async::CancellationToken token);

    MetaPtr _meta;
    bool _canResort = false;
    Base::DateTime _lastSeenResetTime;
    /// Slot indices, as they were last sorted.
    std::vector<int> _rememberedOrder;
    SelectionListPtr<DailyQuestCardPtr> _dailyQuests;
    SelectionListPtr<StoryQuestCardPtr> _storyQuests;
    Rx::Property<bool> _isSettling{false};
    /// Ends the wait that follows the leaving of the cards.
    std::optional<Async::CancellationTokenSource> _settleWait;
};

}  // namespace Qev::Qaz::UI::Meta
