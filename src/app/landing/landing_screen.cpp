/*
 * Runs the landing screen's tabs and the home page within it. The selected tab drives everything:
 * its page is looked up and requested, and the back key is bound or released to match. A request
 * only records the wanted page; a coroutine closes the old one, shows whichever page is wanted by
 * then, and disposes of pages that aren't kept. The home page likewise swaps its decor page when
 * the selected region changes.
 */
#include "app/landing/landing_screen.h"

#include "base/async/streams.h"
#include "base/format.h"
#include "base/scoped_disposable.h"
#include "content/records/records.h"
#include "ui/collections/selection_lists.h"

namespace Qev::Qaz::UI::Meta {
namespace {

/// The class's own name, without its namespaces.
std::string ClassName(const std::type_info& type) {
    const std::string name = Base::Detail::ClassText(type);
    // "A.B.Page" gives "Page". Without a dot, rfind returns npos, and adding 1 wraps to 0, so the
    // whole name is kept.
    return name.substr(name.rfind('.') + 1);
}

}  // namespace

HomePageViewModel::HomePageViewModel(MetaPtr meta, DecorPageViewModelFactory decorPageFactory, UIModelPtr uiModel,
                                     const GameConfigRef* config)
    : _decorPageFactory(std::move(decorPageFactory)) {
    // The selected region is compared by address, so changes in the meta state that leave it alone
    // don't rebuild the decor page.
    WhileEnabled(meta->changed(), isEnabled())
        .Select([meta] { return &meta->missions().GetSelectedRegion(); })
        .DistinctUntilChanged()
        .Subscribe([this](const MissionRegionRef* region) { ShowRegion(*region); })
        .AddTo(*this);

    const UIElementId badge =
        UIElementIdFactory::BottomBarBadge(Base::Deref(Base::Deref(config->bottomBarConfig).homeTab));
    const auto hideBadge = [this, uiModel, badge](bool isShown) {
        // The old handle is released first, so at most one is held, and none while the page is not
        // shown.
        _hiddenBadge.Dispose();
        if (isShown) _hiddenBadge = uiModel->HideElement(badge);
    };
    isEnabled().Subscribe(hideBadge).AddTo(*this);
    // These two handles are replaced over time and are therefore not in the composite, so they
    // have to be ended here.
    Add(Base::Disposable::Create([this] {
        _hiddenBadge.Dispose();
        _decorLifetime.Dispose();
    }));
}

void HomePageViewModel::ShowRegion(const MissionRegionRef& region) {
    // Made before the old page is let go: if the factory throws, the old page stays in place.
    const auto page = _decorPageFactory(region);
    _decorLifetime.Dispose();
    // One handle holds both the link that passes on the enabled state and the page itself, so
    // replacing it ends the two together.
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
    _pages = std::make_shared<Vyx::RxMvvm::SelectionCollectionModel<PagePtr>>();
    Add(Base::Disposable::Create([pages = _pages] {
        for (const PagePtr& page : pages->ToVector()) page->Dispose();
        pages->Dispose();
    }));
    const std::initializer_list<std::pair<MainMenuTab, PagePtr>> pages = {
        {Customers, customersFactory()}, {Home, homeFactory()}, {Quests, questsFactory()}, {Regions, regionsFactory()}};
    // Each tab needs a page class of its own, since CachePage keeps one page for each class and
    // turns down the next.
    for (const auto& [tab, page] : pages) {
        _pageOfTab.emplace(tab, page);
        CachePage(page);
    }
    // Subscribed after the map is filled, because ShowPage throws for a tab that it doesn't find
    // there.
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

// Going from Quests to Regions keeps the handle already held, so the action isn't pushed twice.
// Pressing the key only selects Home; that selection then comes back here and releases the handle.
void LandingScreenViewModel::FollowBackKey(MainMenuTab tab) {
    if (tab == MainMenuTab::Home) {
        std::exchange(_backToHome, {}).Dispose();
    } else if (!_backToHome) {
        const auto goHome = [uiModel = _uiModel] { uiModel->selectedBottomTab().Set(MainMenuTab::Home); };
        // The key does what the Home tab does, also when a lesson asks for that tab.
        _backToHome = Base::Disposable::Combine(
            {_backButtons->PushBackAction(goHome),
             _uiModel->TapOnBackKey(UIElementIdFactory::BottomBarTab(MainMenuTab::Home), goHome)});
    }
}

Rx::Observable<bool> LandingScreenViewModel::isHidden() const {
    return _uiModel->changed().Select(
        [uiModel = _uiModel] { return uiModel->IsElementHidden(UIElementIdFactory::LandingScreen()); });
}

LandingScreenViewModel::PagePtr LandingScreenViewModel::ShowPage(MainMenuTab tab) {
    const auto found = _pageOfTab.find(tab);
    if (found == _pageOfTab.end()) throw Base::NotImplementedException(Base::Format("{0} not implemented", tab));
    ShowPage(found->second);
    // The page returned is the one asked for, which may not be on the screen yet if another is
    // still closing.
    return found->second;
}

void LandingScreenViewModel::ShowPage(PagePtr page) {
    Base::Deref(page);
    _wantedPage = std::move(page);
    // During a switch only the wish is updated. If Quests and then Regions are requested while
    // Home closes, Regions alone is shown. Asking for the page already shown does nothing when no
    // switch is running.
    if (!_isSwitching && _wantedPage != _shownPage) SwitchPage().Forget();
}

bool LandingScreenViewModel::CachePage(const PagePtr& page) {
    const auto& cached = Base::Deref(page);
    const std::type_info& type = typeid(cached);
    if (_pagesCached.contains(type)) return false;
    const auto sameClass = [&type](const PagePtr& shown) {
        const auto& other = Base::Deref(shown);
        return typeid(other) == type;
    };
    const auto shown = std::ranges::find_if(_pages->items(), sameClass);
    // The same page may already be in the list, for instance when a page shown from elsewhere is
    // to be kept from now on; it is then not added again.
    if (shown != _pages->items().end() && *shown != page) {
        throw Base::InvalidOperationException("Page of type '" + ClassName(type) +
                                              "' already showed but it's not the same page you are trying to cache!");
    }
    if (shown == _pages->items().end()) _pages->Add(page);
    _pagesCached.emplace(type, page);
    return true;
}

LandingScreenViewModel::PagePtr LandingScreenViewModel::FindPage(
    const std::type_info& type, const std::function<bool(const PagePtr&)>& isOne) const {
    // Kept pages are matched by exact class, while the search below uses the caller's test, which
    // may also accept a derived class. New pages are added at the end, so searching backwards
    // finds the newest.
    if (const auto cached = _pagesCached.find(type); cached != _pagesCached.end()) return cached->second;
    const std::vector<PagePtr>& pages = _pages->items();
    if (const auto newest = std::ranges::find_if(pages.rbegin(), pages.rend(), isOne); newest != pages.rend()) {
        return *newest;
    }
    throw Base::NotImplementedException("There is no any factory registered for page type '" + ClassName(type) + "'");
}

Async::Task<> LandingScreenViewModel::SwitchPage() {
    // For the very first page there is nothing to close, so this block is skipped.
    if (const PagePtr leaving = _shownPage) {
        // A page that fails to close stays on the screen, and the next request switches again.
        _isSwitching = true;
        // Clears the flag on each way out of the block, exceptions included. Left set, it would
        // keep ShowPage from starting another switch.
        const Base::ScopedDisposable switched(Base::Disposable::Create([this] { _isSwitching = false; }));
        const Async::CancellationToken lifetime = _lifetime;
        const auto timeout = Rx::Timer(_pageCloseTimeout, Base::TimeBase::Real);
        // The wait is set up before close() runs, since the page may report during that call.
        // Whichever comes first ends it, the report or the timeout, so a silent page can't hold up
        // the switch forever.
        const auto closing = Async::FirstValue(Rx::MergeSignals(leaving->closed(), timeout), lifetime);
        leaving->close().Execute();
        co_await closing;
        // If the landing screen's lifetime ended during the wait, the switch stops before another
        // page is enabled.
        lifetime.ThrowIfCancellationRequested();
        leaving->TrySetEnabled(false);
    }
    // Read only after the wait, so the latest request wins. It may even be the page that just
    // closed, which is then enabled again.
    _shownPage = _wantedPage;
    if (!_pages->Contains(_shownPage)) _pages->Add(_shownPage);
    _shownPage->TrySetEnabled(true);
    // Only the kept pages stay for good.
    for (const PagePtr& page : _pages->ToVector()) {
        // The loop goes over a copy because it removes pages from the list. A page leaves the list
        // before it is disposed.
        const auto& object = *page;
        if (page == _shownPage || _pagesCached.contains(typeid(object))) continue;
        _pages->Remove(page);
        page->Dispose();
    }
}

}  // namespace Qev::Qaz::UI::Meta
