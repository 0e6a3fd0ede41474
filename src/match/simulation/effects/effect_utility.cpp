/*
 * Answers questions about effects for the rest of the simulation without changing the world, apart
 * from the counters that trigger matching keeps in the trigger effect. An event goes through a
 * matcher that finds the trigger's class, tests it and collects the units to pass on. Search
 * filters are tested one class at a time, with inversion applied outside the test, and both
 * triggers and consumables rely on them. Consumables are checked first by their own filters and
 * then by whether their effect would find work. Slot helpers walk the links between board slots to
 * turn patterns into units.
 */
#include "match/simulation/effects/effect_utility.h"

#include "base/numeric.h"
#include "content/database/required.h"
#include "content/records/board/wares.h"
#include "content/records/effects/control_effects.h"
#include "content/records/effects/search_effects.h"
#include "content/records/effects/shop_effects.h"
#include "content/records/effects/ware_effects.h"
#include "content/records/shop_records.h"
#include "match/simulation/effects/execution_tree.h"
#include "match/simulation/effects/expression_evaluator.h"
#include "match/simulation/state/effect_kinds.h"

namespace Qev::Qaz::Game::Simulation::EffectUtility {
namespace {

/// Tries the triggers of one trigger effect against one event.
class TriggerMatcher {
public:
    // The captured context starts as the effect's own caster and target, and a trigger that
    // matches may replace either. An effect that is not on a unit has target 0.
    TriggerMatcher(const IReadOnlyWorld& world, TriggerEffect& effect, const Event& event)
        : _world(world), _effect(effect), _event(event) {
        const auto* onUnit = effect.onPlayer();
        _targetId = onUnit ? onUnit->targetId : 0;
        _captured = {effect.casterId, _targetId};
    }

    const CapturedCastContext& captured() const { return _captured; }

    // The `Try` calls run in order until one recognises the trigger's class and sets the outcome.
    // An empty outcome therefore means an unknown trigger class, which throws, while a known
    // trigger that does not match returns false. A new trigger class needs its own `Try` line and
    // a `Test` overload.
    bool Matches(const EffectTriggerRef* trigger) {
        std::optional<bool> outcome;
        Try<OnUnitDeathTriggerRef, UnitDeathEvent>(trigger, outcome);
        Try<SubtriggerCounterTriggerRef, Event>(trigger, outcome);
        Try<WareSlotTappedTriggerRef, SlotTapEvent>(trigger, outcome);
        Try<MergeSlotTriggerRef, ItemMergedInSlotEvent>(trigger, outcome);
        Try<MergeAdjasentSlotTriggerRef, ItemMergedInSlotEvent>(trigger, outcome);
        Try<SpawnerTickedTriggerRef, SpawnedTickedEvent>(trigger, outcome);
        Try<SpawnerCreatedWareTriggerRef, SpawnerCreatedWareEvent>(trigger, outcome);
        Try<StarAcquiredTriggerRef, StarAcquiredEvent>(trigger, outcome);
        Try<WareSoldTriggerRef, WareSoldEvent>(trigger, outcome);
        Try<EffectResolvedOnTargetTriggerRef, EffectResolvedOnTargetEvent>(trigger, outcome);
        if (outcome) return *outcome;
        throw Base::NotSupportedException(
            Base::Format("Unhandled trigger {0}", Base::RuntimeTypeOf(Base::Deref(trigger)).fullName()));
    }

private:
    /// Gives the outcome when the trigger is a `TTrigger`, which watches events of class `TEvent`.
    template <class TTrigger, class TEvent>
    void Try(const EffectTriggerRef* trigger, std::optional<bool>& outcome) {
        const auto* typed = outcome ? nullptr : dynamic_cast<const TTrigger*>(trigger);
        if (!typed) return;
        const auto* event = dynamic_cast<const TEvent*>(&_event);
        // An event of another class still sets the outcome, to false, so the trigger counts as
        // handled and does not reach the throw in `Matches`.
        outcome = event && Test(*typed, *event);
    }

