/*
 * Provides read-only lists that follow a source and report their own changes. Follow turns each
 * snapshot into edits on an inner list, or refills that list; Transform fills its list once and
 * then replays the source's events through a mirror; Create pairs a ready list with the connection
 * that feeds it. In all three, ForwardingList answers reads and observations from the inner list.
 * Subscribers and disposers may re-enter or release these objects, so the code around them holds
 * shared pointers or local copies.
 */
#pragma once

#include <optional>
#include <vector>

#include "base/rx/collections.h"
#include "ui/collections/items.h"
#include "ui/collections/list_diff.h"

namespace Vyx::RxMvvm {

/// A list that keeps itself up to date from a source until its owner disposes it.
template <class T>
class IDisposableReadOnlyReactiveCollection : public virtual Rx::IReadOnlyList<T>, public virtual Base::IDisposable {};

template <class T>
using DerivedListPtr = std::shared_ptr<IDisposableReadOnlyReactiveCollection<T>>;

namespace Detail {

/// Answers every question about the list from another list.
template <class T>
class ForwardingList : public virtual Rx::IReadOnlyList<T> {
public:
    int Count() const override { return inner().Count(); }
    T At(int index) const override { return inner().At(index); }
    Rx::Observable<Rx::ItemEvent<T>> ObserveAdd() const override { return inner().ObserveAdd(); }
    Rx::Observable<Rx::ItemEvent<T>> ObserveRemove() const override { return inner().ObserveRemove(); }
    Rx::Observable<Rx::MoveEvent<T>> ObserveMove() const override { return inner().ObserveMove(); }
    Rx::Observable<Rx::ReplaceEvent<T>> ObserveReplace() const override { return inner().ObserveReplace(); }
    Rx::Observable<> ObserveReset() const override { return inner().ObserveReset(); }
    Rx::Observable<int> ObserveCountChanged(bool notifyCurrentCount = false) const override {
        return inner().ObserveCountChanged(notifyCurrentCount);
    }

protected:
    virtual const Rx::IReadOnlyList<T>& inner() const = 0;
};

/// Fills an empty list with a mapped element for each source item, and replays the source's changes on it.
template <class S, class T>
class ListMirror : public std::enable_shared_from_this<ListMirror<S, T>> {
public:
    ListMirror(std::shared_ptr<Rx::List<T>> target, std::function<T(const S&)> transform,
               std::function<void(const T&)> disposer)
        : _target(std::move(target)), _transform(std::move(transform)), _disposer(std::move(disposer)) {}

    // The list is filled before the subscriptions begin, so its indexes already match the source's
    // when the first event arrives. The handlers rely on that and apply the event's index to
    // `_target` unchanged.
    void Connect(const Rx::IReadOnlyList<S>& source, Base::CompositeDisposable& subscriptions) {
        for (const S& item : source.ToVector()) _target->Add(_transform(item));
        Relay(source.ObserveAdd(), &ListMirror::OnAdd).AddTo(subscriptions);
        Relay(source.ObserveMove(), &ListMirror::OnMove).AddTo(subscriptions);
        Relay(source.ObserveRemove(), &ListMirror::OnRemove).AddTo(subscriptions);
        Relay(source.ObserveReplace(), &ListMirror::OnReplace).AddTo(subscriptions);
        Relay(source.ObserveReset(), &ListMirror::OnReset).AddTo(subscriptions);
    }

private:
    template <class Event>
    Base::Disposable Relay(const Rx::Observable<Event>& events, void (ListMirror::*handle)(const Event&)) {
        // Each subscription holds a strong reference, which keeps the mirror alive once the caller
        // of Connect has let go of it.
        return events.Subscribe([self = this->shared_from_this(), handle](const Event& event) {
            // A handler may cause its own subscription to be disposed, which can destroy this
            // closure and `self` with it. The local copy keeps the mirror valid until the handler
            // returns.
            const auto alive = self;
            ((*alive).*handle)(event);
        });
    }

