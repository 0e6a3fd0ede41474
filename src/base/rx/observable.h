#pragma once

#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

#include "base/reflection/value.h"
#include "base/rx/erased.h"

namespace Rx {

/// The value of a stream that only signals.
struct Unit {
    bool operator==(const Unit&) const = default;
};

/// Two successive values of a stream.
template <class T>
struct Pair {
    T previous;
    T current;
    bool operator==(const Pair&) const = default;
};

template <class T>
class Observable;
template <class T>
class ReadOnlyProperty;

namespace Detail {

template <class T>
const T& As(const void* value) {
    return *static_cast<const T*>(value);
}

/// Calls a handler with the value, or with nothing if it takes nothing.
template <class F, class T>
decltype(auto) Call(F& function, const T& value) {
    if constexpr (std::is_member_pointer_v<F>) {
        return std::invoke(function, value);
    } else if constexpr (requires { function(); }) {
        return function();
    } else {
        return function(value);
    }
}

template <class F, class T>
using ResultOf = std::decay_t<decltype(Detail::Call(std::declval<F&>(), std::declval<const T&>()))>;

// Containers claim an `==` even when their elements have none.
template <class T>
constexpr bool IsComparable() {
    if constexpr (!requires(const T& value) { value == value; }) {
        return false;
    } else if constexpr (requires { typename T::second_type; }) {
        return IsComparable<typename T::first_type>() && IsComparable<typename T::second_type>();
    } else if constexpr (requires { typename T::value_type; }) {
        return IsComparable<typename T::value_type>();
    } else {
        return true;
    }
}

/// Whether `next` repeats `last`. A value without `==` is always new.
template <class T>
bool IsRepeat(const T& last, const T& next) {
    if constexpr (std::is_floating_point_v<T>) {
        return last == next || (last != last && next != next);
    } else if constexpr (IsComparable<T>()) {
        return last == next;
    } else {
        return false;
    }
}

}  // namespace Detail

/// The receiving end of a stream: a copyable handle, null by default.
template <class T = Unit>
class Observer {
public:
    Observer() = default;
    explicit Observer(std::shared_ptr<Erased::Receiver> receiver) : _receiver(std::move(receiver)) {}

    void OnNext(const T& value = {}) const { Held()->Next(&value); }
    void OnError(const std::exception_ptr& error) const { Held()->Error(error); }
    void OnCompleted() const { Held()->Complete(); }

    bool IsNull() const { return !_receiver; }
    const std::shared_ptr<Erased::Receiver>& receiver() const { return _receiver; }

private:
    std::shared_ptr<Erased::Receiver> Held() const {
        if (!_receiver) Erased::ThrowNullStream();
        return _receiver;
    }

    std::shared_ptr<Erased::Receiver> _receiver;
};

/// The reflection facet of every stream type, for code that learns the value type only at run time.
struct StreamFacet {
    const Base::Type& (*valueType)();
    /// Takes a boxed stream. A null stream stays null.
    Observable<Base::Value> (*asValues)(const Base::Value& stream);
};

template <class F, class... Ts>
auto CombineLatest(F combine, const Observable<Ts>&... sources);

/// A stream of values: a copyable handle, null by default.
///
/// Delivery is synchronous and in order of subscription. Every function that takes a value may also take nothing.
/// What an operator's function throws becomes the stream's error, and an error that nobody handles is thrown.
template <class T = Unit>
class Observable {
public:
    using ValueType = T;

    Observable() = default;
    Observable(std::nullptr_t) {}
    explicit Observable(Erased::SourcePtr source) : _source(std::move(source)) {}

    template <class F>
        requires(!std::is_convertible_v<F, Observer<T>>)
    Base::Disposable Subscribe(F onNext, Erased::ErrorHandler onError = nullptr,
                               Erased::CompletionHandler onCompleted = nullptr) const {
        return Erased::Subscribe(
            _source,
            [onNext = std::move(onNext)](const void* value) mutable { Detail::Call(onNext, Detail::As<T>(value)); },
            std::move(onError), std::move(onCompleted));
    }
    /// Passes all three notifications to an observer or subject.
    Base::Disposable Subscribe(const Observer<T>& observer) const {
        return Erased::Subscribe(_source, observer.receiver());
    }
    /// Subscribes only for the stream's side effects.
    Base::Disposable Subscribe() const {
        return Subscribe([] {});
    }

    template <class F>
    auto Select(F select) const {
        using R = Detail::ResultOf<F, T>;
        return Transform<R>([select = std::move(select)](const void* value, Erased::Output& output) mutable {
            const R& result = Detail::Call(select, Detail::As<T>(value));
            output.Emit(&result);
        });
    }
    /// Converts each value, for instance to a pointer to its base class.
    template <class R>
    Observable<R> As() const {
        return Select([](const T& value) { return static_cast<R>(value); });
    }
    Observable<Unit> AsUnit() const {
        return Select([] { return Unit{}; });
    }
    Observable AsObservable() const { return *this; }

