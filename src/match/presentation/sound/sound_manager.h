#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/disposable.h"
#include "engine/scene/math.h"

namespace Engine {
class AudioListener;
}

namespace Vyx::SoundManager {

class IResourceLoader;

/// Says which of the two global volumes applies.
enum class AudioType { Sound, Music };

/// A sound is lowered while ducking is on, is never lowered, or turns ducking on.
enum class DuckingType { Enabled, Disabled, Sender };

/// One sound that keeps its audio source until the pool gives that to another; from then on it does nothing.
/// Disposing does not stop it.
class ISoundEffectInstance : public virtual Base::IDisposable {
public:
    /// 0 without a source.
    virtual float volume() = 0;
    virtual void SetVolume(float volume) = 0;
    virtual Engine::Vector3 position() const = 0;
    virtual void SetPosition(Engine::Vector3 position) = 0;
    /// Does nothing while the sound is still heard, even if it is fading out.
    virtual void Play() = 0;
    virtual void Stop() = 0;
    /// Cuts the sound short and plays it from the start.
    virtual void Restart() = 0;
};

/// A configured sound, to fire and forget or to make instances of.
class ISoundEffect : public virtual Base::IDisposable {
public:
    void Play() { Play(Engine::Vector3::zero); }
    virtual void Play(Engine::Vector3 position) = 0;
    virtual std::shared_ptr<ISoundEffectInstance> SpawnInstance() = 0;
};

/// Gives out sounds by id, and holds the global volumes.
class ISoundManager {
public:
    virtual ~ISoundManager() = default;

    /// Both give null for an unknown id.
    virtual std::shared_ptr<ISoundEffect> GetEffect(const std::string& id) = 0;
    virtual std::shared_ptr<ISoundEffectInstance> GetEffectInstance(const std::string& id) = 0;
    virtual void SetupListener(Engine::AudioListener& listener) = 0;

    virtual float VolumeMusic() const = 0;
    virtual void SetVolumeMusic(float volume) = 0;
    virtual float VolumeSounds() const = 0;
    virtual void SetVolumeSounds(float volume) = 0;

    /// Pauses what plays now, or only that of one type. Sounds that start afterwards play as usual.
    virtual void PauseSoundSystem(float fadeOutTime, std::optional<AudioType> audioType = std::nullopt) = 0;
    virtual void ResumeSoundSystem(float fadeInTime, std::optional<AudioType> audioType = std::nullopt) = 0;
    /// Frees the clips and pools of the sounds that nobody holds.
    virtual void UnloadUnusedAssets() = 0;
};

/// Fires a sound by id. Without a manager, or for an empty or unknown id, it stays silent.
void PlaySound(ISoundManager* soundManager, const std::string& id, Engine::Vector3 position = {});

/// Keeps the application's one sound manager. It is shut down with the stage at the latest.
class SoundManager {
public:
    static constexpr const char* DefaultConfigPath = "Assets/Resources/Conf/SoundManager/Config.asset";

    /// Replaces any earlier manager. A null loader reads the game's resources.
    static void Init(const std::string& configPath = DefaultConfigPath,
                     std::shared_ptr<IResourceLoader> resourceLoader = nullptr);
    /// Null before `Init`.
    static std::shared_ptr<ISoundManager> Instance();
    static void Shutdown();
};

}  // namespace Vyx::SoundManager
