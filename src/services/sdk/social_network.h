/*
 * Separates the game from the social platform: callers use one interface, behind which a wrapper
 * passes the calls to an SDK adapter and a second implementation does nothing. The wrapper keeps
 * no login or initialization state of its own but asks the adapter each time. Until the adapter
 * reports itself initialized, the wrapper drops logins, events and purchases.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/collections.h"
#include "base/reflection/value.h"
#include "foundation/di/with_composite_disposable.h"

namespace Qev::Qaz {

using SocialParameters = Base::Map<std::string, Base::Value>;

/// The social SDK's standard event and parameter names.
namespace SocialNames {
inline constexpr auto ActivatedApp = "activate_app";
inline constexpr auto DeactivatedApp = "deactivate_app";
inline constexpr auto SdkInitialized = "sdk_initialized";
inline constexpr auto SpentCredits = "spent_credits";
inline constexpr auto ContentId = "content_id";
inline constexpr auto ContentType = "content_type";
inline constexpr auto Currency = "currency";
inline constexpr auto NumItems = "num_items";
}  // namespace SocialNames

/// What the game needs of a social platform.
class ISocialSdk {
public:
    // SocialNetworkWrapper turns the two advertiser switches on and AutoLogAppEvents off when
    // initialization completes. It turns BridgeDebugOutput off twice, right after the call of
    // Initialize and again at the end of the completion.
    enum class Switch { AdvertiserIdCollection, AutoLogAppEvents, AdvertiserTracking, BridgeDebugOutput };

    virtual ~ISocialSdk() = default;
    // The wrapper sets its switches and makes the first activation in the completion, so an
    // adapter that does not call it leaves those steps undone.
    virtual void Initialize(std::function<void()> completion) = 0;
    virtual bool isInitialized() const = 0;
    virtual bool isLoggedIn() const = 0;
    virtual std::optional<std::string> appId() const = 0;
    virtual void LogInWithReadPermissions() = 0;
    virtual void LogOut() = 0;
    virtual void ActivateApp() = 0;
    virtual void Set(Switch which, bool isOn) = 0;
    virtual void LogAppEvent(const std::string& name, std::optional<float> valueToSum, const SocialParameters&) = 0;
    virtual void LogPurchase(float amount, const std::string& currency, const SocialParameters&) = 0;
};

/// The social login and its app events. Events before initialization are dropped.
class ISocialNetwork {
public:
    virtual ~ISocialNetwork() = default;
    virtual void Init() = 0;
    virtual void Login() = 0;
    virtual void Logout() = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual std::optional<std::string> AppId() const = 0;
    virtual void LogAppEvent(const std::string& eventName, std::optional<float> valueToSum = std::nullopt,
                             const SocialParameters& parameters = {}) = 0;
    virtual void LogPurchase(float amount, const std::string& currency, const SocialParameters& parameters) = 0;
    virtual void LogCreditSpends(float amount, const std::string& currencyID, const std::string& serviceID) = 0;
};

// Subscribes to application pauses with a callback that captures this, so the subscription is tied
// to the composite disposable and has to end before the object does.
class SocialNetworkWrapper final : public WithCompositeDisposable, public ISocialNetwork {
public:
    explicit SocialNetworkWrapper(std::shared_ptr<ISocialSdk> sdk);

    void Init() override;
    void Login() override;
    void Logout() override;
    bool IsInitialized() const override { return _sdk->isInitialized(); }
    bool IsLoggedIn() const override { return _sdk->isLoggedIn(); }
    std::optional<std::string> AppId() const override { return _sdk->appId(); }
    // Default arguments follow the static type of the call, not the override that runs, so they
    // are repeated here and must match those of ISocialNetwork.
    void LogAppEvent(const std::string& eventName, std::optional<float> valueToSum = std::nullopt,
                     const SocialParameters& parameters = {}) override;
    void LogPurchase(float amount, const std::string& currency, const SocialParameters& parameters) override;
    void LogCreditSpends(float amount, const std::string& currencyID, const std::string& serviceID) override;

private:
    // Runs from the subscription made in the constructor, hence possibly before Init; the
    // initialization checks then make it do nothing.
    void OnPause(bool isPaused);

    // Must not be null, since each call goes through it. Init hands a weak pointer to it to the
    // completion.
    std::shared_ptr<ISocialSdk> _sdk;
};

/// For platforms without the social SDK.
class SocialNetworkWrapper_Mock final : public ISocialNetwork {
public:
    void Init() override {}
    void Login() override {}
    void Logout() override {}
    // Stays false even after Init, so callers must not wait for it to turn true.
    bool IsInitialized() const override { return false; }
    bool IsLoggedIn() const override { return false; }
    std::optional<std::string> AppId() const override { return std::nullopt; }
    void LogAppEvent(const std::string&, std::optional<float>, const SocialParameters&) override {}
    void LogPurchase(float, const std::string&, const SocialParameters&) override {}
    void LogCreditSpends(float, const std::string&, const std::string&) override {}
};

}  // namespace Qev::Qaz
