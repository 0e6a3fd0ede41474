/*
 * Tracks how far each player has come with the goals of a mission. Simulator_PlayerStatistics
 * turns the events of a step into counters, Simulator_MissionConditions passes each condition to
 * the service for its class, and that service writes the amount and the completed flag into a
 * progress object obtained through the world. GameplayConditionChecker later reads just those
 * flags. Statistics have to be updated before the conditions in a step, or the goals lag behind
 * the events. The services hold no per-player data, so one instance serves all players.
 */
#include "match/simulation/mission_conditions.h"

#include "content/records/effects/control_effects.h"
#include "content/records/shop_records.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

using Progress = MissionConditionCountableState;

/// Finds or makes the player's state of a condition of class `TRef`, and hands it to `UpdateState`.
template <class TRef>
class MissionConditionServiceBase : public IMissionConditionService {
public:
    // Fixed for all services, so that a derived class supplies only the rule in UpdateState. The
    // progress object is made on the first update for a condition and player, and found again
    // afterwards.
    void Update(const MissionConditionRef& conditionRef, IWorld& world, int32_t playerIndex) const final {
        auto progress = world.TryGetMissionConditionState<Progress>(conditionRef, playerIndex);
        if (!progress) {
            progress = std::make_shared<Progress>();
            world.SetMissionConditionState(conditionRef, playerIndex, progress);
        }
        // The cast yields null if a service was registered under the wrong class. Throwing here
        // keeps UpdateState from receiving an invalid reference.
        const auto* typed = conditionRef.As<TRef>();
        if (!typed) throw Base::InvalidCastException();
        UpdateState(*progress, *typed, world.state(), world.GetPlayer(playerIndex));
    }

private:
    virtual void UpdateState(Progress& progress, const TRef& condition, const WorldState& state,
                             const PlayerState& player) const = 0;
};

/// The counted amount, unless a cheat has forced the outcome.
int32_t AmountOf(const Progress& progress, int32_t counted, int32_t whenCompleted, int32_t whenFailed) {
    // Forced completion is tested first, so it wins if both flags are set.
    if (progress.isForcedCompleted) return whenCompleted;
    return progress.isForcedFailed ? whenFailed : counted;
}

// For a goal of 5, a count of 3 leaves it open, and forced completion stores 5. The flag is worked
// out afresh on each update, so a goal is open again if its count drops. A goal of 0 is met from
// the start.
void CountTowards(Progress& progress, int32_t counted, int32_t goal) {
    progress.amount = AmountOf(progress, counted, goal, 0);
    progress.isCompleted = progress.amount >= goal;
}

/// A goal that is met while one of the player's counts has reached the record's amount.
template <class TRef>
class CountingConditionService final : public MissionConditionServiceBase<TRef> {
public:
    using Counter = int32_t (*)(const TRef&, const PlayerState&);

    explicit CountingConditionService(Counter count) : _count(count) {}

private:
    void UpdateState(Progress& progress, const TRef& goal, const WorldState&,
                     const PlayerState& player) const override {
        CountTowards(progress, _count(goal, player), goal.amount);
    }

    // A plain function pointer is enough because the counters capture nothing; what they need
    // arrives as arguments.
    Counter _count;
};

// Needs its own class because the target is the size of the customer queue, which a Counter cannot
// see, and not an amount in the record.
class MissionConditionSatisfyAllCustomersService final
    : public MissionConditionServiceBase<MissionConditionSatisfyAllCustomersRef> {
    void UpdateState(Progress& progress, const MissionConditionSatisfyAllCustomersRef&, const WorldState& state,
                     const PlayerState& player) const override {
        CountTowards(progress, player.statistics->positiveReputationChangesCount, state.customerQueue.customersTotal);
    }
};

// Works the other way round from the counting goals: it starts out completed and is lost when the
// deaths reach the limit. With a limit of 3, two deaths still pass and the third fails.
class MissionConditionDoNotLoseWaresService final
    : public MissionConditionServiceBase<MissionConditionDoNotLoseWaresRef> {
    void UpdateState(Progress& progress, const MissionConditionDoNotLoseWaresRef& limit, const WorldState&,
                     const PlayerState& player) const override {
        // The forced values are swapped compared with CountTowards, since here 0 is the best
        // result and the limit means failure.
        progress.amount = AmountOf(progress, player.statistics->usefulWareDeathsCount, 0, limit.amount);
        progress.isCompleted = progress.amount < limit.amount;
    }
};

/// Counts the whole seconds left, and stops once the last customer has been dealt with.
class MissionConditionTimerService final : public MissionConditionServiceBase<MissionConditionTimerRef> {
    void UpdateState(Progress& progress, const MissionConditionTimerRef& limit, const WorldState& state,
                     const PlayerState&) const override {
        const bool isRunning = state.customerQueue.customersServedOrLeft < state.customerQueue.customersTotal;
        // With a limit of 60 and 12 seconds elapsed, 48 are left. Once the queue is done, the
        // amount of the previous update is carried over, so time that still passes cannot spoil a
        // goal already reached.
        const int32_t secondsLeft = isRunning ? limit.amount - state.timer.time.ToInt32() : progress.amount;
        progress.amount = AmountOf(progress, secondsLeft, limit.amount, 0);
        progress.isCompleted = progress.amount > 0;
        // Running out of time, or a forced failure, which sets the amount to 0, also raises
        // endGame. The other services here leave that flag alone.
        progress.endGame = !progress.isCompleted;
    }
};

// Adds up the sales of all wares, whatever their kind. The sum is kept in 64 bits while adding and
// narrowed at the end to fit the Counter signature.
int32_t WaresSold(const MissionConditionSellWaresRef&, const PlayerState& player) {
    int64_t total = 0;
    for (const auto& [ware, count] : player.statistics->soldItems) total += count;
    return static_cast<int32_t>(total);
}

