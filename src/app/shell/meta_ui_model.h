#pragma once

#include <functional>
#include <string>

#include "app/shell/ui_element_id.h"
#include "base/rx/rx.h"

namespace Qev::Qaz::UI::Meta {

/// The state that the meta screens share, and that the tutorials steer. Each effect lasts until its handle is disposed;
/// several holders may overlap.
class IMetaUIModel {
public:
    virtual ~IMetaUIModel() = default;

    /// Signals at subscription and after every change.
    virtual Rx::Observable<> changed() const = 0;
    /// Requests to open the store.
    virtual Rx::Observable<const Vyx::Portable::Reference::StoreLayoutRef*> selectedStoreLayoutRef() const = 0;
    virtual Rx::Property<MainMenuTab> selectedBottomTab() const = 0;
    virtual std::string GetSelectedBottomTab() const = 0;

    virtual Base::Disposable LockScreenOverLanding() = 0;
    virtual Base::Disposable LockScreenOverDialogs() = 0;
    virtual bool IsScreenLocked() const = 0;
    virtual Base::Disposable ShowTutorialMessage(const std::string& messageTemplate) = 0;

    virtual Base::Disposable HighlightElement(const UIElementId& id) = 0;
    virtual bool IsElementHighlighted(const UIElementId& id) const = 0;
    virtual Base::Disposable HideElement(const UIElementId& id) = 0;
    virtual bool IsElementHidden(const UIElementId& id) const = 0;
    virtual Base::Disposable OnElementVisible(const UIElementId& id) = 0;
    virtual bool IsElementVisible(const UIElementId& id) const = 0;
    virtual Base::Disposable SelectElement(const UIElementId& id) = 0;
    virtual bool IsElementSelected(const UIElementId& id) const = 0;
    /// While the result is held, the back key does what a tap on the element does whenever the element is highlighted,
    /// over a lock too: a lesson that asks for that tap takes the key as doing it.
    virtual Base::Disposable TapOnBackKey(const UIElementId& id, std::function<void()> tap) = 0;
    /// Taps the newest highlighted element that the back key taps; false if there is none.
    virtual bool TryBackKeyTap() = 0;

    /// Whether a dialog other than a tutorial's is open, or a chain of them is under way.
    virtual bool IsLandingOverlapped() const = 0;
    virtual bool isGameplayStarted() const = 0;
    virtual Base::Disposable SetGameplayStarted() = 0;
};

/// Carries the player's taps on tutorial messages.
class IMetaUICallbacks {
public:
    virtual ~IMetaUICallbacks() = default;
    virtual Rx::Subject<> onTapToContinue() const = 0;
};

/// Sends the player to the store.
class IMetaUIController {
public:
    virtual ~IMetaUIController() = default;
    /// Closes all dialogs first. Only the soft and the hard currency are sold.
    virtual void ShowStoreForCurrency(const Vyx::Portable::Reference::CurrencyRef& currencyRef) = 0;
};

}  // namespace Qev::Qaz::UI::Meta