    template <class F>
    Observable Where(F accepts) const {
        return Transform<T>([accepts = std::move(accepts)](const void* value, Erased::Output& output) mutable {
            if (Detail::Call(accepts, Detail::As<T>(value))) output.Emit(value);
        });
    }
    /// Passes true values and pointers that are not null.
    Observable WhereTrue() const {
        return Where([](const T& value) { return static_cast<bool>(value); });
    }
    Observable WhereFalse() const {
        return Where([](const T& value) { return !value; });
    }
    Observable<bool> Not() const {
        return Select([](const T& value) { return !value; });
    }

    template <class F>
    Observable Do(F action) const {
        return Where([action = std::move(action)](const T& value) mutable {
            Detail::Call(action, value);
            return true;
        });
    }
    /// Runs `action` when a subscription ends, however it ends.
    Observable Finally(std::function<void()> action) const {
        return Observable(Erased::Finally(_source, std::move(action)));
    }
    /// On an error, goes on with the stream that `recover(error)` returns.
    template <class F>
    Observable Catch(F recover) const {
        return Observable(Erased::Catch(
            _source, [recover](const std::exception_ptr& error) { return Observable(recover(error)).source(); }));
    }

    Observable DistinctUntilChanged() const {
        return DistinctUntilChanged([](const T& value) -> const T& { return value; });
    }
    template <class F>
    Observable DistinctUntilChanged(F keyOf) const {
        using Key = Detail::ResultOf<F, T>;
        return Where([keyOf = std::move(keyOf), last = std::optional<Key>()](const T& value) mutable {
            const Key& key = Detail::Call(keyOf, value);
            if (last.has_value() && Detail::IsRepeat(*last, key)) return false;
            last.emplace(key);
            return true;
        });
    }
    Observable<Pair<T>> Pairwise() const {
        return Transform<Pair<T>>([last = std::optional<T>()](const void* value, Erased::Output& output) mutable {
            std::optional<T> previous = std::exchange(last, std::optional<T>(Detail::As<T>(value)));
            if (!previous.has_value()) return;
            const Pair<T> pair{std::move(*previous), *last};
            output.Emit(&pair);
        });
    }
    /// Emits `total = accumulate(total, value)` for each value.
    template <class R, class F>
    Observable<R> Scan(R total, F accumulate) const {
        return Select([=](const T& value) mutable -> R { return total = accumulate(total, value); });
    }

    Observable Skip(int count) const { return Observable(Erased::Skip(_source, count)); }
    Observable Take(int count) const { return Observable(Erased::Take(_source, count)); }
    /// Like `Take(1)`, but fails if the stream completes without a value.
    Observable First() const { return Observable(Erased::First(_source)); }
    template <class F>
    Observable First(F accepts) const {
        return Where(std::move(accepts)).First();
    }
    template <class F>
    Observable SkipWhile(F skips) const {
        return Where([skips = std::move(skips), isOpen = false](const T& value) mutable {
            return isOpen = isOpen || !Detail::Call(skips, value);
        });
    }
    template <class F>
    Observable TakeWhile(F accepts) const {
        return Transform<T>([accepts = std::move(accepts)](const void* value, Erased::Output& output) mutable {
            Detail::Call(accepts, Detail::As<T>(value)) ? output.Emit(value) : output.Complete();
        });
    }
    template <class U>
    Observable TakeUntil(const Observable<U>& stop) const {
        return Observable(Erased::TakeUntil(_source, stop.source()));
    }
    template <class U>
    Observable SkipUntil(const Observable<U>& start) const {
        return Observable(Erased::SkipUntil(_source, start.source()));
    }

    Observable StartWith(const T& first = {}) const {
        return Observable(Erased::Concat(Erased::FromValues({Erased::Copy<T>(&first)}), _source));
    }
    Observable Concat(const Observable& next) const { return Observable(Erased::Concat(_source, next._source)); }
    template <class... Others>
    Observable Merge(const Others&... others) const {
        return Observable(Erased::Merge({_source, Observable(others)._source...}));
    }
    /// Follows every stream that `select` returns.
    template <class F>
    auto SelectMany(F select) const {
        return Flatten(&Erased::MergeMap, std::move(select));
    }
    /// Follows only the latest stream that `select` returns.
    template <class F>
    auto SwitchMap(F select) const {
        return Flatten(&Erased::SwitchMap, std::move(select));
    }
    /// Of a stream of streams, follows the latest.
    auto Switch() const {
        return SwitchMap([](const T& inner) { return inner; });
    }
    /// Once both have emitted, emits `combine` of the latest values whenever either does.
    template <class U, class F>
    auto CombineLatest(const Observable<U>& other, F combine) const {
        return Rx::CombineLatest(std::move(combine), *this, other);
    }
    template <class U, class V, class F>
    auto CombineLatest(const Observable<U>& second, const Observable<V>& third, F combine) const {
        return Rx::CombineLatest(std::move(combine), *this, second, third);
    }

