/*
 * Turns quest models and their records into the streams that quest cards, rewards and tips are
 * bound to. What changes is read from the model again at each meta change, while titles, targets
 * and pictures come from the record. A grab click goes to the model first; then the daily card
 * asks about push notifications, and the story card completes its claim after a short delay. A
 * claim may take away the card that started it, so the click handlers copy what they still need
 * before they pass the click on.
 */
#include "meta/screens/quests/quest_cards.h"

#include "base/async/streams.h"
#include "content/records/records.h"
#include "meta/screens/items/tooltips.h"
#include "meta/screens/pages/page.h"
#include "ui/collections/selection_lists.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using Vyx::RxMvvm::ToDisposableSelectionCollection;

// How long a claimed story quest stays in CompleteAwait, and so keeps its place in the page's
// list.
constexpr double StoryClaimSeconds = 0.3;

// Takes the quest and a token rather than the card, so it can outlive the card. Disposal of the
// card only cuts the wait short: the token is not checked afterwards, and the claim is still
// completed.
Async::Task<> CompleteClaimLater(std::shared_ptr<StoryQuestModel> quest, Async::CancellationToken cardDisposed) {
    co_await Async::Delay(Base::TimeSpan::FromSeconds(StoryClaimSeconds), cardDisposed).Settled();
    // The status may have moved on during the wait, so it is checked again to avoid completing a
    // claim twice.
    if (quest->status() == StoryQuestModel::Status::CompleteAwait) quest->CompleteClaim();
}

}  // namespace

DailyQuestRewardViewModel::DailyQuestRewardViewModel(const SingleReward& reward, Rx::Observable<bool> isQuestComplete)
    : _count(reward.count), _isQuestComplete(std::move(isQuestComplete)) {
    // The type of the record decides where the name and the picture come from. A null itemRef
    // fails all three casts and ends in the exception below, with an empty type name in its
    // message.
    if (const auto* currency = dynamic_cast<const CurrencyRef*>(reward.itemRef)) {
        _type = std::string(currency->locName);
        _icon = currency->icon;
    } else if (const auto* chest = dynamic_cast<const ChestRef*>(reward.itemRef)) {
        _type = std::string(chest->lidName);
        _icon = chest->iconPath;
    } else if (const auto* consumable = dynamic_cast<const ConsumableRef*>(reward.itemRef)) {
        _type = LID_DAILY_QUEST_CONSUMABLE_REWARD_ITEM;
        // A consumable has no picture of its own here; it borrows that of its unit, which must
        // therefore be set.
        _icon = Base::Deref(consumable->unitRef).iconPath;
    } else {
        throw Base::InvalidOperationException("Unknown daily quest reward ref:" +
                                              (reward.itemRef ? Base::RuntimeTypeOf(*reward.itemRef).fullName() : ""));
    }
}

QuestItemViewModel::QuestItemViewModel(std::shared_ptr<IQuestModel> quest,
                                       std::shared_ptr<ITooltipManager> tooltipManager, const MetaPtr& meta,
                                       const NotifyBadgeViewModelFactoryDelegate& badgeFactory)
    : _quest(std::move(quest)), _tooltipManager(std::move(tooltipManager)) {
    // Makes a property from a getter of the model, given as a member pointer, and reads it again
    // at each meta change. The lambda holds the model and not the card.
    const auto follow = [&](auto read) {
        return meta->changed().Select([model = _quest, read] { return (*model.*read)(); }).ToProperty().AddTo(*this);
    };
    _progress = follow(&IQuestModel::questProgress);
    _isComplete = follow(&IQuestModel::isCompleted);
    _isClaimed = follow(&IQuestModel::isClaimed);
    // This must come after _isComplete is assigned, because the capture copies that stream once
    // and hands it to each reward.
    _rewards = Add(ToDisposableSelectionCollection(_quest->rewards(), [isComplete = isComplete()](SingleReward reward) {
        return std::make_shared<DailyQuestRewardViewModel>(reward, isComplete);
    }));
    // Captures a reference to the record, which has to outlive the badge.
    const auto unseen = [&record = questRef()](IMetaModel& model) {
        return model.badges().quests().GetBadgeCounter(record);
    };
    _badge = Add(badgeFactory(OnMetaChange(meta, unseen), false));
}

