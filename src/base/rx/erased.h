#pragma once

// The untyped machinery under `Rx::Observable<T>`. Values travel as `const void*`, so that an operator is compiled
// once and not once per value type. Only the typed wrappers and the view binding adapters need this header.

#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "base/disposable.h"
#include "base/frame_loop.h"

namespace Rx::Erased {

using Box = std::shared_ptr<const void>;
using Copier = Box (*)(const void* value);

template <class T>
Box Copy(const void* value) {
    return Box(new T(*static_cast<const T*>(value)));
}

/// Takes the three notifications of a stream.
class Receiver {
public:
    virtual ~Receiver() = default;
    virtual void Next(const void* value) = 0;
    virtual void Error(const std::exception_ptr& error) = 0;
    virtual void Complete() = 0;
};

/// What a subscription must undo. It points upstream only, while sinks point downstream only, so they form no cycle.
class Lifetime final : public Base::ISubscription {
public:
    void Add(Base::Disposable teardown);
    /// A lifetime that ends with this one at the latest.
    std::shared_ptr<Lifetime> MakeChild();
    void Dispose() override;
    bool isOver() const { return _isOver; }

private:
    struct Entry {
        Base::Disposable teardown;
        const Lifetime* child = nullptr;
    };

    std::vector<Entry> _entries;
    bool _isOver = false;
};

using NextHandler = std::function<void(const void*)>;
using ErrorHandler = std::function<void(std::exception_ptr)>;
using CompletionHandler = std::function<void()>;

/// One subscriber. It hears nothing after an error, completion or the end of its lifetime.
class Sink final : public Receiver {
public:
    Sink(std::shared_ptr<Lifetime> lifetime, NextHandler next, ErrorHandler error, CompletionHandler completed);

    void Next(const void* value) override {
        if (isListening()) _next(value);
    }
    /// Throws the error if there is no handler for it.
    void Error(const std::exception_ptr& error) override;
    void Complete() override;

    bool isListening() const { return !_isStopped && !_lifetime->isOver(); }
    const std::shared_ptr<Lifetime>& lifetime() const { return _lifetime; }

private:
    void Stop(const std::function<void()>& lastNotification);

    std::shared_ptr<Lifetime> _lifetime;
    NextHandler _next;
    ErrorHandler _error;
    CompletionHandler _completed;
    bool _isStopped = false;
};

using SinkPtr = std::shared_ptr<Sink>;

/// Something to subscribe to.
class Source {
public:
    virtual ~Source() = default;
    virtual void Subscribe(const SinkPtr& sink) = 0;
};

using SourcePtr = std::shared_ptr<Source>;

/// Passes each notification to the subscribers that it had when the notification began.
class Broadcaster : public Source,
                    public Receiver,
                    public Base::IDisposable,
                    public std::enable_shared_from_this<Broadcaster> {
public:
    /// A broadcaster that need not hold itself while it emits, which spares each emission two atomic steps: when its
    /// last holder lets go during an emission, it is deleted as the emission ends.
    template <class B, class... Args>
    static std::shared_ptr<B> Make(Args&&... args) {
        B* broadcaster = new B(std::forward<Args>(args)...);
        broadcaster->_isReleasedLate = true;
        return std::shared_ptr<B>(broadcaster, &Broadcaster::Release);
    }

    void Subscribe(const SinkPtr& sink) override;
    void Next(const void* value) override;
    void Error(const std::exception_ptr& error) override;
    void Complete() override;
    /// Drops the subscribers without telling them.
    void Dispose() override;

    bool HasObservers() const;
    bool isStopped() const { return _state != State::Open; }
    bool isDisposed() const { return _isDisposed; }

protected:
    /// Tells a new subscriber what it has missed.
    virtual void Greet(Sink&) {}

private:
    enum class State { Open, Completed, Failed, Abandoned };

    static void Release(Broadcaster* broadcaster);
    void EndEmission();
    void Stop(State state, const std::exception_ptr& error);
    void TellOutcome(Sink& sink) const;
    void DropDeafSinks();

    std::vector<SinkPtr> _sinks;
    std::exception_ptr _error;
    State _state = State::Open;
    int _emissionDepth = 0;
    bool _hasDeafSinks = false;
    bool _isDisposed = false;
    bool _isReleasedLate = false;
    bool _isReleased = false;
};

/// The broadcaster of a property or command: it can be fed by a stream, and disposing it completes its subscribers.
class Holder : public Broadcaster {
public:
    void Dispose() override;
    /// Passes the values and the error of `source` to this.
    void Follow(const SourcePtr& source);

