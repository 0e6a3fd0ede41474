/*
 * Connects the customer screens to reflection and to the meta scope. The hint delegates and
 * factories registered here meet at the card: the page factory receives the card factory, which in
 * turn receives both hints. Each hint resolves its services when it is called, not when it is
 * registered.
 */
#include "meta/screens/customers/registration.h"

#include "app/shell/overlays.h"
#include "base/reflection/describe.h"
#include "content/records/records.h"
#include "engine/ui/scroll_view.h"
#include "foundation/di/factories.h"
#include "meta/screens/customers/customer_card.h"
#include "meta/screens/customers/customer_views.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace Vyx::DI;

void ExplainMissingRep(const WeakScope& scope) {
    const GameplayConfigRef& config = Base::Deref(scope->Resolve<IMetaModel>()->configRef().gameplayConfig);
    // The config holds the id of a localized text, hence the localized variant of the hint.
    scope->Resolve<ShowLocalizedTextHint>()(std::string(Base::Deref(config.customerConfig).notEnoughRepHintText));
}

// Two kinds of hint are used: `DescribeUnlocking` returns text that is ready to show, while the
// fallback is an id that still needs localizing.
void ExplainLock(const WeakScope& scope, const CustomerRef& customer) {
    if (const auto text =
            DescribeUnlocking(customer, *scope->Resolve<IMetaModel>(), *scope->Resolve<ILocalization>())) {
        scope->Resolve<ShowTextHint>()(*text);
    } else {
        scope->Resolve<ShowLocalizedTextHint>()(CustomerViewModel::LID_CUSTOMER_UNLOCK_SECRET);
    }
}

}  // namespace

void RegisterCustomerScreenTypes() {
    RegisterPageTypes();
    // Views can bind only to what is described, so a new getter on the card must be added here as
    // well.
    DESCRIBE_CLASS(ScreensNamespace, CustomerViewModel)
        .PROPERTIES(select, isSelected, isSelectable, name, profession, perksText, displayPerksInfo, icon)
        .PROPERTIES(rarityFrame, rarityHeaderFrame, isUnlocked, relationshipPoints, maxRelationshipPoints)
        .PROPERTIES(relationshipBarColor, relationshipProgress, relationshipLevel, canUpgradeRelationship)
        .PROPERTIES(haveEnoughRep, upgradeRelationship, isMaxLevelReached, upgradeButton, relationshipUpgradePrice)
        .PROPERTIES(stats, upgradeHighlighted, asListItemHighlighted, onInactiveTap, levelUpEffect, badge);
    // Has no properties: the arrival of the object is itself the signal to play the effect.
    DESCRIBE_CLASS(ScreensNamespace, CustomerUpgradeViewModel);
    DESCRIBE_CLASS(ScreensNamespace, CustomersPageViewModel).PROPERTIES(items, selectedItem, scrollToIndex);
    DESCRIBE_CLASS(ScreensNamespace, CustomerTintView).FIELDS(saturateGroup, saturation);
    // These fields have no setter in the class, which leaves reflection as the way to fill them.
    DESCRIBE_CLASS(ScreensNamespace, CustomersPageView)
        .FIELDS(_scrollRect, _scrollDelay, _viewportPivot, _childPivot, _childOffset);
}

void RegisterCustomerScreens(IScopeConfiguration& meta) {
    RegisterCustomerScreenTypes();
    // The scope becomes the handler's first argument and the caller gives the others, so
    // `ExplainLock(scope, customer)` is called as `hint(customer)`.
    RegisterDelegate<ShowNotEnoughRepHint>(meta, &ExplainMissingRep);
    RegisterDelegate<ShowCustomerLockedHint>(meta, &ExplainLock);
    // The types follow the constructor's parameters from the third on. The first two, the customer
    // and the page's enabled stream, are arguments of the factory call.
    RegisterFactory<CustomerViewModelFactory, CustomerViewModel, IMetaModel, IItemViewModelFactory,
                    ValueUpgradeViewModelFactory, IMetaUIModel, ShowNotEnoughRepHint, ShowCustomerLockedHint,
                    PriceButtonViewModelFactory, ILocalization, IFundsRegulator, NotifyBadgeViewModelFactoryDelegate>(
        meta);
    // Here the scope supplies every constructor parameter, so the factory takes no arguments.
    RegisterFactory<CustomersPageViewModelFactory, CustomersPageViewModel, IMetaModel, CustomerViewModelFactory,
                    IMetaUIModel>(meta);
}

}  // namespace Qev::Qaz::UI::Meta
