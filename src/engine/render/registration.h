#pragma once

namespace Engine {

/// Registers cameras, renderers and their assets with the reflection registry, and their loaders with `Resources`.
void RegisterRenderTypes();

}  // namespace Engine
