/*
 * Plays interface sounds and music from view model streams or from a scene object being enabled.
 * One binding class handles a fixed id that a bool stream switches on and off; the other handles a
 * stream of ids and keeps a sound for each. Enablement is first turned into a bool stream and then
 * takes the same path as any other. Both classes own the sounds they make and release them on
 * disposal, while the music is borrowed from the binder and at most stopped.
 */
#include "ui/mvvm/bindings/support.h"

namespace Vyx::RxMvvm {
namespace {

void Play(IUISound& sound, bool interruptsItself) {
    // Stopping first makes a sound that is still playing start over.
    if (interruptsItself) sound.Stop();
    sound.Play();
}

// Accepts null, because a factory may have given no sound and a released one is replaced with
// null.
void Release(const std::shared_ptr<IUISound>& sound, bool stopsFirst) {
    if (!sound) return;
    if (stopsFirst) sound->Stop();
    sound->Dispose();
}

/// Plays one sound, or the music, on each true of a stream. The sound is made when the binding is.
class SoundBindingToBoolObservable final : public ToObservableBinding<bool> {
public:
    SoundBindingToBoolObservable(std::string soundId, ITypedBinder& typedBinder, bool shouldInterruptSelf, bool isMusic,
                                 bool stopOnFalseValue, bool stopOnDispose)
        : _soundId(std::move(soundId)),
          _typedBinder(typedBinder),
          _shouldInterruptSelf(shouldInterruptSelf),
          _isMusic(isMusic),
          _stopOnFalseValue(stopOnFalseValue),
          _stopOnDispose(stopOnDispose),
          _music(isMusic ? typedBinder.uiMusic() : nullptr),
          _sound(isMusic ? nullptr : Base::Deref(typedBinder.uiSoundFactory()).Create(_soundId)) {}

    void Dispose() override {
        // The base is disposed first, and only then is the sound stopped and released.
        ToObservableBinding::Dispose();
        if (_isMusic && _stopOnDispose && _music) _music->Stop();
        // The exchange leaves null behind, so a second Dispose does not release the sound twice.
        Release(std::exchange(_sound, nullptr), _stopOnDispose);
    }

private:
    void OnNext(const bool& plays) override {
        // An error from playing goes to the binder's guard, unlike in the binding for ids below.
        _typedBinder.Guard([&] { _isMusic ? OnMusicValue(plays) : OnSoundValue(plays); });
    }

    // A false without _stopOnFalseValue lets the sound play to its end.
    void OnSoundValue(bool plays) const {
        if (_sound && plays) Play(*_sound, _shouldInterruptSelf);
        if (_sound && !plays && _stopOnFalseValue) _sound->Stop();
    }

    /// Music stops on false whatever `_stopOnFalseValue` says.
    void OnMusicValue(bool plays) const {
        plays ? Base::Deref(_music).Play(_soundId, _shouldInterruptSelf) : Base::Deref(_music).Stop();
    }

    std::string _soundId;
    ITypedBinder& _typedBinder;
    bool _shouldInterruptSelf;
    bool _isMusic;
    bool _stopOnFalseValue;
    bool _stopOnDispose;
    std::shared_ptr<IUIMusic> _music;
    std::shared_ptr<IUISound> _sound;
};

/// Plays the sound of each id of a stream, made the first time that the id comes and kept until disposal.
class SoundBindingToStringObservable final : public ToObservableBinding<std::string> {
public:
    SoundBindingToStringObservable(bool shouldInterruptSelf, bool stopOnDispose, ITypedBinder& typedBinder)
        : _shouldInterruptSelf(shouldInterruptSelf), _stopOnDispose(stopOnDispose), _typedBinder(typedBinder) {}

    void Dispose() override {
        ToObservableBinding::Dispose();
        for (const auto& sound : _usedSounds.Values()) Release(sound, _stopOnDispose);
        // Emptied after the release, so that a second Dispose finds nothing to release.
        _usedSounds.Clear();
    }

private:
    /// Unguarded: an error goes back to the stream's source.
    void OnNext(const std::string& soundId) override {
        // An empty id plays nothing and does not stop what is already playing.
        if (soundId.empty()) return;
        // A factory that has no such sound gives null, which is kept too, so that it is asked only once.
        if (!_usedSounds.ContainsKey(soundId)) {
            _usedSounds.Add(soundId, Base::Deref(_typedBinder.uiSoundFactory()).Create(soundId));
        }
        // Interruption concerns the sound of this id alone. When "a" is followed by "b", "a" is
        // not stopped here, whatever the flag says.
        if (const auto& sound = _usedSounds.At(soundId)) Play(*sound, _shouldInterruptSelf);
    }

    bool _shouldInterruptSelf;
    bool _stopOnDispose;
    ITypedBinder& _typedBinder;
    Base::Map<std::string, std::shared_ptr<IUISound>> _usedSounds;
};

}  // namespace

void ITypedBinder::BindSoundToObservable(const std::string& soundId, const BoolStream& observable,
                                         bool shouldInterruptSelf, bool isMusic, bool stopOnFalseValue,
                                         bool stopOnDispose, Bindings& container) {
    RequireId(soundId, "soundId");
    FollowWith<SoundBindingToBoolObservable>(observable, container, soundId, *this, shouldInterruptSelf, isMusic,
                                             stopOnFalseValue, stopOnDispose);
}

void ITypedBinder::BindSoundToObjectEnablement(const std::string& soundId, Engine::SceneObject* targetObject,
                                               bool playAtStartIfEnabled, bool stopOnDisable, bool playOnlyOnce,
                                               bool shouldInterruptSelf, bool isMusic, bool stopOnDispose,
                                               Bindings& container) {
    RequireId(soundId, "soundId");
    if (!Exists(targetObject)) throw Base::ArgumentException("Argument must not be null.", "targetObject");

    BoolStream plays = targetObject->onEnabled().Select([] { return true; });
    // Gives a true at subscription, without waiting for the next enable.
    if (playAtStartIfEnabled) plays = plays.StartWith(true);
    // Comes after StartWith, so a play at the start uses up the single one allowed, and later
    // enables are silent.
    if (playOnlyOnce) plays = plays.Take(1);
    // The stops are merged in after Take and are not counted by it, so a sound limited to one play
    // is still stopped by a later disable.
    if (stopOnDisable) {
        const BoolStream stops = targetObject->onDisabled().Select([] { return false; });
        // An object that is inactive now gives no disable event to react to, so a false is put in
        // front. With playAtStartIfEnabled set, the true from the start is then followed by that
        // false, and the sound is stopped.
        plays = plays.Merge(targetObject->activeInHierarchy() ? stops : stops.StartWith(false));
    }
    // The argument stopOnDisable also serves as stopOnFalseValue, without which the false values
    // merged above would not stop a sound.
    BindSoundToObservable(soundId, plays, shouldInterruptSelf, isMusic, stopOnDisable, stopOnDispose, container);
}

void ITypedBinder::BindSound(const TextStream& observable, bool shouldInterruptSelf, bool stopOnDispose,
                             Bindings& container) {
    if (observable.IsNull()) throw Base::ArgumentException("observable");
    // No sound is made at this point; the binding asks the factory as ids arrive.
    FollowWith<SoundBindingToStringObservable>(observable, container, shouldInterruptSelf, stopOnDispose, *this);
}

}  // namespace Vyx::RxMvvm
