#pragma once

#include "meta/screens/items/item_cards.h"

namespace Qev::Qaz::UI::Meta {

/// Sets the confirmation of a purchase up, before it is shown.
class IStoreItemInfoDialogViewModel {
public:
    virtual ~IStoreItemInfoDialogViewModel() = default;

    virtual void SetHeader(const LocalizedStringId& headerId) = 0;
    virtual void SetSubHeader(const LocalizedStringId& subHeaderId) = 0;
    virtual void SetSubHeader(std::string text) = 0;
    virtual void SetQuantity(int64_t count) = 0;
    virtual void SetQuantity(std::string text) = 0;
    virtual void SetIcon(std::string iconUrl) = 0;
    virtual void SetPrice(const ItemMap& price) = 0;
    virtual void SetPrice(std::string text) = 0;
    /// The action does not close the dialog by itself.
    virtual void SetBuyAction(std::function<void()> action) = 0;
    virtual void Close() = 0;
};

using ConfigureStoreItemInfoDialog = std::function<void(IStoreItemInfoDialogViewModel&)>;

struct ShowStoreItemInfoDialogViewModel
    : std::function<Async::Task<>(ConfigureStoreItemInfoDialog, Async::CancellationToken)> {
    using function::function;
};
struct ShowOneTimeOfferRewardsDialog
    : std::function<void(const Portable::InventoryGiveReport&, Async::CancellationToken)> {
    using function::function;
};

/// A count in its short rich-text form.
std::string ShortCountText(int64_t count, const ILocalization& localization);

/// Asks whether to buy something.
class StoreItemInfoDialogViewModel final : public RootDialogViewModel, public IStoreItemInfoDialogViewModel {
public:
    StoreItemInfoDialogViewModel(ItemFactoryPtr itemFactory, std::shared_ptr<ILocalization> localization);

    const std::string& header() const { return _header; }
    const std::string& subHeader() const { return _subHeader; }
    const std::string& quantity() const { return _quantity; }
    const std::string& icon() const { return _icon; }
    /// Set by any `SetIcon`, an empty path too, so that the dialog keeps the icon's room.
    bool iconVisible() const { return _iconVisible; }
    const std::string& priceText() const { return _priceText; }
    SelectionListPtr<ItemPtr> price() const { return _priceCards; }
    /// Does nothing once the dialog is on its way out.
    void OnBuy() const;
    void OnClose() { Close(); }

    void SetHeader(const LocalizedStringId& headerId) override { _header = _localization->GetString(headerId); }
    void SetSubHeader(const LocalizedStringId& id) override { _subHeader = _localization->GetString(id); }
    void SetSubHeader(std::string text) override { _subHeader = std::move(text); }
    void SetQuantity(int64_t count) override { _quantity = ShortCountText(count, *_localization); }
    void SetQuantity(std::string text) override { _quantity = std::move(text); }
    void SetIcon(std::string iconUrl) override {
        _icon = std::move(iconUrl);
        _iconVisible = true;
    }
    void SetPrice(const ItemMap& price) override { _price.SetAndForceNotify(price); }
    void SetPrice(std::string text) override { _priceText = std::move(text); }
    void SetBuyAction(std::function<void()> action) override { _actionOnBuy = std::move(action); }
    void Close() override { close().Execute(); }

private:
    std::shared_ptr<ILocalization> _localization;
    std::string _header;
    std::string _subHeader;
    std::string _quantity;
    std::string _icon;
    bool _iconVisible = false;
    std::string _priceText;
    Rx::Property<ItemMap> _price;
    SelectionListPtr<ItemPtr> _priceCards;
    std::function<void()> _actionOnBuy;
    bool _isClosing = false;
};

/// One row of an offer's rewards. It owns its card.
class OfferRewardItemViewMode final : public WithCompositeDisposable {
public:
    OfferRewardItemViewMode(ItemPtr card, int index) : _card(Add(std::move(card))), _index(index) {}

    ItemPtr subview() const { return _card; }
    int index() const { return _index; }

private:
    ItemPtr _card;
    int _index;
};

/// Lists what an offer gave.
class OneTimeOfferRewardsDialogViewModel final : public RootDialogViewModel {
public:
    using RowPtr = std::shared_ptr<OfferRewardItemViewMode>;

    OneTimeOfferRewardsDialogViewModel(const Portable::InventoryGiveReport& report, const ItemFactoryPtr& itemFactory);

    SelectionListPtr<RowPtr> items() const { return _items; }
    bool activeClaim() const { return true; }
    bool activeTapToContinue() const { return false; }
    /// These two are for the view alone; the dialog leaves through `close`.
    Rx::Command<> onClaim() const { return _onClaim; }
    Rx::Command<> onContinue() const { return _onContinue; }

private:
    using Rows = Vyx::RxMvvm::SelectionCollectionModel<RowPtr>;

    std::shared_ptr<Rows> _items = std::make_shared<Rows>();
    Rx::Command<> _onClaim = Rx::Command<>().AddTo(*this);
    Rx::Command<> _onContinue = Rx::Command<>().AddTo(*this);
};

}  // namespace Qev::Qaz::UI::Meta
