#pragma once

namespace Vyx::DI {
class IScopeConfiguration;
}

namespace Qev::Qaz::UI::Game {

/// Describes the view models and views of this library, and of those below it, to reflection. Repeatable.
void RegisterMatchHudTypes();

/// Adds the HUD's factories, its tooltips, the story dialogs and the pause menu to the match scope.
void RegisterMatchHud(Vyx::DI::IScopeConfiguration& match);

}  // namespace Qev::Qaz::UI::Game
