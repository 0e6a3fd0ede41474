#pragma once

#include <limits>

#include "base/rx/observable.h"

namespace Rx {

/// An event: a stream that its holder emits into. Copies share one subject. Once disposed it ignores everything.
template <class T = Unit>
class Subject : public Observable<T> {
public:
    Subject() : Subject(Erased::Broadcaster::Make<Erased::Broadcaster>()) {}
    Subject(std::nullptr_t) {}

    void OnNext(const T& value = {}) const { Core().Next(&value); }
    void OnError(const std::exception_ptr& error) const { Core().Error(error); }
    void OnCompleted() const { Core().Complete(); }
    bool HasObservers() const { return Core().HasObservers(); }

    Observer<T> AsObserver() const { return Observer<T>(Core().shared_from_this()); }
    operator Observer<T>() const { return AsObserver(); }

    void Dispose() const { Core().Dispose(); }
    bool IsDisposed() const { return Core().isDisposed(); }
    template <class Owner>
    Subject AddTo(Owner& owner) const {
        owner.Add(this->AsDisposable());
        return *this;
    }

protected:
    explicit Subject(Erased::SourcePtr broadcaster) : Observable<T>(std::move(broadcaster)) {}

private:
    Erased::Broadcaster& Core() const { return this->template StateAs<Erased::Broadcaster>(); }
};

/// A subject that gives its latest value to each new subscriber. Unlike a property, it passes repeats and can end.
template <class T>
class BehaviorSubject : public Subject<T> {
public:
    explicit BehaviorSubject(const T& initial = {})
        : Subject<T>(Erased::Broadcaster::Make<Erased::Replayer>(&Erased::Copy<T>, 1, false)) {
        this->OnNext(initial);
    }

    const T& value() const { return Detail::As<T>(this->template StateAs<Erased::Replayer>().latest()); }
};

/// A subject that gives its latest `capacity` values to each new subscriber, even after it has ended.
template <class T = Unit>
class ReplaySubject : public Subject<T> {
public:
    ReplaySubject() : ReplaySubject(std::numeric_limits<std::size_t>::max()) {}
    explicit ReplaySubject(std::size_t capacity)
        : Subject<T>(Erased::Broadcaster::Make<Erased::Replayer>(&Erased::Copy<T>, capacity, true)) {}
};

}  // namespace Rx
