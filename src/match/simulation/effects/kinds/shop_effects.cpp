/*
 * Carries out the effects on coins, customer timers, customer orders and collectibles. Each
 * simulator does its work once, in Start, and changes the world directly or casts a further
 * effect; none has anything to update or undo. Effects whose customer, slot or ware no longer fits
 * are dropped without a retry.
 */
#include "content/records/board/wares.h"
#include "match/simulation/effects/casting.h"
#include "match/simulation/effects/expression_evaluator.h"
#include "match/simulation/effects/kinds/kinds.h"
#include "match/simulation/state/effect_kinds.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

class AddCoinsEffectSimulator final : public EffectSimulator<AddCoinsEffect> {
    void Start(IWorld& world, AddCoinsEffect& effect) override {
        world.GetPlayer(effect.casterPlayerIndex).AddCoins(effect.coins);
    }
};

class AdditionalIncomeEffectSimulor final : public EffectSimulator<AdditionalIncomeEffect> {
    void Start(IWorld& world, AdditionalIncomeEffect& effect) override {
        // The child is cast at a point, with the position of the caster's unit as both source and
        // destination.
        const FVector2 position = world.GetUnit(effect.casterId).position;
        ResolveEffectAtPoint(world, effect.effectRef->addCoinsEffect, position, position, FVector2::zero(),
                             GetCastContextForChildEffect(effect, 0));
    }
};

class ChangeCustomerTimerEffectSimulator final : public EffectSimulator<ChangeCustomerTimerEffect> {
    void Start(IWorld& world, ChangeCustomerTimerEffect& effect) override {
        const auto evaluate = [&](const std::string& formula) {
            return world.evaluator().Eval(effect.casterPlayerIndex, formula, effect.spawnParameters);
        };
        for (CustomerSlotState& place : world.state().customerSlots) {
            if (place.unitId != effect.targetId) continue;
            const FixedPoint offset(evaluate(effect.effectRef->offset));
            const FixedPoint share(evaluate(effect.effectRef->percent) / 100.0f);
            // The share is taken from the threshold, not from the time already elapsed. With 8000
            // elapsed, a threshold of 20000, an offset of 1000 and 25 percent, 6000 is taken off
            // and 2000 remains; with 4000 elapsed the result would be -2000 and is held at 0.
            // Negative formulas add elapsed time instead.
            place.elapsedTime = FixedPoint::Max(0, place.elapsedTime - (offset + place.thresholdTime * share));
        }
    }
};

class ReplaceDesiredItemEffectSimulator final : public EffectSimulator<ReplaceDesiredItemEffect> {
    using Order = std::vector<CustomerOrderPart>;

    void Start(IWorld& world, ReplaceDesiredItemEffect& effect) override {
        const CustomerSlotState& place = world.GetCustomerSlot(effect.customerSlotId);
        // The slot id was stored with the effect, so the place may hold another customer by now,
        // or none that is buying. A completed order is left alone.
        if (place.unitId != effect.targetId || !place.buyingData || place.buyingData->IsOrderComplete()) return;
        Order& order = place.buyingData->desiredItemsData;
        order = Rewritten(world, order, effect.templateBuyingData);
    }

    /// Open requests give way to the replacements one by one. What is provided stays, and so do wildcard requests,
    /// each of which uses up a replacement.
    static Order Rewritten(const IWorld& world, const Order& current, const Order& replacements) {
        // Sets just the ware and the quality; the other fields take their defaults.
        const auto request = [](const CustomerOrderPart& replacement, const WareQualityRef* quality) {
            return CustomerOrderPart{.itemWareRef = replacement.itemWareRef, .requiredQuality = quality};
        };
        Order order;
        auto next = replacements.begin();
        for (const CustomerOrderPart& part : current) {
            // Take a provided A, an open B, an open wildcard and an open C, with replacements X
            // and Y. A stays, B becomes X, the wildcard stays and uses up Y, and C is dropped
            // because no replacement is left.
            const bool isReplaced = !part.isProvided && next != replacements.end();
            if (part.isProvided || world.IsWildcardWareRef(part.itemWareRef)) {
                order.push_back(part);
            } else if (isReplaced) {
                order.push_back(request(*next, PickBetterQuality(part.requiredQuality, next->requiredQuality)));
            }
            if (isReplaced) ++next;
        }
        // Replacements beyond the open requests lengthen the order, with their own quality since
        // there is no earlier request to compare with.
        for (; next != replacements.end(); ++next) order.push_back(request(*next, next->requiredQuality));
        return order;
    }

    static const WareQualityRef* PickBetterQuality(const WareQualityRef* requested, const WareQualityRef* offered) {
        // The quality with the higher price multiplier wins, so a replacement does not lower what
        // was requested. On a tie the offered one is taken.
        return Base::Deref(requested).priceMultiplier > Base::Deref(offered).priceMultiplier ? requested : offered;
    }
};

class GiveCollectibleEffectSimulator final : public EffectSimulator<GiveCollectibleEffect> {
    void Start(IWorld& world, GiveCollectibleEffect& effect) override {
        // Built from the player and the effect instance, so a rerun picks the same slot. The
        // delivery gets the same seed.
        const int64_t seed = CombineSeed(effect.casterPlayerIndex, effect.instanceId);
        const auto slotId = world.GetRandomEmptySlot(seed);
        if (!slotId) return;
        world.DeliverCollectible(effect.casterPlayerIndex, effect.sourcePos, *slotId, effect.effectRef->collectible,
                                 effect.effectRef->deliveryTimeMs, seed);
    }
};

class TakeCollectibleEffectSimulator final : public EffectSimulator<TakeCollectibleEffect> {
    void Start(IWorld& world, TakeCollectibleEffect& effect) override {
        // A ware that was collected earlier in this step still counts as alive, but has no health.
        const UnitState& unit = world.GetUnit(effect.targetId);
        // The ware is collected for the player who owns the unit, who need not be the caster.
        if (unit.activity == UnitActivity::Alive && unit.HasHealth()) world.CollectWare(unit.playerIndex, unit.id);
    }
};

}  // namespace

// The simulators above are local to this file, so this list is their one way into the resolver.
void AddShopEffectSimulators(EffectSimulatorResolver& resolver) {
    resolver.Add<AddCoinsEffectSimulator>();
    resolver.Add<AdditionalIncomeEffectSimulor>();
    resolver.Add<ChangeCustomerTimerEffectSimulator>();
    resolver.Add<ReplaceDesiredItemEffectSimulator>();
    resolver.Add<GiveCollectibleEffectSimulator>();
    resolver.Add<TakeCollectibleEffectSimulator>();
}

}  // namespace Qev::Qaz::Game::Simulation
