/*
 * Declares the card of a piece of decor, the small cards for its levels and the dialog that lists
 * a region's decor. Other screens see a card through its interface and create it through a
 * factory, while the concrete classes add the properties for their views. Cards store no level of
 * their own: they derive it from the meta model. The dialog owns its cards and writes their
 * recommendation marks.
 */
#pragma once

#include "meta/screens/items/top_bar.h"
#include "meta/screens/items/value_upgrade.h"

namespace Qev::Qaz::UI::Meta {

/// One level on a decor's card.
class IDecorUpgradeViewModel : public virtual Base::IDisposable {};

/// The card of one piece of decor.
class IDecorViewModel : public virtual Base::IDisposable {
public:
    // Must return the original record and not a copy, since the decor page finds slots by
    // comparing record addresses.
    virtual const DecorRef& decorRef() const = 0;
    virtual Rx::Observable<bool> isUnlocked() const = 0;
    // The returned property shares its state with the card's own: the dialog marks a card by
    // calling Set on it.
    virtual Rx::Property<bool> isRecommended() const = 0;
};

using DecorPtr = std::shared_ptr<IDecorViewModel>;

// A type of its own, so it can't be confused with another factory of the same signature.
struct DecorUpgradeViewModelFactory
    : std::function<std::shared_ptr<IDecorUpgradeViewModel>(const DecorRef&, int level)> {
    using function::function;
};
struct DecorViewModelFactory : std::function<DecorPtr(const DecorRef&)> {
    using function::function;
};

/// The decor's level, at every change of the model.
Rx::Observable<int> ObserveLevel(const MetaPtr& meta, const DecorRef& decor);

/// Tells whether a decor has reached one level.
class DecorUpgradeViewModel final : public WithCompositeDisposable, public IDecorUpgradeViewModel {
public:
    // `level` is the one that this card stands for, not the decor's current level.
    DecorUpgradeViewModel(const DecorRef& decor, int level, const MetaPtr& meta);

    Rx::Observable<bool> isReached() const { return _isReached; }

private:
    Rx::Observable<bool> _isReached;
};

/// Shows a decor at its level with what the next one brings, and sells that.
class DecorViewModel final : public WithCompositeDisposable, public IDecorViewModel {
public:
    DecorViewModel(const DecorRef& decor, MetaPtr meta, ItemFactoryPtr itemFactory,
                   const ValueUpgradeViewModelFactory& statFactory,
                   const PriceButtonViewModelFactory& priceButtonFactory,
                   const DecorUpgradeViewModelFactory& upgradeFactory, UIModelPtr uiModel,
                   std::shared_ptr<IFundsRegulator> fundsRegulator);

    const DecorRef& decorRef() const override { return _decor; }
    LocalizedStringId name() const;
    LocalizedStringId description() const;
    Rx::Observable<std::string> portraitIcon() const;
    Rx::Observable<std::string> interiorIcon() const;
    Rx::Observable<std::string> interiorOutline() const;

    Rx::Observable<bool> isUnlocked() const override;
    Rx::Property<bool> isRecommended() const override { return _isRecommended; }
    // Each call builds a new stream on the model, so nothing is cached here.
    Rx::Observable<int> level() const { return ObserveLevel(_meta, _decor); }
    int maxLevel() const;
    // Level 0 means not bought. Going through bool also keeps the saturation at 0 or 1: level 3
    // becomes true and then 1, not 3.
    Rx::Observable<bool> isOwned() const { return level().As<bool>(); }
    Rx::Observable<bool> isMaxLevelReached() const;
    /// 0, for grey, until the decor is bought.
    Rx::Observable<float> saturation() const { return isOwned().As<float>(); }
    SelectionListPtr<std::shared_ptr<IDecorUpgradeViewModel>> upgrades() const { return _upgrades; }

    // Follows the order of the record's stats. The list is built once; a new level changes the
    // values within it.
    SelectionListPtr<ValueUpgradePtr> stats() const { return _stats; }
    /// The texts of the first stat.
    Rx::Observable<std::string> leftValue0() const;
    Rx::Observable<std::string> rightValue0() const;
    Rx::Observable<bool> displayStats() const;

    Rx::Observable<bool> canUpgrade() const;
    Rx::Observable<bool> displayBadge() const;
    // Shows the price of the next level, the same value that the button checks.
    SelectionListPtr<ItemPtr> upgradePrice() const { return _upgradePrice; }
    PriceButtonPtr upgradeButton() const { return _upgradeButton; }
    Rx::Observable<bool> upgradeButtonHighlighted() const;
    // Signals after the model has made the upgrade, not when the button is tapped.
    Rx::Observable<> onUpgraded() const { return _onUpgraded; }

private:
    // Follows one picture field of the current upgrade, chosen by a member pointer.
    Rx::Observable<std::string> ObservePicture(Text DecorUpgradeRef::*picture) const;

    // Refers to a content record that the card doesn't own. Streams handed out by the getters
    // refer to it too, so it must outlive them as well as the card.
    const DecorRef& _decor;
    const DecorInfoRef& _info;
    MetaPtr _meta;
    UIModelPtr _uiModel;
    // Written by the dialog; the card itself never sets it.
    Rx::Property<bool> _isRecommended;
    SelectionListPtr<ItemPtr> _upgradePrice;
    PriceButtonPtr _upgradeButton;
    SelectionListPtr<ValueUpgradePtr> _stats;
    SelectionListPtr<std::shared_ptr<IDecorUpgradeViewModel>> _upgrades;
    Rx::Subject<> _onUpgraded;
};

/// Lists the decor of a region, and recommends the best upgrade that the player can afford.
class DecorUpgradesViewModel final : public RootDialogViewModel {
public:
    DecorUpgradesViewModel(const MissionRegionRef& region, MetaPtr meta, const DecorViewModelFactory& decorFactory,
                           const CurrencyBarViewModelFactory& currencyBarFactory, UIModelPtr uiModel);

    SelectionListPtr<DecorPtr> items() const { return _items; }
    std::shared_ptr<ICurrencyBarViewModel> currencyBar() const { return _currencyBar; }
    // True while the close button is highlighted, the same element that the back key is tied to.
    Rx::Observable<bool> isBackButtonHighlighted() const;
    /// Null while nothing can be upgraded.
    Rx::ReadOnlyProperty<DecorPtr> recommendedItem() const { return _recommendedItem; }

private:
    // Reads `_items`, so the list must be filled before this is called.
    DecorPtr FindRecommendation() const;

    // Must stay declared before `_ranking`: members are initialized in this order, and the formula
    // is read through `_meta`.
    MetaPtr _meta;
    UIModelPtr _uiModel;
    // Scores a card from its level, top level, order and the number of cards in the list.
    Base::Formula _ranking;
    SelectionListPtr<DecorPtr> _items;
    std::shared_ptr<ICurrencyBarViewModel> _currencyBar;
    // Computing this value also moves the mark between the cards, so the property and the marks
    // change together.
    Rx::ReadOnlyProperty<DecorPtr> _recommendedItem;
};

// Makes a new dialog for a region. The decor page calls it for each upgrade sequence that it runs.
struct DecorUpgradesViewModelFactoryDelegate
    : std::function<std::shared_ptr<DecorUpgradesViewModel>(const MissionRegionRef&)> {
    using function::function;
};

}  // namespace Qev::Qaz::UI::Meta
