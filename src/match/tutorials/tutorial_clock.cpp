/*
 * Stops the clock while at least one pause is held, and measures waits in simulated time.
 */
#include "match/tutorials/tutorial_clock.h"

namespace Qev::Qaz::Game {

TutorialGameplayController::TutorialGameplayController(std::shared_ptr<IClockControl> clockControl)
    : _clockControl(std::move(clockControl)) {}

void TutorialGameplayController::Pause() {
    // Only the first pause and the last release touch the clock: after two pauses, one `Unpause`
    // leaves it stopped.
    if (++_pauseRequests == 1) _clockControl->SetTimeScale(0);
}

void TutorialGameplayController::Unpause() {
    if (_pauseRequests > 0 && --_pauseRequests == 0) _clockControl->SetTimeScale(1);
}

Rx::Observable<> GameplayTutorialUtility::OnSimTimePassed(const WorldProperty& world, Base::TimeSpan span) {
    // Without this a zero span would wait for time to advance, since the comparison below is
    // strict.
    if (span == Base::TimeSpan()) return Rx::Return();
    const auto now = [world] { return Base::TimeSpan::FromMilliseconds(world.value()->state().timestampSimMS); };
    return Rx::EveryUpdate().Where([now, start = now(), span] { return now() - start > span; }).First().AsUnit();
}

}  // namespace Qev::Qaz::Game