    /// Publishes with a reference count: subscribers share one subscription, which lasts as long as any of them.
    Observable Share() const {
        return Observable(Erased::Share(_source, [] { return Erased::Broadcaster::Make<Erased::Broadcaster>(); }));
    }
    /// Like `Share`, and a late subscriber first gets the latest value.
    Observable ShareLatest() const {
        return Observable(Erased::Share(
            _source, [] { return Erased::Broadcaster::Make<Erased::Replayer>(&Erased::Copy<T>, 1, true); }));
    }

    Observable Delay(Base::TimeSpan delay, Base::TimeBase timeBase = Base::TimeBase::Scaled) const {
        return Observable(Erased::Delay(_source, &Erased::Copy<T>, Erased::AfterTime(delay, timeBase)));
    }
    Observable DelayFrame(int frames, Base::FramePhase phase = Base::FramePhase::Update) const {
        return Observable(Erased::Delay(_source, &Erased::Copy<T>, Erased::AfterFrames(frames, phase)));
    }
    /// Emits the latest value once the stream has been quiet for `quiet`.
    Observable Debounce(Base::TimeSpan quiet, Base::TimeBase timeBase = Base::TimeBase::Scaled) const {
        return Observable(Erased::Debounce(_source, &Erased::Copy<T>, Erased::AfterTime(quiet, timeBase)));
    }
    Observable DebounceFrame(int frames, Base::FramePhase phase = Base::FramePhase::Update) const {
        return Observable(Erased::Debounce(_source, &Erased::Copy<T>, Erased::AfterFrames(frames, phase)));
    }
    /// Emits a value at once and drops those that follow within `pause`.
    Observable ThrottleFirst(Base::TimeSpan pause, Base::TimeBase timeBase = Base::TimeBase::Scaled) const {
        return Observable(Erased::ThrottleFirst(_source, Erased::AfterTime(pause, timeBase)));
    }
    Observable ThrottleFirstFrame(int frames, Base::FramePhase phase = Base::FramePhase::Update) const {
        return Observable(Erased::ThrottleFirst(_source, Erased::AfterFrames(frames, phase)));
    }

    /// A property that follows this stream until it is disposed; give it an owner with `AddTo`.
    ReadOnlyProperty<T> ToProperty() const { return ReadOnlyProperty<T>::Following(*this, std::nullopt); }
    ReadOnlyProperty<T> ToProperty(T initial) const {
        return ReadOnlyProperty<T>::Following(*this, std::optional<T>(std::in_place, std::move(initial)));
    }

    /// The same stream with its values boxed.
    Observable<Base::Value> AsValues() const {
        if (IsNull()) return nullptr;
        return Select([](const T& value) { return Base::Value::From(value); });
    }
    static void ExtendType(Base::TypeEditor& editor) {
        editor.AddFacet(StreamFacet{&Base::TypeOf<T>,
                                    [](const Base::Value& stream) { return stream.Get<Observable>().AsValues(); }});
    }

    bool IsNull() const { return !_source; }
    const Erased::SourcePtr& source() const { return _source; }
    /// Handles are equal when they are the same stream.
    bool operator==(const Observable&) const = default;

protected:
    template <class State>
    State& StateAs() const {
        if (!_source) Erased::ThrowNullStream();
        return static_cast<State&>(*_source);
    }
    Base::Disposable AsDisposable() const { return StateAs<Erased::Broadcaster>().shared_from_this(); }

private:
    template <class R>
    Observable<R> Transform(Erased::Step step) const {
        return Observable<R>(Erased::Transform(_source, std::move(step)));
    }

    template <class F>
    auto Flatten(Erased::SourcePtr (*flatten)(Erased::SourcePtr, Erased::InnerSelector), F select) const {
        return Observable<typename Detail::ResultOf<F, T>::ValueType>(
            flatten(_source, [select = std::move(select)](const void* value) mutable -> Erased::SourcePtr {
                return Detail::Call(select, Detail::As<T>(value)).source();
            }));
    }

