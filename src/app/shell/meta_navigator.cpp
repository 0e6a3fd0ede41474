/*
 * Keeps the state that tutorials impose on the meta screens and turns part of it into dialogs on
 * the root. The methods that start an effect go through Hold, which applies it, raises _changed
 * and returns a handle that undoes it. The subscriptions made in the constructor listen to
 * changed() and open or remove lock screens and messages through Show. Effects are counted or
 * listed by holder, so overlapping holders do not end each other's.
 */
#include "app/shell/meta_navigator.h"

#include <algorithm>

#include "content/records/records.h"
#include "ui/collections/derived_lists.h"

namespace Qev::Qaz::UI::Meta {

MetaTutorialMessageViewModel::MetaTutorialMessageViewModel(std::string context,
                                                           const std::shared_ptr<IMetaUICallbacks>& callbacks)
    : context(std::move(context)) {
    tapContinue.Subscribe([taps = callbacks->onTapToContinue()] { taps.OnNext(); }).AddTo(*this);
}

MetaNavigator::MetaNavigator(std::shared_ptr<IRootViewModel> root,
                             const Vyx::Portable::Reference::GameConfigRef* gameConfigRef,
                             MetaTutorialMessageViewModelFactory messageFactory)
    : _root(std::move(root)), _gameConfigRef(gameConfigRef) {
    // Nothing in this constructor may call Hold: no shared pointer owns the navigator yet, so
    // weak_from_this() would be empty and the handle would undo nothing.
    _changed.AddTo(*this);
    _selectedStoreLayoutRef.AddTo(*this);
    _selectedBottomTab.AddTo(*this);
    _onTapToContinue.AddTo(*this);
    ShowLockScreenWhile(_lockLandingRequests, DialogLayer::Background);
    ShowLockScreenWhile(_lockDialogsRequests, DialogLayer::Foreground);
    ShowMessages(std::move(messageFactory));
}

std::string MetaNavigator::GetSelectedBottomTab() const { return Base::ToText(_selectedBottomTab.value()); }

Base::Disposable MetaNavigator::LockScreenOverLanding() {
    return Hold([this](int change) { _lockLandingRequests += change; });
}

Base::Disposable MetaNavigator::LockScreenOverDialogs() {
    return Hold([this](int change) { _lockDialogsRequests += change; });
}

Base::Disposable MetaNavigator::SetGameplayStarted() {
    return Hold([this](int change) { _gameplayStartedCounter += change; });
}

Base::Disposable MetaNavigator::ShowTutorialMessage(const std::string& messageTemplate) {
    // Each call makes its own entry and the erase compares pointers, so of two messages with the
    // same text a release removes its own.
    return Hold([this, entry = std::make_shared<const std::string>(messageTemplate)](int change) {
        if (change > 0) return _tutorialMessages.push_back(entry);
        std::erase(_tutorialMessages, entry);
    });
}

Base::Disposable MetaNavigator::TapOnBackKey(const UIElementId& id, std::function<void()> tap) {
    return Hold([this, entry = std::make_shared<const BackKeyTap>(id, std::move(tap))](int change) {
        if (change > 0) return _backKeyTaps.push_back(entry);
        std::erase(_backKeyTaps, entry);
    });
}

bool MetaNavigator::TryBackKeyTap() {
    const auto isHighlighted = [this](const auto& entry) { return IsElementHighlighted(entry->first); };
    // Searches from the newest entry back and passes over those not highlighted: with A, B and C
    // added in that order and A and B highlighted, B is tapped.
    const auto found = std::ranges::find_if(_backKeyTaps.rbegin(), _backKeyTaps.rend(), isHighlighted);
    if (found == _backKeyTaps.rend()) return false;
    // The tap may release its own entry.
    const std::shared_ptr<const BackKeyTap> entry = *found;
    entry->second();
    return true;
}

bool MetaNavigator::IsLandingOverlapped() const { return _root->isAsking().value(); }

void MetaNavigator::ShowStoreForCurrency(const Vyx::Portable::Reference::CurrencyRef& currencyRef) {
    const auto& config = Base::Deref(_gameConfigRef);
    // Currencies are compared by address, so the argument must be the config's own record. The
    // test comes before CloseAllDialogs, so an unsupported currency throws with the dialogs still
    // open.
    const bool isSoft = &currencyRef == config.currencySc;
    if (!isSoft && &currencyRef != config.currencyHc) {
        throw Base::NotSupportedException(
            Base::Format("No store layout configured for currency '{0}'", currencyRef.id));
    }
    const auto& store = Base::Deref(config.storeConfigRef);
    _root->CloseAllDialogs();
    _selectedStoreLayoutRef.OnNext(isSoft ? store.scLayoutRef : store.hcLayoutRef);
}

Base::Disposable MetaNavigator::Hold(std::function<void(int)> change) {
    change(1);
    // A handle may outlive the navigator; the lock then fails and the release does nothing, so
    // neither this nor the counters that change refers to are touched. The locked pointer also
    // keeps the navigator alive while subscribers run.
    const Base::Disposable release = Base::Disposable::Create([this, weak = weak_from_this(), change] {
        const auto alive = weak.lock();
        if (!alive) return;
        change(-1);
        _changed.OnNext();
    });
    // Subscribers run before the caller receives the handle, and they see the change already
    // applied.
    _changed.OnNext();
    return release;
}

Base::Disposable MetaNavigator::Mark(const UIElementId& id, UIMarker marker) {
    return Hold([&counts = _counters.at(static_cast<size_t>(marker)), id](int change) {
        // The last release leaves an entry of 0, which IsMarkedAs reads like a missing one.
        counts.Set(id, counts.GetValueOrDefault(id) + change);
    });
}

bool MetaNavigator::IsMarkedAs(const UIElementId& id, UIMarker marker) const {
    return _counters.at(static_cast<size_t>(marker)).GetValueOrDefault(id) > 0;
}

Base::Disposable MetaNavigator::Show(std::shared_ptr<RootDialogViewModel> dialog, DialogLayer layer) const {
    const Async::CancellationTokenSource removal;
    _root->ShowDialog(dialog, layer, removal.token(), false).Forget();
    return Base::Disposable::Create([removal, dialog] {
        removal.Cancel();
        dialog->Dispose();
    });
}

void MetaNavigator::ShowLockScreenWhile(const int& requests, DialogLayer layer) {
    const auto shown = Add(std::make_shared<Base::SerialDisposable>());
    const auto update = [this, &requests, shown, layer](bool isLocked) {
        // If the lock is released while Show is still running, a nested update finds no new handle
        // to dispose yet; the outer Set then stores one, and the check below drops it.
        shown->Set(isLocked ? Show(std::make_shared<MetaTutorialLockScreenViewModel>(), layer) : nullptr);
        // Showing it may have released the lock again.
        if (requests == 0) shown->Clear();
    };
    // A second holder takes the count from 1 to 2 but does not change the answer, so the screen is
    // shown once and goes when the count is back at 0.
    changed().Select([&requests] { return requests > 0; }).DistinctUntilChanged().Subscribe(update).AddTo(*this);
}

void MetaNavigator::ShowMessages(MetaTutorialMessageViewModelFactory messageFactory) {
    using Message = std::pair<size_t, std::string>;
    const auto numbered = [this] {
        std::vector<Message> messages;
        // The position keeps equal texts apart: two holders of the text a give (0, a) and (1, a).
        for (const auto& name : _tutorialMessages) messages.emplace_back(messages.size(), *name);
        return messages;
    };
    const auto show = [this, messageFactory = std::move(messageFactory)](const Message& message) {
        return Show(messageFactory(message.second), DialogLayer::Foreground);
    };
    const auto followed = Add(Vyx::RxMvvm::Follow(changed().Select(numbered)));
    Add(Vyx::RxMvvm::Transform(followed, show, &Base::Disposable::Dispose));
}

}  // namespace Qev::Qaz::UI::Meta
