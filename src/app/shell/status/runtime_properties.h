#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/rx/rx.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"

enum class ServerProtocolType { Offline, Jov };

/// The asset that steers the start-up.
class RuntimeGameProperties final : public Engine::Asset {
public:
    /// The resource that the game starts with.
    static constexpr auto DeviceEmbedded = "RuntimeGameProperties_DeviceEmbedded";

    /// Where the environment is fetched from. Empty means the embedded one, and no server.
    std::string baseUrl;
    /// The embedded environment, as JSON text.
    std::string environmentJson;
    ServerProtocolType serverProtocolType = ServerProtocolType::Offline;
    /// The resource path of a binary content database. Empty means that it is downloaded.
    std::string referenceXml;
    /// A decimal integer.
    std::string zelkAppId = "0";
    std::string zelkSecret;
    std::string adNetworkKey;
    std::string zelkAnalyticUrl;

    /// False for a game that plays offline from what it carries: then no trouble of the network can concern it.
    bool reachesServers() const {
        return serverProtocolType != ServerProtocolType::Offline || !baseUrl.empty() || referenceXml.empty();
    }
};

namespace Qev::Qaz {

/// Lets a tester pick one of several sets of properties, and picks the usual one if nobody asks within two seconds.
class RuntimeGamePropertiesSelectorView final : public Engine::Component {
public:
    using Properties = std::shared_ptr<RuntimeGameProperties>;

    std::vector<Properties> runtimeGamePropertiesList;

    Rx::Observable<Properties> onSelect() const { return _onSelect; }

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Draw();

    Rx::Subject<Properties> _onSelect;
    bool _visible = false;
    float _autoFold = 2;
};

}  // namespace Qev::Qaz
