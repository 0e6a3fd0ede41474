/*
 * Drives the online game protocol with its real authenticator, messenger and HTTP agent against a
 * loopback server whose replies the tests set. The main fixture logs in as the player baker; tests
 * then send commands and check the requests that arrived, the session token that is kept, and the
 * errors handed to the refusal and maintenance callbacks. Commands pass through one queue, so the
 * order of calls counts, and the expected totals include the login and the opening of the session.
 * A derived fixture leaves the login to its tests, which cover the social account, the device and
 * a login file.
 */
#include "backend/online/jov_server_protocol.h"

#include <gmock/gmock.h>

#include "backend/online/http_operations.h"
#include "base/file.h"
#include "base/md5.h"
#include "content/records/records.h"
#include "engine/device/device.h"
#include "engine/device/folders.h"
#include "engine/device/preferences.h"
#include "foundation/json/content/game_codecs.h"
#include "foundation/platform/skip_constants.h"
#include "rules/game_state.h"
#include "rules/registration.h"
#include "support/loop/virtual_loop.h"
#include "support/loopback/loopback_server.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

using namespace std::chrono_literals;
using namespace Qaz::Portable;
using namespace Testing;
using NewTransport::JovResponseException;
using testing::ElementsAre;

/// Its claims are {"cid":"baker"}.
constexpr auto SessionToken = "e30.eyJjaWQiOiJiYWtlciJ9.c2lnbg";
/// Its claims are {"cid":"chef"}.
constexpr auto OtherSessionToken = "e30.eyJjaWQiOiJjaGVmIn0.c2lnbg";
/// Its claims are {"cid":"baker","v":2}: the same player's, renewed.
constexpr auto RenewedSessionToken = "e30.eyJjaWQiOiJiYWtlciIsInYiOjJ9.c2lnbg";
/// Its claims are {}.
constexpr auto NoPlayerToken = "e30.e30.c2lnbg";
// Ten thousand days are 864,000,000 seconds, which is why the packets below carry a "utcTime" of
// 864000000000, in milliseconds.
const Base::DateTime ServerTime = Base::DateTime::UnixEpoch() + Base::TimeSpan::FromDays(10000);

/// A social platform that knows the player as `id`, or does not know the player when that is empty.
class ScriptedSocialId final : public ISocialId {
public:
    Async::Task<std::string> StartOnce(bool ignoreFailCounter) override {
        ignoredFailCounter = ignoreFailCounter;
        return Async::FromResult(id);
    }
    Async::Task<std::string> TryLoginToSocialPlatform() override { return Async::FromResult(id); }

    std::string id;
    // Empty until `StartOnce` is called, so a login that did not ask the platform differs from one
    // that asked with false.
    std::optional<bool> ignoredFailCounter;
};

class OnlineProtocol : public LoopTest {
protected:
    // Tests that examine the login itself pass false. Otherwise the login leaves one request in
    // the server's list, and the totals in the tests include it.
    explicit OnlineProtocol(bool logsIn = true) {
        RegisterRulesTypes();
        server.Reply("/auth", {200, "", {{"token", SessionToken}}});
        // Answers the paths that have no reply of their own, so a test sets replies only for what
        // it examines.
        server.Handle([](const LoopbackRequest&) { return LoopbackReply(); });
        // The 3 is the number of attempts: a command that keeps meeting a server error is sent
        // three times and then fails.
        protocol = MakeProtocol(std::make_shared<NewTransport::JovMessenger>(connection(), 3, 5s, 10s));
        if (logsIn) Await(protocol->Authenticate());
    }

    // Each call makes a new HTTP agent but shares `tokens` and `json`, so the token that the
    // authenticator stores is the one that the messenger sends.
    NewTransport::JovConnection connection() const {
        return {server.url(), std::make_shared<NewTransport::HttpClientAgent>(), json, tokens};
    }
    // The messenger is passed in so that a test can put a wrapper around the real one. Everything
    // else is shared with the fixture's own protocol, including the session token and the lists
    // that the callbacks fill.
    std::shared_ptr<JovServerProtocol> MakeProtocol(std::shared_ptr<NewTransport::IJovMessenger> messenger) {
        return std::make_shared<JovServerProtocol>(JovServerProtocol::Services{
            .jovAuthenticator = std::make_shared<NewTransport::JovAuthenticator>(connection(), 10s),
            .jovMessenger = std::move(messenger),
            .advIdentifier = std::make_shared<AdvertismentIdentifier>(),
            .socialId = socialIds,
            .timeContext = time,
            .timeOperations = operations,
            .locale = [] { return "en"; },
            .platform = "win",
            .reportRefusal = [this](std::exception_ptr error) { refusals.push_back(error); },
            .maintenanceHandler = [this] { ++maintenanceNotices; },
        });
    }
    // The callbacks write to fields declared after `protocol`, which are destroyed before it, so
    // it is disposed here while they still exist. Some tests have disposed it already, so a second
    // call must do no harm.
    ~OnlineProtocol() override { protocol->Dispose(); }

