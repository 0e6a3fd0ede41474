/*
 * Wires the settings menu: its commands to actions, its switches to stored preferences, and its
 * texts to the meta model. The constructor does nearly all of it, and ties the subscriptions to
 * the menu's lifetime. A switch press inverts a flag, and whoever shares that flag sees the
 * change: music and sound share the stored setting itself, while frame rate and data sharing use a
 * flag of their own that is translated on the way to the store.
 */
#include "meta/screens/settings/settings_menu.h"

#include "app/shell/persistent_settings.h"
#include "content/records/records.h"
#include "engine/device/application.h"
#include "engine/device/device.h"
#include "foundation/json/json.h"
#include "foundation/platform/platform.h"
#include "meta/screens/items/model_streams.h"
#include "services/sdk/publisher.h"
#include "services/sdk/support_desk.h"

namespace Qev::Qaz::UI::Meta {
namespace {

constexpr int SlowFrameRate = 30;
constexpr int FullFrameRate = 60;

using ExtraParams = Base::Map<std::string, std::string>;

void AppendExtraParam(ExtraParams& members, std::string_view name, std::string_view value) {
    members.Set(std::string(name), std::string(value));
}

}  // namespace

SettingsMenuToggleViewModel::SettingsMenuToggleViewModel(const Rx::Property<bool>& flag) : enable(flag) {
    // Copies of a property share one value, so inverting the captured copy also changes `enable`
    // and the owner's flag.
    switchState.Subscribe([flag] { flag.Set(!flag.value()); }).AddTo(*this);
}

// The parameter `meta` is moved from first, so the later initializers read `_meta`. This relies on
// `_meta` being declared before the flags in the class. The flags are worked out once, when the
// menu is built.
SettingsMenuViewModel::SettingsMenuViewModel(
    const ShowSavedGames& showSavedGames, MetaPtr meta, const std::shared_ptr<IPersistentSettings>& persistentSettings,
    const ShowAboutPopupDialog& showAbout, const ShowCreditsPopupDialog& showCredits,
    const ShowChangeNameAsync& showChangeName, const ShowLocalizedTextHint& showHint,
    const std::shared_ptr<ITobelSupport>& supportDesk, const ShowLicensePopup& showLicensePopup,
    const NotifyBadgeViewModelFactoryDelegate& badgeViewModelFactory, const std::shared_ptr<IZelk>& publisher,
    std::shared_ptr<JSON::IJSON> json)
    : _meta(std::move(meta)),
      _json(std::move(json)),
      _hasCommunity(Engine::Application::CanOpenUrl(_meta->configRef().communityUrl)),
      _hasHelpdesk(supportDesk->isAvailable()),
      _hasPrivacy(Engine::Application::CanOpenUrl(_meta->configRef().privacyUrl)),
      _hasTermsOfUse(Engine::Application::CanOpenUrl(_meta->configRef().eulaUrl)),
      _hasSavedGames(static_cast<bool>(showSavedGames)) {
    // The handlers below capture this by reference, which binds them to the model's config and not
    // to the local name, so they stay valid after the constructor returns for as long as that
    // config lives.
    const GameConfigRef& config = _meta->configRef();
    Handle(buttonPlayerId, [this, showHint, &config] {
        Engine::Clipboard::SetText(_meta->player().id());
        showHint(std::string(config.lidPlayerIdCopied));
    });
    // The answer is not needed here, since a new nickname reaches the menu through playerName.
    Handle(changeName, [showChangeName, lifetime = Async::TokenOf(*this)] { showChangeName(lifetime).Forget(); });
    Handle(explainNameKept, [showHint] { showHint(LocalizedStringId("LID_SETTINGS_NAME_KEPT")); });
    // The pages go with the menu, as a restart takes it, so that none outlives the game that it leads into.
    const Async::CancellationToken lifetime = Async::TokenOf(*this);
    Handle(about, [showAbout, lifetime] { showAbout(lifetime); });
    Handle(credits, [showCredits, lifetime] { showCredits(lifetime); });
    Handle(licenses, [showLicensePopup, lifetime] { showLicensePopup(lifetime); });
    Handle(community, [&config] { Engine::Application::OpenUrl(config.communityUrl); });
    Handle(privacy, [&config] { Engine::Application::OpenUrl(config.privacyUrl); });
    Handle(termofuse, [&config] { Engine::Application::OpenUrl(config.eulaUrl); });
    // Calling an empty function would throw, so without saved games the command gets no
    // subscriber.
    if (showSavedGames) {
        Handle(savedGames, [showSavedGames, lifetime = Async::TokenOf(*this)] { showSavedGames(lifetime); });
    }
    Handle(helpdesk, [this, supportDesk] {
        // The parameters are collected at each tap and before the desk is shown, so a ticket
        // carries the current nickname and battery state.
        AddExtraParamsForTobelSupport(*supportDesk);
        supportDesk->Show();
    });

    const auto newTickets = [](IMetaModel& model) { return model.badges().support().GetTotalBadgeCounter(); };
    _supportBadge = Add(badgeViewModelFactory(OnMetaChange(_meta, newTickets), true));

    _musicToggle = Add(std::make_shared<SettingsMenuToggleViewModel>(persistentSettings->music()));
    _soundToggle = Add(std::make_shared<SettingsMenuToggleViewModel>(persistentSettings->sound()));
    const Rx::Property<int> fps = persistentSettings->fps();
    // Only 30 counts as on. Since AddSwitch stores at once, opening the menu also normalizes the
    // setting: a stored 45 reads as off and is written back as 60.
    _fpsToggle = AddSwitch(fps.value() == SlowFrameRate,
                           [fps](bool isSlow) { fps.Set(isSlow ? SlowFrameRate : FullFrameRate); });
    // Without a preference the toggle stays null, which is how the view model says that there is
    // no choice.
    if (const std::optional<CcpaPreference> preference = publisher->ccpaPreference()) {
        _ccpaToggle = AddSwitch(preference == CcpaPreference::NotSharing, [publisher](bool optsOut) {
            publisher->SetCcpaPreference(optsOut ? CcpaPreference::NotSharing : CcpaPreference::Sharing);
        });
    }
}

Rx::Observable<std::string> SettingsMenuViewModel::playerName() const {
    return OnMetaChange(_meta, [](IMetaModel& model) { return model.player().nickname(); });
}

Rx::Observable<std::string> SettingsMenuViewModel::playerId() const {
    return OnMetaChange(_meta, [](IMetaModel& model) { return model.player().id(); });
}

Rx::Observable<bool> SettingsMenuViewModel::canChangeName() const {
    return OnMetaChange(_meta, [](IMetaModel& model) { return model.player().nicknameChangesRemaining() > 0; });
}

// The subscription ends with the menu, which is what lets the actions capture `this`.
void SettingsMenuViewModel::Handle(const Rx::Command<>& command, std::function<void()> action) {
    command.Subscribe(std::move(action)).AddTo(*this);
}

// The local flag may go out of scope, as the toggle and the subscription share its value. A press
// inverts it, and the subscription then passes the new state to `store`.
SettingsMenuViewModel::TogglePtr SettingsMenuViewModel::AddSwitch(bool isOn, std::function<void(bool)> store) {
    const Rx::Property<bool> flag(isOn);
    flag.Subscribe(std::move(store)).AddTo(*this);
    return Add(std::make_shared<SettingsMenuToggleViewModel>(flag));
}

void SettingsMenuViewModel::AddExtraParamsForTobelSupport(ITobelSupport& supportDesk) const {
    using Vyx::Platform::Information;
    ExtraParams members;
    AppendExtraParam(members, "PlayerId", _meta->player().id());
    AppendExtraParam(members, "NickName", _meta->player().nickname());
    AppendExtraParam(members, "BatteryLevel", Base::ToText(Engine::Device::batteryLevel()));
    AppendExtraParam(members, "BatteryStatus", Engine::ToString(Engine::Device::batteryStatus()));
    // Free space comes first, then the total: 10 of 64 reads "10 / 64".
    AppendExtraParam(members, "DeviceStorage",
                     Base::Format("{0} / {1}", Information::GetFileSystemFreeSize(), Information::GetFileSystemSize()));
    // The texts come from the server and the device, and may hold anything that a JSON string must escape.
    supportDesk.AddExtraParam(_json->Encode(members));
}

}  // namespace Qev::Qaz::UI::Meta
