/*
 * Runs the effects that exist to cast other effects: by chance, as a set, behind a filter,
 * periodically, on searched targets, as an aura or in answer to events. One-shot kinds do their
 * work in Start, while the lasting ones work in Update and keep their progress in the effect
 * state. Children get a context derived from the parent and a seed that tells siblings apart; only
 * a trigger fired for another caster builds a context of its own. The simulators are registered at
 * the end, where the searching ones share one target search.
 */
#include <limits>

#include "match/simulation/effects/casting.h"
#include "match/simulation/effects/kinds/kinds.h"
#include "match/simulation/effects/kinds/searchers.h"

// Most composite kinds come in two forms, at a point and on a target, and cast their children in the same form.

namespace Qev::Qaz::Game::Simulation {
namespace {

void CastLike(IWorld& world, const PointCast& parent, const EffectRef* child, const CastContext& context) {
    ResolveEffectAtPoint(world, child, parent.sourcePos, parent.targetPos, parent.impactDirection, context);
}

void CastLike(IWorld& world, const TargetCast& parent, const EffectRef* child, const CastContext& context) {
    ResolveEffectOnTarget(world, child, parent.targetId, parent.sourcePos, parent.impactDirection, context);
}

// The parent's type picks the overload of `CastLike`, so one simulator template serves both forms.
template <class TState>
void CastChild(IWorld& world, const TState& parent, const EffectRef* child, int64_t seed) {
    CastLike(world, parent, child, GetCastContextForChildEffect(parent, seed));
}

template <class TState>
class ChanceEffectSimulator final : public EffectSimulator<TState> {
    void Start(IWorld& world, TState& effect) override {
        const bool succeeds = Chance(effect.chance, effect.instanceId);
        const EffectRef* outcome = succeeds ? effect.effectRef->successEffect : effect.effectRef->failureEffect;
        // Either outcome may be null, and then the effect casts nothing.
        if (outcome) CastChild(world, effect, outcome, 0);
    }
};

template <class TState>
class SetEffectSimulator final : public EffectSimulator<TState> {
    void Start(IWorld& world, TState& effect) override {
        const auto& children = effect.effectRef->effectRefs;
        // The index is the seed, so the same record listed twice still gets two different seeds.
        for (int32_t i = 0; i < children.count(); ++i) CastChild(world, effect, children[i], i);
    }
};

class FilterEffectSimulator final : public EffectSimulator<FilterEffect> {
    void Start(IWorld& world, FilterEffect& effect) override {
        const FilterEffectRef& record = *effect.effectRef;
        if (EffectUtility::CheckEffectFilters(world, record.filters.Required(), world.GetUnit(effect.targetId))) {
            CastChild(world, effect, record.childEffect, 0);
        }
    }
};

template <class TState>
class PersistentEffectSimulator final : public EffectSimulator<TState> {
    void Update(IWorld& world, TState& effect) override {
        // Only the target form moves: its position is refreshed in every update, before any child
        // is cast.
        if constexpr (std::derived_from<TState, TargetCast>) effect.pos = world.GetUnit(effect.targetId).position;

        const auto reached = EffectUtility::UpdatePersistent(effect.elapsedTime, effect.interval,
                                                             effect.effectRef->startsImmediately, effect.periods);
        // The exchange stores the new period before the first cast and starts the loop at the old
        // one. Going from 2 to 5 casts with seeds 2, 3 and 4, so a long step catches up on each
        // period it skipped.
        for (int32_t period = std::exchange(effect.period, reached.period); period < reached.period; ++period) {
            CastChild(world, effect, effect.effectRef->effectRef, period);
        }
        // Ending comes after the loop, so the casts owed in the last step are still made.
        if (reached.isFinished) effect.End();
    }
};

/// Casts from the search's position towards the target.
void CastFromSearch(IWorld& world, SearchEffect& search, const EffectRef* child, const UnitState& target) {
    // The count is both the serial for the seed and the number of casts so far, which the search
    // compares with its maximum.
    const int32_t serial = search.childCount++;
    ResolveEffectOnTarget(world, child, target.id, search.pos, (target.position - search.pos).normalized(),
                          GetCastContextForChildEffect(search, CombineSeed(serial, search.instanceId)));
}

template <class TState>
class SearchEffectSimulator final : public EffectSimulator<TState> {
public:
    explicit SearchEffectSimulator(std::shared_ptr<TargetSearch> search) : _search(std::move(search)) {}

private:
    void Start(IWorld& world, TState& effect) override {
        _search->ForEachTarget(world, effect, [&](const UnitState& target) {
            CastFromSearch(world, effect, effect.effectRef->childEffect, target);
            // The test follows the cast: with a maximum of 3, the third target is hit and then the
            // walk stops. A maximum of 0 is never met, because the count is already 1 after the
            // first cast.
            return effect.childCount != effect.maxTargetCount;
        });
        if (effect.childCount == 0 && effect.effectRef->fallbackEffect) ApplyFallbackEffect(world, effect);
    }

