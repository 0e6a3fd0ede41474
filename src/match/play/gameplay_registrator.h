#pragma once

namespace Vyx::DI {
class IScopeConfiguration;
}

/// The composition root of a match. Services come to life when they are first resolved, and end in the order in which
/// they are registered here.
namespace Qev::Qaz::Gameplay::GameplayRegistrator {

/// The scope must be given the context values that `GameplayFactoryAsync` sets.
void RegisterGameplay(Vyx::DI::IScopeConfiguration& gameplayScope);

// Two of its parts.
void RegisterSimulation(Vyx::DI::IScopeConfiguration& gameplayScope);
void RegisterPresentation(Vyx::DI::IScopeConfiguration& gameplayScope);

}  // namespace Qev::Qaz::Gameplay::GameplayRegistrator
