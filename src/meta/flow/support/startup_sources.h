#pragma once

// What the meta game's loading reads but does not make. The application's root chooses what stands behind each.

#include <functional>
#include <memory>
#include <string>

#include "backend/protocol/server_protocol.h"
#include "base/async/task.h"

namespace Qev::JSON {
class IJSON;
}

namespace Qev::Qaz::Meta {

using Jub::Meta::Protocol::ABTestingMap;
using Jub::Meta::Protocol::AsyncReferenceFactory;

/// The backend's state and addresses, as its environment file gives them.
struct EnvironmentState {
    bool maintenance = false;
    bool forcedUpdate = false;
    std::string message;
    std::string forcedUpdateIOSUrl;
    std::string forcedUpdateAndroidUrl;
    std::string gameId;
    std::string jovUrl;
    std::string jovId;
    std::string notificationServiceUrl;
    int32_t notificationServiceRetryIntervalSeconds = 0;
    /// Logged errors whose stack contains this text, taken literally, are ignored.
    std::string regexpIgnoreExceptions;
    bool ignoreZelkIdfa = false;

    static EnvironmentState FromJson(JSON::IJSON& json, const std::string& text);
};

struct AsyncEnvironmentStateFactory : std::function<Async::Task<EnvironmentState>()> {
    using function::function;
};

/// Makes a protocol that is not yet authenticated.
struct ServerProtocolFactory
    : std::function<std::shared_ptr<Jub::Meta::Protocol::IServerProtocol>(const EnvironmentState&)> {
    using function::function;
};

/// Ends when the downloadable content of the variant is ready.
struct AsyncDownloadableContentChecker : std::function<Async::Task<>(ABTestingMap)> {
    using function::function;
};

/// Fetches the environment file.
class OnlineEnvironmentStateFactory {
public:
    OnlineEnvironmentStateFactory(const std::string& baseUrl, const std::string& fileName,
                                  std::shared_ptr<JSON::IJSON> json);

    /// A server that cannot be reached or falls silent is a `TimeoutException`, whose inner error names the cause. A
    /// refused certificate or redirect and an answer larger than a MiB fail with their own `NetworkException`. An
    /// error status fails too, unless its body announces maintenance or a forced update.
    Async::Task<EnvironmentState> Create() const;

private:
    std::string _url;
    std::shared_ptr<JSON::IJSON> _json;
};

/// Chooses a player's A/B variant for the offline protocol, from a file of variants.
class OfflineABTestingStateFactory {
public:
    /// With an empty base URL there is one built-in variant.
    OfflineABTestingStateFactory(const std::string& baseUrl, const std::string& fileName);

    /// The device preference "ABTestingIndex" overrides the choice. A variant that is not there gives an empty map.
    Async::Task<ABTestingMap> Fetch(const std::string& playerId) const;

private:
    std::string _url;
};

}  // namespace Qev::Qaz::Meta
