/*
 * Turns a search record into targets. The class of the record selects a searcher, which lists
 * candidates from a target or at a point; TargetSearch then orders them if a limit or a priority
 * calls for it, tests them one by one and hands the suitable ones to the sink until it declines.
 * The searchers hold no state of their own. The candidate list belongs to TargetSearch and is
 * refilled by each call, so a sink must not start another search on the same object.
 */
#include "match/simulation/effects/kinds/searchers.h"

#include "base/numeric.h"
#include "match/simulation/effects/seeds.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

class SearchPriorityByWarePrice final : public ISearchPriority {
    int32_t Evaluate(const IReadOnlyWorld& world, const SearchPriorityRef& priorityRef,
                     const UnitState& target) const override {
        const auto* ware = world.state().wareItems.Find(target.id);
        // Candidates can be slots or customers too; they rank as 0, level with a ware that sells
        // for nothing.
        if (!ware) return 0;
        const int32_t price = Base::ToInt32(world.GetBaseSellPrice(**ware).ToDouble());
        const bool inverted = Base::Deref(priorityRef.As<SearchPriorityByWarePriceRef>()).inverted;
        // Higher ranks come first, so the negated price puts cheap wares ahead: prices 10 and 30
        // become -10 and -30. The wrapping subtraction stays defined even for the lowest int32_t,
        // which has no positive counterpart.
        return inverted ? Base::WrappingSubtract(0, price) : price;
    }
};

/// A searcher for the records of one class. Unless it says otherwise, it finds the same from a target as at a point.
template <class TRef>
class SearchUnits : public IUnitSearcher {
public:
    using Record = TRef;

    // Casts the record to the class that the searcher was registered for, so that subclasses work
    // with typed fields. It is final, as is its counterpart below; subclasses override the private
    // hooks instead.
    void SearchAtPoint(const IReadOnlyWorld& world, const SearchEffectBaseRef& searchRef, Units& found) const final {
        AtPoint(world, Base::Deref(searchRef.As<TRef>()), found);
    }
    void SearchFromTarget(const IReadOnlyWorld& world, const SearchEffectBaseRef& searchRef, int32_t targetId,
                          Units& found) const final {
        FromTarget(world, Base::Deref(searchRef.As<TRef>()), targetId, found);
    }

private:
    virtual void AtPoint(const IReadOnlyWorld& world, const TRef& search, Units& found) const = 0;
    virtual void FromTarget(const IReadOnlyWorld& world, const TRef& search, int32_t, Units& found) const {
        AtPoint(world, search, found);
    }
};

class SearchCustomers final : public SearchUnits<SearchCustomersEffectRef> {
    void AtPoint(const IReadOnlyWorld& world, const Record& search, Units& found) const override {
        Search(world, search, std::nullopt, found);
    }
    void FromTarget(const IReadOnlyWorld& world, const Record& search, int32_t targetId, Units& found) const override {
        Search(world, search, world.TryFindCustomerSlotByUnitId(targetId), found);
    }

    // Without a place to start from, a search for neighbours finds nobody, while an unrestricted
    // one still finds every customer awaiting service. That covers searches at a point and targets
    // that are not at a customer place.
    static void Search(const IReadOnlyWorld& world, const Record& search, std::optional<int32_t> from, Units& found) {
        const auto& places = world.state().customerSlots;
        for (int32_t i = 0; i < Base::Count(places); ++i) {
            if (places[i].customerBehaviorMode != CustomerBehaviourMode::AwaitingService) continue;
            if (search.onlyNeighbours && !(from && EffectUtility::IsNeighbourCustomerSlot(*from, i))) continue;
            found.push_back(&world.GetUnit(places[i].unitId));
        }
    }
};

class SearchWares final : public SearchUnits<SearchWaresEffectRef> {
    void AtPoint(const IReadOnlyWorld& world, const Record&, Units& found) const override {
        for (const auto& [id, ware] : world.state().wareItems) found.push_back(&world.GetUnit(id));
    }
};

