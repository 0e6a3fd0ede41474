/*
 * Runs effects in passes over a snapshot of the world's effects. A pass starts what is new, lets
 * it gain time and update in the phases its record allows, and finishes it once its elapsed time
 * reaches its duration. Finished effects stay in the world for a short delay, then a later pass
 * removes them.
 */
#include "match/simulation/effects/effect_simulator.h"

#include "match/simulation/effects/execution_tree.h"
#include "match/simulation/effects/kinds/kinds.h"
#include "match/simulation/state/effect_kinds.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

bool HasUnstartedEffect(const WorldState& state) {
    for (const auto& [id, effect] : state.effects) {
        if (!effect->isStarted) return true;
    }
    return false;
}

/// The effect time that this pass adds. It is clamped before it is scaled, so a fast effect may overshoot its duration.
FixedPoint TimeToAdd(const IWorld& world, const IEffectState& effect, FixedPoint dt) {
    // An effect already updated at this world time gains nothing more, so repeated passes within a
    // step do not age it twice.
    if (effect.timestampUpdatedMS >= world.now()) return 0;
    const FixedPoint time = FixedPoint::Clamp(effect.duration - effect.elapsedTime, 0, dt);
    // With 0.25 left, a `dt` of 0.5 and a time scale of 2, the clamp gives 0.25 and the effect
    // gains 0.5.
    return time == 0 ? time : time * world.modifiers().commonQuery.GetResult(effect).timeScale;
}

}  // namespace

EffectSimulatorResolver::EffectSimulatorResolver() {
    AddCompositeEffectSimulators(*this);
    AddWareEffectSimulators(*this);
    AddConnectedSlotEffectSimulator(*this);
    AddShopEffectSimulators(*this);

    // These only last, for others to read.
    Add<EffectSimulator<ModifierEffect>>();
    Add<EffectSimulator<ImmunityEffect>>();
    Add<EffectSimulator<DummyEffect>>();
    Add<EffectSimulator<DummyPlayerEffect>>();
}

Simulator_Effects::Simulator_Effects(std::shared_ptr<const IEffectSimulatorResolver> effectSimulatorResolver)
    : _effectSimulatorResolver(std::move(effectSimulatorResolver)) {
    _thisFrameEffects.reserve(100);
}

void Simulator_Effects::Simulate(IWorld& world, FixedPoint dt) {
    int32_t passes = 0;
    do {
        RunPass(world, dt);
    } while (++passes < MaxPasses && HasUnstartedEffect(world.state()));
}

void Simulator_Effects::RunPass(IWorld& world, FixedPoint dt) {
    _thisFrameEffects.clear();
    for (const auto& [id, effect] : world.state().effects) _thisFrameEffects.push_back(effect);
    for (const auto& effect : _thisFrameEffects) {
        if (!effect->isFinished) {
            Run(world, *effect, dt);
        } else if (world.now() - effect->finishTimestampMS >= DELAY_BEFORE_REMOVE_MS) {
            world.RemoveEffect(effect);
        }
    }
    _thisFrameEffects.clear();
}

void Simulator_Effects::Run(IWorld& world, IEffectState& effect, FixedPoint dt) const {
    IEffectSimulator& simulator = _effectSimulatorResolver->Resolve(effect);
    const int32_t now = world.now();
    if (!effect.isStarted) {
        // Marked before the hook runs, so `HasUnstartedEffect` counts only effects that no pass
        // has reached.
        effect.isStarted = true;
        effect.startTimestampMS = now;
        simulator.OnStart(world, effect);
    }
    if (HasAnyFlag(effect.baseEffectRef().executionWorldPhase, world.state().phase)) {
        const FixedPoint added = TimeToAdd(world, effect, dt);
        effect.elapsedTime += added;
        effect.timestampUpdatedMS = now;
        simulator.OnUpdate(world, effect, added);
    }
    // Tested outside the phase check: an effect of zero duration starts and finishes in one pass,
    // even in a phase where it may not update.
    if (effect.elapsedTime >= effect.duration) {
        effect.finishTimestampMS = now;
        effect.isFinished = true;
        simulator.OnFinish(world, effect);
    }
}

}  // namespace Qev::Qaz::Game::Simulation
