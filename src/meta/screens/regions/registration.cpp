/*
 * Connects the region screens to the rest of the program: it describes their types to reflection
 * and registers their factories, handlers and delegates in the meta scope. Requests to scroll to a
 * mission enter through a delegate or through a return to the Home tab, and both reach listeners
 * through one shared handler. The fanfare takes a similar path, from the handler that decides when
 * to show it, through a delegate, to `Celebrate`, which opens the dialog.
 */
#include "meta/screens/regions/registration.h"

#include "base/reflection/describe.h"
#include "content/records/records.h"
#include "foundation/preferences/local_client_prefs.h"
#include "match/presentation/sound/sound_manager.h"
#include "meta/screens/items/dialogs.h"
#include "meta/screens/items/tooltips.h"
#include "meta/screens/regions/new_region.h"
#include "meta/screens/regions/regions_page.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace Vyx::DI;

// The region and the delay are the leading constructor arguments of the view model, and the item
// factory comes from the scope. The view model keeps a reference to the region, so the record must
// outlive the dialog.
Async::Task<> Celebrate(const WeakScope& scope, const MissionRegionRef& region, Async::CancellationToken token) {
    const float tapDelay = Base::Deref(scope->Resolve<IMetaModel>()->configRef().gameplayConfig).tapToContinueDelay;
    return OpenDialog<NewRegionUnlockedViewModel, IItemViewModelFactory>(scope, std::move(token), region, tapDelay);
}

/// Each return to the Home tab asks for the last mission won.
std::shared_ptr<ScrollToLevelRequestHandler> MakeScrollHandler(IScope& scope) {
    const MetaPtr meta = scope.Resolve<IMetaModel>();
    const auto isHome = [](MainMenuTab tab) { return tab == MainMenuTab::Home; };
    // The mission is looked up at each return and not when the handler is made, so a win in
    // between is taken into account.
    return std::make_shared<ScrollToLevelRequestHandler>(
        scope.Resolve<IMetaUIModel>()->selectedBottomTab().Where(isHome).Select(
            [meta] { return meta->missions().GetLastFinishedMission(); }));
}

}  // namespace

void RegisterRegionScreenTypes() {
    RegisterPageTypes();
    DESCRIBE_CLASS(ScreensNamespace, RegionListPageViewModel).PROPERTIES(items, scrollTargetRegion, canScroll);
    DESCRIBE_CLASS(ScreensNamespace, MissionPageRegionViewModel)
        .PROPERTIES(regionLockedMessage, regionName, isFirstInList, isLastInList, topImage, topImageTint)
        .PROPERTIES(topImageTintConfig, openRegion, claimRewardRx, claimAwaitedRewardRx, onTick, isUnlocked, isCurrent)
        .PROPERTIES(isAwaitingReward, awaitingRewardTimeLeft, rewardIcon, rewardCount, tooltipInfo, missionsSummary)
        .PROPERTIES(upgradesSummary, regionHiglighted, regionIncomeHiglighted, regionPanelHandHighlighted);
    DESCRIBE_CLASS(ScreensNamespace, RegionPersistentRewardTimerTooltipViewModel);
    DESCRIBE_CLASS(ScreensNamespace, ImageTintConfigViewModel).PROPERTIES(currentTint);
    DESCRIBE_CLASS(ScreensNamespace, ImageTintConfigView).FIELDS(trueColor, falseColor);

    using ContentsBlock = NewRegionUnlockedViewModel::ContentsBlock;
    // The alias gives the nested class a name without its enclosing class for the description.
    DESCRIBE_CLASS(ScreensNamespace, ContentsBlock).PROPERTIES(items);
    DESCRIBE_CLASS(ScreensNamespace, NewRegionUnlockedViewModel)
        .PROPERTIES(customersBlock, waresBlock, regionName, hasWares, hasCustomers, skip, tapToContinue);
}

void RegisterRegionScreens(IScopeConfiguration& meta) {
    RegisterRegionScreenTypes();
    // The types after the view model are its injected constructor parameters, in constructor
    // order. The UI model comes first here but second for the region card below, whose region and
    // callback are supplied by the caller.
    RegisterFactory<RegionListPageViewModelFactory, RegionListPageViewModel, IMetaUIModel, IMetaModel,
                    MissionPageRegionViewModelFactory>(meta);
    RegisterFactory<MissionPageRegionViewModelFactory, MissionPageRegionViewModel, IMetaModel, IMetaUIModel,
                    ILocalization, ITooltipManager, Vyx::SoundManager::ISoundManager, ShowTextHint>(meta);

    RegisterTooltip<RegionPersistentRewardTimerContext, RegionPersistentRewardTimerTooltipViewModel>(meta);

    // Listeners subscribe through the alias below while the delegate calls `TargetLevel` on the
    // handler itself. Both must get the same instance, or a request would go into a subject that
    // no listener follows.
    meta.Register<ScrollToLevelRequestHandler>(&MakeScrollHandler).ReuseScope();
    meta.Register<IScrollToLevelRequestAnnouncer>(Alias<ScrollToLevelRequestHandler>).ReuseScope();
    RegisterDelegate<RequestScrollToLevel>(meta, [](const WeakScope& scope, const MissionRef& level) {
        scope->Resolve<ScrollToLevelRequestHandler>()->TargetLevel(level);
    });

    RegisterDelegate<ShowNewRegionUnlocked>(meta, &Celebrate);
    // One instance per scope, because the handler carries state: whoever enables it and whoever
    // asks whether an introduction is due must share it.
    meta.Register<INewRegionUnlockedHandler>(
            Construct<NewRegionUnlockedHandler, IMetaModel, IMetaUIModel, IRootViewModel, IStoryDialogProvider,
                      ShowNewRegionUnlocked, ILocalClientPrefs>)
        .ReuseScope();
}

}  // namespace Qev::Qaz::UI::Meta
