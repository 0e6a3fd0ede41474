/*
 * Checks the JSON that reaches a collector and the way the sender posts, queues and retries it. An
 * event goes through SharedAnalytics, which adds the common keys to the record, and then to the
 * AnalyticsJsonSender, which encodes it and posts it to a loopback server, where the tests read
 * the body back. Bodies are read in the order of their arrival, so a test that posts something
 * must account for it before it reads the next one. Time comes from the test's loop, which makes
 * time stamps and waiting times exact.
 */
#include <gmock/gmock.h>

#include "base/text.h"
#include "engine/device/folders.h"
#include "engine/net/web_request.h"
#include "foundation/json/content/game_codecs.h"
#include "services/analytics/shared_analytics.h"
#include "services/sdk/desktop_sdks.h"
#include "services/sdk/publisher.h"
#include "support/loop/virtual_loop.h"
#include "support/loopback/loopback_server.h"

namespace {

using namespace Qev::Analytics;
using namespace std::chrono_literals;
using Testing::Fault;
using Fields = Base::Map<std::string, std::string>;

// The members are built from top to bottom, and analytics comes last because it takes the sender,
// the publisher and the address of the running server.
class Envelope : public Testing::LoopTest {
protected:
    // Waits until one more request than before has arrived and returns its body. The count goes up
    // before the wait, so the first call waits for one request and reads index 0. A call without a
    // matching new post has nothing to wait for.
    std::string NextBody() {
        server.WaitForRequests(++bodiesRead);
        return server.requests().at(bodiesRead - 1).body;
    }

    Engine::TemporaryFolders folders;
    Testing::LoopbackServer server;
    std::size_t bodiesRead = 0;
    std::shared_ptr<AnalyticsJsonSender> sender = std::make_shared<AnalyticsJsonSender>(Qev::JSON::MakeRootCodec());
    std::shared_ptr<Qev::Qaz::IZelk> zelk =
        std::make_shared<Qev::Qaz::ZelkWrapper>(Qev::Qaz::MakeDesktopPublisherSdk(""), "7", "secret");
    SharedAnalytics analytics{sender, zelk, "session", server.url("/events"), "JUB"};
};

TEST_F(Envelope, TheFirstEventKnowsNoPlayerYet) {
    // A quarter of a second passes before the event, which gives both the session length of 0.25
    // and the fraction in the time stamp 1705320000.25.
    loop.Advance(250ms);
    analytics.OnApplicationLoad("dev");
    const std::string body = NextBody();
    // The body is matched from both ends, because the value of device_version between them is not
    // fixed by the test.
    EXPECT_THAT(body, testing::StartsWith(R"({"build":"NOT_TAGGED","device_version":")"));
    EXPECT_THAT(body,
                testing::EndsWith(R"(","installation_date":"-62135596800","os_version":"unknown","sess_dur":"0.25",)"
                                  R"("sid":"session","test_group":"","env":"dev","evt_name":"app_loaded",)"
                                  R"("ts":"1705320000.25","player_id":"","player_id_zelk":null,"project":"JUB"})"));
    EXPECT_EQ(server.requests()[0].method, "POST");
    EXPECT_EQ(server.requests()[0].Header("Content-Type"), "application/json");
}

TEST_F(Envelope, ARecordGoesOutAsOneLine) {
    analytics.SetPlayerId("ann");
    // The two player keys have separate sources: SetPlayerId fills player_id and the publisher's
    // login fills player_id_zelk. Without either, as in the test above, the first is an empty text
    // and the second is null.
    zelk->Login("ann", "1");
    // The line feed and the tab are taken out, while the carriage return, the quote and the
    // backslash stay and are escaped.
    Record record{{"st1", "a\n\tb\r\"c\\"}};
    analytics.LogEvent("note", record);
    EXPECT_EQ(NextBody(),
              "{\"st1\":\"ab\\u000D\\\"c\\\\\",\"evt_name\":\"note\",\"ts\":\"1705320000\",\"player_id\":\"ann\","
              "\"player_id_zelk\":\"ann\",\"project\":\"JUB\"}");
    // LogEvent adds its common keys to the caller's own record, so a second call with the same
    // record meets keys that are already there. A record can therefore be logged once.
    EXPECT_THROW(analytics.LogEvent("again", record), Base::ArgumentException);

    analytics.LogException(nullptr);
    EXPECT_THAT(NextBody(), testing::StartsWith(R"({"st1":null,"evt_name":"exception")"));
}

// Line feeds and tabs leave the record's texts, keys and nested fields too, posted at once or queued; what merely looks
// like their escapes stays, and so does every other control character.
TEST_F(Envelope, LineFeedsAndTabsLeaveEveryTextOfTheRecord) {
    const struct {
        Record record;
        const char* body;
    } cases[] = {
        {{{"k", "a\tb\r\nc\""}}, R"({"k":"ab\u000Dc\""})"},
        {{{"line\n\tkey", "\n"}}, R"({"linekey":""})"},
        {{{"k", "a\\tb\\nc\\u0009d\\\te"}}, R"({"k":"a\\tb\\nc\\u0009d\\e"})"},
        {{{"k", "\x01\v\f"}}, R"({"k":"\u0001\u000B\u000C"})"},
        {{{"jsonFields", Base::Value::From(Fields{{"st", "one\ntwo\tthree"}})}},
         R"({"jsonFields":{"st":"onetwothree"}})"},
    };
    for (const bool isQueued : {false, true}) {
        sender->SetUseQueue(isQueued);
        // The direct round runs with the sender disabled, and its bodies still arrive: the enabled
        // flag holds back queued records, not direct posts.
        sender->SetEnabled(isQueued);
        for (const auto& [record, body] : cases) {
            SCOPED_TRACE(Base::Format("{0}, queued: {1}", body, isQueued));
            sender->SendEventInfo(record);
            EXPECT_EQ(NextBody(), body);
        }
    }
}

