#pragma once

namespace Vyx::DI {
class IScopeConfiguration;
}

namespace Qev::Qaz::UI::Meta {

/// Describes the view models of this library, and of those below it, to reflection. Repeatable.
void RegisterLandingTypes();

/// Adds the landing screen, its bars and the home page to the meta scope.
void RegisterLandingScreen(Vyx::DI::IScopeConfiguration& meta);

}  // namespace Qev::Qaz::UI::Meta
