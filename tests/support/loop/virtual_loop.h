#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/frame_loop.h"

namespace Testing {

/// The current frame loop of a test, on a virtual clock. An unhandled error that the test does not take fails it.
class VirtualLoop : public Base::FrameLoop {
public:
    VirtualLoop();
    ~VirtualLoop();

    /// Runs `count` frames of `frameLength` each.
    void Frames(int count = 1);
    /// Runs frames until exactly `span` has passed; the last one may be shorter.
    void Advance(Base::TimeSpan span);
    /// Lets `span` pass within a single frame, as when the game was in the background.
    void Jump(Base::TimeSpan span);
    /// Runs frames until `condition` holds; false if it still does not after `limit` of virtual time.
    bool AdvanceUntil(const std::function<bool()>& condition, Base::TimeSpan limit = Base::TimeSpan::FromSeconds(60));

    /// The messages of the errors that reached the hook since the last call.
    std::vector<std::string> TakeErrors();

    Base::VirtualClock& virtualClock() { return *_clock; }

    Base::TimeSpan frameLength = Base::TimeSpan::FromMilliseconds(10);

private:
    explicit VirtualLoop(std::shared_ptr<Base::VirtualClock> clock);

    std::shared_ptr<Base::VirtualClock> _clock;
    std::vector<std::string> _errors;
};

/// A fixture with a `VirtualLoop`.
class LoopTest : public testing::Test {
protected:
    VirtualLoop loop;
};

}  // namespace Testing
