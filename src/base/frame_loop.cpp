/*
 * Advances a program one frame at a time and runs the callbacks that have come due. Scheduling
 * calls store a Callback that watches one of the loop's counters, either the frame number or a
 * time in ticks, and Tick moves these counters first and then compares them with each callback's
 * due value. Living loops form a linked list headed by newestLoop, which Current reads. Other
 * threads reach the loop through the mutex-guarded posted queue; the rest of the state has no lock
 * and belongs to the main thread.
 */
#include "base/frame_loop.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "base/async/task.h"
#include "base/errors.h"

namespace Base {
namespace {

// The cap is applied before the time scale: after a two-second stall at scale 1, scaled time moves
// by only a third of a second.
constexpr int64_t LongestScaledStep = TimeSpan::TicksPerSecond / 3;
constexpr std::size_t PhaseCount = static_cast<std::size_t>(FramePhase::Destruction) + 1;

double ToSeconds(int64_t ticks) { return TimeSpan(ticks).totalSeconds(); }

// A huge delay stops at INT64_MAX instead of wrapping to a negative due value, which would fire at
// once.
int64_t SaturatingAdd(int64_t time, int64_t span) { return span > INT64_MAX - time ? INT64_MAX : time + span; }

class SystemClock final : public IClock {
public:
    TimeSpan Elapsed() const override { return std::chrono::steady_clock::now().time_since_epoch(); }

    DateTime UtcNow() const override { return DateTime::SystemUtcNow(); }
    DateTime LocalNow() const override { return UtcNow().ToLocalTime(); }
};

/// One registered action. It is due when the counter that it watches has reached `due`.
struct Callback final : ISubscription {
    // A running action may dispose of its own subscription. Clearing the function object then
    // would destroy the code's captures while it executes, so only the flag is set and Run clears
    // the action afterwards.
    void Dispose() override {
        isDone = true;
        if (!isRunning) std::exchange(action, nullptr);
    }

    FrameLoop::Action action;
    // Points into the loop's State, so `due` and `period` are in frames or ticks according to the
    // counter chosen.
    const int64_t* counter = nullptr;
    int64_t due = 0;
    int64_t period = 0;
    bool repeats = false;
    bool isRunning = false;
    bool isDone = false;
};

using Callbacks = std::vector<std::shared_ptr<Callback>>;

// The due value is fixed here from the counter's present value. With `repeats` set and a period of
// 0, it never moves again, so the callback stays due in every later frame.
Disposable Schedule(Callbacks& list, FrameLoop::Action action, const int64_t& counter, int64_t delay,
                    bool repeats = false, int64_t period = 0) {
    if (!action) throw ArgumentNullException("action");
    auto callback = std::make_shared<Callback>();
    callback->action = std::move(action);
    callback->counter = &counter;
    callback->due = SaturatingAdd(counter, delay);
    callback->repeats = repeats;
    callback->period = period;
    list.push_back(callback);
    return callback;
}

// Relies on RunGuarded letting no exception out, or isRunning would stay set. For a periodic
// callback due at 100 with period 30 and the counter at 175, the step is (75 / 30 + 1) * 30 = 90,
// so the next due value is 190.
void Run(FrameLoop& loop, Callback& callback) {
    callback.isRunning = true;
    loop.RunGuarded(callback.action);
    callback.isRunning = false;
    if (callback.isDone || !callback.repeats) {
        callback.Dispose();
    } else if (callback.period > 0) {
        // Periods missed in a stall are skipped, and the rhythm is kept.
        callback.due += ((*callback.counter - callback.due) / callback.period + 1) * callback.period;
    }
}

/// Runs the due ones among the first `count` callbacks.
void RunDue(FrameLoop& loop, Callbacks& list, std::size_t count) {
    // Actions may append to the list, or empty it through Shutdown, while this loop runs. Indexing
    // survives reallocation, `count` leaves out newcomers, and the size test covers a list that
    // has shrunk.
    for (std::size_t i = 0; i < count && i < list.size(); ++i) {
        if (list[i]->isDone || list[i]->isRunning || *list[i]->counter < list[i]->due) continue;
        // This copy keeps the callback alive even if its action makes the list drop it.
        const std::shared_ptr<Callback> callback = list[i];
        Run(loop, *callback);
    }
    std::erase_if(list, [](const auto& callback) { return callback->isDone; });
}

void DropAll(Callbacks& list) {
    // The list is emptied before the callbacks are disposed of, so destructors of captured objects
    // that touch it do not disturb the iteration.
    for (const auto& callback : std::exchange(list, {})) callback->Dispose();
}

void PrintError(const std::exception_ptr& error) { std::fprintf(stderr, "Unhandled: %s\n", Describe(error).c_str()); }

std::atomic<FrameLoop*> newestLoop = nullptr;

}  // namespace

std::shared_ptr<IClock> MakeSystemClock() { return std::make_shared<SystemClock>(); }

VirtualClock::VirtualClock() : _utcNow(2024, 1, 15, 12, 0, 0, DateTimeKind::Utc) {}

void VirtualClock::Advance(TimeSpan span) {
    _elapsed = _elapsed + span;
    _utcNow = _utcNow + span;
}

DateTime VirtualClock::LocalNow() const { return (_utcNow + _localOffset).WithKind(DateTimeKind::Local); }

struct FrameLoop::State {
    // Returns a reference because Schedule keeps the counter's address. State lives on the heap
    // and stays in place as long as the loop.
    const int64_t& TimeOf(TimeBase timeBase) const { return timeBase == TimeBase::Scaled ? scaledTime : realTime; }
    Callbacks& CallbacksOf(FramePhase phase) { return phases[static_cast<std::size_t>(phase)]; }

