#pragma once

#include "match/presentation/sound/sample_effect_configuration.h"

namespace Vyx::SoundManager::Internals {

/// What effects and instances share: they own sources in their configuration's name, and count as its users until
/// they are disposed.
class ConfiguredOwner : public IAudioSourceOwner {
public:
    AudioType type() const override { return _configuration->type; }
    DuckingType duckingType() const override { return _configuration->duckingSettings.duckingEffect; }

protected:
    explicit ConfiguredOwner(std::shared_ptr<SampleEffectConfiguration> configuration);

    void Release(std::weak_ptr<SampleEffectInstance> instance);

    const std::shared_ptr<SampleEffectConfiguration> _configuration;

private:
    bool _isDisposed = false;
};

/// Fires its configuration's sound, at once or after the configured delay. Only a delayed one can start ducking.
class SampleEffect final : public ISoundEffect,
                           public ConfiguredOwner,
                           public std::enable_shared_from_this<SampleEffect> {
public:
    explicit SampleEffect(std::shared_ptr<SampleEffectConfiguration> configuration)
        : ConfiguredOwner(std::move(configuration)) {}

    void Play(Engine::Vector3 position) override;
    std::shared_ptr<ISoundEffectInstance> SpawnInstance() override;
    void Dispose() override { Release({}); }

private:
    void PlayNow(Engine::Vector3 position);
    void PlayLater(Engine::Vector3 position);
};

/// A sound that takes a source when it first needs one. A delayed play still happens after `Dispose`.
class SampleEffectInstance final : public ISoundEffectInstance,
                                   public ConfiguredOwner,
                                   public std::enable_shared_from_this<SampleEffectInstance> {
public:
    explicit SampleEffectInstance(std::shared_ptr<SampleEffectConfiguration> configuration)
        : ConfiguredOwner(std::move(configuration)) {}

    float volume() override;
    void SetVolume(float volume) override;
    Engine::Vector3 position() const override { return _position; }
    void SetPosition(Engine::Vector3 position) override;
    void Play() override;
    void Stop() override;
    void Restart() override;
    void Dispose() override { Release(weak_from_this()); }

    /// Cancels whatever is pending.
    void OnDestroy();

private:
    AudioSourceWrapper* AcquireSource();
    /// Null before it has one, and once the pool has given it to another.
    AudioSourceWrapper* heldSource() const;
    void MarkAsSender();
    void PlayStep();

    std::shared_ptr<AudioSourceWrapper> _source;
    Engine::Vector3 _position;
    ScheduledAction _delayedDucking;
    ScheduledAction _delayedPlay;
    /// From `Play` until its play step has run.
    bool _awaitsPlayStep = false;
};

}  // namespace Vyx::SoundManager::Internals
