#pragma once

namespace Qev::Qaz::UI {

/// Registers the error and loading screens and the run-time properties, along with the rest of the shell.
void RegisterShellStatusTypes();

}  // namespace Qev::Qaz::UI