    // The fallback goes to the search's own target in the target form and to the caster in the
    // point form. If that unit has left the world, nothing is cast.
    static void ApplyFallbackEffect(IWorld& world, SearchEffect& effect) {
        const IEffectOnPlayer* onUnit = effect.onPlayer();
        const UnitState* unit = world.TryGetUnit(onUnit ? onUnit->targetId : effect.casterId);
        if (unit) CastFromSearch(world, effect, effect.effectRef->fallbackEffect, *unit);
    }

    std::shared_ptr<TargetSearch> _search;
};

template <class TState>
class AuraEffectSimulator final : public EffectSimulator<TState> {
public:
    explicit AuraEffectSimulator(std::shared_ptr<TargetSearch> search) : _search(std::move(search)) {}

private:
    // Compares the targets found now with those of the last update. With 4 and 7 visited and 7 and
    // 9 found, 9 gets the child, the children on 4 end, and 7 keeps what it has. A unit that
    // leaves and returns gets a new child.
    void Update(IWorld& world, TState& aura) override {
        // The list belongs to the simulator and not to one aura, so it must be emptied before each
        // use.
        _unitIdsCache.clear();
        _search->ForEachTarget(world, aura, [&](const UnitState& target) {
            _unitIdsCache.push_back(target.id);
            if (!aura.visitedUnits.Contains(target.id))
                CastFromSearch(world, aura, aura.effectRef->childEffect, target);
            return true;
        });
        if (std::equal(_unitIdsCache.begin(), _unitIdsCache.end(), aura.visitedUnits.begin(),
                       aura.visitedUnits.end())) {
            return;
        }

        // This must run before the visited set is replaced, since the old set is the only record
        // of who has left.
        for (const int32_t unitId : aura.visitedUnits) {
            if (!Base::Contains(_unitIdsCache, unitId)) EndChildrenOn(world, aura, unitId);
        }
        aura.visitedUnits.Clear();
        for (const int32_t unitId : _unitIdsCache) aura.visitedUnits.Add(unitId);
    }

    // Units still inside lose the aura's children when the aura itself finishes.
    void Finish(IWorld& world, TState& aura) override {
        for (const int32_t unitId : aura.visitedUnits) EndChildrenOn(world, aura, unitId);
        aura.visitedUnits.Clear();
    }

    std::shared_ptr<TargetSearch> _search;
    /// The targets of the running update.
    std::vector<int32_t> _unitIdsCache;
};

template <class TState>
class TriggerEffectSimulator final : public EffectSimulator<TState> {
    void Update(IWorld& world, TState& effect) override {
        const WorldState& state = world.state();
        // Forgets events that are no longer in this frame's list, so the set does not grow for as
        // long as the trigger lives.
        effect.visitedEvents.RemoveWhere([&](int32_t id) { return !state.thisFrameEvents.Contains(id); });
        for (const int32_t id : state.thisFrameEvents) {
            if (IsSpent(effect)) break;
            const Event& event = *state.events.At(id);
            // Events older than the effect are passed over. `Add` tells whether the id is new, so
            // an event that stays listed over several updates is offered once.
            if (event.timestampMS >= effect.timestampCreatedMS && effect.visitedEvents.Add(id)) {
                Offer(world, effect, event);
            }
        }
        if (IsSpent(effect)) effect.End();
    }

