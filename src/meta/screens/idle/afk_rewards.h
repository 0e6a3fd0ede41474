#pragma once

#include "meta/screens/items/item_cards.h"
#include "meta/screens/results/cva_buttons.h"

namespace Qev::Qaz::UI::Meta {

/// One source of idle rewards: so much for each interval.
class AfkRewardViewModel final : public WithCompositeDisposable {
public:
    AfkRewardViewModel(const AfkRewardRef& source, const ItemFactoryPtr& itemFactory,
                       const std::shared_ptr<ILocalization>& localization);

    const ItemPtr item;
    const int64_t count;
    /// Empty without an interval.
    const std::string intervalStr;
};

struct AfkRewardViewModelFactory : std::function<std::shared_ptr<AfkRewardViewModel>(const AfkRewardRef&)> {
    using function::function;
};

/// What has piled up while the player was away.
class IAfkRewardsViewModel : public virtual Base::IDisposable {
public:
    virtual Rx::Observable<bool> hasRewards() const = 0;
    virtual Rx::Observable<> onCollected() const = 0;
};

struct AfkRewardsViewModelFactory : std::function<std::shared_ptr<IAfkRewardsViewModel>()> {
    using function::function;
};

/// Follows the changes of the model, not the clock.
class AfkRewardsViewModel final : public WithCompositeDisposable, public IAfkRewardsViewModel {
public:
    /// Said of `timePassedStr`, the time since the tip jar was last emptied, before it reaches its cap and after.
    static inline const LocalizedStringId LID_AFK_FILLING{"LID_AFK_FILLING"};
    static inline const LocalizedStringId LID_AFK_FILLING_AT_MOST{"LID_AFK_FILLING_AT_MOST"};
    /// Said when every source reached its limit before the longest absence that counts.
    static inline const LocalizedStringId LID_AFK_FULL{"LID_AFK_FULL"};

    AfkRewardsViewModel(MetaPtr meta, std::shared_ptr<ILocalization> localization,
                        const AfkRewardViewModelFactory& sourceFactory, const ItemFactoryPtr& itemFactory);

    SelectionListPtr<std::shared_ptr<AfkRewardViewModel>> timers() const { return _timers; }
    SelectionListPtr<ItemPtr> rewards() const { return _rewards; }
    Rx::Observable<bool> hasRewards() const override;
    /// Whether there is a way to collect at all.
    bool canCollect() const;
    Rx::Command<> collect() const { return _collect; }
    Rx::Observable<std::string> timePassedStr() const;
    /// The words around `timePassedStr`: once the figure has reached the longest idle time, the jar has stopped
    /// filling, and the player may have been away for any time; a jar whose sources are full sooner says so.
    Rx::Observable<LocalizedStringId> timePassedText() const;
    std::shared_ptr<ICvaButton> cvaButton() const { return _cvaButton; }
    Rx::Observable<> onCollected() const override { return _onCollected; }

private:
    void Collect(bool isDoubled);

    MetaPtr _meta;
    std::shared_ptr<ILocalization> _localization;
    SelectionListPtr<std::shared_ptr<AfkRewardViewModel>> _timers;
    SelectionListPtr<ItemPtr> _rewards;
    Rx::Command<> _collect;
    std::shared_ptr<ICvaButton> _cvaButton = Add(std::make_shared<CvaButtonDoubleAfkRewardViewModel>());
    Rx::Subject<> _onCollected;
};

/// Shows the idle rewards, and closes when they are collected.
class AfkRewardsDialogViewModel final : public RootDialogViewModel {
public:
    explicit AfkRewardsDialogViewModel(const AfkRewardsViewModelFactory& afkRewardsFactory);

    std::shared_ptr<IAfkRewardsViewModel> content() const { return _content; }
    Rx::Observable<bool> canCollect() const { return _content->hasRewards(); }

private:
    std::shared_ptr<IAfkRewardsViewModel> _content;
};

/// Ends when the dialog has left the screen.
struct ShowAfkRewards : std::function<Async::Task<>(Async::CancellationToken)> {
    using function::function;
};

/// Opens that dialog, and shows how full the till is.
class AfkRewardHomeButton final : public WithCompositeDisposable {
public:
    AfkRewardHomeButton(MetaPtr meta, const ShowAfkRewards& showDialog);

    Rx::Observable<bool> visibleBadge() const;
    /// The share of the longest idle time that has passed.
    Rx::Observable<float> afkTimer() const;
    Rx::Command<> showAfkRewards() const { return _showAfkRewards; }

private:
    MetaPtr _meta;
    Rx::Command<> _showAfkRewards = Rx::Command<>().AddTo(*this);
};

}  // namespace Qev::Qaz::UI::Meta
