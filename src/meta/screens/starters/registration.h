#pragma once

namespace Vyx::DI {
class IScopeConfiguration;
}

namespace Qev::Qaz::UI::Meta {

/// Adds the two match starters and the tutorial parameters to the meta scope.
void RegisterMatchStarters(Vyx::DI::IScopeConfiguration& meta);

}  // namespace Qev::Qaz::UI::Meta
