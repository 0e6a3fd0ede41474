#pragma once

namespace Vyx::SoundManager {

/// Registers the sound library's configuration assets with the reflection registry.
void RegisterSoundTypes();

}  // namespace Vyx::SoundManager
