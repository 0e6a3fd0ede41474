#pragma once

// What the root composition builds the online backend from. Each takes the environment of the meta load.

#include <functional>
#include <memory>

#include "backend/transport/authenticator.h"
#include "backend/transport/messenger.h"
#include "meta/flow/support/startup_sources.h"

namespace Qev::Qaz {

/// The online protocol, with its own messenger and authenticator.
struct JovServerProtocolFactory
    : std::function<std::shared_ptr<Jub::Meta::Protocol::IServerProtocol>(const Meta::EnvironmentState&)> {
    using function::function;
};

/// Shows the maintenance dialog of the environment, when the server says that it is in maintenance.
struct JovMaintenanceHandler : std::function<void(const Meta::EnvironmentState&)> {
    using function::function;
};

struct JovAuthenticatorFactory
    : std::function<std::shared_ptr<NewTransport::IJovAuthenticator>(const Meta::EnvironmentState&)> {
    using function::function;
};

struct JovMessengerFactory
    : std::function<std::shared_ptr<NewTransport::IJovMessenger>(const Meta::EnvironmentState&)> {
    using function::function;
};

}  // namespace Qev::Qaz
