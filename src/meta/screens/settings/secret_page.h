#pragma once

#include "meta/flow/support/startup_sources.h"
#include "meta/screens/items/names.h"

namespace Qev::Qaz {
class ISocialNetwork;
class IZelk;
}  // namespace Qev::Qaz

namespace Qev::Qaz::UI::Meta {

/// Lists facts about the build, the server and the device, for support and testing. The studio's own keys are masked.
class SecretPageViewModel final : public RootDialogViewModel {
public:
    struct Sources {
        Qaz::Meta::EnvironmentState environment;
        std::shared_ptr<IZelk> zelk;
        std::shared_ptr<Jub::Meta::Protocol::IServerProtocol> protocol;
        std::shared_ptr<const IReference> reference;
        std::shared_ptr<IPurchaseService> purchases;
        std::shared_ptr<Jub::Meta::Protocol::IServerInfo> serverInfo;
        std::shared_ptr<ISocialNetwork> socialNetwork;
        std::string adNetworkKey;
    };

    explicit SecretPageViewModel(Sources sources);

    /// Rich text; empty until the backend has named the player's test groups.
    Rx::ReadOnlyProperty<std::string> textSecret() const { return _page->textSecret; }

private:
    /// What the text is built from. The platform's late answer holds it weakly.
    struct Page {
        Sources sources;
        std::string abTesting;
        std::string idfa;
        Rx::Property<std::string> textSecret;

        void Rebuild() const;
    };

    /// Ends with the dialog, whose page the answer would fill.
    static Async::Task<> Fetch(std::shared_ptr<Page> page, Async::CancellationToken lifetime);

    std::shared_ptr<Page> _page;
};

}  // namespace Qev::Qaz::UI::Meta
