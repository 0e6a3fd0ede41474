/*
 * Declares the card that presents one customer of the shop, with lock state, relationship, upgrade
 * price and stats, to views that reach its members through reflection. Getters that return plain
 * values give no notice of later changes, while the observables and properties announce theirs.
 * Player input comes in through the commands, and an upgrade shows itself through `levelUpEffect`.
 * A card borrows its customer record, and the page that creates it passes in the stream that tells
 * whether the page is enabled.
 */
#pragma once

#include "engine/scene/math.h"
#include "meta/screens/items/badge.h"
#include "meta/screens/items/price_button.h"
#include "meta/screens/items/value_upgrade.h"

namespace Qev::Qaz::UI::Meta {

// Adds nothing to `std::function` but a type of its own, by which the scope can register and
// inject it apart from other callables with the same signature. The inherited constructors let a
// lambda or a function pointer convert to it.
struct ShowNotEnoughRepHint : std::function<void()> {
    using function::function;
};
// Takes the customer because the text depends on how that one is unlocked, whereas the hint above
// shows one configured text for all.
struct ShowCustomerLockedHint : std::function<void(const CustomerRef&)> {
    using function::function;
};

/// Marks a level-up, for a view that plays its effect.
class CustomerUpgradeViewModel final : public WithCompositeDisposable {};

/// One customer of the shop, and the player's relationship with them. Its values rest while the page is disabled.
class CustomerViewModel final : public WithCompositeDisposable,
                                public ICustomerViewModel,
                                public Vyx::RxMvvm::ISelectable {
public:
    static inline const LocalizedStringId LID_CUSTOMER_UNLOCK_DAY_FMT{"LID_CUSTOMER_UNLOCK_DAY_FMT"};
    static inline const LocalizedStringId LID_CUSTOMER_UNLOCK_REGION_FMT{"LID_CUSTOMER_UNLOCK_REGION_FMT"};
    // The fallback of `ExplainLock`, for a customer about whom `DescribeUnlocking` returns
    // nothing.
    static inline const LocalizedStringId LID_CUSTOMER_UNLOCK_SECRET{"LID_CUSTOMER_UNLOCK_SECRET"};

    // Whoever calls the factory gives `customer` and `isPageEnabled`; the scope supplies the rest.
    // `RegisterFactory` in registration.cpp lists those other types in this same order, so a
    // parameter added, removed or moved here must change there too.
    CustomerViewModel(const CustomerRef& customer, const Rx::Observable<bool>& isPageEnabled, MetaPtr meta,
                      const ItemFactoryPtr& itemFactory, const ValueUpgradeViewModelFactory& statFactory,
                      UIModelPtr uiModel, ShowNotEnoughRepHint notEnoughRepHint, ShowCustomerLockedHint lockedHint,
                      const PriceButtonViewModelFactory& priceButtonFactory,
                      const std::shared_ptr<ILocalization>& localization,
                      std::shared_ptr<IFundsRegulator> fundsRegulator,
                      const NotifyBadgeViewModelFactoryDelegate& badgeFactory);

    Rx::Command<> select() const override { return _select; }
    // The returned copy shares its state with `_isSelected`, so a `Set` on it reaches the card.
    Rx::Property<bool> isSelected() const override { return _isSelected; }
    // Follows the lock, so a card turns selectable at the moment its customer is unlocked.
    Rx::Observable<bool> isSelectable() const { return isUnlocked(); }

    LocalizedStringId name() const override;
    LocalizedStringId profession() const;
    // The reference is good only as long as the card lives.
    const std::string& perksText() const { return _perksText; }
    bool displayPerksInfo() const;
    std::string icon() const override;
    std::string rarityFrame() const;
    std::string rarityHeaderFrame() const;
    // The page uses this record as the key when it looks up tutorial highlights and badges, and
    // when it marks the selected list item.
    const CustomerRef& customerRef() const override { return _customer; }

    Rx::Observable<bool> isUnlocked() const override;
    Rx::Observable<int> relationshipPoints() const;
    Rx::Observable<int> maxRelationshipPoints() const;
    Rx::Observable<Engine::Color> relationshipBarColor() const;
    Rx::Observable<float> relationshipProgress() const;
    /// Counted from 1.
    Rx::Observable<int> relationshipLevel() const;
    Rx::Observable<bool> canUpgradeRelationship() const;
    Rx::Observable<bool> haveEnoughRep() const;
    Rx::Command<> upgradeRelationship() const { return _upgradeRelationship; }
    Rx::Observable<bool> isMaxLevelReached() const;

    PriceButtonPtr upgradeButton() const { return _upgradeButton; }
    SelectionListPtr<ItemPtr> relationshipUpgradePrice() const { return _relationshipUpgradePrice; }
    SelectionListPtr<ValueUpgradePtr> stats() const { return _stats; }

    Rx::Observable<bool> upgradeHighlighted() const;
    Rx::Observable<bool> asListItemHighlighted() const;
    Rx::Command<> onInactiveTap() const { return _onInactiveTap; }
    /// An object and then null, after each upgrade.
    Rx::Observable<std::shared_ptr<CustomerUpgradeViewModel>> levelUpEffect() const { return _levelUpEffect; }
    BadgePtr badge() const { return _badge; }

private:
    /// `read(customers, customer)` at each change of the model that the card takes notice of.
    template <class Read>
    auto Follow(Read read) const;
    Rx::Observable<bool> Highlight(const UIElementId& element) const;
    void BuildStats(const ValueUpgradeViewModelFactory& statFactory);
    void Upgrade();

    // A reference, not a copy: the record must outlive the card, and the card cannot be assigned.
    const CustomerRef& _customer;
    // The page hands its own `isEnabled()` to each card, so they all rest and wake together.
    Rx::Observable<bool> _isPageEnabled;
    MetaPtr _meta;
    UIModelPtr _uiModel;
    std::string _perksText;
    Rx::Command<> _select;
    Rx::Property<bool> _isSelected{false};
    Rx::Command<> _upgradeRelationship;
    PriceButtonPtr _upgradeButton;
    SelectionListPtr<ItemPtr> _relationshipUpgradePrice;
    SelectionListPtr<ValueUpgradePtr> _stats;
    // The base class is built before this initializer runs, so it can already take the command and
    // dispose of it with the card.
    Rx::Command<> _onInactiveTap = Rx::Command<>().AddTo(*this);
    // A subject does not replay: a view that subscribes after an upgrade gets nothing of that
    // upgrade's effect.
    Rx::Subject<std::shared_ptr<CustomerUpgradeViewModel>> _levelUpEffect;
    BadgePtr _badge;
};

/// Says on which day, and unless it is the selected one in which region, a customer first comes. Nothing, if no mission
/// brings them.
std::optional<std::string> DescribeUnlocking(const CustomerRef& customer, const IMetaModel& meta,
                                             const ILocalization& localization);

}  // namespace Qev::Qaz::UI::Meta
