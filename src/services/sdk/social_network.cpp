/*
 * Forwards logins, purchases and app events to the social SDK, but only while that reports itself
 * initialized; earlier calls are dropped, not queued. Init starts the SDK, whose completion sets
 * the collection switches and activates the app. From construction on, each pause or resume of the
 * application goes through the same check.
 */
#include "services/sdk/social_network.h"

#include "engine/device/application.h"

namespace Qev::Qaz {
namespace {

using enum ISocialSdk::Switch;

void FinishInitialization(ISocialSdk& sdk) {
    sdk.Set(AdvertiserIdCollection, true);
    sdk.Set(AutoLogAppEvents, false);
    sdk.Set(AdvertiserTracking, true);
    sdk.ActivateApp();
    sdk.LogAppEvent(SocialNames::SdkInitialized, std::nullopt, {});
    sdk.Set(BridgeDebugOutput, false);
}

}  // namespace

SocialNetworkWrapper::SocialNetworkWrapper(std::shared_ptr<ISocialSdk> sdk) : _sdk(std::move(sdk)) {
    Engine::Application::OnPause([this](bool isPaused) { OnPause(isPaused); }).AddTo(*this);
}

void SocialNetworkWrapper::Init() {
    if (IsInitialized()) return;
    // The callback holds only a weak reference, so it cannot keep the SDK alive, and a completion
    // after the SDK's release does nothing.
    _sdk->Initialize([weak = std::weak_ptr(_sdk)] {
        if (const auto sdk = weak.lock()) FinishInitialization(*sdk);
    });
    _sdk->Set(BridgeDebugOutput, false);
}

void SocialNetworkWrapper::OnPause(bool isPaused) {
    // Only a resume activates the app, while both directions log an event; LogAppEvent makes its
    // own check for initialization.
    if (IsInitialized() && !isPaused) _sdk->ActivateApp();
    LogAppEvent(isPaused ? SocialNames::DeactivatedApp : SocialNames::ActivatedApp);
}

void SocialNetworkWrapper::Login() {
    if (IsInitialized() && !IsLoggedIn()) _sdk->LogInWithReadPermissions();
}

void SocialNetworkWrapper::Logout() {
    if (IsInitialized() && IsLoggedIn()) _sdk->LogOut();
}

void SocialNetworkWrapper::LogAppEvent(const std::string& eventName, std::optional<float> valueToSum,
                                       const SocialParameters& parameters) {
    if (IsInitialized()) _sdk->LogAppEvent(eventName, valueToSum, parameters);
}

void SocialNetworkWrapper::LogPurchase(float amount, const std::string& currency, const SocialParameters& parameters) {
    if (IsInitialized()) _sdk->LogPurchase(amount, currency, parameters);
}

void SocialNetworkWrapper::LogCreditSpends(float amount, const std::string& currencyID, const std::string& serviceID) {
    // The amount 5 with "gold" and "shop" logs spent_credits with the sum 5, currency gold and
    // content type shop.
    LogAppEvent(SocialNames::SpentCredits, amount,
                {{SocialNames::Currency, currencyID}, {SocialNames::ContentType, serviceID}});
}

}  // namespace Qev::Qaz
