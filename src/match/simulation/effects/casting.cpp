/*
 * Turns an effect record and the data of a cast into an effect state and adds it to the world.
 * Both resolve functions build a StateMaker, which picks the state's class by the record's class
 * and works out its numbers from the record's formulas. States for a unit go through
 * AddEffectOnUnit, which drops them when the unit is being destroyed, evades, or has a better
 * copy. States at a point, and the random ware replacement, go to the world without those checks.
 */
#include "match/simulation/effects/casting.h"

#include "base/numeric.h"
#include "base/text.h"
#include "match/simulation/effects/effect_utility.h"
#include "match/simulation/effects/execution_tree.h"
#include "match/simulation/effects/expression_evaluator.h"
#include "match/simulation/state/effect_kinds.h"
#include "match/simulation/world/event_utility.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

using StatePtr = std::shared_ptr<IEffectState>;

/// Makes the state for one cast. A record class also matches its subclasses, so the order of the tests matters.
class StateMaker {
public:
    // The world and the record are kept by reference, so a maker must not outlive them. The spawn
    // parameters are worked out once, so that the formulas and the effect that is added see the
    // same level and tier.
    StateMaker(IWorld& world, const EffectRef& record, const CastContext& context, const PointCast& geometry)
        : _world(world),
          _record(record),
          _context(context),
          _geometry(geometry),
          _spawn(world.effectTree().GetSpawnParameters(record, context)) {}

    SpawnParameters spawn() const { return _spawn; }

    template <class... TRefs>
    bool IsAnyOf() const {
        return (As<TRefs>() || ...);
    }

    /// Whether a cast on a unit is made at the unit's position instead.
    bool PrefersPoint() const {
        // Tested first, so that a record of these classes stays on the unit even if it also
        // matches one of the classes below.
        if (IsAnyOf<AuraOnWaresEffectRef, SearchWaresInAreaEffectRef, TargetFilterSearchEffectRef>()) return false;
        return IsAnyOf<AdditionalIncomeEffectRef, AddCoinsEffectRef, SearchWaresEffectRef>();
    }

    /// Null when the kind needs a target.
    StatePtr AtPoint() const {
        if (As<TriggerEffectRef>()) return Trigger<TriggerAtPointEffect>();
        if (As<PeriodicEffectRef>()) return AtSource(Periodic<PersistentAtPointEffect>());
        if (As<ChanceEffectRef>()) return ChanceOf<ChanceEffectAtPoint>();
        if (As<DummyEffectRef>()) return AtSource(Dummy<DummyEffect>());
        if (As<AddCoinsEffectRef>()) return AtSource(AddCoins());
        if (As<AdditionalIncomeEffectRef>()) return AtSource(Make<AdditionalIncomeEffect>());
        // Comes before the search test below, so that a record that matches both becomes a lasting
        // aura and not a one-time search.
        if (const auto* aura = As<AuraOnWaresEffectRef>()) return AtSource(Lasting<AuraEffectAtPoint>(aura->duration));
        if (IsAnyOf<SearchWaresEffectRef, SearchSlotIndexListRef, SearchRandomEmptySlotEffectRef>()) {
            return AtSource(Search<SearchEffectAtPoint>());
        }
        return FirstThatFits<SetEffectAtPoint>();
    }

    /// Null when the kind cannot sit on a unit.
    StatePtr OnTarget(int32_t targetId) const {
        // Settles every search record: when SearchOnTarget finds no state for one, the null goes
        // straight back and the kinds below are not tried.
        if (As<SearchEffectBaseRef>()) return SearchOnTarget();
        if (As<TriggerEffectRef>()) return Trigger<TriggerOnTargetEffect>();
        if (As<PeriodicEffectRef>()) return Periodic<PersistentOnTargetEffect>();
        if (As<ChanceEffectRef>()) return ChanceOf<ChanceEffectOnTarget>();
        // Placed where the target stands, unlike the states that AtSource places where the cast
        // came from.
        if (As<DummyEffectRef>()) return At(_world.GetUnit(targetId).position, Dummy<DummyPlayerEffect>());
        if (As<ModifierEffectRef>()) return ModifierOf();
        if (As<ImmunityEffectRef>()) return Immunity();
        if (As<ConnectedSlotEffectRef>()) return ConnectedSlot(targetId);
        if (As<ReplaceWareEffectRef>()) return AtSource(Make<ReplaceWareEffect>());
        return FirstThatFits<SetEffectOnTarget, FilterEffect, InstantDeathEffect, ChangeCustomerTimerEffect,
                             TakeCollectibleEffect, ReproduceWareEffect, GiveCollectibleEffect, SpawnHarmfulWareEffect,
                             ChangeQualityEffect, DisplacedSlotPositionEffect, ProduceWareFromSpawnerEffect,
                             MoveCasterWareToTargetSlotEffect, DispelEffect>();
    }

