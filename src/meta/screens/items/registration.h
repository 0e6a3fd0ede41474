#pragma once

namespace Vyx::DI {
class IScopeConfiguration;
}

namespace Qev::Qaz::UI::Meta {

/// Describes the view models and views of this library, and of those below it, to reflection. Repeatable.
void RegisterItemScreenTypes();

/// Adds item cards, price buttons, the top bar, badges and the tooltip manager to the meta scope.
void RegisterItemScreens(Vyx::DI::IScopeConfiguration& meta);

}  // namespace Qev::Qaz::UI::Meta
