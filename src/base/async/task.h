#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/async/cancellation.h"

namespace Async {

enum class TaskStatus { Pending, Succeeded, Faulted, Canceled };

/// When the awaiters of a finished task go on: inside the call that finishes it, or at the start of the next frame.
enum class Resume { Inline, NextTurn };

template <class T = void>
class Task;

namespace Detail {

/// The outcome of a task, apart from its value, and those who wait for it.
class TaskState {
public:
    using Continuation = std::function<void(const TaskState&)>;

    /// Succeeds without an error; a cancellation error cancels; any other faults. False if already finished.
    static bool Finish(std::shared_ptr<TaskState> state, std::exception_ptr error);
    /// Runs `continuation` when the task has finished, which may be now.
    void Then(Continuation continuation);
    /// Throws the error, or an invalid-operation error while the task is pending.
    void ThrowUnlessSucceeded() const;

    TaskStatus status = TaskStatus::Pending;
    Resume resume = Resume::Inline;
    std::exception_ptr error;
    /// What the task waits for; disposed as it finishes.
    Base::CompositeDisposable work;

private:
    std::vector<Continuation> _continuations;
};

template <class T>
struct ValueState : TaskState {
    std::optional<T> value;
};

template <>
struct ValueState<void> : TaskState {};

void Suspend(TaskState& awaited, std::coroutine_handle<> coroutine);
std::exception_ptr MakeCancellationError();
/// Destroys every waiting coroutine without resuming it.
void DestroyWaitingTasks();

template <class Awaited>
struct Awaiter {
    bool await_ready() const { return task.IsCompleted(); }
    void await_suspend(std::coroutine_handle<> coroutine) const { Suspend(*task.state(), coroutine); }
    auto await_resume() const { return task.Result(); }

    Awaited task;
};

class PromiseBase {
public:
    struct Finisher {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> coroutine) const noexcept;
        void await_resume() const noexcept {}

        PromiseBase* promise;
    };

    std::suspend_never initial_suspend() const noexcept { return {}; }
    Finisher final_suspend() noexcept { return {this}; }
    void unhandled_exception() noexcept { _error = std::current_exception(); }

protected:
    std::shared_ptr<TaskState> _state;
    std::shared_ptr<const void> _owner;
    std::exception_ptr _error;
};

template <class T>
struct Returning : PromiseBase {
    void return_value(T value) { static_cast<ValueState<T>&>(*_state).value.emplace(std::move(value)); }
};

template <>
struct Returning<void> : PromiseBase {
    void return_void() const {}
};

template <class T>
struct Promise : Returning<T> {
    Promise() { this->_state = std::make_shared<ValueState<T>>(); }

    template <class Self, class... Arguments>
        requires requires(Self& self) { self.weak_from_this(); }
    explicit Promise(Self& self, Arguments&...) : Promise() {
        this->_owner = self.weak_from_this().lock();
    }

    Task<T> get_return_object() const { return Task<T>(this->_state); }
};

}  // namespace Detail

/// Work that ends later, on the main thread: a copyable handle that any number of flows can `co_await`.
///
/// A coroutine that returns a task runs at once, up to its first wait. Take its parameters by value. A member coroutine
/// of a class with `weak_from_this()` keeps its object alive by itself. A default-constructed `Task<>` has succeeded.
template <>
class [[nodiscard]] Task<void> {
public:
    using promise_type = Detail::Promise<void>;

    Task();
    explicit Task(std::shared_ptr<Detail::TaskState> state) : _state(std::move(state)) {}
    // No move operations, so that a handle is never empty.
    Task(const Task&) = default;
    Task& operator=(const Task&) = default;

    TaskStatus status() const { return _state->status; }
    /// Whether it has ended, in whichever way.
    bool IsCompleted() const { return status() != TaskStatus::Pending; }
    bool IsSucceeded() const { return status() == TaskStatus::Succeeded; }
    bool IsFaulted() const { return status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return status() == TaskStatus::Canceled; }
    /// Set when faulted or cancelled.
    const std::exception_ptr& error() const { return _state->error; }
    /// Throws the task's error. It never blocks: a pending task is an invalid-operation error.
    void Result() const { _state->ThrowUnlessSucceeded(); }

    /// Lets the task run on by itself. A failure goes to the unhandled-exception hook; cancellation is silent.
    void Forget() const;
    /// Lets the task run on by itself and drops its failure.
    void Ignore() const {}
    /// Runs `action` when the task has ended, in whichever way; now, if it has.
    void OnCompleted(std::function<void()> action) const;
    /// A task that succeeds when this one has ended, in whichever way.
    Task Settled() const;

    Detail::Awaiter<Task> operator co_await() const { return {*this}; }
    const std::shared_ptr<Detail::TaskState>& state() const { return _state; }
    bool operator==(const Task&) const = default;

private:
    std::shared_ptr<Detail::TaskState> _state;
};

