/*
 * Runs the shop picture on the home page and the sequence around its upgrades dialog. The page
 * freezes the displayed level of its slots, opens the dialog, then compares the levels before and
 * after. If some have changed, it hides the landing screen, hands the changes to the view and
 * waits for the view to report that they have been played. Then the slots return to their real
 * levels, and the next mission's dialog may follow. The page's lifetime token stops the waits if
 * the page goes away.
 */
#include "meta/screens/decor/decor_page.h"

#include "base/async/streams.h"
#include "content/records/records.h"
#include "foundation/reactive/observable_extensions.h"
#include "match/presentation/sound/sound_manager.h"
#include "meta/screens/items/model_streams.h"
#include "ui/collections/selection_lists.h"

namespace Qev::Qaz::UI::Meta {
namespace {

/// Waits for `work` and releases `mark`, however the work ends.
Async::Task<> Holding(Base::Disposable mark, Async::Task<> work) {
    // Registered before the await, because an exception thrown by the work would leave this
    // coroutine and skip a release placed after it.
    work.OnCompleted([mark] { mark.Dispose(); });
    co_await work;
}

}  // namespace

DecorSlotViewModel::DecorSlotViewModel(const DecorRef& decorRef, MetaPtr meta,
                                       const DecorViewModelFactory& decorFactory, UIModelPtr uiModel)
    : _meta(std::move(meta)), _uiModel(std::move(uiModel)), _decor(Add(decorFactory(decorRef))) {
    _tap.AddTo(*this);
    // Selecting follows the unlocked state, so a locked slot can't be selected.
    _select = Rx::Command<>(_decor->isUnlocked()).AddTo(*this);
    _isSelected.AddTo(*this);
    // Switching drops the stream followed before. A slot held at 2 still shows 2 when its decor is
    // bought up to 3, and goes over to the real level when the hold ends.
    const auto levels = [overrided = _overridedLevel.AsObservable(), real = ObserveLevel(_meta, decorRef)](bool held) {
        return held ? overrided : real;
    };
    _displayedLevel = _useOverrideLevel.SwitchMap(levels).ToProperty().AddTo(*this);
}

std::string DecorSlotViewModel::slotTag() const { return _decor->decorRef().slotTag; }

Rx::Observable<bool> DecorSlotViewModel::isHighlighted() const {
    return ObserveHighlight(_uiModel, UIElementIdFactory::DecorListItem(_decor->decorRef()));
}

// Uses the displayed level and not the model's current one, so the old picture stays up until the
// upgrade has been played.
Rx::Observable<std::string> DecorSlotViewModel::icon() const {
    return _displayedLevel.Select([meta = _meta, &decor = _decor->decorRef()](int level) -> std::string {
        return meta->decor().GetUpgradeForLevel(decor, level).interiorIcon;
    });
}

// The sound effect is looked up through the member `_meta`, which must be initialized first, as
// the parameter has been moved from.
DecorPageViewModel::DecorPageViewModel(const MissionRegionRef& region, MetaPtr meta,
                                       std::shared_ptr<IRootViewModel> root,
                                       const DecorSlotViewModelFactory& slotFactory, UIModelPtr uiModel,
                                       DecorUpgradesViewModelFactoryDelegate upgradesFactory,
                                       const std::shared_ptr<Vyx::SoundManager::ISoundManager>& soundManager,
                                       const NotifyBadgeViewModelFactoryDelegate& badgeFactory,
                                       ShowMissionInfo showMissionInfo)
    : _region(region),
      _meta(std::move(meta)),
      _root(std::move(root)),
      _uiModel(std::move(uiModel)),
      _upgradesFactory(std::move(upgradesFactory)),
      _showMissionInfo(std::move(showMissionInfo)),
      _upgradeSfx(soundManager->GetEffect(Base::Deref(_meta->configRef().sfxConfig).upgradeStore)) {
    // Keeps the model's own order; unlike the upgrades dialog, it doesn't sort.
    const auto decors =
        WhileEnabled(_meta->changed()).Select([this] { return _meta->decor().GetListOfItems(&_region); });
    _items = Add(Vyx::RxMvvm::ToDisposableSelectionCollection(
        decors, [slotFactory](const DecorRef* decor) { return slotFactory(*decor); }));
    _selectedItem = Add(Vyx::RxMvvm::SubscribeSelectedElement(_items, true))->selectedItem();

    // A highlight can come from the interface or depend on the list, so changes of both are
    // followed. Negative indices are dropped, which leaves the last scroll target in place when a
    // highlight ends.
    const auto highlighted = WhileEnabled(_uiModel->changed().Merge(_meta->changed()))
                                 .Select([this] { return FindHighlightedSlot(); })
                                 .Where([](int index) { return index >= 0; });
    _scrollToIndex = Rx::ReadOnlyProperty<int>::Following(highlighted, std::nullopt, true).AddTo(*this);
    KeepTutorialMarks();

    // The request is noted before the command runs. If a sequence is already under way, no second
    // one starts, but the running one finds the note at its end.
    const auto upgradeThenReturn = [this] {
        _showMissionInfoAfterDecorAnimation = true;
        _showUpgrades.Execute();
    };
    _showUpgrades.AddTo(*this).Subscribe([this] { RunUpgradeSequence().Forget(); }).AddTo(*this);
    _showUpgradesFromMissionInfo.AddTo(*this).Subscribe(upgradeThenReturn).AddTo(*this);
    _badge = Add(MakeDecorBadge(_meta, badgeFactory));
}

std::string DecorPageViewModel::pagePrefabName() const { return _region.decorsPagePrefab; }

Rx::Observable<bool> DecorPageViewModel::scrollEnabled() const {
    return _uiModel->changed().Select([ui = _uiModel] { return !ui->IsScreenLocked(); });
}

// SellAndPlay hides the landing screen for the length of the animation, so this turns true then as
// well.
Rx::Observable<bool> DecorPageViewModel::isHidden() const {
    return _uiModel->changed().Select(
        [ui = _uiModel] { return ui->IsElementHidden(UIElementIdFactory::LandingScreen()); });
}

Rx::Observable<bool> DecorPageViewModel::isUpgradesButtonHighlighted() const {
    return ObserveHighlight(_uiModel, UIElementIdFactory::RegionDecorsButton(_region));
}

// The leading true opens the gate at once, so the slots can be listed before the view has enabled
// the page.
Rx::Observable<> DecorPageViewModel::WhileEnabled(const Rx::Observable<>& changes) const {
    return ReactiveEx::ObserveWhen(changes, _isEnabled.StartWith(true));
}

// Ties two tutorial marks to the page's state. A new value releases the mark made for the one
// before, so at most one slot is marked as selected, and an empty handle just clears the mark.
void DecorPageViewModel::KeepTutorialMarks() {
    Add(ReactiveEx::ToSerialDisposable(_selectedItem, [this](const DecorSlotPtr& slot) -> Base::Disposable {
        if (!slot) return {};
        return _uiModel->SelectElement(UIElementIdFactory::DecorListItem(slot->decor()->decorRef()));
    }));
    Add(ReactiveEx::ToSerialDisposable(_isEnabled, [this](bool isEnabled) -> Base::Disposable {
        if (!isEnabled) return {};
        return _uiModel->OnElementVisible(UIElementIdFactory::DecorsDialog(_region));
    }));
}

// Goes through the decor of the whole model and stops at the first highlighted piece, then looks
// for its slot on this page by the address of the record. Returns -1 if nothing is highlighted.
int DecorPageViewModel::FindHighlightedSlot() const {
    for (const DecorRef* decor : _meta->decor().GetListOfDecors()) {
        if (!_uiModel->IsElementHighlighted(UIElementIdFactory::DecorListItem(*decor))) continue;
        return _items->FindIndex([decor](const DecorSlotPtr& slot) { return &slot->decor()->decorRef() == decor; });
    }
    return -1;
}

Async::Task<> DecorPageViewModel::RunUpgradeSequence() {
    // Sets the flag and tests its old value in one step, so a second tap during the sequence does
    // nothing more.
    if (std::exchange(_isShowingUpgrades, true)) co_return;
    // Must come before the dialog opens; later, the old levels would already be lost.
    const std::vector<DecorAnimInfo> infos = FreezeLevels();
    const Base::Disposable sequence = _root->StartDialogSequence();
    co_await Holding(sequence, SellAndPlay(infos));

    // Released only after the animation, or the new pictures would show before it had played.
    for (const DecorSlotPtr& slot : _items->ToVector()) slot->useOverrideLevel().Set(false);
    _isShowingUpgrades = false;
    // The exchange stands first, so the request is cleared even if the page is gone, and a later
    // plain visit to the upgrades doesn't open a mission.
    if (std::exchange(_showMissionInfoAfterDecorAnimation, false) && !IsDisposed()) {
        if (const MissionRef* next = _meta->missions().FindNextMissionForSelectedRegion())
            co_await _showMissionInfo(*next, _lifetime);
    }
}

std::vector<DecorAnimInfo> DecorPageViewModel::FreezeLevels() const {
    std::vector<DecorAnimInfo> infos;
    for (const DecorSlotPtr& slot : _items->ToVector()) {
        const DecorRef& decor = slot->decor()->decorRef();
        const int level = _meta->decor().GetCurrentLevel(decor);
        // The count is taken before the entry is added, so it equals the slot's position: 0, 1, 2.
        // `newLevel` stays 0 until the dialog has closed.
        infos.push_back({.decorRef = &decor, .elementIndex = Base::Count(infos), .prevLevel = level});
        // The level is set before the switch, so the slot doesn't flash an outdated override.
        slot->overridedLevel().Set(level);
        slot->useOverrideLevel().Set(true);
    }
    return infos;
}

// Takes the list by value, since the coroutine fills it in after being suspended and needs its own
// copy.
Async::Task<> DecorPageViewModel::SellAndPlay(std::vector<DecorAnimInfo> infos) {
    co_await ShowAndDispose(_root, _upgradesFactory(_region), _lifetime);
    // The page may have been disposed while the dialog was open; this stops before the model is
    // read or anything is hidden.
    _lifetime.ThrowIfCancellationRequested();

    for (DecorAnimInfo& info : infos) info.newLevel = _meta->decor().GetCurrentLevel(*info.decorRef);
    // Without a purchase, or with no slots, nothing is hidden or played. If levels 1 and 3 became
    // 2 and 3, the view gets both entries, the unchanged one included.
    if (std::ranges::all_of(infos, [](const DecorAnimInfo& info) { return info.prevLevel == info.newLevel; }))
        co_return;
    const Base::Disposable hidden = _uiModel->HideElement(UIElementIdFactory::LandingScreen());
    co_await Holding(hidden, Play(infos));
}

Async::Task<> DecorPageViewModel::Play(std::vector<DecorAnimInfo> infos) {
    const float delay = Base::Deref(_meta->configRef().decorConfig).queueAnimDelay;
    co_await Async::Delay(Base::TimeSpan::FromSeconds(delay), _lifetime);
    // Listening starts before the list is published, so a view that answers immediately is still
    // heard. If no answer comes, the wait lasts until the page's lifetime ends.
    const Async::Task<> played = Async::FirstValue(_onPlayAnimInfoComplete, _lifetime);
    _playAnimInfo.OnNext(infos);
    co_await played;
}

}  // namespace Qev::Qaz::UI::Meta
