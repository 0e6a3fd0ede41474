#pragma once

#include "match/presentation/sound/sound_manager.h"
#include "ui/mvvm/sound/ui_sound.h"

namespace Vyx::SoundManager {

class IMusicPlayer : public RxMvvm::IUIMusic {};

/// Plays the application's one music: all players share it, and it outlives them unless they are disposed.
class MusicPlayerImplementation final : public IMusicPlayer, public virtual Base::IDisposable {
public:
    explicit MusicPlayerImplementation(std::shared_ptr<ISoundManager> soundManager)
        : _soundManager(std::move(soundManager)) {}

    /// An empty or unknown id leaves the present music playing.
    void Play(const std::string& musicId, bool isInterruptSelf) override;
    void Stop() override;
    void Dispose() override { Stop(); }

private:
    std::shared_ptr<ISoundManager> _soundManager;
};

/// An interface sound that makes a new instance for each play. Without an effect it is silent.
class UISoundImplementation final : public RxMvvm::IUISound {
public:
    explicit UISoundImplementation(std::shared_ptr<ISoundEffect> soundEffect) : _effect(std::move(soundEffect)) {}

    void Play() override;
    void Stop() override;
    void Dispose() override;

private:
    std::shared_ptr<ISoundEffect> _effect;
    std::shared_ptr<ISoundEffectInstance> _instance;
};

/// Gives the binder its sounds.
class UISoundFactoryImplementation final : public RxMvvm::IUISoundFactory {
public:
    explicit UISoundFactoryImplementation(std::shared_ptr<ISoundManager> soundManager)
        : _soundManager(std::move(soundManager)) {}

    std::shared_ptr<RxMvvm::IUISound> Create(const std::string& soundId) override;

private:
    std::shared_ptr<ISoundManager> _soundManager;
};

}  // namespace Vyx::SoundManager
