/*
 * Tests the frame time analyzer and the FPS and memory spy on a virtual loop. Jump() makes frames
 * of a chosen length, and a loopback server gives prepared answers and keeps the requests for
 * inspection. The spy is built either with a callback that takes its records or with a server
 * address that it posts to. It must be started before it takes events, and it reports until it is
 * stopped.
 */
#include <gmock/gmock.h>

#include <cstring>

#include "base/text.h"
#include "engine/device/device.h"
#include "services/telemetry/fps_mem_spy.h"
#include "services/telemetry/frametime_analyzer.h"
#include "support/loop/virtual_loop.h"
#include "support/loopback/loopback_server.h"

namespace {

using namespace std::chrono_literals;
using Qev::FPSMemSpy::FPSMemSpy;
using Qev::FPSMemSpy::Record;
using Qev::FrametimeAnalyzer::FrametimeAnalyzer;
using testing::HasSubstr;

using Telemetry = Testing::LoopTest;

TEST_F(Telemetry, AnOverflowedSampleReachesTheEndpointOnTheThirdAttempt) {
    Testing::LoopbackServer server;
    // The answers are used up in order, so one sample needs three requests: an error status, a
    // broken connection, then success.
    server.Script("/", {{503}, {.fault = Testing::Fault::Reset}, {200}});
    int overflows = 0;
    {
        FrametimeAnalyzer analyzer("tag", "session", 17, server.url("/"), true);
        analyzer.onOverflow().Subscribe([&] { ++overflows; });
        // The "->" inside the key would clash with the separator of the metadata header, and is
        // expected to be taken out: "le->vel" arrives as "level". The value of "won" is replaced
        // by the one given to EndSample().
        analyzer.BeginSample("match", {{"le->vel", "1"}, {"won", "no"}});
        // Each frame lasts as many seconds as its number, so the uploaded values tell which frames
        // were kept.
        for (int seconds = 1; seconds <= 6; ++seconds) loop.Jump(std::chrono::seconds(seconds));
        EXPECT_EQ(analyzer.FrameCount(), 4);
        analyzer.EndSample({{"won", "yes"}});
        // The analyzer is disposed and destroyed before the attempts are awaited, so the upload
        // and its retries must outlive it.
        analyzer.Dispose();
    }
    ASSERT_TRUE(Testing::PumpUntil([&] { return server.requests().size() == 3; }));

    const Testing::LoopbackRequest upload = server.requests().back();
    std::array<float, 4> frames{};
    // The body is raw floats. Its size has to be checked before the copy, which would otherwise
    // read past the end of a shorter body.
    ASSERT_EQ(upload.body.size(), sizeof frames);
    std::memcpy(frames.data(), upload.body.data(), sizeof frames);
    // Four frames fit. Frames 5 and 6 overwrote 1 and 2 in place, and the buffer is sent as it
    // lies, not in order of time.
    EXPECT_THAT(frames, testing::ElementsAre(5, 6, 3, 4));
    // Two frames went over the limit, but the overflow is announced once per sample here.
    EXPECT_EQ(overflows, 1);
    EXPECT_EQ(upload.Header("Sample-Name"), "match");
    EXPECT_EQ(upload.Header("Build-Tag"), "tag");
    EXPECT_EQ(upload.Header("Metadata"), "level->1, won->yes");
}

TEST_F(Telemetry, TheSpyReportsEveryFiveSecondsWithTheEventsInBetween) {
    std::vector<Record> records;
    std::string scene = "menu";
    FPSMemSpy spy([&](const Record& record) { records.push_back(record); });
    EXPECT_THROW(spy.SendEventFloat("early", "", "", "", 0), Base::Exception);
    spy.Start([&] { return scene; }, "id", "1.0", "tag");
    EXPECT_THROW(spy.Start([&] { return scene; }, "id", "1.0", "tag"), Base::Exception);
    // The first record is already made at this point, so the event shows up in the second one,
    // with its "<" escaped.
    spy.SendEventFloat("load", "<a>", "", "", 1.5f);
    loop.Jump(5s);
    scene = "match";
    loop.Jump(5s);
    spy.Stop();
    loop.Jump(5s);

    // The records belong to the start, 5 s and 10 s; the jump after Stop() adds none.
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(Base::Join(" ", records[0].Keys()),
              "fps mem bundleId bundleVersion buildTag sessionId deviceModel platform OSVersion deviceName macAddress "
              "sceneName timeInScene profilerData");
    EXPECT_THAT(records[0].At("sessionId"), testing::MatchesRegex("[0-9A-F]{8}"));
    EXPECT_EQ(records[1].At("timeInScene"), "5");
    EXPECT_THAT(records[1].At("EventsData"), HasSubstr(R"(type="Single" name="load" s1="&lt;a)"));
    // The scene changed before this record, so its time starts again at 0. The event went out with
    // the previous record and is not repeated.
    EXPECT_EQ(records[2].At("timeInScene"), "0");
    EXPECT_FALSE(records[2].ContainsKey("EventsData"));
}

TEST_F(Telemetry, TheSpyPostsFormsToTheLabUnderTheAddressThatItLookedUp) {
    Testing::LoopbackServer server;
    server.Reply("/getMacAddress.php", {200, "0a1b2c"});
    FPSMemSpy spy(server.url(""));
    spy.Start([] { return "a&b c"; }, "id", "1.0", "tag");
    const auto hasReportedTheAddress = [&] {
        const auto posts = server.RequestsTo("/store/0_5_0/store.php");
        // Reports may go out before the address has been looked up, so the newest post is
        // examined. Each failed look moves the loop on by 100 ms, which brings the next report
        // nearer. The scene name "a&b c" must arrive as "a%26b%20c", or its "&" would split the
        // form.
        if (posts.empty() || posts.back().body.find("macAddress=0a1b2c&sceneName=a%26b%20c&") == std::string::npos) {
            loop.Jump(100ms);
            return false;
        }
        return true;
    };
    EXPECT_TRUE(Testing::PumpUntil(hasReportedTheAddress));
    EXPECT_THAT(server.RequestsTo("/getMacAddress.php").at(0).body, testing::EndsWith("&idfa=0"));
}

TEST_F(Telemetry, TheLabIsToldTheAdvertisingIdOnlyWhereTrackingIsAllowed) {
    Testing::LoopbackServer server;
    server.Reply("/getMacAddress.php", {200, "0a1b2c"});
    std::vector<Engine::Device::AdvertisingIdAnswer> asked;
    Engine::Device::SetAdvertisingIdentifierSource([&](Engine::Device::AdvertisingIdAnswer answer) {
        // Holding the answers back lets the test see that no lookup is sent before the platform
        // replies.
        asked.push_back(std::move(answer));
        return true;
    });
    const FPSMemSpy allowed(server.url(""));
    const FPSMemSpy refused(server.url(""));
    // The source captures the local `asked` by reference and must not outlive it. Both spies have
    // asked by now, as the next check shows.
    Engine::Device::SetAdvertisingIdentifierSource({});
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_TRUE(server.RequestsTo("/getMacAddress.php").empty()) << "the lookup waits for the platform's answer";
    asked[0]("ad-7", true);
    asked[1]("ad-8", false);
    ASSERT_TRUE(Testing::PumpUntil([&] { return server.RequestsTo("/getMacAddress.php").size() == 2; }));
    std::vector<std::string> bodies;
    for (const auto& request : server.RequestsTo("/getMacAddress.php")) bodies.push_back(request.body);
    // The two lookups may arrive in either order. The refused id "ad-8" is replaced by 0.
    EXPECT_THAT(bodies, testing::UnorderedElementsAre(testing::EndsWith("&idfa=ad-7"), testing::EndsWith("&idfa=0")));
}

}  // namespace
