/*
 * Supplies the texts of the about and licence pages and listens for the corner combination. The
 * four corner commands all lead to SecretTap, which keeps its progress in one index and calls the
 * opener after the last right tap.
 */
#include "meta/screens/settings/info_pages.h"

#include "core/helpers.h"
#include "engine/device/application.h"

namespace Qev::Qaz::UI::Meta {

using Engine::Application;

AboutPopupViewModel::AboutPopupViewModel(ShowSecretDialog showSecretDialog)
    : _showSecretDialog(std::move(showSecretDialog)) {
    const auto listen = [this](const Rx::Command<>& button, Corner corner) {
        button.Subscribe([this, corner] { SecretTap(corner); }).AddTo(*this);
    };
    listen(secretLU, Corner::LeftUp);
    listen(secretLD, Corner::LeftDown);
    listen(secretRU, Corner::RightUp);
    listen(secretRD, Corner::RightDown);
}

std::string AboutPopupViewModel::version() const { return std::string(Application::Version); }
std::string AboutPopupViewModel::engineVersion() const { return std::string(Application::EngineVersion); }

void AboutPopupViewModel::SecretTap(Corner corner) {
    // A wrong tap starts over and is then tested as a first tap. After LeftUp and RightUp, another
    // LeftUp leaves the index at 1, not 0.
    if (corner != SecretCombination[_secretIndex]) _secretIndex = 0;
    if (corner != SecretCombination[_secretIndex] || ++_secretIndex < SecretCombination.size()) return;

    // Reset before opening, so the diagnostics need the whole combination again.
    _secretIndex = 0;
    // The diagnostics go with this page, and with it with the menu and the game that opened them.
    if (_showSecretDialog) _showSecretDialog(Async::TokenOf(*this));
}

LicensePopupViewModel::LicensePopupViewModel(const std::shared_ptr<ILocalization>& localization) {
    // Filled in once, at construction, for the platform the game runs on.
    _content = StringReplacementExtensions::Template(
        localization->GetString(ContentIdFor(Application::PlatformName)),
        {{"version", std::string(Application::Version)}, {"engineVersion", std::string(Application::EngineVersion)}});
}

const LocalizedStringId& LicensePopupViewModel::ContentIdFor(std::string_view platformName) {
    return platformName == "Android" ? LID_LICENCE_CONTENT_ANDROID : LID_LICENCE_CONTENT_IOS;
}

}  // namespace Qev::Qaz::UI::Meta
