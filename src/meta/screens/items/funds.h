#pragma once

#include "meta/screens/items/item_cards.h"

namespace Qev::Qaz::UI::Meta {

/// Tells whether the player can pay a price right now.
class IFundsRegulator {
public:
    virtual ~IFundsRegulator() = default;
    /// With `showHandlers`, a refusal is also explained to the player.
    virtual bool Check(const ItemMap& price, bool showHandlers = true) const = 0;
};

struct ShowCantPayPriceDialog : std::function<void(const ItemMap& price, Async::CancellationToken)> {
    using function::function;
};
struct ShowExchangeDialog : std::function<void(const ItemMap& items, Async::CancellationToken)> {
    using function::function;
};
struct ShowCantPayEnergyHint : std::function<void()> {
    using function::function;
};
struct ShowCantPaySoftCurrencyHint : std::function<void()> {
    using function::function;
};

/// Asks the inventory.
class FundsRegulator final : public IFundsRegulator {
public:
    FundsRegulator(MetaPtr meta, ShowCantPayPriceDialog showCantPayPriceDialog)
        : _meta(std::move(meta)), _showCantPayPriceDialog(std::move(showCantPayPriceDialog)) {}

    bool Check(const ItemMap& price, bool showHandlers) const override;

private:
    MetaPtr _meta;
    ShowCantPayPriceDialog _showCantPayPriceDialog;
};

/// The currencies among `items`, in order. Without any it throws, calling the items a `purpose` such as "price".
std::vector<const CurrencyRef*> RequireCurrencies(const ItemMap& items, const IReference& reference,
                                                  std::string_view purpose);

/// A dialog about an amount of a currency that the player lacks.
class MissingCurrencyDialogViewModel : public RootDialogViewModel {
public:
    LocalizedStringId currencyName() const;
    std::string currencyId() const;
    std::string currencyIcon() const;
    int64_t count() const { return _count; }
    std::string countStr() const { return std::to_string(_count); }

protected:
    MissingCurrencyDialogViewModel(const CurrencyRef& currency, int64_t count) : _currency(currency), _count(count) {}

private:
    const CurrencyRef& _currency;
    int64_t _count;
};

/// Offers to buy the missing amount with other currencies.
class ExchangeCurrencyDialogViewModel final : public MissingCurrencyDialogViewModel {
public:
    ExchangeCurrencyDialogViewModel(const CurrencyRef& currency, int64_t count, MetaPtr meta,
                                    ItemFactoryPtr itemFactory, ShowCantPayPriceDialog showCantPayPriceDialog);

    SelectionListPtr<ItemPtr> price() const { return _price; }
    Rx::Command<> exchange() const { return _exchange; }

private:
    SelectionListPtr<ItemPtr> _price;
    Rx::Command<> _exchange;
};

/// Offers to go to the store's page for the currency.
class CantPayCurrencyDialogViewModel final : public MissingCurrencyDialogViewModel {
public:
    CantPayCurrencyDialogViewModel(const CurrencyRef& currency, int64_t count,
                                   std::shared_ptr<IMetaUIController> uiController);

    Rx::Command<> redirect() const { return _redirect; }

private:
    Rx::Command<> _redirect;
};

}  // namespace Qev::Qaz::UI::Meta
