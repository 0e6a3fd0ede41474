/*
 * Turns volumes from 0 to 1 into decibels and writes them to the mixer parameters that a
 * configuration asset lists. Both setters clamp the volume, remember it and pass it on. Building
 * the controller writes nothing to the mixers, so they keep their own levels until a setter is
 * called.
 */
#include "match/presentation/sound/audio_mixers_controller.h"

#include "base/errors.h"
#include "engine/assets/resources.h"
#include "match/presentation/sound/registration.h"

namespace Vyx::SoundManager {
namespace {

void WriteVolume(const std::vector<AudioMixersConfiguration::MixerParamNamePair>& parameters, float volume) {
    for (const auto& [mixer, name] : parameters)
        AudioMixersController::SetVolumeToMixerField(Base::Deref(mixer), name, volume);
}

}  // namespace

AudioMixersController::AudioMixersController() {
    // Registered first, so that the asset's types are known when it is loaded.
    RegisterSoundTypes();
    _audioMixersConfiguration =
        Engine::Resources::Require<AudioMixersConfiguration>("Conf/SoundManager/AudioMixersConfiguration");
}

void AudioMixersController::SetSoundVolume(float volume) {
    _soundVolume = Engine::Math::Clamp01(volume);
    WriteVolume(_audioMixersConfiguration->SoundVolumeMixerParams, _soundVolume);
}

void AudioMixersController::SetMusicVolume(float volume) {
    _musicVolume = Engine::Math::Clamp01(volume);
    WriteVolume(_audioMixersConfiguration->MusicVolumeMixerParams, _musicVolume);
}

void AudioMixersController::SetVolumeToMixerField(Engine::AudioMixer& mixer, const std::string& fieldName,
                                                  float value) {
    // 1 gives 0 dB, 0 gives Silence, and 0.5 gives half of Silence in decibels.
    mixer.SetFloat(fieldName, Engine::Math::Lerp(Engine::AudioMixer::Silence, 0, value));
}

float AudioMixersController::GetVolumeFromMixerField(const Engine::AudioMixer& mixer, const std::string& fieldName) {
    // A parameter without a value counts as 0 dB, which reads as full volume, 1.
    return Engine::Math::InverseLerp(Engine::AudioMixer::Silence, 0, mixer.GetFloat(fieldName).value_or(0));
}

}  // namespace Vyx::SoundManager
