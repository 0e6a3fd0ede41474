#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "base/disposable.h"
#include "base/frame_loop.h"

namespace Async {

namespace Detail {
struct CancellationState;
}

/// Tells a flow that its result is no longer wanted. A default token is never cancelled.
class CancellationToken {
public:
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    bool CanBeCanceled() const { return _state != nullptr; }
    bool IsCancellationRequested() const;
    /// Throws `Base::OperationCanceledException` once cancelled.
    void ThrowIfCancellationRequested() const;
    /// Runs `callback` on cancellation, or now if that has happened. Dispose the result to withdraw it. The result is
    /// empty when there is nothing to withdraw (a token that can never be cancelled, or one that already was), and an
    /// owner takes such an empty handle like any other.
    Base::Disposable Register(std::function<void()> callback) const;

    bool operator==(const CancellationToken&) const = default;

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<Detail::CancellationState> state) : _state(std::move(state)) {}

    std::shared_ptr<Detail::CancellationState> _state;
};

/// Cancels its token. Copies share one source. For the main thread only.
class CancellationTokenSource {
public:
    CancellationTokenSource();
    /// A source that is also cancelled by any of `tokens`.
    static CancellationTokenSource Linked(const std::vector<CancellationToken>& tokens);

    CancellationToken token() const { return CancellationToken(_state); }
    bool IsCancellationRequested() const { return token().IsCancellationRequested(); }

    /// Runs the callbacks in order of registration. All run even if one throws; the first error is then rethrown.
    void Cancel() const;
    void CancelAfter(Base::TimeSpan delay, Base::TimeBase timeBase = Base::TimeBase::Real) const;

    /// Cancels when `owner` is disposed.
    template <class Owner>
    CancellationTokenSource AddTo(Owner& owner) const {
        owner.Add(Base::Disposable::Create([self = *this] { self.Cancel(); }));
        return *this;
    }

private:
    std::shared_ptr<Detail::CancellationState> _state;
};

/// A token that is cancelled when `owner` is disposed.
template <class Owner>
CancellationToken TokenOf(Owner& owner) {
    return CancellationTokenSource().AddTo(owner).token();
}

}  // namespace Async
