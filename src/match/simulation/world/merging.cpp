/*
 * Decides whether one ware may be dropped on another and carries the drop out. Each check goes
 * through a chain that ends in the ability chosen by the merge rules of one of the two wares; the
 * dragged ware's rules are asked first, the target's second. World::Merge acts on the resulting
 * status: it merges by an ability, moves the ware, or does nothing. The default ability leads back
 * into World::MergeByRecipe, while the devouring one removes the dragged ware and casts an effect
 * on the target.
 */
#include "match/simulation/world/merging.h"

#include "base/numeric.h"
#include "content/database/required.h"
#include "content/records/shop_records.h"
#include "match/simulation/effects/casting.h"
#include "match/simulation/world/event_utility.h"
#include "match/simulation/world/world.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

using Status = WareMergeValidationStatus;

constexpr int32_t DevourSeed = 1337;

// Compares record addresses in either order. Both members must match, so a pair of A and A fits
// only two wares of kind A, not A with B.
bool IsPair(const auto* first, const auto* second, const auto* a, const auto* b) {
    return (first == a && second == b) || (first == b && second == a);
}

// Searches the owner's list alone, so swapping the arguments can change the answer. The first
// match wins.
const WareRecipeRef* FindRecipe(const WareRef& owner, const WareRef& partner) {
    for (const WareRecipeRef* recipe : owner.suitableRecipes) {
        if (IsPair(Base::Deref(recipe).ingredient1, recipe->ingredient2, &owner, &partner)) return recipe;
    }
    return nullptr;
}

// Gives null both for a ware without merge rules and for rules of another class, since a
// dynamic_cast of null is null.
const WareDevourMergeRulesRef* DevourRulesOf(const WareState& ware) {
    return dynamic_cast<const WareDevourMergeRulesRef*>(ware.wareRef->mergeAbility);
}

/// A chain of checks on a drop. The first that fails decides the result.
class WareMergeValidators {
public:
    WareMergeValidators(const FieldSlot& from, const FieldSlot& to, bool withInfo)
        : _from(from), _to(to), _withInfo(withInfo) {}

    WareMergeValidators& NotNull() {
        // Has to run before the checks that follow it in a chain, because HasSuitableRecipe and
        // AbilityAllow dereference both wares.
        if (_result.hasError || (_from.wareState && _to.wareState)) return *this;
        Fail(Status::IsNull, "Slots are null or empty;");
        // Appended after Fail, which overwrites the message.
        if (_withInfo)
            _result.errorMessage += Base::Format(" fromBuilding={0}; toBuilding={1}", Ware(_from), Ware(_to));
        return *this;
    }

    WareMergeValidators& NotEqualsSlot() {
        // Passes the current status on, which is still Ok here, so a drop on its own slot shows
        // only in `hasError`. That is why World::Merge tests the flag as well as the status.
        if (!_result.hasError && _from.id == _to.id) Fail(_result.status, "Building must be from different slots;");
        return *this;
    }

    WareMergeValidators& HasSuitableRecipe() {
        if (!_result.hasError && !FindRecipe(*_to.wareState->wareRef, *_from.wareState->wareRef)) {
            Fail(Status::NoSuitableRecipe, "Can't grade up building: it is already reached max grade;");
        }
        return *this;
    }

    WareMergeValidators& AbilityAllow(const WareMergeAbilityApplicator& applicator, bool toRules) {
        if (_result.hasError) return *this;
        const WareState& ware = *(toRules ? _to : _from).wareState;
        // Replaces the whole result with the ability's verdict, which may hold a refusing status
        // without an error.
        _result = applicator.Get(ware.wareRef->mergeAbility).CanMerge(_from, _to, _withInfo);
        return *this;
    }

    // The reference points into the chain object. The callers return by value, so the result is
    // copied before the temporary chain is gone.
    const WareMergeValidationResult& result() const { return _result; }

private:
    static std::string Ware(const FieldSlot& slot) {
        return slot.wareState ? Base::TypeOf<WareState>().fullName() : "";
    }

    void Fail(Status status, std::string_view reason) {
        _result.hasError = true;
        _result.status = status;
        if (_withInfo)
            _result.errorMessage = Base::Format("{0} fromSlotId={1}; toSlotId={2};", reason, _from.id, _to.id);
    }

