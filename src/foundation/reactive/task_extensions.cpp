/*
 * Wraps tasks so that their failure or cancellation is swallowed, logged or reported. The two
 * coroutines await `Settled()` instead of the task itself, and then look at how it ended.
 */
#include "foundation/reactive/task_extensions.h"

#include "base/errors.h"

namespace Qev::Threading {
namespace {

std::vector<std::exception_ptr> ErrorsOf(const Async::Task<>& task) {
    // Unpacks one level, so that wrapping the errors again does not nest one aggregate in another.
    if (const auto* several = Base::ErrorAs<Base::AggregateException>(task.error())) return several->innerExceptions();
    return {task.error()};
}

}  // namespace

Async::Task<> SuppressTaskCanceledException(Async::Task<> task) {
    co_await task.Settled();
    // A cancelled task is not faulted and so ends normally. Even a single error arrives wrapped in
    // an aggregate.
    if (task.IsFaulted()) throw Base::AggregateException(ErrorsOf(task));
}

Async::Task<> LogAnyTaskException(Async::Task<> task, std::function<void(const std::string&)> logErrorCallback) {
    co_await task.Settled();
    if (!task.IsFaulted()) co_return;
    std::string text;
    for (const auto& error : ErrorsOf(task)) text += "\n" + Base::MessageOf(error) + "\n" + Base::OriginOf(error);
    logErrorCallback(text);
}

void Await(const Async::Task<>& task, Async::CancellationToken token) {
    task.state()->Then([token = std::move(token)](const Async::Detail::TaskState& ended) {
        Base::FrameLoop::Current().RunGuarded([&] {
            // The task's own outcome is checked first, so its error takes precedence over a
            // cancelled token.
            ended.ThrowUnlessSucceeded();
            token.ThrowIfCancellationRequested();
        });
    });
}

}  // namespace Qev::Threading
