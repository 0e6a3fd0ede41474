/*
 * Advances the parts of the world state that follow from other parts: which ware sits in which
 * slot, which effects and modifiers lie on a unit, and how far a killed unit has come on its way
 * out. The steps hand data to one another through the world state alone. Effects are given to
 * units first, modifiers are then resolved from those effects, and behaviour and tips are folded
 * from the modifiers; in another order a step would work with stale lists.
 */
#include "match/simulation/world/simulators.h"

#include "content/records/board/wares.h"
#include "match/simulation/effects/execution_tree.h"
#include "match/simulation/state/effect_kinds.h"
#include "match/simulation/world/event_utility.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

constexpr int32_t EventLifetimeMS = 200;

// Works in two passes: slots are emptied, then wares claim them by slotId, so a ware whose unit is
// no longer Alive is simply not put back.
void RebuildSlots(IWorld& world) {
    WorldState& state = world.state();
    for (const auto& [id, slot] : state.slots) {
        slot->wareState = nullptr;
        if (!slot->cacheInitialized) slot->position = world.levelManager().GetSlotData(id).position;
        slot->cacheInitialized = true;
    }
    for (const auto& [id, ware] : state.wareItems) {
        const UnitState& unit = *state.units.At(id);
        const auto* slot = unit.activity == UnitActivity::Alive ? state.slots.Find(ware->slotId) : nullptr;
        if (!slot) continue;
        // A ware killed late in the last step still counts as alive, but must not hide one that has taken its place.
        auto& occupant = (*slot)->wareState;
        // With a killed ware A and its living successor B on one slot, B wins in either order. If
        // A comes first, B has health and replaces it; if B comes first, A has no health while B
        // does, so B stays.
        if (!occupant || unit.HasHealth() || !world.GetUnit(occupant->id).HasHealth()) occupant = ware;
    }
}

void RebuildUnitEffects(IWorld& world) {
    for (const auto& [id, unit] : world.state().units) unit->effects.clear();
    for (const auto& [id, effect] : world.state().effects) {
        const auto* onUnit = effect->onPlayer();
        if (!onUnit) continue;
        if (UnitState* target = world.TryGetUnit(onUnit->targetId)) {
            target->effects.push_back(effect);
        } else if (!effect->isFinished) {
            throw Base::Exception(Base::Format("Target unit {0} for effect {1} of type {2} doesn't exist",
                                               onUnit->targetId, effect->baseEffectRef().id, ClassNameOf(*effect)));
        }
    }
}

void EndEffectsOn(UnitState& unit) {
    for (const auto& effect : unit.effects) effect->End();
}

void ProcessAlive(IWorld& world, UnitState& unit) {
    if (unit.HasHealth()) return;
    unit.activity = UnitActivity::Dead;
    unit.health = 0;
    unit.timestampDeadMs = world.now();
    EndEffectsOn(unit);
    EventUtility::OnUnitDeath(world, unit.id);
}

// Ends the effects a second time, for those that arrived after ProcessAlive, because
// ProcessDestroying throws if it finds one still running.
void ProcessDead(UnitState& unit) {
    unit.activity = UnitActivity::Destroying;
    // A dead unit still accepts effects.
    EndEffectsOn(unit);
}

void ProcessDestroying(UnitState& unit) {
    if (std::ranges::all_of(unit.effects, [](const auto& effect) { return effect->isFinished; })) {
        unit.activity = UnitActivity::Destroyed;
        return;
    }
    std::string list;
    for (const auto& effect : unit.effects) {
        list += Base::Format(list.empty() ? "{0} {1}" : ",{0} {1}", effect->baseEffectRef().id, effect->instanceId);
    }
    throw Base::Exception(
        Base::Format("Unit {0} with id {1} is about to be destroyed but it has {2} active effect(s) [{3}]",
                     unit.unitRef->id, unit.id, unit.effects.size(), list));
}

}  // namespace

void Simulator_ValidateNonSerializedFields::Simulate(IWorld& world, FixedPoint) {
    RebuildSlots(world);
    RebuildUnitEffects(world);
}

void Simulator_Events::Simulate(IWorld& world, FixedPoint) {
    WorldState& state = world.state();
    state.thisFrameEvents.Clear();
    _expired.clear();
    for (const auto& [id, event] : state.events) {
        // An event aged exactly 200 ms is kept, one aged 201 goes. Expired ids are gathered first
        // so that the map isn't changed while it is being walked.
        if (state.timestampSimMS - event->timestampMS > EventLifetimeMS) {
            _expired.push_back(id);
        } else {
            state.thisFrameEvents.Add(id);
        }
    }
    for (const int32_t id : _expired) state.events.Remove(id);
}

void Simulator_UnitModifiers::Simulate(IWorld& world, FixedPoint) {
    for (const auto& [id, unit] : world.state().units) {
        if (unit->activity != UnitActivity::Alive) continue;
        unit->modifiers.clear();
        for (const auto& effect : unit->effects) {
            const auto* modifier = dynamic_cast<const ModifierEffect*>(effect.get());
            if (!modifier) continue;
            unit->modifiers.push_back(ResolveModifier(world, modifier->casterPlayerIndex, *modifier->effectRef,
                                                      world.effectTree().GetSpawnParameters(*modifier)));
        }
    }
}

void Simulator_Timer::Simulate(IWorld& world, FixedPoint dt) {
    TimerState& timer = world.state().timer;
    if (!timer.isPaused) timer.time += dt;
}

// A unit moves one stage per call, so removal takes four calls once health is gone: Alive to Dead,
// Dead to Destroying, Destroying to Destroyed, then out of the maps.
void Simulator_UnitLifecycle::Simulate(IWorld& world, FixedPoint) {
    WorldState& state = world.state();
    _ids.clear();
    for (const auto& [id, unit] : state.units) {
        switch (unit->activity) {
            case UnitActivity::Alive: ProcessAlive(world, *unit); break;
            case UnitActivity::Dead: ProcessDead(*unit); break;
            case UnitActivity::Destroying: ProcessDestroying(*unit); break;
            case UnitActivity::Destroyed: _ids.push_back(id); break;
        }
    }
    // A ware and its unit share one id, so the same id clears both maps.
    for (const int32_t id : _ids) {
        state.units.Remove(id);
        state.wareItems.Remove(id);
    }
}

void Simulator_Stats::Simulate(IWorld& world, FixedPoint) {
    for (const auto& [id, unit] : world.state().units) {
        if (unit->activity != UnitActivity::Alive) continue;
        // Starting from the innate flags makes a modifier's flags vanish with the modifier. Flags
        // are or-ed, so two modifiers with the same flag have the effect of one.
        unit->behaviour = unit->innateBehaviour;
        for (const IModifier& modifier : unit->modifiers) {
            if (const auto* added = std::get_if<UnitBehaviourModifier>(&modifier)) {
                unit->behaviour |= added->effectRef->behaviour;
            }
        }
    }
    for (const CustomerSlotState& place : world.state().customerSlots) {
        if (!place.buyingData) continue;
        FixedPoint multiplier = 1;
        for (const IModifier& modifier : world.GetUnit(place.unitId).modifiers) {
            // Coefficients add up instead of multiplying: two of 0.25 give 1.5, not 1.5625.
            if (const auto* tips = std::get_if<ModifyCustomerTipsMultiplier>(&modifier)) multiplier += tips->coef;
        }
        place.buyingData->tipsMultiplier = multiplier;
    }
}

}  // namespace Qev::Qaz::Game::Simulation
