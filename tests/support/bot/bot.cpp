/*
 * Plays a match by looking at the world at a set pace and sending at most one command per look.
 * Bot::Play keeps the pace and builds a fresh Turn for each look, so nothing but the time and
 * number of actions carries over. A Turn gathers the wares on the board, learns which merges lead
 * to what, and then tries its options in order of priority until one sends a command. Planning for
 * open orders takes wares out of the spares, and the later options draw on what is left.
 */
#include "support/bot/bot.h"

#include "content/database/required.h"
#include "content/records/shop_records.h"
#include "match/simulation/effects/effect_utility.h"
#include "match/simulation/state/effect_kinds.h"

namespace Testing {
namespace {

using namespace Sim;

/// A command takes two frames to act; a bot that looked sooner would repeat itself.
constexpr int32_t QuickestPaceMS = 75;

struct Drop {
    const WareState* from = nullptr;
    const WareState* to = nullptr;
};

// Ingredients match in either order. Only the recipes listed with `a` are searched, and null means
// that the two do not merge.
const WareRef* ResultOf(const WareRef* a, const WareRef* b) {
    for (const WareRecipeRef* recipe : a->suitableRecipes) {
        const bool fits = (recipe->ingredient1 == a && recipe->ingredient2 == b) ||
                          (recipe->ingredient1 == b && recipe->ingredient2 == a);
        if (fits) return &Required(*recipe, &WareRecipeRef::result);
    }
    return nullptr;
}

/// One look at the board, and the one action that follows from it.
class Turn {
public:
    Turn(const IReadOnlyWorld& world, IGameplayController& controller, const GameplayConfigRef& config)
        : _world(world), _controller(controller), _config(config) {
        // These pointers belong to the world state, so a Turn must not outlive the look it was
        // made for.
        for (const auto& [id, slot] : world.state().slots) {
            if (slot->wareState && UnitOf(slot->wareState.get()).HasHealth()) _wares.push_back(slot->wareState.get());
        }
        // Later searches take the first match, so this order makes them spend the lowest tier, and
        // within it the lowest quality, that will do.
        Base::SortBy(_wares, [](const WareState* ware) {
            return std::pair(ware->wareRef->tier, ware->wareQualityRef->priceMultiplier);
        });
        _spare = _wares;
        LearnRecipes();
    }

    // Each option returns true once it has sent a command, and the short circuit then stops the
    // rest. The order matters for more than priority: MergeForOrders sets reserved wares aside and
    // fills `_awaitingCharge`, which MergeSpares, FeedDevourer and UseAnyConsumable rely on.
    // Moving one of them ahead of it would let them spend wares that an order needs.
    bool Act(bool usesConsumables) {
        return Serve() || Tap(true) || MergeForOrders() || (usesConsumables && FightHarmfulWares()) || Tap(false) ||
               MergeSpares() || (IsJammed() && (FeedDevourer() || (usesConsumables && UseAnyConsumable())));
    }

private:
    const UnitState& UnitOf(const WareState* ware) const { return _world.GetUnit(ware->id); }
    bool IsMovable(const WareState* ware) const { return !UnitOf(ware).Has(UnitBehaviourFlags::Immovable); }
    int32_t FreeSlots() const { return Base::Count(_world.GetEmptyBuildingSlots()); }
    bool IsJammed() const { return FreeSlots() == 0; }

    // Starts from the wares on the board and those the first player's spawners can bring, so
    // Reserve can also plan for ingredients that have yet to appear.
    void LearnRecipes() {
        for (const WareState* ware : _wares) Learn(ware->wareRef);
        for (const WareSpawnerState& spawner : _world.players().front().spawners) {
            for (const WareCategoryRef* category : spawner.wareCategoriesToSpawn) {
                for (const WareRef* ware : category->wares) Learn(ware);
            }
        }
    }

    void Learn(const WareRef* ware) {
        for (const WareRecipeRef* recipe : ware->suitableRecipes) {
            const WareRef& result = Required(*recipe, &WareRecipeRef::result);
            const auto below = std::max(Required(*recipe, &WareRecipeRef::ingredient1).tier,
                                        Required(*recipe, &WareRecipeRef::ingredient2).tier);
            // Only recipes whose result is of a higher tier than both ingredients count. That
            // rules out cycles, so this recursion and the one in Reserve both end. The first
            // recipe found for a result is kept, and a result already known is not followed again.
            if (result.tier > below && _recipes.TryAdd(&result, recipe)) Learn(&result);
        }
    }

