/*
 * Plays sounds through a fixed set of reusable engine sources. A pool picks a source in turn, and
 * Reset binds it to an owner. Play, Stop and Pause then set the state at once, while the audible
 * change follows through a fade that advances frame by frame. A fade may carry one step, which
 * stops or pauses the engine source at its end; a new fade replaces the old one together with its
 * step. The manager supplies the global and ducking factors of the volume.
 */
#include "match/presentation/sound/audio_source_pool.h"

#include "engine/scene/stage.h"
#include "match/presentation/sound/sound_manager_implementation.h"

namespace Vyx::SoundManager::Internals {
namespace {

Engine::Handle<Engine::SceneObject> poolRoot;

Engine::Transform& EnsurePoolRoot() {
    if (!poolRoot) {
        poolRoot = &Engine::SceneObject::Create("ZZZ_SoundManagerPools");
        // Persistent, so that the pools outlive a change of scene.
        Engine::Stage::Current().MakePersistent(*poolRoot);
    }
    return poolRoot->transform();
}

}  // namespace

AudioSourceWrapper::AudioSourceWrapper(SoundManagerImplementation& soundManager, Engine::Transform& parent)
    : _soundManager(&soundManager),
      _source(&Engine::SceneObject::Create("AudioSource", &parent).AddComponent<Engine::AudioSource>()) {}

void AudioSourceWrapper::SetVolume(float volume) {
    _volume = Engine::Math::Clamp01(volume);
    UpdateVolume();
}

void AudioSourceWrapper::SetPosition(Engine::Vector3 position) { _source->transform().SetPosition(position); }

void AudioSourceWrapper::SetClipProvider(std::shared_ptr<const IAudioClipProvider> clipProvider) {
    _clipProvider = std::move(clipProvider);
    _source->clip = _clipProvider->GetClip();
}

void AudioSourceWrapper::AttachFilter(std::unique_ptr<ISoundFilter> filter) {
    try {
        filter->Attach(_source->sceneObject());
    } catch (const std::exception&) {
        return;
    }
    _filters.push_back(std::move(filter));
}

void AudioSourceWrapper::ClearFilters() {
    for (const auto& filter : std::exchange(_filters, {})) filter->Dispose();
}

void AudioSourceWrapper::Play(float fadeInTime) {
    if (!_source) return;
    _soundManager->OnPlay(shared_from_this());
    // Such a source is still audible, so it is not started again: the new fade climbs from the
    // current level and drops the pending PauseSource. At level 0.75, Play(1) goes from 0.75 to 1
    // in one second.
    const bool isStillFadingToPause = _state == State::Paused && _source->isPlaying();
    _state = State::Playing;
    // The engine's loop repeats one clip. For random clips it stays off, so that the source falls
    // silent after a clip and PlayNextRandomClip can start another.
    _source->loop = loop && loopType == LoopType::OnlyFirstClip;
    if (loop && loopType == LoopType::RandomClip) _randomClipCheck.Start();
    if (isStillFadingToPause) return Fade(1, fadeInTime);

    for (const auto& filter : _filters) filter->OnSourcePlay();
    _reservedForDucking = false;
    // The fade comes first, so that a sound without one does not lose its attack.
    ResetFade();
    Fade(1, fadeInTime);
    _source->Play();
}

void AudioSourceWrapper::Stop(float fadeOutTime) {
    const bool wasPaused = std::exchange(_state, State::Stopped) == State::Paused;
    _reservedForDucking = false;
    _randomClipCheck.Stop();
    // A paused source stops at once. Otherwise the source keeps playing, and counts as used, until
    // the fade ends and runs StopSource, although the state is already Stopped.
    Fade(0, wasPaused ? 0 : fadeOutTime, &AudioSourceWrapper::StopSource);
}

void AudioSourceWrapper::Pause(float fadeOutTime) {
    if (_state == State::Stopped) return;
    _soundManager->OnPause(shared_from_this());
    _state = State::Paused;
    _randomClipCheck.Stop();
    Fade(0, fadeOutTime, &AudioSourceWrapper::PauseSource);
}

void AudioSourceWrapper::StopSource() {
    _soundManager->OnStop(*this);
    for (const auto& filter : _filters) filter->OnSourceStop();
    if (_source) _source->Stop();
}

void AudioSourceWrapper::PauseSource() {
    for (const auto& filter : _filters) filter->OnSourcePause();
    if (_source) _source->Pause();
}

void AudioSourceWrapper::PlayNextRandomClip() {
    // Silence while the state is Playing means that the clip has ended.
    if (_state != State::Playing || !_source || _source->isPlaying()) return;
    // The manager forgets a source that it finds between two clips.
    _soundManager->OnPlay(shared_from_this());
    UpdateVolume();
    _source->clip = _clipProvider->GetClip();
    _source->Play();
}

void AudioSourceWrapper::InvokeDucking(bool untilPlayed) {
    _reservedForDucking = untilPlayed;
    _soundManager->OnInvokeDucking(shared_from_this());
}

void AudioSourceWrapper::Reset(std::shared_ptr<IAudioSourceOwner> owner) {
    // Drops a running fade together with its step, so StopSource does not run later and stop the
    // new owner's sound. The level stays 0 until the next Play.
    ResetFade();
    _randomClipCheck.Stop();
    _state = State::Stopped;
    if (_owner) _owner->OnAudioSourceRevoked();
    _owner = std::move(owner);
    UpdateVolume();
    if (_source) _source->Stop();
}

void AudioSourceWrapper::UpdateVolume() {
    if (!_owner || !_source) return;
    // The factors multiply: 0.8 * 0.5 * 0.5 at a full fade level gives 0.2.
    _source->volume = _volume * _soundManager->GetGlobalVolume(_owner->type()) *
                      _soundManager->GetDuckingVolumeEffectRatio(_owner->duckingType()) * _fadeLevel;
}

void AudioSourceWrapper::Destroy() {
    // Without a fade time this runs StopSource at once, while the filters are still there to be
    // told.
    Stop();
    ClearFilters();
    if (_source) Engine::DestroyImmediate(&_source->sceneObject());
    _clipProvider = nullptr;
    _owner = nullptr;
}

void AudioSourceWrapper::Fade(float target, float fadeTime, Step then) {
    _fade = {0, fadeTime, _fadeLevel, target, then};
    // A fade with no time or no distance ends here, so UpdateFade does not divide by zero. The
    // negated test also catches NaN.
    if (!(fadeTime > 0) || _fadeLevel == target) return FinishFade();
    _fade.startTime = UpdatePump::Now();
    _fadeUpdate.Start();
    UpdateVolume();
}

void AudioSourceWrapper::UpdateFade() {
    const auto progress = static_cast<float>((UpdatePump::Now() - _fade.startTime) / _fade.length);
    if (progress >= 1) return FinishFade();
    _fadeLevel = Engine::Math::Lerp(_fade.from, _fade.to, progress);
    UpdateVolume();
}

void AudioSourceWrapper::FinishFade() {
    _fadeLevel = _fade.to;
    _fadeUpdate.Stop();
    // Taken out before the call, so that a step runs only once even if it starts another fade.
    if (const Step then = std::exchange(_fade.then, nullptr)) (this->*then)();
    UpdateVolume();
}

void AudioSourceWrapper::ResetFade() {
    _fade = {};
    _fadeLevel = 0;
    _fadeUpdate.Stop();
}

AudioSourcePool::AudioSourcePool(int size, std::string name, SoundManagerImplementation& soundManager, bool allowRevoke)
    : _parentObject(&Engine::SceneObject::Create(std::move(name), &EnsurePoolRoot())), _allowRevoke(allowRevoke) {
    for (int i = 0; i < size; ++i)
        _sources.push_back(std::make_shared<AudioSourceWrapper>(soundManager, _parentObject->transform()));
}

std::shared_ptr<AudioSourceWrapper> AudioSourcePool::GetNextAudioSource(std::shared_ptr<IAudioSourceOwner> owner) {
    // The test for an empty pool also keeps Next from taking a remainder by zero.
    const std::shared_ptr<AudioSourceWrapper> source = _sources.empty() || !_parentObject ? nullptr : NextFree();
    if (source) source->Reset(std::move(owner));
    return source;
}

const std::shared_ptr<AudioSourceWrapper>& AudioSourcePool::Next() {
    _toDispose = false;
    _index = (_index + 1) % static_cast<int>(_sources.size());
    return _sources[_index];
}

std::shared_ptr<AudioSourceWrapper> AudioSourcePool::NextFree() {
    for (size_t tried = 0; tried < _sources.size(); ++tried) {
        if (const auto& source = Next(); !source->isUsed()) return source;
    }
    // A full round ends on the index it began with, so this is the source after it. With three
    // sources and index 0, the loop tries 1, 2 and 0, and then 1 is revoked.
    const auto& firstTried = Next();
    return _allowRevoke ? firstTried : nullptr;
}

void AudioSourcePool::Destroy() {
    for (const auto& source : std::exchange(_sources, {})) source->Destroy();
    Engine::DestroyImmediate(_parentObject);
    // The shared root goes with the last pool; EnsurePoolRoot makes a new one when needed.
    if (poolRoot && poolRoot->transform().childCount() == 0) Engine::DestroyImmediate(poolRoot);
}

}  // namespace Vyx::SoundManager::Internals
