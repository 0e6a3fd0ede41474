/*
 * Checks whether prices can be paid, and runs the dialogs for a currency that the player lacks.
 * `FundsRegulator` asks the inventory and may call the can't-pay delegate on a refusal; the
 * exchange dialog falls back on such a delegate when the exchange is not possible. Both dialogs
 * close themselves when their command runs, but at different points: the exchange closes before it
 * acts, the redirect afterwards.
 */
#include "meta/screens/items/funds.h"

#include "base/format.h"
#include "base/text.h"
#include "content/records/meta/resources.h"
#include "meta/screens/items/model_streams.h"

namespace Qev::Qaz::UI::Meta {

bool FundsRegulator::Check(const ItemMap& price, bool showHandlers) const {
    if (_meta->inventory().CanTake(price)) return true;
    if (showHandlers) _showCantPayPriceDialog(price, {});
    return false;
}

// Items that are not currencies are dropped as long as one currency is found; their class names
// serve only the error. An empty map throws as well, with no names in the message. The pointers
// lead to the reference's own records and are not owned by the caller.
std::vector<const CurrencyRef*> RequireCurrencies(const ItemMap& items, const IReference& reference,
                                                  std::string_view purpose) {
    std::vector<const CurrencyRef*> currencies;
    std::vector<std::string> classNames;
    for (const auto& [id, amount] : items) {
        const EntityRef& record = reference.Get(id);
        classNames.push_back(record.className());
        if (const auto* currency = record.As<CurrencyRef>()) currencies.push_back(currency);
    }
    if (!currencies.empty()) return currencies;
    throw Base::NotSupportedException(Base::Format("Unhandled {0} type(s): {1}", purpose, Base::Join(",", classNames)));
}

LocalizedStringId MissingCurrencyDialogViewModel::currencyName() const { return _currency.locName; }
std::string MissingCurrencyDialogViewModel::currencyId() const { return _currency.id.ToString(); }
std::string MissingCurrencyDialogViewModel::currencyIcon() const { return _currency.icon; }

ExchangeCurrencyDialogViewModel::ExchangeCurrencyDialogViewModel(const CurrencyRef& currency, int64_t count,
                                                                 MetaPtr meta, ItemFactoryPtr itemFactory,
                                                                 ShowCantPayPriceDialog showCantPayPriceDialog)
    : MissingCurrencyDialogViewModel(currency, count) {
    const ItemMap items{{currency.id, count}};
    // Worked out once, so the price shown stays the same while the dialog is open.
    const ItemMap price = meta->inventory().GetExchangePrice(items);
    _price = Add(ToPriceCards(Rx::Return(price), std::move(itemFactory)));

    const auto exchange = [=, this] {
        close().Execute();
        // Asked at the tap, since the player's funds may have changed after the dialog opened.
        if (meta->inventory().CanExchange(items, true)) {
            meta->inventory().Exchange(items);
        } else {
            showCantPayPriceDialog(price, {});
        }
    };
    // The button can still be tapped while the dialog closes.
    _exchange.TakeUntil(close()).Subscribe(exchange).AddTo(*this);
}

// The currency is held by reference, here and in the base class, so its record has to outlive the
// dialog.
CantPayCurrencyDialogViewModel::CantPayCurrencyDialogViewModel(const CurrencyRef& currency, int64_t count,
                                                               std::shared_ptr<IMetaUIController> uiController)
    : MissingCurrencyDialogViewModel(currency, count) {
    // Going to the store closes all dialogs, which may free this one.
    const auto redirect = [uiController, &currency, close = close()] {
        uiController->ShowStoreForCurrency(currency);
        close.Execute();
    };
    _redirect.Subscribe(redirect).AddTo(*this);
}

}  // namespace Qev::Qaz::UI::Meta
