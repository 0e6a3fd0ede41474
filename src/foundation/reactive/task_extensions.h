#pragma once

#include <functional>
#include <string>

#include "base/async/task.h"

namespace Qev::Threading {

/// Ends like `task`, except that cancellation counts as success.
Async::Task<> SuppressTaskCanceledException(Async::Task<> task);

/// Succeeds when `task` has ended. If it failed, first passes the message and origin of each error to the callback.
Async::Task<> LogAnyTaskException(Async::Task<> task, std::function<void(const std::string&)> logErrorCallback);

/// Returns at once. When `task` has ended, reports to the unhandled-exception hook that it failed, that it was
/// cancelled, or that `token` was cancelled meanwhile.
void Await(const Async::Task<>& task, Async::CancellationToken token = {});

struct EngineTask {
    /// A delay in scaled game time.
    static Async::Task<> Delay(Base::TimeSpan delay, const Async::CancellationToken& token = {}) {
        return Async::Delay(delay, token);
    }
};

}  // namespace Qev::Threading