    // The state is bound to the slot and placed at the slot's position; it keeps no id of the ware
    // that was the target.
    StatePtr RandomReplacement(int32_t slotId) const {
        const auto state = At(_world.GetSlot(slotId).position, Make<ReplaceByRandomWareEffect>());
        state->slotId = slotId;
        return state;
    }

    StatePtr OrderReplacement(int32_t customerSlotId) const {
        const auto state = Make<ReplaceDesiredItemEffect>();
        state->customerSlotId = customerSlotId;
        // A record without replacements of its own means that the caster's order is copied.
        state->templateBuyingData =
            state->effectRef->replacements.empty() ? OrderOfCaster(customerSlotId) : OrderOf(*state->effectRef);
        return state;
    }

private:
    template <class TRef>
    const TRef* As() const {
        return dynamic_cast<const TRef*>(&_record);
    }

    // Formulas are evaluated for the player of the cast, with the spawn parameters as their
    // inputs.
    float Evaluate(const std::string& formula) const {
        return _world.evaluator().Eval(_context.playerIndex, formula, _spawn);
    }
    FixedPoint Number(const std::string& formula) const { return FixedPoint(Evaluate(formula)); }
    int32_t Count(const std::string& formula) const { return Base::ToInt32(Evaluate(formula)); }

    /// A state with its record and whatever part of the cast's geometry it keeps.
    template <class TState>
    std::shared_ptr<TState> Make() const {
        auto state = std::make_shared<TState>();
        // Null when the record is not of the state's own record class. The makers that read
        // `effectRef` afterwards therefore rely on the class having been tested before.
        state->effectRef = As<typename TState::Record>();
        // Each of these lines is compiled only for states that have the field. A cast on a unit
        // passes an empty `targetPos`, so a state that keeps one gets that value.
        if constexpr (requires { state->sourcePos; }) state->sourcePos = _geometry.sourcePos;
        if constexpr (requires { state->targetPos; }) state->targetPos = _geometry.targetPos;
        if constexpr (requires { state->impactDirection; }) state->impactDirection = _geometry.impactDirection;
        return state;
    }

    /// For the kinds that need nothing more than `Make` gives them.
    template <class... TStates>
    StatePtr FirstThatFits() const {
        // The fold keeps the first match and calls Make for no later one, so the order of the
        // template arguments decides between classes that both match. It stays null when none
        // does.
        StatePtr state;
        ((state = state || !As<typename TStates::Record>() ? state : Make<TStates>()), ...);
        return state;
    }

    template <class TState>
    static std::shared_ptr<TState> At(FVector2 position, std::shared_ptr<TState> state) {
        state->pos = position;
        return state;
    }

    template <class TState>
    std::shared_ptr<TState> AtSource(std::shared_ptr<TState> state) const {
        return At(_geometry.sourcePos, std::move(state));
    }

    template <class TState>
    std::shared_ptr<TState> Lasting(const std::string& duration) const {
        auto state = Make<TState>();
        state->duration = Number(duration);
        return state;
    }

    /// Unlike the other auras, this one knows neither the cast's level nor its grade.
    std::shared_ptr<AuraEffectOnTarget> SlotAura(const AuraOnSlotsEffectRef& aura) const {
        auto state = Make<AuraEffectOnTarget>();
        state->duration = FixedPoint(_world.evaluator().Eval(_context.playerIndex, aura.duration));
        return state;
    }

    template <class TState>
    std::shared_ptr<TState> Trigger() const {
        return Lasting<TState>(As<TriggerEffectRef>()->duration);
    }

    template <class TState>
    std::shared_ptr<TState> Periodic() const {
        auto state = Make<TState>();
        // Set to the largest value so that the duration does not cut the periods short; the count
        // and the interval come from the record's formulas.
        state->duration = FixedPoint::MaxValue();
        state->periods = Count(state->effectRef->periods);
        state->interval = Number(state->effectRef->interval);
        return state;
    }

