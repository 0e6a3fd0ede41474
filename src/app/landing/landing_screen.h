#pragma once

#include <map>
#include <typeindex>

#include "app/landing/panels.h"
#include "meta/screens/customers/customers_page.h"
#include "meta/screens/decor/decor_page.h"
#include "meta/screens/quests/quests_page.h"
#include "meta/screens/regions/regions_page.h"

namespace Qev::Qaz::UI::Meta {

/// The shop of the selected region. It follows the selection only while it is shown.
class HomePageViewModel final : public PageViewModel {
public:
    HomePageViewModel(MetaPtr meta, DecorPageViewModelFactory decorPageFactory, UIModelPtr uiModel,
                      const GameConfigRef* config);

    Rx::ReadOnlyProperty<std::shared_ptr<IDecorPageViewModel>> decor() const { return _decor; }

private:
    void ShowRegion(const MissionRegionRef& region);

    DecorPageViewModelFactory _decorPageFactory;
    Rx::Property<std::shared_ptr<IDecorPageViewModel>> _decor;
    Base::Disposable _decorLifetime;
    Base::Disposable _hiddenBadge;
};

struct HomePageViewModelFactoryDelegate : std::function<std::shared_ptr<HomePageViewModel>()> {
    using function::function;
};

/// The frame of the meta game: two bars, and between them the page of the selected tab. The pages of the tabs live as
/// long as it; a page shown from elsewhere leaves at the next switch.
class LandingScreenViewModel final : public WithCompositeDisposable {
public:
    using PagePtr = std::shared_ptr<IPageViewModel>;

    /// A page gets `pageCloseTimeout` milliseconds of real time to report that it has closed. While a tab other than
    /// Home is selected, the back key goes back to Home; on Home it is left to what answers it otherwise.
    LandingScreenViewModel(int pageCloseTimeout, UIModelPtr uiModel, const TopPanelViewModelFactory& topPanelFactory,
                           const BottomPanelViewModelFactoryDelegate& bottomPanelFactory,
                           const CustomersPageViewModelFactory& customersFactory,
                           const HomePageViewModelFactoryDelegate& homeFactory,
                           const QuestsViewModelFactory& questsFactory,
                           const RegionListPageViewModelFactory& regionsFactory,
                           std::shared_ptr<IBackButtonStack> backButtons);

    std::shared_ptr<ITopPanelViewModel> topPanel() const { return _topPanel; }
    std::shared_ptr<BottomPanelViewModel> bottomPanel() const { return _bottomPanel; }
    SelectionListPtr<PagePtr> pages() const { return _pages; }
    Rx::Observable<bool> isHidden() const;

    /// Begins the switch to the tab's page. Of the requests made while the old page closes, the last one counts.
    PagePtr ShowPage(MainMenuTab tab);
    /// The kept page of that class, else the newest page that is one; there is no other way to make a page.
    template <class Page>
    PagePtr ShowPage() {
        PagePtr page = FindPage(typeid(Page), [](const PagePtr& shown) { return dynamic_cast<Page*>(shown.get()); });
        ShowPage(page);
        return page;
    }
    /// A page that is not kept leaves at the next switch, and is disposed then.
    void ShowPage(PagePtr page);
    /// Keeps the page for the whole life of the landing screen: false if one of its class is kept already. A second
    /// page of a class that is on the screen is refused.
    bool CachePage(const PagePtr& page);

private:
    PagePtr FindPage(const std::type_info& type, const std::function<bool(const PagePtr&)>& isOne) const;
    Async::Task<> SwitchPage();
    void FollowBackKey(MainMenuTab tab);

    UIModelPtr _uiModel;
    Base::TimeSpan _pageCloseTimeout;
    Async::CancellationToken _lifetime = Async::TokenOf(*this);
    std::map<MainMenuTab, PagePtr> _pageOfTab;
    std::map<std::type_index, PagePtr> _pagesCached;
    std::shared_ptr<Vyx::RxMvvm::SelectionCollectionModel<PagePtr>> _pages;
    PagePtr _shownPage;
    PagePtr _wantedPage;
    bool _isSwitching = false;
    std::shared_ptr<ITopPanelViewModel> _topPanel;
    std::shared_ptr<BottomPanelViewModel> _bottomPanel;
    std::shared_ptr<IBackButtonStack> _backButtons;
    /// Held while a tab other than Home is selected.
    Base::Disposable _backToHome;
};

struct LandingScreenViewModelFactory : std::function<std::shared_ptr<LandingScreenViewModel>()> {
    using function::function;
};

}  // namespace Qev::Qaz::UI::Meta