    // Returns true so that it can end a chain of `&&`: units are captured only after the tests
    // before it have passed.
    bool Capture(int32_t unitId, CaptureEventContextOption option) {
        CaptureEventUnit(unitId, option, _captured);
        return true;
    }

    /// An event can outlive its units, and a unit that is gone passes nothing.
    bool Passes(int32_t unitId, std::span<const BaseSearchFilter* const> filters) const {
        const UnitState* unit = _world.TryGetUnit(unitId);
        return unit && CheckEffectFilters(_world, filters, *unit);
    }

    bool Test(const OnUnitDeathTriggerRef& trigger, const UnitDeathEvent& event) {
        // The trigger watches the unit that carries the effect, so the deaths of others are
        // ignored.
        return event.unitId == _targetId && Capture(event.unitId, trigger.captureDeadUnitAs);
    }

    bool Test(const SubtriggerCounterTriggerRef& trigger, const Event&) {
        // The inner trigger is matched first, and only its matches are counted. Whatever it
        // captured stays in the context when this trigger fires.
        if (!Matches(trigger.subTriggers)) return false;
        const SpawnParameters spawn = _world.effectTree().GetSpawnParameters(_effect);
        // The count is evaluated anew at each match, with the effect's spawn parameters, so it may
        // differ from one match to the next.
        const int32_t every = Base::ToInt32(_world.evaluator().Eval(_effect.casterPlayerIndex, trigger.count, spawn));
        // The counter lives in the effect under the trigger's id, so it outlasts this matcher.
        // With a count of 3, matches 1 and 2 return false, and matches 3 and 6 return true. A
        // count of 0 never fires, though its matches are still counted.
        const int32_t matches = ++_effect.cachedTriggerCounters[trigger.id];
        return every != 0 && matches % every == 0;
    }

    bool Test(const WareSlotTappedTriggerRef&, const SlotTapEvent& event) const {
        // The effect must sit on a ware, and the tap must be on the slot which that ware names as
        // its own.
        const auto* ware = _world.state().wareItems.Find(_targetId);
        return ware && (*ware)->slotId == event.slotId;
    }

    bool Test(const MergeSlotTriggerRef& trigger, const ItemMergedInSlotEvent& event) {
        // The result is the ware that lies in the slot now, not one carried by the event. If the
        // slot has been emptied since, the trigger does not match.
        const auto& result = _world.GetSlot(event.slotId).wareState;
        return result && Passes(event.fromUnitId, trigger.fromUnitFilters) &&
               Passes(event.toUnitId, trigger.toUnitFilters) && Passes(result->id, trigger.resultUnitFilters) &&
               Capture(result->id, trigger.captureResultUnitAs);
    }

    bool Test(const MergeAdjasentSlotTriggerRef& trigger, const ItemMergedInSlotEvent& event) const {
        // Adjacency is measured from the slot of the effect's target. A target that is not on the
        // board has no neighbours and cannot match.
        const FieldSlot* slot = _world.TryFindSlotByUnitId(_targetId);
        if (!slot) return false;
        const auto& point = _world.levelManager().GetSlotData(slot->id);
        const bool adjacent = Base::Contains(point.lineNeighbours, event.slotId) ||
                              (trigger.allowDiagonal && Base::Contains(point.diagonalNeighbours, event.slotId));
        return adjacent && IsWareValidForTrigger(trigger, Base::Deref(event.producedWare));
    }

    static bool Test(const SpawnerTickedTriggerRef& trigger, const SpawnedTickedEvent& event) {
        const auto& indices = trigger.relevantSpawnerIndices;
        // A null list accepts every spawner, while a list that is present but empty accepts none.
        return indices.isNull() || Base::Contains(indices, event.spawnerIndex);
    }

