/*
 * Builds streams out of functions that run once per subscription. An operator captures its sources
 * and settings, and nothing is subscribed to until a sink arrives; handlers then push values,
 * errors and completion into that sink. Values travel as untyped pointers, so an operator that
 * keeps one beyond the call copies it into a Box. An upstream that shares the sink's lifetime ends
 * it on completion, while one on a child lifetime leaves it open. State belongs to a single
 * subscription, except in Share. The timers at the end count calls from the frame loop.
 */
#include <algorithm>

#include "base/errors.h"
#include "base/rx/observable.h"

namespace Rx::Erased {
namespace {

using SubscribeFunction = std::function<void(const SinkPtr&)>;

// Runs its function anew for each subscriber, so what the function creates belongs to one
// subscription, while what it captured is common to them.
class FunctionSource final : public Source {
public:
    explicit FunctionSource(SubscribeFunction subscribe) : _subscribe(std::move(subscribe)) {}
    void Subscribe(const SinkPtr& sink) override { _subscribe(sink); }

private:
    SubscribeFunction _subscribe;
};

SourcePtr MakeSource(SubscribeFunction subscribe) { return std::make_shared<FunctionSource>(std::move(subscribe)); }

NextHandler PassValues(const SinkPtr& sink) {
    return [sink](const void* value) { sink->Next(value); };
}

ErrorHandler PassError(const SinkPtr& sink) {
    return [sink](const std::exception_ptr& error) { sink->Error(error); };
}

CompletionHandler PassCompletion(const SinkPtr& sink) {
    return [sink] { sink->Complete(); };
}

void Attach(const SourcePtr& source, const SinkPtr& sink) {
    if (!source) ThrowNullStream();
    // An earlier step may have ended the sink, as when the stop stream of TakeUntil fires while
    // being subscribed; the source is then left alone.
    if (sink->isListening()) source->Subscribe(sink);
}

void Attach(const SourcePtr& source, std::shared_ptr<Lifetime> lifetime, NextHandler next, ErrorHandler error,
            CompletionHandler completed) {
    Attach(source,
           std::make_shared<Sink>(std::move(lifetime), std::move(next), std::move(error), std::move(completed)));
}

/// Subscribes on behalf of `sink`, which ends when `source` does.
void Relay(const SourcePtr& source, const SinkPtr& sink, NextHandler next) {
    Attach(source, sink->lifetime(), std::move(next), PassError(sink), PassCompletion(sink));
}

/// Subscribes on behalf of `sink`, which can outlive the completion of `source`.
void Branch(const SourcePtr& source, const SinkPtr& sink, NextHandler next, CompletionHandler completed) {
    Attach(source, sink->lifetime()->MakeChild(), std::move(next), PassError(sink), std::move(completed));
}

/// The stream that `make` returns, or one that fails with what `make` throws.
SourcePtr MakeOrFail(const std::function<SourcePtr()>& make) {
    try {
        SourcePtr made = make();
        // Thrown inside the try, so a null result also becomes a failing stream instead of an
        // exception for the caller.
        if (!made) ThrowNullStream();
        return made;
    } catch (...) {
        return Throw(std::current_exception());
    }
}

/// Completes a sink when all the streams that feed it have completed.
struct OpenStreams {
    void CloseOne() {
        if (--count == 0) sink->Complete();
    }

