/*
 * Wires item cards, price buttons, the top bar and tooltips into the meta scope, and describes
 * their classes to reflection. The registrations store recipes: a view model or delegate gets its
 * services from a scope when it is asked for, so entries may refer to ones registered further
 * down. Delegates and card makers receive a weak scope and look up what they need at the time of
 * the call. Where a constructor takes both call arguments and services, the call arguments come
 * first and the services follow in the order of the template list.
 */
#include "meta/screens/items/registration.h"

#include "app/shell/overlays.h"
#include "app/shell/registration.h"
#include "base/reflection/describe.h"
#include "content/records/records.h"
#include "engine/ui/image.h"
#include "match/presentation/sound/sound_manager.h"
#include "meta/screens/items/badge.h"
#include "meta/screens/items/dialogs.h"
#include "meta/screens/items/model_streams.h"
#include "meta/screens/items/tooltips.h"
#include "meta/screens/items/top_bar.h"
#include "meta/screens/items/value_upgrade.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace Vyx::DI;
using Vyx::RxMvvm::ITooltipFactory;
using Vyx::RxMvvm::TooltipFactory;

// ItemViewModel carries the properties that cards have in common, including iconPath and lidName,
// which each kind overrides. The entries for the single kinds name just what they add, so
// WareItemViewModel has an empty one.
void DescribeCards() {
    DESCRIBE_CLASS(ScreensNamespace, ItemViewModel)
        .PROPERTIES(count, totalCount, defaultCount, defaultTotalCount, tap, tapEnabled, redirect, redirectEnabled)
        .PROPERTIES(iconPath, lidName, countStr, totalCountStr, defaultCountStr, defaultTotalCountStr)
        .PROPERTIES(displayCountRange, content);
    DESCRIBE_CLASS(ScreensNamespace, CurrencyItemViewModel)
        .PROPERTIES(description, color, canRecover, showRecoverTimer, timeUntilNextRecover, timeUntilNextRecoverMMSS)
        .PROPERTIES(playSfxWhenChanged, playVfxWhenGained);
    DESCRIBE_CLASS(ScreensNamespace, ChestItemViewModel).PROPERTIES(color);
    DESCRIBE_CLASS(ScreensNamespace, CustomerItemViewModel).PROPERTIES(customer);
    DESCRIBE_CLASS(ScreensNamespace, WareItemViewModel);
    DESCRIBE_CLASS(ScreensNamespace, ValueUpgradeViewModel).PROPERTIES(label, leftValue, rightValue, isMaxLevel);
    DESCRIBE_CLASS(ScreensNamespace, NotifyBadgeViewModel).PROPERTIES(active, counter, isRed);
    DESCRIBE_CLASS(ScreensNamespace, NotifyBadgeView).FIELDS(image, redColor, greenColor);
}

void DescribeFunds() {
    DESCRIBE_CLASS(ScreensNamespace, PriceButtonViewModel).PROPERTIES(canPay, pay, onPaySuccess, items);
    DESCRIBE_CLASS(ScreensNamespace, MissingCurrencyDialogViewModel)
        .PROPERTIES(currencyName, currencyId, currencyIcon, count, countStr);
    DESCRIBE_CLASS(ScreensNamespace, ExchangeCurrencyDialogViewModel).PROPERTIES(price, exchange);
    DESCRIBE_CLASS(ScreensNamespace, CantPayCurrencyDialogViewModel).PROPERTIES(redirect);
    DESCRIBE_CLASS(ScreensNamespace, CurrencyBarViewModel).PROPERTIES(sc, hc);
    DESCRIBE_CLASS(ScreensNamespace, CurrencyBarItemViewModel)
        .PROPERTIES(item, visible, itemVisible, particlesMarker, showTooltip, tooltipSubview);
    DESCRIBE_CLASS(ScreensNamespace, TopBarLivesViewModel)
        .PROPERTIES(count, areInfinite, isMaxCountReached, timer, timerFormat, isHiglighted)
        .PROPERTIES(showTooltip, tooltipSubview);
    DESCRIBE_CLASS(ScreensNamespace, PurchaseLivesDialogViewModel).PROPERTIES(purchaseButton, nextLife);
    DESCRIBE_CLASS(ScreensNamespace, NextLifeViewModel).PROPERTIES(isWaiting, timer);
}

// The player level and matchmaking rating tooltips have no properties to name, as their classes
// are empty.
void DescribeTooltips() {
    DESCRIBE_CLASS(ScreensNamespace, TopBarCurrencyTooltipViewModel);
    DESCRIBE_CLASS(ScreensNamespace, LivesTooltipViewModel).PROPERTIES(text);
    DESCRIBE_CLASS(ScreensNamespace, MissionConditionTooltipViewModel).PROPERTIES(message, condition);
    DESCRIBE_CLASS(ScreensNamespace, PlayerLevelTooltipViewModel);
    DESCRIBE_CLASS(ScreensNamespace, MatchmakingRatingTooltipViewModel);
}

