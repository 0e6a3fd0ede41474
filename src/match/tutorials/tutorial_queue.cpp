/*
 * Chains each step to the one enqueued before it, remembering only the last.
 */
#include "match/tutorials/tutorial_queue.h"

namespace Qev::Qaz::Game {
namespace {

Async::Task<> RunAfter(Async::Task<> previous, ITutorialQueue::Step step) {
    const Async::CompletionSource<> turn(Async::Resume::NextTurn);
    previous.OnCompleted([turn] { turn.TrySetResult(); });
    co_await turn.task();
    co_await step();
}

}  // namespace

Async::Task<> TutorialQueue::Enqueue(Step step) {
    const auto last = _lastStep.lock();
    // An expired pointer means that nobody holds the last task any more, which counts as idle,
    // like a completed one.
    const bool isIdle = !last || Async::Task<>(last).IsCompleted();
    const Async::Task<> task = isIdle ? step() : RunAfter(Async::Task<>(last), std::move(step));
    _lastStep = task.state();
    return task;
}

}  // namespace Qev::Qaz::Game
