#pragma once

// Sounds that templates and animator states play. They take the sound manager from the running match, and are silent
// outside one and for an unknown id.

#include "engine/animation/animator.h"
#include "match/presentation/names.h"
#include "match/presentation/sound/ui_sounds.h"

namespace Engine {
class AudioMixerSnapshot;
}

namespace Qev::Qaz::Game::Views {

/// Plays a sound when its state is entered or left, or for as long as it lasts.
class AnimatorStateAudioPlayer final : public Engine::StateBehaviour {
public:
    enum class WhenToPlayEnum { onStateEnter, onStateExit, loopDuringState };

    std::string effectId;
    WhenToPlayEnum whenToPlay = WhenToPlayEnum::onStateEnter;
    bool forceStopOnStateExit = false;
    /// Takes the volume from the animator's float parameter `volumeParamName`.
    bool isVolumeControlled = false;
    std::string volumeParamName;

    ~AnimatorStateAudioPlayer() override;
    void OnStateEnter(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;
    void OnStateExit(Engine::Animator& animator, const Engine::AnimatorStateInfo& state) override;

private:
    void Play(const Engine::Animator& animator);
    void Stop();

    std::shared_ptr<Vyx::SoundManager::ISoundEffect> _effect;
    std::shared_ptr<Vyx::SoundManager::ISoundEffectInstance> _effectInstance;
};

/// Plays a sound when its object is switched on or off, or for as long as it is on.
class PlaySoundOnObjectEnable final : public Engine::Component {
public:
    enum class WhenToPlayEnum { onEnable, onDisable, loopWhenActive };

    std::string effectId;
    WhenToPlayEnum whenToPlay = WhenToPlayEnum::onEnable;
    bool forceStopOnDisable = false;

private:
    void OnEnabled() override;
    void OnDisabled() override;
    void OnDestroyed() override;
    void Play();
    bool stopsOnDisable() const;

    std::shared_ptr<Vyx::SoundManager::ISoundEffect> _effect;
    std::shared_ptr<Vyx::SoundManager::ISoundEffectInstance> _effectInstance;
};

/// Takes the mixer to one of two snapshots, and to the one without silence when it is created and destroyed.
class SilenceAudioEffectController final : public Engine::Component {
public:
    std::shared_ptr<Engine::AudioMixerSnapshot> snapshotSilenceEnabled;
    std::shared_ptr<Engine::AudioMixerSnapshot> snapshotSilenceDisaled;
    float transitionTime = 0.2f;

    void SetSilenceEffectState(bool isSilence);

private:
    void OnCreated() override { SetSilenceEffectState(false); }
    void OnDestroyed() override { SetSilenceEffectState(false); }
};

/// Stops the music once every player has finished.
class GameplayMusicViewController final : public WithCompositeDisposable {
public:
    GameplayMusicViewController(const WorldProperty& world,
                                const std::shared_ptr<Vyx::SoundManager::IMusicPlayer>& musicPlayer);
};

}  // namespace Qev::Qaz::Game::Views
