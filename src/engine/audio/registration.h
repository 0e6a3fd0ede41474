#pragma once

namespace Engine {

/// Registers audio sources, filters and mixers with the reflection registry, and the WAV loader with `Resources`.
void RegisterAudioTypes();

}  // namespace Engine
