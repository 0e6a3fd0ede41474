#pragma once

namespace Engine {

/// Registers fonts, text styles and the world text renderer with the reflection registry.
void RegisterTextTypes();

}  // namespace Engine
