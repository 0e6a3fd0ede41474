#pragma once

namespace Engine {

/// Registers animators, clip players and their assets with the reflection registry.
void RegisterAnimationTypes();

}  // namespace Engine