class SearchWaresInArea final : public SearchUnits<SearchWaresInAreaEffectRef> {
    void AtPoint(const IReadOnlyWorld&, const Record&, Units&) const override {
        // The pattern is laid around the slot of a target, so a bare point gives it nothing to
        // start from.
        throw Base::NotSupportedException("Can't search wares in area at point");
    }
    void FromTarget(const IReadOnlyWorld& world, const Record& search, int32_t targetId, Units& found) const override {
        const FieldSlot* core = world.TryFindSlotByUnitId(targetId);
        if (core) EffectUtility::GetWareUnitsBySlotsPattern(world, *core, search.slots, found);
    }
};

class SearchSlotsInArea final : public SearchUnits<SearchSlotsInAreaEffectRef> {
    void AtPoint(const IReadOnlyWorld&, const Record&, Units&) const override {
        throw Base::NotSupportedException("Can't search slots in area at point");
    }
    void FromTarget(const IReadOnlyWorld& world, const Record& search, int32_t targetId, Units& found) const override {
        const FieldSlot* core = world.TryFindSlotByUnitId(targetId);
        if (core) EffectUtility::GetSlotUnitsByPattern(world, *core, search.slots, found);
    }
};

class SearchSlotIndexList final : public SearchUnits<SearchSlotIndexListRef> {
    void AtPoint(const IReadOnlyWorld& world, const Record& search, Units& found) const override {
        // Candidates keep the order of the record's list, and an index listed twice is found
        // twice. When wares are wanted, slots without one are passed over.
        for (const int32_t slotId : search.slotIndices) {
            const FieldSlot& slot = world.GetSlot(slotId);
            if (!search.searchWares) {
                found.push_back(&world.GetUnit(slot.unitId));
            } else if (slot.wareState) {
                found.push_back(&world.GetUnit(slot.wareState->id));
            }
        }
    }
};

class SearchEmptySlots final : public SearchUnits<SearchRandomEmptySlotEffectRef> {
    void AtPoint(const IReadOnlyWorld& world, const Record& search, Units& found) const override {
        if (!search.entireFieldAllowed) return;
        for (const FieldSlot* slot : world.GetEmptyBuildingSlots()) found.push_back(&world.GetUnit(slot->unitId));
    }
    /// The slots of the pattern count whether they are empty or not.
    void FromTarget(const IReadOnlyWorld& world, const Record& search, int32_t targetId, Units& found) const override {
        // Three steps, each tried only if the one before found nothing: the pattern, then the
        // empty slots of the whole field if allowed, then the target itself, provided that it
        // belongs to a slot. The checks look at the list as a whole, so it has to be empty on
        // entry.
        const FieldSlot* core = world.TryFindSlotByUnitId(targetId);
        if (core) EffectUtility::GetSlotUnitsByPattern(world, *core, search.prioritySlotPattern, found);
        if (found.empty()) AtPoint(world, search, found);
        if (found.empty() && core && search.targetSelfIfNoEmpty) found.push_back(&world.GetUnit(targetId));
    }
};

// Offers the target itself as the sole candidate, which leaves the decision to the filters of the
// record. At a point there is no unit to test, so nothing is found.
class TargetFilterSearch final : public SearchUnits<TargetFilterSearchEffectRef> {
    void AtPoint(const IReadOnlyWorld&, const Record&, Units&) const override {}
    void FromTarget(const IReadOnlyWorld& world, const Record&, int32_t targetId, Units& found) const override {
        found.push_back(&world.GetUnit(targetId));
    }
};

template <class... TSearchers>
void RegisterSearchers(FuncVisitor<SearchEffectBaseRef, std::shared_ptr<const IUnitSearcher>>& registry) {
    (registry.Register<typename TSearchers::Record>(std::make_shared<TSearchers>()), ...);
}

/// Whether the unit has the child effect from another source, at no higher tier.
bool AlreadyHasChildEffect(const UnitState& unit, const SearchEffect& search) {
    // Effects that this very search instance cast do not count, so a repeated search can reach the
    // same unit again even if its record forbids stacking.
    return std::ranges::any_of(unit.effects, [&](const auto& other) {
        return other->parentInstanceId != search.instanceId &&
               EffectUtility::CheckOtherEffectIsWorse(*other, search.effectRef->childEffect, search.spawnParameters);
    });
}

