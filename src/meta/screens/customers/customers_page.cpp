/*
 * Builds the sorted list of customer cards, keeps the selected one marked in the UI model, and
 * picks a card to show at each opening. Opening looks for a highlighted card and then for one with
 * a badge; closing marks the badges as shown, so the next opening does not stop at the same ones.
 */
#include "meta/screens/customers/customers_page.h"

#include <algorithm>

#include "content/records/records.h"
#include "foundation/reactive/observable_extensions.h"
#include "meta/screens/customers/customer_card.h"
#include "ui/collections/selection_lists.h"

namespace Qev::Qaz::UI::Meta {

CustomersPageViewModel::CustomersPageViewModel(MetaPtr meta, const CustomerViewModelFactory& customerFactory,
                                               UIModelPtr uiModel)
    : _meta(std::move(meta)), _uiModel(std::move(uiModel)) {
    std::vector<const CustomerRef*> customers = _meta->customers().GetListOfCustomers();
    // Stable, so customers with equal `sortingOrder` keep the model's order: A(2), B(1), C(1)
    // becomes B, C, A.
    std::ranges::stable_sort(customers, {}, &CustomerRef::sortingOrder);
    const auto card = [customerFactory, isEnabled = isEnabled()](const CustomerRef* customer) {
        return std::dynamic_pointer_cast<CustomerViewModel>(customerFactory(*customer, isEnabled));
    };
    _items = Add(Vyx::RxMvvm::ToDisposableSelectionCollection(customers, card));
    _items->selectionIndex().Set(0);

    _selectedItem = Add(Vyx::RxMvvm::SubscribeSelectedElement(_items, false))->selectedItem();
    // The returned disposable holds the mark. The serial subscription below drops it when another
    // card is selected, so one item at most is marked.
    const auto mark = [uiModel = _uiModel](const CardPtr& selected) {
        if (!selected) return Base::Disposable();
        return uiModel->SelectElement(UIElementIdFactory::CustomerListItem(selected->customerRef()));
    };
    ReactiveEx::ToSerialDisposable(_selectedItem, mark).AddTo(*this);

    // Comes after the list is filled, because the handler searches `_items` and may run at once if
    // the page is already enabled.
    isEnabled().WhereTrue().Subscribe([this] { ShowCustomerOfInterest(); }).AddTo(*this);
    WhenCleared(isEnabled()).Subscribe([this] { _meta->badges().customers().MarkAllAsShown(); }).AddTo(*this);
}

void CustomersPageViewModel::ShowCustomerOfInterest() {
    int index = _items->FindIndex([&](const CardPtr& card) {
        return _uiModel->IsElementHighlighted(UIElementIdFactory::CustomerListItem(card->customerRef()));
    });
    if (index < 0) {
        index = _items->FindIndex([&](const CardPtr& card) {
            return _meta->badges().customers().GetBadgeCounter(card->customerRef()).hasValue();
        });
    }
    // Selects before it asks for the scroll. The view treats a changed selection as a tap, and the
    // later request replaces that one; in reverse order the tap's request would win. With -1 the
    // selection stays as it was.
    if (index >= 0) _items->selectionIndex().Set(index);
    // Forced, so that two openings in a row with the same index both scroll. The view ignores -1.
    _scrollToIndex.SetAndForceNotify(index);
}

}  // namespace Qev::Qaz::UI::Meta
