#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "base/disposable.h"
#include "base/time.h"

namespace Base {

/// Where the frame loop reads time from.
class IClock {
public:
    virtual ~IClock() = default;
    /// Monotonic time since some fixed moment.
    virtual TimeSpan Elapsed() const = 0;
    virtual DateTime UtcNow() const = 0;
    virtual DateTime LocalNow() const = 0;
};

/// The device's clocks.
std::shared_ptr<IClock> MakeSystemClock();

/// A clock that moves only when told to.
class VirtualClock final : public IClock {
public:
    /// Starts at noon on 2024-01-15 UTC, with local time equal to UTC.
    VirtualClock();

    void Advance(TimeSpan span);
    /// Moves the calendar only, as when the player changes the device's date.
    void SetUtcNow(DateTime utcNow) { _utcNow = utcNow; }
    void SetLocalOffset(TimeSpan offset) { _localOffset = offset; }

    TimeSpan Elapsed() const override { return _elapsed; }
    DateTime UtcNow() const override { return _utcNow; }
    DateTime LocalNow() const override;

private:
    TimeSpan _elapsed{};
    TimeSpan _localOffset{};
    DateTime _utcNow;
};

/// The steps of one frame, in running order. Posted actions run first of all; timers fire right after `Update`.
enum class FramePhase { Input, Start, Update, Animation, LateUpdate, Layout, Draw, EndOfFrame, Destruction };

/// Scaled time follows the time scale and so stands still at 0; real time does not.
enum class TimeBase { Scaled, Real };

/// Runs the program's frames on the main thread and owns its clocks and timers.
///
/// A new loop becomes `Current()` until it is destroyed. An exception that leaves a callback goes to the
/// unhandled-exception hook, and the frame goes on. Only `Post` and `ReportUnhandled` may be called from other threads.
class FrameLoop {
public:
    using Action = std::function<void()>;
    using ExceptionHook = std::function<void(std::exception_ptr)>;

    explicit FrameLoop(std::shared_ptr<IClock> clock = MakeSystemClock());
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;
    ~FrameLoop();

    /// The newest living loop; failing that, an idle one on the system clock.
    static FrameLoop& Current();

    /// Reads the clock and runs one frame.
    void Tick();
    /// Drops every callback and timer and destroys the tasks that still wait. The destructor does this too.
    void Shutdown();

    /// Runs `action` in `phase` of every frame, in order of subscription. One added during that phase waits a frame.
    Disposable Subscribe(FramePhase phase, Action action);
    /// Runs `action` the next time `phase` begins.
    Disposable Once(FramePhase phase, Action action);
    /// Runs `action` once, in the first frame at which `delay` has passed; never inside this call.
    Disposable After(TimeSpan delay, Action action, TimeBase timeBase = TimeBase::Scaled);
    /// Runs `action` after `delay` and then every `period`, at most once in a frame.
    Disposable Every(TimeSpan delay, TimeSpan period, Action action, TimeBase timeBase = TimeBase::Scaled);
    /// Runs `action` once, in `phase` of the frame that lies `frames` after the current one.
    Disposable AfterFrames(int frames, Action action, FramePhase phase = FramePhase::Update);
    /// Runs `action` on the main thread at the start of the next frame.
    void Post(Action action);

    /// The number of the running or last frame; 0 before the first.
    int64_t frameCount() const;
    /// Time at the start of this frame, counted from the loop's creation.
    TimeSpan Now(TimeBase timeBase = TimeBase::Scaled) const;
    /// The same in seconds.
    double time() const;
    double unscaledTime() const;
    /// Seconds since the previous frame. A stall counts as at most a third of a second of scaled time.
    float deltaTime() const;
    float unscaledDeltaTime() const;
    /// Seconds since the loop's creation, read from the clock now.
    double realTimeSinceStartup() const;

    float timeScale() const;
    /// Takes effect with the next frame. Frames still run at 0.
    void SetTimeScale(float scale);

    const IClock& clock() const;
    bool IsMainThread() const;

    /// Returns the previous hook. Without one, errors are written to the standard error stream.
    ExceptionHook SetUnhandledExceptionHook(ExceptionHook hook);
    /// Passes `error` to the hook, on the main thread.
    void ReportUnhandled(std::exception_ptr error) noexcept;
    /// Calls `action` and reports what it throws.
    void RunGuarded(const Action& action) noexcept;

private:
    struct State;
    std::unique_ptr<State> _state;
};

/// The calendar time of the current loop's clock.
DateTime UtcNow();
DateTime LocalNow();

}  // namespace Base
