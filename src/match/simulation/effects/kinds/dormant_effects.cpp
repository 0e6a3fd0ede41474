/*
 * Runs two states. One casts a child effect on its target when a condition comes true and ends it
 * when the condition fails; the other casts a child effect once, at its start, on a unit that it
 * looks up first. The first keeps its last answer in isEffectActive, so Update acts on changes
 * alone, and Finish ends whatever child is left. The second casts nothing when the lookup yields
 * no unit.
 */
#include "match/simulation/effects/kinds/dormant_effects.h"

#include "match/simulation/effects/casting.h"
#include "match/simulation/effects/effect_utility.h"
#include "match/simulation/effects/kinds/kinds.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

std::optional<int32_t> FindDestinationUnit(const IWorld& world, const SearchRandomEmptySlotEffect& effect) {
    const SearchRandomEmptySlotEffectRef& record = *effect.effectRef;
    if (const FieldSlot* core = world.TryFindSlotByUnitId(effect.targetId)) {
        EffectUtility::Units preferred;
        EffectUtility::GetSlotUnitsByPattern(world, *core, record.prioritySlotPattern, preferred);
        for (const UnitState* unit : preferred) {
            if (world.IsSlotEmpty(world.TryFindSlotByUnitId(unit->id)->id)) return unit->id;
        }
    }
    const auto anywhere = record.entireFieldAllowed ? world.GetRandomEmptySlot(effect.instanceId) : std::nullopt;
    if (anywhere) return world.GetSlot(*anywhere).unitId;
    return record.targetSelfIfNoEmpty ? std::optional(effect.targetId) : std::nullopt;
}

}  // namespace

void ConditionalEffectSimulator::Update(IWorld& world, ConditionalEffect& effect) {
    const EffectConditionRef& condition = Base::Deref(effect.effectRef->condition);
    const bool holds = _conditionResolver.GetCondition(condition).EvaluateCondition(world, effect, condition);
    // The exchange stores the new answer and yields the old one. False then true goes on to cast;
    // true then true returns here, so the child is not cast again on every update.
    if (holds == std::exchange(effect.isEffectActive, holds)) return;
    if (holds) {
        // The current time is the serial, so a condition that comes true again later casts under a
        // different one.
        ResolveEffectOnTarget(world, effect.effectRef->childEffect, effect.targetId, FVector2::zero(), FVector2::zero(),
                              GetCastContextForChildEffect(effect, world.now()));
    } else {
        EndChildrenOn(world, effect, effect.targetId);
    }
}

void ConditionalEffectSimulator::Finish(IWorld& world, ConditionalEffect& effect) {
    effect.isEffectActive = false;
    EndChildrenOn(world, effect, effect.targetId);
}

void MoveWareToRandomEmptySlotEffectSimulator::Start(IWorld& world, SearchRandomEmptySlotEffect& effect) {
    const auto unitId = FindDestinationUnit(world, effect);
    if (!unitId) return;
    ResolveEffectOnTarget(world, effect.effectRef->childEffect, *unitId, world.GetUnit(effect.targetId).position,
                          FVector2::zero(), GetCastContextForChildEffect(effect, 0));
}

}  // namespace Qev::Qaz::Game::Simulation