    SinkPtr sink;
    std::size_t count;
};

std::shared_ptr<OpenStreams> CountOpen(const SinkPtr& sink, std::size_t count) {
    return std::make_shared<OpenStreams>(OpenStreams{sink, count});
}

/// Runs `action` later unless `sink` has ended by then, or the result is disposed.
Base::Disposable Later(const SinkPtr& sink, const Scheduler& schedule, std::function<void()> action) {
    const auto wait = sink->lifetime()->MakeChild();
    wait->Add(schedule([wait, action = std::move(action)] {
        // Closes the child lifetime first, so that it is closed even if the action throws.
        wait->Dispose();
        action();
    }));
    return wait;
}

}  // namespace

SourcePtr Create(std::function<Base::Disposable(const SinkPtr&)> subscribe) {
    return MakeSource([subscribe](const SinkPtr& sink) { sink->lifetime()->Add(subscribe(sink)); });
}

SourcePtr Defer(std::function<SourcePtr()> make) {
    return MakeSource([make](const SinkPtr& sink) { Attach(MakeOrFail(make), sink); });
}

SourcePtr FromValues(std::vector<Box> values) {
    return MakeSource([values = std::move(values)](const SinkPtr& sink) {
        for (const Box& value : values) sink->Next(value.get());
        sink->Complete();
    });
}

SourcePtr Never() {
    return MakeSource([](const SinkPtr&) {});
}

SourcePtr Throw(std::exception_ptr error) {
    return MakeSource([error](const SinkPtr& sink) { sink->Error(error); });
}

SourcePtr Transform(SourcePtr source, Step step) {
    return MakeSource([source = std::move(source), step = std::move(step)](const SinkPtr& sink) {
        // `step` is captured by copy for each subscription, which gives every subscriber its own
        // counter in Skip and Take.
        Relay(source, sink, [sink, step](const void* value) { Output(*sink).Run(step, value); });
    });
}

SourcePtr Skip(SourcePtr source, int count) {
    return Transform(std::move(source), [count](const void* value, Output& output) mutable {
        // With a count of 2, two values lower it to 1 and 0 and are dropped, and the third passes.
        if (count <= 0) return output.Emit(value);
        --count;
    });
}

SourcePtr Take(SourcePtr source, int count) {
    if (count <= 0) return FromValues({});
    return Transform(std::move(source), [count](const void* value, Output& output) mutable {
        if (count == 0) return;
        // The count drops before the value goes out, since a subscriber may make the source emit
        // again from within Emit. With 1 left, the nested value finds 0 and is ignored, and
        // `isLast` still tells the outer call to complete.
        const bool isLast = --count == 0;
        output.Emit(value);
        if (isLast) output.Complete();
    });
}

SourcePtr First(SourcePtr source) {
    const SourcePtr failure =
        Defer([]() -> SourcePtr { throw Base::InvalidOperationException("The stream ended without a value."); });
    // One value makes Take complete before Concat can move on. An empty source leads to `failure`,
    // where Defer turns the exception into an error of the stream.
    return Take(Concat(std::move(source), failure), 1);
}

SourcePtr TakeUntil(SourcePtr source, SourcePtr stop) {
    return MakeSource([source, stop](const SinkPtr& sink) {
        // Subscribed before `source`, so that a stop that fires at once keeps every value out.
        // With a null handler, a stop stream that completes without a value changes nothing; its
        // error still reaches the sink.
        Branch(
            stop, sink, [sink](const void*) { sink->Complete(); }, nullptr);
        Attach(source, sink);
    });
}

SourcePtr SkipUntil(SourcePtr source, SourcePtr start) {
    return MakeSource([source, start](const SinkPtr& sink) {
        const auto isOpen = std::make_shared<bool>(false);
        // Subscribed before `source`, so that a start that fires at once lets the first value in.
        // If it completes without a value, the gate stays shut.
        Branch(
            Take(start, 1), sink, [isOpen](const void*) { *isOpen = true; }, nullptr);
        Relay(source, sink, [sink, isOpen](const void* value) {
            if (*isOpen) sink->Next(value);
        });
    });
}

SourcePtr Merge(std::vector<SourcePtr> sources) {
    return MakeSource([sources = std::move(sources)](const SinkPtr& sink) {
        // The extra one is closed after the loop, so that an empty list goes from 1 to 0 and
        // completes instead of staying open. Two sources start at 3, and the sink completes once
        // both have and the loop is done.
        const auto open = CountOpen(sink, sources.size() + 1);
        for (const SourcePtr& source : sources) Branch(source, sink, PassValues(sink), [open] { open->CloseOne(); });
        open->CloseOne();
    });
}

SourcePtr Concat(SourcePtr first, SourcePtr second) {
    return MakeSource([first, second](const SinkPtr& sink) {
        // `second` gets `sink` itself, so its completion ends the whole stream. An error of
        // `first` goes straight to the sink, and `second` is never subscribed to.
        Branch(first, sink, PassValues(sink), [second, sink] { Attach(second, sink); });
    });
}

SourcePtr MergeMap(SourcePtr source, InnerSelector select) {
    return MakeSource([source, select](const SinkPtr& sink) {
        const auto open = CountOpen(sink, 1);
        const auto follow = [open, select](const void* value) {
            const SourcePtr inner = MakeOrFail([&] { return select(value); });
            // Counted before subscribing, because the inner stream may complete within Branch: the
            // count goes 1, 2, 1. Counted afterwards, it would touch 0 and complete the sink while
            // the outer stream is open.
            ++open->count;
            Branch(inner, open->sink, PassValues(open->sink), [open] { open->CloseOne(); });
        };
        Branch(source, sink, follow, [open] { open->CloseOne(); });
    });
}

SourcePtr SwitchMap(SourcePtr source, InnerSelector select) {
    struct State {
        std::shared_ptr<Lifetime> inner;
        bool isInnerOpen = false;
        bool isOuterOpen = true;
    };
    return MakeSource([source, select](const SinkPtr& sink) {
        const auto state = std::make_shared<State>();
        // Makes the completion handler for either flag. The side that closes last completes the
        // sink, so the current inner stream plays out after the outer one has ended.
        const auto close = [state, sink](bool State::*isOpen) -> CompletionHandler {
            return [state, sink, isOpen] {
                (*state).*isOpen = false;
                if (!state->isInnerOpen && !state->isOuterOpen) sink->Complete();
            };
        };
        const auto follow = [state, sink, select, close](const void* value) {
            const SourcePtr inner = MakeOrFail([&] { return select(value); });
            const auto lifetime = sink->lifetime()->MakeChild();
            // Set before Attach, because an inner stream that completes at once clears the flag
            // there; set afterwards, it would stay true and hold the sink open.
            state->isInnerOpen = true;
            if (const auto previous = std::exchange(state->inner, lifetime)) previous->Dispose();
            Attach(inner, lifetime, PassValues(sink), PassError(sink), close(&State::isInnerOpen));
        };
        Branch(source, sink, follow, close(&State::isOuterOpen));
    });
}

SourcePtr CombineLatest(std::vector<SourcePtr> sources, std::vector<Copier> copiers, Step combine) {
    return MakeSource([sources, copiers, combine](const SinkPtr& sink) {
        // One slot per source, null until its first value. `copiers` is indexed like `sources`
        // without a check, so it must be at least as long.
        const auto latest = std::make_shared<std::vector<Box>>(sources.size());
        const auto open = CountOpen(sink, sources.size() + 1);
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const auto take = [latest, sink, combine, i, copy = copiers[i]](const void* value) {
                (*latest)[i] = copy(value);
                if (std::ranges::count(*latest, nullptr) > 0) return;
                // The snapshot keeps the values alive and consistent if a subscriber makes a
                // source emit again, which replaces a slot in `latest`.
                const std::vector<Box> values = *latest;
                Output(*sink).Run(combine, values.data());
            };
            Branch(sources[i], sink, take, [open] { open->CloseOne(); });
        }
        open->CloseOne();
    });
}

