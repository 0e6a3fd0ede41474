#include "meta/screens/settings/secret_page.h"

#include "backend/protocol/server_info.h"
#include "backend/protocol/server_protocol.h"
#include "engine/device/application.h"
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

/// Lines of bold labels and their values.
class Report {
public:
    Report& Heading(std::string_view title) { return Append(Base::Format("<b>{0}</b>\n", title)); }
    Report& Fact(std::string_view label, std::string_view value) {
        return Append(Base::Format("<b>{0}:</b> {1}\n", label, value));
    }
    /// A fact under a heading.
    Report& Detail(std::string_view label, std::string_view value) { return Append("  ").Fact(label, value); }
    Report& Gap() { return Append("\n"); }

    const std::string& text() const { return _text; }

private:
    Report& Append(const std::string& text) {
        _text += text;
        return *this;
    }

    std::string _text;
};

/// Shows that there is a secret, and nothing of it.
std::string Masked(const std::string& secret) { return secret.empty() ? "" : "********"; }

void ReportGame(Report& report, const Sources& sources) {
    report.Fact("ENGINE VERSION", Application::EngineVersion).Gap();
    report.Fact("REFERENCE ID", sources.reference->id()).Fact("PLAYER ID", sources.protocol->playerId()).Gap();
    report.Fact("LOGIN ID", Masked(Engine::Preferences::GetString("TarvoLoginId"))).Gap();
    report.Heading("BUILD INFO")
        .Detail("BUILD TAG", BuildInfo::buildTag())
        .Detail("BUNDLE ID", Application::Identifier);
    report.Detail("BUNDLE VERSION", Application::Version).Detail("BUILD VERSION", BuildInfo::bundleVersion()).Gap();
}

void ReportServices(Report& report, const Sources& sources) {
    std::string regions;
    for (const auto& region : sources.serverInfo->regions()) {
        regions += "\n Name:" + region.name + "\n  Host:" + region.pingHost;
    }
    report.Heading("SERVER").Detail("JOV BUILD TAG", sources.serverInfo->jovBuildTag());
    report.Detail("GPS BUILD TAG", sources.serverInfo->gpsBuildTag()).Detail("REGIONS", regions).Gap();
    report.Heading("AD NETWORK").Detail("ID", Masked(sources.adNetworkKey)).Gap();
    report.Heading("TARVO").Detail("JOV ID", sources.environment.jovId);
    report.Detail("EDGE URL", sources.environment.jovUrl).Gap();
    report.Heading("ZELK").Detail("APP ID", sources.zelk->appId());
    report.Detail("CLIENT SECRET KEY", Masked(sources.zelk->secret()));
    report.Detail("USER ID", sources.zelk->userId().value_or("")).Gap();
}

void ReportPlatform(Report& report, const Sources& sources) {
    report.Heading("SYSTEM INFO").Detail("DEVICE TYPE", Engine::Graphics::deviceName());
    report.Detail("DEVICE NAME", Engine::Graphics::deviceVersion());
    report.Detail("MULTITHREADING RENDERING", Base::ToText(false)).Detail("GPU SKINNING", Base::ToText(false)).Gap();

    const IPurchaseService& bank = *sources.purchases;
    std::string products;
    for (const auto& product : bank.products()) products += "," + product.id + ":" + product.priceText;
    report.Heading("BANK").Detail("TYPE", Base::RuntimeTypeOf(bank).fullName());
    report.Detail("AVAILABLE", Base::ToText(bank.isAvailable()));
    report.Detail("IS LOADING PRODUCTS", Base::ToText(bank.isLoadingProducts())).Detail("PRODUCTS", products).Gap();

    // A desktop has no advertising identifier.
    report.Fact("IDFA", "");
    if (Application::IsMobilePlatform && Application::PlatformName != "Android") {
        report.Fact("IDFV", Vyx::Platform::Information::identifierForVendor());
    }
    report.Gap().Heading("SOCIAL NETWORK").Detail("APP ID", sources.socialNetwork->AppId().value_or("")).Gap();
}

}  // namespace

SecretPageViewModel::SecretPageViewModel(Sources sources) { Fetch(std::move(sources), _textSecret).Forget(); }

Async::Task<> SecretPageViewModel::Fetch(Sources sources, Rx::Property<std::string> text) {
    const auto abTesting = co_await sources.protocol->ABTestingResolve();

    Report report;
    ReportGame(report, sources);
    ReportServices(report, sources);
    ReportPlatform(report, sources);
    report.Heading("AB TESTING");
    for (const auto& [test, variant] : abTesting) report.Detail(test, variant);
    text.SetAndForceNotify(report.text());
}

}  // namespace Qev::Qaz::UI::Meta
