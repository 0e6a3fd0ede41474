#pragma once

namespace Vyx::DI {
class IScopeConfiguration;
}

namespace Qev::Qaz::UI::Meta {

/// Describes the view models and views of this library, and of those below it, to reflection. Repeatable.
void RegisterMissionScreenTypes();

/// Adds the mission dialog to the meta scope.
void RegisterMissionScreens(Vyx::DI::IScopeConfiguration& meta);

}  // namespace Qev::Qaz::UI::Meta
