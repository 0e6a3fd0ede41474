/*
 * Plays whole starts of the game through the fixture, up to the menu or to the point where a start
 * stops, and checks what the player sees, what is stored and whether quitting was requested. A
 * test fills in the environment text, the collector address or the application id before it
 * launches, since Configure hands these to the game's properties. Errors are thrown from posted
 * callbacks, so that they take the way of a failure inside a frame, and the dialog they lead to is
 * read from the root view model. Tests that launch twice rely on the second start finding what the
 * first one stored.
 */
#include <filesystem>

#include "app/root/callback_http_logger.h"
#include "app/root/error_processors.h"
#include "app/shell/persistent_settings.h"
#include "app/shell/views.h"
#include "backend/offline/offline_save_storage.h"
#include "base/file.h"
#include "engine/device/application.h"
#include "engine/device/folders.h"
#include "engine/device/preferences.h"
#include "engine/ui/canvas.h"
#include "foundation/json/json.h"
#include "rules/game_state.h"
#include "support/driver/shipped_text.h"
#include "support/game/game_fixture.h"

namespace Qev::Qaz {
namespace {

using Testing::ShippedText;
using namespace std::chrono_literals;
using Engine::Application;
using Engine::Preferences;
using testing::ElementsAre;
using testing::HasSubstr;

// Reads the links in Linux's /proc/self/fd, where the target of a socket's link begins with
// "socket:".
int CountOpenSockets() {
    int count = 0;
    for (const auto& descriptor : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code gone;
        // A descriptor may close between the listing and this read; the error code then keeps the
        // call from throwing, and the empty path adds 0.
        count += std::filesystem::read_symlink(descriptor, gone).string().starts_with("socket:");
    }
    return count;
}

class Boot : public Testing::GameTest {
protected:
    // An empty environment keeps the text that the properties already hold, while the collector
    // address and the application id are written over even when empty.
    void Configure(RuntimeGameProperties& properties) override {
        if (!environment.empty()) properties.environmentJson = environment;
        properties.zelkAnalyticUrl = collectorUrl;
        properties.zelkAppId = appId;
    }
    // Expects exactly one reported error, so an earlier one that nobody has taken fails the check
    // too. The callback holds only the pointer, so the text must outlive it, as a string literal
    // does.
    void FailInAFrame(const char* message) {
        app->Post([message] { throw Base::InvalidOperationException(message); });
        Settle();
        EXPECT_THAT(app->TakeErrors(), ElementsAre(HasSubstr(message)));
    }
    // Null means that no error dialog stands.
    UI::SlotContent shownError() const { return rootScope().Resolve<UI::IRootViewModel>()->exceptions().value(); }
    void TapDialogButton() { app->Tap("Buttons"); }

