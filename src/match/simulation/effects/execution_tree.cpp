/*
 * Decides whose strength and modifiers an effect works with. The first effect added under a root
 * id stores its spawn parameters and a copy of its caster's modifiers in the world state; later
 * effects of that root share the record by reference count, and removing the last one drops it.
 * The getters choose between the caster as it is now and that record. Further down, modifier
 * records become values with their formulas already evaluated, and a query folds the ones whose
 * tag selects an effect.
 */
#include "match/simulation/effects/execution_tree.h"

#include "content/records/effects/modifier_effects.h"
#include "match/simulation/effects/expression_evaluator.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

void AddTimeScale(CommonModifier& result, const EffectTimeScaleModifier& modifier) {
    result.timeScale = FixedPoint::Max(result.timeScale + modifier.timeScaleCoef, 0);
}

}  // namespace

void EffectExecutionTree::OnEffectAdded(const IEffectState& effect) {
    auto& records = _world.state().effectExecutionRecords;
    // Only the first effect of a root fills the record, so children added later still see what the
    // caster had at that moment.
    if (!records.ContainsKey(effect.rootInstanceId)) {
        auto record = std::make_shared<EffectExecutionState>();
        record->cachedSpawnParameters = effect.spawnParameters;
        record->cachedCasterModifiers = _world.GetUnit(effect.casterId).modifiers;
        records.Add(effect.rootInstanceId, std::move(record));
    }
    ++records.At(effect.rootInstanceId)->refCount;
}

// A root without a record is ignored. With three effects on one root, the first two removals only
// lower the count and the third erases the record.
void EffectExecutionTree::OnEffectRemoved(const IEffectState& effect) {
    auto& records = _world.state().effectExecutionRecords;
    const auto* record = records.Find(effect.rootInstanceId);
    if (record && --(*record)->refCount == 0) records.Remove(effect.rootInstanceId);
}

SpawnParameters EffectExecutionTree::GetSpawnParameters(const IEffectState& effect) const {
    const UnitState* caster = DecidingCaster(effect, EffectFlags::UseActualCasterStats);
    return caster ? caster->spawnParameters : RecordOf(effect.rootInstanceId).cachedSpawnParameters;
}

const std::vector<IModifier>& EffectExecutionTree::GetModifiers(const IEffectState& effect) const {
    const UnitState* caster = DecidingCaster(effect, EffectFlags::UseActualCasterModifiers);
    return caster ? caster->modifiers : RecordOf(effect.rootInstanceId).cachedCasterModifiers;
}

SpawnParameters EffectExecutionTree::GetSpawnParameters(const EffectRef& effectRef, const CastContext& context) const {
    const UnitState* caster = DecidingCaster(effectRef, context, EffectFlags::UseActualCasterStats);
    return caster ? caster->spawnParameters : RecordOf(context.rootInstanceId).cachedSpawnParameters;
}

// The reference points into the caster or the cast's record, so use it before either can change or
// go away.
const std::vector<IModifier>& EffectExecutionTree::GetModifiers(const EffectRef& effectRef,
                                                                const CastContext& context) const {
    const UnitState* caster = DecidingCaster(effectRef, context, EffectFlags::UseActualCasterModifiers);
    return caster ? caster->modifiers : RecordOf(context.rootInstanceId).cachedCasterModifiers;
}

const EffectExecutionState& EffectExecutionTree::RecordOf(int64_t rootInstanceId) const {
    return *_world.state().effectExecutionRecords.At(rootInstanceId);
}

// A caster that has left the world gives null even with the flag set, which sends the getters to
// the record.
const UnitState* EffectExecutionTree::DecidingCaster(const IEffectState& effect, EffectFlags preferCaster) const {
    return HasAnyFlag(effect.baseEffectRef().flags, preferCaster) ? _world.TryGetUnit(effect.casterId) : nullptr;
}

const UnitState* EffectExecutionTree::DecidingCaster(const EffectRef& effectRef, const CastContext& context,
                                                     EffectFlags preferCaster) const {
    const UnitState* caster = _world.TryGetUnit(context.casterId);
    const bool hasRecord = _world.state().effectExecutionRecords.ContainsKey(context.rootInstanceId);
    if (!caster && !hasRecord) {
        throw Base::Exception(
            Base::Format("Can't resolve spawn parameters: neither caster or root effect exist for effect {0} and "
                         "context casterId:{1} rootEffectId:{2} parentId:{3}",
                         effectRef.id, context.casterId, context.rootInstanceId, context.parentInstanceId));
    }
    // Without a record, as for a root that is not yet added, the caster decides whatever the flags
    // say, and the check above ensures that it exists. With a record, the caster decides only if
    // flagged and still present.
    return !hasRecord || HasAnyFlag(effectRef.flags, preferCaster) ? caster : nullptr;
}

IModifier ResolveModifier(const IReadOnlyWorld& world, int32_t playerIndex, const ModifierEffectRef& modRef,
                          SpawnParameters spawnParameters) {
    const auto evaluate = [&](const std::string& formula) {
        return world.evaluator().Eval(playerIndex, formula, spawnParameters);
    };
    if (const auto* ref = dynamic_cast<const ModifyEffectTimeScaleEffectRef*>(&modRef)) {
        return EffectTimeScaleModifier{{ref}, FixedPoint(ref->timeScaleCoef)};
    }
    if (const auto* ref = dynamic_cast<const ModifyUnitBehaviourEffectRef*>(&modRef)) {
        return UnitBehaviourModifier{{ref}};
    }
    if (const auto* ref = dynamic_cast<const ModifyCustomerPriceMultiplierEffectRef*>(&modRef)) {
        // Both parts are bonuses on top of 1 and multiply: a fixed 0.2 and a formula result of 0.5
        // give 1.2 * 1.5 = 1.8. An empty formula is not evaluated.
        float coef = ref->fixedMultiplier + 1.0f;
        if (!ref->variableMultiplier.empty()) coef *= evaluate(ref->variableMultiplier) + 1.0f;
        return ModifyCustomerPriceMultiplier{{ref}, FixedPoint(coef)};
    }
    if (const auto* ref = dynamic_cast<const ModifyCustomerTipsMultiplerEffectRef*>(&modRef)) {
        // Unlike the price multiplier, the formula's result is stored as it is, with no 1 added.
        return ModifyCustomerTipsMultiplier{{ref}, FixedPoint(evaluate(ref->bonusPercent))};
    }
    throw Base::NotSupportedException(Base::Format("Unhandled mod {0} of type {1}", modRef.id, ClassNameOf(modRef)));
}

bool ModifiesEffect(const IModifier& modifier, const EffectRef& effectRef) {
    const auto* modRef = std::visit([](const auto& any) -> const EffectRef* { return any.effectRef; }, modifier);
    // A modifier whose record is not of this kind selects no effect at all.
    const auto* selector = dynamic_cast<const ModifyEffectStatEffectRef*>(modRef);
    return selector && Base::Contains(effectRef.tags, selector->effectTag);
}

// The scale starts at 1, which is the result when no modifier selects the effect. The query keeps
// a pointer to the tree, so the tree must outlive it.
EffectModifierQueryVariants::EffectModifierQueryVariants(const IEffectExecutionTree& tree)
    : commonQuery(EffectModifierQuery(tree, CommonModifier{}).Accumulate(&AddTimeScale)) {}

}  // namespace Qev::Qaz::Game::Simulation
