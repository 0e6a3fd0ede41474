/*
 * Makes the landing view models known to reflection and registers the factories that build them in
 * the meta scope. The factories nest: the landing screen takes those of its panels and pages, and
 * the bottom panel takes the one for its tabs. Each registration lists the constructor's
 * dependencies in parameter order.
 */
#include "app/landing/registration.h"

#include "app/landing/landing_screen.h"
#include "backend/protocol/server_protocol.h"
#include "base/reflection/describe.h"
#include "content/records/records.h"
#include "foundation/di/factories.h"

namespace Qev::Qaz::UI::Meta {

using namespace Vyx::DI;

// PROPERTIES covers data members, as in the panels, and const getters, as in the tab. The lists
// use the members' own names, so a renamed member has to be renamed here too.
void RegisterLandingTypes() {
    RegisterPageTypes();
    DESCRIBE_CLASS(ScreensNamespace, LandingScreenViewModel).PROPERTIES(topPanel, bottomPanel, pages, isHidden);
    DESCRIBE_CLASS(ScreensNamespace, HomePageViewModel).PROPERTIES(decor);
    DESCRIBE_CLASS(ScreensNamespace, BottomPanelViewModel)
        .PROPERTIES(customersTab, homeTab, questsTab, regionsTab, shopTab);
    DESCRIBE_CLASS(ScreensNamespace, BottomPanelTabViewModel)
        .PROPERTIES(isSelected, isHighlighted, isEnabled, isRaised, selectRX, badge)
        .METHODS(Select);
    DESCRIBE_CLASS(ScreensNamespace, TopPanelViewModel)
        .PROPERTIES(currencyBar, playerBar, livesBar, showSettings, currencyBarHighlighted, settingsRaised);
    DESCRIBE_CLASS(ScreensNamespace, TopBarPlayerViewModel).PROPERTIES(nickname, openProfile);
}

void RegisterLandingScreen(IScopeConfiguration& meta) {
    RegisterLandingTypes();
    // Written out as a lambda because the timeout is an int looked up by name, while the other
    // dependencies are found by type. The scope must hold "PageCloseTimeout" when a screen is
    // made.
    RegisterDelegate<LandingScreenViewModelFactory>(meta, [](const WeakScope& scope) {
        return ConstructWith<LandingScreenViewModel, IMetaUIModel, TopPanelViewModelFactory,
                             BottomPanelViewModelFactoryDelegate, CustomersPageViewModelFactory,
                             HomePageViewModelFactoryDelegate, QuestsViewModelFactory, RegionListPageViewModelFactory,
                             IRootViewModel>(scope, scope->Resolve<int>("PageCloseTimeout"));
    });
    RegisterFactory<HomePageViewModelFactoryDelegate, HomePageViewModel, IMetaModel, DecorPageViewModelFactory,
                    IMetaUIModel, const GameConfigRef*>(meta);
    RegisterFactory<BottomPanelViewModelFactoryDelegate, BottomPanelViewModel, IMetaModel, IMetaUIModel,
                    ShowMissionInfo, BottomPanelTabViewModelFactoryDelegate, const GameConfigRef*>(meta);
    // The constructor's first parameter, the BottomPanelTab, is not listed: the bottom panel
    // passes it at each call, and the listed types fill the parameters after it.
    RegisterFactory<BottomPanelTabViewModelFactoryDelegate, BottomPanelTabViewModel,
                    NotifyBadgeViewModelFactoryDelegate, IMetaModel, ShowLocalizedTextHint, IMetaUIModel>(meta);
    RegisterFactory<TopPanelViewModelFactory, TopPanelViewModel, CurrencyBarViewModelFactory,
                    TopBarPlayerViewModelFactory, TopBarLivesViewModelFactory, ShowSettingsMenu, ShowLocalizedTextHint,
                    IMetaUIModel>(meta);
    RegisterDelegate<TopBarPlayerViewModelFactory>(meta, [](const WeakScope& scope) {
        // The id is read each time a player bar is made, and that bar keeps it for the profile
        // dialog.
        const std::string playerId = scope->Resolve<Jub::Meta::Protocol::IServerProtocol>()->playerId();
        return ConstructWith<TopBarPlayerViewModel, IMetaModel, ShowPlayerInfoDialog>(scope, playerId);
    });
}

}  // namespace Qev::Qaz::UI::Meta
