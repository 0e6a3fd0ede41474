/*
 * Makes the chest screens available to the meta scope in two steps: it describes their types to
 * reflection, then registers the factories and delegates that build them. The delegates take their
 * services from the scope they are called with and combine them with the caller's arguments, such
 * as a chest and a give report. The chest models, the info dialog, the rewards dialog and the
 * tooltips are all set up here.
 */
#include "meta/screens/chests/registration.h"

#include "base/reflection/describe.h"
#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/slider.h"
#include "meta/screens/chests/chest_info.h"
#include "meta/screens/chests/reward_views.h"
#include "meta/screens/items/dialogs.h"
#include "meta/screens/items/registration.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace Vyx::DI;

constexpr auto CollectionRootPath = "Assets/Scripts/UI/Meta/Resources/WembCollection.prefab";

// FIELDS takes data members and PROPERTIES takes getters. The settings list here covers every
// field of ModelRendererProperties, so a field added to that class needs a place here if
// reflection is to know it.
void DescribeModels() {
    DESCRIBE_CLASS(ScreensNamespace, ModelLight).FIELDS(color);
    DESCRIBE_CLASS(ScreensNamespace, ModelRendererProperties)
        .FIELDS(width, height, fovCamera, layerName, orientationCamera, orientationModel, colorBgCamera)
        .FIELDS(positionCamera, positionModel, scaleModel, subModel, positionSubModel, scaleSubModel)
        .FIELDS(orientationSubModel, orientationLight);
    DESCRIBE_CLASS(ScreensNamespace, ChestViewModel)
        .PROPERTIES(name, tooltipHint, icon, rarityColor, possibleCurrency, firstPossibleCurrencyItem, renderTexture);
    DESCRIBE_CLASS(ScreensNamespace, RangChestTooltipViewModel).PROPERTIES(chest);
    DESCRIBE_CLASS(ScreensNamespace, OpenChestTipTooltipViewModel);
}

// The members click and enable are described on the interface alone. ChestInfoDialogButtonBuy and
// ChestInfoDialogButtonCva add a price; the other buttons add nothing but their type.
void DescribeInfoDialog() {
    DESCRIBE_CLASS(ScreensNamespace, ChestInfoDialogViewModel).PROPERTIES(chest, buttons, subViewClose);
    DESCRIBE_CLASS(ScreensNamespace, IChestInfoDialogButton).PROPERTIES(click, enable);
    DESCRIBE_CLASS(ScreensNamespace, ChestInfoDialogButtonBuy).PROPERTIES(price);
    DESCRIBE_CLASS(ScreensNamespace, ChestInfoDialogButtonCollect);
    DESCRIBE_CLASS(ScreensNamespace, ChestInfoDialogButtonCva).PROPERTIES(price);
    DESCRIBE_CLASS(ScreensNamespace, ChestInfoDialogButtonPurchaseVip);
    DESCRIBE_CLASS(ScreensNamespace, ChestInfoDialogButtonClose);
    DESCRIBE_CLASS(ScreensNamespace, ChestPriceItemView).FIELDS(slider);
}

// For the views, only the public fields are listed. State made while running, such as the current
// reward and its bindings, stays out.
void DescribeRewardsDialog() {
    DESCRIBE_CLASS(ScreensNamespace, ChestRewardsDialogViewModel)
        .PROPERTIES(rewards, chestIcon, showNextReward, rewardCountLeft, rewardCountLeftStr, hasRewardsLeft)
        .PROPERTIES(completeOpen, openCompleted, renderTexture);
    DESCRIBE_CLASS(ScreensNamespace, ChestRewardsDialogView).FIELDS(skipButton, openAnimatorEvents, openedEventName);
    DESCRIBE_CLASS(ScreensNamespace, OpenChestRewardView).FIELDS(animator, eventReciever, childAnimatorParent);
    DESCRIBE_CLASS(ScreensNamespace, OpenChestRewardsDialogView)
        .FIELDS(rewardAnimationTime, rewardPrototype, rewardParent, skipAnimButton, tapToContinue);
    DESCRIBE_CLASS(ScreensNamespace, OpenedChestRewardsDialogView)
        .FIELDS(columnCount, rewardPrototype, rowPrototype, rowsParent);
    DESCRIBE_CLASS(ScreensNamespace, AnimateItemRewardView)
        .FIELDS(startDelay, periodCount, textField, textAnimation, animatorEvents, animationEventName);
}

