#pragma once

namespace Qev::Qaz::Game::Simulation {

/// Describes the world state, the level layout and the completion timings to reflection. Repeatable.
void RegisterMatchSimulationTypes();

}  // namespace Qev::Qaz::Game::Simulation
