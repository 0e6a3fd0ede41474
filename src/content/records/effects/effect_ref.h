#pragma once

#include "content/records/records_fwd.h"

namespace Vyx::Portable::Reference {

/// What every effect has. The concrete class of a record decides what the match does with it.
struct EffectRef : EntityRef {
    /// Labels by which queries, filters and modifiers select the effect.
    List<Text> tags;
    /// The visual under "VFX/" that shows while the effect runs; empty for none.
    Text vfxName;
    EffectFlags flags{};
    EffectMechanic mechanic{};
    /// The set of match phases in which the effect's time advances.
    WorldPhase executionWorldPhase{};
};

}  // namespace Vyx::Portable::Reference
