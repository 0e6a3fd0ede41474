/*
 * Joins a price to its cards and to a test of whether it can be paid, and answers a tap with a
 * sound and, if the test passes, a success signal. The same test drives the canPay state, where it
 * is told not to notify, and the tap, where it may explain a refusal.
 */
#include "meta/screens/items/price_button.h"

#include "content/records/config/game_config.h"
#include "match/presentation/sound/sound_manager.h"
#include "meta/screens/items/model_streams.h"

namespace Qev::Qaz::UI::Meta {

PriceButtonViewModel::PriceButtonViewModel(PriceProperty price, ExternalPriceChecks externalChecks, MetaPtr meta,
                                           std::shared_ptr<Vyx::SoundManager::ISoundManager> soundManager,
                                           ItemFactoryPtr itemFactory, std::shared_ptr<IFundsRegulator> fundsRegulator)
    : _price(std::move(price)),
      _externalChecks(std::move(externalChecks)),
      _meta(std::move(meta)),
      _soundManager(std::move(soundManager)),
      _fundsRegulator(std::move(fundsRegulator)) {
    _onPaySuccess.AddTo(*this);
    // The two arriving values are ignored: they only trigger Check, which reads the price property
    // itself.
    _canPay = _price.CombineLatest(_meta->changed(), [this](const ItemMap&, Rx::Unit) { return Check(false); })
                  .ToProperty()
                  .AddTo(*this);
    _pay.AddTo(*this).Subscribe([this] { Pay(); }).AddTo(*this);
    _items = Add(ToPriceCards(_price, std::move(itemFactory)));
}

bool PriceButtonViewModel::Check(bool showNotifications) const {
    // An owner's test is asked even while the price has no value.
    if (_externalChecks) return _externalChecks(showNotifications);
    return _price.hasValue() && _fundsRegulator->Check(_price.value(), showNotifications);
}

void PriceButtonViewModel::Pay() {
    const SfxConfigRef& sounds = Base::Deref(_meta->configRef().sfxConfig);
    // Tested afresh rather than read from _canPay, because only a call with true may notify.
    const bool pays = Check(true);
    Vyx::SoundManager::PlaySound(_soundManager.get(), pays ? sounds.mainTap : sounds.tapPassive);
    if (pays) _onPaySuccess.OnNext();
}

}  // namespace Qev::Qaz::UI::Meta
