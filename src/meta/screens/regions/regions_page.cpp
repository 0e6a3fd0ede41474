/*
 * Drives the list of regions and the card of each one. A card turns model changes into streams
 * through `Follow` and mixes them with a clock of seconds to count down to the region's reward.
 * Taps come back as commands: the card plays a sound, explains a lock if there is one, and hands
 * the region to the page's callback, which asks the model to select it and may switch to the Home
 * tab. The card's constructor depends on its order, since later streams are built from earlier
 * properties.
 */
#include "meta/screens/regions/regions_page.h"

#include <algorithm>

#include "base/text.h"
#include "content/records/records.h"
#include "foundation/reactive/observable_extensions.h"
#include "match/presentation/sound/sound_manager.h"
#include "meta/screens/items/tooltips.h"
#include "rules/rule_exception.h"
#include "ui/collections/selection_lists.h"

namespace Qev::Qaz::UI::Meta {

// The lambda binds the region record itself and not the card, so a read needs the record alive but
// not the card. `std::invoke` lets callers pass either a member function of `IMissionsModel` or a
// lambda taking the missions and the region.
template <class Read>
auto MissionPageRegionViewModel::Follow(Read read) const {
    return OnMetaChange(
        _meta, [&region = _region, read](IMetaModel& meta) { return std::invoke(read, meta.missions(), region); });
}

MissionPageRegionViewModel::MissionPageRegionViewModel(const MissionRegionRef& region, RegionAction onOpen,
                                                       MetaPtr meta, UIModelPtr uiModel,
                                                       std::shared_ptr<ILocalization> localization,
                                                       std::shared_ptr<ITooltipManager> tooltipManager,
                                                       std::shared_ptr<Vyx::SoundManager::ISoundManager> soundManager,
                                                       ShowTextHint showHint)
    : _region(region),
      _meta(std::move(meta)),
      _uiModel(std::move(uiModel)),
      _localization(std::move(localization)),
      _tooltipManager(std::move(tooltipManager)) {
    // The sound manager and both callbacks are captured by copy, because the constructor's
    // parameters are gone when a tap arrives.
    const auto open = [this, &region, soundManager, onOpen, showHint] {
        const SfxConfigRef& sounds = Base::Deref(_meta->configRef().sfxConfig);
        const bool isUnlocked = _meta->missions().IsUnlocked(region);
        soundManager->GetEffect(isUnlocked ? sounds.mainTap : sounds.tapPassive)->Play();
        if (!isUnlocked) showHint(LockedHint());
        // A locked region is passed on too, so the receiver has to refuse it, as `SelectRegion`
        // does. An empty callback is allowed.
        if (onOpen) onOpen(region);
    };
    _openRegion.Subscribe(open).AddTo(*this);

    const auto isOpen = [](const IMissionsModel& missions, const auto& which) { return missions.IsUnlocked(which); };
    // Has to be set before the tints and the reward timer, which are built from this property.
    _isUnlocked = Follow(isOpen).ToProperty().AddTo(*this);
    _missionsSummary = std::make_shared<XOfYNotationViewModel>(
        Follow(&IMissionsModel::GetNonReplayableMissionWinsCount),
        Follow(&IMissionsModel::GetNonReplayableMissionCount), Rx::Return(false));
    // The total is read once, here; only the applied count follows the model.
    _upgradesSummary = std::make_shared<XOfYNotationViewModel>(
        Follow(&IMissionsModel::GetAppliedUpgradesCount), Rx::Return(_meta->missions().GetTotalUpgradesCount(region)),
        Rx::Return(false));
    // A region still to come gets the tint for true, as an unlocked one does, although it cannot
    // be opened.
    _tints = Add(std::make_shared<ImageTintConfigViewModel>(region.comingSoon ? Rx::Return(true) : isUnlocked()));

    const Rx::Observable<int> secondsClock = MakeSecondsClock(_meta, *this);
    // Set before the two commands below, because `isAwaitingReward` derives from it.
    _rewardTimer = RewardTimer(secondsClock).ToProperty().AddTo(*this);
    _onTick = MakeLateTick(secondsClock, *this);
    // The two commands have opposite conditions but share one handler. With 30 seconds left the
    // second is enabled and a press shows the tooltip; at zero, with no other obstacle, the first
    // is enabled and a press claims.
    _claimReward = Rx::Command<>(isAwaitingReward().Not()).AddTo(*this);
    _claimAwaitedReward = Rx::Command<>(isAwaitingReward()).AddTo(*this);
    Rx::MergeSignals(_claimReward, _claimAwaitedReward).Subscribe([this] { ClaimReward(); }).AddTo(*this);
}

std::string MissionPageRegionViewModel::LockedHint() const {
    const auto& regions = _meta->missions().GetAllRegions();
    // The search compares addresses, so it finds the region only if the model lists this very
    // record.
    const auto found = std::ranges::find(regions, &_region);
    // The first region and an unlisted one have no predecessor to name, and this check also keeps
    // `std::prev` below within the list. For the third region, the hint names the second.
    if (_region.comingSoon || found == regions.begin() || found == regions.end()) {
        return _localization->GetString(LocalizedStringId("LID_REGION_COMING_SOON_HINT"));
    }
    const std::string before =
        _localization->GetString(LocalizedStringId(Base::Deref(*std::prev(found)).lidRegionName));
    return Base::Replace(_localization->GetString(LocalizedStringId("LID_REGION_LOCKED_HINT")), "{region}", before);
}

// `MaxValue` means that no countdown runs. It is greater than zero, so a locked or coming region
// counts as awaiting its reward and its plain claim command stays disabled.
Rx::Observable<Base::TimeSpan> MissionPageRegionViewModel::RewardTimer(const Rx::Observable<int>& secondsClock) const {
    const auto never = Rx::Return(Base::TimeSpan::MaxValue());
    if (_region.comingSoon) return never;

    // Model changes are merged in so that the time is read again right after one, such as a claim,
    // and not only at the next second.
    const auto timeLeft = Rx::MergeSignals(secondsClock, _meta->changed()).Select([meta = _meta, &region = _region] {
        return meta->missions().GetTimerLeftToNextRegionPersistentReward(region);
    });
    return _isUnlocked.SwitchMap([timeLeft, never](bool isUnlocked) { return isUnlocked ? timeLeft : never; });
}

void MissionPageRegionViewModel::ClaimReward() {
    using enum CanClaimRegionPersistentRewardCheckFlags;
    // The model is asked again at the press, whichever command was used. Obstacles that do not
    // include the running timer end here without any message.
    const auto obstacles = _meta->missions().CanClaimRegionPersistentReward(_region);
    if (obstacles == NoError) {
        _meta->missions().ClaimRegionPersistentReward(_region);
    } else if (CheckFlags::IsFlagExists(obstacles, TimerStillActive)) {
        _tooltipManager->Show(Tooltips::RegionPersistentRewardTimerTooltip(_region));
    }
}

LocalizedStringId MissionPageRegionViewModel::regionLockedMessage() const {
    return _region.comingSoon ? lidRegionLockedComigSoon : lidRegionLockedByOtherRegion;
}

LocalizedStringId MissionPageRegionViewModel::regionName() const { return std::string(_region.lidRegionName); }
std::string MissionPageRegionViewModel::topImage() const { return _region.regionHeaderImage; }

bool MissionPageRegionViewModel::isFirstInList() const {
    const auto& regions = _meta->missions().GetAllRegions();
    return !regions.empty() && regions.front()->id == _region.id;
}

bool MissionPageRegionViewModel::isLastInList() const {
    const auto& regions = _meta->missions().GetAllRegions();
    return !regions.empty() && regions.back()->id == _region.id;
}

Rx::Observable<bool> MissionPageRegionViewModel::isCurrent() const {
    return Follow([](const IMissionsModel& missions, const MissionRegionRef& region) {
        return missions.GetSelectedRegion().id == region.id;
    });
}

// The timer alone is not enough: at zero time left this is still true while the model reports any
// obstacle to the claim.
Rx::Observable<bool> MissionPageRegionViewModel::isAwaitingReward() const {
    return _rewardTimer.Select([meta = _meta, &region = _region](Base::TimeSpan timeLeft) {
        return timeLeft > Base::TimeSpan() || meta->missions().CanClaimRegionPersistentReward(region) !=
                                                  CanClaimRegionPersistentRewardCheckFlags::NoError;
    });
}

Rx::Observable<std::string> MissionPageRegionViewModel::awaitingRewardTimeLeft() const {
    return FormatTimeLeft(_rewardTimer, _localization);
}

Rx::Observable<std::string> MissionPageRegionViewModel::rewardIcon() const {
    return Follow(&IMissionsModel::GetRegionPersistentReward).Select([](const SingleReward& reward) {
        // The cast gives null both for a reward without an item and for an item that is not a
        // currency.
        const auto* currency = dynamic_cast<const CurrencyRef*>(reward.itemRef);
        return currency ? std::string(currency->iconMany) : std::string();
    });
}

Rx::Observable<std::string> MissionPageRegionViewModel::rewardCount() const {
    return Follow(&IMissionsModel::GetRegionPersistentReward).Select([](const SingleReward& reward) {
        return std::to_string(reward.count);
    });
}

TooltipStream MissionPageRegionViewModel::tooltipInfo() const {
    return _tooltipManager->Observe(Tooltips::RegionPersistentRewardTimerTooltip(_region));
}

Rx::Observable<bool> MissionPageRegionViewModel::regionHiglighted() const {
    return ReactiveEx::Or(ObserveHighlight(_uiModel, UIElementIdFactory::Region(_region)),
                          regionPanelHandHighlighted());
}

Rx::Observable<bool> MissionPageRegionViewModel::regionIncomeHiglighted() const {
    return ObserveHighlight(_uiModel, UIElementIdFactory::RegionIncomeClaimButton(_region));
}

Rx::Observable<bool> MissionPageRegionViewModel::regionPanelHandHighlighted() const {
    return ObserveHighlight(_uiModel, UIElementIdFactory::RegionHand(_region));
}

RegionListPageViewModel::RegionListPageViewModel(UIModelPtr uiModel, MetaPtr meta,
                                                 const MissionPageRegionViewModelFactory& regionFactory)
    : _uiModel(std::move(uiModel)), _meta(std::move(meta)), _scrollTargetRegion(LastUnlockedIndex()) {
    // The notification is forced because the index is often the same as at the last opening, and
    // the list should scroll all the same.
    isEnabled()
        .WhereTrue()
        .Subscribe([this] { _scrollTargetRegion.SetAndForceNotify(LastUnlockedIndex()); })
        .AddTo(*this);

    const auto card = [this, regionFactory](const MissionRegionRef* region) {
        return regionFactory(*region, [this](const MissionRegionRef& tapped) { SelectRegion(tapped); });
    };
    _items = Add(Vyx::RxMvvm::ToDisposableSelectionCollection(_meta->missions().GetAllRegions(), card));

    // The serial disposable holds the visibility mark while the page is enabled; the empty one
    // that replaces it on disabling releases the mark.
    const auto mark = [uiModel = _uiModel](bool isShown) {
        return isShown ? uiModel->OnElementVisible(UIElementIdFactory::RegionsListDialog()) : Base::Disposable();
    };
    ReactiveEx::ToSerialDisposable<bool>(isEnabled(), mark).AddTo(*this);
}

Rx::Observable<bool> RegionListPageViewModel::canScroll() const {
    return ObserveHighlight(_uiModel, UIElementIdFactory::RegionsListDialog()).Not();
}

void RegionListPageViewModel::SelectRegion(const MissionRegionRef& region) {
    using enum CanSelectRegionCheckFlags;
    const auto obstacles = _meta->missions().CanSelectRegion(region);
    if (obstacles == NoError) _meta->missions().SelectRegion(region);
    // Tapping the region that is already selected changes nothing in the model but still leads
    // home.
    if (obstacles == NoError || CheckFlags::IsFlagExists(obstacles, AlreadySelected)) {
        _uiModel->selectedBottomTab().Set(MainMenuTab::Home);
    }
}

// Counts instead of searching, so the result is the last unlocked position as long as unlocked
// regions come first in the list. Three unlocked of five give 2; none gives -1.
int RegionListPageViewModel::LastUnlockedIndex() const {
    const IMissionsModel& missions = _meta->missions();
    const auto isUnlocked = [&](const MissionRegionRef* region) { return missions.IsUnlocked(*region); };
    return static_cast<int>(std::ranges::count_if(missions.GetAllRegions(), isUnlocked)) - 1;
}

}  // namespace Qev::Qaz::UI::Meta
