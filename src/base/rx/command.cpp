/*
 * Gates a broadcaster behind a boolean property that a condition stream sets: Execute emits only
 * while it is true.
 */
#include "base/rx/command.h"

namespace Rx::Detail {

CommandState::CommandState(const Observable<bool>& condition, bool initially) : canExecute(initially) {
    _upstream = condition.Subscribe(canExecute.Setter());
}

bool CommandState::Execute(const void* parameter) {
    if (!canExecute.value()) return false;
    Next(parameter);
    return true;
}

void CommandState::Dispose() {
    const auto self = shared_from_this();
    // Cut first, so that the condition cannot set the property again.
    _upstream.Dispose();
    canExecute.Set(false);
    canExecute.Dispose();
    Holder::Dispose();
}

}  // namespace Rx::Detail
