#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

namespace Engine {

class RoutineRun;

/// What a routine can `co_yield`, besides another `Routine` or a `RoutineHandle` to wait for.
struct NextFrame {};
struct EndOfFrame {};
struct WaitSeconds {
    float seconds = 0;
    bool unscaled = false;
};

/// Watches a routine that a component has started.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineRun> run) : _run(std::move(run)) {}

    /// False once the routine has ended, failed or been stopped.
    bool isRunning() const;
    void Stop() const;

private:
    std::weak_ptr<RoutineRun> _run;
};

/// Work spread over frames, written as a coroutine that yields what it waits for. It does nothing until it is given
/// to `Component::StartRoutine` or stepped by hand.
///
///     Routine Lamp::Blink() { Show(); co_yield WaitSeconds{0.5f}; Hide(); }
class Routine {
public:
    struct promise_type;

    /// An empty routine, which has nothing to do.
    Routine() = default;
    Routine(Routine&& other) noexcept : _coroutine(std::exchange(other._coroutine, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    explicit operator bool() const { return static_cast<bool>(_coroutine); }
    /// Runs up to the next wait, unless the current one is still going on. False once the routine has ended.
    bool Step();
    bool waitsForEndOfFrame() const;

private:
    explicit Routine(std::coroutine_handle<promise_type> coroutine) : _coroutine(coroutine) {}

    std::coroutine_handle<promise_type> _coroutine;
};

struct Routine::promise_type {
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always yield_value(NextFrame) { return {}; }
    std::suspend_always yield_value(EndOfFrame);
    std::suspend_always yield_value(WaitSeconds wait);
    std::suspend_always yield_value(Routine inner);
    std::suspend_always yield_value(RoutineHandle other);

    std::exception_ptr error;
    Routine nested;
    RoutineHandle awaited;
    double resumeTime = 0;
    bool isUnscaled = false;
    bool atEndOfFrame = false;
    bool isJoining = false;
};

}  // namespace Engine
