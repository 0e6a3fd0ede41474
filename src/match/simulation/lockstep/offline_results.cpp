/*
 * Turns a finished match into one result per player. Each announced world goes to SchedulePosts,
 * which waits until the whole match is finished and then starts a short delay for each player with
 * an outcome. When the delay ends, Post reads that player's figures from the world and sends a
 * payload to the observers. The reward totals are shared by the posts, while the set of scheduled
 * players keeps repeated announcements from sending a result twice.
 */
#include "match/simulation/lockstep/offline_results.h"

#include "base/frame_loop.h"
#include "content/records/records.h"

namespace Qev::Qaz::Game::Simulation {
namespace {

/// The player's stock, and the consumables that still lie on the board.
Base::Map<EntityRefId, int64_t> ConsumableBalance(const IReadOnlyWorld& world, const PlayerState& player) {
    // The stock goes in first and the board is counted on top: 2 in stock and 1 still lying there
    // give 3.
    Base::Map<EntityRefId, int64_t> balance;
    for (const ConsumableState& stock : player.consumables) balance.Set(stock.consumable->id, stock.count);
    for (const auto& [id, slot] : world.state().slots) {
        // One that was collected in the last step is still in its slot, but already in the stock.
        if (!slot->wareState || !world.GetUnit(slot->wareState->id).HasHealth()) continue;
        // Wares without a collectible, and collectibles that are not consumables, do not count.
        const CollectibleRef* collectible = world.FindIngredientFromWare(slot->wareState->wareRef);
        if (collectible && collectible->Is<ConsumableRef>()) ++balance[collectible->id];
    }
    return balance;
}

// Customer totals and reputation changes come from the queue of the whole world, so they are the
// same for each player.
std::shared_ptr<EndGamePlayerStats> StatsOf(const IReadOnlyWorld& world, const PlayerState& player) {
    const CustomerQueueState& queue = world.state().customerQueue;
    auto stats = std::make_shared<EndGamePlayerStats>();
    stats->coins = player.coins;
    stats->tips = player.tips;
    stats->playTimeSeconds = world.state().timer.time.ToInt32();
    stats->customersTotal = queue.customersTotal;
    stats->statistics = player.statistics;
    for (const auto& [customer, change] : queue.reputationChanges) stats->reputationChanges.Add(customer->id, change);
    stats->consumableBalance = ConsumableBalance(world, player);
    return stats;
}

// The original level takes precedence over the mission, so one of the two must be set.
const MissionRef& CreditedMission(const SimulationParameters& parameters) {
    return Base::Deref(parameters.originalLevelRef ? parameters.originalLevelRef : parameters.missionRef);
}

}  // namespace

FakeGameResultForPlayerReceiver::FakeGameResultForPlayerReceiver(
    const GameplayStartupParameters& gameplayParameters, const Rx::Observable<std::shared_ptr<IReadOnlyWorld>>& worlds,
    const Qev::Reference::IReference& reference)
    : _coinsId(Base::Deref(Base::At(reference.GetAll<MatchmakingRewardsRef>(), 0)->coinsRef).id),
      _playedMission(CreditedMission(gameplayParameters.simulationParameters).id) {
    // Amounts for the same id add up: 50 in one map and 20 in another give 70.
    for (const auto& rewards : gameplayParameters.fakeRewards) {
        for (const auto& [id, amount] : rewards) _rewards[id] += amount;
    }
    _gameplayResults.AddTo(*this);
    worlds.Subscribe([this](const std::shared_ptr<IReadOnlyWorld>& world) { SchedulePosts(world); }).AddTo(*this);
}

void FakeGameResultForPlayerReceiver::SchedulePosts(const std::shared_ptr<IReadOnlyWorld>& world) {
    if (!world->isAllFinished()) return;
    const auto& results = world->state().gameplayResults.results;
    for (int32_t i = 0; i < Base::Count(results); ++i) {
        // The outcome is tested first, so a player without one is not marked as scheduled and can
        // still be picked up by a later announcement.
        if (results[i] == GameplayResults::None || !_scheduledPlayers.Add(i)) continue;
        // The callback keeps the world alive but holds a bare pointer to this object, so the timer
        // is tied to this object's disposal.
        Base::FrameLoop::Current()
            .After(Base::TimeSpan::FromSeconds(RESULTS_EMULATION_TIME), [this, world, i] { Post(*world, i); })
            .AddTo(*this);
    }
}

void FakeGameResultForPlayerReceiver::Post(const IReadOnlyWorld& world, int32_t playerIndex) {
    const PlayerState& player = Base::At(world.players(), playerIndex);
    // Each index is posted once, so these coins are not credited twice.
    if (playerIndex == 0) _rewards[_coinsId] += player.coins;

    const auto payload = std::make_shared<GameResultForPlayerPayload>();
    payload->creationTime = Base::LocalNow();
    payload->playerWorldIndex = playerIndex;
    payload->isWin = world.state().gameplayResults.results[playerIndex] == GameplayResults::Won;
    payload->abandoned = player.hasAbandoned;
    payload->rewardsReceived = _rewards;
    payload->stats = StatsOf(world, player);
    payload->playedMission = _playedMission;
    _gameplayResults.OnNext(payload);
}

}  // namespace Qev::Qaz::Game::Simulation