    // Pumps the loop until the task ends, then returns its value or throws its error. A command
    // that has to pause between attempts needs `AwaitThroughRetries` instead, which moves the
    // clock.
    template <class T>
    T Await(const Async::Task<T>& task) {
        EXPECT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
        return task.Result();
    }
    /// The pauses between attempts pass on the clock, and the requests are awaited in real time.
    void AwaitThroughRetries(const Async::Task<>& task) {
        EXPECT_TRUE(AdvanceBetweenRequests(loop, [&] { return task.IsCompleted(); }));
        task.Result();
    }
    void StartSession() { Await(OpenSession()); }
    // Waits for the A/B tests, then starts the session and returns that task without waiting, so a
    // test can look at how it fails. `headers` go on the reply to the session's start, and a null
    // `state` leaves the player's game state out of it.
    Async::Task<StartSessionResponsePayload> OpenSession(
        Engine::HttpHeaders headers = {}, std::shared_ptr<GameState> state = std::make_shared<GameState>()) {
        // The content version is the MD5 of these values strung together: "r" for three platforms,
        // "l" for three platforms, then "b", which gives "rrrlllb".
        ABTestingMap variants;
        for (const char* platform : {"ios", "win", "android"}) {
            variants.Set(std::string("resourceMap_") + platform, "r");
            variants.Set(std::string("localizationMap_") + platform, "l");
        }
        variants.Set("reference_binary", "b");
        StartSessionResponsePayload session;
        session.serverTime = ServerTime;
        session.data = std::move(state);
        // Both replies are in place before the first request goes out, since the server answers
        // with whatever is set when a request arrives.
        server.Reply("/ABTestingResolve", {200, json->Encode(variants)});
        server.Reply("/startSession", {200, json->Encode(session), std::move(headers)});
        Await(protocol->ABTestingResolve());
        return protocol->StartSession();
    }
    /// Waits for the task and gives its error.
    template <class T>
    std::string FailureOf(const Async::Task<T>& task) {
        EXPECT_TRUE(PumpUntil([&] { return task.IsCompleted(); }));
        // Unlike `Await`, this does not throw: an empty text means that the task did not fault.
        return task.IsFaulted() ? Base::Describe(task.error()) : "";
    }
    // The sample command for tests that need just any command of the game. `CommandPath` is the
    // path it is sent to.
    Async::Task<> Command(int slot = 0) { return protocol->QuestsReplaceDailyQuest(slot); }
    std::vector<LoopbackRequest> commands() const { return server.RequestsTo(CommandPath); }

    static constexpr auto CommandPath = "/dailyQuestsReplaceQuest";
    Engine::TemporaryFolders folders;
    std::shared_ptr<ScriptedSocialId> socialIds = std::make_shared<ScriptedSocialId>();
    LoopbackServer server;
    std::shared_ptr<JSON::IJSON> json = JSON::MakeRootCodec();
    // Built from `json`, as `time` is from `operations`, so the order of these fields counts.
    std::shared_ptr<NewTransport::JovTokenContainer> tokens = std::make_shared<NewTransport::JovTokenContainer>(json);
    std::shared_ptr<TimeOperations> operations = std::make_shared<TimeOperations>();
    std::shared_ptr<TimeContextWrapper> time =
        std::make_shared<TimeContextWrapper>(std::make_shared<TrustDeviceTimeContext>(operations));
    std::shared_ptr<JovServerProtocol> protocol;
    std::vector<std::exception_ptr> refusals;
    int maintenanceNotices = 0;
};

TEST_F(OnlineProtocol, ASessionSendsOneRequestAtATimeInOrder) {
    StartSession();
    // The first two are not awaited, so three commands are waiting together and a queue that sent
    // them side by side would show.
    Command(0).Ignore();
    Command(1).Ignore();
    Await(Command(2));

    EXPECT_EQ(protocol->playerId(), "baker");
    const std::vector<LoopbackRequest> requests = server.requests();
    // The login, the A/B tests, the start of the session and the three commands.
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0].Header("login-type"), "LOCAL");
    EXPECT_EQ(requests[0].Header("token"), std::nullopt);
    // The version comes from the answer to this very request, so it cannot be sent along yet.
    EXPECT_EQ(requests[1].Header("version"), std::nullopt);
    // Message numbers start at 0 with the first request after the login, so request 1 has number 0
    // and request 5 has number 4.
    for (size_t i = 1; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].Header("token"), SessionToken);
        EXPECT_EQ(requests[i].Header("messageID"), std::to_string(i - 1));
        EXPECT_FALSE(requests[i].overlapped);
    }
    EXPECT_EQ(requests[5].Header("version"), Base::Md5Hex("rrrlllb"));
    EXPECT_EQ(requests[5].Header("Content-Type"), "application/json");
    EXPECT_THAT(requests[5].body, testing::HasSubstr("\"questSlot\":2"));
}

TEST_F(OnlineProtocol, TheMaintenanceMarkerAsksForServiceWhileItLies) {
    StartSession();
    Await(Command(0));
    Qaz::SkipConstants::WriteText(Qaz::SkipConstants::SkipMaintenance, "");
    // The marker is looked for anew with each command: the header appears once the file is there
    // and is gone again after the file is deleted, without a new login or session.
    Await(Command(1));
    Base::File::Delete(Engine::Folders::persistentData() / "skip-maintenance");
    Await(Command(2));
    const std::vector<LoopbackRequest> sent = commands();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].Header("X-Morvaine-Bypass-Maintenance"), std::nullopt);
    EXPECT_EQ(sent[1].Header("X-Morvaine-Bypass-Maintenance"), "true");
    EXPECT_EQ(sent[2].Header("X-Morvaine-Bypass-Maintenance"), std::nullopt);
}

TEST_F(OnlineProtocol, TheClockFollowsTheServerAndAHeartBeatBreaksASilence) {
    StartSession();
    // Opening the session sent the last request. No heartbeat goes out in 269 seconds of silence,
    // and one has gone out by 271.
    loop.Advance(269s);
    // The device's own date plays no part: the protocol's time starts at the server's and moves
    // with the loop's clock.
    EXPECT_NEAR((time->utcTime() - ServerTime).totalSeconds(), 269, .02);
    EXPECT_TRUE(server.RequestsTo("/heartBeat").empty());
    loop.Advance(2s);
    // The heartbeat is the fourth request, after the login, the A/B tests and the start of the
    // session.
    server.WaitForRequests(4);
    EXPECT_EQ(server.RequestsTo("/heartBeat").size(), 1u);
}

TEST_F(OnlineProtocol, AServerFailureIsRetriedUnderOneRequestId) {
    // The third and last attempt succeeds, so the command as a whole does too.
    server.Script(CommandPath, {{500}, {500}, {200}});
    AwaitThroughRetries(Command());
    ASSERT_EQ(commands().size(), 3u);
    // Two missing headers would also compare equal, so the header must first be shown to exist.
    // The shared value marks the attempts as one and the same command.
    EXPECT_TRUE(commands()[0].Header("passthrough"));
    EXPECT_EQ(commands()[0].Header("passthrough"), commands()[2].Header("passthrough"));
    // Failures that a later attempt makes good are not reported.
    EXPECT_TRUE(refusals.empty());
}

