#pragma once

#include <concepts>
#include <cstdint>

namespace Vyx::Portable::Reference {

/// How an effect meets immunities, dispels and its caster.
enum class EffectFlags : int32_t {
    None = 0,
    IgnoresImmunity = 2,
    IgnoresDispel = 4,
    InvisibleForEnemy = 8,
    ReplaceSame = 16,
    UseActualCasterStats = 32,
    UseActualCasterModifiers = 64
};

/// The mechanic that an effect belongs to.
enum class EffectMechanic : int32_t { Unknown = 0 };

/// The mechanics that an effect query matches.
enum class EffectMechanics : int32_t { None = 0, Unknown = 1 };

/// The phases of a match. Records combine them as bits, but a combination prints as a number.
enum class WorldPhase : int32_t { Active = 1, CompletionAwait = 4, Completion = 8, Finished = 16, ResultAwait = 32 };

/// How the conditions of an aggregate combine.
enum class AggregateConditionMode : int32_t { NONE = 0, ANY = 1, NOTALL = 2, ALL = 3 };

/// Whose units a search may find.
enum class EffectRelationshipFilter : int32_t {
    All = 1,
    Ally = 2,
    Enemy = 4,
    ExcludeSelf = 8,
    AllExcludeSelf = 9,
    AllyExcludeSelf = 10
};

/// How a customer's waiting time is shown.
enum class CustomerTimePresenter : int32_t { Countdown = 0, ProgressBar = 1 };

/// The special behaviours of a unit.
enum class UnitBehaviourFlags : int32_t {
    None = 0,
    Immaterial = 2,
    TimeFreeze = 4,
    Immovable = 8,
    Indestructable = 16,
    Blessed = 32,
    Generous = 64
};

/// The axis along which a displaced slot is clamped.
enum class DisplacementMode : int32_t { ClampX = 0, ClampY = 1 };

/// The role that a unit of a trigger's event takes in the triggered effect.
enum class CaptureEventContextOption : int32_t { None = 0, Target = 1, Caster = 2 };

/// How the filters of a group combine.
enum class GroupOperation : int32_t { And = 0, Or = 1 };

/// When a recoverable resource starts to refill.
enum class StartRecoveryType : int32_t { OnCreation = 0, OnTutorialFinished = 1, ClaimMaxFirstTime = 2 };

/// The comparison of a segmentation condition.
enum class CompareOperation : int32_t { Greater = 0, GreaterOrEqualTo = 1, Equal = 2, Less = 3, LessOrEqualTo = 4 };

/// Which matches count for the task of taking a place.
enum class GameplayTaskTakePlaceMode : int32_t { Any = 0, Pvp = 1, Code = 2 };

/// Where a story dialog plays.
enum class DialogTypes : int32_t { Manual = 0, Meta = 1, Gameplay = 2 };

template <class E>
concept BitSet = std::same_as<E, EffectFlags> || std::same_as<E, EffectMechanics> || std::same_as<E, WorldPhase> ||
                 std::same_as<E, EffectRelationshipFilter> || std::same_as<E, UnitBehaviourFlags>;

template <BitSet E>
constexpr E operator|(E a, E b) {
    return E(int32_t(a) | int32_t(b));
}
template <BitSet E>
constexpr E operator&(E a, E b) {
    return E(int32_t(a) & int32_t(b));
}
template <BitSet E>
constexpr E operator~(E a) {
    return E(~int32_t(a));
}
template <BitSet E>
constexpr E& operator|=(E& a, E b) {
    return a = a | b;
}
template <BitSet E>
constexpr E& operator&=(E& a, E b) {
    return a = a & b;
}
/// Whether `set` has every bit of `flags`.
template <BitSet E>
constexpr bool HasFlag(E set, E flags) {
    return (set & flags) == flags;
}
template <BitSet E>
constexpr bool HasAnyFlag(E set, E flags) {
    return (set & flags) != E();
}

}  // namespace Vyx::Portable::Reference