LocalizedStringId QuestItemViewModel::title() const { return std::string(questRef().lidName); }
LocalizedStringId QuestItemViewModel::header() const { return std::string(questRef().lidDescription); }
std::string QuestItemViewModel::icon() const { return questRef().iconPath; }
Rx::Observable<bool> QuestItemViewModel::isTipVisible() const { return Rx::Return(!questRef().tipsIcons.empty()); }

// With a target of 5 and a progress of 3 this gives "3/5". The target is copied into the lambda,
// so the stream does not refer to the card.
Rx::Observable<std::string> QuestItemViewModel::progressionText() const {
    return _progress.Select(
        [target = questRef().count](int64_t done) { return Base::Format("{0}/{1}", done, target); });
}

// 3 of 5 gives 0.6, and a target of zero gives 0 instead of a division by zero.
Rx::Observable<float> QuestItemViewModel::progressionNormalize() const {
    return _progress.Select([target = questRef().count](int64_t done) { return ShareOf(done, target); });
}

// Compares the numbers only: 4 of 5 is in progress, 5 of 5 is not. Whether the reward can be
// claimed is the model's own answer, in isComplete.
Rx::Observable<bool> QuestItemViewModel::inProgress() const {
    return _progress.Select([target = questRef().count](int64_t done) { return done < target; });
}

// Observes the same tooltip that OnInfoClick shows; both build it from the record's tipsIcons and
// have to stay alike.
TooltipStream QuestItemViewModel::tooltipInfo() const {
    return _tooltipManager->Observe(Tooltips::DailyQuesTooltip(questRef().tipsIcons));
}

void QuestItemViewModel::OnInfoClick() { _tooltipManager->Show(Tooltips::DailyQuesTooltip(questRef().tipsIcons)); }
// The temporary shared_ptr keeps the model alive until the call returns, even if the claim
// destroys this card and its _quest.
void QuestItemViewModel::OnGrabClick() { std::shared_ptr(_quest)->GrapReward(); }

DailyQuestItemViewModel::DailyQuestItemViewModel(
    std::shared_ptr<IDailyQuestModel> quest, const Rx::Observable<bool>& isPageEnabled,
    std::shared_ptr<ILocalization> localization, std::shared_ptr<ITooltipManager> tooltipManager, const MetaPtr& meta,
    const UIModelPtr& uiModel, ShowGenericDialogViewModel showDialog, ShowLocalizedTextHint showHint,
    EnsurePushNotificationsAllowed ensurePushAllowed, const NotifyBadgeViewModelFactoryDelegate& badgeFactory)
    : QuestItemViewModel(quest, std::move(tooltipManager), meta, badgeFactory),
      _quest(std::move(quest)),
      _localization(std::move(localization)),
      _ensurePushNotificationsAllowed(std::move(ensurePushAllowed)),
      _wasClaimed(_quest->isClaimed()),
      _questHighlighted(ObserveHighlight(uiModel, UIElementIdFactory::DailyQuest(questRef()))) {
    // The model is asked at the time of the click, so a card whose replacement has been used since
    // it was made gives the hint and no dialog.
    const auto replace = [this, showDialog, showHint] {
        _quest->isQuestReplaceUsed() ? showHint(LID_DAILY_QUEST_RESET_USED_HINT) : OfferReplacement(showDialog);
    };
    _resetClick.Subscribe(replace).AddTo(*this);

    // Runs FollowClaim both when the meta changes and when the page is turned on or off, since
    // either can start or end the claim animation.
    meta->changed()
        .CombineLatest(isPageEnabled, [](Rx::Unit, bool isEnabled) { return isEnabled; })
        .Subscribe([this](bool isEnabled) { FollowClaim(isEnabled); })
        .AddTo(*this);

    const Rx::Observable<int> secondsClock = MakeSecondsClock(meta, *this);
    const auto timeLeft = [model = _quest] { return model->GetTimeLeftForQuestsReset(); };
    // Ticks pass only while the quest is claimed. StartWith below supplies a first text in any
    // case, so an unclaimed card shows the time left as it was when the card was made.
    const auto countdown = secondsClock.Where([model = _quest] { return model->isClaimed(); }).Select(timeLeft);
    _timeLeftNewQuests = FormatTimeLeft(countdown.StartWith(timeLeft()), _localization);
    _onTick = MakeLateTick(secondsClock, *this);
}