    const FieldSlot& _from;
    const FieldSlot& _to;
    bool _withInfo;
    WareMergeValidationResult _result;
};

}  // namespace

WareMergeValidationResult WareMergeDefaultAbility::CanMerge(const FieldSlot& from, const FieldSlot& to,
                                                            bool withInfo) const {
    return WareMergeValidators(from, to, withInfo).NotNull().HasSuitableRecipe().result();
}

void WareMergeDefaultAbility::Merge(int32_t playerId, int32_t idFrom, int32_t idTo) {
    _world.MergeByRecipe(playerId, idFrom, idTo);
}

WareMergeValidationResult WareMergeDevourAnythingAbility::CanMerge(const FieldSlot& from, const FieldSlot& to,
                                                                   bool) const {
    if (!to.wareState) return {.status = Status::IsNull};
    // The devouring rules are read from the target, whichever ware's rules led here. A devourer
    // dragged onto an ordinary ware therefore gets NoSuitableRecipe, and World::Merge goes on to
    // the target's rules. The dragged ware is looked at only when the target devours.
    const bool devours = DevourRulesOf(*to.wareState) &&
                         !_world.GetUnit(Base::Deref(from.wareState).id).Has(UnitBehaviourFlags::Indestructable);
    return {.status = devours ? Status::Ok : Status::NoSuitableRecipe};
}

void WareMergeDevourAnythingAbility::Merge(int32_t playerId, int32_t idFrom, int32_t idTo) {
    // The dragged ware goes whether or not there is an effect to cast; the target stays in its
    // slot.
    _world.CleanupSlot(idFrom);
    const FieldSlot& slot = _world.GetSlot(idTo);
    const auto* rules = DevourRulesOf(Base::Deref(slot.wareState));
    if (!rules || !rules->effectOnDevour) return;
    // The clock is part of the seed, so a later devour between the same two slots starts from
    // different input.
    CastOnSelf(_world, rules->effectOnDevour, _world.GetUnit(slot.wareState->id), playerId, slot.position,
               CombineSeed32(idFrom, idTo, _world.now(), DevourSeed));
}

WareMergeAbilityApplicator::WareMergeAbilityApplicator(World& world)
    : _defaultAbility(std::make_unique<WareMergeDefaultAbility>(world)) {
    // The key is the record class. A further kind of merge rules needs its own entry here, or Get
    // answers with the default ability.
    _abilities.Add(&Base::TypeOf<WareDevourMergeRulesRef>(), std::make_shared<WareMergeDevourAnythingAbility>(world));
}

IWareMergeAbility& WareMergeAbilityApplicator::Get(const WareMergeRulesRef* mergeRulesRef) const {
    const auto* ability = mergeRulesRef ? _abilities.Find(&Base::RuntimeTypeOf(*mergeRulesRef)) : nullptr;
    return ability ? **ability : *_defaultAbility;
}

WareMergeValidationResult World::CheckMerge(int32_t idFrom, int32_t idTo, bool withInfo, bool useToWareRules) const {
    const FieldSlot& from = *_worldState->slots.At(idFrom);
    const FieldSlot& to = *_worldState->slots.At(idTo);
    // The order matters: the ability reads both wares, so empty slots have to be ruled out first.
    // `useToWareRules` selects whose rules give the verdict.
    return WareMergeValidators(from, to, withInfo)
        .NotNull()
        .NotEqualsSlot()
        .AbilityAllow(_mergeApplicator, useToWareRules)
        .result();
}

bool World::CanMerge(int32_t, int32_t idFrom, int32_t idTo) const {
    // One side's consent is enough, and the target's rules are consulted only if the dragged
    // ware's rules report an error.
    return !CheckMerge(idFrom, idTo, false, false).hasError || !CheckMerge(idFrom, idTo, false, true).hasError;
}

WareMergeValidationResult World::CanMergeInfo(int32_t, int32_t idFrom, int32_t idTo) const {
    WareMergeValidationResult byDragged = CheckMerge(idFrom, idTo, true, false);
    if (!byDragged.hasError) return byDragged;
    WareMergeValidationResult byTarget = CheckMerge(idFrom, idTo, true, true);
    // When both sides refuse, the caller gets the message of the dragged ware's check.
    return byTarget.hasError ? byDragged : byTarget;
}

