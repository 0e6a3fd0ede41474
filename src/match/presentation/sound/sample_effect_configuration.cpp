/*
 * Holds what the effects and instances of one sound share: its loaded clips, its source pool, the
 * time of its last start and a count of references. GetEffect has to come first, as it loads the
 * clips and takes the pool; then GetSource hands out a prepared source and PlayOn starts it. When
 * the last reference goes, the manager is told. Once FreeUnusedResources has let go of clips and
 * pool, GetSource gives null until the next GetEffect.
 */
#include "match/presentation/sound/sample_effect_configuration.h"

#include "base/random.h"
#include "match/presentation/sound/sample_effect.h"
#include "match/presentation/sound/sound_manager_implementation.h"

namespace Vyx::SoundManager {

using namespace Internals;

void AudioClipProvider::LoadClips(IResourceLoader& loader) {
    if (!_loaded.empty()) return;
    // Collected apart, so that a load that throws leaves _loaded empty and the next call starts
    // over.
    std::vector<std::shared_ptr<Engine::AudioClip>> loaded;
    for (const AudioClipWrapper& wrapper : clips) loaded.push_back(loader.Load<Engine::AudioClip>(wrapper.assetPath));
    _loaded = std::move(loaded);
}

std::shared_ptr<Engine::AudioClip> AudioClipProvider::GetClip() const {
    if (_loaded.empty()) return nullptr;
    return _loaded[isRandom ? Base::Random::Shared().Next(static_cast<int>(_loaded.size())) : 0];
}

float RandomFloatValue::Draw() const { return isRandom ? Base::Random::Shared().Range(minValue, maxValue) : maxValue; }

std::shared_ptr<ISoundEffect> SampleEffectConfiguration::GetEffect(
    const std::shared_ptr<SoundManagerImplementation>& soundManager) {
    // A pool belongs to the manager it came from. A manager that no longer exists compares unequal
    // too.
    if (_soundManager.lock() != soundManager) _pool = nullptr;
    _soundManager = soundManager;
    clip.LoadClips(soundManager->resourceLoader());
    if (!_pool) TakePool(*soundManager);
    return std::make_shared<SampleEffect>(shared_from_this());
}

void SampleEffectConfiguration::TakePool(SoundManagerImplementation& soundManager) {
    const PoolTypePicker& picker = concurrencySettings;
    if (!picker.useUniquePool) {
        _pool = soundManager.GetSharedAudioSourcePool(picker.sharedPoolID);
        return;
    }
    const auto pool = soundManager.GetUniqueAudioSourcePool(picker.uniquePoolSize, picker.isInterruptable, name());
    // The pool is this sound's own, so its sources are configured once, here. Those of a shared
    // pool are configured on each GetSource.
    for (const auto& source : pool->sources()) ConfigureAudioSource(*source);
    _pool = pool;
}

void SampleEffectConfiguration::FreeUnusedResources() {
    for (const auto& disposed : std::exchange(_disposedEffectList, {})) {
        if (const auto instance = disposed.lock()) instance->OnDestroy();
    }
    if (_effectRefCounter > 0) return;
    // A shared pool can serve other sounds too, so it is let go of but not disposed.
    if (_pool && concurrencySettings.useUniquePool) _pool->Dispose();
    _pool = nullptr;
    clip.ReleaseResources();
}

bool SampleEffectConfiguration::IsPlayAllowed() const {
    // Counted from the last start in PlayOn: with an interval of 0.5 and a start at 10, a request
    // at 10.2 is refused and one at 10.6 passes. The very low initial time lets the first play
    // through.
    if (timingSettings.minInterval > UpdatePump::Now() - _lastPlayedTime) return false;
    return playProbability >= 1 || Base::Random::Shared().NextFloat() <= playProbability;
}

std::shared_ptr<AudioSourceWrapper> SampleEffectConfiguration::GetSource(std::shared_ptr<IAudioSourceOwner> owner) {
    // Permission is checked before the pool is asked, so a refused play takes no source away from
    // another sound.
    if (!_pool || _pool->sources().empty() || !IsPlayAllowed()) return nullptr;
    const std::shared_ptr<AudioSourceWrapper> source = _pool->GetNextAudioSource(std::move(owner));
    if (!source) return nullptr;
    if (!concurrencySettings.useUniquePool) {
        // The source may still carry the filters and settings of another sound.
        source->ClearFilters();
        ConfigureAudioSource(*source);
    } else if (clip.isRandom || pitch.isRandom) {
        ReconfigureAudioSource(*source);
    }
    return source;
}

void SampleEffectConfiguration::PlayOn(AudioSourceWrapper& source, Engine::Vector3 position) {
    source.SetPosition(position);
    // A playing source has been moved by now, but the minimum interval restarts only with a real
    // start.
    if (source.isPlaying()) return;
    source.Play(timingSettings.fadeInTime);
    _lastPlayedTime = UpdatePump::Now();
}

void SampleEffectConfiguration::ReleaseEffectReference(std::weak_ptr<SampleEffectInstance> instance) {
    std::erase_if(_disposedEffectList, [](const auto& disposed) { return disposed.expired(); });
    // An effect passes an empty pointer, which counts as expired, so only instances are listed.
    if (!instance.expired()) _disposedEffectList.push_back(std::move(instance));
    if (--_effectRefCounter > 0) return;
    if (const auto soundManager = _soundManager.lock()) soundManager->OnAllConfigurationInstancesDisposed(*this);
}

void SampleEffectConfiguration::ConfigureAudioSource(AudioSourceWrapper& source) {
    // Points at the clip member but shares ownership of the whole configuration, so the clips stay
    // valid while the source holds the provider.
    source.SetClipProvider({shared_from_this(), &clip});
    source.loop = loop;
    // Without random clips there is nothing to draw from, so a loop stays on the first.
    if (loop) source.loopType = clip.isRandom ? loopType : LoopType::OnlyFirstClip;
    source.SetVolume(volume.Draw());

    Engine::AudioSource& engine = *source.source();
    engine.output = output;
    engine.pitch = pitch.Draw();
    engine.panStereo = stereoPan;
    engine.bypassEffects = ignoreFilters;
    engine.dopplerLevel = sound3DSettings.dopplerLevel;
    engine.rolloffMode = sound3DSettings.volumeRolloff;
    engine.minDistance = sound3DSettings.minDistance;
    engine.spatialBlend = sound3DSettings.spatialBlend;
    engine.spread = sound3DSettings.spread;
    engine.maxDistance = sound3DSettings.maxDistance;

    for (auto& filter : filters.CreateFilters()) source.AttachFilter(std::move(filter));
}

void SampleEffectConfiguration::ReconfigureAudioSource(AudioSourceWrapper& source) const {
    if (clip.isRandom) source.source()->clip = clip.GetClip();
    source.source()->pitch = pitch.Draw();
    // The new draw also replaces a volume that an earlier owner has set.
    source.SetVolume(volume.Draw());
}

}  // namespace Vyx::SoundManager