// Callers must name TRef, as it cannot be deduced from the nested Counter type. In return, a
// lambda without captures converts to the function pointer by itself.
template <class TRef>
void AddGoal(MissionConditionServices& services, typename CountingConditionService<TRef>::Counter count) {
    services.Register<TRef>(std::make_shared<CountingConditionService<TRef>>(count));
}

}  // namespace

// Binds each condition class to its rule. Goals that compare one player's count with the record's
// amount go through AddGoal; those that need the world state or a reversed comparison have their
// own service.
std::shared_ptr<MissionConditionServices> MakeMissionConditionServices() {
    auto services = std::make_shared<MissionConditionServices>();
    // Reads the coins held now, not the maximum in the statistics, so the goal can be undone when
    // coins drop.
    AddGoal<MissionConditionCollectCoinsRef>(*services, [](auto&, auto& player) { return player.coins; });
    // Looks up just the tier named by the goal; a tier with no entry yet yields the default count.
    AddGoal<MissionConditionCreateWaresOfTireRef>(*services, [](auto& goal, auto& player) {
        return player.statistics->mergedItemsTear2Count.GetValueOrDefault(goal.destTier);
    });
    // Uses the same counter as the service for satisfying all customers, but measures it against
    // the record's amount.
    AddGoal<MissionConditionCustomerReputationChangesCountRef>(
        *services, [](auto&, auto& player) { return player.statistics->positiveReputationChangesCount; });
    AddGoal<MissionConditionKillHarmfulRef>(
        *services, [](auto&, auto& player) { return player.statistics->destroyHarmfulEffectUseCount; });
    AddGoal<MissionConditionMergeWaresRef>(*services,
                                           [](auto&, auto& player) { return player.statistics->mergeCount; });
    AddGoal<MissionConditionSellWaresRef>(*services, &WaresSold);
    services->Register<MissionConditionDoNotLoseWaresRef>(std::make_shared<MissionConditionDoNotLoseWaresService>());
    services->Register<MissionConditionSatisfyAllCustomersRef>(
        std::make_shared<MissionConditionSatisfyAllCustomersService>());
    services->Register<MissionConditionTimerRef>(std::make_shared<MissionConditionTimerService>());
    return services;
}

// The time step is unused, because progress is derived from the current state and not accumulated.
// The mission is held by reference and must outlive this simulator.
void Simulator_MissionConditions::Simulate(IWorld& world, FixedPoint) {
    for (const PlayerState& player : world.players()) {
        for (const MissionConditionRef* condition : _mission.conditions) {
            _services->Visit(Base::Deref(condition))->Update(*condition, world, player.index);
        }
    }
}

// A condition without a state counts as open, so nobody wins such a mission before the conditions
// were first simulated. A mission without conditions is won at once.
bool GameplayConditionChecker::CheckWinConditions(const IReadOnlyWorld& world, int32_t playerIndex) const {
    return std::ranges::all_of(_mission.conditions, [&](const MissionConditionRef* condition) {
        const auto progress = world.TryGetMissionConditionState(Base::Deref(condition), playerIndex);
        return progress && progress->isCompleted;
    });
}

void Simulator_PlayerStatistics::Simulate(IWorld& world, FixedPoint) {
    WorldState& state = world.state();
    for (const PlayerState& player : state.players) {
        // Keeps the highest amount seen at any step, which later spending does not lower.
        player.statistics->maxCoinsCollected = std::max(player.statistics->maxCoinsCollected, player.coins);
    }
    // Only what the simulators before this one did in this step counts; inputs act before the time moves on.
    for (const auto& [id, event] : state.events) {
        // Without this test, an event that stays in the collection would be counted again on later
        // steps.
        if (event->timestampMS != state.timestampSimMS) continue;
        if (const auto* served = dynamic_cast<const CustomerServedEvent*>(event.get())) {
            // Ghost customers do not count towards the queue, which the timer condition watches to
            // see whether customers remain.
            if (!served->customerRef->isAGhost) ++state.customerQueue.customersServedOrLeft;
        } else if (const auto* change = dynamic_cast<const CustomerReputationChangeEvent*>(event.get())) {
            auto& statistics = *world.GetPlayer(change->playerIndex).statistics;
            // Counts changes, not points: a delta of 3 adds one, and zero or a negative delta adds
            // nothing.
            if (change->reputationDelta >= 1) ++statistics.positiveReputationChangesCount;
        } else if (const auto* resolved = dynamic_cast<const EffectResolvedOnTargetEvent*>(event.get())) {
            if (resolved->effectRef->Is<InstantDeathEffectRef>()) CountKill(world, *resolved);
        }
    }
}

// Credits the player who cast the effect, not the owner of the ware. The death of a useful ware
// counts whatever the effect, that of a harmful one only if the effect carries the configured tag.
void Simulator_PlayerStatistics::CountKill(IWorld& world, const EffectResolvedOnTargetEvent& event) const {
    const auto* victim = world.state().wareItems.Find(event.targetUnitId);
    // The target may be something other than a ware, or no longer be present; neither is counted.
    if (!victim) return;
    GameStatisticsForPlayer& statistics = *world.GetPlayer(event.casterPlayerIndex).statistics;
    if (!world.IsHarmfulRef((*victim)->wareRef)) {
        ++statistics.usefulWareDeathsCount;
    } else if (Base::Contains(event.effectRef->tags, _config.destroyHarmfulEffectTag)) {
        ++statistics.destroyHarmfulEffectUseCount;
    }
}

}  // namespace Qev::Qaz::Game::Simulation
