#pragma once

namespace Qev::UI {

/// Registers the components that draw particles on a canvas.
void RegisterUiParticlesTypes();

}  // namespace Qev::UI
