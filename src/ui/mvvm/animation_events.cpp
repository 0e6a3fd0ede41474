/*
 * Picks clip events out by name, and finds the end of a clip by asking its player every frame.
 */
#include "ui/mvvm/animation_events.h"

#include "engine/animation/clip_player.h"

namespace Qev::UI {

Rx::Observable<> AnimationEventReciever::ObserveAnimationEvent(const std::string& eventName) const {
    return callback().Where([eventName](const std::string& name) { return name == eventName; }).AsUnit();
}

Rx::Observable<> AnimationExtensions::PlayAsObservable(Engine::ClipPlayer& animation) {
    return Rx::Defer([player = Engine::Handle(&animation)] {
        player->Play();
        // A player destroyed on the way counts as stopped, so the stream still ends.
        return Rx::EveryUpdate().AsUnit().StartWith().First([player] { return !player || !player->isPlaying(); });
    });
}

}  // namespace Qev::UI
