/*
 * Runs a frame loop on a virtual clock, so long waits take little real time. Frames, Advance and
 * AdvanceUntil all come down to Jump, which moves the clock first and then ticks. Errors from the
 * hook gather until TakeErrors empties them; what is left at the end fails the test.
 */
#include "support/loop/virtual_loop.h"

#include <algorithm>

#include "base/errors.h"

namespace Testing {

VirtualLoop::VirtualLoop() : VirtualLoop(std::make_shared<Base::VirtualClock>()) {}

VirtualLoop::VirtualLoop(std::shared_ptr<Base::VirtualClock> clock) : FrameLoop(clock), _clock(std::move(clock)) {
    SetUnhandledExceptionHook([this](const std::exception_ptr& error) { _errors.push_back(Base::MessageOf(error)); });
}

VirtualLoop::~VirtualLoop() {
    // Shuts down while the hook is still set, so that errors from the shutdown are caught. The
    // hook holds this object's address and is removed before the object goes.
    Shutdown();
    SetUnhandledExceptionHook(nullptr);
    for (const std::string& error : _errors) ADD_FAILURE() << "Unhandled error: " << error;
}

void VirtualLoop::Frames(int count) {
    for (int i = 0; i < count; ++i) Jump(frameLength);
}

void VirtualLoop::Advance(Base::TimeSpan span) {
    // With frames of 10 ms, 25 ms runs as 10, 10 and 5. A span of zero or less runs no frame.
    for (auto left = span; left > Base::TimeSpan{}; left = left - frameLength) Jump(std::min(left, frameLength));
}

void VirtualLoop::Jump(Base::TimeSpan span) {
    _clock->Advance(span);
    Tick();
}

bool VirtualLoop::AdvanceUntil(const std::function<bool()>& condition, Base::TimeSpan limit) {
    const Base::TimeSpan end = _clock->Elapsed() + limit;
    // The condition is tested before the time, so one that already holds costs no frame, and one
    // met by the very last frame still counts.
    while (!condition()) {
        if (_clock->Elapsed() >= end) return false;
        Frames();
    }
    return true;
}

std::vector<std::string> VirtualLoop::TakeErrors() { return std::exchange(_errors, {}); }

}  // namespace Testing
