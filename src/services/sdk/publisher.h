#pragma once

// The game's wrappers of the publisher's services.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/async/task.h"
#include "base/rx/subject.h"
#include "services/sdk/publisher_sdk.h"

namespace Qev::Qaz {

/// The age gate, the publisher login and its tracking.
class IZelk {
public:
    virtual ~IZelk() = default;

    virtual const std::string& appId() const = 0;
    virtual const std::string& secret() const = 0;
    /// That of the last login.
    virtual const std::optional<std::string>& userId() const = 0;
    virtual Rx::Observable<std::string> serverData() const = 0;

    virtual void Init() = 0;
    /// Asks for tracking authorization where the system wants that.
    virtual void CheckIDFA() = 0;
    virtual void Login(const std::string& playerId, const std::string& abTestVariant) = 0;
    /// Runs the age gate if it is needed. False if that ended in an error.
    virtual Async::Task<bool> ShowCoppa() = 0;
    virtual void AddMetric(const std::string& code) = 0;
    /// Nothing where the player has no such choice to make.
    virtual std::optional<CcpaPreference> ccpaPreference() const = 0;
    virtual void SetCcpaPreference(CcpaPreference preference) = 0;
};

class ZelkWrapper final : public IZelk, public virtual Base::IDisposable {
public:
    ZelkWrapper(std::shared_ptr<IPublisherSdk> sdk, std::string appId, std::string secret);

    const std::string& appId() const override { return _appId; }
    const std::string& secret() const override { return _secret; }
    void SetAppId(std::string appId) { _appId = std::move(appId); }
    void SetSecret(std::string secret) { _secret = std::move(secret); }
    const std::optional<std::string>& userId() const override { return _userId; }
    Rx::Observable<std::string> serverData() const override { return _serverData; }
    /// Whether the user has never logged in on this device. Throws without a user.
    bool isFirstStart() const;

    void Init() override;
    void CheckIDFA() override;
    void Login(const std::string& playerId, const std::string& abTestVariant) override;
    Async::Task<bool> ShowCoppa() override;
    void AddMetric(const std::string& code) override;
    std::optional<CcpaPreference> ccpaPreference() const override { return _sdk->ccpaPreference(); }
    void SetCcpaPreference(CcpaPreference preference) override { _sdk->SetCcpaPreference(preference); }
    void Dispose() override { _serverData.Dispose(); }

private:
    std::string FirstStartKey() const;

    std::shared_ptr<IPublisherSdk> _sdk;
    std::string _appId;
    std::string _secret;
    std::optional<std::string> _userId;
    Rx::Subject<std::string> _serverData;
};

/// Shows the game's consent dialog; true when the player accepted.
struct ShowGDPRConfirmDialog : std::function<Async::Task<bool>()> {
    using function::function;
};

/// The consent check.
class IGdpr {
public:
    virtual ~IGdpr() = default;
    /// False if the player refused.
    virtual Async::Task<bool> Check() = 0;
};

class GdprWrapper final : public IGdpr {
public:
    GdprWrapper(std::shared_ptr<IPublisherSdk> sdk, std::string appId, ShowGDPRConfirmDialog showGDPRConfirmDialog);

    /// Throws at once for an application id that is no number. If the dialog fails, the error goes to the
    /// unhandled-exception hook, so that the player sees it, and the task stays pending.
    Async::Task<bool> Check() override;
    Async::Task<bool> ShowGdpr() const { return _showGDPRConfirmDialog(); }

private:
    std::shared_ptr<IPublisherSdk> _sdk;
    std::string _appId;
    ShowGDPRConfirmDialog _showGDPRConfirmDialog;
};

/// The device as the publisher's services see it.
class IDevice {
public:
    virtual ~IDevice() = default;
    virtual std::string GetCountry() const = 0;
    virtual std::string GetPlatform() const = 0;
    virtual std::string GetModel() const = 0;
};

class Device final : public IDevice {
public:
    explicit Device(std::shared_ptr<IPublisherSdk> sdk) : _sdk(std::move(sdk)) {}

    std::string GetCountry() const override { return _sdk->country(); }
    std::string GetPlatform() const override { return _sdk->platform(); }
    std::string GetModel() const override { return _sdk->model(); }

private:
    std::shared_ptr<IPublisherSdk> _sdk;
};

}  // namespace Qev::Qaz
