/*
 * Turns sound ids into effects, lends out pools of audio sources, and passes volume changes on to
 * what is playing. Configurations are loaded on first request and cached by id. Sources report
 * back through OnPlay, OnPause and OnStop, which keep the two lists that pausing, resuming and
 * volume updates walk. A new volume or ducking ratio just sets a flag, on which the next frame's
 * Update acts. Unused pools and resources are freed when a small object in the current scene is
 * destroyed.
 */
#include "match/presentation/sound/sound_manager_implementation.h"

#include "base/errors.h"
#include "base/format.h"

namespace Vyx::SoundManager::Internals {
namespace {

/// Sits on an ordinary scene object, and so learns when the scene goes: the moment to free what nobody holds.
class AudioPoolDisposer : public Engine::Component {
public:
    explicit AudioPoolDisposer(ISoundManager& soundManager) : _soundManager(soundManager) {}

protected:
    void OnDestroyed() override { _soundManager.UnloadUnusedAssets(); }

private:
    ISoundManager& _soundManager;
};

// Without a type every source matches. With one, a source that has no owner never does, so a pause
// of just the music passes it by.
bool IsOfType(const AudioSourceWrapper& source, std::optional<AudioType> type) {
    return !type || (source.owner() && source.owner()->type() == *type);
}

}  // namespace

SoundManagerImplementation::SoundManagerImplementation(SoundManagerConfiguration config,
                                                       std::shared_ptr<IResourceLoader> resourceLoader)
    : _config(std::move(config)),
      _resourceLoader(std::move(resourceLoader)),
      _ducking(_config.GetGlobalDuckingSettings(), [this] { _isDirty = true; }),
      _onLevelLoaded(std::make_shared<std::function<void()>>([this] { EnsurePoolDisposer(); })) {
    for (const std::string& id : _config.GetSharedPoolsList()) {
        if (_sharedPools.ContainsKey(id)) continue;
        _sharedPools.Add(id, std::make_shared<AudioSourcePool>(_config.GetSharedPoolSize(id), "_" + id, *this));
    }
    _update.Start();
    UpdatePump::Instance().levelLoadedEvent.AddHandler(_onLevelLoaded);
    EnsurePoolDisposer();
}

SoundManagerImplementation::~SoundManagerImplementation() { Shutdown(); }

void SoundManagerImplementation::Shutdown() {
    if (std::exchange(_isShutDown, true)) return;
    // This goes first: the disposer's OnDestroyed calls UnloadUnusedAssets, which walks the
    // configurations and unique pools and so must run while they are still intact.
    Engine::DestroyImmediate(_poolDisposer);
    for (const auto& [id, pool] : _sharedPools) pool->Destroy();
    _sharedPools.Clear();
    for (const auto& pool : std::exchange(_uniquePools, {})) pool->Destroy();
    _providers.Clear();
    UpdatePump::Destroy();
}

std::shared_ptr<ISoundEffect> SoundManagerImplementation::GetEffect(const std::string& id) {
    if (_isShutDown) return nullptr;
    // A failed lookup or load is not remembered: it gives null now, and the next request for the
    // id tries again.
    if (!_providers.ContainsKey(id)) {
        const std::optional<std::string> path = _config.GetConfigurationAssetPath(id);
        auto configuration = path ? _resourceLoader->Load<SampleEffectConfiguration>(*path) : nullptr;
        if (!configuration) return nullptr;
        _providers.Add(id, std::move(configuration));
    }
    // The effect is given a shared pointer to the manager, so the manager itself must be owned by
    // a `shared_ptr`; otherwise this call throws.
    return _providers.At(id)->GetEffect(shared_from_this());
}

std::shared_ptr<ISoundEffectInstance> SoundManagerImplementation::GetEffectInstance(const std::string& id) {
    const std::shared_ptr<ISoundEffect> effect = GetEffect(id);
    if (!effect) return nullptr;
    std::shared_ptr<ISoundEffectInstance> instance = effect->SpawnInstance();
    effect->Dispose();
    return instance;
}

void SoundManagerImplementation::SetupListener(Engine::AudioListener& listener) { listener.SetEnabled(true); }

void SoundManagerImplementation::SetGlobalVolume(AudioType type, float volume) {
    // The exchange yields the old value: going from 1 to 0.5 marks the volumes dirty, and setting
    // 0.5 again costs no update.
    if (std::exchange(_volumes.at(static_cast<size_t>(type)), volume) != volume) _isDirty = true;
}

void SoundManagerImplementation::PauseSoundSystem(float fadeOutTime, std::optional<AudioType> audioType) {
    // The loop walks a copy, because a source that reports OnPlay or OnStop on the way changes the
    // lists underneath. The same holds for resuming, where OnPlay erases from `_pausedSources`.
    for (const auto& source : Sources(ActiveSources())) {
        if (IsOfType(*source, audioType)) source->Pause(fadeOutTime);
    }
}

void SoundManagerImplementation::ResumeSoundSystem(float fadeInTime, std::optional<AudioType> audioType) {
    for (const auto& source : Sources(_pausedSources)) {
        if (IsOfType(*source, audioType)) source->Play(fadeInTime);
    }
}

void SoundManagerImplementation::UnloadUnusedAssets() {
    for (const auto& [id, configuration] : _providers) configuration->FreeUnusedResources();
    DestroyDisposedPools();
}

void SoundManagerImplementation::DestroyDisposedPools() {
    std::erase_if(_uniquePools, [](const auto& pool) {
        // Destroy comes before the erase, since the list may hold the last reference to the pool.
        // Shared pools are not in this list and stay until shutdown.
        if (pool->toDispose()) pool->Destroy();
        return pool->toDispose();
    });
}

std::shared_ptr<AudioSourcePool> SoundManagerImplementation::GetSharedAudioSourcePool(const std::string& id) const {
    if (!_sharedPools.ContainsKey(id)) throw Base::Exception(Base::Format("Shared Pool {0} does not exist", id));
    return _sharedPools.At(id);
}

std::shared_ptr<AudioSourcePool> SoundManagerImplementation::GetUniqueAudioSourcePool(int size, bool allowInterruption,
                                                                                      std::string displayedName) {
    return _uniquePools.emplace_back(
        std::make_shared<AudioSourcePool>(size, std::move(displayedName), *this, allowInterruption));
}

std::shared_ptr<AudioSourcePool> SoundManagerImplementation::GetAudioSourceList(
    int size, const std::shared_ptr<IAudioSourceOwner>& owner, std::string displayedName) {
    std::shared_ptr<AudioSourcePool> pool = GetUniqueAudioSourcePool(size, true, std::move(displayedName));
    for (const auto& source : pool->sources()) source->Reset(owner);
    return pool;
}

void SoundManagerImplementation::OnAllConfigurationInstancesDisposed(SampleEffectConfiguration& configuration) {
    // While the disposer lives, freeing waits for its scene to end. Without it nothing else would
    // set off the cleanup, so it happens at once.
    if (_poolDisposer) return;
    configuration.FreeUnusedResources();
    DestroyDisposedPools();
}

void SoundManagerImplementation::OnPlay(const std::shared_ptr<AudioSourceWrapper>& source) {
    std::erase(_pausedSources, source);
    if (!Base::Contains(_activeSources, source)) _activeSources.push_back(source);
}

void SoundManagerImplementation::OnStop(const AudioSourceWrapper& source) {
    const auto isSource = [&](const auto& listed) { return listed.get() == &source; };
    std::erase_if(_activeSources, isSource);
    std::erase_if(_pausedSources, isSource);
}

void SoundManagerImplementation::OnPause(const std::shared_ptr<AudioSourceWrapper>& source) {
    // The source stays on the active list for now; ActiveSources drops it once it no longer
    // reports that it is playing.
    if (!Base::Contains(_pausedSources, source)) _pausedSources.push_back(source);
}

float SoundManagerImplementation::GetDuckingVolumeEffectRatio(DuckingType duckingType) const {
    return duckingType == DuckingType::Enabled ? _ducking.volumeEffectRatio() : 1;
}

const SoundManagerImplementation::Sources& SoundManagerImplementation::ActiveSources() {
    std::erase_if(_activeSources, [](const auto& source) { return !source->isPlaying(); });
    return _activeSources;
}

void SoundManagerImplementation::Update() {
    // However many changes came in since the last frame, they cost one pass. The flag is cleared
    // first, so a change made during the pass is picked up in the next frame.
    if (!std::exchange(_isDirty, false)) return;
    for (const auto& source : ActiveSources()) source->UpdateVolume();
}

void SoundManagerImplementation::EnsurePoolDisposer() {
    // The object is not made persistent, so it goes with its scene, and the handle must read as
    // empty when the next level load calls this.
    if (_poolDisposer) return;
    _poolDisposer = &Engine::SceneObject::Create("ZZZ_AudioPoolDisposer");
    _poolDisposer->AddComponent<AudioPoolDisposer>(*this);
}

}  // namespace Vyx::SoundManager::Internals
