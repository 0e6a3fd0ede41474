/*
 * Plays the one shared music and the short interface sounds. The music's state is file-wide, so
 * any player can replace or stop what another began, while an interface sound keeps its latest
 * instance for itself.
 */
#include "match/presentation/sound/ui_sounds.h"

namespace Vyx::SoundManager {
namespace {

struct Music {
    std::string id;
    std::shared_ptr<ISoundEffectInstance> instance;
    /// Music of a manager that has been replaced is over, whatever its id.
    std::weak_ptr<ISoundManager> manager;
};

Music current;

}  // namespace

void MusicPlayerImplementation::Play(const std::string& musicId, bool isInterruptSelf) {
    if (musicId.empty()) return;
    // `current` is set with a live instance, and an empty id has returned above, so a match here
    // means that `instance` is not null.
    if (musicId == current.id && current.manager.lock() == _soundManager) {
        if (isInterruptSelf) current.instance->Restart();
        return;
    }
    // The new instance comes first and Stop second: the other way round, an id that yields nothing
    // would end in silence.
    std::shared_ptr<ISoundEffectInstance> instance = _soundManager->GetEffectInstance(musicId);
    if (!instance) return;
    Stop();
    current = {musicId, std::move(instance), _soundManager};
    current.instance->Play();
}

void MusicPlayerImplementation::Stop() {
    const Music stopped = std::exchange(current, {});
    if (!stopped.instance) return;
    stopped.instance->Stop();
    stopped.instance->Dispose();
}

void UISoundImplementation::Play() {
    Dispose();
    if (!_effect) return;
    _instance = _effect->SpawnInstance();
    _instance->Play();
}

void UISoundImplementation::Stop() {
    if (_instance) _instance->Stop();
}

void UISoundImplementation::Dispose() {
    if (_instance) _instance->Dispose();
}

std::shared_ptr<RxMvvm::IUISound> UISoundFactoryImplementation::Create(const std::string& soundId) {
    return std::make_shared<UISoundImplementation>(_soundManager->GetEffect(soundId));
}

}  // namespace Vyx::SoundManager
