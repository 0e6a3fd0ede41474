#pragma once

#include "foundation/di/container.h"
#include "match/play/contract/gameplay.h"

namespace Qev::Qaz::Gameplay {

/// Runs the match of a scope from its first frame to its result. What it has started is stopped before the task ends,
/// and at once when the token is cancelled.
Async::Task<GameplayResult> PlayMatch(Vyx::DI::WeakScope scope, Async::CancellationToken token);

/// Ends the play of a scope's match: with the failure of its world loop if there is one, else with its result and a
/// picture of the screen without dialogs.
Async::Task<> ExitMatch(Vyx::DI::WeakScope scope);

}  // namespace Qev::Qaz::Gameplay