    // A maximum below 1 means no limit.
    static bool IsSpent(const TriggerEffect& effect) {
        return effect.effectRef->maxCount >= 1 && effect.timesTriggered >= effect.effectRef->maxCount;
    }

    static void Offer(IWorld& world, TState& effect, const Event& event) {
        for (const EffectTriggerRef* trigger : effect.effectRef->triggers) {
            // One event can fire several triggers of the same effect, so the limit is checked
            // again before each of them.
            if (IsSpent(effect)) return;
            const auto captured = EffectUtility::IsTriggered(world, effect, trigger, event);
            if (captured) OnTriggered(world, effect, *captured);
        }
    }

    /// A firing is dropped when a unit that it needs has left the world.
    static void OnTriggered(IWorld& world, TState& effect, CapturedCastContext captured) {
        const bool hasOwnCaster = captured.casterUnitId == effect.casterId;
        // Only a foreign caster has to be present; the effect's own caster may be gone and the
        // trigger still fires.
        if (!hasOwnCaster && !world.TryGetUnit(captured.casterUnitId)) return;
        if (effect.onPlayer() && !world.TryGetUnit(captured.targetUnitId)) return;

        // Counting comes after the checks, so a dropped firing does not use up the maximum. The
        // number before the increment also seeds the child, starting at 0.
        const int32_t firing = effect.timesTriggered++;
        const CastContext context =
            hasOwnCaster ? GetCastContextForChildEffect(effect, firing)
                         : CreateCastContext(effect.effectRef, captured.casterUnitId, effect.casterPlayerIndex,
                                             EffectTrigger::None, CombineSeed(effect.instanceId, firing));
        // `CastLike` would hit the effect's own target, but here the child goes to the unit
        // captured from the event.
        if constexpr (std::derived_from<TState, TargetCast>) {
            ResolveEffectOnTarget(world, effect.effectRef->effectRef, captured.targetUnitId, effect.sourcePos,
                                  effect.impactDirection, context);
        } else {
            CastLike(world, effect, effect.effectRef->effectRef, context);
        }
    }
};

}  // namespace

// Ends the direct children of the parent on this unit; effects that those children cast carry
// another parent id and are not matched. A unit that has left is skipped.
void EndChildrenOn(IWorld& world, const IEffectState& parent, int32_t unitId) {
    const UnitState* unit = world.TryGetUnit(unitId);
    if (!unit) return;
    for (const auto& effect : unit->effects) {
        if (effect->parentInstanceId == parent.instanceId) effect->End();
    }
}

void AddCompositeEffectSimulators(EffectSimulatorResolver& resolver) {
    resolver.Add<ChanceEffectSimulator<ChanceEffectAtPoint>>();
    resolver.Add<ChanceEffectSimulator<ChanceEffectOnTarget>>();
    resolver.Add<SetEffectSimulator<SetEffectAtPoint>>();
    resolver.Add<SetEffectSimulator<SetEffectOnTarget>>();
    resolver.Add<FilterEffectSimulator>();
    resolver.Add<PersistentEffectSimulator<PersistentAtPointEffect>>();
    resolver.Add<PersistentEffectSimulator<PersistentOnTargetEffect>>();
    resolver.Add<TriggerEffectSimulator<TriggerAtPointEffect>>();
    resolver.Add<TriggerEffectSimulator<TriggerOnTargetEffect>>();

    // One search serves all four simulators, so whatever state it keeps is common to searches and
    // auras.
    const auto search = std::make_shared<TargetSearch>();
    resolver.Add<SearchEffectSimulator<SearchEffectAtPoint>>(search);
    resolver.Add<SearchEffectSimulator<SearchEffectOnTarget>>(search);
    resolver.Add<AuraEffectSimulator<AuraEffectAtPoint>>(search);
    resolver.Add<AuraEffectSimulator<AuraEffectOnTarget>>(search);
}

}  // namespace Qev::Qaz::Game::Simulation
