#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "match/presentation/sound/filters.h"
#include "match/presentation/sound/sound_manager.h"
#include "match/presentation/sound/update_pump.h"

namespace Vyx::SoundManager {

/// What a looping sound with several clips plays after the first.
enum class LoopType { OnlyFirstClip, RandomClip };

namespace Internals {

class SoundManagerImplementation;

/// The effect or instance that uses a source.
class IAudioSourceOwner {
public:
    virtual ~IAudioSourceOwner() = default;
    virtual void OnAudioSourceRevoked() {}
    virtual AudioType type() const = 0;
    virtual DuckingType duckingType() const = 0;
};

class IAudioClipProvider {
public:
    virtual ~IAudioClipProvider() = default;
    /// Null for a clip that did not load.
    virtual std::shared_ptr<Engine::AudioClip> GetClip() const = 0;
};

/// Adds an owner, the global volumes, ducking, fades, filters and a loop of random clips to an engine source.
class AudioSourceWrapper : public std::enable_shared_from_this<AudioSourceWrapper> {
public:
    /// It changes when an operation is called, not when its fade ends.
    enum class State { Stopped, Playing, Paused };

    AudioSourceWrapper(SoundManagerImplementation& soundManager, Engine::Transform& parent);

    bool loop = false;
    LoopType loopType = LoopType::OnlyFirstClip;

    /// For every setting that the wrapper adds nothing to. Null once destroyed.
    const Engine::Handle<Engine::AudioSource>& source() const { return _source; }
    IAudioSourceOwner* owner() const { return _owner.get(); }
    State state() const { return _state; }
    bool isPlaying() const { return _source && _source->isPlaying(); }
    /// Playing, paused or reserved for ducking.
    bool isUsed() const { return isPlaying() || _reservedForDucking || _state == State::Paused; }

    float volume() const { return _volume; }
    void SetVolume(float volume);
    void SetPosition(Engine::Vector3 position);
    /// Also puts one of its clips on the source.
    void SetClipProvider(std::shared_ptr<const IAudioClipProvider> clipProvider);
    /// A filter that fails to attach is left out.
    void AttachFilter(std::unique_ptr<ISoundFilter> filter);
    void ClearFilters();

    void Play(float fadeInTime = 0);
    void Stop(float fadeOutTime = 0);
    void Pause(float fadeOutTime = 0);

    /// Makes this a sender. `untilPlayed` keeps it in use until its delayed sound starts.
    void InvokeDucking(bool untilPlayed);
    void ReleaseDuckingReservation() { _reservedForDucking = false; }

    /// Silences the source and takes it from its previous owner.
    void Reset(std::shared_ptr<IAudioSourceOwner> owner);
    void UpdateVolume();
    void Destroy();

private:
    using Step = void (AudioSourceWrapper::*)();

    struct FadeRun {
        double startTime = 0;
        float length = 0;
        float from = 0;
        float to = 0;
        Step then = nullptr;
    };

    void Fade(float target, float fadeTime, Step then = nullptr);
    void UpdateFade();
    void FinishFade();
    void ResetFade();
    void StopSource();
    void PauseSource();
    void PlayNextRandomClip();

    SoundManagerImplementation* _soundManager;
    Engine::Handle<Engine::AudioSource> _source;
    std::shared_ptr<IAudioSourceOwner> _owner;
    std::shared_ptr<const IAudioClipProvider> _clipProvider;
    std::vector<std::unique_ptr<ISoundFilter>> _filters;
    State _state = State::Stopped;
    float _volume = 1;
    float _fadeLevel = 0;
    bool _reservedForDucking = false;
    FadeRun _fade;
    FrameAction _fadeUpdate{[this] { UpdateFade(); }};
    FrameAction _randomClipCheck{[this] { PlayNextRandomClip(); }};
};

/// A fixed number of sources, handed out in turn.
class AudioSourcePool {
public:
    AudioSourcePool(int size, std::string name, SoundManagerImplementation& soundManager, bool allowRevoke = true);

    /// Empty once destroyed.
    const std::vector<std::shared_ptr<AudioSourceWrapper>>& sources() const { return _sources; }
    /// The next free source. When all are in use: the next in turn if the pool revokes, else null.
    std::shared_ptr<AudioSourceWrapper> GetNextAudioSource(std::shared_ptr<IAudioSourceOwner> owner);

    /// Marks the pool for the manager to destroy; handing out a source takes the mark back.
    void Dispose() { _toDispose = true; }
    bool toDispose() const { return _toDispose; }
    void Destroy();

private:
    const std::shared_ptr<AudioSourceWrapper>& Next();
    std::shared_ptr<AudioSourceWrapper> NextFree();

    Engine::Handle<Engine::SceneObject> _parentObject;
    std::vector<std::shared_ptr<AudioSourceWrapper>> _sources;
    int _index = -1;
    bool _allowRevoke;
    bool _toDispose = false;
};

}  // namespace Internals
}  // namespace Vyx::SoundManager
