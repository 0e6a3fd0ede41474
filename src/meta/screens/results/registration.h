#pragma once

namespace Vyx::DI {
class IScopeConfiguration;
}

namespace Qev::Qaz::UI::Meta {

/// Describes the view models and views of this library, and of those below it, to reflection. Repeatable.
void RegisterResultScreenTypes();

/// Adds the result dialogs and their provider to the meta scope.
void RegisterResultScreens(Vyx::DI::IScopeConfiguration& meta);

}  // namespace Qev::Qaz::UI::Meta
