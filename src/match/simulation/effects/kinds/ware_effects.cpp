/*
 * Carries out effects that act on wares, slots and units at the moment they start. A simulator
 * looks up what the effect names in the current world, and most of them leave without a change
 * when it no longer fits. Otherwise they change the board through IWorld, work on the unit
 * directly or cast a child effect. Random choices are drawn from seeds made of ids and times in
 * the state, so equal states give equal choices. AddWareEffectSimulators hands the classes to the
 * resolver and is the only way to reach them from outside the unnamed namespace.
 */
#include "base/numeric.h"
#include "content/records/shop_records.h"
#include "match/simulation/effects/casting.h"
#include "match/simulation/effects/expression_evaluator.h"
#include "match/simulation/effects/kinds/kinds.h"
#include "match/simulation/math/selection.h"
#include "match/simulation/state/effect_kinds.h"

// An effect starts later than it is cast, so its ware may meanwhile have been merged, sold, killed or sent flying.

namespace Qev::Qaz::Game::Simulation {
namespace {

/// Null when the unit is not a ware, or is one in flight.
const WareState* FindWareInSlot(const IWorld& world, int32_t unitId) {
    // Find gives the address of the stored pointer, or null for an unknown id, so it is tested
    // before the ware behind it is read.
    const auto* ware = world.state().wareItems.Find(unitId);
    return ware && (*ware)->isInSlot ? ware->get() : nullptr;
}

// Clears the target's slot and sends the new ware there as a delivery, so the replacement arrives
// later and is not swapped in place.
class ReplaceWareEffectSimulator final : public EffectSimulator<ReplaceWareEffect> {
    void Start(IWorld& world, ReplaceWareEffect& effect) override {
        const WareState& old = world.GetWare(effect.targetId);
        // With a delivery already under way to this slot, a second one would bring two wares to
        // the same place.
        if (!old.isInSlot || world.state().IsDeliveryBoundFor(old.slotId)) return;
        // An empty slot is accepted here; only a different ware in it stops the replacement.
        const auto& occupant = world.GetSlot(old.slotId).wareState;
        if (occupant && occupant->id != old.id) return;

        const WareRef& replacement = ReplacementFor(*old.wareRef, *effect.effectRef);
        world.CleanupSlot(old.slotId);
        // A ware in transition to the old slot will need it on landing, so the replacement then
        // goes to a random empty slot instead.
        const auto slotId = world.state().IsTransitionBoundFor(old.slotId)
                                ? world.GetRandomEmptySlot(CombineSeed(effect.instanceId, world.now()))
                                : old.slotId;
        if (!slotId) return;
        world.DeliverWareItem(effect.casterPlayerIndex, effect.pos, *slotId, &replacement, world.defaultWareQuality(),
                              effect.effectRef->deliveryTimeMs, {replacement.spawnEffectRef});
    }

    // Climbs the merge chain from the record's ware until the tier of the old one is met or the
    // chain ends. With a tier 1 record and an old ware of tier 3 it takes two steps; if the chain
    // stops at tier 2, the tier 2 ware is used. Without matchTier the record's ware is returned as
    // it stands.
    static const WareRef& ReplacementFor(const WareRef& old, const ReplaceWareEffectRef& record) {
        const WareRef* ware = &Base::Deref(record.newWareRef);
        while (record.matchTier && ware->tier != old.tier && ware->mergeResult) ware = ware->mergeResult;
        return *ware;
    }
};

// Works on a slot and not on a target unit, so it changes whichever ware lies there when the
// effect starts.
class ReplaceByRandomWareEffectSimulator final : public EffectSimulator<ReplaceByRandomWareEffect> {
    void Start(IWorld& world, ReplaceByRandomWareEffect& effect) override {
        const auto& ware = world.GetSlot(effect.slotId).wareState;
        if (!ware) return;
        FindOtherWares(world, *ware->wareRef);
        if (_allAvailableRefs.empty()) return;

        // The number is used as an index, so it runs from 0 up to but not including the count, and
        // an empty list had to be turned away first. The slot in the seed gives two slots changed
        // at the same moment separate draws.
        const int32_t pick = Range(0, Base::Count(_allAvailableRefs), CombineSeed32(world.now(), effect.slotId));
        ware->wasMoved = false;
        ware->wasSilenced = true;
        world.ReplaceWareRef(effect.slotId, Base::At(_allAvailableRefs, pick), {});
    }

