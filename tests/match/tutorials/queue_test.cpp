/*
 * Queues three steps that end by failure, cancellation and success, and checks that each starts
 * only after the one before it has ended, whichever way that was.
 */
#include <gmock/gmock.h>

#include "base/errors.h"
#include "match/tutorials/tutorial_queue.h"
#include "support/loop/virtual_loop.h"

namespace Qev::Qaz::Game {
namespace {

using testing::ElementsAre;

TEST(TutorialQueue, RunsStepsInTurnHoweverEachEnds) {
    Testing::VirtualLoop loop;
    TutorialQueue queue;
    const Async::CompletionSource<> ends[3];
    std::vector<int> started;
    std::vector<Async::Task<>> tasks;
    for (int index : {0, 1, 2}) {
        tasks.push_back(queue.Enqueue([&, index] {
            started.push_back(index);
            return ends[index].task();
        }));
    }
    loop.Frames(2);
    EXPECT_THAT(started, ElementsAre(0));

    ends[0].TrySetException(Base::InvalidOperationException("failed"));
    // Ending a step does not start the next one on the spot; that takes frames of the loop.
    EXPECT_THAT(started, ElementsAre(0));
    loop.Frames(2);
    EXPECT_THAT(started, ElementsAre(0, 1));
    EXPECT_TRUE(tasks[0].IsFaulted());

    ends[1].TrySetCanceled();
    loop.Frames(2);
    EXPECT_THAT(started, ElementsAre(0, 1, 2));
    EXPECT_FALSE(tasks[2].IsCompleted());
    ends[2].TrySetResult();
    EXPECT_TRUE(tasks[2].IsSucceeded());
    // An idle queue runs a finished step at once, without a frame.
    EXPECT_TRUE(queue.Enqueue(Async::CompletedTask).IsSucceeded());
}

}  // namespace
}  // namespace Qev::Qaz::Game
