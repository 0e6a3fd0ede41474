#pragma once

#include <memory>

#include "foundation/di/container.h"

namespace Qev::Jub::Meta::Model {
class IAdNetworkSdk;
class IPurchaseService;
}  // namespace Qev::Jub::Meta::Model

namespace Qev::Qaz {
class IAppAnalyticsSdk;
}

namespace Qev::Qaz::Meta {

class INotificationCenterSdk;

/// The SDKs of a phone. A desktop has none; each that is absent switches its feature off.
struct MetaPlatform {
    /// The platform's app analytics, which a desktop lacks.
    std::shared_ptr<IAppAnalyticsSdk> appAnalytics;
    std::shared_ptr<INotificationCenterSdk> notificationCenter;
    /// Without it, rewarded videos succeed at once.
    std::shared_ptr<Jub::Meta::Model::IAdNetworkSdk> adNetwork;
    std::shared_ptr<Jub::Meta::Model::IPurchaseService> purchases;
};

/// The composition root of the meta game: registers its services, flows and screens, and their reflected types.
/// The scopes opened from it get their start-up values from `MetaFactoryAsync`.
void RegisterMeta(Vyx::DI::IScopeConfiguration& meta, const MetaPlatform& platform);

}  // namespace Qev::Qaz::Meta