// Ties the record class to its card class in the factory. The lambda holds a weak scope because
// the factory itself lives in that scope, and a strong one would make the two keep each other
// alive. The record is passed on as the card's first constructor argument, with Services after it.
template <class Record, class Card, class... Services>
void RegisterCard(ItemViewModelFactory& factory, const WeakScope& scope) {
    factory.Register<Record>([scope](const Record& record) { return ConstructWith<Card, Services...>(scope, record); });
}

std::shared_ptr<IItemViewModelFactory> MakeItemFactory(IScope& scope) {
    auto factory = Construct<ItemViewModelFactory, IReference>(scope);
    // Persistent records get no card maker, and reward lists leave them out. Price lists do not
    // apply this skip, so an entry of this class in a price would still be looked up.
    factory->RegisterSystemType<PersistentRef>();
    // Makers are found by the exact class of a record, so a new subclass of one of these four
    // needs a line of its own, even if it uses the same card.
    RegisterCard<CurrencyRef, CurrencyItemViewModel, IMetaModel, ILocalization>(*factory, scope.Weak());
    RegisterCard<ChestRef, ChestItemViewModel, ILocalization>(*factory, scope.Weak());
    RegisterCard<CustomerRef, CustomerItemViewModel, ILocalization, CustomerViewModelFactory>(*factory, scope.Weak());
    RegisterCard<WareRef, WareItemViewModel, ILocalization>(*factory, scope.Weak());
    return factory;
}

/// A price in neither energy nor the soft currency is refused without a word.
void ExplainUnpayablePrice(const WeakScope& scope, const ItemMap& price, const Async::CancellationToken&) {
    const MetaPtr meta = scope->Resolve<IMetaModel>();
    // Only the first currency is compared with energy, while the soft currency may stand anywhere
    // in the price. A price of energy and then soft currency gives the energy hint; with the two
    // swapped it gives the soft currency hint. Reading front() relies on RequireCurrencies to
    // return at least one entry.
    const auto currencies = RequireCurrencies(price, meta->reference(), "price");
    if (currencies.front() == meta->configRef().currencyEnergy) {
        scope->Resolve<ShowCantPayEnergyHint>()();
    } else if (Base::Contains(currencies, meta->configRef().currencySc)) {
        scope->Resolve<ShowCantPaySoftCurrencyHint>()();
    }
}

void OfferExchange(const WeakScope& scope, const ItemMap& items, const Async::CancellationToken& token) {
    // The dialog is opened for the first currency alone, with the amount found under its id;
    // further entries of the map are not passed on.
    const CurrencyRef& currency = *RequireCurrencies(items, *scope->Resolve<IReference>(), "exchange").front();
    OpenDialog<ExchangeCurrencyDialogViewModel, IMetaModel, IItemViewModelFactory, ShowCantPayPriceDialog>(
        scope, token, currency, items.At(currency.id))
        .Forget();
}

// The pointer to member picks which text of the funds config the hint shows, so one template
// serves both messages. The config is read at each call, not at registration.
template <class Delegate>
void RegisterFundsHint(IScopeConfiguration& meta, Text FundsConfigRef::*message) {
    RegisterDelegate<Delegate>(meta, [message](const WeakScope& scope) {
        const FundsConfigRef& config = Base::Deref(scope->Resolve<IMetaModel>()->configRef().fundsConfigRef);
        scope->Resolve<ShowLocalizedTextHint>()(config.*message);
    });
}

// The regulator and the exchange dialog both receive ShowCantPayPriceDialog, so either of them
// reports an unpayable price through ExplainUnpayablePrice.
void RegisterFunds(IScopeConfiguration& meta) {
    meta.Register<IFundsRegulator>(Construct<FundsRegulator, IMetaModel, ShowCantPayPriceDialog>).ReuseScope();
    RegisterDelegate<ShowCantPayPriceDialog>(meta, &ExplainUnpayablePrice);
    RegisterDelegate<ShowExchangeDialog>(meta, &OfferExchange);
    RegisterFundsHint<ShowCantPayEnergyHint>(meta, &FundsConfigRef::cantPayEnergyMessage);
    RegisterFundsHint<ShowCantPaySoftCurrencyHint>(meta, &FundsConfigRef::cantPaySoftCurrencyMessage);
    RegisterFactory<PriceButtonViewModelFactory, PriceButtonViewModel, IMetaModel, Vyx::SoundManager::ISoundManager,
                    IItemViewModelFactory, IFundsRegulator>(meta);
}

