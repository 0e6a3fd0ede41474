#pragma once

namespace Engine {

/// Registers the math types, scene objects, transforms and colliders with the reflection registry.
void RegisterSceneTypes();

}  // namespace Engine
