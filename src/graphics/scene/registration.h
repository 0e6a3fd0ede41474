#pragma once

namespace Vyx::Ubn {

/// Lets templates and scenes name the lighting, fog, glow, star field and picking components.
void RegisterSceneEffectTypes();

}  // namespace Vyx::Ubn
