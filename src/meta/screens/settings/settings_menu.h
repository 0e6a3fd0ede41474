#pragma once

#include "app/shell/overlays.h"
#include "meta/screens/items/badge.h"
#include "meta/screens/settings/info_pages.h"
#include "meta/screens/settings/profile.h"

namespace Qev::Qaz {
class IPersistentSettings;
class IZelk;
}  // namespace Qev::Qaz

namespace Qev::JSON {
class IJSON;
}

namespace Qev::Qaz::UI::Meta {

/// A switch over a flag that it does not own.
class SettingsMenuToggleViewModel final : public WithCompositeDisposable {
public:
    explicit SettingsMenuToggleViewModel(const Rx::Property<bool>& flag);

    const Rx::Property<bool> enable;
    const Rx::Command<> switchState = Rx::Command<>().AddTo(*this);
};

/// Shows the other saved games in the game's data folder, each with the way to play it in place of the one played now.
/// Empty where the backend keeps no saved games on the device.
struct ShowSavedGames : std::function<void(Async::CancellationToken)> {
    using function::function;
};

/// The options of the meta game, and the way to everything about the player and the game.
class SettingsMenuViewModel final : public RootDialogViewModel {
public:
    using TogglePtr = std::shared_ptr<SettingsMenuToggleViewModel>;

    /// `showSavedGames` first, as it is lent by the backend rather than resolved.
    SettingsMenuViewModel(const ShowSavedGames& showSavedGames, MetaPtr meta,
                          const std::shared_ptr<IPersistentSettings>& persistentSettings,
                          const ShowAboutPopupDialog& showAbout, const ShowCreditsPopupDialog& showCredits,
                          const ShowChangeNameAsync& showChangeName, const ShowLocalizedTextHint& showHint,
                          const std::shared_ptr<ITobelSupport>& supportDesk, const ShowLicensePopup& showLicensePopup,
                          const NotifyBadgeViewModelFactoryDelegate& badgeViewModelFactory,
                          const std::shared_ptr<IZelk>& publisher, std::shared_ptr<JSON::IJSON> json);

    Rx::Observable<std::string> playerName() const;
    Rx::Observable<std::string> playerId() const;
    Rx::Observable<bool> canChangeName() const;
    BadgePtr supportBadge() const { return _supportBadge; }
    Rx::Observable<bool> isOfflineBuild() const { return Rx::Return(false); }

    /// Whether each link has somewhere to go: the content may give no address, and a platform no support desk.
    /// Its command does nothing where it has not.
    bool hasCommunity() const { return _hasCommunity; }
    bool hasHelpdesk() const { return _hasHelpdesk; }
    bool hasPrivacy() const { return _hasPrivacy; }
    bool hasTermsOfUse() const { return _hasTermsOfUse; }
    /// Whether the game keeps saved games on the device, among which the player may choose.
    bool hasSavedGames() const { return _hasSavedGames; }

    TogglePtr musicToggle() const { return _musicToggle; }
    TogglePtr soundToggle() const { return _soundToggle; }
    /// On is 30 frames a second, off is 60.
    TogglePtr fpsToggle() const { return _fpsToggle; }
    /// On stops the sharing of data. Null where the player has no such choice to make.
    TogglePtr ccpaToggle() const { return _ccpaToggle; }

    const Rx::Command<> buttonPlayerId;
    const Rx::Command<> changeName;
    /// The tap on the name's lock, once no change is left: it says why the name stays.
    const Rx::Command<> explainNameKept;
    const Rx::Command<> about;
    const Rx::Command<> credits;
    const Rx::Command<> community;
    const Rx::Command<> licenses;
    const Rx::Command<> helpdesk;
    const Rx::Command<> privacy;
    const Rx::Command<> termofuse;
    /// The way to every other saved game in the folder, and back to one left.
    const Rx::Command<> savedGames;

private:
    void Handle(const Rx::Command<>& command, std::function<void()> action);
    /// A switch with a flag of its own, which `store` gets at once and at each change.
    TogglePtr AddSwitch(bool isOn, std::function<void(bool)> store);
    void AddExtraParamsForTobelSupport(ITobelSupport& supportDesk) const;

    MetaPtr _meta;
    std::shared_ptr<JSON::IJSON> _json;
    BadgePtr _supportBadge;
    TogglePtr _musicToggle;
    TogglePtr _soundToggle;
    TogglePtr _fpsToggle;
    TogglePtr _ccpaToggle;
    bool _hasCommunity;
    bool _hasHelpdesk;
    bool _hasPrivacy;
    bool _hasTermsOfUse;
    bool _hasSavedGames;
};

struct ShowSettingsMenu : std::function<void(Async::CancellationToken)> {
    using function::function;
};

}  // namespace Qev::Qaz::UI::Meta
