#pragma once

#include "base/disposable.h"
#include "match/simulation/completion_params.h"
#include "match/simulation/initial_world.h"
#include "match/simulation/world_simulation.h"

namespace Qev::Qaz::Game::Simulation {

/// What it takes to run one match.
struct FullSimulation {
    std::shared_ptr<IInitialWorldStateFactory> initialWorldStateFactory;
    std::shared_ptr<IWorldSimulation> worldSimulation;
    WorldFactory worldFactory;
    std::shared_ptr<ILevelManager> levelManager;
};

/// Composes the simulation of one match in a scope of its own, and ends that scope when it is disposed.
class FullSimulationFactory final : public virtual Base::IDisposable {
public:
    /// Gives the asset at the path that the gameplay configuration names. The simulation itself reads no files.
    using CompletionParamsLoader = std::function<MissionCompletionParams(const std::string& path)>;

    explicit FullSimulationFactory(CompletionParamsLoader loadCompletionParams);
    ~FullSimulationFactory() override;

    FullSimulation Create(const SimulationParameters& simParameters, const LevelData& levelData,
                          std::shared_ptr<const Qev::Reference::IReference> reference);
    void Dispose() override { _scope.Clear(); }

private:
    CompletionParamsLoader _loadCompletionParams;
    Base::SerialDisposable _scope;
};

}  // namespace Qev::Qaz::Game::Simulation
