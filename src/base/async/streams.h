#pragma once

// Bridges between tasks and streams.

#include "base/async/task.h"
#include "base/rx/observable.h"

namespace Async {

/// The first value of `stream`. Fails if the stream fails or completes without one.
template <class T>
Task<T> FirstValue(const Rx::Observable<T>& stream, const CancellationToken& token = {}) {
    const CompletionSource<T> source;
    source.CancelOn(token);
    if (token.IsCancellationRequested()) return source.task();
    stream.First()
        .Subscribe([source](const T& value) { source.TrySetResult(value); },
                   [source](const std::exception_ptr& error) { source.TrySetException(error); })
        .AddTo(source);
    return source.task();
}

/// Ends when `stream` does.
template <class T>
Task<> Completion(const Rx::Observable<T>& stream, const CancellationToken& token = {}) {
    return FirstValue(stream.AsUnit().Where([] { return false; }).Concat(Rx::Return()), token);
}

/// A stream of the task's one result (a signal for `Task<>`) or its error.
template <class T>
auto ToObservable(const Task<T>& task) {
    using Item = std::conditional_t<std::is_void_v<T>, Rx::Unit, T>;
    return Rx::Create<Item>([task](const Rx::Observer<Item>& observer) {
        task.state()->Then([observer](const Detail::TaskState& state) {
            if (state.error) return observer.OnError(state.error);
            if constexpr (std::is_void_v<T>) {
                observer.OnNext();
            } else {
                observer.OnNext(*static_cast<const Detail::ValueState<T>&>(state).value);
            }
            observer.OnCompleted();
        });
        return Base::Disposable();
    });
}

}  // namespace Async
