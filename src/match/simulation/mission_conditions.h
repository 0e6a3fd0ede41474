#pragma once

#include "match/simulation/contract/func_visitor.h"
#include "match/simulation/simulator.h"

namespace Qev::Qaz::Game::Simulation {

/// Counts what the events of this step mean for the goals of the mission.
class Simulator_PlayerStatistics final : public ISimulator {
public:
    explicit Simulator_PlayerStatistics(const GameplayConfigRef& config) : _config(config) {}

    void Simulate(IWorld& world, FixedPoint dt) override;

private:
    void CountKill(IWorld& world, const EffectResolvedOnTargetEvent& event) const;

    const GameplayConfigRef& _config;
};

/// Keeps a player's state of one kind of mission condition up to date.
class IMissionConditionService {
public:
    virtual ~IMissionConditionService() = default;
    virtual void Update(const MissionConditionRef& missionConditionRef, IWorld& world, int32_t playerIndex) const = 0;
};

using MissionConditionServices = FuncVisitor<MissionConditionRef, std::shared_ptr<const IMissionConditionService>>;

/// The service of every kind of condition.
std::shared_ptr<MissionConditionServices> MakeMissionConditionServices();

/// Updates every condition for every player.
class Simulator_MissionConditions final : public ISimulator {
public:
    Simulator_MissionConditions(const MissionRef& mission, std::shared_ptr<const MissionConditionServices> services)
        : _mission(mission), _services(std::move(services)) {}

    void Simulate(IWorld& world, FixedPoint dt) override;

private:
    const MissionRef& _mission;
    std::shared_ptr<const MissionConditionServices> _services;
};

/// Decides whether a player has won.
class IGameplayConditionChecker {
public:
    virtual ~IGameplayConditionChecker() = default;
    virtual bool CheckWinConditions(const IReadOnlyWorld& world, int32_t playerIndex) const = 0;
};

/// A player wins when every condition of the mission is completed.
class GameplayConditionChecker final : public IGameplayConditionChecker {
public:
    explicit GameplayConditionChecker(const MissionRef& mission) : _mission(mission) {}

    bool CheckWinConditions(const IReadOnlyWorld& world, int32_t playerIndex) const override;

private:
    const MissionRef& _mission;
};

}  // namespace Qev::Qaz::Game::Simulation
