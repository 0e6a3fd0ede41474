#pragma once

#include "match/simulation/lockstep/match_host.h"
#include "match/simulation/lockstep/world_state_holder.h"

namespace Qev::Qaz::Game::Simulation {

/// Where the results of a match come from.
class IGameResultForPlayerReceiver {
public:
    virtual ~IGameResultForPlayerReceiver() = default;

    /// One payload per player.
    virtual Rx::Observable<std::shared_ptr<GameResultForPlayerPayload>> gameplayResults() const = 0;
};

/// Stands in for a game server: builds each player's result from the finished world and sends it a moment later.
class FakeGameResultForPlayerReceiver final : public IGameResultForPlayerReceiver, public WithCompositeDisposable {
public:
    /// Seconds.
    static constexpr float RESULTS_EMULATION_TIME = 0.1f;

    FakeGameResultForPlayerReceiver(const GameplayStartupParameters& gameplayParameters,
                                    const Rx::Observable<std::shared_ptr<IReadOnlyWorld>>& worlds,
                                    const Qev::Reference::IReference& reference);

    Rx::Observable<std::shared_ptr<GameResultForPlayerPayload>> gameplayResults() const override {
        return _gameplayResults;
    }

private:
    void SchedulePosts(const std::shared_ptr<IReadOnlyWorld>& world);
    void Post(const IReadOnlyWorld& world, int32_t playerIndex);

    EntityRefId _coinsId;
    EntityRefId _playedMission;
    Base::Map<EntityRefId, int64_t> _rewards;
    Base::Set<int32_t> _scheduledPlayers;
    Rx::Subject<std::shared_ptr<GameResultForPlayerPayload>> _gameplayResults;
};

}  // namespace Qev::Qaz::Game::Simulation
