/*
 * Offers one object to the meta screens through three interfaces: shared state to read and steer,
 * taps on tutorial messages, and the way to the store. Queries compare counters with zero, while
 * the steering methods return handles that take the effect back. The two view models here are the
 * dialogs that the navigator opens for locks and messages. A tap on a message runs from
 * tapContinue into _onTapToContinue, where a waiting tutorial can observe it.
 */
#pragma once

#include <array>

#include "app/shell/meta_ui_model.h"
#include "app/shell/root_view_model.h"

namespace Qev::Qaz::UI::Meta {

/// Takes every tap but those on highlighted elements.
class MetaTutorialLockScreenViewModel final : public RootDialogViewModel, public IMetaTutorialDialog {
public:
    Rx::Observable<bool> fadeEnabled() const { return Rx::Return(true); }
};

/// Shows the template that its context names.
class MetaTutorialMessageViewModel final : public RootDialogViewModel, public IMetaTutorialDialog {
public:
    MetaTutorialMessageViewModel(std::string context, const std::shared_ptr<IMetaUICallbacks>& callbacks);

    Rx::Observable<bool> alwaysOn() const { return Rx::Return(true); }

    // Fixed for the life of the view model; another text needs another message.
    const std::string context;
    const Rx::Command<> tapContinue;
};

// A type of its own rather than an alias, so it stays distinct from other functions of the same
// signature. The inherited constructors let a lambda convert to it.
struct MetaTutorialMessageViewModelFactory
    : std::function<std::shared_ptr<MetaTutorialMessageViewModel>(const std::string& context)> {
    using function::function;
};

// The values index _counters, whose size is 4. A fifth marker needs a larger array, or at() throws
// std::out_of_range.
enum class UIMarker { Highlighted, Visible, Selected, Hidden };

/// The shared state of one meta scope's screens. It must be held by a shared pointer.
class MetaNavigator final : public WithCompositeDisposable,
                            public IMetaUIModel,
                            public IMetaUICallbacks,
                            public IMetaUIController {
public:
    using StoreLayoutRef = Vyx::Portable::Reference::StoreLayoutRef;

    MetaNavigator(std::shared_ptr<IRootViewModel> root, const Vyx::Portable::Reference::GameConfigRef* gameConfigRef,
                  MetaTutorialMessageViewModelFactory messageFactory);

    // The extra signal at subscription gives the lock screens and messages their first state
    // without a separate read.
    Rx::Observable<> changed() const override { return _changed.StartWith(); }
    Rx::Observable<const StoreLayoutRef*> selectedStoreLayoutRef() const override { return _selectedStoreLayoutRef; }
    Rx::Property<MainMenuTab> selectedBottomTab() const override { return _selectedBottomTab; }
    std::string GetSelectedBottomTab() const override;

    Base::Disposable LockScreenOverLanding() override;
    Base::Disposable LockScreenOverDialogs() override;
    bool IsScreenLocked() const override { return _lockLandingRequests > 0 || _lockDialogsRequests > 0; }
    Base::Disposable ShowTutorialMessage(const std::string& messageTemplate) override;

    // Each marker has counts of its own, so an element can be highlighted and hidden at once, and
    // a mark lasts until its last holder lets go.
    Base::Disposable HighlightElement(const UIElementId& id) override { return Mark(id, UIMarker::Highlighted); }
    bool IsElementHighlighted(const UIElementId& id) const override { return IsMarkedAs(id, UIMarker::Highlighted); }
    Base::Disposable HideElement(const UIElementId& id) override { return Mark(id, UIMarker::Hidden); }
    bool IsElementHidden(const UIElementId& id) const override { return IsMarkedAs(id, UIMarker::Hidden); }
    Base::Disposable OnElementVisible(const UIElementId& id) override { return Mark(id, UIMarker::Visible); }
    bool IsElementVisible(const UIElementId& id) const override { return IsMarkedAs(id, UIMarker::Visible); }
    Base::Disposable SelectElement(const UIElementId& id) override { return Mark(id, UIMarker::Selected); }
    bool IsElementSelected(const UIElementId& id) const override { return IsMarkedAs(id, UIMarker::Selected); }
    Base::Disposable TapOnBackKey(const UIElementId& id, std::function<void()> tap) override;
    bool TryBackKeyTap() override;

    bool IsLandingOverlapped() const override;
    bool isGameplayStarted() const override { return _gameplayStartedCounter > 0; }
    Base::Disposable SetGameplayStarted() override;

    // Hands out the subject itself, so the same stream serves those who raise taps and those who
    // wait for them.
    Rx::Subject<> onTapToContinue() const override { return _onTapToContinue; }
    void ShowStoreForCurrency(const Vyx::Portable::Reference::CurrencyRef& currencyRef) override;

private:
    /// Applies a change with 1 now, and with -1 when the result is disposed.
    Base::Disposable Hold(std::function<void(int)> change);
    Base::Disposable Mark(const UIElementId& id, UIMarker marker);
    bool IsMarkedAs(const UIElementId& id, UIMarker marker) const;
    Base::Disposable Show(std::shared_ptr<RootDialogViewModel> dialog, DialogLayer layer) const;
    // The subscription keeps the reference, so requests must be a member counter, not a local.
    void ShowLockScreenWhile(const int& requests, DialogLayer layer);
    void ShowMessages(MetaTutorialMessageViewModelFactory messageFactory);

    std::shared_ptr<IRootViewModel> _root;
    // Not owned: the record must outlive the navigator.
    const Vyx::Portable::Reference::GameConfigRef* _gameConfigRef;
    Rx::Subject<const StoreLayoutRef*> _selectedStoreLayoutRef;
    Rx::Property<MainMenuTab> _selectedBottomTab{MainMenuTab::Home};
    Rx::Subject<> _changed;
    Rx::Subject<> _onTapToContinue;
    // In order of request, which gives the messages their numbers in ShowMessages.
    std::vector<std::shared_ptr<const std::string>> _tutorialMessages;
    using BackKeyTap = std::pair<UIElementId, std::function<void()>>;
    // Newest last; TryBackKeyTap searches from the end.
    std::vector<std::shared_ptr<const BackKeyTap>> _backKeyTaps;
    std::array<Base::Map<UIElementId, int>, 4> _counters;
    // These three count open handles rather than being flags, so one release does not end what
    // another holder still needs.
    int _lockLandingRequests = 0;
    int _lockDialogsRequests = 0;
    int _gameplayStartedCounter = 0;
};

}  // namespace Qev::Qaz::UI::Meta
