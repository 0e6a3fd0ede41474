#pragma once

#include "base/rx/observable.h"

namespace Qev::Qaz::Gameplay {

/// Splits each frame's update into phases, so that input, views, camera and HUD run in that order whenever they
/// subscribed.
class ViewLifecycle {
public:
    enum class Phase { Prewarm, View, Camera, HUD, Cheats };

    static Rx::Observable<Phase> EveryUpdate(Phase phase);
};

}  // namespace Qev::Qaz::Gameplay