SourcePtr Catch(SourcePtr source, std::function<SourcePtr(std::exception_ptr)> recover) {
    return MakeSource([source, recover](const SinkPtr& sink) {
        const auto resume = [recover, sink](const std::exception_ptr& error) {
            // The replacement feeds `sink` directly, so its own errors are not caught again.
            Attach(MakeOrFail([&] { return recover(error); }), sink);
        };
        // On a child lifetime, because the failure of `source` must leave the sink listening for
        // the replacement.
        Attach(source, sink->lifetime()->MakeChild(), PassValues(sink), resume, PassCompletion(sink));
    });
}

SourcePtr Finally(SourcePtr source, std::function<void()> action) {
    return Create([source, action](const SinkPtr& sink) {
        Attach(source, sink);
        return Base::Disposable::Create(action);
    });
}

SourcePtr Share(SourcePtr source, std::function<std::shared_ptr<Broadcaster>()> makeBroadcaster) {
    // Common to all subscribers of one shared stream. The broadcaster is held weakly here; the
    // handlers attached to the source own it.
    struct Connection {
        std::weak_ptr<Broadcaster> broadcaster;
        std::shared_ptr<Lifetime> upstream;
        int subscribers = 0;
    };
    const auto connection = std::make_shared<Connection>();
    return MakeSource([source, makeBroadcaster, connection](const SinkPtr& sink) {
        // Going from 0 to 1 opens a connection, and falling back to 0 disposes the upstream. A
        // later subscriber then starts over with a new broadcaster.
        const bool isFirst = connection->subscribers++ == 0;
        const auto broadcaster = isFirst ? makeBroadcaster() : connection->broadcaster.lock();
        if (isFirst) *connection = {broadcaster, std::make_shared<Lifetime>(), 1};
        sink->lifetime()->Add(Base::Disposable::Create([connection] {
            if (--connection->subscribers == 0) Base::Disposable(connection->upstream).Dispose();
        }));
        if (broadcaster) broadcaster->Subscribe(sink);
        if (!isFirst) return;
        // Attached last, so that the first subscriber is already on the broadcaster if the source
        // emits while being subscribed.
        Attach(
            source, connection->upstream, [broadcaster](const void* value) { broadcaster->Next(value); },
            [broadcaster](const std::exception_ptr& error) { broadcaster->Error(error); },
            [broadcaster] { broadcaster->Complete(); });
    });
}