// Turns a stream of chests into one of chests with drops, pairing each with a new, default drop
// info. The chest pointer is passed on unchecked for null.
ChestPtr CreateCommonChest(const WeakScope& scope, const Rx::Observable<const ChestRef*>& chests) {
    return scope->Resolve<ChestViewModelFactory>()(chests.Select([](const ChestRef* chest) {
        return ChestWithDrop{chest, std::make_shared<Portable::ChestDropInfo>()};
    }));
}

void ShowInfo(const WeakScope& scope, const ChestRef& chest, const ConfigureChestInfoDialog& configure,
              Async::CancellationToken token) {
    const auto dialog =
        ConstructWith<ChestInfoDialogViewModel, CommonChestViewModelFactory, IItemViewModelFactory>(scope, chest);
    // The callback is optional, and runs before the dialog is shown so that its changes are in
    // place by then.
    if (configure) configure(*dialog);
    // The task is let go, so ShowInfo returns without waiting for the dialog, whereas ShowRewards
    // hands its task to the caller.
    ShowAndDispose(scope->Resolve<IRootViewModel>(), dialog, std::move(token)).Forget();
}

Async::Task<> ShowRewards(const WeakScope& scope, const ChestRef& chest, const Portable::InventoryGiveReport& report,
                          Async::CancellationToken token) {
    // The services named after the view model stand in the order of its constructor's parameters,
    // which take the chest and the report first.
    return OpenDialog<ChestRewardsDialogViewModel, IItemViewModelFactory, Qaz::Meta::EnsurePushNotificationsAllowed,
                      IModelUICollection>(scope, std::move(token), chest, report);
}

// Serves any context type that has a chestRef, so both kinds of chest tooltip share one view
// model.
template <class Key>
void RegisterChestTooltip(IScopeConfiguration& meta) {
    RegisterDelegate<TooltipBuilder<Key>>(meta, [](const WeakScope& scope, const Key& key) {
        return ConstructWith<RangChestTooltipViewModel, CommonChestViewModelFactory>(scope, key.chestRef);
    });
}

}  // namespace

void RegisterChestScreenTypes() {
    RegisterItemScreenTypes();
    DescribeModels();
    DescribeInfoDialog();
    DescribeRewardsDialog();
}

void RegisterChestScreens(IScopeConfiguration& meta) {
    RegisterChestScreenTypes();
    // Models must share one collection within the scope. Slots are counted per collection but
    // placed in world coordinates, so two collections would each put their first model at x = 0.
    meta.Register<IModelUICollection>([](IScope&) { return std::make_shared<ModelUICollection>(CollectionRootPath); })
        .ReuseScope();
    RegisterFactory<ChestViewModelFactory, ChestViewModel, IItemViewModelFactory, IModelUICollection>(meta);
    RegisterDelegate<CommonChestViewModelFactory>(meta, &CreateCommonChest);
    RegisterDelegate<ShowChestInfoDialog>(meta, &ShowInfo);
    RegisterDelegate<ShowChestRewardsDialog>(meta, &ShowRewards);
    RegisterChestTooltip<RangChestTooltipContext>(meta);
    RegisterChestTooltip<ProgressionChestTooltipContext>(meta);
    RegisterTooltip<OpenChestTipTooltipContext, OpenChestTipTooltipViewModel>(meta);
}

}  // namespace Qev::Qaz::UI::Meta
