#pragma once

namespace Engine {

/// Registers canvases, graphics, layout components and controls with the reflection registry.
void RegisterUiTypes();

}  // namespace Engine
