/*
 * Keeps the two lists of quest cards in order and blocks taps while a claimed story card leaves.
 * Meta changes drive both: they reorder the lists while the page is enabled, and move the settling
 * state whether it is enabled or not. Opening the page allows one new sort of the daily quests;
 * closing it ends settling and marks the quest badges as shown.
 */
#include "meta/screens/quests/quests_page.h"

#include <algorithm>
#include <numeric>

#include "ui/collections/selection_lists.h"

namespace Qev::Qaz::UI::Meta {

using Vyx::RxMvvm::ToDisposableSelectionCollection;

namespace {

/// What a player needs to see that the cards have moved.
constexpr double SettleSeconds = 0.5;

}  // namespace

QuestsViewModel::QuestsViewModel(MetaPtr meta, const DailyQuestItemViewModelFactory& dailyFactory,
                                 const StoryQuestItemViewModelFactory& storyFactory)
    : _meta(std::move(meta)), _lastSeenResetTime(_meta->quests().lastDailyQuestsResetTime()) {
    const Rx::Observable<bool> isShown = isEnabled();
    // Opening the page is a signal in itself, so that daily quests are sorted anew even if nothing
    // changed meanwhile. The story list has no such need and follows meta changes alone.
    const auto daily = WhileEnabled(Rx::MergeSignals(_meta->changed(), isShown.WhereTrue()), isShown);
    _dailyQuests =
        Add(ToDisposableSelectionCollection(daily.Select([this] { return OrderDailyQuests(); }),
                                            [dailyFactory, isShown](const std::shared_ptr<IDailyQuestModel>& quest) {
                                                return dailyFactory(quest, isShown);
                                            }));
    _storyQuests = Add(ToDisposableSelectionCollection(
        WhileEnabled(_meta->changed(), isShown).Select([this] { return OrderStoryQuests(); }), storyFactory));

    _meta->changed().Subscribe([this] { FollowLeavingCards(); }).AddTo(*this);
    WhenCleared(isShown).Subscribe([this] { _meta->badges().quests().MarkAllAsShown(); }).AddTo(*this);
}

Rx::Observable<bool> QuestsViewModel::storyQuestsVisible() const {
    // The argument true asks for the current count first, so the section is right before any card
    // comes or goes.
    return _storyQuests->ObserveCountChanged(true).Select([](int count) { return count > 0; });
}

bool QuestsViewModel::TrySetEnabled(bool enabled) {
    // Must be set before the base raises the flag, because that triggers the sort which reads it.
    // Enabling a page that is already enabled does not allow another sort.
    if (enabled && !isEnabled().value()) _canResort = true;
    if (!enabled) StopSettling(false);
    return PageViewModel::TrySetEnabled(enabled);
}

// Settling starts as soon as a story quest is in CompleteAwait. Once none is left, a single wait
// of SettleSeconds begins. If a claim completes after 0.3 seconds and is signalled at once, taps
// return at about 0.8.
void QuestsViewModel::FollowLeavingCards() {
    const bool isLeaving = std::ranges::any_of(_meta->quests().cachedStoryQuests(), [](const auto& quest) {
        return quest->status() == StoryQuestModel::Status::CompleteAwait;
    });
    if (isLeaving) return StopSettling(true);
    // Further meta changes must not restart a wait that is already running.
    if (!_isSettling.value() || _settleWait) return;
    _settleWait = Async::CancellationTokenSource::Linked({Async::TokenOf(*this)});
    SettleLater(_settleWait->token()).Forget();
}

void QuestsViewModel::StopSettling(bool isSettling) {
    // The member is emptied before the cancel, so code that runs because of it finds no wait in
    // place.
    if (_settleWait) std::exchange(_settleWait, std::nullopt)->Cancel();
    _isSettling.Set(isSettling);
}

Async::Task<> QuestsViewModel::SettleLater(Async::CancellationToken token) {
    co_await Async::Delay(Base::TimeSpan::FromSeconds(SettleSeconds), token).Settled();
    // A cancelled wait must leave the flag alone: a newer claim may have raised it, or the page
    // may be gone.
    if (!token.IsCancellationRequested()) StopSettling(false);
}

// Claimed quests sink only on a permitted sort. With slots 0 and 2 of four claimed, the page opens
// as 1, 3, 0, 2; if slot 1 is claimed next, the remembered order keeps it first until the page
// reopens or the reset time changes.
std::vector<std::shared_ptr<IDailyQuestModel>> QuestsViewModel::OrderDailyQuests() {
    IQuestsModel& quests = _meta->quests();
    std::vector<std::shared_ptr<IDailyQuestModel>> bySlot;
    for (const QuestSlotPtr& state : quests.currentDailyQuestStates())
        bySlot.push_back(quests.GetDailyQuestModel(state));

    std::vector<int> slots(bySlot.size());
    std::iota(slots.begin(), slots.end(), 0);
    const auto isClaimed = [&](int slot) { return bySlot[slot]->isClaimed(); };
    // The exchange stands first so that the permission is used up even when the reset time has
    // changed as well.
    if (std::exchange(_canResort, false) || _lastSeenResetTime != quests.lastDailyQuestsResetTime()) {
        _lastSeenResetTime = quests.lastDailyQuestsResetTime();
        std::ranges::stable_sort(slots, {}, isClaimed);
        _rememberedOrder = slots;
    } else if (std::ranges::any_of(slots, isClaimed)) {
        std::ranges::stable_sort(slots, {}, [&](int slot) { return Base::IndexOf(_rememberedOrder, slot); });
    } else {
        _rememberedOrder.clear();
    }

    std::vector<std::shared_ptr<IDailyQuestModel>> ordered;
    for (const int slot : slots) ordered.push_back(bySlot[slot]);
    return ordered;
}

// Finished quests come first, then higher slots: with 0 and 2 done and 1 not, the order is 2, 0,
// 1. Quests in CompleteAwait stay, which keeps their cards visible until the claim is completed.
std::vector<std::shared_ptr<StoryQuestModel>> QuestsViewModel::OrderStoryQuests() const {
    auto quests = _meta->quests().cachedStoryQuests();
    std::erase_if(quests, [](const auto& quest) { return quest->status() == StoryQuestModel::Status::Completed; });
    std::ranges::stable_sort(quests, std::greater(),
                             [](const auto& quest) { return std::pair(quest->isConditionDone(), quest->slotIndex()); });
    return quests;
}

}  // namespace Qev::Qaz::UI::Meta