    /// Lists the other wares of the same tier that the mission's spawners know.
    void FindOtherWares(const IWorld& world, const WareRef& old) {
        // The list is a member that outlives one effect, so candidates of the previous one must go
        // first.
        _allAvailableRefs.clear();
        for (const WareSpawnerRef* spawner : world.GetAllMissionSpawners()) {
            for (const auto& [category, weight] : Base::Deref(spawner).categoryWeights) {
                // The weight is compared as text: just the exact text "0" rules a category out,
                // and "0.0" would still count.
                if (weight == "0") continue;
                for (const WareRef* ware : Base::Deref(category).wares) {
                    // Wares are told apart by the address of their record, not by their content.
                    const bool fits = Base::Deref(ware).tier == old.tier && ware != &old;
                    // A ware found in several categories or spawners is listed once, so it has no
                    // better chance than the others. Beyond the zero test, weights do not affect
                    // the draw.
                    if (fits && !Base::Contains(_allAvailableRefs, ware)) _allAvailableRefs.push_back(ware);
                }
            }
        }
    }

    // Borrowed pointers to content records, filled and read within one Start.
    std::vector<const WareRef*> _allAvailableRefs;
};

// Creates a copy of the target ware in a free slot. With moveOrigin the original goes to the free
// slot and the copy takes its old place; resultId names the copy in both cases and stays untouched
// if there was no room.
class ReproduceWareEffectSimulator final : public EffectSimulator<ReproduceWareEffect> {
    void Start(IWorld& world, ReproduceWareEffect& effect) override {
        const WareState* source = FindWareInSlot(world, effect.targetId);
        if (!source) return;
        const ReproduceWareEffectRef& record = *effect.effectRef;
        // Kept as a value, because the old slot is still needed after MoveItem, when the ware may
        // report its new one.
        const int32_t sourceSlotId = source->slotId;

        // Neighbours come first; the rest of the board is tried only if the record allows it.
        auto freeSlotId = DrawFreeNeighbour(world, effect, sourceSlotId);
        if (!freeSlotId && record.allowRandom) {
            freeSlotId = world.GetRandomEmptySlot(CombineSeed(effect.instanceId, effect.targetId, sourceSlotId));
        }
        if (!freeSlotId) return;

        // The move has to come before the creation, since the copy goes into the slot that the
        // original leaves.
        if (record.moveOrigin) world.MoveItem(sourceSlotId, *freeSlotId);
        // A copy made under moveOrigin gets no spawn effect of its own, only effectOnReproduced.
        const EffectRefs effects{record.moveOrigin ? nullptr : source->wareRef->spawnEffectRef,
                                 record.effectOnReproduced};
        const int32_t copySlotId = record.moveOrigin ? sourceSlotId : *freeSlotId;
        effect.resultId = world
                              .CreateWareInSlot(effect.casterPlayerIndex, copySlotId, source->wareRef,
                                                source->wareQualityRef, effects)
                              .id;
    }

