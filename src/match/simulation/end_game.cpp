/*
 * Decides the results and then leads the world through its closing phases. Simulate refreshes the
 * results first and touches the phase only once no player is left without one. The usual path is
 * Active, CompletionAwait, Completion, ResultAwait, Finished, and the waits share the one
 * finalDelay in the world state. During Completion, AutoCollect plans a timed list of slots per
 * player, and Act turns the wares there into coins and collects them as their delays run out.
 */
#include "match/simulation/end_game.h"

#include "content/database/required.h"
#include "content/records/shop_records.h"
#include "match/simulation/effects/casting.h"
#include "match/simulation/math/selection.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

using EntryPhase = ItemAutoCollectionStatePhase;

bool IsQueueFinished(const WorldState& state) {
    // Before the queue is generated it is empty and the slots may be free too, so without the
    // first test a match could end as it starts.
    return state.customerQueue.queueGenerated && state.customerQueue.incoming.empty() &&
           std::ranges::all_of(state.customerSlots, &CustomerSlotState::isFree);
}

bool IsEndedByCondition(const PlayerState& player) {
    for (const auto& [id, condition] : player.statistics->missionConditions) {
        if (condition->endGame) return true;
    }
    return false;
}

}  // namespace

// The direction is chosen once: down the chain by source for a lower tier, otherwise up by
// mergeResult. From tier 2 to 4 it takes two steps up; a chain that ends at tier 3 yields the tier
// 3 ware.
const WareRef& GetWareWithSameTier(const WareRef& ware, int32_t targetTier) {
    const auto link = targetTier < ware.tier ? &WareRef::source : &WareRef::mergeResult;
    const WareRef* reached = &ware;
    while (reached->tier != targetTier && reached->*link) reached = reached->*link;
    return *reached;
}

Simulator_EndGame::Simulator_EndGame(const GameplayConfigRef& config, MissionCompletionParams timings,
                                     std::shared_ptr<const IGameplayConditionChecker> conditionChecker)
    : _conditionChecker(std::move(conditionChecker)), _config(config), _timings(timings) {}

void Simulator_EndGame::Simulate(IWorld& world, FixedPoint dt) {
    UpdateResults(world);
    // One player without a result holds back the closing phases for all.
    if (!Base::Contains(world.state().gameplayResults.results, GameplayResults::None)) AdvancePhase(world, dt);
}

/// A result can change until the world is finished: the leftover wares may yet complete a coin goal.
void Simulator_EndGame::UpdateResults(IWorld& world) const {
    WorldState& state = world.state();
    const bool isQueueFinished = IsQueueFinished(state);
    for (const PlayerState& player : state.players) {
        if (!isQueueFinished && !player.hasAbandoned && !IsEndedByCondition(player)) continue;
        // A player who has abandoned loses without the win conditions being asked.
        const bool hasWon = !player.hasAbandoned && _conditionChecker->CheckWinConditions(world, player.index);
        Base::At(state.gameplayResults.results, player.index) = hasWon ? GameplayResults::Won : GameplayResults::Lost;
    }
}

void Simulator_EndGame::AdvancePhase(IWorld& world, FixedPoint dt) const {
    WorldState& state = world.state();
    // Sets a phase together with its delay, so that a wait never starts with what the previous one
    // left in finalDelay.
    const auto wait = [&](WorldPhase phase, float seconds) {
        state.phase = phase;
        state.finalDelay = FixedPoint(seconds);
    };
    switch (state.phase) {
        case WorldPhase::Active:
            // Only player 0 is looked at here. If that player has abandoned, both waits and the
            // collection are skipped.
            if (world.GetPlayer(0).hasAbandoned) {
                state.phase = WorldPhase::Finished;
            } else {
                wait(WorldPhase::CompletionAwait, _timings.delayBeforeAutoCollection);
            }
            break;
        case WorldPhase::CompletionAwait:
            // A delay of 1 s with steps of 0.25 s ends in the fourth step. The new phase is acted
            // on in the next step, since the switch runs once per call.
            state.finalDelay = state.completionForced ? 0 : state.finalDelay - dt;
            if (state.finalDelay <= 0) state.phase = WorldPhase::Completion;
            break;
        case WorldPhase::Completion: {
            bool isDone = true;
            // The operator &= does not short-circuit, so the collection of later players goes on
            // even when an earlier one is not done.
            for (PlayerState& player : state.players) isDone &= AutoCollect(world, player, dt);
            if (isDone) wait(WorldPhase::ResultAwait, _timings.delayAfterAutoCompletion);
            break;
        }
        case WorldPhase::ResultAwait:
            // completionForced does not shorten this second wait.
            state.finalDelay -= dt;
            if (state.finalDelay <= 0) state.phase = WorldPhase::Finished;
            break;
        case WorldPhase::Finished: break;
    }
}

