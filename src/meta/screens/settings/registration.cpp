/*
 * Puts the settings menu and the dialogs around it into the meta scope, and describes their types
 * to reflection. Each dialog is reached through a delegate type: the caller resolves the delegate
 * and invokes it with a cancellation token, and the functions here pick the view model and what it
 * is built from. The dialogs chain the same way, as the menu is given the delegates that open the
 * name, about, credits and license dialogs, and the about dialog is given the one that opens the
 * diagnostics.
 */
#include "meta/screens/settings/registration.h"

#include "app/shell/persistent_settings.h"
#include "app/shell/status/runtime_properties.h"
#include "backend/protocol/server_info.h"
#include "backend/protocol/server_protocol.h"
#include "base/reflection/describe.h"
#include "engine/ui/input_field.h"
#include "foundation/json/json.h"
#include "meta/screens/items/dialogs.h"
#include "meta/screens/items/registration.h"
#include "meta/screens/settings/secret_page.h"
#include "meta/screens/settings/settings_menu.h"
#include "services/sdk/publisher.h"
#include "services/sdk/social_network.h"
#include "services/sdk/support_desk.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using namespace Vyx::DI;
using Async::CancellationToken;

// Covers the dialogs that need nothing but services from the scope. A dialog with an argument of
// its own, or a choice to make first, has a function below instead.
template <class Opener, class Dialog, class... Services>
void RegisterOpener(IScopeConfiguration& meta) {
    RegisterDelegate<Opener>(meta, [](const WeakScope& scope, CancellationToken token) {
        // The task is let go, so the opener returns to its caller without waiting for the dialog.
        OpenDialog<Dialog, Services...>(scope, token).Forget();
    });
}

// Scope and token are taken by value because this is a coroutine: its frame keeps copies, where
// references could dangle once it is suspended.
Async::Task<bool> AskForName(WeakScope scope, CancellationToken token) {
    const auto dialog = ConstructWith<ChangeNamePopupViewModel, IMetaModel>(scope);
    co_await ShowAndDispose(scope->Resolve<IRootViewModel>(), dialog, token);
    // The dialog has been disposed by now, but the local pointer keeps the object alive, so its
    // result can still be read.
    co_return dialog->nameChanged();
}

// The player's own id opens a dialog that takes no arguments, so the id is dropped there. Any
// other id is handed on, ahead of the profile factory, in the order of that dialog's constructor.
// The third parameter is unnamed because nothing here scrolls to a race.
void ShowPlayer(const WeakScope& scope, const std::string& playerId, const std::string&, CancellationToken token) {
    if (scope->Resolve<IMetaModel>()->players().IsSelf(playerId)) {
        OpenDialog<PlayerInfoDialogViewModel>(scope, token).Forget();
    } else {
        OpenDialog<PlayerProfileDialogViewModel, PlayerProfileViewModelFactory>(scope, token, playerId).Forget();
    }
}

// Gathers the sources when the page is opened, not when it is registered. They travel as one
// struct, which is the only constructor argument of the page, so no services are listed for it.
void ShowDiagnostics(const WeakScope& scope, CancellationToken token) {
    const SecretPageViewModel::Sources sources{.environment = scope->Resolve<Qaz::Meta::EnvironmentState>(),
                                               .zelk = scope->Resolve<IZelk>(),
                                               .protocol = scope->Resolve<Jub::Meta::Protocol::IServerProtocol>(),
                                               .reference = scope->Resolve<IReference>(),
                                               .purchases = scope->Resolve<IPurchaseService>(),
                                               .serverInfo = scope->Resolve<Jub::Meta::Protocol::IServerInfo>(),
                                               .socialNetwork = scope->Resolve<ISocialNetwork>(),
                                               .adNetworkKey = scope->Resolve<RuntimeGameProperties>()->adNetworkKey};
    OpenDialog<SecretPageViewModel>(scope, token, sources).Forget();
}

}  // namespace

