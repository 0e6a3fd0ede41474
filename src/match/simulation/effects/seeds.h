#pragma once

#include "base/reflection/value.h"
#include "match/simulation/math/random_helper.h"
#include "match/simulation/state/effect_state.h"

namespace Qev::Qaz::Game::Simulation {

using Portable::RandomHelper::Chance;
using Portable::RandomHelper::CombineSeed;
using Portable::RandomHelper::CombineSeed32;
using Portable::RandomHelper::HashSeed;
using Portable::RandomHelper::Range;

/// The fixed seed of each class of effect record, unit record, effect state and event.
class TypesCache {
public:
    static void EnsureCacheIsInitialized();

    /// The seed of exactly this class; throws for a class that has none.
    static int64_t GetSeed(const Base::Type& type);

    template <class T>
    static int64_t GetSeed(const T& object) {
        return GetSeed(Base::RuntimeTypeOf(object));
    }
};

/// The id of a unit, an event or a cast.
int32_t DrawId(int64_t seed);

enum class EffectTrigger { None, Global };

/// The context of a new cast by a unit.
CastContext CreateCastContext(const EffectRef* effectRef, int32_t unitId, int32_t playerIndex, EffectTrigger trigger,
                              int64_t additionalSeed);

/// The context under which a running effect casts a child.
CastContext GetCastContextForChildEffect(const IEffectState& effect, int64_t seed);

}  // namespace Qev::Qaz::Game::Simulation
