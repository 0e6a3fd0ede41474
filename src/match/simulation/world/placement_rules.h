#pragma once

#include "match/simulation/contract/func_visitor.h"
#include "match/simulation/world/read_only_world.h"

namespace Qev::Qaz::Game::Simulation {

/// A free slot that a rule allows. A higher priority always wins the draw.
struct PlacementCandidate {
    int32_t slotId = 0;
    int32_t priority = 0;
};

/// Says where a harmful ware may land.
class IPlacementRule {
public:
    virtual ~IPlacementRule() = default;

    virtual std::vector<PlacementCandidate> ValidPlacementSlots(const IReadOnlyWorld& world,
                                                                const WarePlacementRulesRef& ruleRef) const = 0;

    /// Draws one of the allowed slots.
    std::optional<int32_t> TryGetValidSlot(const IReadOnlyWorld& world, const WarePlacementRulesRef& ruleRef,
                                           int64_t seed) const;
};

/// Finds the rule that serves a placement record.
class IPlacementRulesResolver {
public:
    virtual ~IPlacementRulesResolver() = default;
    virtual std::shared_ptr<const IPlacementRule> GetRule(const WarePlacementRulesRef& ruleRef) const = 0;
};

class PlacementRulesResolver final : public IPlacementRulesResolver {
public:
    PlacementRulesResolver();

    std::shared_ptr<const IPlacementRule> GetRule(const WarePlacementRulesRef& ruleRef) const override;

private:
    FuncVisitor<WarePlacementRulesRef, std::shared_ptr<const IPlacementRule>> _providersMap;
};

}  // namespace Qev::Qaz::Game::Simulation