/// A task with a result. It converts to `Task<>`.
template <class T>
class [[nodiscard]] Task : public Task<void> {
public:
    using promise_type = Detail::Promise<T>;

    explicit Task(std::shared_ptr<Detail::TaskState> state) : Task<void>(std::move(state)) {}

    /// A copy of the result; one that cannot be copied is moved out.
    T Result() const {
        Task<void>::Result();
        T& value = *static_cast<Detail::ValueState<T>&>(*state()).value;
        if constexpr (std::is_copy_constructible_v<T>) {
            return value;
        } else {
            return std::move(value);
        }
    }

    Detail::Awaiter<Task> operator co_await() const { return {*this}; }
};

/// A task that is finished by hand. Copies share one task, and only the first outcome counts.
template <class T = void>
class CompletionSource {
public:
    CompletionSource() = default;
    explicit CompletionSource(Resume resume) { _state->resume = resume; }

    Task<T> task() const { return Task<T>(_state); }

    bool TrySetResult() const
        requires std::is_void_v<T>
    {
        return Detail::TaskState::Finish(_state, nullptr);
    }
    template <class U = T>
    bool TrySetResult(U&& value) const {
        if (_state->status != TaskStatus::Pending) return false;
        _state->value.emplace(std::forward<U>(value));
        return Detail::TaskState::Finish(_state, nullptr);
    }
    /// A cancellation error cancels the task.
    bool TrySetException(std::exception_ptr error) const { return Detail::TaskState::Finish(_state, std::move(error)); }
    template <std::derived_from<std::exception> E>
    bool TrySetException(const E& error) const {
        return TrySetException(std::make_exception_ptr(error));
    }
    bool TrySetCanceled() const { return TrySetException(Detail::MakeCancellationError()); }

    /// Cancels the task when `token` is cancelled.
    void CancelOn(const CancellationToken& token) const {
        // A token that can never be cancelled registers nothing, and its empty handle is dropped.
        Add(token.Register([weak = std::weak_ptr(_state)] {
            if (auto state = weak.lock()) Detail::TaskState::Finish(state, Detail::MakeCancellationError());
        }));
    }
    /// Disposes `work` as the task ends, so that `stream.Subscribe(...).AddTo(source)` lasts as long as the wait.
    void Add(Base::Disposable work) const { _state->work.Add(std::move(work)); }

private:
    std::shared_ptr<Detail::ValueState<T>> _state = std::make_shared<Detail::ValueState<T>>();
};

inline Task<> CompletedTask() { return {}; }

template <class T>
Task<T> FromResult(T value) {
    const CompletionSource<T> source;
    source.TrySetResult(std::move(value));
    return source.task();
}

template <class T = void, class Error>
Task<T> FromException(const Error& error) {
    const CompletionSource<T> source;
    source.TrySetException(error);
    return source.task();
}

template <class T = void>
Task<T> FromCanceled() {
    return FromException<T>(Detail::MakeCancellationError());
}

/// Ends when all have ended. It fails with the error of the one that failed, or with an aggregate of several;
/// otherwise it is cancelled if one was.
Task<> WhenAll(std::vector<Task<>> tasks);

template <class T>
    requires(!std::is_void_v<T>)
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    co_await WhenAll(std::vector<Task<>>(tasks.begin(), tasks.end()));
    std::vector<T> results;
    for (const Task<T>& task : tasks) results.push_back(task.Result());
    co_return results;
}

/// The index of the first task to end, in whichever way.
Task<int> WhenAny(const std::vector<Task<>>& tasks);

/// Waits for `task`, but no longer than until `token` is cancelled. The task itself runs on.
template <class T>
Task<T> WithCancellation(Task<T> task, CancellationToken token) {
    const CompletionSource<> ended;
    ended.CancelOn(token);
    task.OnCompleted([ended] { ended.TrySetResult(); });
    co_await ended.task();
    co_return task.Result();
}

Task<> Delay(Base::TimeSpan delay, const CancellationToken& token = {},
             Base::TimeBase timeBase = Base::TimeBase::Scaled);
/// A delay that ignores the time scale.
Task<> DelayRealTime(Base::TimeSpan delay, const CancellationToken& token = {});
Task<> DelayFrames(int frames, const CancellationToken& token = {}, Base::FramePhase phase = Base::FramePhase::Update);
Task<> NextFrame(const CancellationToken& token = {});
/// Ends the next time that the end of a frame is reached, after drawing.
Task<> EndOfFrame(const CancellationToken& token = {});
/// Tests `condition` now and then once in every frame.
Task<> WaitUntil(std::function<bool()> condition, CancellationToken token = {});
/// Ends only by being cancelled.
Task<> WaitForCancellation(const CancellationToken& token);

}  // namespace Async