    bool Test(const SpawnerCreatedWareTriggerRef& trigger, const SpawnerCreatedWareEvent& event) {
        return Passes(event.resultUnitId, trigger.filters.Required()) &&
               Capture(event.resultUnitId, trigger.captureResultUnitAs);
    }

    static bool Test(const StarAcquiredTriggerRef&, const StarAcquiredEvent&) { return true; }

    bool Test(const WareSoldTriggerRef& trigger, const WareSoldEvent& event) {
        // The buyer is whoever holds the customer slot now. The slot is read even when
        // `triggeredByOthers` makes the buyer irrelevant, so the event must name an existing slot.
        const int32_t buyerId = Base::At(_world.state().customerSlots, event.customerSlotId).unitId;
        return (trigger.triggeredByOthers || buyerId == _effect.casterId) &&
               Capture(event.soldUnitId, trigger.captureWareAs);
    }

    bool Test(const EffectResolvedOnTargetTriggerRef& trigger, const EffectResolvedOnTargetEvent& event) {
        // The caster is captured before the target. If both options name the same side of the
        // context, the target's unit is the one that remains.
        return MatchEffect(Base::Deref(trigger.effectQuery), *event.effectRef) &&
               Capture(event.casterUnitId, trigger.captureCasterAs) &&
               Capture(event.targetUnitId, trigger.captureTargetAs);
    }

