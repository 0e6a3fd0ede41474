/*
 * Evaluates a condition record by sending it to the provider registered for its class. The
 * aggregate provider joins sub-conditions by any or all and goes back to the resolver for each
 * one, so an aggregate can hold further aggregates.
 */
#include "match/simulation/effects/conditions.h"

namespace Qev::Qaz::Game::Simulation::EffectConditions {

bool AggregateEffectConditionProvider::TypedEvaluateCondition(const IReadOnlyWorld& world,
                                                              const ConditionalEffect& effect,
                                                              const AggregateEffectConditionRef& conditionRef) const {
    const auto holds = [&](const EffectConditionRef* part) {
        return _conditionResolver.GetCondition(Base::Deref(part)).EvaluateCondition(world, effect, *part);
    };
    // Both stop at the first part that settles the answer. With no sub-conditions, ANY gives false
    // and ALL gives true.
    if (conditionRef.mode == AggregateConditionMode::ANY) return std::ranges::any_of(conditionRef.subConditions, holds);
    if (conditionRef.mode == AggregateConditionMode::ALL) return std::ranges::all_of(conditionRef.subConditions, holds);
    throw Base::Exception(Base::Format("Evaluator missing for aggregate condition mode {0}", conditionRef.mode));
}

EffectConditionResolver::EffectConditionResolver() { _providerMap.Register<AggregateEffectConditionRef>(&_aggregate); }

const IEffectCondition& EffectConditionResolver::GetCondition(const EffectConditionRef& conditionRef) const {
    return *_providerMap.Visit(conditionRef);
}

}  // namespace Qev::Qaz::Game::Simulation::EffectConditions
