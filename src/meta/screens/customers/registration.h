#pragma once

namespace Vyx::DI {
class IScopeConfiguration;
}

namespace Qev::Qaz::UI::Meta {

/// Describes the view models and views of this library, and of those below it, to reflection. Repeatable.
void RegisterCustomerScreenTypes();

/// Adds the customers page, its cards and their hints to the meta scope.
void RegisterCustomerScreens(Vyx::DI::IScopeConfiguration& meta);

}  // namespace Qev::Qaz::UI::Meta
