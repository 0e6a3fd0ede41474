#pragma once

namespace Vyx::DI {
class IScopeConfiguration;
}

namespace Qev::Qaz::UI::Meta {

/// Describes the view models and views of this library, and of those below it, to reflection. Repeatable.
void RegisterDecorScreenTypes();

/// Adds the decor page, its cards and the shop behind the board to the meta scope.
void RegisterDecorScreens(Vyx::DI::IScopeConfiguration& meta);

}  // namespace Qev::Qaz::UI::Meta
