/*
 * Turns the state of the meta and UI models into observables for the two bars, and taps into
 * requests on those models. The bottom bar fills in a BottomPanelTab for each tab and passes it to
 * a factory; the tab view model then adds its lock state and badge. Selection runs through one
 * property of the UI model, so tabs never call each other. Subscriptions end with their view
 * model, whose token also goes to the mission and settings dialogs.
 */
#include "app/landing/panels.h"

#include "content/records/records.h"
#include "meta/screens/items/model_streams.h"

namespace Qev::Qaz::UI::Meta {

// _tab has to be declared before _isEnabled and _selectRX, whose initializers read it. tabRef must
// not be null, and its record must outlive the view model, as the lock check keeps a reference to
// it.
BottomPanelTabViewModel::BottomPanelTabViewModel(BottomPanelTab tab,
                                                 const NotifyBadgeViewModelFactoryDelegate& badgeFactory,
                                                 const MetaPtr& meta, ShowLocalizedTextHint showHint,
                                                 const UIModelPtr& uiModel)
    : _tab(std::move(tab)),
      _showHint(std::move(showHint)),
      _isEnabled(OnMetaChange(meta,
                              [&record = Base::Deref(_tab.tabRef)](IMetaModel& model) {
                                  return !model.bottomBarLocksModel().IsLockActive(record);
                              })
                     .ToProperty()
                     .AddTo(*this)),
      _selectRX(Rx::Command<>(_tab.isSelected).AddTo(*this)) {
    // Running the command repeats the tab's own request: on the home tab, already selected by
    // then, that brings up the next mission.
    _selectRX.Subscribe(_tab.onSelectRequest).AddTo(*this);

    const auto showsBadge = [uiModel, isEnabled = _isEnabled,
                             badge = UIElementIdFactory::BottomBarBadge(*_tab.tabRef)] {
        return isEnabled.value() && !uiModel->IsElementHidden(badge);
    };
    // DistinctUntilChanged keeps SwitchMap from renewing its subscription to the counts at each UI
    // change. If the badge of an unlocked tab becomes hidden, the answer goes from true to false:
    // the counter turns to zero, and later counts are not passed on until the answer is true
    // again.
    const auto counter = Rx::MergeSignals(uiModel->changed(), _isEnabled)
                             .Select(showsBadge)
                             .DistinctUntilChanged()
                             .SwitchMap([counts = _tab.badgeCounter](bool isShown) {
                                 return isShown ? counts : Rx::Return(BadgeCounter::zero);
                             });
    _badge = Add(badgeFactory(counter, false));
}

void BottomPanelTabViewModel::Select() {
    if (_isEnabled.value()) {
        _tab.onSelectRequest();
    } else {
        _showHint(LocalizedStringId(_tab.tabRef->lidHintText));
    }
}

BottomPanelViewModel::BottomPanelViewModel(const MetaPtr& meta, const UIModelPtr& uiModel,
                                           const ShowMissionInfo& showMissionInfo,
                                           const BottomPanelTabViewModelFactoryDelegate& tabFactory,
                                           const GameConfigRef* config) {
    const BottomBarConfigRef& records = Base::Deref(config->bottomBarConfig);
    const Rx::Property<MainMenuTab> selected = uiModel->selectedBottomTab();
    // Runs only inside this constructor, so it may capture by reference. The callbacks it returns
    // live on and copy what they need, except badge, which must last as long as the tab that
    // counts it.
    const auto describe = [&](MainMenuTab tab, const BottomBarTabRef* record, IBadge& badge,
                              const Rx::Observable<>& changes) {
        // Each tab compares the shared property with its own value: after Set(Quests), quests
        // yields true and home false, with no tab told to deselect.
        return BottomPanelTab{
            .isSelected = selected.Select([tab](MainMenuTab current) { return current == tab; }),
            .isHighlighted = ObserveHighlight(uiModel, UIElementIdFactory::BottomBarTab(tab)),
            .badgeCounter = changes.Select([meta, &badge] { return badge.GetTotalBadgeCounter(); }),
            .onSelectRequest = [selected, tab] { selected.Set(tab); },
            .tabRef = record,
        };
    };
    IBadgesModel& badges = meta->badges();
    // Counting is dear, so a burst of changes counts once.
    const Rx::Observable<> bursts = meta->changed().DebounceFrame(1);

    // The request is replaced before the description is moved into the factory, so Select() and
    // selectRX() both get the new one. With Quests selected, a first tap only switches to Home; a
    // second finds Home selected and looks for a mission.
    BottomPanelTab home = describe(MainMenuTab::Home, records.homeTab, badges.decor(), bursts);
    home.onSelectRequest = [meta, selected, showMissionInfo, lifetime = Async::TokenOf(*this)] {
        if (selected.value() != MainMenuTab::Home) return selected.Set(MainMenuTab::Home);
        // A region won whole, with nothing to repeat, has no mission to show.
        if (const MissionRef* next = meta->missions().FindNextMissionForSelectedRegion())
            showMissionInfo(*next, lifetime).Forget();
    };

    customersTab = Add(tabFactory(describe(MainMenuTab::Customers, records.customersTab, badges.customers(), bursts)));
    homeTab = Add(tabFactory(std::move(home)));
    questsTab = Add(tabFactory(describe(MainMenuTab::Quests, records.questsTab, badges.quests(), bursts)));
    BottomPanelTab regions = describe(MainMenuTab::Regions, records.regionsTab, badges.regions(), Ticks(*meta));
    // Its highlight is read once for a burst of changes, like the counts.
    regions.isHighlighted = uiModel->changed().DebounceFrame(1).Select(
        [uiModel] { return uiModel->IsElementHighlighted(UIElementIdFactory::BottomBarTab(MainMenuTab::Regions)); });
    regionsTab = Add(tabFactory(std::move(regions)));
    // The shop never counts as selected and its request is empty, so a tap does nothing when it is
    // unlocked and shows the hint when locked. The values follow the field order of
    // BottomPanelTab.
    shopTab =
        Add(tabFactory({Rx::Return(false), Rx::Return(false), Rx::Return(BadgeCounter::zero), [] {}, records.shopTab}));
}

TopBarPlayerViewModel::TopBarPlayerViewModel(const std::string& playerId, const MetaPtr& meta,
                                             const ShowPlayerInfoDialog& showPlayerInfo)
    : nickname(OnMetaChange(meta, [](IMetaModel& model) { return model.player().nickname(); })) {
    openProfile.Subscribe([showPlayerInfo, playerId] { showPlayerInfo(playerId, "", {}); }).AddTo(*this);
}

TopPanelViewModel::TopPanelViewModel(const CurrencyBarViewModelFactory& currencyBarFactory,
                                     const TopBarPlayerViewModelFactory& playerBarFactory,
                                     const TopBarLivesViewModelFactory& livesBarFactory,
                                     const ShowSettingsMenu& showSettingsMenu, ShowLocalizedTextHint showHint,
                                     const UIModelPtr& uiModel)
    : currencyBar(Add(currencyBarFactory())),
      playerBar(Add(playerBarFactory())),
      livesBar(Add(livesBarFactory())),
      currencyBarHighlighted(ObserveHighlight(uiModel, UIElementIdFactory::CurrencyBar())),
      settingsRaised(uiModel->changed().Select([uiModel] { return uiModel->IsScreenLocked(); })) {
    showSettings
        // The menu goes with the screen that opened it, as a restart takes it: its buttons lead into this game.
        .Subscribe([showSettingsMenu, showHint = std::move(showHint), uiModel, lifetime = Async::TokenOf(*this)] {
            // The lock is read at the tap, not when subscribing, so a guide that began after the
            // bar was built still holds the menu back.
            if (uiModel->IsScreenLocked()) return showHint(LocalizedStringId("LID_GUIDE_FIRST"));
            showSettingsMenu(lifetime);
        })
        .AddTo(*this);
}

}  // namespace Qev::Qaz::UI::Meta
