/*
 * Turns the player's balances and lives into streams for the top bar, and offers a life for sale
 * when one is needed. Lives are read from the meta model inside each OnTick callback and are not
 * cached here, so the texts and flags follow the model. WithLife is the gate for an action that
 * costs a life: it runs the action at once or hands it to the purchase dialog. That dialog links
 * payment to buying, buying to closing, and closing to the callback, in that order.
 */
#include "meta/screens/items/top_bar.h"

#include "content/records/config/game_config.h"
#include "content/records/meta/resources.h"
#include "meta/screens/items/model_streams.h"
#include "meta/screens/items/tooltips.h"

namespace Qev::Qaz::UI::Meta {
namespace {

// Either answer is enough: a count of 0 passes while lives are infinite, and fails otherwise.
bool HasLives(IMetaModel& meta) { return meta.lives().count() > 0 || meta.lives().areInfinite(); }

}  // namespace

// Keeps a reference to `currency`, not a copy, so the record must outlive this view model.
CurrencyBarItemViewModel::CurrencyBarItemViewModel(const CurrencyRef& currency, const ItemFactoryPtr& itemFactory,
                                                   std::shared_ptr<ITooltipManager> tooltipManager)
    : _currency(currency), _item(Add(itemFactory->Create(currency.id))) {
    const auto tooltip = Tooltips::TopBarCurrency(currency);
    _showTooltip.Subscribe([tooltipManager, tooltip] { tooltipManager->Show(tooltip); }).AddTo(*this);
    // Observes the same tooltip value that the command shows, so the subview and the tap speak of
    // one currency.
    _tooltipSubview = tooltipManager->Observe(tooltip);
}

Rx::Observable<ItemPtr> CurrencyBarItemViewModel::itemVisible() const {
    // The stream holds its own pointer to the item and does not reach back into this view model.
    return _visible.Select([item = _item](bool isVisible) { return isVisible ? item : nullptr; });
}

std::string CurrencyBarItemViewModel::particlesMarker() const { return _currency.id.ToString(); }

// The configuration has to name both currencies, as each is dereferenced here and there is no
// branch for a bar with one balance.
CurrencyBarViewModel::CurrencyBarViewModel(const MetaPtr& meta, const CurrencyBarItemViewModelFactory& itemFactory)
    : _sc(Add(itemFactory(Base::Deref(meta->configRef().currencySc)))),
      _hc(Add(itemFactory(Base::Deref(meta->configRef().currencyHc)))) {}

TopBarLivesViewModel::TopBarLivesViewModel(MetaPtr meta, UIModelPtr uiModel,
                                           std::shared_ptr<ILocalization> localization,
                                           std::shared_ptr<ITooltipManager> tooltipManager,
                                           ShowPurchaseLivesDialogViewModel showPurchaseLives)
    : _meta(std::move(meta)),
      _uiModel(std::move(uiModel)),
      _localization(std::move(localization)),
      _tooltipSubview(tooltipManager->Observe(Tooltips::LivesTooltip())) {
    // The choice between explaining and offering is made at the tap, from the lives of that
    // moment. The offer gets an empty callback, because no action is waiting for the life, and the
    // token of this view model.
    const auto explainOrOffer = [this, tooltipManager, showPurchaseLives, lifetime = Async::TokenOf(*this)] {
        if (HasLives(*_meta)) {
            tooltipManager->Show(Tooltips::LivesTooltip());
        } else {
            showPurchaseLives(nullptr, lifetime);
        }
    };
    _showTooltip.Subscribe(explainOrOffer).AddTo(*this);
}

Rx::Observable<int> TopBarLivesViewModel::count() const {
    return OnTick(_meta, [](IMetaModel& meta) -> int { return meta.lives().count(); });
}

Rx::Observable<bool> TopBarLivesViewModel::areInfinite() const {
    return OnTick(_meta, [](IMetaModel& meta) { return meta.lives().areInfinite(); });
}

Rx::Observable<bool> TopBarLivesViewModel::isMaxCountReached() const {
    return OnTick(_meta, [](IMetaModel& meta) { return meta.lives().isMaxCountReached(); });
}

Rx::Observable<std::string> TopBarLivesViewModel::timer() const {
    return OnTick(_meta, [localization = _localization](IMetaModel& meta) {
        auto& lives = meta.lives();
        // Infinity is tested before the full count, so a player with both sees the time until
        // infinity ends and not the text for full lives. The time to the next life is left for
        // last, when neither applies.
        if (lives.areInfinite())
            return TextFormatUtils::FormatTimeLeftShort(lives.timeToImmortalityEnd(), *localization);
        if (lives.isMaxCountReached()) return localization->GetString(LID_MAX_LIVES_COUNT);
        return TextFormatUtils::FormatTimeLeftShort(lives.timeToRestore(), *localization);
    });
}

Rx::Observable<LocalizedStringId> TopBarLivesViewModel::timerFormat() const {
    // Only infinity has a format of its own; the text for full lives goes through the common one.
    return areInfinite().Select(
        [](bool infinite) { return infinite ? LID_LIVES_TIMER_INFINITE : LID_LIVES_TIMER_COMMON; });
}

Rx::Observable<bool> TopBarLivesViewModel::isHiglighted() const {
    return ObserveHighlight(_uiModel, UIElementIdFactory::LivesBar()).DistinctUntilChanged();
}

Rx::Observable<bool> NextLifeViewModel::isWaiting() const {
    // Repeats are dropped so that WhileWaiting emits again only when the wait begins or ends, and
    // not for each tick.
    return OnTick(_meta, [](IMetaModel& meta) { return !meta.lives().CanTakeLife(); }).DistinctUntilChanged();
}

// The wait stands in a sentence, where "9:08" would read as a time of day.
Rx::Observable<std::string> NextLifeViewModel::timer() const {
    return OnTick(_meta, [localization = _localization](IMetaModel& meta) {
        return TextFormatUtils::FormatTimeLeftLong(meta.lives().timeToRestore(), *localization);
    });
}

Rx::Observable<std::shared_ptr<NextLifeViewModel>> NextLifeViewModel::WhileWaiting(
    std::shared_ptr<NextLifeViewModel> notice) {
    // The lambda shares ownership of the notice, so the notice lives at least as long as the
    // stream that may still emit it.
    return notice->isWaiting().Select(
        [notice](bool isWaiting) { return isWaiting ? notice : std::shared_ptr<NextLifeViewModel>(); });
}

PurchaseLivesDialogViewModel::PurchaseLivesDialogViewModel(std::function<void()> onLifePurchased, MetaPtr meta,
                                                           const PriceButtonViewModelFactory& priceButtonFactory,
                                                           const NextLifeViewModelFactory& nextLifeFactory)
    : _nextLife(Add(nextLifeFactory())) {
    const ItemMap& price = Base::Deref(meta->configRef().livesRef).price;
    _purchaseButton = Add(priceButtonFactory(PriceProperty::Constant(price), nullptr));

    // The life is bought before the close because `report` runs on the close and asks HasLives.
    // The other way round, a player with 0 lives could be judged before the new life had arrived,
    // and the callback would be skipped.
    const auto purchase = [meta, close = close()] {
        meta->lives().PurchaseLives(LIVES_PURCHASE_COUNT);
        close.Execute();
    };
    // The test is on lives and not on payment: if the dialog opens at 0 and a life is restored
    // before the player closes it unpaid, the callback still runs.
    const auto report = [meta, onLifePurchased] {
        if (onLifePurchased && HasLives(*meta)) onLifePurchased();
    };
    // The button and the back key stay live while the dialog closes, so only the first answer counts.
    _purchaseButton->onPaySuccess().TakeUntil(close()).Subscribe(purchase).AddTo(*this);
    // The filter carries its own state: the exchange yields true for the first close and false for
    // later ones, so the callback runs at most once.
    close().Where([isFirst = true]() mutable { return std::exchange(isFirst, false); }).Subscribe(report).AddTo(*this);
}

void WithLife(IMetaModel& meta, const ShowPurchaseLivesDialogViewModel& showPurchaseLives,
              WithCompositeDisposable& owner, std::function<void()> action) {
    // Holding the owner weakly lets the purchase dialog keep this callback without keeping the
    // owner alive. The lock covers an owner that is gone, and IsDisposed one that is still
    // referenced but finished. A shared pointer must already hold `owner`: called from its
    // constructor, weak_from_this would be empty and the action would be dropped.
    const auto guarded = [weakOwner = owner.weak_from_this(), action = std::move(action)] {
        if (const auto alive = weakOwner.lock(); alive && !alive->IsDisposed()) action();
    };
    if (meta.lives().CanTakeLife()) {
        guarded();
    } else {
        // The offer goes with what it was asked for, as a restart takes that.
        showPurchaseLives(guarded, Async::TokenOf(owner));
    }
}

}  // namespace Qev::Qaz::UI::Meta
