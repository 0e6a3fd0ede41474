/*
 * Declares the view models of quest cards: a shared base that follows one quest, and a daily and a
 * story card that add what happens around a claim. The page makes cards through the factories
 * below, giving each its quest, and the daily one also the page's enabled flag. Views read the
 * streams and call the click methods. Subscriptions and child view models belong to the card and
 * end with it.
 */
#pragma once

#include "app/shell/generic_dialog.h"
#include "app/shell/overlays.h"
#include "meta/flow/support/local_notifications.h"
#include "meta/screens/items/badge.h"

namespace Qev::Qaz::UI::Meta {

using Qev::Qaz::Meta::EnsurePushNotificationsAllowed;

/// One reward of a quest: a currency, a chest or a consumable.
class DailyQuestRewardViewModel final : public WithCompositeDisposable {
public:
    // The same label serves every consumable; only the picture tells them apart.
    static inline const LocalizedStringId LID_DAILY_QUEST_CONSUMABLE_REWARD_ITEM{
        "LID_DAILY_QUEST_CONSUMABLE_REWARD_ITEM"};

    // Throws if the reward's record is none of the three known kinds. The flag stream comes from
    // the card, so all rewards of a quest turn complete together.
    DailyQuestRewardViewModel(const SingleReward& reward, Rx::Observable<bool> isQuestComplete);

    // A reward does not change after construction, so type, icon and count each give a single
    // value.
    Rx::Observable<LocalizedStringId> type() const { return Rx::Return(_type); }
    Rx::Observable<std::string> icon() const { return Rx::Return(_icon); }
    Rx::Observable<std::string> count() const { return Rx::Return(std::to_string(_count)); }
    Rx::Observable<bool> isQuestComplete() const { return _isQuestComplete; }

private:
    LocalizedStringId _type;
    std::string _icon;
    int64_t _count;
    Rx::Observable<bool> _isQuestComplete;
};

/// What the cards of daily and story quests share.
class QuestItemViewModel : public WithCompositeDisposable {
public:
    LocalizedStringId title() const;
    LocalizedStringId header() const;
    Rx::Observable<std::string> progressionText() const;
    Rx::Observable<float> progressionNormalize() const;
    std::string icon() const;
    Rx::Observable<bool> inProgress() const;
    /// The reward can be claimed.
    Rx::Observable<bool> isComplete() const { return _isComplete; }
    Rx::Observable<bool> isClaimed() const { return _isClaimed; }
    Rx::Observable<bool> isTipVisible() const;
    Rx::Observable<bool> isQuestReplaceUsed() const { return Rx::Return(true); }
    TooltipStream tooltipInfo() const;
    SelectionListPtr<std::shared_ptr<DailyQuestRewardViewModel>> rewards() const { return _rewards; }
    BadgePtr badge() const { return _badge; }

    // Claims the reward through the model. The claim can destroy the card, so an override must
    // copy whatever it needs before calling this one, and use no member afterwards.
    virtual void OnGrabClick();
    void OnInfoClick();

protected:
    // Protected because a card is made only as one of the derived kinds. The quest must not be
    // null, since it is read during construction.
    QuestItemViewModel(std::shared_ptr<IQuestModel> quest, std::shared_ptr<ITooltipManager> tooltipManager,
                       const MetaPtr& meta, const NotifyBadgeViewModelFactoryDelegate& badgeFactory);

    // The record belongs to the quest's content, not to the card; callers get a reference and no
    // ownership.
    const DailyQuestRef& questRef() const { return _quest->questRef(); }

private:
    std::shared_ptr<IQuestModel> _quest;
    std::shared_ptr<ITooltipManager> _tooltipManager;
    // The three properties below are refreshed at each meta change, and the public streams are
    // derived from them.
    Rx::ReadOnlyProperty<int64_t> _progress;
    Rx::ReadOnlyProperty<bool> _isComplete;
    Rx::ReadOnlyProperty<bool> _isClaimed;
    // Disposed together with the card, as is the badge.
    SelectionListPtr<std::shared_ptr<DailyQuestRewardViewModel>> _rewards;
    BadgePtr _badge;
};

/// A quest that can be replaced once, and that counts down to the next one when it has been claimed.
class DailyQuestItemViewModel final : public QuestItemViewModel {
public:
    static inline const LocalizedStringId LID_DAILY_QUEST_RESET_HEADER{"LID_DAILY_QUEST_RESET_HEADER"};
    static inline const LocalizedStringId LID_DAILY_QUEST_RESET_BODY{"LID_DAILY_QUEST_RESET_BODY"};
    static inline const LocalizedStringId LID_DAILY_QUEST_RESET_USED_HINT{"LID_DAILY_QUEST_RESET_USED_HINT"};
    static inline const LocalizedStringId LID_DAILY_QUEST_RESET{"LID_DAILY_QUEST_RESET"};
    static inline const LocalizedStringId LID_DAILY_QUEST_CLOSE{"LID_DAILY_QUEST_CLOSE"};

