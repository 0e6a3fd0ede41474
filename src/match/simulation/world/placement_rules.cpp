/*
 * Picks a free slot for a ware by the placement record it is given. The resolver maps the record's
 * class to a rule object, the rule lists the slots it allows, and the shared TryGetValidSlot draws
 * one of them from a seed. A new record class needs both a rule derived from TypedPlacementRule
 * and a registration in the resolver.
 */
#include "match/simulation/world/placement_rules.h"

#include "content/records/board/spawners.h"
#include "match/simulation/effects/seeds.h"
#include "match/simulation/math/selection.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

/// A rule for the records of one class.
template <class TRef>
class TypedPlacementRule : public IPlacementRule {
public:
    std::vector<PlacementCandidate> ValidPlacementSlots(const IReadOnlyWorld& world,
                                                        const WarePlacementRulesRef& ruleRef) const final {
        // The exact parameter type selects the private overload, so this does not call itself. A
        // record of another class raises an exception and is not mistaken for a rule without free
        // slots.
        if (const auto* typed = ruleRef.As<TRef>()) return ValidPlacementSlots(world, *typed);
        throw Base::Exception(Base::Format("Incorrect rules ref type. Expected {0} recieved {1}",
                                           Base::TypeOf<TRef>().name(), ruleRef.className()));
    }

private:
    virtual std::vector<PlacementCandidate> ValidPlacementSlots(const IReadOnlyWorld& world,
                                                                const TRef& ruleRef) const = 0;
};

/// Allows the crossings of some rows and columns, or everything else.
class RectangleAreaPlacementRulesProvider final : public TypedPlacementRule<RectangleAreaPlacementRulesRef> {
    std::vector<PlacementCandidate> ValidPlacementSlots(const IReadOnlyWorld& world,
                                                        const RectangleAreaPlacementRulesRef& area) const override {
        std::vector<PlacementCandidate> candidates;
        for (const FieldSlot* slot : world.GetEmptyBuildingSlots()) {
            const GridPosition cell = world.GetSlotGridPosition(slot->id);
            const bool inside = Base::Contains(area.rows, cell.row) && Base::Contains(area.columns, cell.column);
            // Keeps inside cells normally and outside cells when inverted. With rows 0 and 1 and
            // column 2, cell (0, 2) is inside and (0, 3) is not, so inversion drops the first and
            // keeps the second.
            if (inside != area.inverted) candidates.push_back({.slotId = slot->id});
        }
        return candidates;
    }
};

}  // namespace

std::optional<int32_t> IPlacementRule::TryGetValidSlot(const IReadOnlyWorld& world,
                                                       const WarePlacementRulesRef& ruleRef, int64_t seed) const {
    int32_t position = 0;
    const auto best = MostSuitable(ValidPlacementSlots(world, ruleRef), [&](const PlacementCandidate& candidate) {
        const int32_t index = position++;
        // The random part lies between 0 and 1, so priority 2 with 0.1 scores 2.1 and beats
        // priority 1 with 0.9. Mixing in the index gives each candidate its own draw; with the
        // bare seed they would all get the same one.
        return Range(0.0f, 1.0f, CombineSeed(seed, index)) + static_cast<float>(candidate.priority);
    });
    return best ? std::optional(best->slotId) : std::nullopt;
}

PlacementRulesResolver::PlacementRulesResolver() {
    _providersMap.Register<RectangleAreaPlacementRulesRef>(std::make_shared<RectangleAreaPlacementRulesProvider>());
}

std::shared_ptr<const IPlacementRule> PlacementRulesResolver::GetRule(const WarePlacementRulesRef& ruleRef) const {
    return _providersMap.Visit(ruleRef);
}

}  // namespace Qev::Qaz::Game::Simulation
