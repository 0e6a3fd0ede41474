#pragma once

#include "foundation/di/factories.h"

namespace Qev::Qaz::Game {

/// Adds `RunTutorial` and `ITutorialGameplayController` to the scope of a match.
void RegisterMatchTutorials(Vyx::DI::IScopeConfiguration& match);

}  // namespace Qev::Qaz::Game
