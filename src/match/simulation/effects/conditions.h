#pragma once

#include "match/simulation/contract/func_visitor.h"
#include "match/simulation/state/effect_kinds.h"
#include "match/simulation/world/read_only_world.h"

// No cast makes a conditional effect, so no match evaluates these conditions.

namespace Qev::Qaz::Game::Simulation::EffectConditions {

/// Decides whether the conditions of one record class hold for a conditional effect.
class IEffectCondition {
public:
    virtual ~IEffectCondition() = default;
    virtual bool EvaluateCondition(const IReadOnlyWorld& world, const ConditionalEffect& effect,
                                   const EffectConditionRef& conditionRef) const = 0;
};

/// Finds the provider of a condition record.
class IEffectConditionResolver {
public:
    virtual ~IEffectConditionResolver() = default;
    virtual const IEffectCondition& GetCondition(const EffectConditionRef& conditionRef) const = 0;
};

/// A provider that takes only records of class `TRef`.
template <class TRef>
class TypedEffectConditionProvider : public IEffectCondition {
public:
    bool EvaluateCondition(const IReadOnlyWorld& world, const ConditionalEffect& effect,
                           const EffectConditionRef& conditionRef) const final {
        if (const auto* typed = conditionRef.As<TRef>()) return TypedEvaluateCondition(world, effect, *typed);
        throw Base::Exception(Base::Format("Invalid condition ref type. {0}  Expected {1} recieved {2}",
                                           conditionRef.id, Base::TypeOf<TRef>().name(), conditionRef.className()));
    }

private:
    virtual bool TypedEvaluateCondition(const IReadOnlyWorld& world, const ConditionalEffect& effect,
                                        const TRef& conditionRef) const = 0;
};

/// Holds when any or all of its sub-conditions do, and asks no more of them than it must.
class AggregateEffectConditionProvider final : public TypedEffectConditionProvider<AggregateEffectConditionRef> {
public:
    explicit AggregateEffectConditionProvider(const IEffectConditionResolver& conditionResolver)
        : _conditionResolver(conditionResolver) {}

private:
    bool TypedEvaluateCondition(const IReadOnlyWorld& world, const ConditionalEffect& effect,
                                const AggregateEffectConditionRef& conditionRef) const override;

    const IEffectConditionResolver& _conditionResolver;
};

class EffectConditionResolver final : public IEffectConditionResolver {
public:
    EffectConditionResolver();
    EffectConditionResolver(const EffectConditionResolver&) = delete;
    EffectConditionResolver& operator=(const EffectConditionResolver&) = delete;

    const IEffectCondition& GetCondition(const EffectConditionRef& conditionRef) const override;

private:
    AggregateEffectConditionProvider _aggregate{*this};
    FuncVisitor<EffectConditionRef, const IEffectCondition*> _providerMap;
};

}  // namespace Qev::Qaz::Game::Simulation::EffectConditions
