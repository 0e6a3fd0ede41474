#pragma once

namespace Vyx::Ubn {

/// Lets templates and scenes name flare sources, atlases and renderers.
void RegisterFlareTypes();

}  // namespace Vyx::Ubn