    void OnAdd(const Rx::ItemEvent<S>& event) { _target->Insert(event.index, _transform(event.value)); }
    void OnMove(const Rx::MoveEvent<S>& event) { _target->Move(event.oldIndex, event.newIndex); }
    void OnRemove(const Rx::ItemEvent<S>& event) {
        // Read before the removal, because afterwards the index names the next element. The
        // disposer runs last, when the list no longer shows the element.
        const T leaving = _target->At(event.index);
        _target->RemoveAt(event.index);
        _disposer(leaving);
    }
    void OnReplace(const Rx::ReplaceEvent<S>& event) {
        const T leaving = _target->At(event.index);
        if (!IsAbsent(leaving)) _disposer(leaving);
        _target->Set(event.index, _transform(event.newValue));
    }
    // A reset leaves the mirror empty; the source is not read again. The elements are copied
    // first, since the disposer needs them after Clear.
    void OnReset(const Rx::Unit&) {
        const std::vector<T> leaving = _target->items();
        _target->Clear();
        for (const T& element : leaving) _disposer(element);
    }

    std::shared_ptr<Rx::List<T>> _target;
    std::function<T(const S&)> _transform;
    std::function<void(const T&)> _disposer;
};

}  // namespace Detail

/// A list that follows a stream of snapshots with few edits, so that elements judged equal stay the same elements.
template <class T>
class ReactiveCollectionFollower final : public IDisposableReadOnlyReactiveCollection<T>,
                                         public Detail::ForwardingList<T>,
                                         public std::enable_shared_from_this<ReactiveCollectionFollower<T>> {
public:
    explicit ReactiveCollectionFollower(Comparer<T> comparer)
        : _editPrescriptionFinder(comparer ? std::move(comparer) : Comparer<T>(&DefaultComparer<T>)) {}

    /// Only the elements that `predicate`, if given, accepts are followed.
    template <class Snapshot>
    void Connect(const Rx::Observable<Snapshot>& source, Predicate<T> predicate) {
        // The filter runs before the diff, so an element that stops matching looks like a removal.
        // `dest` is a separate vector, so the snapshot need not outlive the callback.
        _sourceSubscription.Set(source.Subscribe([this, predicate = std::move(predicate)](const Snapshot& snapshot) {
            std::vector<T> dest;
            for (const auto& element : Detail::ItemsOf(snapshot)) {
                if (!predicate || predicate(element)) dest.push_back(element);
            }
            OnNextSource(std::move(dest));
        }));
    }

    // Dropping the waiting snapshot ends the loop after the one being applied. The list keeps its
    // elements.
    void Dispose() override {
        _sourceSubscription.Dispose();
        _waiting.reset();
    }

private:
    static constexpr int _editsLimit = 10;

    const Rx::IReadOnlyList<T>& inner() const override { return _inner; }

    // A subscriber may cause the next snapshot; it waits, because the edits under way address the present list.
    void OnNextSource(std::vector<T> dest) {
        // Only the newest snapshot waits: if B and then C arrive while A is applied, C replaces B,
        // which is never shown. The nested calls return at the flag, and the outermost loop picks
        // C up.
        _waiting = std::move(dest);
        if (std::exchange(_isApplying, true)) return;
        const auto alive = this->shared_from_this();
        try {
            while (_waiting) Apply(*std::exchange(_waiting, std::nullopt));
        } catch (...) {
            // Without this, one throwing subscriber would leave the flag set, and no later
            // snapshot would be applied.
            _isApplying = false;
            throw;
        }
        _isApplying = false;
    }

    // Turning [a, b, c] into [a, c] gives one removal at 1, so subscribers see a single event
    // while `a` and `c` stay in place. When no sequence is found, the list is cleared and each
    // element is added again.
    void Apply(const std::vector<T>& dest) {
        const EditSequence edits = _editPrescriptionFinder.FindEditSequence(_inner.items(), dest, _editsLimit);
        if (!edits) {
            _inner.Clear();
            for (const T& element : dest) _inner.Add(element);
            return;
        }
        for (const EditOperation& edit : *edits) {
            switch (edit.Type) {
                case OperationType::Replace: _inner.Set(edit.SourceIndex, Base::At(dest, edit.DestIndex)); break;
                case OperationType::Insert: _inner.Insert(edit.SourceIndex, Base::At(dest, edit.DestIndex)); break;
                // The destination index is not used here; it is -1 when the very first element
                // goes.
                case OperationType::Remove: _inner.RemoveAt(edit.SourceIndex); break;
            }
        }
    }

    WagnerFischer<T> _editPrescriptionFinder;
    Rx::List<T> _inner;
    std::optional<std::vector<T>> _waiting;
    bool _isApplying = false;
    Base::SerialDisposable _sourceSubscription;
};

/// A list with a mapped element for each item of a source list. Elements that leave it are handed to the disposer.
template <class S, class T>
class ReactiveCollectionTransform final : public IDisposableReadOnlyReactiveCollection<T>,
                                          public Detail::ForwardingList<T> {
public:
    ReactiveCollectionTransform(const Rx::IReadOnlyList<S>& src, std::function<T(const S&)> transform,
                                std::function<void(const T&)> disposer)
        : _disposer(std::move(disposer)) {
        if (!transform) throw Base::ArgumentNullException("transform");
        if (!_disposer) _disposer = [](const T&) {};
        // No member holds the mirror: its subscriptions keep it alive. It shares `_inner` and has
        // its own copy of the disposer, so it never refers back to this object.
        std::make_shared<Detail::ListMirror<S, T>>(_inner, std::move(transform), _disposer)
            ->Connect(src, _subscription);
    }

    void Dispose() override {
        // A second call does nothing, even one made from a disposer, so the elements are not
        // handed over again.
        if (_subscription.IsDisposed()) return;
        // The source is cut off first, so its events cannot change the list while the elements are
        // being disposed.
        _subscription.Dispose();
        // Local copies, because a disposer may release the last owner of this object and both
        // members with it.
        const auto inner = _inner;
        const auto disposer = _disposer;
        for (const T& element : inner->ToVector()) disposer(element);
        inner->Dispose();
    }

private:
    const Rx::IReadOnlyList<T>& inner() const override { return *_inner; }

    std::function<void(const T&)> _disposer;
    std::shared_ptr<Rx::List<T>> _inner = std::make_shared<Rx::List<T>>();
    Base::CompositeDisposable _subscription;
};

/// Any list together with the connection that feeds it. Disposing it ends the connection and nothing else.
template <class T>
class ConnectedReadOnlyReactionCollection final : public IDisposableReadOnlyReactiveCollection<T>,
                                                  public Detail::ForwardingList<T> {
public:
    ConnectedReadOnlyReactionCollection(std::shared_ptr<const Rx::IReadOnlyList<T>> collection,
                                        Base::Disposable connection)
        : _collection(std::move(collection)) {
        _connection.Set(std::move(connection));
    }

    // The list is shared, so other holders can go on using it.
    void Dispose() override { _connection.Dispose(); }

private:
    const Rx::IReadOnlyList<T>& inner() const override { return Base::Deref(_collection); }

    std::shared_ptr<const Rx::IReadOnlyList<T>> _collection;
    Base::SerialDisposable _connection;
};

namespace DisposableReadOnlyReactiveCollection {

template <class List, class T = typename List::ItemType>
DerivedListPtr<T> Create(std::shared_ptr<List> collection, Base::Disposable connection) {
    return std::make_shared<ConnectedReadOnlyReactionCollection<T>>(std::move(collection), std::move(connection));
}

}  // namespace DisposableReadOnlyReactiveCollection

/// Follows a stream of snapshots, each a sequence or a pointer to one, until the result is disposed.
template <class Snapshot, class T = Detail::ElementOf<Snapshot>>
DerivedListPtr<T> Follow(const Rx::Observable<Snapshot>& source, std::type_identity_t<Comparer<T>> comparer = nullptr,
                         std::type_identity_t<Predicate<T>> predicate = nullptr) {
    // The follower must have a shared owner before Connect: a source that emits during the
    // subscription reaches `shared_from_this` at once, which throws for an object without one.
    auto follower = std::make_shared<ReactiveCollectionFollower<T>>(std::move(comparer));
    follower->Connect(source, std::move(predicate));
    return follower;
}

/// Mirrors a list item by item until the result is disposed. Without a disposer, elements that leave are just dropped.
template <class S, class Function, class T = Detail::ResultOf<Function, S>>
DerivedListPtr<T> Transform(const Rx::IReadOnlyList<S>& src, Function transform,
                            std::type_identity_t<std::function<void(const T&)>> disposer = nullptr) {
    return std::make_shared<ReactiveCollectionTransform<S, T>>(src, std::move(transform), std::move(disposer));
}

template <class List, class Function, class T = Detail::ResultOf<Function, typename List::ItemType>>
DerivedListPtr<T> Transform(const std::shared_ptr<List>& src, Function transform,
                            std::type_identity_t<std::function<void(const T&)>> disposer = nullptr) {
    if (!src) throw Base::ArgumentNullException("src");
    // Only a reference is passed on; the pointer itself is not stored in the result.
    return Transform(*src, std::move(transform), std::move(disposer));
}

}  // namespace Vyx::RxMvvm
