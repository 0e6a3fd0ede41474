#pragma once

#include "meta/screens/items/item_cards.h"
#include "meta/screens/pages/page.h"

namespace Qev::Qaz::UI::Meta {

/// The page behind the customers tab.
class ICustomersPageViewModel : public virtual IPageViewModel {};

struct CustomersPageViewModelFactory : std::function<std::shared_ptr<ICustomersPageViewModel>()> {
    using function::function;
};

class CustomerViewModel;

/// Lists every customer. Each time that it opens, it goes to the one that a tutorial points at, or else to the first
/// new one.
class CustomersPageViewModel final : public PageViewModel, public ICustomersPageViewModel {
public:
    using CardPtr = std::shared_ptr<CustomerViewModel>;

    CustomersPageViewModel(MetaPtr meta, const CustomerViewModelFactory& customerFactory, UIModelPtr uiModel);

    SelectionListPtr<CardPtr> items() const { return _items; }
    Rx::Observable<CardPtr> selectedItem() const { return _selectedItem; }
    /// -1 is none. It repeats at each opening.
    Rx::Observable<int> scrollToIndex() const { return _scrollToIndex; }

private:
    void ShowCustomerOfInterest();

    MetaPtr _meta;
    UIModelPtr _uiModel;
    SelectionListPtr<CardPtr> _items;
    Rx::Observable<CardPtr> _selectedItem;
    Rx::Property<int> _scrollToIndex{-1};
};

}  // namespace Qev::Qaz::UI::Meta
