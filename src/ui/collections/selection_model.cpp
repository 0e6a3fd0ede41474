#include "ui/collections/selection_model.h"

namespace Vyx::RxMvvm {

Rx::Observable<int> ISelectionCollection::ObserveSelectionChange() const {
    const Rx::Property<int> index = selectionIndex();
    return index.Merge(ObserveCountChanged()).Select([index] { return index.value(); }).StartWith(index.value());
}

}  // namespace Vyx::RxMvvm
