#pragma once

#include "base/reflection/function_ref.h"
#include "match/simulation/contract/func_visitor.h"
#include "match/simulation/effects/effect_utility.h"
#include "match/simulation/state/effect_kinds.h"

namespace Qev::Qaz::Game::Simulation {

/// Takes one target of a search and says whether it wants another.
using TargetSink = Base::FunctionRef<bool(const UnitState&)>;

/// Ranks the candidates of a search: higher comes first.
class ISearchPriority {
public:
    virtual ~ISearchPriority() = default;
    virtual int32_t Evaluate(const IReadOnlyWorld& world, const SearchPriorityRef& priorityRef,
                             const UnitState& target) const = 0;
};

/// Lists the candidates of one kind of search, in their natural order.
class IUnitSearcher {
public:
    using Units = EffectUtility::Units;

    virtual ~IUnitSearcher() = default;
    virtual void SearchAtPoint(const IReadOnlyWorld& world, const SearchEffectBaseRef& searchRef,
                               Units& found) const = 0;
    virtual void SearchFromTarget(const IReadOnlyWorld& world, const SearchEffectBaseRef& searchRef, int32_t targetId,
                                  Units& found) const = 0;
};

/// Finds the targets of searches and auras: gathers the candidates, orders them and tests them.
class TargetSearch {
public:
    TargetSearch();

    /// Each candidate is tested just before it is handed over, so the test sees what was cast on the ones before it.
    void ForEachTarget(const IReadOnlyWorld& world, const SearchEffect& search, TargetSink sink);

private:
    /// Sorts the candidates by priority, and equals by a seeded draw.
    void Shuffle(const IReadOnlyWorld& world, const SearchEffect& search);

    FuncVisitor<SearchEffectBaseRef, std::shared_ptr<const IUnitSearcher>> _searchResolver;
    FuncVisitor<SearchPriorityRef, std::shared_ptr<const ISearchPriority>> _searchPriorityResolver;
    EffectUtility::Units _candidates;
};

}  // namespace Qev::Qaz::Game::Simulation
