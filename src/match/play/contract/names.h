#pragma once

#include "match/simulation/lockstep/match_host.h"
#include "match/simulation/lockstep/world_state_holder.h"

/// Loading and playing a match, and the hub through which its board, HUD and tutorials talk.
namespace Qev::Qaz::Gameplay {

using namespace Game::Simulation;

using WorldPtr = std::shared_ptr<IReadOnlyWorld>;

}  // namespace Qev::Qaz::Gameplay