/// An entry whose slot is empty when its time comes waits for a ware to land there. Once nothing is on its way to the
/// slot either, there is nothing left for it to do, and the completion need not wait for it.
bool Simulator_EndGame::AutoCollect(IWorld& world, PlayerState& player, FixedPoint dt) const {
    // The plan is made in the first step of the completion; the optional then holds a value and is
    // not planned again.
    if (!player.itemAutoCollectionStates) PlanAutoCollection(world, player);
    auto& entries = *player.itemAutoCollectionStates;
    for (int32_t i = 0; i < Base::Count(entries); ++i) {
        // A forced entry falls below 0 as soon as a positive dt is subtracted. This happens anew
        // in later steps, so the delay that Act adds after a transformation is cancelled as well.
        if (world.state().completionForced) entries[i].delay = 0;
        entries[i].delay -= dt;
        const bool isDue = entries[i].delay < 0 && entries[i].phase != EntryPhase::Finished;
        if (isDue && WareToActOn(world, player, entries[i].slotId)) Act(world, player, i);
    }
    const WorldState& state = world.state();
    return std::ranges::all_of(entries, [&](const ItemAutoCollectionState& entry) {
        if (entry.phase == EntryPhase::Finished) return true;
        if (WareToActOn(world, player, entry.slotId)) return false;
        return !state.IsDeliveryBoundFor(entry.slotId) && !state.IsTransitionBoundFor(entry.slotId);
    });
}

/// The player and the effects can still change the board, so the ware that was planned for may be gone or dying.
const WareState* Simulator_EndGame::WareToActOn(const IWorld& world, const PlayerState& player, int32_t slotId) {
    const auto& ware = world.GetSlot(slotId).wareState;
    if (!ware || ware->playerIndex != player.index || !world.GetUnit(ware->id).HasHealth()) return nullptr;
    return ware.get();
}

/// The board is worked in a shuffled order, in two waves: first every ware is transformed, then all are collected.
void Simulator_EndGame::PlanAutoCollection(const IWorld& world, PlayerState& player) const {
    // The list is created even for a player without wares. It then counts as done at once, and
    // planning does not repeat.
    auto& entries = player.itemAutoCollectionStates.emplace();
    int32_t actions = 0;
    for (const auto& [id, slot] : world.state().slots) {
        if (!slot->wareState || slot->wareState->playerIndex != player.index) continue;
        const bool isCollectible = world.FindIngredientFromWare(slot->wareState->wareRef) != nullptr;
        entries.push_back({.slotId = id, .phase = isCollectible ? EntryPhase::Collect : EntryPhase::Transform});
        // A collectible ware needs one action, any other is transformed first and needs two: three
        // of the former and two of the latter make 7.
        actions += isCollectible ? 1 : 2;
    }
    // The seed holds the creation time of the match and no current time, so the order does not
    // depend on when the completion begins.
    Shuffle(entries,
            [&](int32_t last) { return Range(0, last + 1, CombineSeed32(last, world.state().timestampCreatedMS)); });

    // With at most 0.5 s per item and 3 s in all, 10 actions get 0.3 s each, while 4 would get
    // 0.75 s and are cut to 0.5 s. The lower bound of 1 avoids a division by zero on an empty
    // board.
    player.itemAutoCollectionTimespan =
        FixedPoint::Min(FixedPoint(_timings.maxItemAutoCollectionTimespanPerItem),
                        FixedPoint(_timings.maxAllItemsAutoCollectionTimespan) / std::max(actions, 1));
    // Entry 0 keeps its initial delay. With 1 s after the first transformation and a span of 0.3
    // s, the next ones wait 1, 1.3 and 1.6 s.
    for (int32_t i = 1; i < Base::Count(entries); ++i) {
        entries[i].delay =
            FixedPoint(_timings.delayAfterFirstTransformation) + player.itemAutoCollectionTimespan * (i - 1);
    }
}

void Simulator_EndGame::Act(IWorld& world, PlayerState& player, int32_t position) const {
    auto& entries = *player.itemAutoCollectionStates;
    ItemAutoCollectionState& entry = entries[position];
    // Finished is set in advance and replaced below only after a transformation, so a collection
    // is tried once per entry.
    const EntryPhase action = std::exchange(entry.phase, EntryPhase::Finished);
    // A copy of the pointer, which keeps the ware's state alive while the slot gets new content.
    const auto ware = world.GetSlot(entry.slotId).wareState;

    if (action == EntryPhase::Transform) {
        const FixedPoint span = player.itemAutoCollectionTimespan;
        const int32_t count = Base::Count(entries);
        // Puts the second wave behind the first in the same order. With 3 entries, a span of 0.3 s
        // and 1 s after the first, the transformations fall at 0, 1 and 1.3 s and the collections
        // at 1.6, 1.9 and 2.2 s. Adding to the delay keeps the small overshoot of the current
        // step.
        entry.delay +=
            position == 0 ? span * (count - 1) + FixedPoint(_timings.delayAfterFirstTransformation) : span * count;
        entry.phase = EntryPhase::Collect;
        Transform(world, player.index, *ware, position == 0);
    } else if (world.FindIngredientFromWare(ware->wareRef)) {
        world.CollectWare(player.index, ware->id);
    }
}

void Simulator_EndGame::Transform(IWorld& world, int32_t playerIndex, const WareState& ware, bool isFirst) const {
    // The coin ware is taken from the replacement's merge chain at the old ware's tier, or at the
    // chain's end if it has no such tier. Slot and quality carry over.
    const WareRef& coins =
        GetWareWithSameTier(Required(_config, &GameplayConfigRef::completionReplacementItem), ware.wareRef->tier);
    const WareState& made =
        world.CreateWareInSlot(playerIndex, ware.slotId, &coins, ware.wareQualityRef, {coins.spawnEffectRef});
    // The visual effect belongs to list position 0 alone, and is cast only if that entry is
    // transformed.
    if (!isFirst) return;
    CastOnSelf(world, _config.autoCompletionFirstItemVfx, world.GetUnit(made.id), playerIndex, FVector2::zero(), 0);
}

}  // namespace Qev::Qaz::Game::Simulation