TEST_F(OnlineProtocol, ThreeUnavailableAnswersMeanMaintenance) {
    server.Reply(CommandPath, {503});
    EXPECT_THROW(AwaitThroughRetries(Command()), JovResponseException);
    EXPECT_EQ(commands().size(), 3u);
    // The notice comes once, after the last attempt, and not once for each 503. It takes the place
    // of a refusal, so none is reported.
    EXPECT_EQ(maintenanceNotices, 1);
    EXPECT_TRUE(refusals.empty());
}

TEST_F(OnlineProtocol, AReplyWhoseEnumNamesNoMemberIsRefusedOnceAndNotSentAgain) {
    StartSession();
    // Numbers outside the enum, including a negative and the largest 32-bit one, are refused like
    // an unknown name, rather than cast to a value that no code handles.
    for (const char* result : {"9", "-1", "2147483647", "\"Nine\""}) {
        SCOPED_TRACE(result);
        refusals.clear();
        // Requests add up over the cases, so each one compares with the count before it.
        const size_t sent = server.RequestsTo("/changeNickname").size();
        server.Reply("/changeNickname", {200, std::string("{\"result\":") + result + "}"});
        EXPECT_THAT(FailureOf(protocol->ChangeNickname("Ann")),
                    testing::HasSubstr("Refused an answer that is no reply to changeNickname"));
        // The server may have made the change, so the command is not sent again.
        EXPECT_EQ(server.RequestsTo("/changeNickname").size(), sent + 1);
        ASSERT_EQ(refusals.size(), 1u);
        // The status was 200, so it is the content of the reply and not the transport that is
        // refused.
        EXPECT_EQ(Base::ErrorAs<JovResponseException>(refusals[0])->response.statusCode, 200);
    }
    // Members are accepted both by number and by name.
    for (const auto& [result, meaning] :
         {std::pair("1", NicknameChangeError::TooShort), std::pair("\"TheSame\"", NicknameChangeError::TheSame)}) {
        server.Reply("/changeNickname", {200, std::string("{\"result\":") + result + "}"});
        EXPECT_EQ(Await(protocol->ChangeNickname("Ann")).result, meaning);
    }
}

TEST_F(OnlineProtocol, AConflictAsksForNewContent) {
    server.Reply(CommandPath, {409});
    EXPECT_THROW(Await(Command()), JovResponseException);
    // A conflict is not retried: repeating the command with the same content would meet it again.
    EXPECT_EQ(commands().size(), 1u);
    // The caller's task fails with the plain response error, while the callback gets the kind that
    // tells the game to fetch new content.
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_TRUE(Base::ErrorAs<JovContentUpdateRequiredException>(refusals[0]));
}

TEST_F(OnlineProtocol, ARefusedTokenIsDroppedAndTheQueueFailsUnsent) {
    // The refusal brings a token along, yet the session ends without one: a token on a refused
    // answer is not taken.
    server.Reply(CommandPath, {403, "who?", {{"token", SessionToken}}});
    // Both are issued before the loop runs, so the second is still waiting when the first is
    // refused. It then fails without being sent.
    const Async::Task<> refused = Command(), queued = Command();
    EXPECT_THROW(Await(queued), Base::InvalidOperationException);

    EXPECT_EQ(commands().size(), 1u);
    EXPECT_EQ(tokens->token().value(), std::nullopt);
    EXPECT_EQ(refusals.size(), 1u);
    // Both tasks failed but only one refusal was reported. `HasReported` holds for both errors, so
    // a caller can tell that neither needs to be shown again. The token must not appear in their
    // text.
    for (const auto& error : {refused.error(), queued.error()}) {
        EXPECT_TRUE(protocol->HasReported(error));
        EXPECT_THAT(Base::Describe(error), testing::Not(testing::HasSubstr(SessionToken)));
    }

    // After a plain refusal the queue works again and any token is accepted, even this one, which
    // names no player. A session signed out for another player's token is stricter, as a later
    // test shows.
    server.Reply(CommandPath, {200, "", {{"token", "renewed"}}});
    Await(Command());
    EXPECT_EQ(tokens->token().value(), "renewed");
}

TEST_F(OnlineProtocol, ARenewedTokenIsTakenOnlyWhenItIsTheSessionsOwn) {
    StartSession();
    const struct {
        Engine::HttpHeaders headers;
        const char* refusal;
        // The token left after the reply. Where a token of another player or of none arrived, the
        // session's own is dropped as well; where several arrived, it stays.
        std::optional<std::string> kept;
        /// Whether it is told as a session of someone else, rather than as an answer that cannot be read.
        bool foreign = false;
    } cases[] = {
        {{{"token", RenewedSessionToken}}, "", RenewedSessionToken},
        {{{"token", OtherSessionToken}},
         "Refused a session token of the player chef in the session of baker",
         {},
         true},
        {{{"token", NoPlayerToken}}, "Refused a session token that names no player", {}, true},
        {{{"token", "renewed"}}, "Refused a session token that names no player", {}, true},
        {{{"token", RenewedSessionToken}, {"token", RenewedSessionToken}}, "several session tokens", SessionToken},
        {{{"token", RenewedSessionToken}, {"Token", OtherSessionToken}}, "several session tokens", SessionToken},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.refusal);
        // Earlier cases may have dropped the token, so each case starts again from baker's.
        tokens->token().Set(SessionToken);
        refusals.clear();
        server.Reply(CommandPath, {200, "", example.headers});
        const std::string failure = FailureOf(Command());
        EXPECT_THAT(failure, testing::HasSubstr(example.refusal));
        // The message may name the players but must not give away the token that was refused.
        EXPECT_THAT(failure, testing::Not(testing::HasSubstr(OtherSessionToken)));
        EXPECT_EQ(tokens->token().value(), example.kept);
        ASSERT_EQ(refusals.size(), *example.refusal ? 1u : 0u);
        if (*example.refusal) {
            // Several tokens, even equal ones or ones under "token" and "Token", make the answer
            // unreadable. That is a different error from a session that belongs to someone else.
            EXPECT_EQ(Base::ErrorAs<NewTransport::JovForeignSessionException>(refusals[0]) != nullptr, example.foreign);
        }
    }
    // A session without a token takes whatever comes.
    tokens->token().Set(std::nullopt);
    server.Reply(CommandPath, {200, "", {{"token", OtherSessionToken}}});
    EXPECT_EQ(FailureOf(Command()), "");
    EXPECT_EQ(tokens->token().value(), OtherSessionToken);
}

