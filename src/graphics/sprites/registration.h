#pragma once

namespace Vyx::Ubn {

/// Lets templates and scenes name the sprite mesh components.
void RegisterSpriteMeshTypes();

}  // namespace Vyx::Ubn
