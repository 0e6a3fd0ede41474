#pragma once

// The two bars of the landing screen.

#include "app/shell/overlays.h"
#include "meta/screens/items/badge.h"
#include "meta/screens/items/top_bar.h"
#include "meta/screens/missions/mission_info.h"
#include "meta/screens/settings/profile.h"
#include "meta/screens/settings/settings_menu.h"

namespace Qev::Qaz::UI::Meta {

/// What makes one tab differ from the others.
struct BottomPanelTab {
    Rx::Observable<bool> isSelected;
    Rx::Observable<bool> isHighlighted;
    Rx::Observable<BadgeCounter> badgeCounter;
    std::function<void()> onSelectRequest;
    const BottomBarTabRef* tabRef = nullptr;
};

/// One tab of the bottom bar.
class BottomPanelTabViewModel final : public WithCompositeDisposable {
public:
    BottomPanelTabViewModel(BottomPanelTab tab, const NotifyBadgeViewModelFactoryDelegate& badgeFactory,
                            const MetaPtr& meta, ShowLocalizedTextHint showHint, const UIModelPtr& uiModel);

    Rx::Observable<bool> isSelected() const { return _tab.isSelected; }
    Rx::Observable<bool> isHighlighted() const { return _tab.isHighlighted; }
    /// False while it is locked.
    Rx::ReadOnlyProperty<bool> isEnabled() const { return _isEnabled; }
    /// Above a guide that holds the screen: while the guide points at it, and while it is locked, so that a tap on a
    /// locked tab still tells what opens it.
    Rx::Observable<bool> isRaised() const {
        return _tab.isHighlighted.CombineLatest(
            _isEnabled, [](bool isHighlighted, bool isEnabled) { return isHighlighted || !isEnabled; });
    }
    /// Selects it again; it can only while the tab is selected.
    Rx::Command<> selectRX() const { return _selectRX; }
    BadgePtr badge() const { return _badge; }

    /// A locked tab tells what opens it.
    void Select();

private:
    BottomPanelTab _tab;
    ShowLocalizedTextHint _showHint;
    Rx::ReadOnlyProperty<bool> _isEnabled;
    Rx::Command<> _selectRX;
    BadgePtr _badge;
};

using TabPtr = std::shared_ptr<BottomPanelTabViewModel>;

struct BottomPanelTabViewModelFactoryDelegate : std::function<TabPtr(BottomPanelTab)> {
    using function::function;
};

/// The five tabs. The home tab, when it is selected already, offers the next mission.
class BottomPanelViewModel final : public WithCompositeDisposable {
public:
    BottomPanelViewModel(const MetaPtr& meta, const UIModelPtr& uiModel, const ShowMissionInfo& showMissionInfo,
                         const BottomPanelTabViewModelFactoryDelegate& tabFactory, const GameConfigRef* config);

    TabPtr customersTab;
    TabPtr homeTab;
    TabPtr questsTab;
    TabPtr regionsTab;
    TabPtr shopTab;
};

struct BottomPanelViewModelFactoryDelegate : std::function<std::shared_ptr<BottomPanelViewModel>()> {
    using function::function;
};

class ITopBarPlayerViewModel : public virtual Base::IDisposable {};

/// The player's name, which leads to his profile.
class TopBarPlayerViewModel final : public WithCompositeDisposable, public ITopBarPlayerViewModel {
public:
    TopBarPlayerViewModel(const std::string& playerId, const MetaPtr& meta, const ShowPlayerInfoDialog& showPlayerInfo);

    const Rx::Observable<std::string> nickname;
    const Rx::Command<> openProfile = Rx::Command<>().AddTo(*this);
};

struct TopBarPlayerViewModelFactory : std::function<std::shared_ptr<ITopBarPlayerViewModel>()> {
    using function::function;
};

class ITopPanelViewModel : public virtual Base::IDisposable {};

/// The player, his lives and his money, and the way to the settings.
class TopPanelViewModel final : public WithCompositeDisposable, public ITopPanelViewModel {
public:
    TopPanelViewModel(const CurrencyBarViewModelFactory& currencyBarFactory,
                      const TopBarPlayerViewModelFactory& playerBarFactory,
                      const TopBarLivesViewModelFactory& livesBarFactory, const ShowSettingsMenu& showSettingsMenu,
                      ShowLocalizedTextHint showHint, const UIModelPtr& uiModel);

    const std::shared_ptr<ICurrencyBarViewModel> currencyBar;
    const std::shared_ptr<ITopBarPlayerViewModel> playerBar;
    const std::shared_ptr<ITopBarLivesViewModel> livesBar;
    const Rx::Observable<bool> currencyBarHighlighted;
    /// Above a guide that holds the screen, so that a tap on the settings is told to wait for the guide.
    const Rx::Observable<bool> settingsRaised;
    const Rx::Command<> showSettings = Rx::Command<>().AddTo(*this);
};

struct TopPanelViewModelFactory : std::function<std::shared_ptr<ITopPanelViewModel>()> {
    using function::function;
};

}  // namespace Qev::Qaz::UI::Meta