    /// The places with an open order, the most impatient customer first.
    std::vector<int32_t> PlacesByUrgency() const {
        const auto& places = _world.state().customerSlots;
        std::vector<int32_t> open;
        for (int32_t i = 0; i < Base::Count(places); ++i) {
            if (places[i].isAwaiting()) open.push_back(i);
        }
        // False sorts before true, so a customer still entering comes after all who have arrived:
        // one who has arrived with 9 left goes ahead of one entering with 3 left.
        Base::SortBy(open, [&](int32_t i) {
            const bool isEntering = places[i].customerBehaviorMode == CustomerBehaviourMode::Entering;
            return std::pair(isEntering, places[i].thresholdTime - places[i].elapsedTime);
        });
        return open;
    }

    bool Serve() {
        for (const int32_t place : PlacesByUrgency()) {
            for (const WareState* ware : _wares) {
                if (!IsMovable(ware) || !_world.CanSell(place, ware->id)) continue;
                _controller.OfferCustomerItem(place, ware->id);
                return true;
            }
        }
        return false;
    }

    bool AnswersToTap(const WareState* ware) const {
        const auto isTap = [](const EffectTriggerRef* trigger) {
            while (const auto* counter = trigger->As<SubtriggerCounterTriggerRef>()) trigger = counter->subTriggers;
            return trigger->Is<WareSlotTappedTriggerRef>();
        };
        return std::ranges::any_of(UnitOf(ware).effects, [&](const auto& effect) {
            const auto* record = effect->baseEffectRef().template As<TriggerEffectRef>();
            return record && !effect->isFinished && std::ranges::any_of(record->triggers, isTap);
        });
    }

    bool Tap(bool onlyHarmful) {
        for (const WareState* ware : _wares) {
            if (!AnswersToTap(ware) || (onlyHarmful && !_world.IsHarmfulRef(ware->wareRef))) continue;
            _controller.TapWareSlot(ware->slotId);
            return true;
        }
        return false;
    }

    /// Takes a ware out of the spares, or else what there is of its ingredients, noting the merges that are ready.
    const WareState* Reserve(const WareRef* wanted, float leastQuality) {
        // Finding a ware removes it from `_spare`, so two orders for the same ware reserve two
        // different ones.
        const auto found = std::ranges::find_if(_spare, [&](const WareState* ware) {
            return ware->wareRef == wanted && ware->wareQualityRef->priceMultiplier >= leastQuality && IsMovable(ware);
        });
        if (found != _spare.end()) {
            const WareState* ware = *found;
            _spare.erase(found);
            return ware;
        }
        if (const WareRecipeRef* recipe = _recipes.GetValueOrDefault(wanted)) {
            // Ingredients may be of any quality. Both are reserved even if one is missing, to keep
            // the other from being spent elsewhere. Say an order needs C from A and B, and only A
            // and the ingredients of B are there: A is held back, the pair for B becomes ready,
            // and C has to wait for a later turn.
            const WareState* first = Reserve(recipe->ingredient1, 0);
            const WareState* second = Reserve(recipe->ingredient2, 0);
            const bool needsCharge = leastQuality > _world.defaultWareQuality()->priceMultiplier;
            if (first && second) (needsCharge ? _awaitingCharge : _ready).push_back({first, second});
        }
        // Null even when a merge was noted, because the wanted ware does not exist yet.
        return nullptr;
    }

    bool MergeForOrders() {
        for (const int32_t place : PlacesByUrgency()) {
            for (const CustomerOrderPart& part : _world.state().customerSlots[place].buyingData->desiredItemsData) {
                if (!part.isProvided) Reserve(part.itemWareRef, part.requiredQuality->priceMultiplier);
            }
        }
        // A merge for better quality waits until the charge is full, then goes ahead of the
        // ordinary ones. Both lists were filled in order of urgency, so their front serves the
        // most pressing order.
        if (!_awaitingCharge.empty() && _world.chargesCount() == _config.enchantmentChargesCount) {
            return Make(_awaitingCharge.front());
        }
        return !_ready.empty() && Make(_ready.front());
    }

    bool HasOpenMergeGoal() const {
        return std::ranges::any_of(_world.levelManager().levelRef().conditions, [&](const MissionConditionRef* goal) {
            // A goal without a known state does not count as open.
            const auto progress = _world.TryGetMissionConditionState(*goal, 0);
            const bool countsMerges =
                goal->Is<MissionConditionMergeWaresRef>() || goal->Is<MissionConditionCreateWaresOfTireRef>();
            return countsMerges && progress && !progress->isCompleted;
        });
    }

