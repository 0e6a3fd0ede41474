#pragma once

#include <memory>

#include "base/reflection/value.h"
#include "base/rx/collections.h"
#include "base/rx/rx.h"
#include "ui/collections/items.h"

namespace Vyx::RxMvvm {

/// Something with a selected position; -1 is none.
class ISelectionModel {
public:
    virtual ~ISelectionModel() = default;
    virtual Rx::Property<int> selectionIndex() const = 0;
};

/// An item view model that takes part in selection.
class ISelectable {
public:
    virtual ~ISelectable() = default;
    /// Executed by the item's view when the player picks it.
    virtual Rx::Command<> select() const = 0;
    virtual Rx::Property<bool> isSelected() const = 0;
};

/// A selection list of any item type, as bindings see it.
class ISelectionCollection : public virtual Rx::IReadOnlyCollection, public virtual ISelectionModel {
public:
    virtual Base::Value ValueAt(int index) const = 0;
    /// The positions at which the list has just changed.
    virtual Rx::Observable<int> ObserveAddedIndex() const = 0;
    virtual Rx::Observable<int> ObserveRemovedIndex() const = 0;
    virtual Rx::Observable<int> ObserveReplacedIndex() const = 0;

    /// The selection index: twice at subscription, then after every change of it and of the count.
    Rx::Observable<int> ObserveSelectionChange() const;
};

/// A reactive list with a selection index. The index keeps its number when items come and go.
template <class T>
class ISelectionCollectionModel : public virtual Rx::IReadOnlyList<T>, public ISelectionCollection {
public:
    Base::Value ValueAt(int index) const final { return Base::Value::From(this->At(index)); }
    Rx::Observable<int> ObserveAddedIndex() const final { return this->ObserveAdd().Select(&Rx::ItemEvent<T>::index); }
    Rx::Observable<int> ObserveRemovedIndex() const final {
        return this->ObserveRemove().Select(&Rx::ItemEvent<T>::index);
    }
    Rx::Observable<int> ObserveReplacedIndex() const final {
        return this->ObserveReplace().Select(&Rx::ReplaceEvent<T>::index);
    }

    /// The element at the selection index, or a default value when there is none.
    Rx::Observable<T> ObserveSelectedElement() const { return ElementsAt(ObserveSelectionChange()); }
    /// Signals at subscription and after each addition, removal, move and replacement; not after a reset.
    Rx::Observable<> ObserveCollectionChanged() const {
        return Rx::MergeSignals(this->ObserveAdd(), this->ObserveRemove(), this->ObserveMove(), this->ObserveReplace())
            .StartWith();
    }
    Rx::Observable<T> ObserveElementAt(int index) const {
        return ElementsAt(ObserveCollectionChanged().Select([index] { return index; }));
    }

    /// The first matching position, or -1.
    int FindIndex(const Predicate<T>& matches) const {
        for (int index = 0; index < this->Count(); ++index) {
            if (matches(this->At(index))) return index;
        }
        return -1;
    }
    int IndexOf(const T& item, const Comparer<T>& comparer = &DefaultComparer<T>) const {
        return FindIndex([&](const T& element) { return comparer(element, item); });
    }

private:
    Rx::Observable<T> ElementsAt(const Rx::Observable<int>& indices) const {
        return indices.Select([this, life = std::weak_ptr(_life)](int index) {
            return !life.expired() && index >= 0 && index < this->Count() ? this->At(index) : T{};
        });
    }

    /// Tells the streams that were handed out whether the list still exists.
    std::shared_ptr<bool> _life = std::make_shared<bool>();
};

/// A selection list that keeps itself up to date, and owns its items, until it is disposed.
template <class T>
class IDisposableSelectionCollectionModel : public ISelectionCollectionModel<T>, public virtual Base::IDisposable {};

/// What a view model shows to its view, and what it keeps of a list that it must dispose.
template <class T>
using SelectionListPtr = std::shared_ptr<ISelectionCollectionModel<T>>;
template <class T>
using DisposableSelectionListPtr = std::shared_ptr<IDisposableSelectionCollectionModel<T>>;

/// A selection list that its owner changes by hand. Disposing it completes its streams and leaves the items alone.
template <class T>
class SelectionCollectionModel : public Rx::List<T>, public ISelectionCollectionModel<T> {
public:
    using Rx::List<T>::List;
    using ISelectionCollectionModel<T>::IndexOf;

    Rx::Property<int> selectionIndex() const override { return _selectionIndex; }

    void Dispose() override {
        _selectionIndex.Dispose();
        Rx::List<T>::Dispose();
    }

private:
    Rx::Property<int> _selectionIndex{-1};
};

}  // namespace Vyx::RxMvvm
