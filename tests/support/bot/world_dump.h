#pragma once

#include <string>

#include "match/simulation/state/world_state.h"

namespace Testing {

/// The whole state as text, without its derived fields: every order kept, classes named, records as their ids and
/// fixed-point numbers as their raw values. Two worlds are the same exactly when their dumps are.
std::string DumpWorld(const Qev::Qaz::Game::Simulation::WorldState& state);

}  // namespace Testing
