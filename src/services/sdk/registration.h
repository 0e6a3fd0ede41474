#pragma once

namespace Qev::Qaz {

/// Registers the consent dialog and its settings.
void RegisterSdkTypes();

}  // namespace Qev::Qaz
