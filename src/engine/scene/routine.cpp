/*
 * Runs coroutines in steps, one wait at a time. Each yield_value records in the promise what the
 * coroutine waits for, and Routine::Step resumes it once that wait is over. RoutineRun wraps a
 * routine for the frame loop: it decides when a step is due, reports exceptions and frees the
 * coroutine when it ends.
 */
#include "engine/scene/routine.h"

#include "engine/scene/lifecycle.h"

namespace Engine {
namespace {

double Now(bool isUnscaled) {
    const Base::FrameLoop& loop = Base::FrameLoop::Current();
    return isUnscaled ? loop.unscaledTime() : loop.time();
}

}  // namespace

std::suspend_always Routine::promise_type::yield_value(EndOfFrame) {
    atEndOfFrame = true;
    return {};
}

std::suspend_always Routine::promise_type::yield_value(WaitSeconds wait) {
    // Forgives the rounding of a float, so that a wait of whole frames is not one frame longer.
    constexpr double Tolerance = 1e-6;
    isUnscaled = wait.unscaled;
    resumeTime = Now(isUnscaled) + wait.seconds - Tolerance;
    return {};
}

std::suspend_always Routine::promise_type::yield_value(Routine inner) {
    nested = std::move(inner);
    isJoining = true;
    return {};
}

std::suspend_always Routine::promise_type::yield_value(RoutineHandle other) {
    awaited = std::move(other);
    isJoining = true;
    return {};
}

Routine& Routine::operator=(Routine&& other) noexcept {
    // The new handle is in place before the old coroutine is destroyed at the end of the scope.
    // Moving a routine onto itself keeps its coroutine.
    Routine previous(std::exchange(_coroutine, std::exchange(other._coroutine, nullptr)));
    return *this;
}

Routine::~Routine() {
    if (_coroutine) _coroutine.destroy();
}

bool Routine::Step() {
    if (!_coroutine || _coroutine.done()) return false;
    promise_type& wait = _coroutine.promise();
    // A yielded routine or handle is checked again at once, so a nested routine starts in the same
    // step, and one that ends without waiting costs no frame.
    do {
        if (wait.nested.Step() || wait.awaited.isRunning() || Now(wait.isUnscaled) < wait.resumeTime) return true;
        // Clears the finished wait first, since each yield sets only its own fields. After
        // NextFrame all stay at their defaults, so the next step resumes.
        wait = {};
        _coroutine.resume();
        if (wait.error) std::rethrow_exception(wait.error);
    } while (wait.isJoining);
    return !_coroutine.done();
}

bool Routine::waitsForEndOfFrame() const {
    // An end-of-frame wait inside a nested routine moves the whole chain to the end of the frame.
    return _coroutine && (_coroutine.promise().atEndOfFrame || _coroutine.promise().nested.waitsForEndOfFrame());
}

bool RoutineHandle::isRunning() const {
    const auto run = _run.lock();
    return run && run->isRunning();
}

void RoutineHandle::Stop() const {
    if (const auto run = _run.lock()) run->Stop();
}

bool RoutineRun::IsDue(bool atEndOfFrame) const {
    if (!_isRunning || _routine.waitsForEndOfFrame() != atEndOfFrame) return false;
    // Ordinary steps run at most once per frame. The end-of-frame pass is exempt, because the
    // routine may have been stepped earlier in that same frame.
    return atEndOfFrame || _lastFrame != Base::FrameLoop::Current().frameCount();
}

void RoutineRun::Step() {
    _lastFrame = Base::FrameLoop::Current().frameCount();
    _isStepping = true;
    try {
        if (!_routine.Step()) _isRunning = false;
    } catch (...) {
        _isRunning = false;
        Base::FrameLoop::Current().ReportUnhandled(std::current_exception());
    }
    _isStepping = false;
    if (!_isRunning) Stop();
}

void RoutineRun::Stop() {
    _isRunning = false;
    // A routine may stop itself while it runs, and destroying its frame then would be invalid.
    // Step calls Stop again once the coroutine has suspended.
    if (!_isStepping) _routine = {};
}

}  // namespace Engine
