#pragma once

#include <functional>
#include <vector>

#include "match/simulation/world/writable_world.h"

namespace Qev::Qaz::Game::Simulation {

/// Tells the strength and the modifiers of an effect: those its cast began with, or, when the record asks for it, those
/// that its caster has now.
class IEffectExecutionTree {
public:
    virtual ~IEffectExecutionTree() = default;

    virtual SpawnParameters GetSpawnParameters(const IEffectState& effect) const = 0;
    virtual const std::vector<IModifier>& GetModifiers(const IEffectState& effect) const = 0;

    /// The same for a record that is about to be cast.
    virtual SpawnParameters GetSpawnParameters(const EffectRef& effectRef, const CastContext& context) const = 0;
    virtual const std::vector<IModifier>& GetModifiers(const EffectRef& effectRef,
                                                       const CastContext& context) const = 0;
};

/// Keeps one execution record in the world state for each cast that still has an effect.
class EffectExecutionTree final : public IEffectExecutionTree {
public:
    explicit EffectExecutionTree(IWorld& world) : _world(world) {}

    void OnEffectAdded(const IEffectState& effect);
    void OnEffectRemoved(const IEffectState& effect);

    SpawnParameters GetSpawnParameters(const IEffectState& effect) const override;
    const std::vector<IModifier>& GetModifiers(const IEffectState& effect) const override;
    SpawnParameters GetSpawnParameters(const EffectRef& effectRef, const CastContext& context) const override;
    const std::vector<IModifier>& GetModifiers(const EffectRef& effectRef, const CastContext& context) const override;

private:
    const EffectExecutionState& RecordOf(int64_t rootInstanceId) const;
    /// The caster when it decides, null when the cast's record does.
    const UnitState* DecidingCaster(const IEffectState& effect, EffectFlags preferCaster) const;
    const UnitState* DecidingCaster(const EffectRef& effectRef, const CastContext& context,
                                    EffectFlags preferCaster) const;

    IWorld& _world;
};

/// Works out the formulas of a modifier record.
IModifier ResolveModifier(const IReadOnlyWorld& world, int32_t playerIndex, const ModifierEffectRef& modRef,
                          SpawnParameters spawnParameters);

/// Whether the modifier is one of effects, and selects effects of this record by its tag.
bool ModifiesEffect(const IModifier& modifier, const EffectRef& effectRef);

/// Folds into one value those modifiers of an effect's caster that select the effect.
template <class TResult>
class EffectModifierQuery {
public:
    EffectModifierQuery(const IEffectExecutionTree& tree, TResult start) : _tree(&tree), _start(start) {}

    /// A new query that first folds in the modifiers of one class, and then does what this one does.
    template <class TModifier>
    EffectModifierQuery Accumulate(void (*handler)(TResult&, const TModifier&)) const {
        EffectModifierQuery extended = *this;
        extended._folds.emplace(extended._folds.begin(), [handler](TResult& result, const IModifier& modifier) {
            if (const auto* typed = std::get_if<TModifier>(&modifier)) handler(result, *typed);
        });
        return extended;
    }

    TResult GetResult(const IEffectState& effect) const {
        return Fold(effect.baseEffectRef(), _tree->GetModifiers(effect));
    }
    TResult GetResult(const EffectRef& effectRef, const CastContext& context) const {
        return Fold(effectRef, _tree->GetModifiers(effectRef, context));
    }

private:
    TResult Fold(const EffectRef& effectRef, const std::vector<IModifier>& modifiers) const {
        TResult result = _start;
        for (const IModifier& modifier : modifiers) {
            if (!ModifiesEffect(modifier, effectRef)) continue;
            for (const auto& fold : _folds) fold(result, modifier);
        }
        return result;
    }

    const IEffectExecutionTree* _tree;
    TResult _start;
    std::vector<std::function<void(TResult&, const IModifier&)>> _folds;
};

struct CommonModifier {
    FixedPoint timeScale{1};
};

/// The modifier queries that a world keeps ready.
struct EffectModifierQueryVariants {
    explicit EffectModifierQueryVariants(const IEffectExecutionTree& tree);

    EffectModifierQuery<CommonModifier> commonQuery;
};

}  // namespace Qev::Qaz::Game::Simulation