void RegisterSettingsScreenTypes() {
    RegisterItemScreenTypes();
    DESCRIBE_CLASS(ScreensNamespace, SettingsMenuToggleViewModel).PROPERTIES(enable, switchState);
    // The members are named by hand, so renaming one in its header calls for the same change here.
    DESCRIBE_CLASS(ScreensNamespace, SettingsMenuViewModel)
        .PROPERTIES(playerName, playerId, buttonPlayerId, changeName, explainNameKept, canChangeName, about, credits)
        .PROPERTIES(community)
        .PROPERTIES(licenses, helpdesk, privacy, termofuse, supportBadge, isOfflineBuild)
        .PROPERTIES(hasCommunity, hasHelpdesk, hasPrivacy, hasTermsOfUse, savedGames, hasSavedGames)
        .PROPERTIES(musicToggle, soundToggle, fpsToggle, ccpaToggle);

    DESCRIBE_CLASS(ScreensNamespace, ChangeNamePopupViewModel)
        .PROPERTIES(apply, discard, newName, enterNewName, nameChanged, hasChangedNameBefore, changesLeft, refusal)
        .PROPERTIES(isRefused);
    DESCRIBE_CLASS(ScreensNamespace, ChangeNamePopupView).FIELDS(inputField);
    DESCRIBE_CLASS(ScreensNamespace, PlayerInfoDialogViewModel);
    DESCRIBE_CLASS(ScreensNamespace, PlayerProfileDialogViewModel).PROPERTIES(profile);
    DESCRIBE_CLASS(ScreensNamespace, PlayerProfileViewModel)
        .PROPERTIES(playerId, isSelf, isLoaded, select, isSelected, nickname);

    DESCRIBE_CLASS(ScreensNamespace, AboutPopupViewModel)
        .PROPERTIES(version, engineVersion, activeSecret, secretLU, secretLD, secretRU, secretRD);
    DESCRIBE_CLASS(ScreensNamespace, CreditsPopupViewModel);
    DESCRIBE_CLASS(ScreensNamespace, NewsPopupViewModel);
    DESCRIBE_CLASS(ScreensNamespace, LicensePopupViewModel).PROPERTIES(content);
    DESCRIBE_CLASS(ScreensNamespace, SecretPageViewModel).PROPERTIES(textSecret);
}

void RegisterSettingsScreens(IScopeConfiguration& meta) {
    RegisterSettingsScreenTypes();
    RegisterDelegate<ShowSettingsMenu>(meta, [](const WeakScope& scope, CancellationToken token) {
        // Only a backend that keeps saved games on the device lends the way to them.
        const auto savedGames = scope->TryResolve<ShowSavedGames>();
        // The explicit argument comes first and the listed services follow, both in the order of
        // the menu's constructor. Without a registered ShowSavedGames an empty function is passed,
        // which the menu tests as false and takes as having no saved games.
        OpenDialog<SettingsMenuViewModel, IMetaModel, IPersistentSettings, ShowAboutPopupDialog, ShowCreditsPopupDialog,
                   ShowChangeNameAsync, ShowLocalizedTextHint, ITobelSupport, ShowLicensePopup,
                   NotifyBadgeViewModelFactoryDelegate, IZelk, JSON::IJSON>(scope, token,
                                                                            savedGames ? *savedGames : ShowSavedGames())
            .Forget();
    });

    RegisterDelegate<ShowChangeNameAsync>(meta, &AskForName);
    RegisterDelegate<ShowPlayerInfoDialog>(meta, &ShowPlayer);
    // The caller of the factory supplies the player id, and the scope supplies the meta model.
    RegisterFactory<PlayerProfileViewModelFactory, PlayerProfileViewModel, IMetaModel>(meta);

    RegisterOpener<ShowAboutPopupDialog, AboutPopupViewModel, ShowSecretDialog>(meta);
    RegisterOpener<ShowCreditsPopupDialog, CreditsPopupViewModel>(meta);
    RegisterOpener<ShowNewsPopupViewModel, NewsPopupViewModel>(meta);
    RegisterOpener<ShowLicensePopup, LicensePopupViewModel, ILocalization>(meta);
    RegisterDelegate<ShowSecretDialog>(meta, &ShowDiagnostics);
}

}  // namespace Qev::Qaz::UI::Meta