    std::string environment;
    std::string collectorUrl;
    std::string appId = "0";
};

TEST_F(Boot, AFirstLaunchNeedsNoNetworkAndStoresTheDefaults) {
    // Counted before the launch, so that sockets the test process already holds cancel out.
    const int sockets = CountOpenSockets();
    Launch();
    app->WaitFor("Loading");
    Shot("loading");
    WaitForMeta();
    app->Advance(3s);
    Shot("first_screen");

    EXPECT_EQ(CountOpenSockets(), sockets);
    EXPECT_EQ(shownError(), nullptr);
    EXPECT_EQ(Preferences::GetInt("sound"), 1);
    EXPECT_EQ(Preferences::GetInt("music"), 1);
    // The frame rate is checked twice: as the stored preference, and as the rate that is really
    // applied.
    EXPECT_EQ(Preferences::GetInt("fps"), 60);
    EXPECT_EQ(Application::targetFrameRate(), 60);
}

TEST_F(Boot, TheRootScopeHoldsTheRootScenesParts) {
    OpenMenu();
    Vyx::DI::IScope& root = rootScope();
    const auto view = root.Resolve<Engine::Handle<UI::Root::RootView>>("RootView");
    ASSERT_TRUE(view);
    // The same name leads to two entries, told apart by type: the view, and the scene object that
    // it sits on.
    EXPECT_EQ(root.Resolve<Engine::Handle<Engine::SceneObject>>("RootView").get(), &view->sceneObject());
    const auto canvas = root.Resolve<Engine::Handle<Engine::Canvas>>("UICanvas");
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas.get(), metaScope()->Resolve<Engine::Handle<Engine::Canvas>>("UICanvas").get()) << "lent on";
    EXPECT_EQ(root.Resolve<int>("DialogCloseTimeout"), 3000);
}

TEST_F(Boot, SettingsSurviveARestart) {
    OpenMenu();
    Resolve<IPersistentSettings>()->music().Set(false);
    Resolve<IPersistentSettings>()->fps().Set(30);

    // A new launch, so the values below must come from storage. Sound was left alone and has to
    // stay on.
    OpenMenu();
    EXPECT_FALSE(Resolve<IPersistentSettings>()->music().value());
    EXPECT_TRUE(Resolve<IPersistentSettings>()->sound().value());
    EXPECT_EQ(Application::targetFrameRate(), 30);
}

TEST_F(Boot, OneErrorDialogStandsForAllAndRestartsTheMetaGame) {
    OpenMenu();
    // Held weakly, so that the test doesn't itself keep the old model alive and its expiry shows
    // that the restart let go of it.
    const std::weak_ptr oldModel = Resolve<IMetaModel>();
    FailInAFrame("first");
    // Holding the dialog keeps its address from being reused, so the comparison after the second
    // error really means the same object.
    const UI::SlotContent dialog = shownError();
    ASSERT_NE(dialog, nullptr);
    Shot("error");
    FailInAFrame("second");
    EXPECT_EQ(shownError(), dialog);

    TapDialogButton();
    app->WaitFor("Loading");
    app->WaitFor("LandingScreen");
    EXPECT_EQ(shownError(), nullptr);
    EXPECT_TRUE(oldModel.expired());

    // After the restart an error has to open a dialog again, not be swallowed as the second one
    // was.
    FailInAFrame("third");
    EXPECT_NE(shownError(), nullptr);
}

TEST_F(Boot, TheDumpMarkerKeepsTheLastUnhandledError) {
    OpenMenu();
    const std::filesystem::path dump = Engine::Folders::persistentData() / "exception.txt";
    FailInAFrame("unwritten");
    EXPECT_FALSE(Base::File::Exists(dump));
    TapDialogButton();
    app->WaitFor("LandingScreen");

    // The marker is empty: its presence is what turns the dump on, and the error before it left no
    // file.
    SkipConstants::WriteText(SkipConstants::enableLogException, "");
    FailInAFrame("kept");
    ASSERT_TRUE(Base::File::Exists(dump));
    EXPECT_THAT(Base::File::ReadAllText(dump), testing::HasSubstr("kept\n"));
}

TEST_F(Boot, TheHttpLayerTellsALoggerThatKeepsNothing) {
    Launch();
    // The cast gives null for a logger of another type, and the assertion stops the test before it
    // is used.
    const auto* logger = dynamic_cast<const CallbackHttpLogger*>(Engine::HttpLog::logger().get());
    ASSERT_NE(logger, nullptr);
#ifdef TILLHOUSE_DIAGNOSTICS
    EXPECT_EQ(logger->level(), Engine::HttpLogLevel::Warning);
#else
    EXPECT_EQ(logger->level(), Engine::HttpLogLevel::Error);
#endif
    EXPECT_EQ(logger->FormatEx, "[{0}] Ex [{1}]: {2} - Message: {3}  StackTrace: {4}");

    // The timeout is the inner error. The description numbers the chain from the outside in, one
    // line for each: 1 for the missing answer, 2 for the oven.
    const auto chain = std::make_exception_ptr(
        Base::IOException("No answer", std::make_exception_ptr(Base::TimeoutException("The oven took too long"))));
    const std::string text = CallbackHttpLogger::DescribeChain(chain);
    EXPECT_THAT(text, testing::StartsWith("1: No answer   at "));
    EXPECT_THAT(text, HasSubstr("\n2: The oven took too long   at "));
    EXPECT_THAT(text, testing::EndsWith("\n"));
    EXPECT_EQ(CallbackHttpLogger::DescribeChain(nullptr), "");
    const int64_t now = std::stoll(CallbackHttpLogger::GetFormattedTime());
    EXPECT_EQ(now, Base::UtcNow().ToLocalTime().ticks());
}

TEST_F(Boot, TheEnvironmentCanSilenceErrorsFromOnePlace) {
    // The pattern names this source file, which the message "known" doesn't contain, so it has to
    // match the place of the throw. The error is still reported to the application; just the
    // dialog stays away.
    environment = R"({"regexpIgnoreExceptions": "boot_test.cpp"})";
    OpenMenu();
    FailInAFrame("known");
    EXPECT_EQ(shownError(), nullptr);
}

TEST_F(Boot, RestartsThatOverlapLeaveOneMetaGame) {
    Launch();
    app->Advance(100ms);
    // Asked for 100 ms into the launch. The model that shows up first must be gone ten seconds
    // later, with a meta scope still standing.
    rootScope().Resolve<DoSoftRestart>()();
    WaitForMeta();
    const std::weak_ptr firstModel = Resolve<IMetaModel>();
    app->Advance(10s);
    EXPECT_TRUE(firstModel.expired());
    EXPECT_NE(metaScope(), nullptr);
    EXPECT_EQ(shownError(), nullptr);
}

TEST_F(Boot, QuittingInTheMiddleOfTheLoadIsClean) {
    // There is nothing to expect but getting through: a launch is cut off by the next one after 0,
    // 30 or 500 ms, and the last by the end of the test.
    for (const auto delay : {0ms, 30ms, 500ms, 1500ms}) {
        Launch();
        app->Advance(delay);
    }
}

TEST_F(Boot, ConsentIsAskedForOnceAndOnlyWithACollector) {
    collectorUrl = "http://127.0.0.1:1/";
    Launch();
    app->WaitFor("GDPR");
    Shot("consent");
    // Escape here quits at once, and the next launch asks again, since no consent was given.
    app->PressKey(Engine::Key::Escape);
    EXPECT_TRUE(Application::isQuitRequested());
    EXPECT_EQ(metaScope(), nullptr);

    Launch();
    app->WaitFor("GDPR");
    app->Tap("Panel/Ok");
    WaitForMeta();
    // Nobody taps the consent this time; the answer given above has to be enough.
    Open();
}

TEST_F(Boot, MaintenanceHoldsTheBootUnlessItIsSkipped) {
    environment = R"({"maintenance": true, "message": "Back at noon"})";
    Launch();
    app->WaitFor("GenericDialog");
    Settle();
    Shot("maintenance");
    EXPECT_EQ(app->TextOf("Note"), "Back at noon");
    EXPECT_EQ(app->TextOf("Buttons"), ShippedText("LID_MAINTENANCE_BUTTON_RETRY"));
    EXPECT_EQ(metaScope(), nullptr);

    // The environment still announces maintenance, so it is this file that lets the retry through.
    Base::File::WriteAllText(Engine::Folders::persistentData() / "skip-maintenance", "");
    TapDialogButton();
    WaitForMeta();
    EXPECT_EQ(shownError(), nullptr);
}

TEST_F(Boot, AForcedUpdateLeadsToTheStore) {
    environment = R"({"forcedUpdate": true, "forcedUpdateIOSUrl": "https://store.example/tillhouse"})";
    Launch();
    app->WaitFor("GenericDialog");
    Settle();
    TapDialogButton();
    EXPECT_THAT(app->openedUrls(), ElementsAre("https://store.example/tillhouse"));
    EXPECT_EQ(metaScope(), nullptr);
}

TEST_F(Boot, AnOfflineGameBlamesNoNetworkForAnError) {
    OpenMenu();
    // A timeout looks like a network failure, yet with no server in play the title has to be that
    // of a general error.
    rootScope().Resolve<IRootExceptionProcessor>()->ProcessException(
        std::make_exception_ptr(Base::TimeoutException("The oven took too long")), true);
    Settle();
    EXPECT_EQ(app->TextOf("Title"), ShippedText("LID_FATAL_ERROR_HEADER"));
}

TEST_F(Boot, AFailedLoadEndsInTheErrorDialog) {
    // Neither the list nor the object is closed, so the text can't be parsed.
    environment = "{\"maintenance\": [";
    Launch();
    app->WaitFor("FatalError");
    EXPECT_EQ(metaScope(), nullptr);
}

TEST_F(Boot, AFailureBeforeConsentEndsTheProgram) {
    // This failure comes too early for a dialog, so the program asks to quit with exit code 1.
    appId = "not a number";
    Launch();
    Settle();
    EXPECT_TRUE(Application::isQuitRequested());
    EXPECT_EQ(Application::exitCode(), 1);
}

TEST_F(Boot, EscapeClosesADialogAndThenAsksToQuit) {
    OpenMenuAfterWins(2);
    Shot("menu");
    app->Tap("HomeTab");
    Settle();
    // Without this check, a dialog that never opened would pass for one that Escape closed.
    ASSERT_TRUE(app->IsShown("MissionInfo"));
    app->PressKey(Engine::Key::Escape);
    Settle();
    EXPECT_FALSE(app->IsShown("MissionInfo"));
    app->PressKey(Engine::Key::Escape);
    Settle();
    EXPECT_TRUE(app->IsShown("GenericDialog"));
    EXPECT_FALSE(Application::isQuitRequested());
}

TEST_F(Boot, AStoryPaysOnceAndStaysToldAfterARestart) {
    // Reads the coins from the save on the disk, not from the running model, so a payment counts
    // once it is saved.
    const auto savedCoins = [this] {
        return Jub::Meta::Protocol::OfflineSaveStorage(Resolve<JSON::IJSON>()).Load()->persistent.At("coins").count;
    };
    OpenMenuAfterWins(3);
    app->WaitFor("StoryDialog");
    const int64_t coins = savedCoins();
    // The limit of ten taps ends the loop even if the story never closes.
    for (int taps = 0; taps < 10 && app->IsShown("StoryDialog"); ++taps) {
        app->Tap("StoryDialog");
        app->Advance(2s);
    }
    EXPECT_EQ(savedCoins(), coins + 50);

    OpenMenu();
    // Gives a story time to appear before its absence is checked. With 200 coins before it, the
    // save must hold 250 now, not 300.
    app->Advance(2s);
    EXPECT_FALSE(app->IsShown("StoryDialog"));
    EXPECT_EQ(savedCoins(), coins + 50);
}

}  // namespace
}  // namespace Qev::Qaz