    Erased::SourcePtr _source;
};

/// A stream that calls `subscribe(observer)` for each subscriber and disposes its result when the subscriber leaves.
template <class T, class F>
Observable<T> Create(F subscribe) {
    return Observable<T>(Erased::Create([subscribe = std::move(subscribe)](const Erased::SinkPtr& sink) mutable {
        return Base::Disposable(subscribe(Observer<T>(sink)));
    }));
}

/// Calls `make` for each subscriber and follows the stream that it returns.
template <class F>
auto Defer(F make) {
    return Observable<typename std::decay_t<decltype(make())>::ValueType>(
        Erased::Defer([make = std::move(make)]() mutable -> Erased::SourcePtr { return make().source(); }));
}

/// Emits the value and completes.
template <class T = Unit>
Observable<T> Return(T value = {}) {
    return Observable<T>(Erased::FromValues({Erased::Copy<T>(&value)}));
}

template <class T>
Observable<T> From(const std::vector<T>& values) {
    std::vector<Erased::Box> boxes;
    for (const T& value : values) boxes.push_back(Erased::Copy<T>(&value));
    return Observable<T>(Erased::FromValues(std::move(boxes)));
}

template <class T = Unit>
Observable<T> Empty() {
    return Observable<T>(Erased::FromValues({}));
}

template <class T = Unit>
Observable<T> Never() {
    return Observable<T>(Erased::Never());
}

template <class T = Unit>
Observable<T> Throw(std::exception_ptr error) {
    return Observable<T>(Erased::Throw(std::move(error)));
}

template <class T>
Observable<T> Merge(const std::vector<Observable<T>>& streams) {
    std::vector<Erased::SourcePtr> sources;
    for (const auto& stream : streams) sources.push_back(stream.source());
    return Observable<T>(Erased::Merge(std::move(sources)));
}

/// Signals whenever any of the streams emits, whatever their value types.
template <class... Ts>
Observable<Unit> MergeSignals(const Observable<Ts>&... streams) {
    return Observable<Unit>(Erased::Merge({streams.AsUnit().source()...}));
}

namespace Detail {

template <class... Ts, class F, std::size_t... Indices>
auto CombineBoxes(F& combine, const Erased::Box* values, std::index_sequence<Indices...>) {
    return combine(As<Ts>(values[Indices].get())...);
}

}  // namespace Detail

/// Once all have emitted, emits `combine` of the latest values whenever one does.
template <class F, class... Ts>
auto CombineLatest(F combine, const Observable<Ts>&... sources) {
    using R = std::decay_t<std::invoke_result_t<F&, const Ts&...>>;
    auto step = [combine = std::move(combine)](const void* values, Erased::Output& output) mutable {
        const R result = Detail::CombineBoxes<Ts...>(combine, static_cast<const Erased::Box*>(values),
                                                     std::index_sequence_for<Ts...>());
        output.Emit(&result);
    };
    return Observable<R>(Erased::CombineLatest({sources.source()...}, {&Erased::Copy<Ts>...}, std::move(step)));
}

/// The latest values of any number of streams, as a list.
template <class T>
Observable<std::vector<T>> CombineLatest(const std::vector<Observable<T>>& streams) {
    std::vector<Erased::SourcePtr> sources;
    for (const auto& stream : streams) sources.push_back(stream.source());
    const auto gather = [count = streams.size()](const void* values, Erased::Output& output) {
        std::vector<T> list;
        for (std::size_t i = 0; i < count; ++i) {
            list.push_back(Detail::As<T>(static_cast<const Erased::Box*>(values)[i].get()));
        }
        output.Emit(&list);
    };
    return Observable<std::vector<T>>(
        Erased::CombineLatest(sources, std::vector<Erased::Copier>(streams.size(), &Erased::Copy<T>), gather));
}

/// Emits 0 after `delay` and completes.
Observable<int64_t> Timer(Base::TimeSpan delay, Base::TimeBase timeBase = Base::TimeBase::Scaled);
/// Emits 0 after `delay`, then 1, 2... every `period`.
Observable<int64_t> Timer(Base::TimeSpan delay, Base::TimeSpan period,
                          Base::TimeBase timeBase = Base::TimeBase::Scaled);
Observable<int64_t> Interval(Base::TimeSpan period, Base::TimeBase timeBase = Base::TimeBase::Scaled);
Observable<int64_t> TimerFrame(int frames, Base::FramePhase phase = Base::FramePhase::Update);
Observable<int64_t> IntervalFrame(int frames);
Observable<Unit> NextFrame(Base::FramePhase phase = Base::FramePhase::Update);

/// Emits 0, 1, 2... in `phase` of every frame.
Observable<int64_t> EveryFrame(Base::FramePhase phase);
inline Observable<int64_t> EveryUpdate() { return EveryFrame(Base::FramePhase::Update); }
inline Observable<int64_t> EveryLateUpdate() { return EveryFrame(Base::FramePhase::LateUpdate); }
inline Observable<int64_t> EveryEndOfFrame() { return EveryFrame(Base::FramePhase::EndOfFrame); }

}  // namespace Rx
