/*
 * Exercises coroutine tasks, the frame loop that drives them and the disposables that cancel them.
 * Time is virtual: a test starts some work, moves the loop on by frames or durations, and then
 * looks at the state of the tasks. Errors that no caller receives are collected by the loop and
 * fetched with TakeErrors. One frame of the loop lasts 10 ms.
 */
#include <gmock/gmock.h>

#include <thread>

#include "base/async/streams.h"
#include "base/errors.h"
#include "base/rx/rx.h"
#include "support/loop/virtual_loop.h"

namespace {

using namespace std::chrono_literals;
using Async::Task;
using testing::ElementsAre;

Task<int> Doubled(Task<int> input) { co_return 2 * co_await input; }

// The message is taken by value because the body resumes a frame later, when the caller's
// temporary string is gone.
Task<> FailAfterAFrame(std::string message) {
    co_await Async::NextFrame();
    throw Base::Exception(message);
}

struct Baker : std::enable_shared_from_this<Baker> {
    Task<int> Bake(Async::CancellationToken token) {
        // Counted before the first co_await, so a caller sees the change as soon as Bake returns.
        ++started;
        co_await Async::Delay(1s, token);
        co_return started;
    }

    int started = 0;
};

using Tasks = Testing::LoopTest;

TEST_F(Tasks, AMemberCoroutineStartsAtOnceAndKeepsItsObjectUntilItEnds) {
    auto baker = std::make_shared<Baker>();
    const std::weak_ptr<Baker> watcher = baker;
    const Task<int> task = baker->Bake({});
    EXPECT_EQ(baker->started, 1);
    // From here on the suspended coroutine is the sole owner of the baker.
    baker.reset();
    loop.Advance(990ms);
    EXPECT_THROW(task.Result(), Base::InvalidOperationException);
    loop.Advance(10ms);
    EXPECT_EQ(task.Result(), 1);
    // The finished task is still in scope, so a task must let go of the object when its coroutine
    // ends.
    EXPECT_TRUE(watcher.expired());
}

TEST_F(Tasks, AwaitersResumeInlineOrOnTheNextTurn) {
    const Async::CompletionSource<int> now;
    const Async::CompletionSource<int> later(Async::Resume::NextTurn);
    // Two coroutines await the same source, so one result has to resume both: 2 becomes 4 twice.
    const auto all = Async::WhenAll(std::vector{Doubled(now.task()), Doubled(now.task())});
    const auto deferred = Doubled(later.task());
    EXPECT_TRUE(now.TrySetResult(2));
    // The first result stands; a later one is refused and changes nothing.
    EXPECT_FALSE(now.TrySetResult(3));
    later.TrySetResult(5);
    EXPECT_THAT(all.Result(), ElementsAre(4, 4));
    // The result 5 is set, but with Resume::NextTurn the awaiter runs only when the loop turns.
    EXPECT_FALSE(deferred.IsCompleted());
    loop.Frames();
    EXPECT_EQ(deferred.Result(), 10);
}

TEST_F(Tasks, CancellingALinkedTokenEndsTheWaitQuietly) {
    Base::CompositeDisposable owner;
    // Neither the baker nor the linked source is kept by the test, so the wait must keep alive
    // whatever it needs. The empty token in the list cancels nothing.
    const auto task =
        std::make_shared<Baker>()->Bake(Async::CancellationTokenSource::Linked({Async::TokenOf(owner), {}}).token());
    task.Forget();
    owner.Dispose();
    EXPECT_TRUE(task.IsCanceled());
    // A token taken from an owner that is already disposed cancels the wait at once.
    EXPECT_TRUE(Async::Delay(1s, Async::TokenOf(owner)).IsCanceled());
    // Passes the moment at which the cancelled delay would have ended.
    loop.Advance(2s);
}

TEST_F(Tasks, ATimeoutAbandonsTheWaitButNotTheWork) {
    const Async::CancellationTokenSource timeout;
    timeout.CancelAfter(100ms);
    const Task<> work = Async::Delay(200ms);
    const Task<> wait = Async::WithCancellation(work, timeout.token());
    // The wait is cancelled at 100 ms and the work ends at 200 ms, so the first to finish is index
    // 1.
    const auto first = Async::WhenAny({work, wait});
    loop.Advance(200ms);
    EXPECT_TRUE(wait.IsCanceled());
    EXPECT_TRUE(work.IsSucceeded());
    EXPECT_EQ(first.Result(), 1);
}

TEST_F(Tasks, OnlyAForgottenFailureReachesTheHook) {
    FailAfterAFrame("forgotten").Forget();
    const Task<> held = Async::WhenAll({FailAfterAFrame("one"), Async::FromCanceled(), FailAfterAFrame("two")});
    loop.Frames();
    EXPECT_THAT(loop.TakeErrors(), ElementsAre("forgotten"));
    // The cancelled task adds no inner exception. Since the test holds this task, its failure
    // stays there and does not reach the loop.
    EXPECT_EQ(Base::ErrorAs<Base::AggregateException>(held.error())->innerExceptions().size(), 2u);
}

TEST_F(Tasks, ShutdownFreesWaitingTasks) {
    auto baker = std::make_shared<Baker>();
    const std::weak_ptr<Baker> watcher = baker;
    const Async::CancellationTokenSource source;
    // The exchange hands over the test's only strong reference, so the baker lives on through the
    // waiting coroutine alone.
    const auto task = Doubled(std::exchange(baker, nullptr)->Bake(source.token()));
    loop.Shutdown();
    // Cancelling after the shutdown must not touch the freed coroutine; the task stays incomplete
    // for good.
    source.Cancel();
    EXPECT_TRUE(watcher.expired());
    EXPECT_FALSE(task.IsCompleted());
}

TEST_F(Tasks, StreamsAndTasksConvertBothWays) {
    Rx::Subject<int> subject;
    const Async::CancellationTokenSource source;
    const auto abandoned = Async::FirstValue(subject, source.token());
    source.Cancel();
    EXPECT_TRUE(abandoned.IsCanceled());
    // Cancelling has to remove the subscription too, or the subject would keep an observer nobody
    // waits for.
    EXPECT_FALSE(subject.HasObservers());

    const auto roundTrip = Async::FirstValue(Async::ToObservable(Async::FirstValue(subject)));
    const auto completion = Async::Completion(subject);
    subject.OnNext(7);
    EXPECT_EQ(roundTrip.Result(), 7);
    EXPECT_FALSE(completion.IsCompleted());
    subject.OnCompleted();
    EXPECT_TRUE(completion.IsSucceeded());
    // A stream that ends without a value has no first one, so the task fails instead of waiting.
    EXPECT_TRUE(Async::FirstValue(subject).IsFaulted());
}

using Frames = Testing::LoopTest;

TEST_F(Frames, PhasesRunInOrderAndSurviveAnError) {
    std::string log;
    loop.Subscribe(Base::FramePhase::Draw, [&] { log += "d"; });
    loop.Once(Base::FramePhase::Update, [&] {
        // Registered during Update, this runs in the Update of the next frame, while the
        // LateUpdate callback still runs in the current one. Frame one gives "pld" and frame two
        // "ud".
        loop.Once(Base::FramePhase::Update, [&] { log += "u"; });
        loop.Once(Base::FramePhase::LateUpdate, [&] { log += "l"; });
        throw Base::Exception("broken");
    });
    // Joining first makes sure the callback from the other thread is queued before the frames run.
    std::thread([&] { loop.Post([&] { log += "p"; }); }).join();
    loop.Frames(2);
    EXPECT_EQ(log, "pldud");
    EXPECT_THAT(loop.TakeErrors(), ElementsAre("broken"));
}

TEST_F(Frames, AStallMovesTheCalendarButHardlyTheGame) {
    const Base::DateTime start = Base::UtcNow();
    int ticks = 0;
    loop.Every(
        1s, 1s, [&] { ++ticks; }, Base::TimeBase::Real);
    // The clock leaps by an hour, yet the one-second timer ticks once and does not make up for the
    // missed periods. Five frames add the 50 ms.
    loop.Jump(1h);
    loop.Frames(5);
    EXPECT_EQ(Base::UtcNow() - start, Base::TimeSpan(1h + 50ms));
    EXPECT_LT(loop.time(), 0.5);
    EXPECT_EQ(ticks, 1);
}

TEST(Disposables, ACompositeDisposesOnceInOrderEvenPastAnError) {
    Base::CompositeDisposable owner;
    std::string log;
    owner.OnDispose([&] { log += "a"; });
    owner.OnDispose([] { throw Base::IOException(); });
    owner.OnDispose([&] { log += "b"; });
    EXPECT_THROW(owner.Add(std::shared_ptr<Base::IDisposable>()), Base::ArgumentNullException);
    // The failing action does not keep "b" from running; its exception comes out after the rest
    // are done.
    EXPECT_THROW(owner.Dispose(), Base::IOException);
    owner.Dispose();
    // On an owner already disposed, the action runs at once.
    owner.OnDispose([&] { log += "late"; });
    EXPECT_EQ(log, "ablate");
}

}  // namespace