    // The quest, whose state is read at once, must not be null. The page's flag is followed for as
    // long as the card lives.
    DailyQuestItemViewModel(std::shared_ptr<IDailyQuestModel> quest, const Rx::Observable<bool>& isPageEnabled,
                            std::shared_ptr<ILocalization> localization,
                            std::shared_ptr<ITooltipManager> tooltipManager, const MetaPtr& meta,
                            const UIModelPtr& uiModel, ShowGenericDialogViewModel showDialog,
                            ShowLocalizedTextHint showHint, EnsurePushNotificationsAllowed ensurePushAllowed,
                            const NotifyBadgeViewModelFactoryDelegate& badgeFactory);

    // Has a value from the start, but counts down only while the quest is claimed.
    Rx::Observable<std::string> timeLeftNewQuests() const { return _timeLeftNewQuests; }
    Rx::Command<> resetClick() const { return _resetClick; }
    /// Turns true once, if the quest is claimed while the page is shown.
    Rx::Observable<bool> showClaimAnim() const { return _showClaimAnim; }
    Rx::Observable<bool> questHiglighted() const { return _questHighlighted; }
    // Follows the clock of the countdown with a lag of most of a second, so it comes shortly
    // before the next step.
    Rx::Observable<int> onTick() const { return _onTick; }

    void OnGrabClick() override;

private:
    // Opens the dialog that asks before the quest is replaced. It returns at once; the answer
    // arrives through the dialog's buttons.
    void OfferReplacement(const ShowGenericDialogViewModel& showDialog) const;
    // Called at each meta change and each switch of the page, so it must bear being repeated with
    // nothing new.
    void FollowClaim(bool isPageEnabled);

    // The same object as the base's private _quest, kept under its narrower type for the reset and
    // the time left. It stands before _wasClaimed because that member is initialised from it.
    std::shared_ptr<IDailyQuestModel> _quest;
    std::shared_ptr<ILocalization> _localization;
    EnsurePushNotificationsAllowed _ensurePushNotificationsAllowed;
    // Starts with the model's state, so a card made for a quest claimed earlier does not play the
    // animation.
    bool _wasClaimed;
    Rx::Command<> _resetClick = Rx::Command<>().AddTo(*this);
    // Goes back to false when the page is disabled.
    Rx::Property<bool> _showClaimAnim{false};
    Rx::Observable<bool> _questHighlighted;
    Rx::Observable<std::string> _timeLeftNewQuests;
    Rx::Observable<int> _onTick;
};

/// A quest whose card leaves shortly after the claim.
class StoryQuestItemViewModel final : public QuestItemViewModel {
public:
    StoryQuestItemViewModel(const std::shared_ptr<StoryQuestModel>& quest,
                            std::shared_ptr<ITooltipManager> tooltipManager, const MetaPtr& meta,
                            const NotifyBadgeViewModelFactoryDelegate& badgeFactory)
        : QuestItemViewModel(quest, std::move(tooltipManager), meta, badgeFactory), _quest(quest) {}

    // Claims, and then lets the quest wait in CompleteAwait for a moment before the claim is
    // completed.
    void OnGrabClick() override;

private:
    // The base's quest under its own type, which alone offers the status and CompleteClaim.
    std::shared_ptr<StoryQuestModel> _quest;
};

using DailyQuestCardPtr = std::shared_ptr<DailyQuestItemViewModel>;
using StoryQuestCardPtr = std::shared_ptr<StoryQuestItemViewModel>;

// A type of its own, not an alias, so that the container can tell it from other functions. The
// inherited constructors let a lambda be turned into it.
struct DailyQuestItemViewModelFactory
    : std::function<DailyQuestCardPtr(std::shared_ptr<IDailyQuestModel>, Rx::Observable<bool> isPageEnabled)> {
    using function::function;
};
struct StoryQuestItemViewModelFactory : std::function<StoryQuestCardPtr(std::shared_ptr<StoryQuestModel>)> {
    using function::function;
};

/// One picture of a quest's tip.
class DailyQuestTooltipIconViewModel final : public WithCompositeDisposable {
public:
    // The path is taken by value and kept in the stream, so the caller's string need not live on.
    explicit DailyQuestTooltipIconViewModel(std::string path) : iconPath(Rx::Return(std::move(path))) {}

    const Rx::Observable<std::string> iconPath;
};

/// Shows what counts towards a quest.
class DailyQuestTooltipInfoViewModel final : public Vyx::RxMvvm::TooltipViewModelBase {
public:
    // Makes one icon for each path; an empty list gives a tip with no icons.
    explicit DailyQuestTooltipInfoViewModel(const std::vector<Text>& iconPaths);

    SelectionListPtr<std::shared_ptr<DailyQuestTooltipIconViewModel>> icons() const { return _icons; }

private:
    SelectionListPtr<std::shared_ptr<DailyQuestTooltipIconViewModel>> _icons;
};

}  // namespace Qev::Qaz::UI::Meta
