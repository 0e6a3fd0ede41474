#pragma once

namespace Vyx::DI {
class IScopeConfiguration;
}

namespace Qev::Qaz::UI {

/// Registers the shell's view models and views, and with them the views, lists and toolkit that every screen uses.
void RegisterShellTypes();

/// Adds what the shell offers to the meta scope: the navigator under its three interfaces, `BackButtonHandler`,
/// `IVibrateService`, the `Show...` delegates and the view-model factories.
/// They need `IRootViewModel`, `ILocalization` and `const GameConfigRef*`.
void RegisterShellServices(Vyx::DI::IScopeConfiguration& meta);

}  // namespace Qev::Qaz::UI