    template <class TState>
    std::shared_ptr<TState> ChanceOf() const {
        auto state = Make<TState>();
        state->chance = Number(state->effectRef->chance);
        return state;
    }

    template <class TState>
    std::shared_ptr<TState> Dummy() const {
        auto state = Make<TState>();
        state->duration = FixedPoint(state->effectRef->duration);
        return state;
    }

    /// An aura has no cap, not even when it is taken for a one-time search at a point, which then fails.
    template <class TState>
    std::shared_ptr<TState> Search() const {
        auto state = Make<TState>();
        if (!As<AuraOnWaresInAreaEffectRef>()) state->maxTargetCount = Count(state->effectRef->maxTargetCount);
        return state;
    }

    // Auras are tested before searches and become effects that last on the unit, without a cap on
    // targets. The others become searches with a cap, and of these only the random empty slot
    // search is not given the source as its position.
    StatePtr SearchOnTarget() const {
        if (const auto* aura = As<AuraOnWaresInAreaEffectRef>()) return Lasting<AuraEffectOnTarget>(aura->duration);
        if (const auto* aura = As<AuraOnWaresEffectRef>()) return Lasting<AuraEffectOnTarget>(aura->duration);
        if (const auto* aura = As<AuraOnSlotsEffectRef>()) return SlotAura(*aura);
        if (const auto* aura = As<AuraOnCustomersEffectRef>()) return Lasting<AuraEffectOnTarget>(aura->duration);
        if (As<SearchRandomEmptySlotEffectRef>()) return Search<SearchEffectOnTarget>();
        if (IsAnyOf<SearchWaresInAreaEffectRef, TargetFilterSearchEffectRef, SearchSlotsInAreaEffectRef,
                    SearchCustomersEffectRef, SearchSlotIndexListRef>()) {
            return AtSource(Search<SearchEffectOnTarget>());
        }
        return nullptr;
    }

    /// Its amount may read `coins`, what the caster's player holds, so that a take can stop at an empty till.
    std::shared_ptr<AddCoinsEffect> AddCoins() const {
        auto state = Make<AddCoinsEffect>();
        // Without an amount there is no formula to evaluate, and `coins` keeps its default.
        if (!state->HaveAmount()) return state;
        // Built by hand because Evaluate passes the spawn parameters alone, which do not include
        // the player's coins. The tier goes by the name `grade` in the formula.
        const Base::Formula::Parameters parameters{
            {"grade", _spawn.tier}, {"level", _spawn.level}, {"coins", _world.GetPlayer(_context.playerIndex).coins}};
        state->coins =
            Base::ToInt32(_world.evaluator().Eval(_context.playerIndex, state->effectRef->amount, parameters));
        return state;
    }

    StatePtr ModifierOf() const {
        const auto state = Make<ModifierEffect>();
        const std::string& variable = state->effectRef->variableDuration;
        // A blank formula is not evaluated and adds nothing. A fixed duration of 5 with a formula
        // that yields 2.5 lasts 7.5.
        const float extra = Base::Trim(variable).empty() ? 0.0f : Evaluate(variable);
        state->duration = FixedPoint(extra + state->effectRef->duration);
        return state;
    }

    StatePtr Immunity() const {
        const auto state = Lasting<ImmunityEffect>(As<ImmunityEffectRef>()->duration);
        state->resistChance = Number(state->effectRef->resistChance);
        return state;
    }

    StatePtr ConnectedSlot(int32_t wareId) const {
        const auto state = Make<ConnectedSlotEffect>();
        state->duration = FixedPoint::MaxValue();
        // The slot that the ware has at the moment of the cast.
        state->slotId = _world.GetWare(wareId).slotId;
        return state;
    }

    std::vector<CustomerOrderPart> OrderOf(const ReplaceDesiredItemEffectRef& record) const {
        const auto& pattern = record.qualityPattern;
        std::vector<CustomerOrderPart> order;
        for (const WareRef* ware : record.replacements) {
            // The size of the order so far is the index of the part about to be added, so a short
            // pattern repeats: three wares with a pattern of two get qualities 0, 1 and 0. An
            // empty pattern gives all of them the default quality and also avoids a modulo by
            // zero.
            const auto* quality =
                pattern.empty() ? _world.defaultWareQuality() : pattern[order.size() % pattern.size()];
            order.push_back({.itemWareRef = ware, .requiredQuality = quality});
        }
        return order;
    }

