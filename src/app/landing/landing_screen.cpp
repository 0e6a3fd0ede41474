#include "app/landing/landing_screen.h"

#include "base/async/streams.h"
#include "content/records/records.h"
#include "ui/collections/selection_lists.h"

namespace Qev::Qaz::UI::Meta {

HomePageViewModel::HomePageViewModel(MetaPtr meta, DecorPageViewModelFactory decorPageFactory, UIModelPtr uiModel,
                                     const GameConfigRef* config)
    : _decorPageFactory(std::move(decorPageFactory)) {
    WhileEnabled(meta->changed(), isEnabled())
        .Select([meta] { return &meta->missions().GetSelectedRegion(); })
        .DistinctUntilChanged()
        .Subscribe([this](const MissionRegionRef* region) { ShowRegion(*region); })
        .AddTo(*this);

    const UIElementId badge =
        UIElementIdFactory::BottomBarBadge(Base::Deref(Base::Deref(config->bottomBarConfig).homeTab));
    const auto hideBadge = [this, uiModel, badge](bool isShown) {
        _hiddenBadge.Dispose();
        if (isShown) _hiddenBadge = uiModel->HideElement(badge);
    };
    isEnabled().Subscribe(hideBadge).AddTo(*this);
    Add(Base::Disposable::Create([this] {
        _hiddenBadge.Dispose();
        _decorLifetime.Dispose();
    }));
}

void HomePageViewModel::ShowRegion(const MissionRegionRef& region) {
    const auto page = _decorPageFactory(region);
    _decorLifetime.Dispose();
    _decorLifetime = Base::Disposable::Combine({
        isEnabled().Subscribe([page](bool isShown) { page->isEnabled().Set(isShown); }),
        Base::Disposable::Create([page] { page->Dispose(); }),
    });
    _decor.Set(page);
}

LandingScreenViewModel::LandingScreenViewModel(int pageCloseTimeout, UIModelPtr uiModel,
                                               const TopPanelViewModelFactory& topPanelFactory,
                                               const BottomPanelViewModelFactoryDelegate& bottomPanelFactory,
                                               const CustomersPageViewModelFactory& customersFactory,
                                               const HomePageViewModelFactoryDelegate& homeFactory,
                                               const QuestsViewModelFactory& questsFactory,
                                               const RegionListPageViewModelFactory& regionsFactory,
                                               std::shared_ptr<IBackButtonStack> backButtons)
    : _uiModel(std::move(uiModel)),
      _pageCloseTimeout(Base::TimeSpan::FromMilliseconds(pageCloseTimeout)),
      _backButtons(std::move(backButtons)) {
    using enum MainMenuTab;
    _pageOfTab = {
        {Customers, customersFactory()}, {Home, homeFactory()}, {Quests, questsFactory()}, {Regions, regionsFactory()}};
    _pages = Add(Vyx::RxMvvm::ToDisposableSelectionCollection(Rx::Return(std::vector{Customers, Home, Quests, Regions}),
                                                              [this](MainMenuTab tab) { return _pageOfTab.at(tab); }));
    _uiModel->selectedBottomTab()
        .Subscribe([this](MainMenuTab tab) {
            ShowPage(tab);
            FollowBackKey(tab);
        })
        .AddTo(*this);
    Add(Base::Disposable::Create([this] { std::exchange(_backToHome, {}).Dispose(); }));
    _topPanel = Add(topPanelFactory());
    _bottomPanel = Add(bottomPanelFactory());
}

void LandingScreenViewModel::FollowBackKey(MainMenuTab tab) {
    if (tab == MainMenuTab::Home) {
        std::exchange(_backToHome, {}).Dispose();
    } else if (!_backToHome) {
        const auto goHome = [uiModel = _uiModel] { uiModel->selectedBottomTab().Set(MainMenuTab::Home); };
        _backToHome = _backButtons->PushBackAction(goHome);
    }
}

Rx::Observable<bool> LandingScreenViewModel::isHidden() const {
    return _uiModel->changed().Select(
        [uiModel = _uiModel] { return uiModel->IsElementHidden(UIElementIdFactory::LandingScreen()); });
}

LandingScreenViewModel::PagePtr LandingScreenViewModel::ShowPage(MainMenuTab tab) {
    const auto found = _pageOfTab.find(tab);
    if (found == _pageOfTab.end()) throw Base::NotImplementedException(Base::Format("{0} not implemented", tab));
    _wantedPage = found->second;
    if (!_isSwitching && _wantedPage != _shownPage) SwitchPage().Forget();
    return found->second;
}

Async::Task<> LandingScreenViewModel::SwitchPage() {
    if (const PagePtr leaving = _shownPage) {
        _isSwitching = true;
        const Async::CancellationToken lifetime = _lifetime;
        const auto timeout = Rx::Timer(_pageCloseTimeout, Base::TimeBase::Real);
        const auto closing = Async::FirstValue(Rx::MergeSignals(leaving->closed(), timeout), lifetime);
        leaving->close().Execute();
        co_await closing;
        lifetime.ThrowIfCancellationRequested();
        _isSwitching = false;
        leaving->TrySetEnabled(false);
    }
    _shownPage = _wantedPage;
    _shownPage->TrySetEnabled(true);
}

}  // namespace Qev::Qaz::UI::Meta
