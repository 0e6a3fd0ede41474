/*
 * Implements the debug text, the cheat tree with its shortcuts, an options dialog and a log of
 * server notifications. Most of it is wired in constructors, where subscriptions are tied to the
 * owning object and end with it. Notifications flow from the protocol into the container, and from
 * there into rows of the log.
 */
#include "meta/screens/debug/debug_panels.h"

#include "backend/protocol/server_protocol.h"
#include "base/frame_loop.h"
#include "engine/input/input.h"
#include "foundation/preferences/local_client_persistent_settings.h"
#include "foundation/reactive/observable_extensions.h"
#include "ui/collections/selection_lists.h"

namespace Qev::Qaz::UI::Meta {

using Vyx::RxMvvm::ToDisposableSelectionCollection;

DebugViewModel::DebugViewModel(const std::shared_ptr<LocalClientPersistentSettings>& settings)
    : buttonEnabled(settings->DebugDisplayEnabled()) {}

// Gives an empty string while the setting is off.
Rx::Observable<std::string> DebugViewModel::toggleText() const {
    return ReactiveEx::Poll<bool>(buttonEnabled, Base::TimeSpan::FromSeconds(UPDATE_INTERVAL_SEC))
        .Select([](bool isOn) { return isOn ? Base::Format("{0}\n{1}", 0, 0) : std::string(); });
}

MetaCheatsViewModel::MetaCheatsViewModel(const Cheats::Mvvm::CheatViewTreePtr& tree,
                                         const Cheats::Mvvm::CheatTreeViewModelFactory& treeFactory) {
    // Each opening builds a new tree view model, so nothing kept in the old one carries over.
    const auto open = [tree, treeFactory](bool isVisible) { return isVisible ? treeFactory(tree) : nullptr; };
    _tree = ReactiveEx::SwitchDisposable<bool>(_visible, open).ToProperty().AddTo(*this);

    // Tells whether the shortcut is held at this moment, with three or more touches or the key.
    const auto isPressed = [] {
        return Engine::Input::touchCount() > 2 || Engine::Input::GetKey(Engine::Key::BackQuote);
    };
    // `DistinctUntilChanged` and `WhereTrue` turn the held state into one signal per press: frames
    // of false, true, true, false toggle once. Without them the tree would flip at each frame
    // while the key is down.
    Rx::MergeSignals(_toggle, Rx::EveryEndOfFrame().Select(isPressed).DistinctUntilChanged().WhereTrue())
        .Subscribe([visible = _visible] { visible.Set(!visible.value()); })
        .AddTo(*this);
}

CheatOptionsDialogViewModel::CheatOptionsDialogViewModel(std::string title, const std::vector<std::string>& options)
    : _title(std::move(title)) {
    _options = Add(ToDisposableSelectionCollection(
        options, [](const std::string& name) { return std::make_shared<CheatOptionViewModel>(name); }));
    for (int index = 0; index < _options->Count(); ++index) {
        // Captures `index` by value, so each option keeps its own number after the loop moves on.
        const auto choose = [this, index] {
            // Set before closing, so that code which reacts to the close already reads the new
            // choice and not the initial 0.
            _selectedIndex = index;
            close().Execute();
        };
        _options->At(index)->select.Subscribe(choose).AddTo(*this);
    }
}

CheatNotificationContainer::CheatNotificationContainer(Jub::Meta::Protocol::IServerProtocol& protocol) {
    // Subscribes with the interface that notifications share, not with one concrete type.
    protocol.ObserveServerNotification<ServerNotificationPtr::element_type>()
        .Subscribe([this](const ServerNotificationPtr& notification) { _notifications.Add(notification); })
        .AddTo(*this);
}

// The time is the moment of construction in UTC, in a sortable format. `requestId` holds the full
// name of the runtime type, so two notifications of one type have the same value.
CheatNetworkNotificationViewModel::CheatNetworkNotificationViewModel(const ServerNotificationPtr& notification)
    : requestTime(Base::UtcNow().ToString("s")), requestId(Base::RuntimeTypeOf(*notification).fullName()) {}

ServerNotificationCheatsViewModel::ServerNotificationCheatsViewModel(
    std::shared_ptr<CheatNotificationContainer> container)
    : _container(std::move(container)) {
    // Reads through `_container`, as the parameter is empty after the move. `notifications()` is a
    // reference into the container, which the shared pointer keeps alive as long as the rows.
    _commands =
        Add(ToDisposableSelectionCollection(_container->notifications(), [](const ServerNotificationPtr& pushed) {
            return std::make_shared<CheatNetworkNotificationViewModel>(pushed);
        }));
}

}  // namespace Qev::Qaz::UI::Meta
