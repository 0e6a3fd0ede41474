/*
 * Puts the wrappers around the publisher, consent, crash, social and support SDKs through their
 * start, call order and failures. The fakes note calls that reach them and answer at once or when
 * a test completes a task or fires a stream, so a test can compare the notes with what it asked of
 * the wrapper. The fixture registers the SDK types before each test and offers a consent check
 * with a real view model behind its dialog. The desktop SDKs are tested through the same wrappers.
 */
#include <gmock/gmock.h>

#include "engine/device/application.h"
#include "engine/device/preferences.h"
#include "services/sdk/desktop_sdks.h"
#include "services/sdk/gdpr_view_model.h"
#include "services/sdk/publisher.h"
#include "services/sdk/registration.h"
#include "support/driver/shipped_text.h"
#include "support/views/view_fixture.h"

namespace {

using Testing::ShippedText;
using namespace Qev::Qaz;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;
using Calls = std::vector<std::string>;
using Text = const std::string&;

/// A publisher whose age gate fails, and who notes what is tracked.
struct Publisher final : IPublisherSdk {
    bool hasService() const override { return isAvailable; }
    void Initialize(std::function<void(Text)> onServerData, Text, Text) override { onServerData("{}"); }
    void SetUserId(Text) override {}
    void TrackRegistration() override { tracked.push_back("registration"); }
    void TrackLogin() override { tracked.push_back("login"); }
    void TrackCustomEvent(Text name) override { tracked.push_back(name); }
    void AddMetric(Text, int, int, int) override {}
    bool ShouldShowTrackingAuthorization() const override { return false; }
    void RequestTrackingAuthorization() override {}
    std::string country() const override { return {}; }
    std::string platform() const override { return {}; }
    std::string model() const override { return {}; }
    void SetUpAgeGate(Text, Text, const AgeGatePages&) override {}
    // A text handed to `done` is the failure case: ShowCoppa() then yields false.
    void ShowAgeGateIfNeeded(std::function<void(const std::optional<std::string>&)> done) override { done("closed"); }
    // Answering true sends GdprWrapper on to its dialog, which the test with the broken dialog
    // relies on.
    void ShouldShowConsent(Text, bool, std::function<void(bool)> done) override { done(true); }
    void SetUserAcceptedAgreement(bool, bool, int) override {}

    // While this is false, ZelkWrapper tracks no login and isFirstStart() throws.
    bool isAvailable = true;
    Calls tracked;
};

struct CrashSdk final : ICrashReportingSdk {
    Async::Task<int> CheckAndFixDependencies() override { return status.task(); }
    void SetUserIdentifier(Text id) override { calls.push_back("user " + id); }
    void SetKeyValue(Text key, Text value) override { calls.push_back(key + "=" + value); }
    void Log(Text message) override { calls.push_back(message); }
    void LogException(const std::exception_ptr& error) override { calls.push_back(Base::MessageOf(error)); }

    // Stays pending until a test sets a status, which keeps the reporter in the state between
    // Initialize() and the SDK's answer.
    Async::CompletionSource<int> status;
    Calls calls;
};

struct SocialSdk final : ISocialSdk {
    void Initialize(std::function<void()> completion) override {
        // Set before the completion runs, so that code called from it already sees an initialized
        // SDK.
        isReady = true;
        completion();
    }
    bool isInitialized() const override { return isReady; }
    bool isLoggedIn() const override { return false; }
    std::optional<std::string> appId() const override { return {}; }
    void LogInWithReadPermissions() override { calls.push_back("login"); }
    void LogOut() override { calls.push_back("logout"); }
    void ActivateApp() override { calls.push_back("activate"); }
    void Set(Switch, bool) override {}
    void LogAppEvent(Text name, std::optional<float>, const SocialParameters&) override { calls.push_back(name); }
    void LogPurchase(float, Text, const SocialParameters&) override { calls.push_back("purchase"); }