void DailyQuestItemViewModel::OnGrabClick() {
    // Copied first because the claim may destroy this card; after the base call no member may be
    // touched.
    const EnsurePushNotificationsAllowed ensurePushAllowed = _ensurePushNotificationsAllowed;
    QuestItemViewModel::OnGrabClick();
    ensurePushAllowed();
}

// The dialog and its buttons share one cancellation source, and cancelling it is what closes the
// dialog. The callbacks hold the quest and the source but not the card, so they still work if the
// card goes while the dialog is open.
void DailyQuestItemViewModel::OfferReplacement(const ShowGenericDialogViewModel& showDialog) const {
    const Async::CancellationTokenSource dismissal;
    const auto dismiss = [dismissal] { dismissal.Cancel(); };
    const auto replace = [quest = _quest, dismissal] {
        // Once the dialog has been dismissed, or the quest replaced, a further press must not
        // reset the quest again.
        if (dismissal.token().IsCancellationRequested()) return;
        quest->ResetQuest();
        dismissal.Cancel();
    };
    const std::string body =
        Base::Format(_localization->GetString(LID_DAILY_QUEST_RESET_BODY), _localization->GetString(title()));
    const auto configure = [=](IGenericDialogConfiguration& dialog) {
        dialog.SetHeader(LID_DAILY_QUEST_RESET_HEADER);
        dialog.SetBody(body);
        dialog.EnableDefaultCloseButton(dismiss);
        dialog.AddButtonRedText().SetText(LID_DAILY_QUEST_CLOSE).SetAction(dismiss);
        dialog.AddButtonText().SetText(LID_DAILY_QUEST_RESET).SetAction(replace);
    };
    showDialog(configure, dismissal.token()).Forget();
}

// Raises the animation flag at the first claim seen with the page enabled, and lowers it when the
// page is disabled. A claim made while the page is disabled leaves _wasClaimed false, so the flag
// goes up when the page is next enabled.
void DailyQuestItemViewModel::FollowClaim(bool isPageEnabled) {
    if (!isPageEnabled) {
        _showClaimAnim.Set(false);
    } else if (!_wasClaimed && _quest->isClaimed()) {
        // It is never cleared again, so reopening the page does not repeat the animation on the
        // same card.
        _wasClaimed = true;
        _showClaimAnim.Set(true);
    }
}

void StoryQuestItemViewModel::OnGrabClick() {
    const std::shared_ptr<StoryQuestModel> quest = _quest;
    // The quest and the token are taken before the claim, which may dispose this card.
    const Async::CancellationToken disposed = Async::TokenOf(*this);
    QuestItemViewModel::OnGrabClick();
    // Only a claim that went through leaves the quest waiting for completion; otherwise there is
    // nothing to finish.
    if (quest->status() == StoryQuestModel::Status::CompleteAwait) CompleteClaimLater(quest, disposed).Forget();
}

DailyQuestTooltipInfoViewModel::DailyQuestTooltipInfoViewModel(const std::vector<Text>& iconPaths) {
    _icons = Add(ToDisposableSelectionCollection(
        iconPaths, [](const std::string& path) { return std::make_shared<DailyQuestTooltipIconViewModel>(path); }));
}

}  // namespace Qev::Qaz::UI::Meta
