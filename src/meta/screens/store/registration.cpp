/*
 * Wires the store into the meta scope and describes its view models and views to reflection. The
 * registrations tie the cards, the page and the dialogs to the services they are built from. Cases
 * that need a choice or the scope at run time go to free functions: which category a layout
 * becomes, what a drop of an offer shows and opens, and how the dialogs are shown. Types are
 * described before anything is registered.
 */
#include "meta/screens/store/registration.h"

#include "base/reflection/describe.h"
#include "content/records/records.h"
#include "engine/ui/layout_components.h"
#include "engine/ui/scroll_view.h"
#include "meta/screens/chests/registration.h"
#include "meta/screens/items/dialogs.h"
#include "meta/screens/store/store_page.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace Vyx::DI;

// Members are listed by their identifiers, so a member renamed in its class has to be renamed here
// too.
void DescribePage() {
    DESCRIBE_CLASS(ScreensNamespace, StoreMenuViewModel).PROPERTIES(categories, hasScreenBrow);
    DESCRIBE_CLASS(ScreensNamespace, StoreMenuView).FIELDS(layout, scroll, _scrollAdditionalOffset);
    DESCRIBE_CLASS(ScreensNamespace, StoreCategoryViewModel)
        .PROPERTIES(categoryName, isLast, selected, titleBg, items)
        .METHODS(OnHeaderButtonClick);
    DESCRIBE_CLASS(ScreensNamespace, StoreCategoryItemsViewModel)
        .PROPERTIES(bottomText, bottomContainer, canShowInfo)
        .METHODS(OnInfoClick);
    DESCRIBE_CLASS(ScreensNamespace, StoreCategoryOffersViewModel).PROPERTIES(textTimer);
}

void DescribeCards() {
    DESCRIBE_CLASS(ScreensNamespace, StoreChestItemViewModel).PROPERTIES(icon, chestName, price, isForCva, onClick);
    // OnClick stands among the properties because this card returns a command from it. The next
    // card's OnClick is a plain method, so it is listed under METHODS.
    DESCRIBE_CLASS(ScreensNamespace, StoreHcPackItemViewModel).PROPERTIES(icon, name, reward, cost, OnClick);
    DESCRIBE_CLASS(ScreensNamespace, StoreScPackItemViewModel).PROPERTIES(icon, name, reward, price).METHODS(OnClick);
    DESCRIBE_CLASS(ScreensNamespace, StoreOfferItemViewModel)
        .PROPERTIES(title, icon, titleBg, priceBg, priceBgColor, isIap, iapCost, customCost, rewardCurrency)
        .PROPERTIES(isFinite, textTimer, onTick, buy);
    DESCRIBE_CLASS(ScreensNamespace, StoreOfferDropItemViewModel)
        .PROPERTIES(image, count, showPlus, rarityImage, showRarity)
        .METHODS(OnClick);
}

void DescribeDialogs() {
    DESCRIBE_CLASS(ScreensNamespace, StoreItemInfoDialogViewModel)
        .PROPERTIES(header, subHeader, quantity, icon, iconVisible, priceText, price)
        .METHODS(OnBuy, OnClose);
    DESCRIBE_CLASS(ScreensNamespace, OneTimeOfferRewardsDialogViewModel)
        .PROPERTIES(items, activeClaim, activeTapToContinue, onClaim, onContinue);
    DESCRIBE_CLASS(ScreensNamespace, OfferRewardItemViewMode).PROPERTIES(subview, index);
}

CategoryPtr CreateCategory(const WeakScope& scope, const LayoutPtr& layout, SelectCategory select, bool isLast) {
    const StoreConfigRef& config = Base::Deref(scope->Resolve<IMetaModel>()->configRef().storeConfigRef);
    // The layout's record is compared by address, so it must be the very object that the config
    // refers to; an equal copy would become a plain items category.
    if (&layout->GetLayoutRef() == config.offersRef) {
        return ConstructWith<StoreCategoryOffersViewModel, ILocalization, StoreOfferItemViewModelFactory, IMetaModel>(
            scope, layout, select, isLast);
    }
    return ConstructWith<StoreCategoryItemsViewModel, ILocalization, StoreChestItemViewModelFactory,
                         StoreHcPackItemViewModelFactory, StoreScPackItemViewModelFactory>(scope, layout, select,
                                                                                           isLast);
}

