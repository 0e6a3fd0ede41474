#pragma once

#include "match/simulation/effects/seeds.h"
#include "match/simulation/world/writable_world.h"

// Casting makes a state from a record and adds it to the world. The state acts when the effect simulator next runs.

namespace Qev::Qaz::Game::Simulation {

/// Throws for a null record and for a kind that cannot sit on a unit.
void ResolveEffectOnTarget(IWorld& world, const EffectRef* effectRef, int32_t targetId, FVector2 sourcePos,
                           FVector2 impactDirection, const CastContext& castContext);

/// Throws for a null record and for a kind that needs a target.
void ResolveEffectAtPoint(IWorld& world, const EffectRef* effectRef, FVector2 sourcePos, FVector2 targetPos,
                          FVector2 impactDirection, const CastContext& castContext);

/// Starts a new cast in which a unit is both caster and target.
void CastOnSelf(IWorld& world, const EffectRef* effectRef, const UnitState& unit, int32_t playerIndex,
                FVector2 sourcePos, int64_t seed);

/// Puts a state on a unit, unless the unit is being destroyed, resists it, or keeps a better copy.
void AddEffectOnUnit(IWorld& world, int32_t targetId, std::shared_ptr<IEffectState> effect, const CastContext& context,
                     SpawnParameters spawnParameters);

/// The sum, in percent, of the unit's immunities against the effect.
FixedPoint GetEvadeChance(const UnitState& unit, const IEffectState& effect);

bool ArePlayersAllies(const IReadOnlyWorld& world, int32_t firstPlayerIndex, int32_t secondPlayerIndex);

}  // namespace Qev::Qaz::Game::Simulation