TEST_F(OnlineProtocol, ASessionSignedOutForAnotherPlayersTokenTakesNoTokenButItsOwnUntilALogin) {
    StartSession();
    // This answer signs the session out. From here on it has no token, but it still remembers that
    // it was baker's.
    server.Reply(CommandPath, {200, "", {{"token", OtherSessionToken}}});
    EXPECT_THAT(FailureOf(Command()), testing::HasSubstr("the player chef in the session of baker"));
    // With no token held, a session that had forgotten its player would accept either of these.
    for (const char* offered : {OtherSessionToken, NoPlayerToken}) {
        SCOPED_TRACE(offered);
        server.Reply(CommandPath, {200, "", {{"token", offered}}});
        EXPECT_THAT(FailureOf(Command()), testing::HasSubstr("Refused a session token"));
        EXPECT_EQ(tokens->token().value(), std::nullopt);
    }
    server.Reply(CommandPath, {200, "", {{"token", RenewedSessionToken}}});
    EXPECT_EQ(FailureOf(Command()), "");
    EXPECT_EQ(tokens->token().value(), RenewedSessionToken);
    // One refusal for the answer that signed the session out and one for each of the two tokens
    // offered after it. Baker's renewed token added none.
    EXPECT_EQ(refusals.size(), 3u);

    // A login, as chef this time, starts a session of chef's own.
    tokens->token().Set(OtherSessionToken);
    server.Reply(CommandPath, {200, "", {}});
    EXPECT_EQ(FailureOf(Command()), "");
    // The session is chef's by now, as a command has gone out under chef's token. Once that token
    // is gone, chef's own is welcome, though baker's session refused it.
    tokens->token().Set(std::nullopt);
    server.Reply(CommandPath, {200, "", {{"token", OtherSessionToken}}});
    EXPECT_EQ(FailureOf(Command()), "");
    EXPECT_EQ(tokens->token().value(), OtherSessionToken);
}

TEST_F(OnlineProtocol, ASessionForAnotherPlayerOrWithoutAStateDoesNotOpen) {
    // The reply itself is a valid session, so the token in its header is the only reason to refuse
    // it.
    EXPECT_THAT(FailureOf(OpenSession({{"token", OtherSessionToken}})),
                testing::HasSubstr("Refused a session token of the player chef in the session of baker"));
    EXPECT_EQ(tokens->token().value(), std::nullopt);
    ASSERT_EQ(refusals.size(), 1u);

    // The refusal above dropped the token, so it is put back before the next session is opened.
    tokens->token().Set(SessionToken);
    EXPECT_THAT(FailureOf(OpenSession({}, nullptr)),
                testing::HasSubstr("The server opened the session without the player's game state"));
    const auto timeless = std::make_shared<GameState>();
    // At ten million ticks a second this offset comes to more than 29,000 years, so adding it to
    // the server's time would pass the last date that can be held.
    timeless->sessionPreferencesData = {true, INT64_MAX};
    EXPECT_THAT(FailureOf(OpenSession({}, timeless)),
                testing::HasSubstr("The server moves the device's clock by 9223372036854775807 ticks, past any date"));
    protocol->Dispose();
    // Reading the time must still work, which shows that the refused offset did not stay behind in
    // the shared clock.
    EXPECT_NO_THROW(time->utcTime());
    // Only the foreign token went to the refusal callback. The missing state and the impossible
    // offset fail their own tasks and nothing more.
    EXPECT_EQ(refusals.size(), 1u);
}

TEST_F(OnlineProtocol, DisposalEndsWhatIsUnderWay) {
    server.Reply(CommandPath, {200, "", {{"token", "late"}}, Fault::Stall});
    const Async::Task<> sent = Command();
    // The login and the command. Disposal has to find the command already at the server, not still
    // in the queue.
    server.WaitForRequests(2);
    protocol->Dispose();
    server.Resume();
    EXPECT_THROW(Await(sent), Base::ObjectDisposedException);
    // The reply that was let go after the disposal carried the token "late", which must not
    // replace the session's own.
    EXPECT_EQ(tokens->token().value(), SessionToken);
}

TEST_F(OnlineProtocol, AQuestionWhoseSendIsCancelledEndsWithoutAnAnswer) {
    // The real messenger, handed commands that their sender has given up on.
    struct CancelledSends final : NewTransport::IJovMessenger {
        // Swaps in a token that is already cancelled and leaves the rest to the real messenger, so
        // it is the real handling of a cancelled command that gets tested.
        Async::Task<Base::Value> Send(NewTransport::JovCommand command) override {
            command.token = cancelled.token();
            return real->Send(std::move(command));
        }
        Async::Task<> Flush() override { return real->Flush(); }
        Rx::Observable<std::exception_ptr> criticalFailure() const override { return real->criticalFailure(); }
        void Dispose() override { real->Dispose(); }

        std::shared_ptr<NewTransport::JovMessenger> real;
        Async::CancellationTokenSource cancelled;
    };
    const auto messenger = std::make_shared<CancelledSends>();
    messenger->real = std::make_shared<NewTransport::JovMessenger>(connection(), 1, std::nullopt, 10s);
    messenger->cancelled.Cancel();
    // Shares `tokens` with the fixture's protocol, so it can send as baker without a login of its
    // own.
    const auto leaving = MakeProtocol(messenger);
    // Awaiting does not throw: a cancelled question gives a default answer whose status is false,
    // with no request sent and no refusal reported.
    const CheckOneTimeOfferResponsePayload answer = Await(leaving->CheckOneTimeOffer());
    EXPECT_FALSE(answer.status);
    EXPECT_TRUE(server.RequestsTo("/checkOneTimeOffer").empty());
    EXPECT_TRUE(refusals.empty());
    // The fixture disposes only `protocol`, so this second one is disposed by the test.
    leaving->Dispose();
}

