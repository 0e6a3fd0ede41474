#pragma once

#include "match/simulation/lockstep/gameplay_controller.h"
#include "match/simulation/world/read_only_world.h"

namespace Testing {

namespace Sim = Qev::Qaz::Game::Simulation;

/// Someone who plays a match through its controller. Show it the world in every frame.
class IPlayer {
public:
    virtual ~IPlayer() = default;
    virtual void Play(const Sim::IReadOnlyWorld& world) = 0;
};

struct BotOptions {
    /// Simulated milliseconds between two actions: about 600 for a quick player and 2000 for a slow one.
    int32_t paceMS = 1000;
    /// Spends consumables on harmful wares, and on a board that has jammed.
    bool usesConsumables = false;
    bool skipsCompletion = false;
};

/// Plays as a sensible person would, and knows only what the screen shows: it serves the most impatient customer first,
/// merges towards the open orders, taps what answers to a tap, and makes room when the board gets crowded.
class Bot final : public IPlayer {
public:
    Bot(Sim::IGameplayController& controller, const Sim::GameplayConfigRef& config, BotOptions options = {})
        : _controller(controller), _config(config), _options(options) {}

    void Play(const Sim::IReadOnlyWorld& world) override;

    int32_t actionCount() const { return _actionCount; }

private:
    Sim::IGameplayController& _controller;
    const Sim::GameplayConfigRef& _config;
    BotOptions _options;
    std::optional<int32_t> _lastActionMS;
    int32_t _actionCount = 0;
};

/// Sends seeded commands without regard for whether they make sense, in every phase, with ids that may have gone stale.
class RandomPlayer final : public IPlayer {
public:
    RandomPlayer(Sim::IGameplayController& controller, int64_t seed) : _controller(controller), _seed(seed) {}

    void Play(const Sim::IReadOnlyWorld& world) override;

private:
    /// A number from 0 up to, but without, `bound`.
    int32_t Draw(int32_t bound);
    int32_t DrawSlot(const Sim::IReadOnlyWorld& world);
    int32_t DrawRememberedWare();
    void SendCommand(const Sim::IReadOnlyWorld& world);
    void MergeSomePair(const Sim::IReadOnlyWorld& world);
    void UseSomeConsumable(const Sim::IReadOnlyWorld& world);

    Sim::IGameplayController& _controller;
    uint64_t _seed;
    std::vector<int32_t> _rememberedWares;
};

}  // namespace Testing
