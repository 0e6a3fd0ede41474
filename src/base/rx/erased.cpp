/*
 * Delivers untyped values from sources to subscribers and tears subscriptions down. Subscribe
 * wraps three handlers in a Sink bound to a new Lifetime and passes it to the source; a
 * Broadcaster keeps such sinks and calls them in order. Ending a lifetime silences its sink and
 * runs its teardowns, one of which makes the broadcaster sweep its list. Handlers may subscribe,
 * leave or release the broadcaster in mid-emission, so removals wait until the outermost emission
 * ends.
 */
#include "base/rx/erased.h"

#include <algorithm>

#include "base/errors.h"
#include "base/rx/held_lifetimes.h"

namespace Rx::Erased {

void Lifetime::Add(Base::Disposable teardown) {
    if (_isOver) {
        teardown.Dispose();
    } else if (teardown) {
        _entries.push_back({std::move(teardown)});
    }
}

std::shared_ptr<Lifetime> Lifetime::MakeChild() {
    auto child = std::make_shared<Lifetime>();
    child->_isOver = _isOver;
    // Ended children are swept whenever a new one is made; otherwise a long-lived parent would
    // gather an entry for each.
    std::erase_if(_entries, [](const Entry& entry) { return entry.child && entry.child->_isOver; });
    if (!_isOver) _entries.push_back({child, child.get()});
    return child;
}

namespace {

/// A lifetime whose end is put off, with the number of its holds and whether its end was asked for meanwhile.
struct Held {
    const Lifetime* lifetime = nullptr;
    int holds = 0;
    bool isEndDue = false;
};

/// Only the main thread holds lifetimes, and only a few at a time.
std::vector<Held>& HeldLifetimes() {
    static std::vector<Held> held;
    return held;
}

Held* FindHeld(const Lifetime& lifetime) {
    std::vector<Held>& held = HeldLifetimes();
    const auto found = std::ranges::find(held, &lifetime, &Held::lifetime);
    return found == held.end() ? nullptr : &*found;
}

}  // namespace

void Hold(const std::shared_ptr<Lifetime>& lifetime) {
    if (Held* held = FindHeld(*lifetime)) {
        ++held->holds;
    } else {
        HeldLifetimes().push_back({lifetime.get(), 1});
    }
}

void Release(const std::shared_ptr<Lifetime>& lifetime) {
    Held* held = FindHeld(*lifetime);
    // Holds nest: after two, the first release brings the count to 1 and returns, the second
    // reaches 0 and goes on. A release without a hold does nothing.
    if (!held || --held->holds > 0) return;
    const bool isEndDue = held->isEndDue;
    // The entry must go before Dispose, which would otherwise find the lifetime still held and put
    // its end off again. Erasing invalidates `held`, hence the copied flag.
    std::erase_if(HeldLifetimes(), [&](const Held& entry) { return entry.lifetime == lifetime.get(); });
    if (isEndDue) lifetime->Dispose();
}

void Lifetime::Dispose() {
    if (_isOver) return;
    if (Held* held = HeldLifetimes().empty() ? nullptr : FindHeld(*this)) {
        held->isEndDue = true;
        return;
    }
    // Set before the teardowns run, so a teardown that disposes this lifetime again returns at
    // once.
    _isOver = true;
    for (const Entry& entry : std::exchange(_entries, {})) entry.teardown.Dispose();
}

Sink::Sink(std::shared_ptr<Lifetime> lifetime, NextHandler next, ErrorHandler error, CompletionHandler completed)
    : _lifetime(std::move(lifetime)),
      _next(std::move(next)),
      _error(std::move(error)),
      _completed(std::move(completed)) {}

void Sink::Error(const std::exception_ptr& error) {
    Stop([&] { _error ? _error(error) : std::rethrow_exception(error); });
}

void Sink::Complete() {
    Stop([&] {
        if (_completed) _completed();
    });
}

void Sink::Stop(const std::function<void()>& lastNotification) {
    if (!isListening()) return;
    // Set first, so that nothing the handler provokes reaches this sink again. The lifetime ends
    // only after the handler has run, even if it throws.
    _isStopped = true;
    const std::shared_ptr<Lifetime> lifetime = _lifetime;
    try {
        lastNotification();
    } catch (...) {
        lifetime->Dispose();
        throw;
    }
    lifetime->Dispose();
}

void Broadcaster::Subscribe(const SinkPtr& sink) {
    const auto self = shared_from_this();
    if (isStopped()) {
        if (!_isDisposed) Greet(*sink);
        return TellOutcome(*sink);
    }
    _sinks.push_back(sink);
    sink->lifetime()->Add(Base::Disposable::Create([weak = weak_from_this()] {
        if (const auto broadcaster = weak.lock()) broadcaster->DropDeafSinks();
    }));
    Greet(*sink);
}

void Broadcaster::Next(const void* value) {
    if (_sinks.empty()) return;
    // One made by `Make` stays alive by itself; any other holds itself.
    const std::shared_ptr<Broadcaster> self = _isReleasedLate ? nullptr : shared_from_this();
    struct Emission {
        ~Emission() { broadcaster.EndEmission(); }
        Broadcaster& broadcaster;
    };
    ++_emissionDepth;
    // Its destructor also runs when a subscriber throws, so the depth stays right. Declared after
    // `self`, it is destroyed while the broadcaster is still alive.
    const Emission emission{*this};
    // While an emission runs, sinks are only appended: the first `count` are its snapshot, and they stay alive.
    for (std::size_t i = 0, count = _sinks.size(); i < count && !isStopped(); ++i) _sinks[i]->Next(value);
}

void Broadcaster::Release(Broadcaster* broadcaster) {
    // Deleting now would destroy the sinks that Next is walking, so the outermost EndEmission does
    // it.
    if (broadcaster->_emissionDepth > 0) {
        broadcaster->_isReleased = true;
    } else {
        delete broadcaster;
    }
}

void Broadcaster::EndEmission() {
    if (--_emissionDepth > 0) return;
    if (_isReleased) {
        delete this;
    } else if (_hasDeafSinks) {
        DropDeafSinks();
    }
}

void Broadcaster::Error(const std::exception_ptr& error) { Stop(State::Failed, error); }

void Broadcaster::Complete() { Stop(State::Completed, nullptr); }

void Broadcaster::Dispose() {
    _isDisposed = true;
    Stop(State::Abandoned, nullptr);
}

bool Broadcaster::HasObservers() const { return !isStopped() && std::ranges::any_of(_sinks, &Sink::isListening); }

void Broadcaster::Stop(State state, const std::exception_ptr& error) {
    if (isStopped()) return;
    const auto self = shared_from_this();
    _state = state;
    _error = error;
    // With the state set, DropDeafSinks empties the list unless an emission is running, so the
    // outcome goes to a copy.
    const std::vector<SinkPtr> sinks = _sinks;
    DropDeafSinks();
    for (const SinkPtr& sink : sinks) TellOutcome(*sink);
}

void Broadcaster::TellOutcome(Sink& sink) const {
    if (_state == State::Completed) sink.Complete();
    if (_state == State::Failed) sink.Error(_error);
}

void Broadcaster::DropDeafSinks() {
    // During an emission this only leaves a mark; EndEmission calls again at depth 0, which clears
    // the mark and sweeps.
    _hasDeafSinks = _emissionDepth > 0;
    if (_hasDeafSinks) return;
    // The dropped handlers die last: what they captured may come back here from its destructor.
    std::vector<SinkPtr> dropped;
    for (SinkPtr& sink : _sinks) {
        if (isStopped() || !sink->isListening()) dropped.push_back(std::move(sink));
    }
    std::erase(_sinks, nullptr);
}

void Holder::Dispose() {
    const auto self = shared_from_this();
    std::exchange(_upstream, {}).Dispose();
    // Completing must come first: Broadcaster::Dispose alone would stop as Abandoned, and the
    // subscribers would hear nothing.
    Complete();
    Broadcaster::Dispose();
}

void Holder::Follow(const SourcePtr& source) {
    const auto self = shared_from_this();
    // No completion handler is given, so the holder stays open when `source` completes.
    _upstream = Erased::Subscribe(
        source, [self](const void* value) { self->Next(value); },
        [self](const std::exception_ptr& error) {
            self->HasObservers() ? self->Error(error) : std::rethrow_exception(error);
        },
        nullptr);
}

void Replayer::Next(const void* value) {
    if (isStopped()) return;
    // The local copy keeps the value alive through the emission: with capacity 1, a subscriber
    // that calls Next again evicts it from the list.
    const Box copy = _copy(value);
    _values.push_back(copy);
    if (_values.size() > _capacity) _values.erase(_values.begin());
    Broadcaster::Next(copy.get());
}

void Replayer::Greet(Sink& sink) {
    if (isStopped() && !_replaysAfterEnd) return;
    // Walks a copy, since a handler may add values meanwhile.
    for (const Box& value : std::vector<Box>(_values)) sink.Next(value.get());
}

void Output::Emit(const void* value) {
    // If the sink throws, the reset below is skipped; the flag left true tells Run that the
    // subscriber failed, not the step.
    _isDelivering = true;
    _sink.Next(value);
    _isDelivering = false;
}

void Output::Complete() {
    _isDelivering = true;
    _sink.Complete();
    _isDelivering = false;
}

void Output::Run(const Step& step, const void* input) {
    try {
        step(input, *this);
    } catch (...) {
        if (_isDelivering) throw;
        _sink.Error(std::current_exception());
    }
}

void ThrowNullStream() { throw Base::NullReferenceException("The stream is absent."); }

Base::Disposable Subscribe(const SourcePtr& source, NextHandler next, ErrorHandler error, CompletionHandler completed) {
    if (!source) ThrowNullStream();
    auto lifetime = std::make_shared<Lifetime>();
    try {
        SourcePtr(source)->Subscribe(
            std::make_shared<Sink>(lifetime, std::move(next), std::move(error), std::move(completed)));
    } catch (...) {
        // The caller gets no handle when subscribing throws, so what was set up by then is undone
        // here.
        lifetime->Dispose();
        throw;
    }
    return lifetime;
}

Base::Disposable Subscribe(const SourcePtr& source, const std::shared_ptr<Receiver>& receiver) {
    if (!receiver) throw Base::ArgumentNullException("observer");
    return Subscribe(
        source, [receiver](const void* value) { receiver->Next(value); },
        [receiver](const std::exception_ptr& error) { receiver->Error(error); }, [receiver] { receiver->Complete(); });
}

}  // namespace Rx::Erased
