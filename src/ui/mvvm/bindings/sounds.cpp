#include "ui/mvvm/bindings/support.h"

namespace Vyx::RxMvvm {
namespace {

void Play(IUISound& sound, bool interruptsItself) {
    if (interruptsItself) sound.Stop();
    sound.Play();
}

void Release(const std::shared_ptr<IUISound>& sound, bool stopsFirst) {
    if (!sound) return;
    if (stopsFirst) sound->Stop();
    sound->Dispose();
}

}  // namespace

void ITypedBinder::BindSoundToObservable(const std::string& soundId, const BoolStream& observable,
                                         bool shouldInterruptSelf, bool isMusic, bool stopOnFalseValue,
                                         bool stopOnDispose, Bindings& container) {
    RequireId(soundId, "soundId");
    if (isMusic) {
        Listen(*this, observable, container, [=, music = uiMusic()](bool plays) {
            plays ? Base::Deref(music).Play(soundId, shouldInterruptSelf) : Base::Deref(music).Stop();
        });
        if (stopOnDispose && uiMusic()) container.OnDispose([music = uiMusic()] { music->Stop(); });
        return;
    }
    const std::shared_ptr<IUISound> sound = Base::Deref(uiSoundFactory()).Create(soundId);
    Listen(*this, observable, container, [=](bool plays) {
        if (sound && plays) Play(*sound, shouldInterruptSelf);
        if (sound && !plays && stopOnFalseValue) sound->Stop();
    });
    container.OnDispose([=] { Release(sound, stopOnDispose); });
}

void ITypedBinder::BindSoundToObjectEnablement(const std::string& soundId, Engine::SceneObject* targetObject,
                                               bool playAtStartIfEnabled, bool stopOnDisable, bool playOnlyOnce,
                                               bool shouldInterruptSelf, bool isMusic, bool stopOnDispose,
                                               Bindings& container) {
    RequireId(soundId, "soundId");
    if (!Exists(targetObject)) throw Base::ArgumentException("Argument must not be null.", "targetObject");

    BoolStream plays = targetObject->onEnabled().Select([] { return true; });
    if (playAtStartIfEnabled) plays = plays.StartWith(true);
    if (playOnlyOnce) plays = plays.Take(1);
    if (stopOnDisable) {
        const BoolStream stops = targetObject->onDisabled().Select([] { return false; });
        plays = plays.Merge(targetObject->activeInHierarchy() ? stops : stops.StartWith(false));
    }
    BindSoundToObservable(soundId, plays, shouldInterruptSelf, isMusic, stopOnDisable, stopOnDispose, container);
}

void ITypedBinder::BindSound(const TextStream& observable, bool shouldInterruptSelf, bool stopOnDispose,
                             Bindings& container) {
    if (observable.IsNull()) throw Base::ArgumentException("observable");
    const auto used = std::make_shared<Base::Map<std::string, std::shared_ptr<IUISound>>>();
    const auto play = [used, shouldInterruptSelf, factory = uiSoundFactory()](const std::string& id) {
        if (id.empty()) return;
        if (!used->ContainsKey(id)) used->Add(id, Base::Deref(factory).Create(id));
        if (const auto sound = used->At(id)) Play(*sound, shouldInterruptSelf);
    };
    observable.Subscribe(play).AddTo(container);
    container.OnDispose([used, stopOnDispose] {
        for (const auto& sound : used->Values()) Release(sound, stopOnDispose);
    });
}

}  // namespace Vyx::RxMvvm