    const IReadOnlyWorld& _world;
    TriggerEffect& _effect;
    const Event& _event;
    int32_t _targetId;
    CapturedCastContext _captured;
};

template <class TPredicate>
bool HasEffect(const UnitState& unit, TPredicate matches) {
    return std::ranges::any_of(unit.effects, [&](const auto& effect) { return matches(effect->baseEffectRef()); });
}

bool PassesFilter(const IReadOnlyWorld& world, const UnitState& unit, const BaseSearchFilter* filter) {
    // The test has to come before `invert` is read, because it throws for a null filter.
    const bool outcome = CheckEffectFilter(world, unit, filter);
    return outcome != filter->invert;
}

// An empty `And` group passes and an empty `Or` group fails. Each sub-filter applies its own
// `invert` here, and the group's own `invert` is applied by the caller. Unlike
// `CheckEffectFilters`, a group stops at the first sub-filter that decides it.
bool PassesGroup(const IReadOnlyWorld& world, const UnitState& unit, const SearchFilterGroupSearchFilter& group) {
    const auto passes = [&](const BaseSearchFilter* filter) { return PassesFilter(world, unit, filter); };
    if (group.operation == GroupOperation::And) return std::ranges::all_of(group.subFilterRefs.Required(), passes);
    return group.operation == GroupOperation::Or && std::ranges::any_of(group.subFilterRefs.Required(), passes);
}

bool PassesLifetime(const IReadOnlyWorld& world, const UnitState& unit, const UnitLifetimeSearchFilter& filter) {
    const int32_t ageMS = Base::WrappingSubtract(world.state().timestampSimMS, unit.timestampSpawnMs);
    // Turns milliseconds into seconds, the unit of the filter's lifetime: an age of 1500 gives
    // 1.5.
    const double age = ageMS * 10000.0 * 1e-7;
    // Both comparisons are strict, so an age equal to the lifetime passes neither way before
    // `invert` is applied.
    return filter.moreThan ? age > double{filter.lifetime} : age < double{filter.lifetime};
}

bool PassesQuality(const WareState* ware, const WareQualitySearchFilter& filter) {
    // Qualities are ranked by price multiplier, not by their `next` and `prev` links. A unit
    // without a ware fails here, and so passes an inverted filter.
    return ware && ware->wareQualityRef->priceMultiplier >= Base::Deref(filter.thresholdQuality).priceMultiplier;
}

bool PassesTier(const WareState* ware, const WareTierSearchFilter& filter) {
    // `PassesFilter` flips this result too, so a unit without a ware passes an inverted filter.
    // With a threshold of 3, tier 3 gives true when not inverted; when inverted, 3 > 3 gives
    // false, which the flip turns into a pass.
    if (!ware) return false;
    // The threshold itself passes both ways: the inverted filter means "at most".
    return filter.invert ? ware->wareRef->tier > filter.thresholdTier : ware->wareRef->tier >= filter.thresholdTier;
}

/// Visits the slots of a pattern, in its order.
template <class TVisit>
void ForEachNearSlot(const IReadOnlyWorld& world, const FieldSlot& core, std::span<const int32_t> pattern,
                     TVisit visit) {
    // The pattern is a flat list of x, y pairs and must have an even length: {0, 1, 1, 0} means
    // the slot above and then the slot to the right. Offsets that lead off the board are skipped,
    // and a repeated offset is visited again.
    for (int32_t i = 0; i < Base::Count(pattern); i += 2) {
        const int32_t slotId = GetNearSlot(world, core.id, pattern[i], Base::At(pattern, i + 1));
        if (slotId != NoSlot) visit(world.GetSlot(slotId));
    }
}

}  // namespace

// Takes the effect as mutable because counting triggers advance their counters in it. Asking twice
// about one event therefore counts it twice.
std::optional<CapturedCastContext> IsTriggered(const IReadOnlyWorld& world, TriggerEffect& effect,
                                               const EffectTriggerRef* triggerRef, const Event& event) {
    TriggerMatcher matcher(world, effect, event);
    if (!matcher.Matches(triggerRef)) return std::nullopt;
    return matcher.captured();
}

// `None` leaves the context as it was, so the side it already holds is kept.
void CaptureEventUnit(int32_t unitId, CaptureEventContextOption option, CapturedCastContext& context) {
    if (option == CaptureEventContextOption::Target) {
        context.targetUnitId = unitId;
    } else if (option == CaptureEventContextOption::Caster) {
        context.casterUnitId = unitId;
    } else if (option != CaptureEventContextOption::None) {
        throw Base::NotSupportedException(Base::Format("Unhandled enum {0} {1}", "CaptureEventContextOption", option));
    }
}

bool IsWareValidForTrigger(const MergeAdjasentSlotTriggerRef& triggerRef, const WareRef& mergedItem) {
    const auto& accepted = triggerRef.acceptedWareCategories;
    // The ignored list is checked first and wins over the accepted list when a category is in
    // both.
    if (Base::Contains(triggerRef.ignoredWareCategories, mergedItem.category)) return false;
    // An empty accepted list admits every category that is not ignored.
    if (!accepted.empty() && !Base::Contains(accepted, mergedItem.category)) return false;
    if (mergedItem.tier < triggerRef.minAcceptedTier) return false;
    // A maximum of 0 means no upper limit. With a minimum of 2 and a maximum of 0, tier 1 is
    // refused and tiers 2 and up are accepted.
    return triggerRef.maxAcceptedTier == 0 || mergedItem.tier <= triggerRef.maxAcceptedTier;
}

bool CheckEffectFilters(const IReadOnlyWorld& world, std::span<const BaseSearchFilter* const> filters,
                        const UnitState& unit, bool disableFiltersForAbsenceOfUnits) {
    // No early exit: a broken filter shows itself whatever the ones before it said.
    bool passes = true;
    for (const BaseSearchFilter* filter : filters) {
        // With the flag set, only filters marked `isEnabledIfNoMoreTargets` count. If none is
        // marked, the unit passes.
        if (disableFiltersForAbsenceOfUnits && !Base::Deref(filter).isEnabledIfNoMoreTargets) continue;
        passes &= PassesFilter(world, unit, filter);
    }
    return passes;
}

// Gives the raw answer of one filter and leaves its `invert` to `PassesFilter`; only the tier test
// looks at `invert` itself. Code that calls this directly must apply the inversion. A null filter
// fails every cast and ends at the throw below, as does a filter class with no branch here.
bool CheckEffectFilter(const IReadOnlyWorld& world, const UnitState& unit, const BaseSearchFilter* filter) {
    if (const auto* byTag = dynamic_cast<const ContainsEffectTagSearchFilter*>(filter)) {
        return HasEffect(unit, [&](const EffectRef& effect) { return Base::Contains(effect.tags, byTag->tag); });
    }
    if (const auto* byMechanic = dynamic_cast<const ContainsEffectMechanicSearchFilter*>(filter)) {
        return HasEffect(unit, [&](const EffectRef& effect) { return effect.mechanic == byMechanic->effectMechanic; });
    }
    if (const auto* byEffect = dynamic_cast<const ContainsEffectSearchFilter*>(filter)) {
        // Matches the very record by address, unlike the tag and mechanic tests above, which
        // accept any record that shares the trait.
        return FindEffect(unit, byEffect->effectRef) != nullptr;
    }
    if (const auto* byUnit = dynamic_cast<const ContainsUnitsSearchFilter*>(filter)) {
        return Base::Contains(byUnit->unitIds.Required(), unit.unitRef);
    }
    if (const auto* byTags = dynamic_cast<const ContainsUnitTagsSearchFilter*>(filter)) {
        // Content that leaves a unit's tags null is broken, like a filter without its own list.
        return std::ranges::any_of(byTags->tags.Required(),
                                   [&](auto& tag) { return Base::Contains(unit.unitRef->tags.Required(), tag); });
    }
    if (const auto* byBehaviour = dynamic_cast<const ContainsUnitBehaviourSearchFilter*>(filter)) {
        return unit.Has(byBehaviour->behaviourFlag);
    }
    if (const auto* group = dynamic_cast<const SearchFilterGroupSearchFilter*>(filter)) {
        return PassesGroup(world, unit, *group);
    }
    if (const auto* byAge = dynamic_cast<const UnitLifetimeSearchFilter*>(filter)) {
        return PassesLifetime(world, unit, *byAge);
    }
    if (const auto* byQuality = dynamic_cast<const WareQualitySearchFilter*>(filter)) {
        return PassesQuality(FindTargetAsWare(world, unit), *byQuality);
    }
    if (const auto* byTier = dynamic_cast<const WareTierSearchFilter*>(filter)) {
        return PassesTier(FindTargetAsWare(world, unit), *byTier);
    }
    throw Base::NotImplementedException(filter ? Base::Format("Search filter {0} states no test", filter->id)
                                               : "A search filter is missing");
}

const WareState* FindTargetAsWare(const IReadOnlyWorld& world, const UnitState& unit) {
    // The unit may be a ware itself, or the unit of a board slot, in which case the ware lying in
    // that slot is meant. An empty slot, or a unit that is neither, gives null.
    if (const auto* ware = world.state().wareItems.Find(unit.id)) return ware->get();
    const FieldSlot* slot = world.TryFindSlotByUnitId(unit.id);
    return slot ? slot->wareState.get() : nullptr;
}

bool MatchRelationshipFilter(uint8_t team1, uint8_t team2, EffectRelationshipFilter filter, bool isSelf) {
    using enum EffectRelationshipFilter;
    // Exclusion of self is decided first, so it holds even when the filter also has `All`.
    if (isSelf && HasAnyFlag(filter, ExcludeSelf)) return false;
    return HasAnyFlag(filter, All) || HasAnyFlag(filter, team1 == team2 ? Ally : Enemy);
}

std::shared_ptr<IEffectState> FindEffect(const UnitState& unit, const EffectRef* effectRef) {
    for (const auto& effect : unit.effects) {
        // Records are compared by address, and the first match in the unit's order is returned.
        if (&effect->baseEffectRef() == effectRef) return effect;
    }
    return nullptr;
}

bool CheckOtherEffectIsWorse(const IEffectState& other, const EffectRef* newEffectRef, SpawnParameters newSpawn) {
    // Copies are comparable only when they come from the same record. Equal spawn parameters count
    // as worse, so a new copy does not have to be stronger than the old one.
    return &other.baseEffectRef() == newEffectRef && other.spawnParameters <= newSpawn;
}

// Returns the number of periods reached since the start, not those of this step. With an interval
// of 2, a total of 3 and an immediate start, elapsed time 4 gives 2 + 1 = 3, unfinished. Elapsed
// time 6 gives 3 + 1 = 4, finished, and 10 gives the same because the total caps it.
PeriodsReached UpdatePersistent(FixedPoint elapsedTime, FixedPoint interval, bool startsImmediately,
                                int32_t totalPeriods) {
    if (elapsedTime < 0) throw Base::ArgumentException(Base::Format("Invalid value {0}", elapsedTime), "elapsedTime");
    if (interval <= 0) throw Base::ArgumentException(Base::Format("Invalid value {0}", interval), "interval");

    const int32_t passed = (elapsedTime / interval).ToInt32();
    // A total of 0 or less sets no limit, so the effect never finishes by periods.
    const bool isFinished = totalPeriods > 0 && passed >= totalPeriods;
    return {Base::WrappingAdd(isFinished ? totalPeriods : passed, startsImmediately ? 1 : 0), isFinished};
}

bool CheckConsumable(const ConsumableRef& consumable, const IReadOnlyWorld& world, int32_t targetUnitId) {
    bool allowed = true;
    for (const ConsumableFilterRef* filter : consumable.filters) {
        if (const auto* only = dynamic_cast<const ConsumableUnitFilter*>(filter)) {
            // Unit id 0 means that there is no target, and a filter that demands certain units
            // then refuses at once.
            if (targetUnitId == 0) return false;
            allowed &= Base::Contains(only->units, world.GetUnit(targetUnitId).unitRef);
        } else if (const auto* room = dynamic_cast<const ConsumableEmptySlotsFilter*>(filter)) {
            allowed &= Base::Count(world.GetEmptyBuildingSlots()) >= room->minCount;
        } else if (const auto* except = dynamic_cast<const NotConsumableUnitFilter*>(filter)) {
            if (targetUnitId == 0) return true;
            allowed &= !Base::Contains(except->units, world.GetUnit(targetUnitId).unitRef);
        }
    }
    return allowed;
}

namespace {

// Declared ahead because a set asks this about its parts, and a part may itself be a set.
bool HasWorkFor(const EffectRef& effect, const IReadOnlyWorld& world, int32_t targetUnitId);

/// A search over every ware of the match, resolved at a point or redirected to one from a target.
bool FindsAnyWare(const SearchWaresEffectRef& search, const IReadOnlyWorld& world) {
    // The caster is taken to be player 0, the same player for whom `CanChangePatience` evaluates
    // its expressions.
    const uint8_t casterTeam = Base::At(world.players(), 0).teamIndex;
    return std::ranges::any_of(world.state().wareItems, [&](const auto& entry) {
        const UnitState& unit = world.GetUnit(entry.first);
        // The ware must be alive and material before relationship and filters are tried. Self is
        // passed as false, so an `ExcludeSelf` flag rules out nothing here.
        return unit.activity == UnitActivity::Alive && !unit.Has(UnitBehaviourFlags::Immaterial) &&
               MatchRelationshipFilter(unit.teamIndex, casterTeam, search.searchRelationship, false) &&
               CheckEffectFilters(world, search.searchFilters.Required(), unit);
    });
}

bool CanChangeQuality(const ChangeQualityEffectRef& change, const IReadOnlyWorld& world, int32_t targetUnitId) {
    // The id may be 0 or belong to a unit that is gone, so its presence is checked before the unit
    // is fetched.
    const UnitState* unit = world.state().units.ContainsKey(targetUnitId) ? &world.GetUnit(targetUnitId) : nullptr;
    const WareState* ware = unit ? FindTargetAsWare(world, *unit) : nullptr;
    if (!ware) return false;
    const WareQualityRef& quality = Base::Deref(ware->wareQualityRef);
    // Only the sign of the delta matters: +1 and +3 both need just one further quality above. A
    // delta of 0 never has work.
    return change.orderDelta > 0 ? quality.next != nullptr : change.orderDelta < 0 && quality.prev != nullptr;
}

/// Giving back patience needs a customer who waits for a ware and has lost some; taking it away needs one who waits.
bool CanChangePatience(const ChangeCustomerTimerEffectRef& change, const IReadOnlyWorld& world, int32_t targetUnitId) {
    const std::optional<int32_t> place = world.TryFindCustomerSlotByUnitId(targetUnitId);
    // A target that holds no customer slot has no patience to change.
    if (!place) return false;
    const CustomerSlotState& slot = Base::At(world.state().customerSlots, *place);
    if (!slot.isAwaiting()) return false;
    const float share = world.evaluator().Eval(0, change.percent) / 100.0f;
    const float offset = world.evaluator().Eval(0, change.offset);
    // The percentage is of the slot's threshold time. With a threshold of 40, 25 percent and an
    // offset of 2, the result is 2 + 10 = 12, which has work only if some time has elapsed. An
    // offset of -12 gives -2, which has work even at zero elapsed time. A result of exactly 0 has
    // none.
    const float given = offset + slot.thresholdTime.ToFloat() * share;
    return given < 0 || (given > 0 && slot.elapsedTime.ToFloat() > 0);
}

/// A set acts when one of its parts does; a part that only shows something counts only in a set of nothing else.
bool SetHasWork(const SetEffectRef& set, const IReadOnlyWorld& world, int32_t targetUnitId) {
    bool hasPartThatActs = false;
    for (const EffectRef* part : set.effectRefs) {
        // Null parts and dummies are passed over without counting as parts that act.
        if (!part || part->Is<DummyEffectRef>()) continue;
        if (HasWorkFor(*part, world, targetUnitId)) return true;
        hasPartThatActs = true;
    }
    // Reached when no part has work. A set of a dummy and a quality change that cannot go further
    // gives false, while a set of dummies alone, or an empty one, gives true.
    return !hasPartThatActs;
}

bool HasWorkFor(const EffectRef& effect, const IReadOnlyWorld& world, int32_t targetUnitId) {
    // The listed kinds are checked against the state of the world, and any other kind falls
    // through to true at the end. A consumable is thus refused only when its effect is known to
    // find nothing.
    if (const auto* set = effect.As<SetEffectRef>()) return SetHasWork(*set, world, targetUnitId);
    if (const auto* change = effect.As<ChangeQualityEffectRef>()) return CanChangeQuality(*change, world, targetUnitId);
    if (const auto* change = effect.As<ChangeCustomerTimerEffectRef>()) {
        return CanChangePatience(*change, world, targetUnitId);
    }
    // Its subclasses search around a target or the target alone, and are left to act.
    if (typeid(effect) == typeid(SearchWaresEffectRef)) {
        return FindsAnyWare(static_cast<const SearchWaresEffectRef&>(effect), world);
    }
    return true;
}

/// The change of quality that the effect, or a part of its set, makes.
const ChangeQualityEffectRef* QualityChangeOf(const EffectRef& effect) {
    if (const auto* change = effect.As<ChangeQualityEffectRef>()) return change;
    if (const auto* set = effect.As<SetEffectRef>()) {
        // Searches depth first through nested sets and returns the first change found, so later
        // ones in the same set are not considered.
        for (const EffectRef* part : set->effectRefs) {
            if (const ChangeQualityEffectRef* change = part ? QualityChangeOf(*part) : nullptr) return change;
        }
    }
    return nullptr;
}

bool CanChangeAnyQuality(const ChangeQualityEffectRef& change, const IReadOnlyWorld& world) {
    return std::ranges::any_of(world.state().wareItems, [&](const auto& entry) {
        // Wares whose unit is not alive are left out, since one of them could otherwise hide that
        // nothing can be improved.
        return world.GetUnit(entry.first).activity == UnitActivity::Alive &&
               CanChangeQuality(change, world, entry.first);
    });
}

// Repeats the room test of `CheckConsumable`, which reports only that some filter refused, to
// learn whether room was a cause.
bool LacksRoom(const ConsumableRef& consumable, const IReadOnlyWorld& world) {
    return std::ranges::any_of(consumable.filters, [&](const ConsumableFilterRef* filter) {
        const auto* room = dynamic_cast<const ConsumableEmptySlotsFilter*>(filter);
        return room && Base::Count(world.GetEmptyBuildingSlots()) < room->minCount;
    });
}

}  // namespace

ConsumableRefusal RefuseConsumable(const ConsumableRef& consumable, const IReadOnlyWorld& world, int32_t targetUnitId) {
    using enum ConsumableRefusal;
    // When both the target and the room are wrong, the lack of room is the reason given.
    if (!CheckConsumable(consumable, world, targetUnitId)) return LacksRoom(consumable, world) ? NoRoom : WrongTarget;
    const EffectRef& effect = Required(consumable, &ConsumableRef::effect);
    if (HasWorkFor(effect, world, targetUnitId)) return None;
    const ChangeQualityEffectRef* change = QualityChangeOf(effect);
    // If the target's quality is already at its end but another ware could still change, the
    // answer is `NothingToActOn`; only when no living ware could change is it `NoWareToImprove`.
    // An effect without a quality change gives `NothingToActOn`.
    return change && !CanChangeAnyQuality(*change, world) ? NoWareToImprove : NothingToActOn;
}

// Walks one link at a time, first along x and then along y: (2, -1) goes right twice and then down
// once. A missing slot on the way ends the walk with `NoSlot`, even if a slot exists at the far
// end, so on a board with gaps the order of the axes matters.
int32_t GetNearSlot(const IReadOnlyWorld& world, int32_t slotId, int32_t x, int32_t y) {
    const ILevelManager& level = world.levelManager();
    for (; x > 0 && slotId != NoSlot; --x) slotId = level.GetSlotData(slotId).right;
    for (; x < 0 && slotId != NoSlot; ++x) slotId = level.GetSlotData(slotId).left;
    for (; y > 0 && slotId != NoSlot; --y) slotId = level.GetSlotData(slotId).top;
    for (; y < 0 && slotId != NoSlot; ++y) slotId = level.GetSlotData(slotId).bottom;
    return slotId;
}

// Appends the units of the slots themselves, whether or not a ware lies in them. The list is not
// cleared first, so a caller can gather several patterns into it.
void GetSlotUnitsByPattern(const IReadOnlyWorld& world, const FieldSlot& core, std::span<const int32_t> pattern,
                           Units& units) {
    ForEachNearSlot(world, core, pattern, [&](const FieldSlot& slot) { units.push_back(&world.GetUnit(slot.unitId)); });
}

void GetWareUnitsBySlotsPattern(const IReadOnlyWorld& world, const FieldSlot& core, std::span<const int32_t> pattern,
                                Units& units) {
    ForEachNearSlot(world, core, pattern, [&](const FieldSlot& slot) {
        // Takes the unit of the ware rather than that of the slot, and skips empty slots.
        if (slot.wareState) units.push_back(&world.GetUnit(slot.wareState->id));
    });
}

void GetAllWareInSlotUnits(const IReadOnlyWorld& world, int32_t playerIndex, Units& units) {
    for (const auto& [id, ware] : world.state().wareItems) {
        // Wares that are not in a slot are left out, even if they belong to the player.
        if (ware->isInSlot && ware->playerIndex == playerIndex) units.push_back(&world.GetUnit(id));
    }
}

}  // namespace Qev::Qaz::Game::Simulation::EffectUtility
