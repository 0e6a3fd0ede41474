/*
 * Declares the hub of the sound library, with one face for the application, through ISoundManager,
 * and another for effect configurations and source wrappers, which call back into it. Its state is
 * the cached configurations, the pools, the lists of playing and paused sources, and the volumes
 * by which those sources are scaled.
 */
#pragma once

#include <array>

#include "base/collections.h"
#include "match/presentation/sound/ducking.h"
#include "match/presentation/sound/sample_effect_configuration.h"

namespace Vyx::SoundManager::Internals {

/// Loads sounds by id, owns the pools, and passes the global volumes and ducking on to the playing sources.
class SoundManagerImplementation final : public ISoundManager,
                                         public std::enable_shared_from_this<SoundManagerImplementation> {
public:
    SoundManagerImplementation(SoundManagerConfiguration config, std::shared_ptr<IResourceLoader> resourceLoader);
    ~SoundManagerImplementation() override;

    std::shared_ptr<ISoundEffect> GetEffect(const std::string& id) override;
    std::shared_ptr<ISoundEffectInstance> GetEffectInstance(const std::string& id) override;
    void SetupListener(Engine::AudioListener& listener) override;
    float VolumeMusic() const override { return GetGlobalVolume(AudioType::Music); }
    void SetVolumeMusic(float volume) override { SetGlobalVolume(AudioType::Music, volume); }
    float VolumeSounds() const override { return GetGlobalVolume(AudioType::Sound); }
    void SetVolumeSounds(float volume) override { SetGlobalVolume(AudioType::Sound, volume); }
    void PauseSoundSystem(float fadeOutTime, std::optional<AudioType> audioType) override;
    void ResumeSoundSystem(float fadeInTime, std::optional<AudioType> audioType) override;
    void UnloadUnusedAssets() override;
    /// Destroys every scene object of the library. Afterwards it knows no sound.
    void Shutdown();

    // For effect configurations.
    IResourceLoader& resourceLoader() const { return *_resourceLoader; }
    std::shared_ptr<AudioSourcePool> GetSharedAudioSourcePool(const std::string& id) const;
    std::shared_ptr<AudioSourcePool> GetUniqueAudioSourcePool(int size, bool allowInterruption,
                                                              std::string displayedName);
    /// A new pool whose every source belongs to `owner`.
    std::shared_ptr<AudioSourcePool> GetAudioSourceList(int size, const std::shared_ptr<IAudioSourceOwner>& owner,
                                                        std::string displayedName);
    void OnAllConfigurationInstancesDisposed(SampleEffectConfiguration& configuration);

    // For source wrappers.
    void OnPlay(const std::shared_ptr<AudioSourceWrapper>& source);
    void OnStop(const AudioSourceWrapper& source);
    void OnPause(const std::shared_ptr<AudioSourceWrapper>& source);
    void OnInvokeDucking(std::shared_ptr<AudioSourceWrapper> source) { _ducking.AddSender(std::move(source)); }
    float GetGlobalVolume(AudioType type) const { return _volumes.at(static_cast<size_t>(type)); }
    // Gives 1, which changes nothing, for a source that does not take part in ducking.
    float GetDuckingVolumeEffectRatio(DuckingType duckingType) const;

private:
    using Sources = std::vector<std::shared_ptr<AudioSourceWrapper>>;

    void SetGlobalVolume(AudioType type, float volume);
    /// Forgets the sources that have ended.
    const Sources& ActiveSources();
    void Update();
    void EnsurePoolDisposer();
    void DestroyDisposedPools();

    // Stands before `_ducking`, which is built from its settings: members are initialized in the
    // order of declaration.
    SoundManagerConfiguration _config;
    std::shared_ptr<IResourceLoader> _resourceLoader;
    DuckingVolumeEffectImplementation _ducking;
    // Indexed by the value of AudioType. A type beyond the second entry makes `at` throw.
    std::array<float, 2> _volumes{1, 1};
    // Set by SetGlobalVolume and by the callback of `_ducking`, and cleared by Update.
    bool _isDirty = false;
    bool _isShutDown = false;

    // Holds just the configurations that did load, and keeps them until shutdown;
    // UnloadUnusedAssets frees their resources, not the entries.
    Base::Map<std::string, std::shared_ptr<SampleEffectConfiguration>> _providers;
    Base::Map<std::string, std::shared_ptr<AudioSourcePool>> _sharedPools;
    std::vector<std::shared_ptr<AudioSourcePool>> _uniquePools;
    Sources _activeSources;
    // A source can be on both lists for a while after OnPause, until ActiveSources prunes the
    // other one.
    Sources _pausedSources;

    Engine::Handle<Engine::SceneObject> _poolDisposer;
    // The pump holds the action weakly, so frames stop reaching Update once the manager is gone.
    FrameAction _update{[this] { Update(); }};
    // Owned here because the pump's event keeps a weak pointer; without this member the handler
    // would expire at once.
    PumpEvent::Handler _onLevelLoaded;
};

}  // namespace Vyx::SoundManager::Internals
