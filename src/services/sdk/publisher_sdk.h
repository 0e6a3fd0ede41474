#pragma once

#include <functional>
#include <optional>
#include <string>

namespace Qev::Qaz {

/// Whether the player lets their data be shared.
enum class CcpaPreference { Sharing, NotSharing };

/// The application's own pages of the age gate.
struct AgeGatePages {
    std::string birthday;
    std::string check;
    std::string email;
    std::string restriction;
};

/// What the game needs of the publisher's services. Completions come on the main thread.
class IPublisherSdk {
public:
    virtual ~IPublisherSdk() = default;

    /// False where the services are not available; logins are then not tracked.
    virtual bool hasService() const = 0;
    virtual void Initialize(std::function<void(const std::string& json)> onServerData, const std::string& appId,
                            const std::string& secret) = 0;

    virtual void SetUserId(const std::string& userId) = 0;
    virtual void TrackRegistration() = 0;
    virtual void TrackLogin() = 0;
    virtual void TrackCustomEvent(const std::string& name) = 0;
    virtual void AddMetric(const std::string& code, int value, int level, int objectId) = 0;

    virtual bool ShouldShowTrackingAuthorization() const = 0;
    virtual void RequestTrackingAuthorization() = 0;
    virtual std::string country() const = 0;
    virtual std::string platform() const = 0;
    virtual std::string model() const = 0;

    virtual void SetUpAgeGate(const std::string& appId, const std::string& secret, const AgeGatePages& pages) = 0;
    virtual void ShowAgeGateIfNeeded(std::function<void(const std::optional<std::string>& error)> completion) = 0;

    virtual void ShouldShowConsent(const std::string& appId, bool euOnly, std::function<void(bool)> completion) = 0;
    virtual void SetUserAcceptedAgreement(bool advertising, bool accepted, int appId) = 0;

    /// Nothing where the player has no such choice to make.
    virtual std::optional<CcpaPreference> ccpaPreference() const { return std::nullopt; }
    virtual void SetCcpaPreference(CcpaPreference) {}
};

}  // namespace Qev::Qaz