// Looks up the record behind the id and lets its type decide the icon and the click. The callbacks
// keep a plain pointer to the record, so it must outlive the card, and they resolve their services
// at the click rather than here.
OfferDropPtr CreateDrop(const WeakScope& scope, const EntityRefId& id, int count, int index, const std::string& icon) {
    const auto create = [&](const std::string& ownIcon, std::function<void(Async::CancellationToken)> onClick) {
        // A given icon wins over the record's own: with "a" given and "b" on the record the drop
        // shows "a", and with nothing given it shows "b".
        return std::make_shared<StoreOfferDropItemViewModel>(icon.empty() ? ownIcon : icon, count, index, onClick);
    };
    const EntityRef& record = scope->Resolve<IReference>()->Get(id);
    if (const auto* currency = dynamic_cast<const CurrencyRef*>(&record)) {
        return create(currency->icon, [scope, currency](const Async::CancellationToken&) {
            scope->Resolve<ITooltipManager>()->Show(Tooltips::TopBarCurrency(*currency));
        });
    }
    if (const auto* chest = dynamic_cast<const ChestRef*>(&record)) {
        // The chest's page goes with the offer, as the chest's page of the shelf goes with its card.
        return create(chest->iconPath, [scope, chest](Async::CancellationToken lifetime) {
            scope->Resolve<ShowChestInfoDialog>()(*chest, nullptr, std::move(lifetime));
        });
    }
    // Another kind of record fails here, while the offer's card is being built, and not later at a
    // click.
    throw Base::Exception("cant resolve item of type " + Base::RuntimeTypeOf(record).name() + " for offer");
}

// A plain function and not a coroutine: the references are used before it returns, and just the
// task of the shown dialog goes on. The dialog is configured first, so it is complete when it
// appears.
Async::Task<> ShowItemInfo(const WeakScope& scope, const ConfigureStoreItemInfoDialog& configure,
                           Async::CancellationToken token) {
    const auto dialog = ConstructWith<StoreItemInfoDialogViewModel, IItemViewModelFactory, ILocalization>(scope);
    configure(*dialog);
    return ShowAndDispose(scope->Resolve<IRootViewModel>(), dialog, std::move(token));
}

void ShowOfferRewards(const WeakScope& scope, const Portable::InventoryGiveReport& report,
                      Async::CancellationToken token) {
    // The task is dropped, so the caller goes on without waiting for the dialog to close.
    OpenDialog<OneTimeOfferRewardsDialogViewModel, IItemViewModelFactory>(scope, std::move(token), report).Forget();
}

// The services listed after a view model's type follow the order of its constructor's parameters,
// behind the model, which the factory's caller passes. A changed constructor needs the same change
// here.
void RegisterCards(IScopeConfiguration& meta) {
    RegisterFactory<StoreChestItemViewModelFactory, StoreChestItemViewModel, IMetaModel, IItemViewModelFactory,
                    IFundsRegulator, ShowChestInfoDialog>(meta);
    RegisterFactory<StoreHcPackItemViewModelFactory, StoreHcPackItemViewModel, IStoreManager, ILocalization,
                    IMetaModel>(meta);
    RegisterFactory<StoreScPackItemViewModelFactory, StoreScPackItemViewModel, ILocalization, IItemViewModelFactory,
                    ShowStoreItemInfoDialogViewModel, IFundsRegulator>(meta);
    RegisterFactory<StoreOfferItemViewModelFactory, StoreOfferItemViewModel, ILocalization, IItemViewModelFactory,
                    StoreOfferDropItemViewModelFactory, ShowStoreItemInfoDialogViewModel, IFundsRegulator,
                    IStoreManager, IGameAnalytics, IMetaModel>(meta);
    RegisterDelegate<StoreOfferDropItemViewModelFactory>(meta, &CreateDrop);
}

}  // namespace

void RegisterStoreScreenTypes() {
    RegisterChestScreenTypes();
    DescribePage();
    DescribeCards();
    DescribeDialogs();
}

void RegisterStoreScreens(IScopeConfiguration& meta) {
    RegisterStoreScreenTypes();
    meta.Register<IStoreManager>(
            Construct<StoreManager, IMetaModel, ShowGenericDialogViewModel, ShowBlockScreenPurchasing>)
        .ReuseScope();
    meta.Register<PurchaseRewardHandler>(Construct<PurchaseRewardHandler, IMetaModel>).ReuseScope();
    RegisterFactory<StorePageViewModelFactory, StoreMenuViewModel, IMetaModel, StoreCategoryItemsViewModelFactory,
                    IMetaUIModel>(meta);
    // In spite of the factory's name this also makes the offers category, since CreateCategory
    // picks the class by the layout.
    RegisterDelegate<StoreCategoryItemsViewModelFactory>(meta, &CreateCategory);
    RegisterDelegate<ShowStoreItemInfoDialogViewModel>(meta, &ShowItemInfo);
    RegisterDelegate<ShowOneTimeOfferRewardsDialog>(meta, &ShowOfferRewards);
    RegisterCards(meta);
}

}  // namespace Qev::Qaz::UI::Meta
