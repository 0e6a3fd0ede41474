#pragma once

#include "meta/screens/items/funds.h"

namespace Qev::Qaz::UI::Meta {

/// A button that shows a price and tells its owner of each tap that can pay it. It takes nothing itself.
class IPriceButtonViewModel : public virtual Base::IDisposable {
public:
    virtual Rx::ReadOnlyProperty<bool> canPay() const = 0;
    virtual Rx::Command<> pay() const = 0;
    virtual Rx::Observable<> onPaySuccess() const = 0;
};

using PriceButtonPtr = std::shared_ptr<IPriceButtonViewModel>;
using PriceProperty = Rx::ReadOnlyProperty<ItemMap>;

/// An owner's own test, which replaces that of the funds. With `showNotification` it may say why it refuses.
using ExternalPriceChecks = std::function<bool(bool showNotification)>;

struct PriceButtonViewModelFactory : std::function<PriceButtonPtr(PriceProperty price, ExternalPriceChecks checks)> {
    using function::function;
};

/// The price button, with a card for each entry of its price.
class PriceButtonViewModel final : public WithCompositeDisposable, public IPriceButtonViewModel {
public:
    PriceButtonViewModel(PriceProperty price, ExternalPriceChecks externalChecks, MetaPtr meta,
                         std::shared_ptr<Vyx::SoundManager::ISoundManager> soundManager, ItemFactoryPtr itemFactory,
                         std::shared_ptr<IFundsRegulator> fundsRegulator);

    Rx::ReadOnlyProperty<bool> canPay() const override { return _canPay; }
    Rx::Command<> pay() const override { return _pay; }
    Rx::Observable<> onPaySuccess() const override { return _onPaySuccess; }
    SelectionListPtr<ItemPtr> items() const { return _items; }

private:
    bool Check(bool showNotifications) const;
    void Pay();

    PriceProperty _price;
    ExternalPriceChecks _externalChecks;
    MetaPtr _meta;
    std::shared_ptr<Vyx::SoundManager::ISoundManager> _soundManager;
    std::shared_ptr<IFundsRegulator> _fundsRegulator;
    Rx::ReadOnlyProperty<bool> _canPay;
    Rx::Command<> _pay;
    Rx::Subject<> _onPaySuccess;
    SelectionListPtr<ItemPtr> _items;
};

}  // namespace Qev::Qaz::UI::Meta