// The caster is recognised by unit id, while its side comes from the team of the casting player.
// The test for an existing child effect runs only for records that cannot stack.
bool IsSuitableTarget(const IReadOnlyWorld& world, const SearchEffect& search, const UnitState& unit) {
    const SearchEffectBaseRef& record = *search.effectRef;
    const uint8_t casterTeam = Base::At(world.players(), search.casterPlayerIndex).teamIndex;
    return unit.activity == UnitActivity::Alive && !unit.Has(UnitBehaviourFlags::Immaterial) &&
           EffectUtility::MatchRelationshipFilter(unit.teamIndex, casterTeam, record.searchRelationship,
                                                  unit.id == search.casterId) &&
           EffectUtility::CheckEffectFilters(world, record.searchFilters.Required(), unit) &&
           (record.canStack || !AlreadyHasChildEffect(unit, search));
}

}  // namespace

// Each record class is tied to one shared searcher here. A new searcher has to be added to this
// list, or its records will not lead to it.
TargetSearch::TargetSearch() {
    _searchPriorityResolver.Register<SearchPriorityByWarePriceRef>(std::make_shared<SearchPriorityByWarePrice>());
    RegisterSearchers<SearchCustomers, SearchWares, SearchWaresInArea, SearchSlotsInArea, SearchSlotIndexList,
                      SearchEmptySlots, TargetFilterSearch>(_searchResolver);
}

void TargetSearch::ForEachTarget(const IReadOnlyWorld& world, const SearchEffect& search, TargetSink sink) {
    const SearchEffectBaseRef& record = *search.effectRef;
    const auto searcher = _searchResolver.Visit(record);
    // The candidates are taken before the first is handed over, a slot among them if it is empty now. A target's
    // cast only adds an effect, which starts in a later pass, so no slot fills or empties while they are walked.
    _candidates.clear();
    if (const IEffectOnPlayer* onUnit = search.onPlayer()) {
        searcher->SearchFromTarget(world, record, onUnit->targetId, _candidates);
    } else {
        searcher->SearchAtPoint(world, record, _candidates);
    }

    // With a limit, the natural order would favour the same candidates every time, so they are
    // drawn. Without a limit or a priority the order is left as the searcher gave it.
    if (search.maxTargetCount > 0 || record.searchPriority) Shuffle(world, search);
    for (const UnitState* candidate : _candidates) {
        // The sink alone decides when enough targets were taken; the limit is not counted here.
        // Unsuitable candidates never reach it and so use up none of its places.
        if (IsSuitableTarget(world, search, *candidate) && !sink(*candidate)) return;
    }
}

void TargetSearch::Shuffle(const IReadOnlyWorld& world, const SearchEffect& search) {
    const SearchPriorityRef* priorityRef = search.effectRef->searchPriority;
    const auto priority = priorityRef ? _searchPriorityResolver.Visit(*priorityRef) : nullptr;
    // The same instance at the same simulation time gets the same order again, which keeps the
    // simulation repeatable; a later time gives a new draw.
    const int64_t seed = CombineSeed(search.instanceId, world.state().timestampSimMS);

    std::vector<std::pair<FixedPoint, const UnitState*>> keyed;
    for (const UnitState* candidate : _candidates) {
        const FixedPoint rank = priority ? priority->Evaluate(world, *priorityRef, *candidate) : 0;
        // Ranks are whole numbers and the draw lies between 0 and 1, so it settles the order among
        // equals: ranks 30, 30 and 10 might become 30.2, 30.7 and 10.9, which puts the second
        // candidate first. Each draw is seeded with the candidate's position in the list, so a
        // change to a searcher's natural order also changes the outcome.
        keyed.emplace_back(rank + Range(FixedPoint(0), FixedPoint(1), CombineSeed(seed, Base::Count(keyed))),
                           candidate);
    }
    // Stable, so that candidates whose keys are equal stay in their natural order.
    std::ranges::stable_sort(keyed, [](const auto& a, const auto& b) { return a.first > b.first; });
    // There is one key for each candidate, so the sorted units overwrite the list exactly.
    std::ranges::transform(keyed, _candidates.begin(), [](const auto& entry) { return entry.second; });
}

}  // namespace Qev::Qaz::Game::Simulation
