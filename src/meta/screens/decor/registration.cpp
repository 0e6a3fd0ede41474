/*
 * Makes the decor screens known to reflection and to dependency injection. Registration first
 * describes the view models and components, then adds the factories to the meta scope, from the
 * single upgrade up to the whole page. The shop background is added as a delegate, which takes the
 * play rules from the scope when it is called.
 */
#include "meta/screens/decor/registration.h"

#include "base/reflection/describe.h"
#include "engine/animation/animator.h"
#include "engine/ui/scroll_view.h"
#include "foundation/di/factories.h"
#include "match/presentation/sound/sound_manager.h"
#include "meta/screens/decor/decor_views.h"
#include "meta/screens/decor/shop_background.h"
#include "meta/screens/missions/registration.h"
#include "rules/play_rules.h"
#include "ui/mvvm/animation_events.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace Vyx::DI;

// These entries repeat the members' names, so renaming or removing a member of a view model means
// changing its entry here as well.
void DescribeViewModels() {
    DESCRIBE_CLASS(ScreensNamespace, DecorUpgradeViewModel).PROPERTIES(isReached);
    DESCRIBE_CLASS(ScreensNamespace, DecorViewModel)
        .PROPERTIES(name, description, portraitIcon, interiorIcon, interiorOutline, isUnlocked, isRecommended)
        .PROPERTIES(level, maxLevel, isOwned, isMaxLevelReached, saturation, upgrades)
        .PROPERTIES(stats, leftValue0, rightValue0, displayStats)
        .PROPERTIES(canUpgrade, displayBadge, upgradePrice, upgradeButton, upgradeButtonHighlighted, onUpgraded);
    DESCRIBE_CLASS(ScreensNamespace, DecorUpgradesViewModel)
        .PROPERTIES(items, currencyBar, isBackButtonHighlighted, recommendedItem);
    DESCRIBE_CLASS(ScreensNamespace, DecorSlotViewModel)
        .PROPERTIES(slotTag, decor, displayedLevel, select, isSelected, tap, isHighlighted, icon);
    DESCRIBE_CLASS(ScreensNamespace, DecorPageViewModel)
        .PROPERTIES(items, selectedItem, isEnabled, scrollEnabled, isHidden, badge)
        .PROPERTIES(showUpgrades, showUpgradesFromMissionInfo, isUpgradesButtonHighlighted);
}

// Lists the public data members of the scene components. DecorPageSlots and DecorPageView_Slots
// have none, yet the classes themselves are still described.
void DescribeComponents() {
    DESCRIBE_CLASS(ScreensNamespace, DecorSlotMarker).FIELDS(bounds);
    DESCRIBE_CLASS(ScreensNamespace, DecorSlotAnim)
        .FIELDS(animator, eventReceiver, introEndEvent, outroEndEvent, trigger, upgradeSfxEvent);
    DESCRIBE_CLASS(ScreensNamespace, DecorInterior).FIELDS(atLevel);
    DESCRIBE_CLASS(ScreensNamespace, DecorScrollMarker).FIELDS(viewportAlign, selfAlign);
    DESCRIBE_CLASS(ScreensNamespace, DecorSlotTooltipView).FIELDS(fixedSize, dynamicContents);
    DESCRIBE_CLASS(ScreensNamespace, DecorPageSlots);
    DESCRIBE_CLASS(ScreensNamespace, DecorPageView)
        .FIELDS(pageParent, originSize, elasticOffset, screenSizeProvider, content, scrollRect);
    DESCRIBE_CLASS(ScreensNamespace, DecorPageView_Slots);
    DESCRIBE_CLASS(ScreensNamespace, DecorUpgradesView).FIELDS(scrollRect, eventReceiver, appearedEvent, scrollDelay);
}

// Nothing is awaited here, so the background is complete once the body has run; the task only fits
// the delegate's signature. The rules are resolved anew on each call rather than kept, and the
// reference that the builder returns is turned into a handle.
Async::Task<Engine::Handle<Game::Views::IShopBackgroundView>> MakeBackground(WeakScope scope,
                                                                             const MissionRegionRef* region,
                                                                             Game::Simulation::LevelData levelData) {
    co_return &BuildShopBackground(region, levelData, *scope->Resolve<IPlayRules>());
}

}  // namespace

// Also describes the mission screens' types, so a caller needs no separate call for them.
void RegisterDecorScreenTypes() {
    RegisterMissionScreenTypes();
    DescribeViewModels();
    DescribeComponents();
}

// Each factory names its own type, then what it makes, then what that depends on. The decor
// factories build on one another: DecorUpgradeViewModelFactory serves DecorViewModelFactory, which
// serves both the slots and the upgrades dialog, and those two serve the page. A new dependency of
// a view model has to be added to its list here.
void RegisterDecorScreens(IScopeConfiguration& meta) {
    RegisterDecorScreenTypes();
    RegisterFactory<DecorUpgradeViewModelFactory, DecorUpgradeViewModel, IMetaModel>(meta);
    RegisterFactory<DecorViewModelFactory, DecorViewModel, IMetaModel, IItemViewModelFactory,
                    ValueUpgradeViewModelFactory, PriceButtonViewModelFactory, DecorUpgradeViewModelFactory,
                    IMetaUIModel, IFundsRegulator>(meta);
    RegisterFactory<DecorUpgradesViewModelFactoryDelegate, DecorUpgradesViewModel, IMetaModel, DecorViewModelFactory,
                    CurrencyBarViewModelFactory, IMetaUIModel>(meta);
    RegisterFactory<DecorSlotViewModelFactory, DecorSlotViewModel, IMetaModel, DecorViewModelFactory, IMetaUIModel>(
        meta);
    RegisterFactory<DecorPageViewModelFactory, DecorPageViewModel, IMetaModel, IRootViewModel,
                    DecorSlotViewModelFactory, IMetaUIModel, DecorUpgradesViewModelFactoryDelegate,
                    Vyx::SoundManager::ISoundManager, NotifyBadgeViewModelFactoryDelegate, ShowMissionInfo>(meta);
    RegisterDelegate<Game::Views::ShopBackgroundViewFactory>(meta, &MakeBackground);
}

}  // namespace Qev::Qaz::UI::Meta