    // With half a second since the last frame and a scale of 2, real time moves by 0.5 s and
    // scaled time by 1/3 * 2, about 0.67 s.
    void AdvanceTime() {
        const int64_t now = clock->Elapsed().ticks() - startTime;
        realDelta = now - realTime;
        realTime = now;
        scaledDelta = static_cast<int64_t>(static_cast<double>(std::min(realDelta, LongestScaledStep)) * timeScale);
        scaledTime += scaledDelta;
        ++frameCount;
    }

    // The queue is swapped out under the lock and run after its release, so a posted action can
    // call Post without deadlock; what it posts waits for the next Tick.
    std::vector<Action> TakePosted() {
        const std::lock_guard lock(postedMutex);
        return std::exchange(posted, {});
    }

    std::shared_ptr<IClock> clock;
    FrameLoop* olderLoop = nullptr;
    // The thread that constructs the loop counts as its main thread.
    std::thread::id mainThread = std::this_thread::get_id();
    int64_t startTime = 0;
    int64_t frameCount = 0;
    int64_t realTime = 0;
    int64_t realDelta = 0;
    int64_t scaledTime = 0;
    int64_t scaledDelta = 0;
    float timeScale = 1;
    std::array<Callbacks, PhaseCount> phases;
    Callbacks timers;
    std::mutex postedMutex;
    std::vector<Action> posted;
    ExceptionHook hook;
};

FrameLoop::FrameLoop(std::shared_ptr<IClock> clock) : _state(std::make_unique<State>()) {
    // The start time must be read before the next line moves the pointer away.
    _state->startTime = Deref(clock).Elapsed().ticks();
    _state->clock = std::move(clock);
    _state->olderLoop = newestLoop.exchange(this);
}

FrameLoop::~FrameLoop() {
    Shutdown();
    // Loops may be destroyed in any order. The newest one hands its place to its predecessor; for
    // an older one, the walk below links its neighbours past it.
    if (newestLoop == this) newestLoop = _state->olderLoop;
    for (FrameLoop* loop = newestLoop; loop; loop = loop->_state->olderLoop) {
        if (loop->_state->olderLoop == this) loop->_state->olderLoop = _state->olderLoop;
    }
}

FrameLoop& FrameLoop::Current() {
    // The fallback's constructor registers it in newestLoop, so later calls return it here until a
    // newer loop takes over.
    if (FrameLoop* loop = newestLoop) return *loop;
    // Never destroyed, so that static objects can still reach it at exit.
    static FrameLoop& fallback = *new FrameLoop();
    return fallback;
}

void FrameLoop::Tick() {
    _state->AdvanceTime();
    // Counted before anything runs: a timer added by a posted action or an early phase of this
    // frame waits for the next Tick, even with no delay.
    const std::size_t timersFromEarlierFrames = _state->timers.size();
    for (const Action& action : _state->TakePosted()) RunGuarded(action);
    for (Callbacks& phase : _state->phases) {
        // The size is taken as the phase begins, so callbacks added by earlier phases of this
        // frame still run in it.
        RunDue(*this, phase, phase.size());
        if (&phase == &_state->CallbacksOf(FramePhase::Update)) RunDue(*this, _state->timers, timersFromEarlierFrames);
    }
}

void FrameLoop::Shutdown() {
    Async::Detail::DestroyWaitingTasks();
    for (Callbacks& phase : _state->phases) DropAll(phase);
    DropAll(_state->timers);
    _state->TakePosted();
}

Disposable FrameLoop::Subscribe(FramePhase phase, Action action) {
    return Schedule(_state->CallbacksOf(phase), std::move(action), _state->frameCount, 0, true);
}

Disposable FrameLoop::Once(FramePhase phase, Action action) { return AfterFrames(0, std::move(action), phase); }

Disposable FrameLoop::AfterFrames(int frames, Action action, FramePhase phase) {
    // Called in frame 10 with `frames` = 3, this is due at 13. If the phase has already passed in
    // the due frame, the callback runs in the next one, since RunDue accepts a counter beyond
    // `due`.
    return Schedule(_state->CallbacksOf(phase), std::move(action), _state->frameCount, frames);
}

Disposable FrameLoop::After(TimeSpan delay, Action action, TimeBase timeBase) {
    return Schedule(_state->timers, std::move(action), _state->TimeOf(timeBase), delay.ticks());
}

// A period of zero or less leaves the due value unchanged, so the action then runs once in every
// frame.
Disposable FrameLoop::Every(TimeSpan delay, TimeSpan period, Action action, TimeBase timeBase) {
    return Schedule(_state->timers, std::move(action), _state->TimeOf(timeBase), delay.ticks(), true, period.ticks());
}

void FrameLoop::Post(Action action) {
    const std::lock_guard lock(_state->postedMutex);
    _state->posted.push_back(std::move(action));
}

int64_t FrameLoop::frameCount() const { return _state->frameCount; }
TimeSpan FrameLoop::Now(TimeBase timeBase) const { return TimeSpan::FromTicks(_state->TimeOf(timeBase)); }
double FrameLoop::time() const { return ToSeconds(_state->scaledTime); }
double FrameLoop::unscaledTime() const { return ToSeconds(_state->realTime); }
float FrameLoop::deltaTime() const { return static_cast<float>(ToSeconds(_state->scaledDelta)); }
float FrameLoop::unscaledDeltaTime() const { return static_cast<float>(ToSeconds(_state->realDelta)); }
// Unlike the frame times above, which stand still between Ticks, this can grow within a frame.
double FrameLoop::realTimeSinceStartup() const { return ToSeconds(clock().Elapsed().ticks() - _state->startTime); }
float FrameLoop::timeScale() const { return _state->timeScale; }
const IClock& FrameLoop::clock() const { return *_state->clock; }
bool FrameLoop::IsMainThread() const { return std::this_thread::get_id() == _state->mainThread; }

void FrameLoop::SetTimeScale(float scale) {
    constexpr float FastestScale = 100;
    // Written as a negated range test so that NaN is rejected too.
    if (!(scale >= 0 && scale <= FastestScale)) throw ArgumentOutOfRangeException("scale");
    _state->timeScale = scale;
}

FrameLoop::ExceptionHook FrameLoop::SetUnhandledExceptionHook(ExceptionHook hook) {
    return std::exchange(_state->hook, std::move(hook));
}

void FrameLoop::ReportUnhandled(std::exception_ptr error) noexcept {
    // On another thread the error is queued and reported at the start of the next Tick; the
    // exception_ptr keeps the exception alive until then.
    if (!IsMainThread()) return Post([this, error] { ReportUnhandled(error); });
    // A copy, because a hook may replace itself.
    const ExceptionHook hook = _state->hook;
    if (!hook) return PrintError(error);
    try {
        // If the hook itself throws, both errors are printed and the hook is not called again for
        // them.
        hook(error);
    } catch (...) {
        PrintError(error);
        PrintError(std::current_exception());
    }
}

void FrameLoop::RunGuarded(const Action& action) noexcept {
    try {
        action();
    } catch (...) {
        ReportUnhandled(std::current_exception());
    }
}

// These follow the newest loop, so creating one on a VirtualClock redirects them as well.
DateTime UtcNow() { return FrameLoop::Current().clock().UtcNow(); }
DateTime LocalNow() { return FrameLoop::Current().clock().LocalNow(); }

}  // namespace Base
