#pragma once

namespace Qev::Cheats::Mvvm {

/// Registers the cheat panel's view models and views.
void RegisterCheatPanelTypes();

}  // namespace Qev::Cheats::Mvvm