    /// The caster's wares, on the terms of the target's own order as far as that reaches.
    std::vector<CustomerOrderPart> OrderOfCaster(int32_t targetSlotId) const {
        // The caster has to be a customer with a place, since the order is read from there; any
        // other caster is an error and not a cast without effect.
        const auto casterSlotId = _world.TryFindCustomerSlotByUnitId(_context.casterId);
        if (!casterSlotId) {
            throw Base::InvalidOperationException(
                Base::Format("Effect {0} copies the order of its caster, who is not at the counter", _record.id));
        }
        const auto& caster = _world.GetCustomerSlot(*casterSlotId).buyingData;
        const auto& target = _world.GetCustomerSlot(targetSlotId).buyingData;
        if (!caster || !target) {
            throw Base::Exception(Base::Format("WorldExtensions.ResolveEffectOnTarget() >> failed to find {0}",
                                               caster ? "oldItems" : "casterItems"));
        }
        // Starts as a full copy of the caster's order, so its length is the caster's. With three
        // parts there and two in the target's order, the first two take the target's terms with
        // the caster's wares and the third is the caster's throughout. Parts that the target has
        // beyond that are dropped.
        std::vector<CustomerOrderPart> order = caster->desiredItemsData;
        for (size_t i = 0; i < std::min(order.size(), target->desiredItemsData.size()); ++i) {
            order[i] = target->desiredItemsData[i];
            // Read from the caster's data because the line above has just overwritten the ware in
            // the copy.
            order[i].itemWareRef = caster->desiredItemsData[i].itemWareRef;
        }
        return order;
    }

    IWorld& _world;
    const EffectRef& _record;
    CastContext _context;
    PointCast _geometry;
    SpawnParameters _spawn;
};

// Checks the pointer before StateMaker binds it to a reference, so a null record ends in an
// exception.
const EffectRef& Required(const EffectRef* effectRef) {
    if (!effectRef) throw Base::ArgumentNullException("effectRef");
    return *effectRef;
}

bool Evades(const UnitState& unit, const IEffectState& effect, const CastContext& context) {
    if (HasAnyFlag(effect.baseEffectRef().flags, EffectFlags::IgnoresImmunity)) return false;
    // The roll is seeded from the cast and the unit instead of a running generator, so its outcome
    // does not depend on how many rolls came before. The unit's id is included so that the targets
    // of one cast do not all share a seed.
    const int64_t seed =
        CombineSeed(context.rootInstanceId, context.parentInstanceId, context.additionalPerInstanceSeed, unit.id);
    return Chance(GetEvadeChance(unit, effect), seed);
}

/// Ends the unit's copy of a record that does not stack; false when that copy is better and stays.
bool MakeRoomFor(const EffectRef& record, SpawnParameters spawnParameters, const UnitState& unit) {
    // Without this flag copies may stack, so there is always room.
    if (!HasAnyFlag(record.flags, EffectFlags::ReplaceSame)) return true;
    const auto copy = EffectUtility::FindEffect(unit, &record);
    if (!copy) return true;
    if (!EffectUtility::CheckOtherEffectIsWorse(*copy, &record, spawnParameters)) return false;
    copy->End();
    return true;
}

}  // namespace

