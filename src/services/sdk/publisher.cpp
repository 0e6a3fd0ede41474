/*
 * Puts login tracking, the age gate and the consent question on top of `IPublisherSdk`.
 * `ZelkWrapper` remembers the user at `Login` and keeps a first-start flag per user in the
 * preferences. The age gate and the consent check turn an SDK callback into a result to await,
 * through a `CompletionSource` whose copies share that result.
 */
#include "services/sdk/publisher.h"

#include "base/errors.h"
#include "base/numeric.h"
#include "engine/device/preferences.h"

namespace Qev::Qaz {
namespace {

// The parameters are taken by value, because the coroutine goes on after the callback that started
// it has returned. The SDK gets the answer before the waiting caller does.
Async::Task<> AskForConsent(std::shared_ptr<IPublisherSdk> sdk, ShowGDPRConfirmDialog showDialog, int appId,
                            Async::CompletionSource<bool> answer) {
    const bool accepted = co_await showDialog();
    sdk->SetUserAcceptedAgreement(false, accepted, appId);
    answer.TrySetResult(accepted);
}

}  // namespace

ZelkWrapper::ZelkWrapper(std::shared_ptr<IPublisherSdk> sdk, std::string appId, std::string secret)
    : _sdk(std::move(sdk)), _appId(std::move(appId)), _secret(std::move(secret)) {}

// Player "42" has the key "42_zelk_isFirstStart". Without a user id there is no key, so
// `isFirstStart` throws until `Login` has set one.
std::string ZelkWrapper::FirstStartKey() const {
    if (!_userId || _userId->empty()) throw Base::Exception("Wrong call order, should first setUserId");
    return *_userId + "_zelk_isFirstStart";
}

bool ZelkWrapper::isFirstStart() const { return Engine::Preferences::GetInt(FirstStartKey()) == 0; }

void ZelkWrapper::Init() {
    if (!_sdk->hasService()) return;
    _sdk->Initialize([serverData = _serverData](const std::string& json) { serverData.OnNext(json); }, _appId, _secret);
}

void ZelkWrapper::CheckIDFA() {
    if (_sdk->ShouldShowTrackingAuthorization()) _sdk->RequestTrackingAuthorization();
}

void ZelkWrapper::Login(const std::string& playerId, const std::string& abTestVariant) {
    if (!_sdk->hasService()) return;
    // Must come before `isFirstStart`, whose key is built from it.
    _userId = playerId;
    _sdk->SetUserId(playerId);
    if (isFirstStart()) {
        // From now on the flag reads 1, so the same player's next login skips the registration and
        // is tracked as a login alone.
        Engine::Preferences::SetInt(FirstStartKey(), 1);
        _sdk->TrackRegistration();
    }
    _sdk->TrackLogin();
    _sdk->TrackCustomEvent("JUB_abtest_" + abTestVariant);
}

Async::Task<bool> ZelkWrapper::ShowCoppa() {
    _sdk->SetUpAgeGate(_appId, _secret,
                       {.birthday = "custom_zelkcoppa_birthday.html",
                        .check = "custom_zelkcoppa_check.html",
                        .email = "custom_zelkcoppa_email.html",
                        .restriction = "custom_zelkcoppa_restrict.html"});
    const Async::CompletionSource<bool> passed;
    // The gate counts as passed when the callback brings no error.
    _sdk->ShowAgeGateIfNeeded([passed](const std::optional<std::string>& error) { passed.TrySetResult(!error); });
    co_return co_await passed.task();
}

void ZelkWrapper::AddMetric(const std::string& code) { _sdk->AddMetric(code, 1, 0, 0); }

GdprWrapper::GdprWrapper(std::shared_ptr<IPublisherSdk> sdk, std::string appId,
                         ShowGDPRConfirmDialog showGDPRConfirmDialog)
    : _sdk(std::move(sdk)), _appId(std::move(appId)), _showGDPRConfirmDialog(std::move(showGDPRConfirmDialog)) {}

Async::Task<bool> GdprWrapper::Check() {
    const int appId = Base::Parse<int32_t>(_appId);
    const Async::CompletionSource<bool> answer;
    _sdk->ShouldShowConsent(_appId, false, [sdk = _sdk, show = _showGDPRConfirmDialog, appId, answer](bool isNeeded) {
        if (isNeeded) return AskForConsent(sdk, show, appId, answer).Forget();
        // Consent that is not needed counts as given, and no dialog is shown.
        answer.TrySetResult(true);
    });
    return answer.task();
}

}  // namespace Qev::Qaz
