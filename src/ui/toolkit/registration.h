#pragma once

namespace Vyx::RxMvvm {

/// Registers canvas scaling, the small controls, the visual effects and the animation helpers.
void RegisterToolkitTypes();

}  // namespace Vyx::RxMvvm