TEST_F(OnlineProtocol, HttpOperationsDifferInWhatTheyCallAnError) {
    server.Reply("/gone", {404, "sold out"});
    const HttpRequestRecord request{server.url("/gone"), "POST", {}, "{}"};
    std::vector<bool> hasError;
    // The agents are used directly, past the protocol and its queue. The temporary lives until the
    // call returns, so it is there for the whole wait.
    const auto send = [&](IHttpAgent&& agent) {
        const auto answer = Await(agent.SendHttpRequest(request, 10)->task());
        EXPECT_EQ(answer->statusCode(), 404);
        hasError.push_back(answer->error() != nullptr);
    };
    send(CallbackHttpAgent());
    send(RuntimeWebRequestHttpAgent());
    send(EngineWebRequestHttpAgent());
    // In the order of sending: the callback agent hands a 404 back without an error, while the
    // other two put one beside the answer.
    EXPECT_THAT(hasError, ElementsAre(false, true, true));
}

/// A record of the content that a command names.
template <class Record>
const Record& Named(const char* id) {
    // One map for each type of record, kept until the program ends, so the references given out
    // stay valid. The first use of an id finds a null pointer and makes the record; later uses
    // give the same object.
    static std::map<std::string, std::unique_ptr<Record>> records;
    auto& record = records[id];
    if (!record) {
        record = std::make_unique<Record>();
        record->id = id;
    }
    return *record;
}

