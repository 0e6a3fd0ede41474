/*
 * Declares two views that turn view model streams into visible effects: one tints a card by its
 * lock state, the other scrolls the customer list to a requested card.
 */
#pragma once

#include "app/shell/view_helpers.h"
#include "meta/screens/customers/customers_page.h"
#include "ui/mvvm/view.h"

namespace Engine {
class ScrollView;
}

namespace Qev::Qaz::UI::Meta {

/// Tints the card of a locked customer.
class CustomerTintView final : public Vyx::RxMvvm::View<ICustomerViewModel> {
public:
    // May be unset; the view then tints nothing.
    Engine::Handle<UITintGroup> saturateGroup;
    // The tint while locked; an unlocked card gets 0.
    float saturation = 1;

    void Bind(const std::shared_ptr<ICustomerViewModel>& card, ITypedBinder& binder, Bindings& container) override;
};

/// Glides the list to the card that the page asks for.
class CustomersPageView final : public Vyx::RxMvvm::View<CustomersPageViewModel> {
public:
    Engine::Handle<Engine::ScrollView> _scrollRect;
    // In seconds. The player cannot scroll during this wait either.
    float _scrollDelay = 0;
    Engine::Vector2 _viewportPivot{.5f, .5f};
    Engine::Vector2 _childPivot{.5f, .5f};
    Engine::Vector2 _childOffset;

    void Bind(const std::shared_ptr<CustomersPageViewModel>& page, ITypedBinder& binder, Bindings& container) override;

private:
    // Static, with a handle in place of `this`, because the view can be destroyed during the
    // delay; the handle is tested again after it.
    static Async::Task<> ScrollTo(Engine::Handle<CustomersPageView> self, int index, bool showsUnfolded,
                                  Async::CancellationToken token);
};

}  // namespace Qev::Qaz::UI::Meta