    /// A slot that a ware is only flying towards counts as free.
    static std::optional<int32_t> DrawFreeNeighbour(const IWorld& world, const ReproduceWareEffect& effect,
                                                    int32_t slotId) {
        const auto& point = world.levelManager().GetSlotData(slotId);
        // A copy of the list, because diagonals may be appended and the level's own data must not
        // grow.
        std::vector<int32_t> neighbours = point.lineNeighbours;
        if (effect.effectRef->allowDiagonal)
            std::ranges::copy(point.diagonalNeighbours, std::back_inserter(neighbours));

        // The serial gives successive rolls different seeds. Without it the candidates would all
        // roll the same number, as nothing else in the seed changes between them.
        int32_t rolls = 0;
        const auto roll = [&](int32_t) {
            const int32_t serial = rolls++;
            return Range(0, 9999, CombineSeed(effect.targetId, world.now(), effect.instanceId, serial));
        };
        // NoSlot is tested first, so that GetSlot is asked only about real slots.
        return MostSuitable(neighbours, roll, [&](int32_t id) { return id != NoSlot && !world.GetSlot(id).wareState; });
    }
};

// Moves a ware along the linked list of qualities by orderDelta steps, up for a positive delta and
// down for a negative one.
class ChangeQualityEffectSimulator final : public EffectSimulator<ChangeQualityEffect> {
    void Start(IWorld& world, ChangeQualityEffect& effect) override {
        const WareState& ware = world.GetWare(effect.targetId);
        // Such a unit would lose the effect of its old quality without accepting that of the new one.
        if (world.GetUnit(ware.id).activity >= UnitActivity::Destroying) return;

        const WareQualityRef* quality = ware.wareQualityRef;
        int32_t steps = effect.effectRef->orderDelta;
        // Steps beyond the end of the list are dropped: a delta of 3 with two higher qualities
        // left moves up by two. At most one of the loops runs, since the first never takes steps
        // below 0.
        for (; steps > 0 && quality->next; --steps) quality = quality->next;
        for (; steps < 0 && quality->prev; ++steps) quality = quality->prev;
        // A ware already at the end of the list, or a delta of 0, causes no call at all.
        if (quality != ware.wareQualityRef) world.SetWareItemQuality(ware.id, quality);
    }
};

class SpawnHarmfulWareEffectSimulator final : public EffectSimulator<SpawnHarmfulWareEffect> {
    void Start(IWorld& world, SpawnHarmfulWareEffect& effect) override {
        // The place depends on the instance id alone, not on a target. On a full board nothing is
        // spawned and the effect keeps its position.
        const auto slotId = world.GetRandomEmptySlot(effect.instanceId);
        if (!slotId) return;
        effect.pos = world.GetSlot(*slotId).position;
        world.SpawnHarmfulWareItem(effect.casterPlayerIndex, *slotId, effect.instanceId, effect.effectRef->harmfulRef);
    }
};

// Takes the caster's ware to the slot of the target unit, either as a timed transition or at once.
class MoveCasterWareToTargetSlotEffectSimulator final : public EffectSimulator<MoveCasterWareToTargetSlotEffect> {
    void Start(IWorld& world, MoveCasterWareToTargetSlotEffect& effect) override {
        const auto& record = *effect.effectRef;
        const WareState* caster = FindWareInSlot(world, effect.casterId);
        if (!caster) return;
        const FieldSlot& from = world.GetSlot(caster->slotId);
        const FieldSlot* target = world.TryFindSlotByUnitId(effect.targetId);
        // The slot must also hold this very ware. Without a target the effect goes on only if it
        // has a base time, and then the ware makes a transition from its slot to the same slot.
        if (from.wareState.get() != caster || (!target && record.baseTransitMS < 1)) return;

        const FieldSlot& to = target ? *target : from;
        const FixedPoint distance = FVector2::Distance(from.position, to.position);
        // With a base of 50, 100 per unit of distance and a distance of 2, the transit takes 250
        // ms. Without a target the distance is 0 and only the base remains.
        const int32_t transitMS = Base::WrappingAdd(record.baseTransitMS, (distance * record.slotTransitMS).ToInt32());
        if (transitMS >= 1 && !record.transitionTemplate.empty()) {
            world.TransitionWare(from.id, to.id, transitMS, record.transitionTemplate, record.transitionEndEffectRef);
        } else if (&to != &from && !(to.wareState && world.GetUnit(to.wareState->id).HasHealth())) {
            // The immediate move is skipped when start and goal are the same slot or a ware with
            // health lies at the goal; one without health does not block it.
            world.MoveItem(from.id, to.id);
        }
    }
};

// Runs a spawner several times and casts addToWaresEffect on what it makes. A round that makes
// nothing uses a ware that was on the board before.
class ProduceWareFromSpawnerEffectSimulator final : public EffectSimulator<ProduceWareFromSpawnerEffect> {
    void Start(IWorld& world, ProduceWareFromSpawnerEffect& effect) override {
        const auto& record = *effect.effectRef;
        const UnitState& unit = world.GetUnit(effect.targetId);
        std::vector<int32_t> standIns = WaresOnBoard(world.state());

        const float length = world.evaluator().Eval(unit.playerIndex, record.spawnSequenceLengthExpression);
        // A fractional length rounds up: 2.5 gives rounds 0, 1 and 2. Zero, a negative length or
        // NaN gives none.
        for (int32_t i = 0; length > static_cast<float>(i); ++i) {
            // The position counts downwards from 0: 0 allows a harmful ware in the first round, -2
            // in the third, and a positive value in none.
            const bool allowHarmful = record.startSpawnSequencePosition == -i;
            const WareState* produced = world.ProduceItemFromSpawner(
                unit.playerIndex, record.relevantSpawnerIndex, CombineSeed32(world.now(), i, unit.id), allowHarmful);
            // Only this round's cast is skipped; later rounds still run the spawner.
            if (!record.addToWaresEffect || (!produced && standIns.empty())) continue;

            const int32_t wareId =
                produced ? produced->id : TakeOne(standIns, CombineSeed32(world.state().timestampCreatedMS, i));
            // The round number serves as the child's seed, which tells the casts of one effect
            // apart.
            ResolveEffectOnTarget(world, record.addToWaresEffect, wareId, unit.position, FVector2::zero(),
                                  GetCastContextForChildEffect(effect, i));
        }
    }

