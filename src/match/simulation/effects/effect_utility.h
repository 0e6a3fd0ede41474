#pragma once

#include <span>
#include <vector>

#include "match/simulation/effects/consumable_refusal.h"
#include "match/simulation/world/read_only_world.h"

namespace Qev::Qaz::Game::Simulation {
struct TriggerEffect;
}

/// The tests and lookups that effect kinds and searchers share.
namespace Qev::Qaz::Game::Simulation::EffectUtility {

/// The caster and target for the child effect when the event fires the trigger, else nothing. Counts the matches of
/// counting triggers in `effect`.
std::optional<CapturedCastContext> IsTriggered(const IReadOnlyWorld& world, TriggerEffect& effect,
                                               const EffectTriggerRef* triggerRef, const Event& event);
void CaptureEventUnit(int32_t unitId, CaptureEventContextOption option, CapturedCastContext& context);
bool IsWareValidForTrigger(const MergeAdjasentSlotTriggerRef& triggerRef, const WareRef& mergedItem);

/// Whether the unit passes every filter; with `disableFiltersForAbsenceOfUnits`, every filter that stays in force when
/// a search has run out of targets.
bool CheckEffectFilters(const IReadOnlyWorld& world, std::span<const BaseSearchFilter* const> filters,
                        const UnitState& unit, bool disableFiltersForAbsenceOfUnits = false);
/// The filter's test, before its `invert`.
bool CheckEffectFilter(const IReadOnlyWorld& world, const UnitState& unit, const BaseSearchFilter* filter);
/// The unit itself when it is a ware, the ware in it when it is a slot, else null.
const WareState* FindTargetAsWare(const IReadOnlyWorld& world, const UnitState& unit);
bool MatchRelationshipFilter(uint8_t team1, uint8_t team2, EffectRelationshipFilter filter, bool isSelf);

/// The first effect of this record on the unit, or null.
std::shared_ptr<IEffectState> FindEffect(const UnitState& unit, const EffectRef* effectRef);
/// Whether `other` runs the same record at no higher tier.
bool CheckOtherEffectIsWorse(const IEffectState& other, const EffectRef* newEffectRef, SpawnParameters newSpawn);

struct PeriodsReached {
    int32_t period = 0;
    bool isFinished = false;
};
/// How many casts a periodic effect owes after `elapsedTime`.
PeriodsReached UpdatePersistent(FixedPoint elapsedTime, FixedPoint interval, bool startsImmediately,
                                int32_t totalPeriods);

/// Whether the consumable may be used on the unit; 0 stands for no target.
bool CheckConsumable(const ConsumableRef& consumable, const IReadOnlyWorld& world, int32_t targetUnitId);

/// `CheckConsumable`, and then whether its effect would change anything.
ConsumableRefusal RefuseConsumable(const ConsumableRef& consumable, const IReadOnlyWorld& world, int32_t targetUnitId);

/// The slot `x` to the right of and then `y` above a slot, or `NoSlot` when the walk leaves the board.
int32_t GetNearSlot(const IReadOnlyWorld& world, int32_t slotId, int32_t x, int32_t y);

/// These three append to `units`, so that a search that runs in every step can reuse one list.
using Units = std::vector<const UnitState*>;
void GetSlotUnitsByPattern(const IReadOnlyWorld& world, const FieldSlot& core, std::span<const int32_t> pattern,
                           Units& units);
void GetWareUnitsBySlotsPattern(const IReadOnlyWorld& world, const FieldSlot& core, std::span<const int32_t> pattern,
                                Units& units);
void GetAllWareInSlotUnits(const IReadOnlyWorld& world, int32_t playerIndex, Units& units);

/// Place 0 neighbours every place, and no two others are neighbours.
inline bool IsNeighbourCustomerSlot(int32_t a, int32_t b) { return a == 0 || b == 0; }

struct LimitedValue {
    FixedPoint value;
    FixedPoint limit;
};
/// Sums values by group and then over the groups. Each sum is capped by the greatest limit among its terms.
template <class TItems, class TKeyOf, class TValueOf, class TLimitOf>
LimitedValue CalculateGroupedValue(const TItems& items, TKeyOf keyOf, TValueOf valueOf, TLimitOf limitOf) {
    const auto add = [](LimitedValue& sum, FixedPoint value, FixedPoint limit) {
        sum = {sum.value + value, FixedPoint::Max(sum.limit, limit)};
    };
    Base::Map<std::decay_t<decltype(keyOf(*std::begin(items)))>, LimitedValue> groups;
    for (const auto& item : items) add(groups[keyOf(item)], valueOf(item), limitOf(item));

    LimitedValue total;
    for (const auto& [key, group] : groups) add(total, FixedPoint::Min(group.value, group.limit), group.limit);
    return {FixedPoint::Min(total.value, total.limit), total.limit};
}

}  // namespace Qev::Qaz::Game::Simulation::EffectUtility