// Forget leaves the dialog's task unawaited, so the caller learns of a purchase through
// onLifePurchased and not from this call returning.
void OfferLife(const WeakScope& scope, std::function<void()> onLifePurchased, Async::CancellationToken token) {
    OpenDialog<PurchaseLivesDialogViewModel, IMetaModel, PriceButtonViewModelFactory, NextLifeViewModelFactory>(
        scope, token, onLifePurchased)
        .Forget();
}

void RegisterTopBar(IScopeConfiguration& meta) {
    RegisterFactory<CurrencyBarViewModelFactory, CurrencyBarViewModel, IMetaModel, CurrencyBarItemViewModelFactory>(
        meta);
    RegisterFactory<CurrencyBarItemViewModelFactory, CurrencyBarItemViewModel, IItemViewModelFactory, ITooltipManager>(
        meta);
    RegisterFactory<TopBarLivesViewModelFactory, TopBarLivesViewModel, IMetaModel, IMetaUIModel, ILocalization,
                    ITooltipManager, ShowPurchaseLivesDialogViewModel>(meta);
    RegisterFactory<NextLifeViewModelFactory, NextLifeViewModel, IMetaModel, ILocalization>(meta);
    RegisterDelegate<ShowPurchaseLivesDialogViewModel>(meta, &OfferLife);
}

// The fold registers one entry for each key type. An entry looks up its TooltipBuilder when a
// tooltip is built, so a key can be listed here before its builder is registered. The scope is
// weak for the same reason as in RegisterCard.
template <class... Keys>
std::shared_ptr<TooltipFactory> MakeTooltipFactory(IScope& owner) {
    const WeakScope scope = owner.Weak();
    auto factory = std::make_shared<TooltipFactory>();
    (factory->Register<Keys>([scope](const Keys& key) { return scope->Resolve<TooltipBuilder<Keys>>()(key); }), ...);
    return factory;
}

void RegisterTooltips(IScopeConfiguration& meta) {
    // Written out because RegisterTooltip drops the key, and this view model needs the currency
    // from it. The same goes for the goal and its failed flag below.
    RegisterDelegate<TooltipBuilder<TopBarCurrencyTooltipContext>>(meta, [](const WeakScope& scope, const auto& key) {
        return ConstructWith<TopBarCurrencyTooltipViewModel, IMetaModel, ILocalization>(scope, key.currencyRef);
    });
    RegisterDelegate<TooltipBuilder<MissionConditionTooltipContext>>(meta, [](const WeakScope& scope, const auto& key) {
        return ConstructWith<MissionConditionTooltipViewModel, ILocalization>(scope, key.conditionRef, key.isFailedMsg);
    });
    RegisterTooltip<LivesTooltipContext, LivesTooltipViewModel, IMetaModel>(meta);
    RegisterTooltip<PlayerLevelTooltipContext, PlayerLevelTooltipViewModel>(meta);
    RegisterTooltip<MatchmakingRatingTooltipContext, MatchmakingRatingTooltipViewModel>(meta);

    // A new kind of tooltip needs both its key in this list and a registered builder. Five of
    // these ten keys get their builder above; the others rely on the library that has their view
    // model.
    meta.Register<ITooltipFactory>(
            &MakeTooltipFactory<TopBarCurrencyTooltipContext, RangChestTooltipContext, ProgressionChestTooltipContext,
                                PlayerLevelTooltipContext, MatchmakingRatingTooltipContext, OpenChestTipTooltipContext,
                                DailyQuestTooltipInfoContext, MissionConditionTooltipContext,
                                RegionPersistentRewardTimerContext, LivesTooltipContext>)
        .ReuseScope();
    meta.Register<ITooltipManager>(Construct<Vyx::RxMvvm::TooltipManager, ITooltipFactory>).ReuseScope();
}

}  // namespace

// The shell's types are described first, then those of this library.
void RegisterItemScreenTypes() {
    RegisterShellTypes();
    DescribeCards();
    DescribeFunds();
    DescribeTooltips();
}

// Types are described before any registration is added, so callers need not call
// RegisterItemScreenTypes themselves.
void RegisterItemScreens(IScopeConfiguration& meta) {
    RegisterItemScreenTypes();
    meta.Register<IItemViewModelFactory>(&MakeItemFactory).ReuseScope();
    RegisterFactory<NotifyBadgeViewModelFactoryDelegate, NotifyBadgeViewModel>(meta);
    RegisterFactory<ValueUpgradeViewModelFactory, ValueUpgradeViewModel, ILocalization>(meta);
    RegisterFunds(meta);
    RegisterTopBar(meta);
    RegisterTooltips(meta);
}

}  // namespace Qev::Qaz::UI::Meta
