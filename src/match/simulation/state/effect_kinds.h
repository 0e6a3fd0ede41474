#pragma once

#include "base/collections.h"
#include "content/records/effects/effects.h"
#include "core/ordered_hash_set.h"
#include "match/simulation/state/customer_state.h"
#include "match/simulation/state/effect_state.h"

// The state classes of the effect kinds. The records of the same names say what each kind does.

namespace Qev::Qaz::Game::Simulation {

/// The geometry of a cast at a point, which composite effects hand on to their children.
struct PointCast {
    FVector2 sourcePos;
    FVector2 targetPos;
    FVector2 impactDirection;
};

/// The geometry of a cast on a unit, which composite effects hand on to their children.
struct TargetCast : IEffectOnPlayer {
    FVector2 sourcePos;
    FVector2 impactDirection;
};

struct ChanceEffect : EffectState<ChanceEffectRef> {
    /// Percent.
    FixedPoint chance;
};
struct ChanceEffectAtPoint final : ChanceEffect, PointCast {};
struct ChanceEffectOnTarget final : ChanceEffect, TargetCast {};

struct SetEffectAtPoint final : EffectState<SetEffectRef>, PointCast {};
struct SetEffectOnTarget final : EffectState<SetEffectRef>, TargetCast {};

struct FilterEffect final : EffectState<FilterEffectRef>, TargetCast {};

struct SearchEffect : EffectState<SearchEffectBaseRef>, IEffectInWorld {
    int32_t maxTargetCount = 0;
    int32_t childCount = 0;
};
struct SearchEffectAtPoint final : SearchEffect {};
struct SearchEffectOnTarget final : SearchEffect, IEffectOnPlayer {};

struct AuraEffect : SearchEffect {
    /// The units that were in range at the last update.
    OrderedCollections::OrderedHashSet<int32_t> visitedUnits;
};
struct AuraEffectAtPoint final : AuraEffect {};
struct AuraEffectOnTarget final : AuraEffect, IEffectOnPlayer {};

struct TriggerEffect : EffectState<TriggerEffectRef> {
    int32_t timesTriggered = 0;
    OrderedCollections::OrderedHashSet<int32_t> visitedEvents;
    /// The matches counted so far, by the id of the counting trigger.
    Base::Map<EntityRefId, int32_t> cachedTriggerCounters;
};
struct TriggerAtPointEffect final : TriggerEffect, PointCast {};
struct TriggerOnTargetEffect final : TriggerEffect, TargetCast {};

/// The progress of a periodic effect.
struct PeriodicProgress {
    /// The number of casts made so far.
    int32_t period = 0;
    int32_t periods = 0;
    FixedPoint interval;
};
struct PersistentAtPointEffect final : EffectState<PeriodicEffectRef>, PointCast, PeriodicProgress, IEffectInWorld {};
/// Its `pos` follows its target.
struct PersistentOnTargetEffect final : EffectState<PeriodicEffectRef>, TargetCast, PeriodicProgress, IEffectInWorld {};

/// No cast makes this state.
struct ConditionalEffect final : BasePlayerEffectState<ConditionalEffectRef> {
    bool isEffectActive = false;
};

bool MatchEffect(const QueryEffectRef& query, const EffectRef& target);

/// A state whose record selects other effects.
template <class TRef>
struct QueryEffectState : BasePlayerEffectState<TRef> {
    bool Match(const IEffectState& effect) const { return MatchEffect(*this->effectRef, effect.baseEffectRef()); }
};
struct DispelEffect final : QueryEffectState<DispelEffectRef> {};
struct ImmunityEffect final : QueryEffectState<ImmunityEffectRef> {
    /// Percent.
    FixedPoint resistChance;
};

struct ModifierEffect final : BasePlayerEffectState<ModifierEffectRef> {};
struct DummyEffect final : EffectState<DummyEffectRef>, IEffectInWorld {};
struct DummyPlayerEffect final : BasePlayerEffectState<DummyEffectRef>, IEffectInWorld {};
struct InstantDeathEffect final : BasePlayerEffectState<InstantDeathEffectRef>, IEffectInWorld {};

/// Its `pos` is where the new ware flies in from.
struct ReplaceWareEffect final : BasePlayerEffectState<ReplaceWareEffectRef>, IEffectInWorld {};
struct ReplaceByRandomWareEffect final : EffectState<ReplaceByRandomWareEffectRef>, IEffectInWorld {
    int32_t slotId = 0;
};
struct ReproduceWareEffect final : BasePlayerEffectState<ReproduceWareEffectRef> {
    /// The id of the copy; 0 when none was made.
    int32_t resultId = 0;
};
struct ChangeQualityEffect final : BasePlayerEffectState<ChangeQualityEffectRef> {};
struct SpawnHarmfulWareEffect final : BasePlayerEffectState<SpawnHarmfulWareEffectRef>, IEffectInWorld {};
struct MoveCasterWareToTargetSlotEffect final : BasePlayerEffectState<MoveCasterWareToTargetSlotEffectRef> {};
struct ProduceWareFromSpawnerEffect final : BasePlayerEffectState<ProduceWareFromSpawnerEffectRef> {};
struct DisplacedSlotPositionEffect final : BasePlayerEffectState<DisplacedSlotPositionEffectRef> {};
/// No cast makes this state: its record runs as an ordinary search.
struct SearchRandomEmptySlotEffect final : BasePlayerEffectState<SearchRandomEmptySlotEffectRef> {};

struct ConnectedSlotEffect final : BasePlayerEffectState<ConnectedSlotEffectRef> {
    static constexpr int32_t NoHead = -1;

    /// Where the ware stood when the effect was cast.
    int32_t slotId = 0;
    int32_t headUnitId = NoHead;
    /// The members of the group; only its head keeps them.
    OrderedCollections::OrderedHashSet<int32_t> connectedUnitIds;
    int32_t childCount = 0;
    /// How many copies of the child effect the ware should hold.
    int32_t count = 0;
};

struct AddCoinsEffect final : EffectState<AddCoinsEffectRef>, IEffectInWorld {
    int32_t coins = 0;

    bool HaveAmount() const;
    bool IsVisible(int32_t playerId) const override;
};
struct AdditionalIncomeEffect final : EffectState<AdditionalIncomeEffectRef>, IEffectInWorld {};
struct ChangeCustomerTimerEffect final : BasePlayerEffectState<ChangeCustomerTimerEffectRef> {};
struct ReplaceDesiredItemEffect final : BasePlayerEffectState<ReplaceDesiredItemEffectRef> {
    int32_t customerSlotId = 0;
    std::vector<CustomerOrderPart> templateBuyingData;
};
struct GiveCollectibleEffect final : BasePlayerEffectState<GiveCollectibleEffectRef> {
    FVector2 sourcePos;
};
struct TakeCollectibleEffect final : BasePlayerEffectState<TakeCollectibleEffectRef> {};

}  // namespace Qev::Qaz::Game::Simulation
