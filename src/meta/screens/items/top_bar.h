#pragma once

#include "meta/screens/items/price_button.h"

namespace Qev::Qaz::UI::Meta {

/// One balance of the currency bar.
class ICurrencyBarItemViewModel : public virtual Base::IDisposable {
public:
    virtual ItemPtr item() const = 0;
};

/// The player's soft and hard currency.
class ICurrencyBarViewModel : public virtual Base::IDisposable {
public:
    virtual std::shared_ptr<ICurrencyBarItemViewModel> sc() const = 0;
    virtual std::shared_ptr<ICurrencyBarItemViewModel> hc() const = 0;
};

/// The lives block of the top bar.
class ITopBarLivesViewModel : public virtual Base::IDisposable {};

struct CurrencyBarItemViewModelFactory : std::function<std::shared_ptr<ICurrencyBarItemViewModel>(const CurrencyRef&)> {
    using function::function;
};
struct CurrencyBarViewModelFactory : std::function<std::shared_ptr<ICurrencyBarViewModel>()> {
    using function::function;
};
struct TopBarLivesViewModelFactory : std::function<std::shared_ptr<ITopBarLivesViewModel>()> {
    using function::function;
};
/// `onLifePurchased`, which may be empty, runs if the player has a life when the dialog closes.
struct ShowPurchaseLivesDialogViewModel
    : std::function<void(std::function<void()> onLifePurchased, Async::CancellationToken)> {
    using function::function;
};

/// A live balance that explains its currency when tapped.
class CurrencyBarItemViewModel final : public WithCompositeDisposable, public ICurrencyBarItemViewModel {
public:
    CurrencyBarItemViewModel(const CurrencyRef& currency, const ItemFactoryPtr& itemFactory,
                             std::shared_ptr<ITooltipManager> tooltipManager);

    const CurrencyRef& currencyRef() const { return _currency; }
    ItemPtr item() const override { return _item; }
    Rx::Property<bool> visible() const { return _visible; }
    /// The card, or null while hidden.
    Rx::Observable<ItemPtr> itemVisible() const;
    /// The place that particles fly to.
    std::string particlesMarker() const;
    Rx::Command<> showTooltip() const { return _showTooltip; }
    TooltipStream tooltipSubview() const { return _tooltipSubview; }

private:
    const CurrencyRef& _currency;
    ItemPtr _item;
    Rx::Property<bool> _visible{true};
    Rx::Command<> _showTooltip;
    TooltipStream _tooltipSubview;
};

/// The two balances that the game configuration names.
class CurrencyBarViewModel final : public WithCompositeDisposable, public ICurrencyBarViewModel {
public:
    CurrencyBarViewModel(const MetaPtr& meta, const CurrencyBarItemViewModelFactory& itemFactory);

    std::shared_ptr<ICurrencyBarItemViewModel> sc() const override { return _sc; }
    std::shared_ptr<ICurrencyBarItemViewModel> hc() const override { return _hc; }

private:
    std::shared_ptr<ICurrencyBarItemViewModel> _sc;
    std::shared_ptr<ICurrencyBarItemViewModel> _hc;
};

/// Counts the lives and the time to the next. A tap explains them or, when none is left, offers one.
class TopBarLivesViewModel final : public WithCompositeDisposable, public ITopBarLivesViewModel {
public:
    static inline const LocalizedStringId LID_MAX_LIVES_COUNT{"LID_MAX_LIVES_COUNT"};
    static inline const LocalizedStringId LID_LIVES_TIMER_COMMON{"LID_LIVES_TIMER_COMMON"};
    static inline const LocalizedStringId LID_LIVES_TIMER_INFINITE{"LID_LIVES_TIMER_INFINITE"};

    TopBarLivesViewModel(MetaPtr meta, UIModelPtr uiModel, std::shared_ptr<ILocalization> localization,
                         std::shared_ptr<ITooltipManager> tooltipManager,
                         ShowPurchaseLivesDialogViewModel showPurchaseLives);

    Rx::Observable<int> count() const;
    Rx::Observable<bool> areInfinite() const;
    Rx::Observable<bool> isMaxCountReached() const;
    Rx::Observable<std::string> timer() const;
    Rx::Observable<LocalizedStringId> timerFormat() const;
    Rx::Observable<bool> isHiglighted() const;
    Rx::Command<> showTooltip() const { return _showTooltip; }
    TooltipStream tooltipSubview() const { return _tooltipSubview; }

private:
    MetaPtr _meta;
    UIModelPtr _uiModel;
    std::shared_ptr<ILocalization> _localization;
    Rx::Command<> _showTooltip;
    TooltipStream _tooltipSubview;
};

/// Tells a player who has no life to open the shop with when the next one comes.
class NextLifeViewModel final : public WithCompositeDisposable {
public:
    NextLifeViewModel(MetaPtr meta, std::shared_ptr<ILocalization> localization)
        : _meta(std::move(meta)), _localization(std::move(localization)) {}

    /// True while no life can be taken.
    Rx::Observable<bool> isWaiting() const;
    /// The time until the next life, counting down.
    Rx::Observable<std::string> timer() const;

    /// The notice while there is a wait, and null while there is none, for a subview that is hidden when empty.
    static Rx::Observable<std::shared_ptr<NextLifeViewModel>> WhileWaiting(std::shared_ptr<NextLifeViewModel> notice);

private:
    MetaPtr _meta;
    std::shared_ptr<ILocalization> _localization;
};

struct NextLifeViewModelFactory : std::function<std::shared_ptr<NextLifeViewModel>()> {
    using function::function;
};

/// Sells one life, and says how long the wait for a free one is.
class PurchaseLivesDialogViewModel final : public RootDialogViewModel {
public:
    static constexpr int LIVES_PURCHASE_COUNT = 1;

    PurchaseLivesDialogViewModel(std::function<void()> onLifePurchased, MetaPtr meta,
                                 const PriceButtonViewModelFactory& priceButtonFactory,
                                 const NextLifeViewModelFactory& nextLifeFactory);

    PriceButtonPtr purchaseButton() const { return _purchaseButton; }
    Rx::Observable<std::shared_ptr<NextLifeViewModel>> nextLife() const {
        return NextLifeViewModel::WhileWaiting(_nextLife);
    }

private:
    PriceButtonPtr _purchaseButton;
    std::shared_ptr<NextLifeViewModel> _nextLife;
};

/// Runs `action` now if a life can be taken, and otherwise once the player has bought one. It never runs after `owner`
/// has been disposed.
void WithLife(IMetaModel& meta, const ShowPurchaseLivesDialogViewModel& showPurchaseLives,
              WithCompositeDisposable& owner, std::function<void()> action);

}  // namespace Qev::Qaz::UI::Meta
