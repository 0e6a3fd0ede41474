/*
 * Queues story dialogs and hands callers the task of one shared show loop. A dialog enters the
 * queue through ShowStoryDialog, either on request or because its conditions hold, and the
 * subclass's ShowStoryDialogImpl plays it. _showStoryDialogTask tells whether that loop is
 * running; while it is, new dialogs only join the queue.
 */
#include "app/shell/story_dialog_provider.h"

#include "content/records/tutorials/dialog_conditions.h"
#include "content/records/tutorials/dialogs.h"

namespace Qev::Qaz::UI {

bool StoryDialogProviderBase::IsDialogsToShowExists() {
    return std::ranges::any_of(_dialogRefs, [this](const DialogRef* dialog) { return CheckConditions(*dialog); });
}

Async::Task<> StoryDialogProviderBase::ShowStoryDialog(const DialogRef& dialogRef) {
    if (std::ranges::count(_dialogsQueue, &dialogRef) == 0) _dialogsQueue.push_back(&dialogRef);
    if (!_showStoryDialogTask.IsCompleted()) return _showStoryDialogTask;

    // The loop counts as running before it starts, because showing its first dialog fires the trigger again.
    const Async::CompletionSource<> loopEnd;
    _showStoryDialogTask = loopEnd.task();
    const Async::Task<> loop = ShowStoryDialogImpl();
    loop.OnCompleted(
        [loopEnd, loop] { loop.error() ? loopEnd.TrySetException(loop.error()) : loopEnd.TrySetResult(); });
    return loopEnd.task();
}

std::optional<Async::Task<>> StoryDialogProviderBase::TryShowDialog() {
    if (_showStoryDialogTask.IsCompleted()) QueueDueDialogs();
    return _showStoryDialogTask.IsCompleted() ? std::nullopt : std::optional(_showStoryDialogTask);
}

void StoryDialogProviderBase::QueueDueDialogs() {
    // ShowStoryDialog may run subclass code that changes _dialogRefs, so the loop walks a copy and
    // looks each dialog up again.
    for (const DialogRef* dialog : std::vector(_dialogRefs)) {
        if (Base::Contains(_dialogRefs, dialog) && CheckConditions(*dialog)) ShowStoryDialog(*dialog).Ignore();
    }
}

bool StoryDialogProviderBase::CheckConditions(const DialogRef& dialogRef) const {
    // A dialog without conditions passes, since all_of holds for an empty range.
    return std::ranges::all_of(dialogRef.conditions, [this](const auto* condition) {
        return _conditionsMap->Visit(Base::Deref(condition))->Check(*condition);
    });
}

}  // namespace Qev::Qaz::UI
