#pragma once

namespace Vyx::DI {
class IScopeConfiguration;
}

namespace Qev::Qaz::UI::Meta {

/// Adds `IMetaTutorialModel`, `GiftReputationToCustomer` and the factories of single tutorials to the meta scope.
void RegisterMetaTutorials(Vyx::DI::IScopeConfiguration& meta);

}  // namespace Qev::Qaz::UI::Meta
