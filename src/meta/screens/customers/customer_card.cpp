/*
 * Presents one customer as a card: its texts and frames come straight from the content record, its
 * relationship state from the meta model. Almost all live values go through Follow, which reads
 * the model afresh on its change signal, gated by whether the page is enabled. The price button
 * asks a check of funds and relationship points, and its payment success leads to Upgrade, which
 * changes the model and then sends the level-up effect. A separate function at the end words how a
 * locked customer is obtained.
 */
#include "meta/screens/customers/customer_card.h"

#include <numeric>

#include "content/records/records.h"
#include "core/helpers.h"
#include "foundation/engine/extensions.h"
#include "meta/screens/pages/page.h"
#include "ui/collections/selection_lists.h"

namespace Qev::Qaz::UI::Meta {
namespace {

// The maximum level counts as enough whatever the points are. Below it, reaching the threshold
// exactly is sufficient: 100 of 100 passes, 99 does not.
bool HasEnoughRep(const ICustomersModel& customers, const CustomerRef& customer) {
    return customers.IsMaxLevelReached(customer) ||
           customers.GetRelationshipPoints(customer) >= customers.GetNextRelationshipPoints(customer);
}

// Levels are passed as the model counts them, without the 1 that relationshipLevel adds for
// display. The next level is filled in even at the maximum, so readers must look at
// maxLevelReached.
ValueUpgradeContext StatsContextOf(const ICustomersModel& customers, const CustomerRef& customer) {
    const int level = customers.GetRelationshipLevel(customer);
    return {.currentValueArgs = {{"level", level}},
            .nextValueArgs = {{"level", level + 1}},
            .maxLevelReached = customers.IsMaxLevelReached(customer)};
}

}  // namespace

// Because std::invoke makes the call, `read` can be a member function of ICustomersModel or a
// function that takes the model and the customer. The result holds the meta model by shared
// pointer and the customer by address, not this object, so the customer record must outlive its
// subscribers.
template <class Read>
auto CustomerViewModel::Follow(Read read) const {
    return WhileEnabled(_meta->changed(), _isPageEnabled).Select([meta = _meta, customer = &_customer, read] {
        return std::invoke(read, meta->customers(), *customer);
    });
}

CustomerViewModel::CustomerViewModel(const CustomerRef& customer, const Rx::Observable<bool>& isPageEnabled,
                                     MetaPtr meta, const ItemFactoryPtr& itemFactory,
                                     const ValueUpgradeViewModelFactory& statFactory, UIModelPtr uiModel,
                                     ShowNotEnoughRepHint notEnoughRepHint, ShowCustomerLockedHint lockedHint,
                                     const PriceButtonViewModelFactory& priceButtonFactory,
                                     const std::shared_ptr<ILocalization>& localization,
                                     std::shared_ptr<IFundsRegulator> fundsRegulator,
                                     const NotifyBadgeViewModelFactoryDelegate& badgeFactory)
    : _customer(customer),
      _isPageEnabled(isPageEnabled),
      _meta(std::move(meta)),
      _uiModel(std::move(uiModel)),
      _perksText(localization->GetStringSafe(std::string(customer.perksLid))) {
    _select = Rx::Command<>(isSelectable()).AddTo(*this);
    // haveEnoughRep goes through Follow, which uses _meta and _isPageEnabled, so this command is
    // made in the body, once both are set.
    _upgradeRelationship = Rx::Command<>(haveEnoughRep()).AddTo(*this);

    // Kept as a property because the check below needs the current price at any moment, not just
    // when it changes.
    const PriceProperty price = Follow(&ICustomersModel::GetNextRelationshipUpgradePrice).ToProperty().AddTo(*this);
    // Both conditions are evaluated before either can refuse, so one attempt can report missing
    // funds through the regulator and missing points through the hint. With showNotification false
    // the hint stays silent. Other obstacles refuse without a hint from here.
    const auto canUpgrade = [meta = _meta, &customer, price, fundsRegulator, notEnoughRepHint](bool showNotification) {
        const UpgradeCustomerErrorCode obstacle = meta->customers().CanUpgradeRelationshipLevel(customer);
        const bool hasFunds = fundsRegulator->Check(price.value(), showNotification);
        if (showNotification && obstacle == UpgradeCustomerErrorCode::NotEnoughRelationshipPoints) notEnoughRepHint();
        return hasFunds && obstacle == UpgradeCustomerErrorCode::None;
    };
    _upgradeButton = Add(priceButtonFactory(price, canUpgrade));
    _upgradeButton->onPaySuccess().Subscribe([this] { Upgrade(); }).AddTo(*this);
    _relationshipUpgradePrice = Add(ToPriceCards(price, itemFactory));
    BuildStats(statFactory);

    _onInactiveTap.Subscribe([lockedHint, &customer] { lockedHint(customer); }).AddTo(*this);
    const auto unseen = [&customer](IMetaModel& model) { return model.badges().customers().GetBadgeCounter(customer); };
    _badge = Add(badgeFactory(OnMetaChange(_meta, unseen), false));
    // Marking happens when the selection is cleared, not when it is made, so the card leaves the
    // badge alone while the customer is being looked at.
    WhenCleared(_isSelected).Subscribe([this] { _meta->badges().customers().MarkAsShown(_customer); }).AddTo(*this);
}

// The stats and their minimum and maximum are parallel lists, so the rows are built from indices:
// row 2 takes entry 2 of each. Both limit lists must be at least as long as the stats. All rows
// share the same context, which follows the relationship level.
void CustomerViewModel::BuildStats(const ValueUpgradeViewModelFactory& statFactory) {
    std::vector<size_t> indices(_customer.stats.size());
    std::iota(indices.begin(), indices.end(), 0);
    const auto row = [&customer = _customer, statFactory, context = Follow(&StatsContextOf)](size_t index) {
        return statFactory(Base::Deref(customer.stats[index]), customer.statsMin.at(index), customer.statsMax.at(index),
                           context);
    };
    _stats = Add(Vyx::RxMvvm::ToDisposableSelectionCollection(indices, row));
}

// The level is raised before the effect is sent, so whoever reacts to the effect finds the new
// level in the model. The null sent right after it withdraws the effect, leaving none as the last
// value.
void CustomerViewModel::Upgrade() {
    _meta->customers().UpgradeRelationshipLevel(_customer);
    _levelUpEffect.OnNext(std::make_shared<CustomerUpgradeViewModel>());
    _levelUpEffect.OnNext(nullptr);
}

LocalizedStringId CustomerViewModel::name() const { return std::string(_customer.name); }
LocalizedStringId CustomerViewModel::profession() const { return std::string(_customer.profession); }
bool CustomerViewModel::displayPerksInfo() const { return _customer.displayPerksInfo; }
std::string CustomerViewModel::icon() const { return _customer.portrait; }
std::string CustomerViewModel::rarityFrame() const { return Base::Deref(_customer.rarity).frame; }
std::string CustomerViewModel::rarityHeaderFrame() const { return Base::Deref(_customer.rarity).headerFrame; }

Rx::Observable<bool> CustomerViewModel::isUnlocked() const { return Follow(&ICustomersModel::IsUnlocked); }
Rx::Observable<bool> CustomerViewModel::haveEnoughRep() const { return Follow(&HasEnoughRep); }

Rx::Observable<bool> CustomerViewModel::isMaxLevelReached() const {
    return Follow(&ICustomersModel::IsMaxLevelReached);
}

Rx::Observable<int> CustomerViewModel::relationshipPoints() const {
    return Follow(&ICustomersModel::GetRelationshipPoints);
}

Rx::Observable<int> CustomerViewModel::maxRelationshipPoints() const {
    return Follow(&ICustomersModel::GetNextRelationshipPoints);
}

Rx::Observable<int> CustomerViewModel::relationshipLevel() const {
    // The model counts levels from 0, so its level 0 is shown as 1.
    return Follow(&ICustomersModel::GetRelationshipLevel).Select([](int level) { return level + 1; });
}

Rx::Observable<Engine::Color> CustomerViewModel::relationshipBarColor() const {
    const auto& config = Base::Deref(Base::Deref(_meta->configRef().gameplayConfig).customerConfig);
    std::vector<std::string> colors(config.reputationBarColors.begin(), config.reputationBarColors.end());
    // The first colour is for a bar with enough points, the second for one without. An empty list
    // falls back to these two; with a single colour, 1 % 1 is 0, so it serves both cases.
    if (colors.empty()) colors = {"#64BF25", "#3A7BDB"};
    const Engine::Color filled = ColorExt::FromString(colors[0]);
    const Engine::Color incomplete = ColorExt::FromString(colors[1 % colors.size()]);
    return haveEnoughRep().Select([filled, incomplete](bool isEnough) { return isEnough ? filled : incomplete; });
}

Rx::Observable<float> CustomerViewModel::relationshipProgress() const {
    return Follow([](const ICustomersModel& customers, const CustomerRef& customer) {
        // At the maximum the bar is full, and the threshold for a next level is not consulted.
        if (customers.IsMaxLevelReached(customer)) return 1.0f;
        return ShareOf(customers.GetRelationshipPoints(customer), customers.GetNextRelationshipPoints(customer));
    });
}

// Follows the model's answer alone. Unlike the check of the price button, it does not ask the
// funds regulator, so the two can differ.
Rx::Observable<bool> CustomerViewModel::canUpgradeRelationship() const {
    return Follow(&ICustomersModel::CanUpgradeRelationshipLevel).Select([](UpgradeCustomerErrorCode obstacle) {
        return obstacle == UpgradeCustomerErrorCode::None;
    });
}

// Listens to the UI model instead of the meta model, but behind the same page condition as Follow.
Rx::Observable<bool> CustomerViewModel::Highlight(const UIElementId& element) const {
    return WhileEnabled(_uiModel->changed(), _isPageEnabled).Select([uiModel = _uiModel, element] {
        return uiModel->IsElementHighlighted(element);
    });
}

Rx::Observable<bool> CustomerViewModel::upgradeHighlighted() const {
    return Highlight(UIElementIdFactory::CustomerUpgradeButton(_customer));
}

Rx::Observable<bool> CustomerViewModel::asListItemHighlighted() const {
    return Highlight(UIElementIdFactory::CustomerListItem(_customer));
}

// Finds the mission whose rewards include the access that the customer requires, and names its day
// and region. The result is empty if there is no such mission or if it has no region.
std::optional<std::string> DescribeUnlocking(const CustomerRef& customer, const IMetaModel& meta,
                                             const ILocalization& localization) {
    const MissionRef* mission = meta.missions().TryGetMissionWithAccessRefInRewards(customer.requiredAccess);
    if (!mission || !mission->regionRef) return std::nullopt;

    // Regions are compared by id. The selected region gets the day format, any other the region
    // format.
    const bool isHere = mission->regionRef->id == meta.missions().GetSelectedRegion().id;
    const LocalizedStringId& format =
        isHere ? CustomerViewModel::LID_CUSTOMER_UNLOCK_DAY_FMT : CustomerViewModel::LID_CUSTOMER_UNLOCK_REGION_FMT;
    const std::string region = mission->regionRef->lidRegionName;
    // Both values are supplied whichever format was chosen. The mission index starts at 0, so
    // index 4 is written as day 5.
    return StringReplacementExtensions::Template(
        localization.GetStringSafe(format, format.id()),
        {{"day", std::to_string(mission->indexInRegion + 1)}, {"region", localization.GetStringSafe(region, region)}});
}

}  // namespace Qev::Qaz::UI::Meta
