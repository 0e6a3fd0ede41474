/*
 * Implements the SDK interfaces for a desktop by writing calls to the debug log through `Note` and
 * answering questions with fixed or local values. The age gate, consent and social callbacks run
 * before the call returns, because the callers wait for an answer; the support desk's error comes
 * through the frame loop. The consent flag in the preferences is the one piece of state that is
 * stored. The factories at the end hand the classes out as their interfaces.
 */
#include "services/sdk/desktop_sdks.h"

#include "engine/device/application.h"
#include "engine/device/device.h"
#include "engine/device/preferences.h"
#include "foundation/logging/logger.h"

namespace Qev::Qaz {
namespace {

using Text = const std::string&;

struct Logger : Diagnostics::StaticLogger<Logger> {
    [[maybe_unused]] static constexpr Diagnostics::LoggerNameAttribute loggerName{"Qev.Qaz.DesktopSdks"};
};

// Puts "Not sent: " before the filled pattern, so `TrackCustomEvent("start")` logs "Not sent:
// event start".
void Note(std::string_view pattern, const auto&... arguments) {
    LOG_DEBUG(Logger, "Not sent: " + Base::Format(pattern, arguments...));
}

template <class Parameters>
std::string Listed(const Parameters& parameters) {
    // Each pair brings its own leading space, so the patterns put the list right after the text
    // before it: an event "win" with level=3 reads "app event win level=3", and one without
    // parameters ends after its name.
    std::string text;
    for (const auto& [key, value] : parameters) text += Base::Format(" {0}={1}", key, value);
    return text;
}

class DesktopPublisherSdk final : public IPublisherSdk {
public:
    explicit DesktopPublisherSdk(bool hasCollector) : _hasCollector(hasCollector) {}

    // True although nothing is sent, so that `ZelkWrapper` does not skip its `Init` and `Login`
    // here.
    bool hasService() const override { return true; }
    // The callback is never called, so no server data arrives from here. The last text, where
    // `ZelkWrapper` passes its secret, stays out of the log.
    void Initialize(std::function<void(Text)>, Text appId, Text) override { Note("start of application {0}", appId); }
    void SetUserId(Text userId) override { Note("publisher user {0}", userId); }
    void TrackRegistration() override { Note("registration"); }
    void TrackLogin() override { Note("login"); }
    void TrackCustomEvent(Text name) override { Note("event {0}", name); }
    void AddMetric(Text code, int value, int, int) override { Note("metric {0} = {1}", code, value); }

    bool ShouldShowTrackingAuthorization() const override { return false; }
    void RequestTrackingAuthorization() override {}
    std::string platform() const override { return std::string(Engine::Application::PlatformName); }
    std::string model() const override { return Engine::Device::model(); }
    std::string country() const override {
        const std::string locale = Engine::Device::localeName();
        // "en_US" and "en-US" both have the separator at index 2, and the two characters after it
        // give "US". A locale without a separator, such as "en", gives an empty country.
        const std::size_t separator = locale.find_first_of("_-");
        return separator == std::string::npos ? "" : locale.substr(separator + 1, 2);
    }

    void SetUpAgeGate(Text, Text, const AgeGatePages&) override {}
    void ShowAgeGateIfNeeded(std::function<void(const std::optional<std::string>&)> completion) override {
        // `ZelkWrapper::ShowCoppa` takes the missing error as a passed gate.
        completion(std::nullopt);
    }

    void ShouldShowConsent(Text, bool, std::function<void(bool)> completion) override {
        // A refusal is stored as 0, the same value that stands for no answer yet, so the question
        // comes again until it is accepted. Without a collector the answer is no, whatever is
        // stored.
        completion(_hasCollector && Engine::Preferences::GetInt(ConsentKey) == 0);
    }
    void SetUserAcceptedAgreement(bool, bool accepted, int) override {
        Engine::Preferences::SetInt(ConsentKey, accepted ? 1 : 0);
        Engine::Preferences::Save();
    }

private:
    static constexpr auto ConsentKey = "consent_accepted";

    bool _hasCollector;
};

class DesktopCrashReportingSdk final : public ICrashReportingSdk {
public:
    // Available at once, so the wrapper's buffered calls are replayed into the log.
    Async::Task<int> CheckAndFixDependencies() override { return Async::FromResult(Available); }
    void SetUserIdentifier(Text identifier) override { Note("crash user {0}", identifier); }
    void SetKeyValue(Text key, Text value) override { Note("crash key {0} = {1}", key, value); }
    void Log(Text message) override { Note("crash log {0}", message); }
    void LogException(const std::exception_ptr& error) override { Note("crash {0}", Base::Describe(error)); }
};

class DesktopSocialSdk final : public ISocialSdk {
public:
    void Initialize(std::function<void()> completion) override {
        // Set before the callback, which may ask `isInitialized`.
        _isInitialized = true;
        completion();
    }
    bool isInitialized() const override { return _isInitialized; }
    bool isLoggedIn() const override { return false; }
    std::optional<std::string> appId() const override { return std::nullopt; }
    void LogInWithReadPermissions() override { Note("social login"); }
    void LogOut() override {}
    void ActivateApp() override { Note("social activation"); }
    void Set(Switch, bool) override {}
    void LogAppEvent(Text name, std::optional<float> valueToSum, const SocialParameters& parameters) override {
        Note("social event {0} {1}{2}", name, valueToSum, Listed(parameters));
    }
    void LogPurchase(float amount, Text currency, const SocialParameters& parameters) override {
        Note("social purchase {0} {1}{2}", amount, currency, Listed(parameters));
    }

private:
    bool _isInitialized = false;
};

class DesktopSupportDeskSdk final : public ISupportDeskSdk {
public:
    // Only the error message is kept, because `Show` does nothing but fail with it.
    void SetTexts(const SupportDeskTexts& texts) override { _errorMessage = texts.errorMessage; }
    void Show() override {
        // Posted and not raised here, so that `Show` returns before the error arrives. The message
        // is copied now, and a later `SetTexts` does not change it.
        Base::FrameLoop::Current().Post([failed = onError, message = _errorMessage] { failed.OnNext(message); });
    }
    void CheckTickets() override {}
    void AddExtraParam(Text json) override { Note("support parameter {0}", json); }

private:
    std::string _errorMessage;
};

class DesktopAppAnalyticsSdk final : public IAppAnalyticsSdk {
public:
    void SetCollectionEnabled(bool isEnabled) override { Note("app analytics collection {0}", isEnabled); }
    void SetUserId(Text userId) override { Note("app analytics user {0}", userId); }
    void LogEvent(Text name, const Parameters& parameters) override {
        Note("app event {0}{1}", name, Listed(parameters));
    }
};

}  // namespace

std::shared_ptr<IPublisherSdk> MakeDesktopPublisherSdk(const std::string& collectorUrl) {
    // Only whether there is an address matters; the address itself is not kept.
    return std::make_shared<DesktopPublisherSdk>(!collectorUrl.empty());
}

std::shared_ptr<ICrashReportingSdk> MakeDesktopCrashReportingSdk() {
    return std::make_shared<DesktopCrashReportingSdk>();
}

std::shared_ptr<ISocialSdk> MakeDesktopSocialSdk() { return std::make_shared<DesktopSocialSdk>(); }

std::shared_ptr<ISupportDeskSdk> MakeDesktopSupportDeskSdk() { return std::make_shared<DesktopSupportDeskSdk>(); }

std::shared_ptr<IAppAnalyticsSdk> MakeDesktopAppAnalyticsSdk() { return std::make_shared<DesktopAppAnalyticsSdk>(); }

}  // namespace Qev::Qaz