void World::Merge(int32_t playerIndex, int32_t idFrom, int32_t idTo) {
    const auto mergeByRulesOf = [&](int32_t slotId) {
        // Reads the ware without a null check, so it may be called only after a CheckMerge that
        // found both slots filled.
        _mergeApplicator.Get(GetSlot(slotId).wareState->wareRef->mergeAbility).Merge(playerIndex, idFrom, idTo);
    };
    const WareMergeValidationResult byDragged = CheckMerge(idFrom, idTo, false, false);
    switch (byDragged.status) {
        case Status::Ok:
            if (!byDragged.hasError) mergeByRulesOf(idFrom);
            break;
        case Status::IsNull: MoveItem(idFrom, idTo); break;
        case Status::NoSuitableRecipe:
            // This status can come only from an ability, so by now both slots are known to be
            // filled and different.
            if (CheckMerge(idFrom, idTo, false, true).status == Status::Ok) mergeByRulesOf(idTo);
            break;
    }
}

int32_t World::chargesCount() const {
    if (_mission.disableCharges) return 0;
    return ChargesAfter(Base::At(players(), 0).statistics->mergeCount);
}

int32_t World::ChargesAfter(int32_t mergeCount) const {
    // Counts up to the configured number and then starts again at zero. With 3 charges, merge
    // counts 0, 1, 2, 3, 4 give 0, 1, 2, 3, 0.
    return Base::Remainder(mergeCount, _config.enchantmentChargesCount + 1);
}

World::MergeGrade World::GradeOfMerge(const WareState& dragged, const WareState& target, int32_t earlierMerges) const {
    MergeGrade grade{.quality = _config.wareCommonQuality};
    // With charges disabled the quality rules are skipped altogether, so the result has common
    // quality and no start effect.
    if (_mission.disableCharges) return grade;

    // Expects the count before the current merge. With 3 charges, the fourth merge sees 3 earlier
    // ones and is charged, and so is the eighth, which sees 7.
    const bool isCharged = ChargesAfter(earlierMerges) == _config.enchantmentChargesCount;
    // The loop does not stop at a match, so the last fitting rule decides. Without one, the common
    // quality stays.
    for (const WareQualityMergeRuleRef* rule : _reference->GetAll<WareQualityMergeRuleRef>()) {
        if (!IsPair(rule->source1, rule->source2, dragged.wareQualityRef, target.wareQualityRef)) continue;
        grade = isCharged ? MergeGrade{rule->resultCharged, rule->chargedStartEffect}
                          : MergeGrade{rule->resultDefault, rule->defaultStartEffect};
    }
    return grade;
}

void World::MergeByRecipe(int32_t playerIndex, int32_t idFrom, int32_t idTo) {
    // Both references are read again after the slots have changed, which relies on ware records
    // staying listed for a while after a merge.
    const WareState& dragged = Base::Deref(GetSlot(idFrom).wareState);
    const WareState& target = Base::Deref(GetSlot(idTo).wareState);
    const WareRecipeRef* recipe = FindRecipe(*dragged.wareRef, *target.wareRef);
    if (!recipe) {
        throw Base::InvalidOperationException(
            Base::Format("Ware {0} does not list its recipe with {1}", dragged.wareRef->id, target.wareRef->id));
    }
    const WareRef& result = Required(*recipe, &WareRecipeRef::result);

    GameStatisticsForPlayer& statistics = *GetPlayer(playerIndex).statistics;
    // Taken before the counter goes up; afterwards the charged merge would come one merge too
    // early.
    const MergeGrade grade = GradeOfMerge(dragged, target, statistics.mergeCount);
    ++statistics.mergeCount;
    ++statistics.mergedItemsTear2Count[result.tier];
    CleanupSlot(idFrom);
    EventUtility::OnWareMergedInSlot(*this, dragged.id, target.id, idTo, &result);

    WareState& merged = CreateWareInSlot(playerIndex, idTo, &result, grade.quality, {grade.startEffect});
    ++merged.mergeTier;
    merged.wasMerged = true;
    UnitState& unit = GetUnit(merged.id);
    // The merged ware inherits the target's spawn time, so its age continues from the target and
    // not from the dragged ware or the moment of merging.
    unit.timestampSpawnMs = GetUnit(target.id).timestampSpawnMs;
    if (result.mergeEffectRef) CastOnSelf(*this, result.mergeEffectRef, unit, playerIndex, unit.position, 0);
}

}  // namespace Qev::Qaz::Game::Simulation
