#pragma once

#include "app/shell/overlays.h"
#include "meta/screens/items/names.h"
#include "ui/mvvm/view.h"

namespace Engine {
class InputField;
}

namespace Qev::Qaz::UI::Meta {

/// Asks for a new nickname, and suggests a number the first time. It says how many changes are left, and a refused
/// name leaves the dialog open with the reason under the field, until the name is edited again.
class ChangeNamePopupViewModel final : public RootDialogViewModel {
public:
    explicit ChangeNamePopupViewModel(MetaPtr meta);

    static std::string GenerateRandomNickname();
    /// The text that explains a refusal.
    static LocalizedStringId ReasonOf(NicknameChangeError refusal);

    /// Neither can be executed while a change is on its way.
    Rx::Command<> apply() const { return _apply; }
    Rx::Command<> discard() const { return _discard; }
    Rx::Property<std::string> newName() const { return _newName; }
    Rx::Observable<std::string> enterNewName() const { return Rx::Return(std::string()); }
    bool nameChanged() const { return _nameChanged; }
    bool hasChangedNameBefore() const { return _hasChangedNameBefore; }
    /// How many more times the name may be changed, this one included. The first change is free.
    int changesLeft() const;
    /// Empty while no refusal is shown.
    Rx::Observable<LocalizedStringId> refusal() const { return _refusal; }
    Rx::Observable<bool> isRefused() const;

private:
    Async::Task<> Apply();
    void ShowError(NicknameChangeError refusal) const;

    MetaPtr _meta;
    Rx::Property<LocalizedStringId> _refusal;
    bool _hasChangedNameBefore;
    bool _nameChanged = false;
    Rx::Property<std::string> _newName;
    Rx::Property<bool> _hasResult{true};
    Rx::Command<> _apply = Rx::Command<>(_hasResult).AddTo(*this);
    Rx::Command<> _discard = Rx::Command<>(_hasResult).AddTo(*this);
    /// The server's answer still changes the name, but the dialog stops waiting for it once it is disposed.
    Async::CancellationToken _lifetime = Async::TokenOf(*this);
};

/// Ties the input field to the name.
class ChangeNamePopupView final : public Vyx::RxMvvm::View<ChangeNamePopupViewModel> {
public:
    Engine::Handle<Engine::InputField> inputField;

    void Bind(const std::shared_ptr<ChangeNamePopupViewModel>& dialog, ITypedBinder& binder,
              Bindings& container) override;
};

/// True if the nickname was changed.
struct ShowChangeNameAsync : std::function<Async::Task<bool>(Async::CancellationToken)> {
    using function::function;
};

/// The public profile of a player, which is requested at once. The player's own is there from the start.
class PlayerProfileViewModel final : public WithCompositeDisposable, public Vyx::RxMvvm::ISelectable {
public:
    PlayerProfileViewModel(std::string playerId, const MetaPtr& meta);

    const std::string& playerId() const { return _playerId; }
    bool isSelf() const { return _isSelf; }
    Rx::Observable<bool> isLoaded() const;
    Rx::Command<> select() const override { return _select; }
    Rx::Property<bool> isSelected() const override { return _isSelected; }
    Rx::Observable<std::string> nickname() const { return _nickname; }

private:
    std::string _playerId;
    bool _isSelf;
    Rx::ReadOnlyProperty<std::string> _nickname;
    Rx::Command<> _select = Rx::Command<>().AddTo(*this);
    Rx::Property<bool> _isSelected{false};
};

struct PlayerProfileViewModelFactory : std::function<std::shared_ptr<PlayerProfileViewModel>(std::string playerId)> {
    using function::function;
};

/// Opens for the player's own id, and shows only what its template holds.
class PlayerInfoDialogViewModel final : public RootDialogViewModel {};

/// Opens for the id of another player.
class PlayerProfileDialogViewModel final : public RootDialogViewModel {
public:
    PlayerProfileDialogViewModel(std::string playerId, const PlayerProfileViewModelFactory& profileFactory)
        : profile(Add(profileFactory(std::move(playerId)))) {}

    const std::shared_ptr<PlayerProfileViewModel> profile;
};

struct ShowPlayerInfoDialog
    : std::function<void(const std::string& playerId, const std::string& raceIdToScrollTo, Async::CancellationToken)> {
    using function::function;
};

}  // namespace Qev::Qaz::UI::Meta