void ResolveEffectOnTarget(IWorld& world, const EffectRef* effectRef, int32_t targetId, FVector2 sourcePos,
                           FVector2 impactDirection, const CastContext& castContext) {
    const StateMaker maker(world, Required(effectRef), castContext, {sourcePos, {}, impactDirection});
    if (maker.PrefersPoint()) {
        // The unit's position becomes the target position, while states made by AtSource still
        // take their own position from `sourcePos`. On this path the unit's evasion and its
        // existing copies are not considered.
        const FVector2 targetPos = world.GetUnit(targetId).position;
        ResolveEffectAtPoint(world, effectRef, sourcePos, targetPos, impactDirection, castContext);
    } else if (maker.IsAnyOf<ReplaceByRandomWareEffectRef>()) {
        const WareState& ware = world.GetWare(targetId);
        // A ware outside a slot leaves the cast without effect and without an error. This kind and
        // the next are settled before OnTarget because they need the id of a slot, not just the
        // unit.
        if (ware.isInSlot) world.AddEffect(maker.RandomReplacement(ware.slotId), castContext, maker.spawn());
    } else if (maker.IsAnyOf<ReplaceDesiredItemEffectRef>()) {
        const auto place = world.TryFindCustomerSlotByUnitId(targetId);
        // A target without a customer slot is passed over in the same silent way. Otherwise the
        // new order is still subject to evasion and to the rule on copies.
        if (place) AddEffectOnUnit(world, targetId, maker.OrderReplacement(*place), castContext, maker.spawn());
    } else if (StatePtr state = maker.OnTarget(targetId)) {
        AddEffectOnUnit(world, targetId, std::move(state), castContext, maker.spawn());
    } else {
        throw Base::ArgumentException(Base::Format("Couldn't resolve effectRef of type '{0}' on target '{1}'",
                                                   ClassNameOf(*effectRef), targetId));
    }
}

void ResolveEffectAtPoint(IWorld& world, const EffectRef* effectRef, FVector2 sourcePos, FVector2 targetPos,
                          FVector2 impactDirection, const CastContext& castContext) {
    const StateMaker maker(world, Required(effectRef), castContext, {sourcePos, targetPos, impactDirection});
    StatePtr state = maker.AtPoint();
    // Null means that this kind of record cannot be cast without a target, which is treated as an
    // error.
    if (!state) {
        throw Base::ArgumentException(
            Base::Format("Couldn't resolve effect {0} of type {1} at point", effectRef->id, ClassNameOf(*effectRef)));
    }
    world.AddEffect(std::move(state), castContext, maker.spawn());
}

// The unit is both caster and target. The cast has no trigger and no direction of impact, and the
// seed given here goes into the new context.
void CastOnSelf(IWorld& world, const EffectRef* effectRef, const UnitState& unit, int32_t playerIndex,
                FVector2 sourcePos, int64_t seed) {
    const CastContext context = CreateCastContext(effectRef, unit.id, playerIndex, EffectTrigger::None, seed);
    ResolveEffectOnTarget(world, effectRef, unit.id, sourcePos, FVector2::zero(), context);
}

// Expects a state that is not null. It may end without adding anything, and callers are not told.
void AddEffectOnUnit(IWorld& world, int32_t targetId, StatePtr effect, const CastContext& context,
                     SpawnParameters spawnParameters) {
    const UnitState& unit = world.GetUnit(targetId);
    // A cast to a reference, so a state that cannot hold a target throws std::bad_cast before
    // anything has changed.
    dynamic_cast<IEffectOnPlayer&>(*effect).targetId = targetId;
    // Relies on the order of the enum: Destroying and all values after it rule the unit out.
    // Evasion has to be decided before MakeRoomFor, which may end the present copy; otherwise an
    // evaded cast could still cost the unit its old effect.
    if (unit.activity >= UnitActivity::Destroying || Evades(unit, *effect, context)) return;
    if (!MakeRoomFor(effect->baseEffectRef(), spawnParameters, unit)) return;

    // The pointer is copied and not moved because the next line still needs the state. That event
    // is raised only for effects that got past the checks above.
    world.AddEffect(effect, context, spawnParameters);
    EventUtility::OnEffectResolvedOnTarget(world, *effect, targetId);
}

// Adds up the matching immunities in percent, where one without a positive chance counts as a full
// 100. Chances of 30 and 25 give 55, and a third immunity with 0 raises that to 155, so the sum is
// not capped.
FixedPoint GetEvadeChance(const UnitState& unit, const IEffectState& effect) {
    FixedPoint total;
    for (const auto& present : unit.effects) {
        const auto* immunity = dynamic_cast<const ImmunityEffect*>(present.get());
        if (immunity && immunity->Match(effect)) total += immunity->resistChance > 0 ? immunity->resistChance : 100;
    }
    return total;
}

// Compares teams only, so a player is also an ally of itself.
bool ArePlayersAllies(const IReadOnlyWorld& world, int32_t firstPlayerIndex, int32_t secondPlayerIndex) {
    return Base::At(world.players(), firstPlayerIndex).teamIndex ==
           Base::At(world.players(), secondPlayerIndex).teamIndex;
}

}  // namespace Qev::Qaz::Game::Simulation