    bool isReady = false;
    Calls calls;
};

struct SupportSdk final : ISupportDeskSdk {
    void SetTexts(const SupportDeskTexts&) override {}
    void Show() override {}
    void CheckTickets() override { ++checks; }
    void AddExtraParam(Text) override {}

    int checks = 0;
};

class Sdks : public Testing::ViewTest {
protected:
    Sdks() { RegisterSdkTypes(); }

    // Builds a new wrapper and SDK on each call, so an answer can pass from one check to the next
    // only through stored state. The task stays open until the dialog's view model completes
    // `accepted`.
    Async::Task<bool> CheckConsent(const std::string& collectorUrl) {
        const auto showDialog = [this] {
            ++dialogsShown;
            const Async::CompletionSource<bool> accepted;
            Show(std::make_shared<GDPRViewModel>(accepted));
            return accepted.task();
        };
        return GdprWrapper(MakeDesktopPublisherSdk(collectorUrl), "7", showDialog).Check();
    }

    int dialogsShown = 0;
};

TEST_F(Sdks, ADefaultStartPassesTheAgeGateAndConsentUnasked) {
    EXPECT_TRUE(ZelkWrapper(MakeDesktopPublisherSdk(""), "7", "secret").ShowCoppa().Result());
    EXPECT_TRUE(CheckConsent("").Result());
    // Shows that the consent above did not come from a dialog.
    EXPECT_EQ(dialogsShown, 0);
}

TEST_F(Sdks, WithACollectorConsentIsAskedForOnce) {
    const auto first = CheckConsent("https://collector.invalid");
    // This button neither opens an address nor answers the question, so the task must still be
    // open afterwards.
    app.Tap("Privacy");
    EXPECT_THAT(app.openedUrls(), IsEmpty());
    EXPECT_FALSE(first.IsCompleted());
    app.Tap("Ok");
    EXPECT_TRUE(first.Result());

    // The answer has to survive a reload of the preferences. The second check then yields true
    // with the dialog count still at 1.
    Engine::Preferences::Reload();
    EXPECT_TRUE(CheckConsent("https://collector.invalid").Result());
    EXPECT_EQ(dialogsShown, 1);
}

TEST_F(Sdks, FailuresAtTheStartAreNotTakenForConsent) {
    const auto publisher = std::make_shared<Publisher>();
    const auto brokenDialog = []() -> Async::Task<bool> { throw Base::Exception("no dialog"); };
    EXPECT_FALSE(ZelkWrapper(publisher, "7", "secret").ShowCoppa().Result());
    // The user id must be numeric: "seven" throws a FormatException, while "7" gets as far as the
    // dialog in the next check.
    EXPECT_THROW(GdprWrapper(publisher, "seven", brokenDialog).Check().Ignore(), Base::FormatException);
    // A dialog that throws leaves the task open instead of yielding an answer, and its error goes
    // to the app, where TakeErrors() collects it.
    EXPECT_FALSE(GdprWrapper(publisher, "7", brokenDialog).Check().IsCompleted());
    EXPECT_THAT(app.TakeErrors(), ElementsAre("no dialog"));
}

TEST_F(Sdks, EachUserRegistersOnceOnADevice) {
    const auto publisher = std::make_shared<Publisher>();
    ZelkWrapper zelk(publisher, "7", "secret");
    publisher->isAvailable = false;
    // This login must leave no mark. If it counted as ann's registration, the first login after
    // the SDK becomes available would not track "registration".
    zelk.Login("ann", "2");
    EXPECT_THROW(zelk.isFirstStart(), Base::Exception);
    publisher->isAvailable = true;
    for (const char* player : {"ann", "ann", "bob"}) zelk.Login(player, "2");
    // Ann's first login gives three entries, her second gives two because she is registered
    // already, and bob's gives three: eight in all.
    EXPECT_THAT(publisher->tracked, ElementsAre("registration", "login", "JUB_abtest_2", "login", "JUB_abtest_2",
                                                "registration", "login", "JUB_abtest_2"));
}

TEST_F(Sdks, EarlyCrashCallsArriveInOrderOnlyIfTheSdkIsAvailable) {
    // Status 0 lets the held calls through in their order, followed by the late one. Status 3
    // drops them all, the late one included.
    const std::pair<int, Calls> cases[] = {{0, {"user ann", "Build=1", "early", "oven", "late"}}, {3, {}}};
    for (const auto& [status, expected] : cases) {
        const auto sdk = std::make_shared<CrashSdk>();
        CrashReporterWrapper reporter(sdk);
        // The user id comes even before Initialize() and must still be held and delivered first.
        reporter.SetUserIdentifier("ann");
        reporter.Initialize();
        reporter.SetKeyValue("Build", "1");
        reporter.Log("early");
        reporter.LogException(std::make_exception_ptr(Base::Exception("oven")));
        EXPECT_THAT(sdk->calls, IsEmpty());
        sdk->status.TrySetResult(status);
        reporter.Log("late");
        EXPECT_EQ(sdk->calls, expected);
    }
}

TEST_F(Sdks, SocialEventsCountOnlyAfterInitialization) {
    const auto sdk = std::make_shared<SocialSdk>();
    SocialNetworkWrapper social(sdk);
    // Nothing done before Init() is made up for later: the credit event, the login and the first
    // suspension are all absent from the expected calls.
    social.LogCreditSpends(1, "coins", "decor");
    social.Login();
    app.Suspend(1s);
    social.Init();
    // A second Init() adds no further "activate" or "sdk_initialized".
    social.Init();
    social.Logout();
    app.Suspend(1s);
    // The first two entries come from Init(), the last three from the second suspension. No
    // "logout" appears, as the fake reports that nobody is logged in.
    EXPECT_THAT(sdk->calls, ElementsAre("activate", "sdk_initialized", "deactivate_app", "activate", "activate_app"));
}

TEST_F(Sdks, TheSupportDeskShowsOneDialogAtATimeAndChecksTicketsInBetween) {
    const auto sdk = std::make_shared<SupportSdk>();
    TobelSupport support(sdk, *localization);
    Calls heard;
    support.ticketsError().Subscribe([&](Text error) { heard.push_back(error); });
    support.Init();
    // Longer frames get through a virtual minute in 240 steps.
    app.frameLength = 250ms;
    app.Advance(1min);
    sdk->onNewTickets.OnNext();
    EXPECT_TRUE(support.newTickets().value());

    support.Show().Subscribe([&] { heard.push_back("closed"); });
    // The first dialog has not been closed yet, so a second one is refused with an exception.
    EXPECT_THROW(support.Show(), TobelSupportException);
    app.Advance(1min);
    // Two minutes have passed with a single check in all; the closing of the dialog below adds the
    // second one at once.
    EXPECT_EQ(sdk->checks, 1);
    EXPECT_FALSE(support.newTickets().value());
    // The same error twice in a row is heard once.
    for (const char* error : {"offline", "offline"}) sdk->onTicketsError.OnNext(error);
    sdk->onClosed.OnNext();
    EXPECT_THAT(heard, ElementsAre("offline", "closed"));
    EXPECT_EQ(sdk->checks, 2);
    // The closing event ended the first dialog, so the desk can be shown again.
    EXPECT_NO_THROW(support.Show());
}

TEST_F(Sdks, TheDesktopSupportDeskSaysThatItCannotBeReached) {
    TobelSupport support(MakeDesktopSupportDeskSdk(), *localization);
    // No error handler is passed here; the message is expected among the app's own errors once
    // frames have run.
    support.Show().Subscribe();
    app.Frames();
    EXPECT_THAT(app.TakeErrors(), ElementsAre(ShippedText("LID_TOBELSUPPORT_ERROR_MESSAGE")));
}

}  // namespace
