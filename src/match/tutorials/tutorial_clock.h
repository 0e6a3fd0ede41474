#pragma once

#include "match/play/contract/names.h"
#include "match/play/contract/tutorial_gameplay_controller.h"
#include "match/simulation/lockstep/clock.h"

namespace Qev::Qaz::Game {

using namespace Gameplay;

class TutorialGameplayController final : public ITutorialGameplayController {
public:
    explicit TutorialGameplayController(std::shared_ptr<IClockControl> clockControl);

    void Pause() override;
    /// Does nothing when no pause is held.
    void Unpause() override;

private:
    std::shared_ptr<IClockControl> _clockControl;
    int32_t _pauseRequests = 0;
};

namespace GameplayTutorialUtility {

/// Signals once, when more than `span` of simulated time has passed since this call. A span of zero signals at once.
Rx::Observable<> OnSimTimePassed(const WorldProperty& world, Base::TimeSpan span);

}  // namespace GameplayTutorialUtility

}  // namespace Qev::Qaz::Game
