#pragma once

#include "app/shell/overlays.h"
#include "app/shell/widgets.h"
#include "meta/screens/pages/page.h"
#include "meta/screens/regions/image_tint.h"

namespace Qev::Qaz::UI::Meta {

using RegionAction = std::function<void(const MissionRegionRef&)>;

/// One region: how far the player has come there, and its timed reward.
class MissionPageRegionViewModel final : public WithCompositeDisposable {
public:
    static inline const LocalizedStringId lidRegionLockedComigSoon{"LID_REGION_COMING_SOON"};
    static inline const LocalizedStringId lidRegionLockedByOtherRegion{"LID_REGION_LOCKED_BY_OTHER_REGION"};

    MissionPageRegionViewModel(const MissionRegionRef& region, RegionAction onOpen, MetaPtr meta, UIModelPtr uiModel,
                               std::shared_ptr<ILocalization> localization,
                               std::shared_ptr<ITooltipManager> tooltipManager,
                               std::shared_ptr<Vyx::SoundManager::ISoundManager> soundManager, ShowTextHint showHint);

    LocalizedStringId regionLockedMessage() const;
    /// What a tap on the card says while the region is locked: which shop opens it, or that it is still to come.
    std::string LockedHint() const;
    LocalizedStringId regionName() const;
    bool isFirstInList() const;
    bool isLastInList() const;
    std::string topImage() const;
    Rx::Observable<Engine::Color> topImageTint() const { return _tints->currentTint(); }
    std::shared_ptr<IImageTintConfigViewModel> topImageTintConfig() const { return _tints; }

    Rx::Command<> openRegion() const { return _openRegion; }
    Rx::Command<> claimRewardRx() const { return _claimReward; }
    Rx::Command<> claimAwaitedRewardRx() const { return _claimAwaitedReward; }
    /// Claims the reward, or while its timer runs explains that.
    void ClaimReward();

    Rx::Observable<int> onTick() const { return _onTick; }
    Rx::Observable<bool> isUnlocked() const { return _isUnlocked; }
    Rx::Observable<bool> isCurrent() const;
    Rx::Observable<bool> isAwaitingReward() const;
    Rx::Observable<std::string> awaitingRewardTimeLeft() const;
    /// Empty unless the reward is a currency.
    Rx::Observable<std::string> rewardIcon() const;
    Rx::Observable<std::string> rewardCount() const;
    TooltipStream tooltipInfo() const;
    std::shared_ptr<XOfYNotationViewModel> missionsSummary() const { return _missionsSummary; }
    std::shared_ptr<XOfYNotationViewModel> upgradesSummary() const { return _upgradesSummary; }

    Rx::Observable<bool> regionHiglighted() const;
    Rx::Observable<bool> regionIncomeHiglighted() const;
    Rx::Observable<bool> regionPanelHandHighlighted() const;

private:
    /// `read(missions, region)` at every change of the model.
    template <class Read>
    auto Follow(Read read) const;
    Rx::Observable<Base::TimeSpan> RewardTimer(const Rx::Observable<int>& secondsClock) const;

    const MissionRegionRef& _region;
    MetaPtr _meta;
    UIModelPtr _uiModel;
    std::shared_ptr<ILocalization> _localization;
    std::shared_ptr<ITooltipManager> _tooltipManager;
    Rx::Command<> _openRegion = Rx::Command<>().AddTo(*this);
    Rx::ReadOnlyProperty<bool> _isUnlocked;
    std::shared_ptr<XOfYNotationViewModel> _missionsSummary;
    std::shared_ptr<XOfYNotationViewModel> _upgradesSummary;
    std::shared_ptr<ImageTintConfigViewModel> _tints;
    Rx::ReadOnlyProperty<Base::TimeSpan> _rewardTimer;
    Rx::ReadOnlyProperty<int> _onTick;
    Rx::Command<> _claimReward;
    Rx::Command<> _claimAwaitedReward;
};

using RegionCardPtr = std::shared_ptr<MissionPageRegionViewModel>;

struct MissionPageRegionViewModelFactory : std::function<RegionCardPtr(const MissionRegionRef&, RegionAction onOpen)> {
    using function::function;
};

/// Says what the countdown of a region's reward is.
class RegionPersistentRewardTimerTooltipViewModel final : public Vyx::RxMvvm::TooltipViewModelBase {};

/// The page behind the regions tab.
class IRegionListPageViewModel : public virtual IPageViewModel {};

struct RegionListPageViewModelFactory : std::function<std::shared_ptr<IRegionListPageViewModel>()> {
    using function::function;
};

/// Lists every region, and lets the player pick the one to play in.
class RegionListPageViewModel final : public PageViewModel, public IRegionListPageViewModel {
public:
    RegionListPageViewModel(UIModelPtr uiModel, MetaPtr meta, const MissionPageRegionViewModelFactory& regionFactory);

    SelectionListPtr<RegionCardPtr> items() const { return _items; }
    /// The number of unlocked regions less one. It repeats at each opening.
    Rx::Observable<int> scrollTargetRegion() const { return _scrollTargetRegion; }
    Rx::Observable<bool> canScroll() const;

    /// Goes home to the region, unless it is locked.
    void SelectRegion(const MissionRegionRef& region);

private:
    int LastUnlockedIndex() const;

    UIModelPtr _uiModel;
    MetaPtr _meta;
    Rx::Property<int> _scrollTargetRegion;
    SelectionListPtr<RegionCardPtr> _items;
};

/// The missions that lists should scroll to. Null stands for the start of the campaign.
class IScrollToLevelRequestAnnouncer {
public:
    virtual ~IScrollToLevelRequestAnnouncer() = default;
    virtual Base::Disposable Subscribe(const Rx::Observer<const MissionRef*>& observer) const = 0;
};

struct RequestScrollToLevel : std::function<void(const MissionRef&)> {
    using function::function;
};

/// Joins a stream of such requests with those that are made by hand.
class ScrollToLevelRequestHandler final : public IScrollToLevelRequestAnnouncer, public virtual Base::IDisposable {
public:
    explicit ScrollToLevelRequestHandler(const Rx::Observable<const MissionRef*>& requestProvider)
        : _requests(requestProvider.Merge(_targets)) {}

    void TargetLevel(const MissionRef& level) const { _targets.OnNext(&level); }
    Base::Disposable Subscribe(const Rx::Observer<const MissionRef*>& observer) const override {
        return _requests.Subscribe(observer);
    }
    void Dispose() override { _targets.OnCompleted(); }

private:
    Rx::Subject<const MissionRef*> _targets;
    Rx::Observable<const MissionRef*> _requests;
};

}  // namespace Qev::Qaz::UI::Meta
