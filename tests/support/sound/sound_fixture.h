#pragma once

#include "engine/audio/audio_source.h"
#include "match/presentation/sound/sound_manager.h"
#include "support/audio/audio_fixture.h"

namespace Testing {

/// A sound manager over effects that the test describes. They can use "Resources/tone.wav", which lasts a second,
/// and "Resources/short.wav", which lasts a tenth.
class SoundTest : public AudioTest {
protected:
    /// Starts the manager with these effects, each given by its id and its fields.
    void Configure(const std::vector<std::pair<std::string, std::string>>& effects);

    /// The first source of the pool with that name.
    Engine::AudioSource& SourceOf(const std::string& pool) const;
    int PlayingCount() const;

    std::shared_ptr<Vyx::SoundManager::ISoundManager> sounds;
};

}  // namespace Testing