TEST_F(OnlineProtocol, EachCommandCarriesItsOwnPacket) {
    StartSession();
    // Many of these commands read a payload from the answer, so the default reply becomes an empty
    // JSON object.
    server.Handle([](const LoopbackRequest&) { return LoopbackReply{200, "{}"}; });
    const auto race = std::make_shared<ChallengeId>();
    race->challengeRefId = "race";
    // Every packet but the server-timed ones ends with the game's time and the content version.
    const std::string version = Base::Md5Hex("rrrlllb");
    // The time is compared exactly, which works because the session sets the clock to `ServerTime`
    // and the virtual clock does not run on by itself.
    const std::string stamp = "\"utcTime\":864000000000,\"version\":\"" + version + "\"}";
    // Used by the two matchmaking commands `StopMatchmaking` and `FindMatch`, whose packets carry
    // the version but no time.
    const std::string serverStamp = "\"version\":\"" + version + "\"}";
    JovServerProtocol& online = *protocol;
    // Bodies are compared as whole strings, so the names, the order of the fields and the nulls
    // written out are all fixed. A field added to a packet has to be added here.
    const struct {
        std::function<Async::Task<>()> send;
        std::string path, body;
    } commands[] = {
        {[&] { return online.ChangeNickname("Ann"); }, "/changeNickname", "{\"name\":\"Ann\"," + stamp},
        {[&] { return online.FinishGameplayTutorialStep(Named<GameplayTutorialStepRef>("drag")); },
         "/finishGameplayTutorialStep", "{\"stepRefId\":\"drag\"," + stamp},
        {[&] { return online.FinishMetaTutorialStep(Named<TutorialMetaStepRef>("map")); }, "/finishMetaTutorialStep",
         "{\"stepRefId\":\"map\"," + stamp},
        {[&] { return online.BuyChest(Named<StoreItemChestRef>("oak")); }, "/buyChest",
         "{\"chestId\":\"oak\"," + stamp},
        {[&] { return online.BuyScPack(Named<StoreItemSoftCurrencyRef>("purse")); }, "/buyScPack",
         "{\"chestId\":\"purse\"," + stamp},
        {[&] {
             return online.Exchange({{"coins", 5}});
         },
         "/exchange", "{\"items\":{\"coins\":5}," + stamp},
        {[&] { return online.GetPlayerProfile("p2"); }, "/getPlayerProfile", "{\"playerId\":\"p2\"," + stamp},
        {[&] {
             return online.GetPlayerMatchRecords({"a", "b"});
         },
         "/getPlayerMatchRecords", "{\"ids\":[\"a\",\"b\"]," + stamp},
        {[&] { return online.CheckOneTimeOffer(); }, "/checkOneTimeOffer", "{" + stamp},
        {[&] { return online.BuyOffer(Named<OfferRef>("bundle")); }, "/buyOneTimeOffer",
         "{\"offerRefId\":\"bundle\"," + stamp},
        {[&] {
             IapNotification purchase;
             // Set before the transaction id here, yet second in the packet: the order comes from
             // the packet and not from the caller.
             purchase.productId = "gems.small";
             purchase.transactionId = "t-1";
             return online.ConsumeInAppNotification(purchase);
         },
         "/consumeIdNotification", "{\"transactionId\":\"t-1\",\"productId\":\"gems.small\"," + stamp},
        {[&] { return online.QuestsResetCompletedDailyQuests(); }, "/dailyQuestsResetCompletedQuests", "{" + stamp},
        {[&] { return online.QuestsReplaceDailyQuest(1); }, "/dailyQuestsReplaceQuest", "{\"questSlot\":1," + stamp},
        {[&] { return online.QuestsClaimDailyQuestReward(2); }, "/dailyQuestsClaimQuestReward",
         "{\"questSlot\":2," + stamp},
        {[&] { return online.QuestsClaimStoryQuestReward(3); }, "/questsClaimStoryQuestReward",
         "{\"questSlot\":3," + stamp},
        {[&] { return online.GiveFreeChestCva(); }, "/giveFreeChestCva", "{" + stamp},
        {[&] { return online.DoubleLastMatchRewardsCva(); }, "/doubleLastMatchRewardsCva", "{" + stamp},
        // A challenge outweighs a code.
        {[&] {
             // The code 7 is still sent next to the challenge, but the mode says "Challenge". The
             // two calls after this one, without a challenge, give "Code" and "PvP".
             return online.StartMatchmaking(true, 7, race, {{"eu", 40}}, nullptr);
         },
         "/startMatchmaking",
         "{\"mode\":\"Challenge\",\"code\":7,\"challengeId\":{\"challengeRefId\":\"race\",\"bounds\":null,"
         "\"localIndex\":0},\"regionLatencyMap\":{\"eu\":40},\"cheats\":null," +
             stamp},
        {[&] { return online.StartMatchmaking(true, 7, nullptr, {}, nullptr); }, "/startMatchmaking",
         "{\"mode\":\"Code\",\"code\":7,\"challengeId\":null,\"regionLatencyMap\":{},\"cheats\":null," + stamp},
        {[&] { return online.StartMatchmaking(false, 0, nullptr, {}, nullptr); }, "/startMatchmaking",
         "{\"mode\":\"PvP\",\"code\":0,\"challengeId\":null,\"regionLatencyMap\":{},\"cheats\":null," + stamp},
        {[&] { return online.StopMatchmaking(); }, "/stopMatchmaking", "{" + serverStamp},
        {[&] { return online.FindMatch("s1"); }, "/findMatch", "{\"matchmakingSessionId\":\"s1\"," + serverStamp},
        {[&] { return online.SaveBehaviourTree("node"); }, "/saveBehaviourTree", "{\"nodeId\":\"node\"," + stamp},
        {[&] {
             return online.CheatAddItems({{"gems", 2}});
         },
         "/cheatAddItems", "{\"items\":{\"gems\":2}," + stamp},
        {[&] { return online.CheatTrustDeviceTime(false); }, "/cheatTrustDeviceTime", "{\"enabled\":false," + stamp},
        {[&] { return online.CheatSetTrustDeviceTimeOffset(Base::TimeSpan::FromSeconds(1)); },
         "/cheatSetTrustDeviceTimeOffset", "{\"offsetTicks\":10000000," + stamp},
        {[&] { return online.CheatSetPlayerMatchmakingScore(5); }, "/cheatSetPlayerMatchmakingScore",
         "{\"score\":5," + stamp},
        {[&] { return online.CheatSetTotalWinCount(3); }, "/cheatSetTotalWinCount", "{\"score\":3," + stamp},
        {[&] { return online.CheatSetPlayerRegion("harbour"); }, "/cheatSetPlayerRegion",
         "{\"regionId\":\"harbour\"," + stamp},
        {[&] { return online.CheatDeleteSave(); }, "/cheatDeleteSave", "{" + stamp},
        {[&] { return online.DailyQuestsCheatSetQuest("sell", 1); }, "/dailyQuestsCheatSetQuest",
         "{\"questId\":\"sell\",\"questSlot\":1," + stamp},
        {[&] { return online.DailyQuestsCheatRerollAllQuests(); }, "/dailyQuestsCheatRerollAllQuests", "{" + stamp},
        {[&] { return online.DailyQuestsCheatSetProgress(1, 9); }, "/dailyQuestsCheatSetProgress",
         "{\"questSlot\":1,\"progress\":9," + stamp},
        {[&] { return online.CheatExceptionOnServer(); }, "/cheatExceptionOnServer", "{" + stamp},
        {[&] { return online.Cheat_Challenge_ChangeWinCount(race, 1); }, "/cheatChallengeChangeWinCount",
         "{\"challengeId\":{\"challengeRefId\":\"race\",\"bounds\":null,\"localIndex\":0},\"delta\":1," + stamp},
        {[&] { return online.Cheat_Challenge_ChangeLoseCount(race, -1); }, "/cheatChallengeChangeLoseCount",
         "{\"challengeId\":{\"challengeRefId\":\"race\",\"bounds\":null,\"localIndex\":0},\"delta\":-1," + stamp},
        {[&] { return online.Cheat_SkipMetaTutorialStep(Named<TutorialMetaStepRef>("map")); },
         "/cheatSkipMetaTutorialStep", "{\"tutorialMetaStepRefId\":\"map\"," + stamp},
        {[&] { return online.Cheat_SkipGameplayTutorialStep(Named<GameplayTutorialStepRef>("drag")); },
         "/cheatSkipGameplayTutorialStep", "{\"gameplayTutorialStepRefId\":\"drag\"," + stamp},
        {[&] { return online.Cheat_SkipMissionModeTutorialSteps(); }, "/cheatSkipMissionModeTutorialSteps",
         "{" + stamp},
        {[&] { return online.Cheat_SkipMmrTutorialSteps(); }, "/cheatSkipMmrTutorialSteps", "{" + stamp},
        {[&] { return online.Cheat_SkipMetaTutorialSteps(); }, "/cheatSkipMetaTutorialSteps", "{" + stamp},
        {[&] { return online.Cheat_SkipAllTutorials(); }, "/cheatSkipAllTutorials", "{" + stamp},
    };
    // Each command is awaited before the next, so exactly one new request must appear and the last
    // one in the list is its own.
    for (const auto& command : commands) {
        SCOPED_TRACE(command.path);
        const size_t before = server.requests().size();
        Await(command.send());
        const std::vector<LoopbackRequest> requests = server.requests();
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().path, command.path);
        EXPECT_EQ(requests.back().body, command.body);
        EXPECT_EQ(requests.back().Header("version"), version);
        // The login has no message number, so the number is one less than the request's place. The
        // first command follows three requests and gets number 2.
        EXPECT_EQ(requests.back().Header("messageID"), std::to_string(before - 1));
    }
}

TEST_F(OnlineProtocol, TheSessionsOwnCommandsGoOutAsTheyAre) {
    StartSession();
    const std::vector<LoopbackRequest> requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[1].body, "{\"parameters\":[]}");
    // The locale comes from the services, but the partner is "android" although the platform given
    // there is "win". The version is null, and unlike a game command this packet carries no time.
    EXPECT_EQ(requests[2].body, "{\"locale\":\"en\",\"partner\":\"android\",\"version\":null}");
}

