/*
 * Tests the observable and task helpers by pushing values through two subjects by hand and
 * comparing the exact list of what came out. Listen and Opening write to the same list, so its
 * order also shows what was closed before the next thing was opened. Delays run on the loop that
 * the test advances.
 */
#include <gmock/gmock.h>

#include "base/errors.h"
#include "foundation/reactive/observable_extensions.h"
#include "foundation/reactive/task_extensions.h"
#include "support/loop/virtual_loop.h"

namespace {

using namespace std::chrono_literals;
using namespace Qev::Threading;
using testing::ElementsAre;

class Extensions : public Testing::LoopTest {
protected:
    void Listen(const Rx::Observable<int>& stream) {
        stream.Subscribe([this](int value) { heard.push_back(value); }).AddTo(owner);
    }

    auto Opening() {
        return [this](int value) -> std::shared_ptr<Base::CompositeDisposable> {
            if (value == 0) return nullptr;
            heard.push_back(value);
            auto made = std::make_shared<Base::CompositeDisposable>();
            made->OnDispose([this, value] { heard.push_back(-value); });
            return made;
        };
    }

    std::vector<int> heard;
    Rx::Subject<int> source;
    Rx::Subject<bool> gate;
    // Declared last and so destroyed first, while the list and the subjects still exist.
    Base::CompositeDisposable owner;
};

TEST_F(Extensions, ObserveWhenDeliversOnlyTheLatestHeldValue) {
    Listen(ReactiveEx::ObserveWhen(source, gate));
    source.OnNext(1);
    gate.OnNext(true);
    source.OnNext(2);
    gate.OnNext(false);
    source.OnNext(3);
    source.OnNext(4);
    gate.OnNext(true);
    // 4 went out with the first true, so the second finds nothing held. 3 was overwritten while
    // the gate was shut.
    gate.OnNext(true);
    EXPECT_THAT(heard, ElementsAre(1, 2, 4));
    source.OnCompleted();
    // The source has already completed, so neither this subscription nor the earlier one may stay
    // attached to the gate.
    Listen(ReactiveEx::ObserveWhen(source, gate));
    EXPECT_FALSE(gate.HasObservers());
}

TEST_F(Extensions, TheOldDisposableGoesBeforeTheNewOneIsMade) {
    const std::function<Base::Disposable()> variants[] = {
        [&] { return ReactiveEx::SwitchDisposable(source, Opening()).Subscribe(); },
        [&] { return ReactiveEx::ToSerialDisposable(source, Opening()); }};
    for (const auto& subscribe : variants) {
        const Base::Disposable subscription = subscribe();
        for (int value : {1, 2, 0, 3}) source.OnNext(value);
        subscription.Dispose();
        // The zero makes no new disposable but still ends the old one, hence -2 before 3. Emptying
        // the list gives the second variant a fresh start.
        EXPECT_THAT(std::exchange(heard, {}), ElementsAre(1, -1, 2, -2, 3, -3));
    }
}

TEST_F(Extensions, PollRepeatsTheLatestValue) {
    Listen(ReactiveEx::Poll(source, 1s));
    source.OnNext(7);
    // 7 is heard on arrival, then after one second and after two.
    loop.Advance(2s);
    EXPECT_THAT(heard, ElementsAre(7, 7, 7));
}

TEST_F(Extensions, AnOpeningGateRepeatsAnOlderValue) {
    Listen(ReactiveEx::Where(source, ReactiveEx::Or(Rx::Return(false), ReactiveEx::And(gate, Rx::Return(true)))));
    source.OnNext(1);
    for (bool isOpen : {false, true, true}) gate.OnNext(isOpen);
    EXPECT_THAT(heard, ElementsAre(1, 1));
}

TEST_F(Extensions, TaskHelpersTellCancellationFromFailure) {
    const auto failed = Async::WhenAll(
        {Async::FromException(Base::Exception("first")), Async::FromException(Base::Exception("second"))});
    EXPECT_TRUE(SuppressTaskCanceledException(Async::FromCanceled()).IsSucceeded());
    EXPECT_TRUE(SuppressTaskCanceledException(failed).IsFaulted());

    std::vector<std::string> logged;
    for (const auto& task : {failed, Async::FromCanceled(), Async::CompletedTask()}) {
        LogAnyTaskException(task, [&](const std::string& text) { logged.push_back(text); }).Forget();
    }
    // Three tasks give one entry: both failures of the first are joined in it, while the cancelled
    // and the completed task log nothing.
    EXPECT_THAT(logged, ElementsAre(testing::MatchesRegex("\nfirst\n  at .*\nsecond\n  at .*")));
}

TEST_F(Extensions, AwaitReportsACancelledTokenOnlyAfterTheTask) {
    const auto token = Async::TokenOf(owner);
    const auto cancellable = EngineTask::Delay(1s, token);
    // This delay does not take the token, so it runs its full second after the cancellation, and
    // only then is the error reported.
    Await(EngineTask::Delay(1s), token);
    owner.Dispose();
    EXPECT_TRUE(cancellable.IsCanceled());
    EXPECT_THAT(loop.TakeErrors(), testing::IsEmpty());
    loop.Advance(1s);
    EXPECT_THAT(loop.TakeErrors(), ElementsAre("The operation was canceled."));
}

}  // namespace
