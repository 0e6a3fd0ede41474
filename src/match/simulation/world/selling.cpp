/*
 * Prices wares and sells them to waiting customers. CanSell is the gate for a sale, and Sell asks
 * it again before it changes anything. Sell then writes the ware and its income into one part of
 * the customer's order, pays the ware's owner, updates the statistics and empties the slot. Tips
 * are worked out from the incomes stored in the order parts, not from the wares.
 */
#include "base/numeric.h"
#include "content/database/required.h"
#include "content/records/shop_records.h"
#include "match/simulation/effects/expression_evaluator.h"
#include "match/simulation/world/event_utility.h"
#include "match/simulation/world/world.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

/// The first open part that names the ware, whatever quality it asks for; failing that, the last open wildcard.
CustomerOrderPart& PartToFill(const IReadOnlyWorld& world, CustomerBuyingData& order, const WareState& ware) {
    CustomerOrderPart* wildcard = nullptr;
    for (CustomerOrderPart& part : order.desiredItemsData) {
        if (part.isProvided) continue;
        if (part.itemWareRef == ware.wareRef) return part;
        if (world.IsWildcardWareRef(part.itemWareRef)) wildcard = &part;
    }
    // Reached only when no open part names the ware. CanSell has then already found an open
    // wildcard, so the pointer is set when Sell calls this.
    return Base::Deref(wildcard);
}

}  // namespace

bool World::IsWildcardWareRef(const WareRef* wareRef) const {
    // The null test keeps a missing ware from matching a wildcard that is itself not configured.
    return wareRef && wareRef == Required(_config, &GameplayConfigRef::customerConfig).wildcardWareRef;
}

bool World::CanSell(int32_t customerSlot, int32_t itemId) const {
    const CustomerSlotState& place = Base::At(state().customerSlots, customerSlot);
    const auto* found = state().wareItems.Find(itemId);
    // An unknown ware id is an ordinary refusal here, not an exception.
    if (place.customerBehaviorMode != CustomerBehaviourMode::AwaitingService || !found) return false;

    // A ware stays listed while it flies, and for a few steps after it was sold or merged.
    const WareState& ware = **found;
    if (!ware.isInSlot || !GetUnit(itemId).HasHealth()) return false;

    return std::ranges::any_of(Base::Deref(place.buyingData).desiredItemsData, [&](const CustomerOrderPart& part) {
        if (part.isProvided) return false;
        // A wildcard takes any quality. A named part compares price multipliers: if it requires
        // 1.5, a ware with 1.25 is refused and one with 2 is accepted.
        return IsWildcardWareRef(part.itemWareRef) ||
               (part.itemWareRef == ware.wareRef &&
                Base::Deref(part.requiredQuality).priceMultiplier <= ware.wareQualityRef->priceMultiplier);
    });
}

int32_t World::ListPriceOf(const WareState& ware) const {
    // Rounds down to whole coins before any multiplier applies, so 12.9 counts as 12.
    return Base::FloorToInt(
        _evaluator->Eval(ware.playerIndex, ware.wareRef->sellingPrice, GetUnit(ware.id).spawnParameters));
}

FixedPoint World::GetBaseSellPrice(const WareState& ware) const {
    return FixedPoint(static_cast<float>(ListPriceOf(ware)) * ware.wareQualityRef->priceMultiplier);
}

SaleIncome World::GetIncome(const WareState& wareItem, const CustomerSlotState& customerOrderData) const {
    FixedPoint multiplier = Base::Deref(customerOrderData.buyingData).priceMultiplier;
    for (const IModifier& modifier : GetUnit(customerOrderData.unitId).modifiers) {
        // Modifiers multiply with each other and with the customer's own factor: 1.5 with
        // coefficients 2 and 2 gives 6.
        if (const auto* price = std::get_if<ModifyCustomerPriceMultiplier>(&modifier)) multiplier *= price->coef;
    }
    const int32_t income = (FixedPoint(ListPriceOf(wareItem)) * multiplier).ToInt32();
    // Only the part above 1 becomes the bonus. A list price of 10 with multiplier 2 gives an
    // income of 20, and a quality of 1.5 adds a bonus of 10. A quality of exactly 1 adds nothing.
    const FixedPoint qualityBonus(wareItem.wareQualityRef->priceMultiplier - 1.0f);
    return {income, (FixedPoint(income) * qualityBonus).ToInt32()};
}

int32_t World::EvaluateTips(int32_t income, const CustomerBuyingData& buyingData) const {
    return (FixedPoint(income) * buyingData.primaryTipsMultiplier * buyingData.tipsMultiplier).ToInt32();
}

int32_t World::EvaluateTips(const CustomerBuyingData& buyingData) const {
    int64_t income = 0;
    for (const CustomerOrderPart& part : buyingData.desiredItemsData) {
        // Widened before adding, so the sum of the two incomes cannot overflow 32 bits.
        income += int64_t{part.baseIncome} + part.bonusIncome;
    }
    return EvaluateTips(static_cast<int32_t>(income), buyingData);
}

void World::Sell(int32_t customerSlot, int32_t itemId) {
    if (!CanSell(customerSlot, itemId)) {
        throw Base::Exception(Base::Format("Can't sell item {0} to customer {1}", itemId, customerSlot));
    }
    const CustomerSlotState& place = GetCustomerSlot(customerSlot);
    const WareState& ware = GetWare(itemId);
    // Worked out once, so the order part and the payment use the same figures.
    const SaleIncome sale = GetIncome(ware, place);

    CustomerOrderPart& part = PartToFill(*this, *place.buyingData, ware);
    part.isProvided = true;
    // Replaces a wildcard with the ware actually sold. The part is already marked as provided, so
    // later checks skip it.
    part.itemWareRef = ware.wareRef;
    part.receivedQuality = ware.wareQualityRef;
    part.baseIncome = sale.income;
    part.bonusIncome = sale.bonusIncome;

    PlayerState& owner = GetPlayer(ware.playerIndex);
    owner.AddCoins(Base::WrappingAdd(sale.income, sale.bonusIncome));
    ++owner.statistics->soldQualities[ware.wareQualityRef->id];
    ++owner.statistics->soldItems[ware.wareRef->id];
    ++owner.statistics->servedCustomers[Base::Deref(place.buyingData->customerRef).id];

    EventUtility::OnWareSold(*this, 0, customerSlot, itemId);
    // Comes last, because the steps above still read the ware and its slot is needed here.
    CleanupSlot(ware.slotId);
}

}  // namespace Qev::Qaz::Game::Simulation