TEST_F(OnlineProtocol, CommandsTheServerDoesNotKnowFailBeforeAnythingIsSent) {
    const auto& decor = Named<DecorRef>("lamp");
    const auto& customer = Named<CustomerRef>("cat");
    // Each call must throw at once, not through a task it returns. `Ignore` only matters should a
    // call return a task after all.
    const std::function<void()> refused[] = {
        [&] { protocol->CollectAfkRewards(true).Ignore(); },
        [&] { protocol->UpgradeDecor(decor).Ignore(); },
        [&] { protocol->HandleMissionStart(Named<MissionRef>("day1")).Ignore(); },
        [&] { protocol->FinishDialog(Named<DialogRef>("hello")).Ignore(); },
        [&] { protocol->ClaimRegionPersistentReward(Named<MissionRegionRef>("harbour")).Ignore(); },
        [&] { protocol->Customers_ChangeRelationshipPoints(customer, 1).Ignore(); },
        [&] { protocol->UpgradeRelationshipLevel(customer).Ignore(); },
        [&] { protocol->PurchaseLives(1).Ignore(); },
        [&] { protocol->RegisterWin(); },
        [&] { protocol->RegisterFail(); },
        [&] { protocol->RegisterReminderShow(); },
    };
    for (const auto& call : refused) EXPECT_THROW(call(), Base::NotImplementedException);
    // Only the login was sent, so no refused call left anything in the queue.
    EXPECT_EQ(server.requests().size(), 1u);
    // `Offers` goes by the name of the method, so a caller can ask before making a call that would
    // throw.
    EXPECT_FALSE(protocol->Offers("CollectAfkRewards"));
    EXPECT_FALSE(protocol->Offers("HandleMissionStart"));
    EXPECT_TRUE(protocol->Offers("BuyChest"));
}

TEST_F(OnlineProtocol, OnlyAFailedCommandOfTheGameStopsTheQueue) {
    StartSession();
    const struct {
        std::function<Async::Task<>()> send;
        std::string path;
        // Whether a failure of this command also fails the commands waiting behind it.
        bool critical;
    } commands[] = {
        {[&] { return protocol->ABTestingResolve(); }, "/ABTestingResolve", false},
        {[&] { return protocol->StartSession(); }, "/startSession", false},
        {[&] { return protocol->ValidateTimeAndConfigsVersion(); }, "/heartBeat", false},
        {[&] { return protocol->AttachLogin("g1"); }, "/attachLogin", false},
        {[&] { return protocol->GiveFreeChestCva(); }, "/giveFreeChestCva", true},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.path);
        server.Reply(command.path, {500});
        // Three attempts on top of what was sent before. Opening the session has already sent one
        // "/startSession", so four are expected there.
        const size_t attempts = server.RequestsTo(command.path).size() + 3;
        // The second command is queued while the first is still failing, so its fate shows whether
        // the queue was stopped.
        const Async::Task<> failing = command.send(), behind = Command();
        EXPECT_THROW(AwaitThroughRetries(failing), JovResponseException);
        // `Settled` lets the wait end without throwing whether the command succeeded or not; the
        // next line then looks at the outcome.
        AwaitThroughRetries(behind.Settled());
        EXPECT_EQ(behind.IsFaulted(), command.critical);
        EXPECT_EQ(server.RequestsTo(command.path).size(), attempts);
    }
    // The login reports its own failure.
    EXPECT_EQ(refusals.size(), 4u);
}

class SocialLogin : public OnlineProtocol {
protected:
    // Skips the login in the constructor, so each test can set preferences, files and replies
    // before it logs in.
    SocialLogin() : OnlineProtocol(false) {}

    /// The login type and id of each "auth" request.
    std::vector<std::pair<std::string, std::string>> logins() const {
        std::vector<std::pair<std::string, std::string>> logins;
        for (const LoopbackRequest& login : server.RequestsTo("/auth")) {
            logins.emplace_back(*login.Header("login-type"), *login.Header("login-id"));
        }
        return logins;
    }
};

TEST_F(SocialLogin, ANewSocialIdIsAttachedOnceAndAConflictLogsInAsItsAccount) {
    const std::string device = Engine::Device::uniqueIdentifier();
    // A desktop has no advertising id, so logins name the device.
    const std::optional<std::string> deviceId = AdvertismentIdentifier().value();
    using Logins = std::vector<std::pair<std::string, std::string>>;
    // `cached` is the social id kept from an earlier login and `actual` is the one the platform
    // gives now. Without a cached id the device logs in first and the new id is attached to it.
    // With "g0" cached, the login goes by the social account at once, under "g1" if the platform
    // now says so, and nothing is attached.
    const struct {
        std::optional<std::string> cached;
        std::string actual;
        int attachStatus;
        Logins logins;
        bool attaches;
        std::optional<std::string> stored;
        std::string playerId;
    } cases[] = {
        {std::nullopt, "", 200, {{"LOCAL", device}}, false, std::nullopt, "baker"},
        {std::nullopt, "g1", 200, {{"LOCAL", device}}, true, "g1", "baker"},
        {std::nullopt, "g1", 409, {{"LOCAL", device}, {"GP", "g1"}}, true, "g1", "chef"},
        {std::nullopt, "g1", 400, {{"LOCAL", device}}, true, std::nullopt, ""},
        {"g0", "", 200, {{"GP", "g0"}}, false, "g0", "baker"},
        {"g0", "g1", 200, {{"GP", "g1"}}, false, "g1", "baker"},
        {"", "", 200, {{"LOCAL", device}}, false, "", "baker"},
    };
    for (const auto& example : cases) {
        SCOPED_TRACE(example.actual + " after " + example.cached.value_or("nothing"));
        // The case before may have stored an id, which would make this one start as a returning
        // player.
        Engine::Preferences::DeleteAll();
        if (example.cached) Engine::Preferences::SetString("social-id", *example.cached);
        socialIds->id = example.actual;
        // The second token is used only by the case that logs in twice: after the 409, the login
        // as "g1" makes the player chef.
        server.Script("/auth", {{200, "", {{"token", SessionToken}}}, {200, "", {{"token", OtherSessionToken}}}});
        server.Reply("/attachLogin", {example.attachStatus});
        // The server keeps the requests of all the cases, so each one looks only at those after
        // this point.
        const size_t sent = server.requests().size(), attachesBefore = server.RequestsTo("/attachLogin").size();

        const Async::Task<> login = protocol->Authenticate();
        EXPECT_TRUE(PumpUntil([&] { return login.IsCompleted(); }));
        // Only a status of 400 on an attach fails the login. The 409 is settled by logging in
        // again, under the account that already has the id.
        EXPECT_EQ(login.IsFaulted(), example.attachStatus == 400 && example.attaches);
        // The platform is told to ignore its count of failures exactly when an id was stored
        // before.
        EXPECT_EQ(socialIds->ignoredFailCounter, example.cached.has_value());
        EXPECT_EQ(protocol->playerId(), example.playerId);
        EXPECT_EQ(Engine::Preferences::HasKey("social-id"), example.stored.has_value());
        EXPECT_EQ(Engine::Preferences::GetString("social-id"), example.stored.value_or(""));

        const std::vector<LoopbackRequest> requests = server.requests();
        const std::vector<LoopbackRequest> attaches = server.RequestsTo("/attachLogin");
        // `attaches` is a bool and adds one request or none.
        ASSERT_EQ(attaches.size(), attachesBefore + example.attaches);
        Logins made;
        for (size_t i = sent; i < requests.size(); ++i) {
            EXPECT_EQ(requests[i].Header("device-id"), deviceId);
            if (requests[i].path == "/auth") {
                made.emplace_back(*requests[i].Header("login-type"), *requests[i].Header("login-id"));
            }
        }
        EXPECT_EQ(made, example.logins);
        if (example.attaches) {
            const LoopbackRequest& attach = attaches.back();
            EXPECT_EQ(attach.Header("login-id"), example.actual);
            EXPECT_EQ(attach.Header("login-type"), "GP");
            // The attach goes out under the token of the device's login, even where a conflict
            // later replaces it with chef's.
            EXPECT_EQ(attach.Header("token"), SessionToken);
            EXPECT_EQ(attach.body, "");
        }
    }
    // A conflict latched nothing that outlives the login.
    server.Reply(CommandPath, {200});
    Await(Command());
}