    /// Merging past the lowest tier that gets ordered may spoil a later order, so it takes a reason.
    bool MergeSpares() {
        const auto& tiers = _world.levelManager().levelRef().wareCategoriesTierMin;
        const int32_t lowestOrdered = tiers.empty() ? 0 : std::ranges::min(tiers);
        // At most a quarter of the slots being free counts as crowded: with 20 slots, 5 free ones
        // are a reason and 6 are not.
        const bool hasReason =
            FreeSlots() * 4 <= Base::Count(_world.state().slots) || !_awaitingCharge.empty() || HasOpenMergeGoal();
        for (const WareState* from : _spare) {
            for (const WareState* to : _spare) {
                // Only the dragged ware has to be movable. Both orders of a pair come up, so a
                // movable ware can still be dropped on an immovable one.
                const WareRef* result = from != to && IsMovable(from) ? ResultOf(from->wareRef, to->wareRef) : nullptr;
                if (result && (hasReason || result->tier <= lowestOrdered)) return Make({from, to});
            }
        }
        // On a full board, the pair held back for a charge is merged without it as a last resort.
        return IsJammed() && !_awaitingCharge.empty() && Make(_awaitingCharge.front());
    }

    bool FeedDevourer() {
        const auto isDevourer = [](const WareState* ware) {
            return dynamic_cast<const WareDevourMergeRulesRef*>(ware->wareRef->mergeAbility) != nullptr;
        };
        // The devourer may be any ware on the board, but its meal must be a spare, so that no
        // reserved ware is eaten.
        const auto devourer = std::ranges::find_if(_wares, isDevourer);
        const auto meal = std::ranges::find_if(_spare, [&](const WareState* ware) {
            return !isDevourer(ware) && IsMovable(ware) && !UnitOf(ware).Has(UnitBehaviourFlags::Indestructable);
        });
        return devourer != _wares.end() && meal != _spare.end() && Make({*meal, *devourer});
    }

    /// Uses a consumable that is made for this very ware, or with `anyWillDo` any that accepts it.
    bool UseConsumableOn(const WareState* ware, bool anyWillDo) {
        const auto& held = _world.players().front().consumables;
        for (int32_t i = 0; i < Base::Count(held); ++i) {
            const ConsumableRef& record = *held[i].consumable;
            const auto sinceUse = static_cast<float>(_world.state().timestampSimMS - held[i].timestampUsedMs);
            // The cooldown is in seconds and the clock in milliseconds: a cooldown of 2 blocks use
            // until 2000 ms have passed.
            if (held[i].count <= 0 || sinceUse < record.cooldown * 1000) continue;
            if (!EffectUtility::CheckConsumable(record, _world, ware->id)) continue;
            // One that also passes the check with id 0 does not depend on this ware, so it is kept
            // unless anything will do.
            if (!anyWillDo && EffectUtility::CheckConsumable(record, _world, 0)) continue;
            _controller.UseConsumable(i, ware->id);
            return true;
        }
        return false;
    }

    bool FightHarmfulWares() {
        return std::ranges::any_of(_wares, [&](const WareState* ware) {
            return _world.IsHarmfulRef(ware->wareRef) && UseConsumableOn(ware, false);
        });
    }

    bool UseAnyConsumable() {
        return std::ranges::any_of(_spare, [&](const WareState* ware) { return UseConsumableOn(ware, true); });
    }

    // Always true, so that callers can end a condition with it. It tells that the command was
    // sent, not that the merge took place.
    bool Make(Drop drop) {
        _controller.Merge(drop.from->slotId, drop.to->slotId);
        return true;
    }

    const IReadOnlyWorld& _world;
    IGameplayController& _controller;
    const GameplayConfigRef& _config;
    /// Cheapest first.
    std::vector<const WareState*> _wares;
    /// Those of them that no open order needs.
    std::vector<const WareState*> _spare;
    Base::Map<const WareRef*, const WareRecipeRef*> _recipes;
    std::vector<Drop> _ready;
    /// Merges for an order of better quality, which only a charged merge gives.
    std::vector<Drop> _awaitingCharge;
};

}  // namespace

void Bot::Play(const IReadOnlyWorld& world) {
    const WorldState& state = world.state();
    // The first look only starts the clock, so the first action comes a full pace later.
    if (!_lastActionMS) _lastActionMS = state.timestampSimMS;
    if (state.timestampSimMS - *_lastActionMS < std::max(_options.paceMS, QuickestPaceMS)) return;

    if (state.phase != WorldPhase::Active) {
        // Skipping does not count as an action and leaves the pace alone.
        if (_options.skipsCompletion && !state.completionForced) _controller.SkipCompletion();
    } else if (state.pauseCounter == 0 && Turn(world, _controller, _config).Act(_options.usesConsumables)) {
        // Only a turn that acted restarts the pace. After an idle one the bot looks again at the
        // next call.
        _lastActionMS = state.timestampSimMS;
        ++_actionCount;
    }
}

}  // namespace Testing
