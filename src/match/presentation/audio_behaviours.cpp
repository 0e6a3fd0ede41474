/*
 * Plays sounds when animator states or scene objects change, and stops the music when the match is
 * over. Both sound players look their effect up on first use, keep it, and release it at their own
 * end. Spawned instances are held so that a sound can be stopped later.
 */
#include "match/presentation/audio_behaviours.h"

#include "engine/audio/audio_mixer.h"
#include "match/presentation/scene_handle.h"

namespace Qev::Qaz::Game::Views {
namespace {

using Vyx::SoundManager::ISoundEffect;
using Vyx::SoundManager::ISoundEffectInstance;

/// Looks the effect up unless that has been done. False while there is none.
bool Acquire(std::shared_ptr<ISoundEffect>& effect, const std::string& id) {
    // While the container is not ready the lookup is simply tried again at the next play. An empty
    // id never gets as far as a lookup.
    if (!effect && !id.empty() && GamePlayContainerPleaseDeleteMe::IsReady()) {
        effect = GamePlayContainerPleaseDeleteMe::SoundManager()->GetEffect(id);
    }
    return effect != nullptr;
}

void Release(const std::shared_ptr<ISoundEffect>& effect, const std::shared_ptr<ISoundEffectInstance>& instance) {
    // The instance goes before the effect it was spawned from.
    if (instance) {
        instance->Stop();
        instance->Dispose();
    }
    if (effect) effect->Dispose();
}

}  // namespace

AnimatorStateAudioPlayer::~AnimatorStateAudioPlayer() { Release(_effect, _effectInstance); }

void AnimatorStateAudioPlayer::OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo&) {
    if (whenToPlay != WhenToPlayEnum::onStateExit) Play(animator);
}

void AnimatorStateAudioPlayer::OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo&) {
    if (whenToPlay == WhenToPlayEnum::onStateExit) {
        Play(animator);
    } else if (whenToPlay == WhenToPlayEnum::loopDuringState || forceStopOnStateExit) {
        Stop();
    }
}

void AnimatorStateAudioPlayer::Play(const Engine::Animator& animator) {
    if (!Acquire(_effect, effectId)) return;
    // Every play spawns a new instance, so the previous one is disposed here; its pointer is
    // overwritten on the next line.
    if (_effectInstance) _effectInstance->Dispose();
    _effectInstance = _effect->SpawnInstance();
    // The parameter is read once per play, so later changes do not reach a sound that is already
    // running.
    if (isVolumeControlled && !volumeParamName.empty()) _effectInstance->SetVolume(animator.GetFloat(volumeParamName));
    _effectInstance->Play();
}

void AnimatorStateAudioPlayer::Stop() {
    if (_effectInstance) _effectInstance->Stop();
}

bool PlaySoundOnObjectEnable::stopsOnDisable() const {
    return whenToPlay == WhenToPlayEnum::loopWhenActive ||
           (whenToPlay == WhenToPlayEnum::onEnable && forceStopOnDisable);
}

void PlaySoundOnObjectEnable::Play() {
    if (!Acquire(_effect, effectId)) return;
    if (!stopsOnDisable()) return _effect->Play();
    if (!_effectInstance) _effectInstance = _effect->SpawnInstance();
    _effectInstance->Play();
}

void PlaySoundOnObjectEnable::OnEnabled() {
    if (whenToPlay != WhenToPlayEnum::onDisable) Play();
}

void PlaySoundOnObjectEnable::OnDisabled() {
    // In onDisable mode Play goes through the effect itself and makes no instance, so the stop
    // below does not cut off the sound just started.
    if (whenToPlay == WhenToPlayEnum::onDisable) Play();
    if (_effectInstance) _effectInstance->Stop();
}

void PlaySoundOnObjectEnable::OnDestroyed() { Release(_effect, _effectInstance); }

void SilenceAudioEffectController::SetSilenceEffectState(bool isSilence) {
    Base::Deref(isSilence ? snapshotSilenceEnabled : snapshotSilenceDisaled).TransitionTo(transitionTime);
}

GameplayMusicViewController::GameplayMusicViewController(
    const WorldProperty& world, const std::shared_ptr<Vyx::SoundManager::IMusicPlayer>& musicPlayer) {
    // The callback holds only the music player, and AddTo ties the subscription to the life of
    // this controller.
    world.Where(&IReadOnlyWorld::isAllFinished).Subscribe([musicPlayer] { musicPlayer->Stop(); }).AddTo(*this);
}

}  // namespace Qev::Qaz::Game::Views
