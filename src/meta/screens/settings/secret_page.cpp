/*
 * Builds a page of diagnostic text from the game, the services and the platform. The constructor
 * starts a fetch, which waits for the player's test groups, asks the platform for the advertising
 * identifier, and then writes the text without waiting for that answer. When the identifier comes,
 * the text is built once more. Both steps work on a shared page object rather than on the view
 * model, so a late answer finds either a live page or none.
 */
#include "meta/screens/settings/secret_page.h"

#include "backend/protocol/server_info.h"
#include "backend/protocol/server_protocol.h"
#include "engine/device/application.h"
#include "engine/device/device.h"
#include "engine/device/preferences.h"
#include "engine/render/graphics.h"
#include "foundation/platform/platform.h"
#include "services/sdk/build_info.h"
#include "services/sdk/publisher.h"
#include "services/sdk/social_network.h"

namespace Qev::Qaz::UI::Meta {
namespace {

using Engine::Application;
using Sources = SecretPageViewModel::Sources;

/// Lines of a label and its value, which are followed by an empty line.
using Paragraph = std::vector<std::pair<std::string_view, std::string>>;

/// Shows that there is a secret, and nothing of it.
std::string Masked(const std::string& secret) { return secret.empty() ? "" : "********"; }

/// The login id signs the player in on its own, so whoever reads it could play as him; its last four characters are
/// enough for support to tell one device from another.
std::string MaskedButTheEnd(const std::string& credential) {
    constexpr size_t shown = 4;
    // Up to eight characters nothing is revealed, as four would be half of the value or more. From
    // nine on the end is shown: "abcdefghi" becomes "********fghi", with five characters hidden.
    // The mask has a fixed width, so it does not give the length away.
    if (credential.size() <= 2 * shown) return Masked(credential);
    return Masked(credential) + credential.substr(credential.size() - shown);
}
std::string Text(bool flag) { return Base::ToText(flag); }

// Each inner list is a paragraph, and a pair with an empty value is its heading. The labels are
// held as string views, so they have to be literals or other text that outlives the paragraphs.
std::vector<Paragraph> GameFacts(const Sources& sources) {
    return {
        {{"<b>ENGINE VERSION:</b> ", std::string(Application::EngineVersion)}},
        {{"<b>REFERENCE ID:</b> ", sources.reference->id()}, {"<b>PLAYER ID:</b> ", sources.protocol->playerId()}},
        {{"<b>LOGIN ID:</b> ", MaskedButTheEnd(Engine::Preferences::GetString("TarvoLoginId"))}},
        {{"<b>BUILD INFO</b>", ""},
         {"  <b>BUILD TAG:</b> ", BuildInfo::buildTag()},
         {"  <b>BUNDLE ID:</b> ", std::string(Application::Identifier)},
         {"  <b>BUNDLE VERSION:</b> ", std::string(Application::Version)},
         {"  <b>BUILD VERSION:</b> ", BuildInfo::bundleVersion()}},
    };
}

std::vector<Paragraph> ServiceFacts(const Sources& sources) {
    std::string regions;
    for (const auto& region : sources.serverInfo->regions()) {
        // Each region starts with a line break, so the list begins on the line below its label.
        regions += "\n Name:" + region.name + "\n  Host:" + region.pingHost;
    }
    const IZelk& zelk = *sources.zelk;
    return {
        {{"<b>SERVER</b>", ""},
         {"  <b>JOV BUILD TAG:</b> ", sources.serverInfo->jovBuildTag()},
         {"  <b>GPS BUILD TAG:</b> ", sources.serverInfo->gpsBuildTag()},
         {"  <b>REGIONS:</b> ", regions}},
        {{"<b>AD NETWORK</b>", ""}, {"  <b>ID:</b> ", Masked(sources.adNetworkKey)}},
        {{"<b>TARVO</b>", ""},
         {"  <b>JOV ID:</b> ", sources.environment.jovId},
         {"  <b>EDGE URL:</b> ", sources.environment.jovUrl}},
        {{"<b>ZELK</b>", ""},
         {"  <b>APP ID:</b> ", zelk.appId()},
         {"  <b>CLIENT SECRET KEY:</b> ", Masked(zelk.secret())},
         {"  <b>USER ID:</b> ", zelk.userId().value_or("")}},
    };
}

std::vector<Paragraph> PlatformFacts(const Sources& sources, const std::string& idfa) {
    // Held by its interface, yet the type line below names the class behind it, which tells which
    // purchase service is in use.
    const IPurchaseService& bank = *sources.purchases;
    std::string products;
    for (const auto& product : bank.products()) products += "," + product.id + ":" + product.priceText;
    // The identifier is empty until the platform has answered, so the first text shows the label
    // alone.
    Paragraph identifiers{{"<b>IDFA:</b> ", idfa}};
    // The vendor identifier is added only on mobile platforms other than Android; elsewhere its
    // line is missing rather than empty.
    if (Application::IsMobilePlatform && Application::PlatformName != "Android") {
        identifiers.emplace_back("<b>IDFV:</b> ", Vyx::Platform::Information::identifierForVendor());
    }
    return {
        {{"<b>SYSTEM INFO</b>", ""},
         {"  <b>DEVICE TYPE:</b> ", Engine::Graphics::deviceType()},
         {"  <b>DEVICE NAME:</b> ", Engine::Graphics::deviceVersion()},
         {"  <b>MULTITHREADING RENDERING:</b> ", Text(Engine::Graphics::IsMultithreaded)},
         // The device skins nothing, and can tell nothing of it; the threading flag stands in for it.
         {"  <b>GPU SKINNING:</b> ", Text(Engine::Graphics::IsMultithreaded)}},
        {{"<b>BANK</b>", ""},
         {"  <b>TYPE:</b> ", Base::RuntimeTypeOf(bank).fullName()},
         {"  <b>AVAILABLE:</b> ", Text(bank.isAvailable())},
         {"  <b>IS LOADING PRODUCTS:</b> ", Text(bank.isLoadingProducts())},
         {"  <b>PRODUCTS:</b> ", products}},
        identifiers,
        {{"<b>SOCIAL NETWORK</b>", ""}, {"  <b>APP ID:</b> ", sources.socialNetwork->AppId().value_or("")}},
    };
}

std::string GetInfoString(const Sources& sources, const std::string& idfa) {
    std::string text;
    // The groups are built from left to right, which is also their order on the page.
    for (const auto& facts : {GameFacts(sources), ServiceFacts(sources), PlatformFacts(sources, idfa)}) {
        for (const Paragraph& paragraph : facts) {
            for (const auto& [label, value] : paragraph) text.append(label).append(value).append("\n");
            text += "\n";
        }
    }
    return text;
}

// The heading is written even when the player is in no test group.
std::string AbTestingText(const Jub::Meta::Protocol::ABTestingMap& groups) {
    std::string text = "<b>AB TESTING</b>\n";
    for (const auto& [test, variant] : groups) text += "  <b>" + test + ":</b> " + variant + "\n";
    return text;
}

}  // namespace

// Asks every source again instead of patching the old text, so a second build also picks up what
// has changed since, such as whether products are still loading.
void SecretPageViewModel::Page::Rebuild() const {
    textSecret.SetAndForceNotify(GetInfoString(sources, idfa) + abTesting);
}

SecretPageViewModel::SecretPageViewModel(Sources sources)
    : _page(std::make_shared<Page>(Page{.sources = std::move(sources)})) {
    // Only the page and a token are passed on. The fetch is static and never touches the view
    // model, which may be gone before it ends.
    Fetch(_page, Async::TokenOf(*this)).Forget();
}

Async::Task<> SecretPageViewModel::Fetch(std::shared_ptr<Page> page, Async::CancellationToken lifetime) {
    // The groups are stored before the identifier is requested, so that whichever rebuild comes
    // first already includes them.
    page->abTesting =
        AbTestingText(co_await Async::WithCancellation(page->sources.protocol->ABTestingResolve(), lifetime));
    // The answer may come before or after the rebuild below. An early one is kept in the page and
    // read again there; a late one replaces the text already shown.
    Engine::Device::RequestAdvertisingIdentifier([weak = std::weak_ptr(page)](const std::string& id, bool) {
        const auto page = weak.lock();
        // The page is gone once neither the dialog nor the fetch holds it, and the answer is then
        // dropped.
        if (!page) return;
        page->idfa = id;
        page->Rebuild();
    });
    page->Rebuild();
}

}  // namespace Qev::Qaz::UI::Meta
