#pragma once

#include <utility>

#include "base/disposable.h"

namespace Base {

/// Disposes something when its block is left, in whichever way. That must not throw.
class ScopedDisposable {
public:
    explicit ScopedDisposable(Disposable held) : _held(std::move(held)) {}
    ScopedDisposable(const ScopedDisposable&) = delete;
    ScopedDisposable& operator=(const ScopedDisposable&) = delete;
    ~ScopedDisposable() { _held.Dispose(); }

private:
    Disposable _held;
};

}  // namespace Base
