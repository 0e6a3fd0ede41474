#pragma once

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "match/presentation/sound/audio_source_pool.h"
#include "match/presentation/sound/configuration.h"

namespace Vyx::SoundManager {

namespace Internals {
class SampleEffectInstance;
}

struct AudioClipWrapper {
    std::string assetPath;
};

/// The clips of a sound effect.
class AudioClipProvider : public Internals::IAudioClipProvider {
public:
    std::vector<AudioClipWrapper> clips;
    /// Otherwise it is always the first.
    bool isRandom = false;

    void LoadClips(IResourceLoader& loader);
    void ReleaseResources() { _loaded.clear(); }
    std::shared_ptr<Engine::AudioClip> GetClip() const override;

private:
    std::vector<std::shared_ptr<Engine::AudioClip>> _loaded;
};

struct PoolTypePicker {
    bool useUniquePool = true;
    std::string sharedPoolID = "Default";
    int uniquePoolSize = 1;
    bool isInterruptable = true;
};

/// `maxValue`, or a draw between the two.
struct RandomFloatValue {
    bool isRandom = false;
    float maxValue = 1;
    float minValue = 1;

    float Draw() const;
};

struct Sound3DSettings {
    float dopplerLevel = 1;
    Engine::AudioRolloffMode volumeRolloff = Engine::AudioRolloffMode::Linear;
    float minDistance = 1;
    float spatialBlend = 1;
    float spread = 0;
    float maxDistance = 500;
};

/// In seconds.
struct TimingSettings {
    float delayBeforePlay = 0;
    float minInterval = 0;
    float fadeInTime = 0;
    float fadeOutTime = 0;
};

struct DuckingSettings {
    DuckingType duckingEffect = DuckingType::Enabled;
    float DuckingDelay = 0;
};

/// The asset that describes one sound. It also keeps the sound's clips and pool while effects or instances live.
class SampleEffectConfiguration : public Engine::Asset, public std::enable_shared_from_this<SampleEffectConfiguration> {
public:
    AudioClipProvider clip;
    std::shared_ptr<Engine::AudioMixerGroup> output;
    AudioType type = AudioType::Sound;
    PoolTypePicker concurrencySettings;
    RandomFloatValue volume;
    RandomFloatValue pitch;
    float stereoPan = 0;
    Sound3DSettings sound3DSettings;
    bool ignoreFilters = false;
    bool loop = false;
    LoopType loopType = LoopType::OnlyFirstClip;
    /// Stored; playback does not use it.
    int priority = 128;
    float playProbability = 1;
    TimingSettings timingSettings;
    SoundFilterConfigurationContainer filters;
    DuckingSettings duckingSettings;

    std::shared_ptr<ISoundEffect> GetEffect(const std::shared_ptr<Internals::SoundManagerImplementation>& soundManager);
    const std::vector<AudioClipWrapper>& GetUsedClipWrappers() const { return clip.clips; }
    /// Cancels what disposed instances still wait for, and lets go of clips and pool if nobody holds the sound.
    void FreeUnusedResources();

    /// Null when the sound may not play now or its pool has no source to give.
    std::shared_ptr<Internals::AudioSourceWrapper> GetSource(std::shared_ptr<Internals::IAudioSourceOwner> owner);
    /// Starts the source at a position, unless it is playing.
    void PlayOn(Internals::AudioSourceWrapper& source, Engine::Vector3 position);
    void AddEffectReference() { ++_effectRefCounter; }
    void ReleaseEffectReference(std::weak_ptr<Internals::SampleEffectInstance> instance = {});

private:
    void TakePool(Internals::SoundManagerImplementation& soundManager);
    bool IsPlayAllowed() const;
    void ConfigureAudioSource(Internals::AudioSourceWrapper& source);
    void ReconfigureAudioSource(Internals::AudioSourceWrapper& source) const;

    std::weak_ptr<Internals::SoundManagerImplementation> _soundManager;
    std::shared_ptr<Internals::AudioSourcePool> _pool;
    double _lastPlayedTime = std::numeric_limits<float>::lowest();
    int _effectRefCounter = 0;
    std::vector<std::weak_ptr<Internals::SampleEffectInstance>> _disposedEffectList;
};

}  // namespace Vyx::SoundManager
