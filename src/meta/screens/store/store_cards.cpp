/*
 * Turns the meta models of things on sale into cards for chests, packs and offers. A card reads
 * its texts and price from its model, and its click goes one of three ways: to the chest dialog,
 * to the store manager for real money, or to a confirmation dialog filled from a Sale. Purchases
 * for in-game resources check the funds when the buy button is pressed. Dialogs opened by a card
 * get its lifetime token. Texts that change follow the meta model's changes or a phase that steps
 * with the seconds.
 */
#include "meta/screens/store/store_cards.h"

#include "base/format.h"
#include "content/records/records.h"
#include "foundation/engine/extensions.h"
#include "meta/screens/items/model_streams.h"
#include "rules/time/time_context.h"

namespace Qev::Qaz::UI::Meta {
namespace {

/// Something that is sold for in-game resources, as its confirmation shows it.
struct Sale {
    StoreItemPtr item;
    LocalizedStringId name;
    std::string icon;
    ItemMap rewards;
    ItemMap price;
};

// An empty map counts as 0. Of several entries just the first in the map's order is used, so the
// dialog and the card show one amount.
int64_t FirstAmount(const ItemMap& items) { return items.empty() ? 0 : items.begin()->second; }

// Returns the callback that fills the dialog. It holds the sale and the funds by value, and so
// does the buy action, because the locals of the click's handler are gone by the time the button
// is pressed.
ConfigureStoreItemInfoDialog Confirm(Sale sale, FundsPtr funds) {
    return [sale, funds](IStoreItemInfoDialogViewModel& dialog) {
        dialog.SetHeader(sale.name);
        dialog.SetIcon(sale.icon);
        dialog.SetQuantity(FirstAmount(sale.rewards));
        dialog.SetPrice(sale.price);
        dialog.SetBuyAction([&dialog, sale, funds] {
            dialog.Close();
            // Both checks wait for the press, because the funds or the item's availability may
            // change while the dialog is open. The purchase goes ahead if both pass.
            if (funds->Check(sale.price) && sale.item->CanBuy()) sale.item->Buy();
        });
    };
}

std::string UnavailableText(const ILocalization& localization) {
    return localization.GetString(StoreHcPackItemViewModel::LID_IAP_DISABLE_BUTTON);
}

}  // namespace

// The price cards are made from a single value, so they do not follow a later change of the price;
// the buy action reads the price again.
StoreChestItemViewModel::StoreChestItemViewModel(std::shared_ptr<StoreItemChestMetaModel> model, MetaPtr meta,
                                                 ItemFactoryPtr itemFactory, FundsPtr funds,
                                                 ShowChestInfoDialog showChestInfoDialog)
    : _model(std::move(model)),
      _meta(std::move(meta)),
      _funds(std::move(funds)),
      _price(Add(ToPriceCards(Rx::Return(_model->GetPrice()), std::move(itemFactory)))) {
    const ConfigureChestInfoDialog configure = [this](IChestInfoDialogViewModel& dialog) { AddButtons(dialog); };
    _onClick
        // The chest's page goes with its card, so that none is left over a restart to buy into a game that has gone.
        .Subscribe([this, showChestInfoDialog, configure, lifetime = Async::TokenOf(*this)] {
            showChestInfoDialog(Base::Deref(_model->storeRef().reward), configure, lifetime);
        })
        .AddTo(*this);
}

std::string StoreChestItemViewModel::icon() const { return _model->storeRef().iconPath; }

LocalizedStringId StoreChestItemViewModel::chestName() const {
    return LocalizedStringId(Base::Deref(_model->storeRef().reward).lidName);
}

Rx::Observable<bool> StoreChestItemViewModel::isForCva() const {
    if (!_meta->cva().IsStoreChestForCva(_model->storeRef())) return Rx::Return(false);
    return OnTick(_meta, [](IMetaModel& meta) { return meta.cva().GetFreeChestCvaStatus() == CvaStatus::Available; });
}

/// The dialog may outlive the card, so the actions hold what they need.
void StoreChestItemViewModel::AddButtons(IChestInfoDialogViewModel& dialog) const {
    const auto buy = [&dialog, model = _model, funds = _funds] {
        dialog.Close();
        if (funds->Check(model->GetPrice())) model->Buy();
    };
    dialog.AddBuyButton(_model->storeRef(), buy, Rx::Return(true));
    if (!_meta->cva().IsStoreChestForCva(_model->storeRef())) return;

    const auto watch = [&dialog, meta = _meta] {
        dialog.Close();
        meta->cva().ShowFreeChestCvaAsync().Forget();
    };
    dialog.AddCvaButton(watch, isForCva());
}

// Icon, name and reward are settled here. The cost is worked out again at each change of the meta
// model, so that it can switch between the price and the text for a disabled purchase. The model
// lives on in the callbacks, which hold it.
StoreHcPackItemViewModel::StoreHcPackItemViewModel(std::shared_ptr<StoreItemHcMetaModel> model,
                                                   std::shared_ptr<IStoreManager> storeManager,
                                                   std::shared_ptr<ILocalization> localization, const MetaPtr& meta)
    : _icon(model->storePackRef().iconPath),
      _name(localization->GetString(LocalizedStringId(model->storePackRef().locName))),
      _reward(ShortCountText(FirstAmount(Base::Deref(model->storePackRef().price).reward), *localization)),
      _cost(meta->changed().Select(
          [model, localization] { return model->CanBuy() ? model->GetPrice() : UnavailableText(*localization); })) {
    _onClick.Subscribe([storeManager, model] { storeManager->BuyHCPack(model); }).AddTo(*this);
}

StoreScPackItemViewModel::StoreScPackItemViewModel(std::shared_ptr<StoreItemScMetaModel> model,
                                                   std::shared_ptr<ILocalization> localization,
                                                   ItemFactoryPtr itemFactory,
                                                   ShowStoreItemInfoDialogViewModel showInfoDialog, FundsPtr funds)
    : _model(std::move(model)),
      _localization(std::move(localization)),
      _showInfoDialog(std::move(showInfoDialog)),
      _funds(std::move(funds)),
      _price(Add(ToPriceCards(Rx::Return(_model->GetPrice()), std::move(itemFactory)))) {}

std::string StoreScPackItemViewModel::icon() const { return _model->storePackRef().iconPath; }

std::string StoreScPackItemViewModel::name() const {
    return _localization->GetString(LocalizedStringId(_model->storePackRef().locName));
}

std::string StoreScPackItemViewModel::reward() const {
    return ShortCountText(FirstAmount(_model->storePackRef().reward), *_localization);
}

void StoreScPackItemViewModel::OnClick() const {
    const StoreItemSoftCurrencyRef& pack = _model->storePackRef();
    const Sale sale{_model, LocalizedStringId(pack.locName), pack.iconPath, pack.reward, _model->GetPrice()};
    _showInfoDialog(Confirm(sale, _funds), _lifetime).Forget();
}

StoreOfferItemViewModel::StoreOfferItemViewModel(std::shared_ptr<IOfferModel> model,
                                                 std::shared_ptr<ILocalization> localization,
                                                 ItemFactoryPtr itemFactory,
                                                 const StoreOfferDropItemViewModelFactory& dropFactory,
                                                 ShowStoreItemInfoDialogViewModel showInfoDialog, FundsPtr funds,
                                                 std::shared_ptr<IStoreManager> storeManager,
                                                 std::shared_ptr<IGameAnalytics> analytics, MetaPtr meta)
    : _model(std::move(model)),
      _localization(std::move(localization)),
      _showInfoDialog(std::move(showInfoDialog)),
      _funds(std::move(funds)),
      _storeManager(std::move(storeManager)),
      _analytics(std::move(analytics)),
      _meta(std::move(meta)),
      _customCost(Add(ToPriceCards(Rx::Return(_model->GetCustomPrice()), std::move(itemFactory)))) {
    AddDrops(dropFactory);
    // Second 0 gives 1, second 3 gives 4 and second 4 gives 1 again. Sixty is a multiple of four,
    // so the round goes on evenly over the minute: second 59 gives 4 and the next second 0 gives
    // 1.
    const auto phaseNow = [meta = _meta] { return meta->timeContext().utcTime().second() % 4 + 1; };
    _phase = Rx::EveryUpdate().StartWith().Select(phaseNow).ToProperty().AddTo(*this);
    // Passes a phase on once it has stood for .8 seconds, which fits within the second that a
    // phase lasts. It needs the property to stay silent while the value repeats, or the updates
    // would keep restarting the wait.
    _onTick = _phase.Debounce(Base::TimeSpan::FromSeconds(.8)).ToProperty().AddTo(*this);
    _buy.Subscribe([this] { Buy(); }).AddTo(*this);
}

void StoreOfferItemViewModel::AddDrops(const StoreOfferDropItemViewModelFactory& dropFactory) {
    const OfferRef& offer = _model->offer();
    for (const auto& [id, amount] : offer.viewRewards) {
        std::string replacement;
        if (offer.iconsToReplace.ContainsKey(id)) replacement = offer.iconsToReplace.At(id);
        // Count is read before the drop is added, so the first drop gets index 0 and the second 1,
        // which decides where a plus shows. The inner Add ties the drop's lifetime to the card.
        _rewardCurrency->Add(Add(dropFactory(id, static_cast<int>(amount), _rewardCurrency->Count(), replacement)));
    }
}

std::string StoreOfferItemViewModel::title() const {
    return _localization->GetString(LocalizedStringId(_model->offer().lidName));
}

std::string StoreOfferItemViewModel::icon() const { return _model->offer().iconPath; }
std::string StoreOfferItemViewModel::titleBg() const { return _model->offer().titleBgPath; }
std::string StoreOfferItemViewModel::priceBg() const { return _model->offer().priceBgPath; }
bool StoreOfferItemViewModel::isFinite() const { return _model->offer().showTimer; }

Rx::Observable<Engine::Color> StoreOfferItemViewModel::priceBgColor() const {
    return Rx::Return(ColorExt::FromString(_model->offer().priceBgColor));
}

Rx::Observable<std::string> StoreOfferItemViewModel::iapCost() const {
    return _meta->changed().Select([model = _model, localization = _localization] {
        return model->CanBuy() ? model->GetIapPrice() : UnavailableText(*localization);
    });
}

Rx::Observable<std::string> StoreOfferItemViewModel::textTimer() const {
    const auto timeLeft = [model = _model, localization = _localization] {
        return TextFormatUtils::FormatTimeLeftLong(model->timeLeft(), *localization);
    };
    // The phase serves as a clock here. The text is worked out at each step but passed on just
    // when it differs, so an unchanged text causes no update.
    return _phase.Select(timeLeft).DistinctUntilChanged().Select(
        [format = _localization->GetString(LID_STARTER_PACK_TIME_LEFT)](const std::string& time) {
            return Base::Format(format, time);
        });
}

void StoreOfferItemViewModel::Buy() const {
    const OfferRef& offer = _model->offer();
    // Logged ahead of the branch, so clicks on offers for money and for resources both count.
    _analytics->LogOfferClickedEvent("store", offer.id.ToString());
    if (_model->isIap()) return _storeManager->BuyOneTimeOffer(_model);

    // The rewards come from the model, not from the viewRewards that the drops are built from.
    const Sale sale{_model, LocalizedStringId(offer.lidName), offer.iconPath, _model->GetRewards(),
                    _model->GetCustomPrice()};
    _showInfoDialog(Confirm(sale, _funds), _lifetime).Forget();
}

}  // namespace Qev::Qaz::UI::Meta
