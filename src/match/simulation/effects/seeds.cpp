/*
 * Assigns fixed seeds to classes and derives cast ids from them. The table is built once, on first
 * use, and read by exact class name. CreateCastContext mixes a record's class seed with the unit,
 * the trigger and an extra seed, and DrawId turns the mix into an id. Child contexts keep the root
 * id of the cast and name the running effect as their parent, so a chain of effects can be
 * followed back to its start.
 */
#include "match/simulation/effects/seeds.h"

#include <limits>

#include "base/collections.h"
#include "content/records/effects/effect_ref.h"
#include "match/simulation/registration.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

// A class's seed follows from its position here, and every id in a match from these seeds. Add new classes at the end;
// names that no object has as its exact class only hold their places.
// clang-format off
constexpr std::string_view SeededClasses[] = {
    "AddCoinsEffectRef", "AdditionalIncomeEffectRef", "AuraOnCustomersEffectRef", "AuraOnSlotsEffectRef",
    "AuraOnWaresEffectRef", "AuraOnWaresInAreaEffectRef", "ChanceEffectRef", "ChangeCustomerTimerEffectRef",
    "ChangeQualityEffectRef", "ConditionalEffectRef", "ConnectedSlotEffectRef", "DispelEffectRef",
    "DisplacedSlotPositionEffectRef", "DummyEffectRef", "EffectRef", "FilterEffectRef", "GiveCollectibleEffectRef",
    "ImmunityEffectRef", "InstantDeathEffectRef", "ModifierEffectRef", "ModifyCustomerPriceMultiplierEffectRef",
    "ModifyCustomerTipsMultiplerEffectRef", "ModifyEffectStatEffectRef", "ModifyEffectTimeScaleEffectRef",
    "ModifyUnitBehaviourEffectRef", "ModifyUnitStatEffectRef", "MoveCasterWareToTargetSlotEffectRef",
    "PeriodicEffectRef", "ProduceWareFromSpawnerEffectRef", "QueryEffectRef", "ReplaceByRandomWareEffectRef",
    "ReplaceDesiredItemEffectRef", "ReplaceWareEffectRef", "ReproduceWareEffectRef", "SearchCustomersEffectRef",
    "SearchEffectBaseRef", "SearchPriorityByWarePriceRef", "SearchPriorityRef", "SearchRandomEmptySlotEffectRef",
    "SearchSlotIndexListRef", "SearchSlotsInAreaEffectRef", "SearchWaresEffectRef", "SearchWaresInAreaEffectRef",
    "SetEffectRef", "SlotPatternSearchEffectBaseRef", "SlotToWareEffectRef", "SpawnHarmfulWareEffectRef",
    "TakeCollectibleEffectRef", "TargetFilterSearchEffectRef", "TriggerEffectRef", "UnitRef", "WareRef",
    "WareToSlotEffectRef", "AddCoinsEffect", "AdditionalIncomeEffect", "AuraEffect", "AuraEffectAtPoint",
    "AuraEffectOnTarget", "BaseEffectState", "BasePlayerEffectState<T>", "ChanceEffect", "ChanceEffectAtPoint",
    "ChanceEffectOnTarget", "ChangeCustomerTimerEffect", "ChangeQualityEffect", "CollectibleCollectedEvent",
    "CollectibleRolledEvent", "ConditionalEffect", "ConnectedSlotEffect", "CustomerReputationChangeEvent",
    "CustomerServedEvent", "DispelEffect", "DisplacedSlotPositionEffect", "DummyEffect", "DummyPlayerEffect",
    "EffectResolvedOnTargetEvent", "EffectState<T>", "Event", "FilterEffect", "GiveCollectibleEffect",
    "IEffectOnPlayer", "IEffectState", "ImmunityEffect", "InstantDeathEffect", "ItemMergedInSlotEvent",
    "ITypedEffectState<T>", "ModifierEffect", "MoveCasterWareToTargetSlotEffect", "PersistentAtPointEffect",
    "PersistentOnTargetEffect", "ProduceWareFromSpawnerEffect", "QueryEffectState<T>", "ReplaceByRandomWareEffect",
    "ReplaceDesiredItemEffect", "ReplaceWareEffect", "ReproduceWareEffect", "SearchEffect", "SearchEffectAtPoint",
    "SearchEffectOnTarget", "SearchRandomEmptySlotEffect", "SetEffectAtPoint", "SetEffectOnTarget", "SlotTapEvent",
    "SpawnedTickedEvent", "SpawnerCreatedWareEvent", "SpawnerEvent", "SpawnerSkippedWareEvent",
    "SpawnHarmfulWareEffect", "StarAcquiredEvent", "TakeCollectibleEffect", "TriggerAtPointEffect", "TriggerEffect",
    "TriggerOnTargetEffect", "UnitDeathEvent", "WareSoldEvent",
};
// clang-format on

constexpr int64_t PositionMask = 3539;

// The function-local static is initialized on the first call, exactly once even if several threads
// arrive together.
const Base::Map<std::string_view, int64_t>& SeedsByName() {
    static const auto seeds = [] {
        // Part of the initializer, so the types are registered once and before the first lookup by
        // type name.
        RegisterMatchSimulationTypes();
        Base::Map<std::string_view, int64_t> byName;
        // The count before the insertion is the name's position, so the first names get 0 ^ 3539 =
        // 3539, 1 ^ 3539 = 3538 and 2 ^ 3539 = 3537. XOR with one fixed mask keeps different
        // positions different.
        for (const std::string_view name : SeededClasses) byName.Add(name, byName.count() ^ PositionMask);
        return byName;
    }();
    return seeds;
}

}  // namespace

// The result is dropped on purpose: the call is made for the building of the table, which then
// does not fall into a later lookup.
void TypesCache::EnsureCacheIsInitialized() { SeedsByName(); }

// The key is the reflected name, so a class that is renamed needs the same change in the table, at
// the same position.
int64_t TypesCache::GetSeed(const Base::Type& type) { return SeedsByName().At(type.name()); }

// The id is not negative, and the same seed gives the same id again. A 64-bit seed is squeezed
// into 31 bits, so different seeds can meet in one id.
int32_t DrawId(int64_t seed) { return Range(0, std::numeric_limits<int32_t>::max(), seed); }

CastContext CreateCastContext(const EffectRef* effectRef, int32_t unitId, int32_t playerIndex, EffectTrigger trigger,
                              int64_t additionalSeed) {
    // Tested before GetSeed, which needs the object itself to find its runtime class.
    if (!effectRef) throw Base::ArgumentNullException("effectRef");
    // The seed is that of the record's exact class, not of EffectRef. Casts that agree in class,
    // unit and trigger differ only by additionalSeed, so a caller that wants separate ids must
    // vary it.
    const int64_t castId =
        DrawId(CombineSeed(TypesCache::GetSeed(*effectRef), unitId, static_cast<int64_t>(trigger), additionalSeed));
    // A new cast has nothing above it, so it is its own root and parent.
    return {.playerIndex = playerIndex, .casterId = unitId, .rootInstanceId = castId, .parentInstanceId = castId};
}

// The caster, its player and the root pass down unchanged; only the parent becomes the running
// effect.
CastContext GetCastContextForChildEffect(const IEffectState& effect, int64_t seed) {
    return {effect.casterPlayerIndex, effect.casterId, effect.rootInstanceId, effect.instanceId, seed};
}

}  // namespace Qev::Qaz::Game::Simulation
