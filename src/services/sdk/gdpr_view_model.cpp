/*
 * Wires the consent dialog's buttons: `ok` closes the dialog and then completes `accepted` with
 * true, and the two link buttons open the addresses from the settings asset.
 */
#include "services/sdk/gdpr_view_model.h"

#include "engine/device/application.h"
#include "foundation/resources/resource_manager.h"

namespace Qev::Qaz {

GDPRViewModel::GDPRViewModel(const Async::CompletionSource<bool>& accepted) {
    close.AddTo(*this);
    closed.AddTo(*this);
    ok.AddTo(*this)
        .Subscribe([close = close, accepted] {
            close.Execute();
            accepted.TrySetResult(true);
        })
        .AddTo(*this);

    const auto settings = ResourceManager::LoadAsset<GDPRSettings>("GDPRSettings");
    // Without the asset the link buttons do nothing, but `ok` is already wired above.
    if (!settings) return;
    Link(buttonPrivacyPolicy, settings->urlPrivacyPolicy);
    Link(buttonTermOfUse, settings->urlTermOfUse);
}

void GDPRViewModel::Link(const Rx::Command<>& button, std::string url) {
    if (!url.empty()) button.Subscribe([url = std::move(url)] { Engine::Application::OpenUrl(url); }).AddTo(*this);
}

}  // namespace Qev::Qaz