Scheduler AfterTime(Base::TimeSpan delay, Base::TimeBase timeBase) {
    return [=](std::function<void()> action) {
        return Base::FrameLoop::Current().After(delay, std::move(action), timeBase);
    };
}

Scheduler AfterFrames(int frames, Base::FramePhase phase) {
    return [=](std::function<void()> action) {
        return Base::FrameLoop::Current().AfterFrames(frames, std::move(action), phase);
    };
}

SourcePtr Delay(SourcePtr source, Copier copy, Scheduler schedule) {
    return MakeSource([source, copy, schedule](const SinkPtr& sink) {
        const auto delayValue = [sink, copy, schedule](const void* value) {
            Later(sink, schedule, [sink, held = copy(value)] { sink->Next(held.get()); });
        };
        // Completion is delayed like the values, or it would end the sink and drop those still
        // pending. An error is not delayed, so it overtakes them.
        Branch(source, sink, delayValue, [sink, schedule] { Later(sink, schedule, PassCompletion(sink)); });
    });
}

SourcePtr Debounce(SourcePtr source, Copier copy, Scheduler schedule) {
    struct State {
        Box held;
        Base::Disposable wait;
    };
    return MakeSource([source, copy, schedule](const SinkPtr& sink) {
        const auto state = std::make_shared<State>();
        const auto release = [state, sink] {
            // Empties the slot before sending, so that a value goes out once, whether the wait or
            // the completion releases it.
            if (const Box held = std::exchange(state->held, nullptr)) sink->Next(held.get());
        };
        const auto hold = [=](const void* value) {
            state->held = copy(value);
            // If b arrives while a waits, a is never sent, and b gets a full wait of its own.
            state->wait.Dispose();
            state->wait = Later(sink, schedule, release);
        };
        Branch(source, sink, hold, [release, sink] {
            release();
            sink->Complete();
        });
    });
}

SourcePtr ThrottleFirst(SourcePtr source, Scheduler schedule) {
    return MakeSource([source, schedule](const SinkPtr& sink) {
        Relay(source, sink, [sink, schedule, isShut = std::make_shared<bool>(false)](const void* value) {
            if (std::exchange(*isShut, true)) return;
            // The gate is shut and its reopening scheduled before the value goes out. A value that
            // a subscriber provokes from within Next is therefore dropped, and a throw there
            // cannot keep the gate shut.
            Later(sink, schedule, [isShut] { *isShut = false; });
            sink->Next(value);
        });
    });
}

}  // namespace Rx::Erased

namespace Rx {
namespace {

/// Emits 0, 1, 2... on each call of the action that `start` registers.
Observable<int64_t> CountCalls(const Erased::Scheduler& start) {
    return Create<int64_t>([start](const Observer<int64_t>& observer) {
        // The counter lives in the registered action, so each subscription counts from 0. Nothing
        // here completes the stream; timers that fire once add Take(1) for that.
        return start([observer, count = int64_t{0}]() mutable { observer.OnNext(count++); });
    });
}

}  // namespace

Observable<int64_t> Timer(Base::TimeSpan delay, Base::TimeBase timeBase) {
    return CountCalls(Erased::AfterTime(delay, timeBase)).Take(1);
}

Observable<int64_t> Timer(Base::TimeSpan delay, Base::TimeSpan period, Base::TimeBase timeBase) {
    return CountCalls([=](std::function<void()> tick) {
        return Base::FrameLoop::Current().Every(delay, period, std::move(tick), timeBase);
    });
}

Observable<int64_t> Interval(Base::TimeSpan period, Base::TimeBase timeBase) { return Timer(period, period, timeBase); }

Observable<int64_t> TimerFrame(int frames, Base::FramePhase phase) {
    return CountCalls(Erased::AfterFrames(frames, phase)).Take(1);
}

Observable<int64_t> IntervalFrame(int frames) {
    // Checked at the call, not on subscription; zero would be a division by zero below.
    if (frames < 1) throw Base::ArgumentOutOfRangeException("frames");
    // With `frames` at 3, the counts 2, 5 and 8 pass the filter and become 0, 1 and 2.
    return EveryUpdate()
        .Where([frames](int64_t frame) { return (frame + 1) % frames == 0; })
        .Select([frames](int64_t frame) { return frame / frames; });
}

Observable<Unit> NextFrame(Base::FramePhase phase) { return TimerFrame(1, phase).AsUnit(); }

Observable<int64_t> EveryFrame(Base::FramePhase phase) {
    return CountCalls(
        [phase](std::function<void()> tick) { return Base::FrameLoop::Current().Subscribe(phase, std::move(tick)); });
}

}  // namespace Rx
