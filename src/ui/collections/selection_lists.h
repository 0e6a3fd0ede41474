#pragma once

#include "ui/collections/derived_lists.h"
#include "ui/collections/selection_model.h"

namespace Vyx::RxMvvm {

/// Adds a selection index to a derived list. Disposing it ends the connection; the index does not complete.
template <class T>
class DisposableSelectionCollectionModel final : public IDisposableSelectionCollectionModel<T>,
                                                 public Detail::ForwardingList<T> {
public:
    DisposableSelectionCollectionModel(std::shared_ptr<const Rx::IReadOnlyList<T>> source, Base::Disposable connection)
        : _source(std::move(source)), _connection(std::move(connection)) {}

    Rx::Property<int> selectionIndex() const override { return _selectionIndex; }
    void Dispose() override { _connection.Dispose(); }

private:
    const Rx::IReadOnlyList<T>& inner() const override { return Base::Deref(_source); }

    std::shared_ptr<const Rx::IReadOnlyList<T>> _source;
    Rx::Property<int> _selectionIndex{-1};
    Base::Disposable _connection;
};

/// Turns the items' `select` commands into the list's selection index, and the index into their `isSelected` flags.
/// `T` points to an `ISelectable`. The selected item is unselected and selected again at every change of the count.
template <class T>
class SelectionContainer final : public virtual Base::IDisposable {
public:
    using Callback = std::function<void(const T&)>;

    SelectionContainer(SelectionListPtr<T> items, bool toggleSelection, Callback onSelect, Callback onUnselect)
        : _items(std::move(items)), _toggleSelection(toggleSelection) {
        const auto listen = [this](const T& item) {
            auto subscription = std::make_shared<Base::SerialDisposable>();
            subscription->Set(Base::Deref(item).select().Subscribe([this, item] { Pick(item); }));
            return subscription;
        };
        _disposables.Add(Transform(_items, listen, [](const auto& subscription) { subscription->Dispose(); }));
        const auto handOver = [onSelect, onUnselect](const Rx::Pair<T>& change) {
            Mark(change.previous, false, onUnselect);
            Mark(change.current, true, onSelect);
            return change.current;
        };
        _selectedItem = _items->ObserveSelectedElement().Pairwise().Select(handOver).ToProperty().AddTo(_disposables);
    }

    ~SelectionContainer() override { _disposables.Dispose(); }

    Rx::ReadOnlyProperty<T> selectedItem() const { return _selectedItem; }
    void Dispose() override { _disposables.Dispose(); }

private:
    void Pick(const T& item) const {
        const Rx::Property<int> selection = _items->selectionIndex();
        const int index = _items->IndexOf(item);
        selection.Set(index == selection.value() && _toggleSelection ? -1 : index);
    }

    static void Mark(const T& item, bool selected, const Callback& callback) {
        if (!item || item->isSelected().value() == selected) return;
        item->isSelected().Set(selected);
        if (callback) callback(item);
    }

