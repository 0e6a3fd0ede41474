#pragma once

// Stream operators that view models and views share.

#include "base/rx/rx.h"

namespace ReactiveEx {

namespace Detail {
Rx::Erased::SourcePtr ObserveWhen(Rx::Erased::SourcePtr source, Rx::Erased::Copier copy, Rx::Observable<bool> gate);
}

/// Both emit nothing until each input has a value, and repeat equal results.
Rx::Observable<bool> And(const Rx::Observable<bool>& condition, const Rx::Observable<bool>& otherCondition);
Rx::Observable<bool> Or(const Rx::Observable<bool>& condition, const Rx::Observable<bool>& otherCondition);

/// Whenever either stream emits, emits the latest value if the latest gate value passes.
template <class T, class G, class F>
Rx::Observable<T> Where(const Rx::Observable<T>& source, const Rx::Observable<G>& gate, F passes) {
    using Gated = std::pair<T, bool>;
    return source.CombineLatest(gate, [passes](const T& value, const G& state) { return Gated(value, passes(state)); })
        .Where(&Gated::second)
        .Select(&Gated::first);
}

template <class T>
Rx::Observable<T> Where(const Rx::Observable<T>& source, const Rx::Observable<bool>& gate) {
    return ReactiveEx::Where(source, gate, [](bool isOpen) { return isOpen; });
}

/// Holds values back while the gate is false or silent, and delivers the latest of them when it turns true.
template <class T>
Rx::Observable<T> ObserveWhen(const Rx::Observable<T>& source, const Rx::Observable<bool>& gate) {
    return Rx::Observable<T>(Detail::ObserveWhen(source.source(), &Rx::Erased::Copy<T>, gate));
}

/// Keeps one disposable alive for the current value: the old one goes before `select` makes the new one.
template <class T, class F>
Base::Disposable ToSerialDisposable(const Rx::Observable<T>& source, F select) {
    const auto current = std::make_shared<Base::SerialDisposable>();
    Base::Disposable subscription = source.Subscribe([current, select](const T& value) mutable {
        current->Clear();
        current->Set(Rx::Detail::Call(select, value));
    });
    return Base::Disposable::Combine({current, std::move(subscription)});
}

/// Emits the object that `select` makes for each value, which may be null. The previous object is disposed first, and
/// the last one with the subscription.
template <class T, class F>
auto SwitchDisposable(const Rx::Observable<T>& source, F select) {
    using Made = Rx::Detail::ResultOf<F, T>;
    return source.SwitchMap([select](const T& value) {
        return Rx::Create<Made>([select, value](const Rx::Observer<Made>& observer) mutable {
            const Made made = Rx::Detail::Call(select, value);
            observer.OnNext(made);
            return Base::Disposable(made);
        });
    });
}

/// Passes each value on, and repeats the latest at every tick. Nothing passes before the first tick.
template <class T, class Tick>
Rx::Observable<T> Poll(const Rx::Observable<T>& source, const Rx::Observable<Tick>& interval) {
    return interval.CombineLatest(source, [](const Tick&, const T& value) { return value; });
}

/// Passes each value on at once, and repeats the latest every `period`.
template <class T>
Rx::Observable<T> Poll(const Rx::Observable<T>& source, Base::TimeSpan period,
                       Base::TimeBase timeBase = Base::TimeBase::Scaled) {
    return ReactiveEx::Poll(source, Rx::Interval(period, timeBase).StartWith(-1));
}

}  // namespace ReactiveEx
