#pragma once

#include <string>
#include <vector>

#include "match/simulation/state/modifiers.h"

namespace Qev::Qaz::Game::Simulation {

/// The strength of a unit or a cast. Formulas see it as "level" and "grade"; it is ordered by tier alone.
struct SpawnParameters {
    uint8_t level = 0;
    uint8_t tier = 0;

    bool operator<=(SpawnParameters other) const { return tier <= other.tier; }
    bool operator>=(SpawnParameters other) const { return tier >= other.tier; }
    std::string ToString() const;
};

/// Mixed into the states that sit on a unit.
struct IEffectOnPlayer {
    int32_t targetId = 0;
};

/// Mixed into the states that have a place on the board.
struct IEffectInWorld {
    FVector2 pos;
};

/// One running instance of an effect record. Times are seconds of effect time, timestamps simulated milliseconds.
struct BaseEffectState : Base::Object {
    int64_t instanceId = 0;
    FixedPoint elapsedTime;
    FixedPoint duration;
    int32_t casterPlayerIndex = 0;
    int32_t casterId = 0;
    /// The id of the cast, shared by every state that descends from it.
    int64_t rootInstanceId = 0;
    int64_t parentInstanceId = 0;
    SpawnParameters spawnParameters;
    int32_t timestampCreatedMS = 0;
    int32_t timestampUpdatedMS = 0;
    int32_t startTimestampMS = 0;
    bool isStarted = false;
    bool isFinished = false;
    int32_t finishTimestampMS = 0;

    virtual const EffectRef& baseEffectRef() const = 0;
    virtual bool IsVisible(int32_t playerId) const;

    /// Null for a state that sits on no unit, and for one without a place on the board.
    const IEffectOnPlayer* onPlayer() const { return dynamic_cast<const IEffectOnPlayer*>(this); }
    const IEffectInWorld* inWorld() const { return dynamic_cast<const IEffectInWorld*>(this); }

    /// Makes the effect finish, through its ordinary finish, in the next pass over the effects.
    void End() { duration = FixedPoint(); }
};

using IEffectState = BaseEffectState;

/// A state that knows the class of its record.
template <class TRef>
struct EffectState : BaseEffectState {
    using Record = TRef;

    const TRef* effectRef = nullptr;

    const EffectRef& baseEffectRef() const final { return *effectRef; }
};

/// A state on a unit that knows the class of its record.
template <class TRef>
struct BasePlayerEffectState : EffectState<TRef>, IEffectOnPlayer {};

/// Who casts, and the ids from which the id of the new state is drawn.
struct CastContext {
    int32_t playerIndex = 0;
    int32_t casterId = 0;
    int64_t rootInstanceId = 0;
    int64_t parentInstanceId = 0;
    /// Tells apart the children of one parent.
    int64_t additionalPerInstanceSeed = 0;
};

/// The caster and target that a trigger hands to its child effect.
struct CapturedCastContext {
    int32_t casterUnitId = 0;
    int32_t targetUnitId = 0;

    std::string ToString() const;
};

/// What a cast remembers of its caster, so that its effects keep their strength after the caster has changed or gone.
struct EffectExecutionState {
    /// The number of states of the cast in the world.
    int32_t refCount = 0;
    SpawnParameters cachedSpawnParameters;
    std::vector<IModifier> cachedCasterModifiers;
};

}  // namespace Qev::Qaz::Game::Simulation
