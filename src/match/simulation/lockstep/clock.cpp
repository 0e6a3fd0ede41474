/*
 * Derives the frame number from a millisecond time, and lets the offline clock follow the engine's
 * frame loop.
 */
#include "match/simulation/lockstep/clock.h"

#include "base/errors.h"
#include "base/frame_loop.h"
#include "base/numeric.h"

namespace Qev::Qaz::Game::Simulation {

FrameClock::FrameClock(int32_t zeroFrameTimestampMS, int32_t frameLengthMS)
    : _currentTimeMS(zeroFrameTimestampMS), _zeroFrameTimestampMS(zeroFrameTimestampMS), _frameLengthMS(frameLengthMS) {
    // currentFrame divides by this length, so zero must not get through.
    if (frameLengthMS < 1) throw Base::ArgumentOutOfRangeException("frameLengthMS");
}

int32_t FrameClock::currentFrame() const {
    // With a zero frame at 1000 and a length of 50, time 1120 gives 120 / 50 = frame 2.
    return Base::WrappingSubtract(_currentTimeMS, _zeroFrameTimestampMS) / _frameLengthMS;
}

Clock_Offline::Clock_Offline(int32_t frameLengthMS)
    : FrameClock(Base::ToInt32(static_cast<float>(Base::FrameLoop::Current().time()) * 1000.0f), frameLengthMS) {}

void Clock_Offline::Update() {
    if (_paused && !_canMakeCustomTick) return;
    const float elapsedMS = Base::FrameLoop::Current().deltaTime() * timeScale() * 1000.0f;
    _currentTimeMS = Base::WrappingAdd(_currentTimeMS, Base::ToInt32(elapsedMS));
    // Spends the custom tick, so a paused clock stands still again at the next update.
    _canMakeCustomTick = false;
}

void Clock_Offline::MakeCustomTick() {
    _paused = true;
    _canMakeCustomTick = true;
}

}  // namespace Qev::Qaz::Game::Simulation
