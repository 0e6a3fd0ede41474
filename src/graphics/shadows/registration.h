#pragma once

namespace Vyx::Ubn {

/// Lets templates and scenes name the shadow light, its trackers and the blob manager.
void RegisterShadowTypes();

}  // namespace Vyx::Ubn
