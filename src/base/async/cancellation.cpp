/*
 * Carries a cancellation from a source to the callbacks registered on its tokens. Sources, tokens
 * and registrations share one state, which is cancelled once and never reopened. Linked tokens and
 * timers are triggers that call Cancel on that state; they are released when it is cancelled or
 * destroyed.
 */
#include "base/async/cancellation.h"

#include <algorithm>

#include "base/errors.h"

namespace Async {

struct Detail::CancellationState {
    using Callback = std::shared_ptr<std::function<void()>>;

    ~CancellationState() { Unlink(); }

    void Cancel() {
        // The flag is set before anything runs, so a nested Cancel returns here and a Register
        // from inside a callback runs its function at once.
        if (std::exchange(isCanceled, true)) return;
        Unlink();
        Base::CompositeDisposable calls;
        for (const Callback& callback : std::exchange(callbacks, {})) {
            calls.OnDispose([callback] {
                // The slot is read only when its turn comes, so a callback withdrawn by an earlier
                // one is skipped.
                if (const auto call = std::exchange(*callback, nullptr)) call();
            });
        }
        calls.Dispose();
    }

    void Unlink() {
        for (const Base::Disposable& trigger : std::exchange(triggers, {})) trigger.Dispose();
    }

    bool isCanceled = false;
    /// A withdrawn callback is an empty function.
    std::vector<Callback> callbacks;
    /// The linked tokens and timers that can cancel this.
    std::vector<Base::Disposable> triggers;
};

namespace {

std::function<void()> CancelIfAlive(const std::shared_ptr<Detail::CancellationState>& state) {
    // A strong pointer here would let a long-lived parent token or a timer keep the state alive.
    return [weak = std::weak_ptr(state)] {
        if (const auto alive = weak.lock()) alive->Cancel();
    };
}

}  // namespace

bool CancellationToken::IsCancellationRequested() const { return _state && _state->isCanceled; }

void CancellationToken::ThrowIfCancellationRequested() const {
    if (IsCancellationRequested()) throw Base::OperationCanceledException();
}

Base::Disposable CancellationToken::Register(std::function<void()> callback) const {
    if (!_state) return {};
    if (_state->isCanceled) {
        callback();
        return {};
    }
    // Withdrawing only empties a slot; empty ones are dropped here, so they don't pile up on a
    // long-lived token.
    std::erase_if(_state->callbacks, [](const auto& entry) { return !*entry; });
    const auto entry = std::make_shared<std::function<void()>>(std::move(callback));
    _state->callbacks.push_back(entry);
    // The registration keeps the state alive, for a linked source that nobody else holds any more.
    return Base::Disposable::CreateSubscription([entry, state = _state] { std::exchange(*entry, nullptr); });
}

CancellationTokenSource::CancellationTokenSource() : _state(std::make_shared<Detail::CancellationState>()) {}

CancellationTokenSource CancellationTokenSource::Linked(const std::vector<CancellationToken>& tokens) {
    CancellationTokenSource source;
    for (const CancellationToken& token : tokens) {
        Base::Disposable link = token.Register(CancelIfAlive(source._state));
        source._state->triggers.push_back(std::move(link));
    }
    return source;
}

// The local copy of the pointer keeps the state alive if a callback destroys the last source.
void CancellationTokenSource::Cancel() const { std::shared_ptr(_state)->Cancel(); }

void CancellationTokenSource::CancelAfter(Base::TimeSpan delay, Base::TimeBase timeBase) const {
    if (_state->isCanceled) return;
    _state->triggers.push_back(Base::FrameLoop::Current().After(delay, CancelIfAlive(_state), timeBase));
}

}  // namespace Async