// The platform answers later, and only an id that the player lets advertisers track stands for the device.
TEST(AdvertismentIdentifier, TheDeviceIsNamedByTheAdvertisingIdOnceThePlatformGivesItForTracking) {
    std::vector<Engine::Device::AdvertisingIdAnswer> asked;
    Engine::Device::SetAdvertisingIdentifierSource([&](Engine::Device::AdvertisingIdAnswer answer) {
        // The answers are kept rather than called, so the test decides when the platform replies.
        // Returning true says that an answer will come.
        asked.push_back(std::move(answer));
        return true;
    });
    // Each constructor asks the platform once. Declarators are initialised from left to right, so
    // `asked[0]` belongs to `untracked` and `asked[1]` to `tracked`.
    const AdvertismentIdentifier untracked, tracked;
    // The source refers to the local `asked`, so it is taken away before an assertion can leave
    // the test and keep it in place for later ones.
    Engine::Device::SetAdvertisingIdentifierSource({});
    ASSERT_EQ(asked.size(), 2u);
    // Until the platform has answered, the value falls back on `idfv`.
    EXPECT_EQ(tracked.value(), tracked.idfv());
    // The false means that the player does not allow tracking, so this id is dropped and the
    // fallback stays.
    asked[0]("00000000-0000-0000-0000-000000000000", false);
    asked[1]("38400000-8cf0-11bd-b23e-10b96e40000d", true);
    EXPECT_EQ(untracked.idfa(), "");
    EXPECT_EQ(untracked.value(), untracked.idfv());
    EXPECT_EQ(tracked.value(), "38400000-8cf0-11bd-b23e-10b96e40000d");
    EXPECT_EQ(AdvertismentIdentifier().idfa(), "") << "a desktop has none";
}

TEST_F(SocialLogin, ALoginWithoutOneTokenOfAPlayerSaysWhatTheServerSent) {
    // In the first four cases the status is 200 and only the token is at fault: missing, without a
    // player, or given twice. In the last one a good token comes with a 403 and must not be taken.
    const std::pair<LoopbackReply, const char*> cases[] = {
        {{200, ""}, "The login was answered without a session token"},
        {{200, "", {{"token", NoPlayerToken}}}, "The login was answered with a session token that names no player"},
        {{200, "", {{"token", "e30"}}}, "The login was answered with a session token that names no player"},
        {{200, "", {{"token", SessionToken}, {"token", SessionToken}}},
         "Refused an answer with several session tokens"},
        {{403, "", {{"token", SessionToken}}}, "Not authenticated"},
    };
    for (const auto& [reply, failure] : cases) {
        SCOPED_TRACE(failure);
        // A token is in place before each login, so the check at the end shows that a failed login
        // clears it and does not merely leave none.
        tokens->token().Set(SessionToken);
        server.Reply("/auth", reply);
        EXPECT_THAT(FailureOf(protocol->Authenticate()), testing::HasSubstr(failure));
        EXPECT_EQ(protocol->playerId(), "");
        EXPECT_EQ(tokens->token().value(), std::nullopt) << "a refused login leaves no session";
    }
}

TEST_F(SocialLogin, TheLoginIdComesFromTheFileElseFromTheDeviceOnce) {
    // Logs in afresh on each call and gives the id that this login sent.
    const auto loginIds = [&] {
        Await(protocol->Authenticate());
        return server.RequestsTo("/auth").back().Header("login-id");
    };
    EXPECT_EQ(loginIds(), Engine::Device::uniqueIdentifier());
    // An id stored in the preferences is used in place of the device's.
    Engine::Preferences::SetString(GeneralConstants::LoginIdString, "kept");
    EXPECT_EQ(loginIds(), "kept");

    Engine::Preferences::DeleteAll();
    // With the preferences emptied, the device's id would be next, but the content of this file is
    // sent instead.
    Base::File::WriteAllText(Engine::Folders::persistentData() / "custom_login.txt", "tester 7");
    EXPECT_EQ(loginIds(), "tester 7");
    // The id from the file is not written to the preferences, so it holds only as long as the file
    // is there.
    EXPECT_FALSE(Engine::Preferences::HasKey(GeneralConstants::LoginIdString));
}

}  // namespace
}  // namespace Qev::Jub::Meta::Protocol