    bool passesRepeats = false;

protected:
    Base::Disposable _upstream;
};

/// A broadcaster that replays its latest values to new subscribers.
class Replayer final : public Broadcaster {
public:
    Replayer(Copier copy, std::size_t capacity, bool replaysAfterEnd)
        : _copy(copy), _capacity(capacity), _replaysAfterEnd(replaysAfterEnd) {}

    void Next(const void* value) override;
    const void* latest() const { return _values.back().get(); }

private:
    void Greet(Sink& sink) override;

    std::vector<Box> _values;
    Copier _copy;
    std::size_t _capacity;
    bool _replaysAfterEnd;
};

/// Where a step of an operator puts its results.
class Output {
public:
    explicit Output(Sink& sink) : _sink(sink) {}

    void Emit(const void* value);
    void Complete();
    /// Runs a step. What the step itself throws becomes the stream's error; what a subscriber throws flies on.
    void Run(const std::function<void(const void*, Output&)>& step, const void* input);

private:
    Sink& _sink;
    bool _isDelivering = false;
};

/// Handles one input of an operator. Each subscription has its own copy, so a step may keep state.
using Step = std::function<void(const void* input, Output& output)>;
using InnerSelector = std::function<SourcePtr(const void* value)>;

Base::Disposable Subscribe(const SourcePtr& source, NextHandler next, ErrorHandler error, CompletionHandler completed);
Base::Disposable Subscribe(const SourcePtr& source, const std::shared_ptr<Receiver>& receiver);
[[noreturn]] void ThrowNullStream();

SourcePtr Create(std::function<Base::Disposable(const SinkPtr&)> subscribe);
SourcePtr Defer(std::function<SourcePtr()> make);
SourcePtr FromValues(std::vector<Box> values);
SourcePtr Never();
SourcePtr Throw(std::exception_ptr error);

SourcePtr Transform(SourcePtr source, Step step);
SourcePtr Skip(SourcePtr source, int count);
SourcePtr Take(SourcePtr source, int count);
SourcePtr First(SourcePtr source);
SourcePtr TakeUntil(SourcePtr source, SourcePtr stop);
SourcePtr SkipUntil(SourcePtr source, SourcePtr start);
SourcePtr Merge(std::vector<SourcePtr> sources);
SourcePtr Concat(SourcePtr first, SourcePtr second);
SourcePtr MergeMap(SourcePtr source, InnerSelector select);
SourcePtr SwitchMap(SourcePtr source, InnerSelector select);
/// The input of `combine` is an array of `Box`, one for each source.
SourcePtr CombineLatest(std::vector<SourcePtr> sources, std::vector<Copier> copiers, Step combine);
SourcePtr Catch(SourcePtr source, std::function<SourcePtr(std::exception_ptr)> recover);
SourcePtr Finally(SourcePtr source, std::function<void()> action);
SourcePtr Share(SourcePtr source, std::function<std::shared_ptr<Broadcaster>()> makeBroadcaster);

/// Arranges for an action to run once, later.
using Scheduler = std::function<Base::Disposable(std::function<void()> action)>;
Scheduler AfterTime(Base::TimeSpan delay, Base::TimeBase timeBase);
Scheduler AfterFrames(int frames, Base::FramePhase phase);

SourcePtr Delay(SourcePtr source, Copier copy, Scheduler schedule);
SourcePtr Debounce(SourcePtr source, Copier copy, Scheduler schedule);
SourcePtr ThrottleFirst(SourcePtr source, Scheduler schedule);

}  // namespace Rx::Erased