/// The publisher of a player who may choose not to share his data.
struct PrivacyChoice final : Qev::Qaz::IZelk {
    // The identity and the streams come from a real wrapper, while the calls that would act on the
    // publisher do nothing. The preference is kept here and is empty until one is set.
    const std::string& appId() const override { return wrapped.appId(); }
    const std::string& secret() const override { return wrapped.secret(); }
    const std::optional<std::string>& userId() const override { return wrapped.userId(); }
    Rx::Observable<std::string> serverData() const override { return wrapped.serverData(); }
    void Init() override {}
    void CheckIDFA() override {}
    void Login(const std::string&, const std::string&) override {}
    Async::Task<bool> ShowCoppa() override { return wrapped.ShowCoppa(); }
    void AddMetric(const std::string&) override {}
    std::optional<Qev::Qaz::CcpaPreference> ccpaPreference() const override { return preference; }
    void SetCcpaPreference(Qev::Qaz::CcpaPreference chosen) override { preference = chosen; }

    Qev::Qaz::ZelkWrapper wrapped{Qev::Qaz::MakeDesktopPublisherSdk(""), "7", "secret"};
    std::optional<Qev::Qaz::CcpaPreference> preference;
};

TEST_F(Envelope, NothingIsSentWhileThePlayerChoosesNotToShareHisData) {
    const auto choice = std::make_shared<PrivacyChoice>();
    SharedAnalytics chosen{sender, choice, "session", server.url("/events"), "JUB"};
    // One post at a time, in order.
    sender->SetUseQueue(true);
    // Each round logs two events, and the round that does not share comes first, so anything it
    // let through would be the first body read. The slot n holds the preference's number and tells
    // the rounds apart.
    for (const auto preference : {Qev::Qaz::CcpaPreference::NotSharing, Qev::Qaz::CcpaPreference::Sharing}) {
        choice->SetCcpaPreference(preference);
        Record record{{"n", Base::ToText(static_cast<int>(preference))}};
        chosen.LogEvent("note", record);
        chosen.OnApplicationLoad("dev");
    }
    EXPECT_THAT(NextBody(), testing::StartsWith(R"({"n":"0","evt_name":"note")"));
    EXPECT_THAT(NextBody(), testing::HasSubstr(R"("evt_name":"app_loaded")"));
    // Two bodies have been read; a few more frames give a surplus post the time to show up before
    // the total is checked.
    loop.Frames(3);
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST_F(Envelope, WithoutACollectorNoRequestIsMade) {
    sender->SetTargetUrl("");
    EXPECT_EQ(sender->SendPost({{"n", 1}}), nullptr);
}

TEST_F(Envelope, QueuedRecordsSurviveAnOutageAndArriveInOrder) {
    // The script answers one request per entry. Record 1 uses up both resets and the 200, record 2
    // gets the 500 and record 3 the last 200. A broken connection is tried again, but a 500 is an
    // answer and the queue moves on.
    server.Script("/events", {{.fault = Fault::Reset}, {.fault = Fault::Reset}, {200}, {500}, {200}});
    sender->SetUseQueue(true);
    // While disabled, the queue takes records in without posting them; enabling it sends what has
    // piled up.
    sender->SetEnabled(false);
    for (int n : {1, 2, 3}) sender->SendEventInfo({{"n", n}});
    loop.Frames(3);
    EXPECT_THAT(server.requests(), testing::IsEmpty());

    sender->SetEnabled(true);
    ASSERT_TRUE(Testing::PumpUntil([&] { return server.requests().size() == 5; }));
    std::string bodies;
    for (const auto& request : server.requests()) bodies += request.body;
    EXPECT_EQ(bodies, R"({"n":1}{"n":1}{"n":1}{"n":2}{"n":3})");
}

TEST_F(Envelope, ACollectorThatFallsSilentIsTriedAgainRatherThanHoldingTheQueueForGood) {
    server.Script("/events", {{.fault = Fault::Stall}, {200}});
    sender->SetUseQueue(true);
    for (int n : {1, 2}) sender->SendEventInfo({{"n", n}});
    // The request has to be out before the clock jumps, as the waiting time belongs to it.
    server.WaitForRequests(1);
    // The limit is 15 seconds: after 14 the stalled post is still the only one, and one second
    // more makes the sender give it up and post record 1 again.
    loop.Jump(14s);
    EXPECT_EQ(server.requests().size(), 1u);
    loop.Jump(1s);
    ASSERT_TRUE(Testing::PumpUntil([&] { return server.requests().size() == 3; }));
    std::string bodies;
    for (const auto& request : server.requests()) bodies += request.body;
    EXPECT_EQ(bodies, R"({"n":1}{"n":1}{"n":2})");
}

TEST_F(Envelope, AQueuedRecordWhoseAnswerCannotBeReadIsDroppedAndTheNextGoesOut) {
    // The answer announces far more data than can be taken in. Unlike a reset, this does not lead
    // to another try: record 1 is posted once and record 2 follows.
    server.Script("/events", {{.headers = {{"Content-Length", "1000000000000"}}, .fault = Fault::Endless}, {200}});
    sender->SetUseQueue(true);
    for (int n : {1, 2}) sender->SendEventInfo({{"n", n}});
    ASSERT_TRUE(Testing::PumpUntil([&] { return server.requests().size() == 2; }));
    // A late repeat of record 1 would appear within these frames and raise the count above two.
    loop.Frames(3);
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_EQ(server.requests()[0].body + server.requests()[1].body, R"({"n":1}{"n":2})");
}

}  // namespace
