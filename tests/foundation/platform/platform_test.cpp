/*
 * Tests the platform layer on a simulated stage: work handed to the main thread, connection
 * reports, device facts and pause events. Where hardware matters, a test installs a plugin derived
 * from DesktopPlugin and feeds its own values through it. Dispatched work and connection reports
 * are checked after the loop has run.
 */
#include "foundation/platform/platform.h"

#include <gmock/gmock.h>

#include <thread>

#include "base/errors.h"
#include "engine/device/folders.h"
#include "foundation/platform/main_thread_dispatcher.h"
#include "foundation/platform/platform_plugin.h"
#include "support/stage/stage_fixture.h"

namespace Vyx::Platform {
namespace {

using enum Networking::InternetConnectionStatus;
using testing::ElementsAre;

class Platform : public Testing::StageTest {
    // InstallPlugin is not tied to the fixture object, so a phone or screen left in place would
    // carry over into the next test.
    void TearDown() override { InstallPlugin(nullptr); }
};

TEST_F(Platform, WorkFromAThreadRunsInOrderInTheNextFrame) {
    std::string done;
    // Work dispatched before EnsureInit is lost: its text never shows up in the result.
    MainThreadDispatcher::Dispatch([&] { done += "dropped"; });
    MainThreadDispatcher::EnsureInit();
    std::thread([&] {
        // The inner dispatch happens only when the outer job runs, by which time a and b are
        // already waiting. It queues behind them and still gets its turn in the same Frames call,
        // giving abc.
        MainThreadDispatcher::Dispatch([&] { MainThreadDispatcher::Dispatch([&] { done += 'c'; }); });
        MainThreadDispatcher::Dispatch([&] { done += 'a'; });
        MainThreadDispatcher::Dispatch([&] { done += 'b'; });
    }).join();
    EXPECT_EQ(done, "");
    loop.Frames();
    EXPECT_EQ(done, "abc");

    MainThreadDispatcher::Dispatch([] { throw Base::IOException("jam"); });
    // A job that throws is reported as an error and must not take the job queued behind it along.
    MainThreadDispatcher::Dispatch([&] { done += 'd'; });
    loop.Frames();
    EXPECT_THAT(loop.TakeErrors(), ElementsAre("jam"));
    loop.Frames();
    EXPECT_EQ(done, "abcd");
}

TEST_F(Platform, ADesktopIsOnlineAndKnowsItsStorageAndId) {
    const Engine::TemporaryFolders folders;
    Networking::EnsureInit();
    loop.Frames();
    EXPECT_EQ(Networking::connectionStatus(), WiFi);
    EXPECT_GT(Information::GetFileSystemSize(), 0);
    EXPECT_LE(Information::GetFileSystemFreeSize(), Information::GetFileSystemSize());
    const std::string id = Information::androidId();
    EXPECT_EQ(Information::androidId(), id);
    // A fresh set of folders yields a different id, while repeated reads within one set agree, so
    // the id belongs to the stored data.
    const Engine::TemporaryFolders otherInstallation;
    EXPECT_NE(Information::androidId(), id);
}

TEST_F(Platform, EveryReportOfAPhoneIsAnnounced) {
    struct Phone : DesktopPlugin {
        void ObserveConnection(ConnectionCallback callback) override { radio = std::move(callback); }
        ConnectionCallback radio;
    };
    const auto phone = std::make_shared<Phone>();
    InstallPlugin(phone);
    std::vector<Networking::InternetConnectionStatus> heard;
    Base::CompositeDisposable subscriptions;
    Networking::onConnectionStatusChanged()
        .Subscribe([&](auto status) { heard.push_back(status); })
        .AddTo(subscriptions);
    // Types 6 and 1 both arrive as WiFi and 0 as WWAN. The second WiFi is announced although the
    // status is the same as before.
    for (const int networkType : {6, 1, 0}) phone->radio.Connect(networkType);
    phone->radio.Disconnect();
    loop.Frames();
    EXPECT_THAT(heard, ElementsAre(WiFi, WiFi, WWAN, Offline));
}

TEST_F(Platform, AScreenOfSixInchesOrMoreIsATablet) {
    struct Screen : DesktopPlugin {
        double GetScreenDiagonalInches() const override { return inches; }
        double inches = 0;
    };
    const auto screen = std::make_shared<Screen>();
    InstallPlugin(screen);
    // The limit itself counts as a tablet: 5.9 does not, 6.0 does. The size changes under one
    // installed plugin, so isTablet has to ask again on each call.
    for (const auto& [inches, isTablet] : {std::pair{5.9, false}, {6.0, true}, {10.1, true}}) {
        screen->inches = inches;
        EXPECT_EQ(Information::isTablet(), isTablet) << inches;
    }
}

TEST_F(Platform, APlacedPauseCatcherIsUsed) {
    Engine::SceneObject& placed = Engine::SceneObject::Create("Placed");
    placed.AddComponent<Implementation::PauseCatcher>();
    std::vector<bool> heard;
    Events::onApplicationSuspend().Subscribe([&](bool paused) { heard.push_back(paused); }).AddTo(placed);
    stage.NotifyPause(true);
    stage.NotifyPause(false);
    EXPECT_THAT(heard, ElementsAre(true, false));
    // The placed object is the only root, so no second catcher was created beside it.
    EXPECT_EQ(stage.rootObjects().size(), 1u);
}

}  // namespace
}  // namespace Vyx::Platform
