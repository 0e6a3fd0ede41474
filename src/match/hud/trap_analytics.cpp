/*
 * Turns resolved effects into analytics reports about harmful wares. For each new event,
 * `LogTraps` looks up the target and the caster in the current world through `FindTrap`, which
 * yields a name and a board position or nothing. The target counts as destroyed by an instant
 * death effect, the caster as activated by an effect with the configured tag.
 */
#include "match/hud/trap_analytics.h"

#include "content/records/records.h"
#include "match/hud/elements/event_flights.h"

namespace Qev::Qaz::UI::Game {

namespace {

struct Trap {
    std::string name;
    GridPosition place;
};

/// A ware in flight counts as lying where it took off.
int32_t GetSlotId(const WorldState& state, const WareState& ware) {
    if (ware.isInSlot) return ware.slotId;
    // A ware that is neither in a slot nor in flight has no place, and `FindTrap` then drops it.
    const auto flight = std::ranges::find(state.itemTransitions, ware.id, &WareTransitionState::transitionedItemId);
    return flight == state.itemTransitions.end() ? NoSlot : flight->fromSlotId;
}

/// Nothing unless the unit is a harmful ware with a place on the board.
std::optional<Trap> FindTrap(const IReadOnlyWorld& world, int32_t unitId) {
    // Null when the id belongs to a unit that is not a ware.
    const std::shared_ptr<WareState> ware = world.state().wareItems.GetValueOrDefault(unitId);
    if (!ware || !world.IsHarmfulRef(ware->wareRef)) return std::nullopt;
    const int32_t slotId = GetSlotId(world.state(), *ware);
    if (slotId == NoSlot) return std::nullopt;
    return Trap{ware->wareRef->id.ToString(), world.GetSlotGridPosition(slotId)};
}

}  // namespace

Base::Disposable LogTraps(const WorldProperty& world, std::shared_ptr<Portable::IGameAnalytics> analytics,
                          const GameConfigRef& config, std::shared_ptr<const MatchContext> match) {
    // `config` is captured by reference and must outlive the subscription; the rest is copied.
    return ObserveNewEvents(world).Subscribe([=, &config](const std::shared_ptr<const Event>& event) {
        const auto* resolved = dynamic_cast<const EffectResolvedOnTargetEvent*>(event.get());
        if (!resolved) return;
        const EffectRef& effect = Base::Deref(resolved->effectRef);
        if (const auto trap = FindTrap(*world.value(), resolved->targetUnitId);
            trap && effect.Is<InstantDeathEffectRef>()) {
            const std::vector<std::string> tags(effect.tags.begin(), effect.tags.end());
            analytics->LogGamePlayTrapDestroyEvent(trap->name, trap->place.column, trap->place.row, tags,
                                                   Base::Deref(match).matchId, config.gaTrapDestroyTapReasonTag,
                                                   config.gaTrapDestroyCustomerReasonTag,
                                                   config.gaTrapDestroyExternalReasonTag);
        }
        // Checked independently of the target, so one event can send both reports.
        if (const auto trap = FindTrap(*world.value(), resolved->casterUnitId);
            trap && std::ranges::count(effect.tags, std::string(config.gaTrapActivatedTag)) > 0) {
            analytics->LogGamePlayTrapActivateEvent(trap->name, trap->place.column, trap->place.row,
                                                    Base::Deref(match).matchId);
        }
    });
}

}  // namespace Qev::Qaz::UI::Game
