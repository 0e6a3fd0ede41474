#pragma once

// What stands in for the platform SDKs on a desktop. None of them uses the network: events go to the debug log.

#include <memory>

#include "services/sdk/app_analytics_sdk.h"
#include "services/sdk/crash_reporter.h"
#include "services/sdk/publisher_sdk.h"
#include "services/sdk/social_network.h"
#include "services/sdk/support_desk.h"

namespace Qev::Qaz {

/// It never needs an age gate. Consent is needed only while there is a collector to send to, until it has been given.
std::shared_ptr<IPublisherSdk> MakeDesktopPublisherSdk(const std::string& collectorUrl);
std::shared_ptr<ICrashReportingSdk> MakeDesktopCrashReportingSdk();
/// Nobody is ever logged in.
std::shared_ptr<ISocialSdk> MakeDesktopSocialSdk();
/// Its dialog fails in the next frame, and there are never tickets.
std::shared_ptr<ISupportDeskSdk> MakeDesktopSupportDeskSdk();
std::shared_ptr<IAppAnalyticsSdk> MakeDesktopAppAnalyticsSdk();

}  // namespace Qev::Qaz
