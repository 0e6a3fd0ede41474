#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_mixer.h"

namespace Vyx::SoundManager {

/// The asset that names the mixer parameters behind the two volumes.
struct AudioMixersConfiguration : Engine::Asset {
    struct MixerParamNamePair {
        std::shared_ptr<Engine::AudioMixer> mixer;
        std::string paramName;
    };

    std::vector<MixerParamNamePair> SoundVolumeMixerParams;
    std::vector<MixerParamNamePair> MusicVolumeMixerParams;
};

/// Passes the sound and music volumes, from 0 to 1, on to the mixers. The scale is linear in decibels.
class AudioMixersController {
public:
    AudioMixersController();

    float SoundVolume() const { return _soundVolume; }
    void SetSoundVolume(float volume);
    float MusicVolume() const { return _musicVolume; }
    void SetMusicVolume(float volume);

    static void SetVolumeToMixerField(Engine::AudioMixer& mixer, const std::string& fieldName, float value);
    static float GetVolumeFromMixerField(const Engine::AudioMixer& mixer, const std::string& fieldName);

private:
    std::shared_ptr<AudioMixersConfiguration> _audioMixersConfiguration;
    float _soundVolume = 1;
    float _musicVolume = 1;
};

}  // namespace Vyx::SoundManager
