#pragma once

namespace Engine {

/// Registers particle systems and their renderer with the reflection registry.
void RegisterParticlesTypes();

}  // namespace Engine
