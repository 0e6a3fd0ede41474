#pragma once

#include "meta/screens/items/names.h"
#include "services/cheats/panel/tree_view_models.h"

namespace Qev::Qaz {
class LocalClientPersistentSettings;
}

namespace Qev::Qaz::UI::Meta {

/// The small text panel in the root's debug slot, which a local setting switches on.
class DebugViewModel final : public WithCompositeDisposable {
public:
    static constexpr double UPDATE_INTERVAL_SEC = 1.0;

    explicit DebugViewModel(const std::shared_ptr<LocalClientPersistentSettings>& settings);

    Rx::Observable<std::string> toggleText() const;

    const Rx::Command<> toggle;
    const Rx::Property<bool> buttonEnabled;
};

/// A cheat tree that can be opened and closed.
class IMetaCheatsViewModel : public virtual Base::IDisposable {
public:
    using TreePtr = std::shared_ptr<Cheats::Mvvm::CheatTreeViewModel>;

    virtual Rx::Property<bool> visible() const = 0;
    virtual Rx::Command<> toggle() const = 0;
    /// Null while closed.
    virtual Rx::Observable<TreePtr> tree() const = 0;
};

/// Also opens and closes at a touch with three fingers, or at the back-quote key.
class MetaCheatsViewModel final : public WithCompositeDisposable, public IMetaCheatsViewModel {
public:
    MetaCheatsViewModel(const Cheats::Mvvm::CheatViewTreePtr& tree,
                        const Cheats::Mvvm::CheatTreeViewModelFactory& treeFactory);

    Rx::Property<bool> visible() const override { return _visible; }
    Rx::Command<> toggle() const override { return _toggle; }
    Rx::Observable<TreePtr> tree() const override { return _tree; }

private:
    Rx::Property<bool> _visible{false};
    Rx::Command<> _toggle = Rx::Command<>().AddTo(*this);
    Rx::Observable<TreePtr> _tree;
};

/// One choice of a `CheatOptionsDialogViewModel`.
class CheatOptionViewModel final : public WithCompositeDisposable {
public:
    explicit CheatOptionViewModel(std::string name) : name(std::move(name)) {}

    const std::string name;
    const Rx::Command<> select = Rx::Command<>().AddTo(*this);
};

/// Asks for one of several options, and closes at the choice.
class CheatOptionsDialogViewModel final : public RootDialogViewModel {
public:
    CheatOptionsDialogViewModel(std::string title, const std::vector<std::string>& options);

    const std::string& title() const { return _title; }
    SelectionListPtr<std::shared_ptr<CheatOptionViewModel>> options() const { return _options; }
    /// Also 0 when nothing was chosen.
    int selectedIndex() const { return _selectedIndex; }

private:
    std::string _title;
    SelectionListPtr<std::shared_ptr<CheatOptionViewModel>> _options;
    int _selectedIndex = 0;
};

using ServerNotificationPtr = std::shared_ptr<Vyx::Portable::Datapackets::IServerNotification>;

/// Keeps everything that the server pushes.
class CheatNotificationContainer final : public WithCompositeDisposable {
public:
    explicit CheatNotificationContainer(Jub::Meta::Protocol::IServerProtocol& protocol);

    const Rx::IReadOnlyList<ServerNotificationPtr>& notifications() const { return _notifications; }

private:
    Rx::List<ServerNotificationPtr> _notifications;
};

/// The type of one notification, and when its row was made.
class CheatNetworkNotificationViewModel final : public WithCompositeDisposable {
public:
    explicit CheatNetworkNotificationViewModel(const ServerNotificationPtr& notification);

    const std::string requestTime;
    const std::string requestId;
};

/// The log of those notifications, as an item of the cheat tree.
class ServerNotificationCheatsViewModel final : public WithCompositeDisposable,
                                                public Cheats::Mvvm::ICheatItemViewModel {
public:
    explicit ServerNotificationCheatsViewModel(std::shared_ptr<CheatNotificationContainer> container);

    SelectionListPtr<std::shared_ptr<CheatNetworkNotificationViewModel>> commands() const { return _commands; }

private:
    std::shared_ptr<CheatNotificationContainer> _container;
    SelectionListPtr<std::shared_ptr<CheatNetworkNotificationViewModel>> _commands;
};

}  // namespace Qev::Qaz::UI::Meta
