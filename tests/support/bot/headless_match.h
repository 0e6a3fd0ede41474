#pragma once

#include "match/simulation/lockstep/gameplay_cheats.h"
#include "match/simulation/lockstep/loops.h"
#include "support/bot/bot.h"

namespace Testing {

/// A board of unit squares whose slot ids count from `firstId` in reading order, with a counter above it.
Sim::LevelData MakeGridLevel(int32_t columns, int32_t rows, int32_t customerPlaces, int32_t firstId = 0);

/// What a headless match is played from. The same setup and the same commands give the same match.
struct MatchSetup {
    std::shared_ptr<const Qev::Reference::IReference> content;
    Sim::SimulationParameters parameters;
    Sim::LevelData level;
    Sim::MissionCompletionParams completion{0.1f, 2, 0.5f, 0.5f, 0.25f};
    /// The creation time, which seeds the match.
    int32_t seed = 10000;
};

/// The real simulation and lockstep loop without an engine: time passes only when the caller steps it.
class HeadlessMatch {
public:
    static constexpr int32_t FrameMS = 25;

    explicit HeadlessMatch(const MatchSetup& setup);

    /// Lets frames pass, all within one update of the loop.
    void Step(int32_t frames = 1);
    /// Shows the player every frame until the world is finished; false when it is not within the limit.
    bool PlayToEnd(IPlayer& player, int32_t limitSeconds = 1800);

    /// Writable, so that a test can arrange the board.
    Sim::IWorld& world() { return *_world; }
    Sim::WorldProperty publishedWorld() const { return _holder->world(); }
    Sim::IGameplayController& controller() { return _controller; }
    Sim::IGameplayCheats& cheats() { return _cheats; }
    const Sim::FullSimulation& simulation() const { return _simulation; }

    bool isWon() const;

private:
    Sim::FullSimulationFactory _factory;
    Sim::FullSimulation _simulation;
    std::shared_ptr<Sim::Clock_ManualControl> _clock;
    std::shared_ptr<Sim::ClientInputHistory> _history;
    Sim::GameplayController _controller;
    Sim::GameplayCheats _cheats;
    std::shared_ptr<Sim::WorldStateHolder> _holder;
    Sim::WorldSimulationLoop _loop;
    std::shared_ptr<Sim::IWorldResetable> _world;
};

}  // namespace Testing