    SelectionListPtr<T> _items;
    bool _toggleSelection;
    Rx::ReadOnlyProperty<T> _selectedItem;
    Base::CompositeDisposable _disposables;
};

/// With `canDeselect`, picking the selected item clears the selection.
template <class List, class T = typename List::ItemType>
std::shared_ptr<SelectionContainer<T>> SubscribeSelectedElement(
    std::shared_ptr<List> items, bool canDeselect, typename SelectionContainer<T>::Callback onSelect = nullptr,
    typename SelectionContainer<T>::Callback onUnselect = nullptr) {
    return std::make_shared<SelectionContainer<T>>(std::move(items), canDeselect, std::move(onSelect),
                                                   std::move(onUnselect));
}

/// A list with one mapped item for each element of the latest snapshot that `predicate` accepts. Elements that
/// `comparer` judges equal keep their item; an item that leaves is disposed if it is disposable.
template <class Snapshot, class Function, class S = Detail::ElementOf<Snapshot>,
          class T = Detail::ResultOf<Function, S>>
DisposableSelectionListPtr<T> ToDisposableSelectionCollection(const Rx::Observable<Snapshot>& snapshots,
                                                              Function transform,
                                                              std::type_identity_t<Comparer<S>> comparer,
                                                              std::type_identity_t<Predicate<S>> predicate) {
    const DerivedListPtr<S> followed = Follow(snapshots, std::move(comparer), std::move(predicate));
    const DerivedListPtr<T> mapped = Transform(followed, std::move(transform), &DisposeIfDisposable<T>);
    return std::make_shared<DisposableSelectionCollectionModel<T>>(mapped,
                                                                   Base::Disposable::Combine({followed, mapped}));
}

/// The same with the default comparison.
template <class Snapshot, class Function, class S = Detail::ElementOf<Snapshot>,
          class T = Detail::ResultOf<Function, S>>
DisposableSelectionListPtr<T> ToDisposableSelectionCollection(const Rx::Observable<Snapshot>& snapshots,
                                                              Function transform,
                                                              std::type_identity_t<Predicate<S>> predicate = nullptr) {
    return ToDisposableSelectionCollection(snapshots, std::move(transform), nullptr, std::move(predicate));
}

/// The same, where elements are equal when their keys are.
template <class Snapshot, class KeySelector, class Function, class S = Detail::ElementOf<Snapshot>,
          class K = Detail::ResultOf<KeySelector, S>, class T = Detail::ResultOf<Function, S>>
DisposableSelectionListPtr<T> ToDisposableSelectionCollection(const Rx::Observable<Snapshot>& snapshots,
                                                              KeySelector keySelector,
                                                              std::type_identity_t<Comparer<K>> keyComparer,
                                                              Function transform,
                                                              std::type_identity_t<Predicate<S>> predicate) {
    const Comparer<S> comparer = [keySelector, keyComparer](const S& lhs, const S& rhs) {
        return keyComparer(std::invoke(keySelector, lhs), std::invoke(keySelector, rhs));
    };
    return ToDisposableSelectionCollection(snapshots, std::move(transform), comparer, std::move(predicate));
}

/// The same with the keys' default comparison. Pass null for no predicate.
template <class Snapshot, class KeySelector, class Function, class S = Detail::ElementOf<Snapshot>,
          class K = Detail::ResultOf<KeySelector, S>, class T = Detail::ResultOf<Function, S>>
DisposableSelectionListPtr<T> ToDisposableSelectionCollection(const Rx::Observable<Snapshot>& snapshots,
                                                              KeySelector keySelector, Function transform,
                                                              std::type_identity_t<Predicate<S>> predicate) {
    return ToDisposableSelectionCollection(snapshots, std::move(keySelector), &DefaultComparer<K>, std::move(transform),
                                           std::move(predicate));
}

/// A list that mirrors a reactive one.
template <class S, class Function, class T = Detail::ResultOf<Function, S>>
DisposableSelectionListPtr<T> ToDisposableSelectionCollection(const Rx::IReadOnlyList<S>& list, Function transform) {
    const DerivedListPtr<T> mapped = Transform(list, std::move(transform), &DisposeIfDisposable<T>);
    return std::make_shared<DisposableSelectionCollectionModel<T>>(mapped, mapped);
}

template <class List, class Function, class T = Detail::ResultOf<Function, typename List::ItemType>>
DisposableSelectionListPtr<T> ToDisposableSelectionCollection(const std::shared_ptr<List>& list, Function transform) {
    return ToDisposableSelectionCollection(Base::Deref(list), std::move(transform));
}

/// A list that never changes.
template <Detail::Sequence Sequence, class Function, class T = Detail::ResultOf<Function, Detail::ElementOf<Sequence>>>
DisposableSelectionListPtr<T> ToDisposableSelectionCollection(const Sequence& items, Function transform) {
    Rx::List<Detail::ElementOf<Sequence>> list;
    for (const auto& item : items) list.Add(item);
    return ToDisposableSelectionCollection(list, std::move(transform));
}

/// Keeps `target` in step with a stream of snapshots until the result is disposed, which leaves its items alone.
template <class Snapshot, class T, class S = Detail::ElementOf<Snapshot>>
Base::Disposable SubscribeSelectionCollection(const Rx::Observable<Snapshot>& snapshots,
                                              std::type_identity_t<Comparer<S>> comparer,
                                              const std::shared_ptr<SelectionCollectionModel<T>>& target,
                                              std::type_identity_t<std::function<T(const S&)>> transform,
                                              std::type_identity_t<std::function<void(const T&)>> disposer) {
    if (!disposer) throw Base::ArgumentNullException("disposer");
    const auto connection = std::make_shared<Base::CompositeDisposable>();
    const DerivedListPtr<S> followed = connection->Add(Follow(snapshots, std::move(comparer)));
    Base::Deref(target).Clear();
    std::make_shared<Detail::ListMirror<S, T>>(target, std::move(transform), std::move(disposer))
        ->Connect(*followed, *connection);
    return connection;
}

}  // namespace Vyx::RxMvvm