    static std::vector<int32_t> WaresOnBoard(const WorldState& state) {
        std::vector<int32_t> ids;
        for (const auto& [id, slot] : state.slots) {
            if (slot->wareState) ids.push_back(slot->wareState->id);
        }
        return ids;
    }

    static int32_t TakeOne(std::vector<int32_t>& ids, int64_t seed) {
        const int32_t index = Range(0, Base::Count(ids), seed);
        const int32_t id = Base::At(ids, index);
        Base::RemoveAt(ids, index);
        return id;
    }
};

// Casts the child effect at the slot reached by setting the column or row of the target's slot to
// 0.
class DisplacedSlotPositionEffectSimulator final : public EffectSimulator<DisplacedSlotPositionEffect> {
    void Start(IWorld& world, DisplacedSlotPositionEffect& effect) override {
        const auto& record = *effect.effectRef;
        const FieldSlot* origin = world.TryFindSlotByUnitId(effect.targetId);
        if (!origin) return;

        GridPosition cell = world.GetSlotGridPosition(origin->id);
        // From column 3, row 2, ClampX leads to column 0, row 2 and ClampY to column 3, row 0.
        // Other modes leave the cell as it is.
        if (record.mode == DisplacementMode::ClampX) cell.column = 0;
        if (record.mode == DisplacementMode::ClampY) cell.row = 0;
        const FieldSlot& slot =
            world.GetSlot(Base::Deref(world.levelManager().GetSlotByPlacement(0, cell.column, cell.row)).id);

        const CastContext context = GetCastContextForChildEffect(effect, CombineSeed(effect.instanceId, world.now()));
        // The first form gives the child the slot's unit as its target, the second only a point.
        if (record.targetSlot) {
            ResolveEffectOnTarget(world, record.childEffect, slot.unitId, slot.position, FVector2::zero(), context);
        } else {
            ResolveEffectAtPoint(world, record.childEffect, slot.position, slot.position, FVector2::zero(), context);
        }
    }
};

class InstantDeathEffectSimulator final : public EffectSimulator<InstantDeathEffect> {
    void Start(IWorld& world, InstantDeathEffect& effect) override {
        UnitState& victim = world.GetUnit(effect.targetId);
        victim.Kill();
        effect.pos = victim.position;
    }
};

class DispelEffectSimulator final : public EffectSimulator<DispelEffect> {
    void Start(IWorld& world, DispelEffect& dispel) override {
        for (const auto& effect : world.GetUnit(dispel.targetId).effects) {
            const bool resists = HasAnyFlag(effect->baseEffectRef().flags, EffectFlags::IgnoresDispel);
            // End is called while the unit's effect list is being walked, so it must not add or
            // remove entries there.
            if (!resists && dispel.Match(*effect)) effect->End();
        }
    }
};

}  // namespace

// A simulator class added above has no effect until it is listed here.
void AddWareEffectSimulators(EffectSimulatorResolver& resolver) {
    resolver.Add<ReplaceWareEffectSimulator>();
    resolver.Add<ReplaceByRandomWareEffectSimulator>();
    resolver.Add<ReproduceWareEffectSimulator>();
    resolver.Add<ChangeQualityEffectSimulator>();
    resolver.Add<SpawnHarmfulWareEffectSimulator>();
    resolver.Add<MoveCasterWareToTargetSlotEffectSimulator>();
    resolver.Add<ProduceWareFromSpawnerEffectSimulator>();
    resolver.Add<DisplacedSlotPositionEffectSimulator>();
    resolver.Add<InstantDeathEffectSimulator>();
    resolver.Add<DispelEffectSimulator>();
}

}  // namespace Qev::Qaz::Game::Simulation
