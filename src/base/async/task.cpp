/*
 * Records how each task ended and resumes whoever waits for it. A co_await on a pending task parks
 * the coroutine under a ticket and leaves a continuation with the awaited state. Finish sets the
 * outcome, disposes the work behind the wait and then runs the continuations, which trade the
 * ticket for the coroutine. The parked coroutines share one static map without a lock, so all of
 * this belongs on one thread.
 */
#include "base/async/task.h"

#include <map>

#include "base/errors.h"

namespace Async {
namespace {

/// The suspended coroutines by ticket. A continuation holds only a ticket, so it cannot resume a destroyed one.
struct WaitingRoom {
    std::map<uint64_t, std::coroutine_handle<>> coroutines;
    uint64_t nextTicket = 0;
};

WaitingRoom& Waiting() {
    // Never freed, so it is still usable while static objects are destroyed.
    static WaitingRoom& room = *new WaitingRoom();
    return room;
}

using StartWait = std::function<Base::Disposable(Base::FrameLoop& loop, std::function<void()> done)>;

// The start function is called before this returns, so the callers' lambdas may capture their
// parameters by reference.
Task<> WaitOnLoop(const CancellationToken& token, const StartWait& start) {
    const CompletionSource<> source;
    source.CancelOn(token);
    start(Base::FrameLoop::Current(), [source] { source.TrySetResult(); }).AddTo(source);
    return source.task();
}

}  // namespace

namespace Detail {

bool TaskState::Finish(std::shared_ptr<TaskState> state, std::exception_ptr error) {
    if (state->status != TaskStatus::Pending) return false;
    const bool isCancellation = Base::ErrorAs<Base::OperationCanceledException>(error) != nullptr;
    // Status and error are in place before any outside code runs: a second Finish then returns
    // false and a late Then runs at once.
    state->status = !error ? TaskStatus::Succeeded : isCancellation ? TaskStatus::Canceled : TaskStatus::Faulted;
    state->error = std::move(error);

    Base::FrameLoop::Current().RunGuarded([&] { state->work.Dispose(); });
    for (Continuation& continuation : std::exchange(state->_continuations, {})) {
        const auto run = [state, continuation = std::move(continuation)] { continuation(*state); };
        Base::FrameLoop& loop = Base::FrameLoop::Current();
        state->resume == Resume::Inline ? loop.RunGuarded(run) : loop.Post(run);
    }
    return true;
}

void TaskState::Then(Continuation continuation) {
    if (status != TaskStatus::Pending) return continuation(*this);
    _continuations.push_back(std::move(continuation));
}

void TaskState::ThrowUnlessSucceeded() const {
    if (status == TaskStatus::Pending) throw Base::InvalidOperationException("The task has not ended yet.");
    if (error) std::rethrow_exception(error);
}

void Suspend(TaskState& awaited, std::coroutine_handle<> coroutine) {
    const uint64_t ticket = Waiting().nextTicket++;
    Waiting().coroutines.emplace(ticket, coroutine);
    awaited.Then([ticket](const TaskState&) {
        // The entry leaves the map before the resume, as the coroutine may suspend again under a
        // new ticket. A destroyed one is simply not found.
        if (auto entry = Waiting().coroutines.extract(ticket)) entry.mapped().resume();
    });
}

void DestroyWaitingTasks() {
    // Destroying a frame runs destructors that can park further coroutines, hence the loop. Each
    // batch is taken out first, so a task ended by such a destructor finds no ticket to resume.
    while (!Waiting().coroutines.empty()) {
        for (const auto& [ticket, coroutine] : std::exchange(Waiting().coroutines, {})) coroutine.destroy();
    }
}

std::exception_ptr MakeCancellationError() {
    return std::make_exception_ptr(Base::OperationCanceledException("A task was canceled."));
}

// The frame goes first, so that awaiters find the coroutine's locals and parameters already released.
void PromiseBase::Finisher::await_suspend(std::coroutine_handle<> coroutine) const noexcept {
    // The promise lives in the frame, so the outcome must be moved out before destroy() frees it.
    std::shared_ptr<TaskState> state = std::move(promise->_state);
    std::exception_ptr error = std::move(promise->_error);
    coroutine.destroy();
    TaskState::Finish(std::move(state), std::move(error));
}

}  // namespace Detail

Task<void>::Task() : _state(std::make_shared<Detail::TaskState>()) { _state->status = TaskStatus::Succeeded; }

void Task<void>::Forget() const {
    _state->Then([](const Detail::TaskState& state) {
        if (state.status == TaskStatus::Faulted) Base::FrameLoop::Current().ReportUnhandled(state.error);
    });
}

void Task<void>::OnCompleted(std::function<void()> action) const {
    _state->Then([action = std::move(action)](const Detail::TaskState&) { action(); });
}

Task<> Task<void>::Settled() const {
    const CompletionSource<> ended;
    OnCompleted([ended] { ended.TrySetResult(); });
    return ended.task();
}

Task<> WhenAll(std::vector<Task<>> tasks) {
    std::vector<std::exception_ptr> failures;
    for (const Task<>& task : tasks) {
        // Waiting in turn takes no longer than the slowest task. Settled() always succeeds, so one
        // failure can't cut the wait for the others short.
        co_await task.Settled();
        if (task.IsFaulted()) failures.push_back(task.error());
    }
    if (failures.size() > 1) throw Base::AggregateException(std::move(failures));
    if (failures.size() == 1) std::rethrow_exception(failures.front());
    // No task faulted, so this can only throw the error of the first cancelled one.
    for (const Task<>& task : tasks) task.Result();
}

Task<int> WhenAny(const std::vector<Task<>>& tasks) {
    if (tasks.empty()) throw Base::ArgumentException("There is no task to wait for.", "tasks");
    const CompletionSource<int> first;
    int index = 0;
    // OnCompleted calls back at once for ended tasks, so the lowest index wins among them: with 1
    // and 2 already ended, the result is 1.
    for (const Task<>& task : tasks) task.OnCompleted([first, index = index++] { first.TrySetResult(index); });
    return first.task();
}

Task<> Delay(Base::TimeSpan delay, const CancellationToken& token, Base::TimeBase timeBase) {
    return WaitOnLoop(token, [&](Base::FrameLoop& loop, auto done) { return loop.After(delay, done, timeBase); });
}

Task<> DelayRealTime(Base::TimeSpan delay, const CancellationToken& token) {
    return Delay(delay, token, Base::TimeBase::Real);
}

Task<> DelayFrames(int frames, const CancellationToken& token, Base::FramePhase phase) {
    return WaitOnLoop(token, [&](Base::FrameLoop& loop, auto done) { return loop.AfterFrames(frames, done, phase); });
}

Task<> NextFrame(const CancellationToken& token) { return DelayFrames(1, token); }

Task<> EndOfFrame(const CancellationToken& token) { return DelayFrames(0, token, Base::FramePhase::EndOfFrame); }

Task<> WaitUntil(std::function<bool()> condition, CancellationToken token) {
    // Inside a coroutine this throw ends the returned task as cancelled; the call itself doesn't
    // throw it.
    token.ThrowIfCancellationRequested();
    while (!condition()) co_await NextFrame(token);
}

Task<> WaitForCancellation(const CancellationToken& token) {
    // With a token that can never be cancelled, this task stays pending for good.
    const CompletionSource<> source;
    source.CancelOn(token);
    return source.task();
}

}  // namespace Async
