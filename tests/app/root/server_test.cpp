/*
 * Plays the whole game against a server on the loopback interface and checks what the player
 * reads, what the game state holds and which requests were sent when that server answers soundly,
 * wrongly, late or not at all. BootFromServer plays offline first to get a state, keeps the
 * replies as plain members, and starts a server with them when Launch configures the game. Changes
 * to those members therefore reach the game only through a later Launch or another call of Serve,
 * whereas a route replaced on the running server counts from the next request. KeptOnTheDevice
 * builds on it: the served session stands for the backend's copy of the game, and the tests look
 * at how changes kept on the device are played over it. Time is the game's own clock, which the
 * tests move only between requests.
 */
#include <climits>

#include "app/shell/root_errors.h"
#include "app/shell/root_view_model.h"
#include "backend/device/device_progress.h"
#include "backend/offline/offline_save_storage.h"
#include "backend/protocol/server_protocol.h"
#include "base/encoding.h"
#include "base/file.h"
#include "base/md5.h"
#include "base/text.h"
#include "content/database/reference.h"
#include "content/records/records.h"
#include "delivery/files/downloadable_files.h"
#include "delivery/packing/bundle_packer.h"
#include "engine/assets/resources.h"
#include "engine/device/folders.h"
#include "engine/net/web_request.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "foundation/json/content/game_codecs.h"
#include "foundation/localization/localization.h"
#include "match/presentation/scene_handle.h"
#include "match/simulation/lockstep/gameplay_cheats.h"
#include "meta/flow/online_reference_factory.h"
#include "meta/screens/idle/afk_rewards.h"
#include "meta/screens/settings/settings_menu.h"
#include "rules/game_state.h"
#include "rules/play_rules.h"
#include "rules/saved_state_check.h"
#include "rules/time/time_context.h"
#include "support/driver/shipped_text.h"
#include "support/game/game_fixture.h"
#include "support/loopback/loopback_server.h"

namespace Qev::Qaz {
namespace {

using Testing::ShippedText;
using namespace Jub::Meta::Protocol;
using Testing::LoopbackServer;
using Vyx::Localization::ILocalization;
using namespace Portable;

/// Its claims are {"cid":"baker"}.
constexpr auto SessionToken = "e30.eyJjaWQiOiJiYWtlciJ9.c2lnbg";

/// Where the content and the bundles come from, when that is not the host that the game starts from.
struct Stores {
    // Borrowed, not owned. Null leaves the content on the host that is passed to Serve, so a test
    // names only the store that it wants elsewhere, and that store has to live until the host
    // serves other addresses again.
    LoopbackServer* content = nullptr;
    LoopbackServer* bundles = nullptr;
};

/// The game with a base URL. It has been played offline before, so that there is a state for a server to hand out.
class BootFromServer : public Testing::GameTest {
protected:
    // `protocol` is still empty while this body runs, so Configure leaves the properties alone and
    // the menu opens without a server. The save of that offline game becomes the reply to
    // /startSession, so the state that the server hands out is one that the game itself made.
    BootFromServer() {
        OpenMenu();
        StartSessionResponsePayload state;
        state.serverTime = Base::UtcNow();
        state.data = OfflineSaveStorage(Resolve<JSON::IJSON>()).Load();
        session = Resolve<JSON::IJSON>()->Encode(state);
        content = *Engine::Resources::LoadText("content");
        // The packed files include the map that lists the bundles as well as the bundles. Tests
        // that pick or damage a bundle have to skip the name in `mapFileName`, or they would hit
        // the map instead.
        bundles = AssetManager::PackBundles("map", AssetManager::PlanLocalization("LocaleMap"));
    }
    ~BootFromServer() override { server.reset(); }

    // Runs at Launch. emplace ends the server of an earlier Launch and starts a new one, with no
    // requests logged and with the routes that Serve gives it. A soft restart does not come
    // through here, so replies that a test has set on the running server stay in force across
    // Restart.
    void Configure(RuntimeGameProperties& properties) override {
        if (!protocol) return;
        Serve(server.emplace(tls));
        properties.baseUrl = server->url();
        properties.referenceXml.clear();
        properties.serverProtocolType = *protocol;
    }

    /// The session token that the login hands out.
    std::string token = SessionToken;
    /// Answers Environment.config in place of the usual reply.
    std::optional<std::string> environment;

    // Sets up the replies of one complete start from what the members hold at this moment. Calling
    // it again on a running server puts back good replies that a test had replaced, and is also
    // how a later change of `environment`, `session` or `token` reaches that server.
    void Serve(LoopbackServer& host, Stores stores = {}) const {
        LoopbackServer& contentStore = stores.content ? *stores.content : host;
        LoopbackServer& bundleStore = stores.bundles ? *stores.bundles : host;
        ABTestingMap variant{{"referenceId", "served"},
                             {"replays_cdn", ""},
                             {"reference_binary", contentStore.url("/content")},
                             {"bundlesBaseUrl", bundleStore.url()}};
        // The platform's name is the end of the key, so "win" gives resourceMap_win and
        // localizationMap_win. The four pairs hold the same values, which lets the tests run alike
        // on these platforms. The resource map stays empty, so only the texts are named as
        // downloadable bundles.
        for (const std::string platform : {"", "ios", "win", "android"}) {
            variant.Set("resourceMap_" + platform, "");
            variant.Set("localizationMap_" + platform, bundleStore.url("/" + bundles.mapFileName));
        }
        std::string entries;
        // The same variant goes out in two forms: as XML within /ABTesting.xml and as JSON in the
        // reply to /ABTestingResolve. The values enter the XML unescaped, so they must hold no
        // quote, ampersand or angle bracket.
        for (const auto& [key, value] : variant) entries += "<Entry Key='" + key + "' Value='" + value + "'/>";

        // By default the environment names this same host as the backend. A test that sets
        // `environment` can name another backend, or send something else altogether, such as a
        // maintenance message.
        host.Reply("/Environment.config", {200, environment.value_or(R"({"jovUrl": ")" + host.url() + "\"}")});
        host.Reply("/ABTesting.xml", {200, "<Test><Variant><Data>" + entries + "</Data></Variant></Test>"});
        // The token travels in a response header, and the body stays empty. The game takes the
        // player's id from the token's claims, which is why tests that need another player change
        // `token` and not the session.
        host.Reply("/auth", {200, "", {{"token", token}}});
        host.Reply("/ABTestingResolve", {200, JSON::MakeRootCodec()->Encode(variant)});
        host.Reply("/startSession", {200, session});
        host.Reply("/checkOneTimeOffer", {200, R"({"status":false})"});
        // The tag is the same at each call, so a later start can learn from a HEAD request that
        // nothing has changed and skip the download. A test that wants the content fetched again
        // has to send a different tag, or none.
        contentStore.Reply("/content", {200, content, {{"ETag", "\"1\""}}});
        // The changed phrase is the mark by which tests tell served texts from shipped ones:
        // LID_FATAL_ERROR_HEADER reads "Oh, server!" only where a served bundle is in use.
        for (const auto& [name, bytes] : bundles.files) {
            // Of the same length, so that the bundle stays sound.
            bundleStore.Reply("/liveops/assetbundles/" + name,
                              {200, Base::Replace(bytes, "Oh, crumbs!", "Oh, server!")});
        }
        // Answers the paths that have no reply of their own with a default reply, so that a test
        // needs to name only the commands whose answers matter to it.
        host.Handle([](const Testing::LoopbackRequest&) { return Testing::LoopbackReply(); });
    }

    /// The requests are awaited in real time, and the clock moves only between them, so that none times out unasked.
    void WaitUntilShown(const char* path) {
        // A failed ASSERT leaves only this helper, and the calling test runs on. The path is
        // printed because the failure would otherwise name only this line, whichever screen was
        // awaited.
        ASSERT_TRUE(Testing::AdvanceBetweenRequests(*app, [&] { return app->IsShown(path); })) << path;
    }
    /// Until the old meta game has gone, which is a frame after the loading screen comes.
    void WaitUntilReloading() {
        ASSERT_TRUE(Testing::AdvanceBetweenRequests(
            *app, [&] { return app->IsShown("Loading") && !app->IsShown("LandingScreen"); }));
    }
    // Returns while the new start is still loading, so the caller has to wait for what it expects,
    // be it the landing screen or a dialog. Without the wait in here, a
    // WaitUntilShown("LandingScreen") right after would be met at once by the old landing screen.
    // Tests that restart by a dialog's button call WaitUntilReloading themselves for the same
    // reason.
    void Restart() {
        rootScope().Resolve<DoSoftRestart>()();
        WaitUntilReloading();
    }
    /// From the landing screen to the board of the next mission.
    void StartDay() {
        Settle();
        app->Tap("HomeTab");
        app->WaitFor("MissionInfo");
        Settle();
        app->Tap("StartPlace/Start");
        WaitUntilShown("Top/Pause");
    }

    /// Lets the day run out, with the story's dialogs tapped away, until its result is shown.
    void PlayToTheResult() {
        // Both loops have a bound, so that a dialog that stays or a day that does not end cannot
        // hang the run: 20 taps, then 600 jumps of one second, which is ten minutes of the day.
        // Nothing is asserted here, so the caller has to check that MissionFailDialog is shown.
        for (int taps = 0; taps < 20 && app->IsShown("StoryDialog"); ++taps) {
            app->Tap("StoryDialog");
            Settle();
        }
        for (int jumps = 0; jumps < 600 && !app->IsShown("MissionFailDialog"); ++jumps) {
            app->Jump(std::chrono::seconds(1));
            app->Frames();
        }
        Settle();
    }

    /// The prices of all decor upgrades in the content in use, added up.
    int64_t PricesInUse() const {
        // Serves as a mark of which content is in use, not as a sum of money, since amounts in
        // different currencies are added together. Raising a single price by 20 raises the result
        // by exactly 20, which is how tests tell one version of the content from another.
        int64_t total = 0;
        for (const auto* upgrade : meta().reference().GetAll<DecorUpgradeRef>()) {
            for (const auto& [id, amount] : upgrade->price) total += amount;
        }
        return total;
    }

    /// A start after one that went on without what `path` failed to send asks for it again, and takes what now comes
    /// whole, without a word.
    void ExpectTheNextStartToAskAgain(const std::string& path) {
        Serve(*server);
        // The request log goes on growing over restarts, so what counts is that it grows during
        // this start. The number has to be taken after the good replies are back and before the
        // restart.
        const size_t asked = server->RequestsTo(path).size();
        Restart();
        WaitUntilShown("LandingScreen");
        Settle();
        EXPECT_FALSE(app->IsShown("GenericDialog"));
        EXPECT_GT(server->RequestsTo(path).size(), asked);
        EXPECT_EQ(Resolve<ILocalization>()->GetString("LID_FATAL_ERROR_HEADER"), "Oh, server!");
    }

    /// The fatal dialog that tells of a refused certificate, with Try again.
    void ExpectUntrustedServerTold(const char* body) {
        // FatalError tells that the fatal dialog is up, while its ribbon, message and button are
        // found under GenericDialog. The same holds wherever these tests read a fatal error, so a
        // check that GenericDialog is not shown covers both kinds of dialog.
        WaitUntilShown("FatalError");
        Settle();
        EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon"), ShippedText("LID_UNTRUSTED_SERVER_HEADER"));
        EXPECT_EQ(app->TextOf("GenericDialog/Frame/Body/Message"), ShippedText(body));
        EXPECT_EQ(app->TextOf("GenericDialog/Frame/Body/Buttons"), ShippedText("LID_RELOAD"));
    }

    /// Online, with a name change left, which the server answers so.
    void OpenTheNameDialog(Testing::LoopbackReply answer) {
        protocol = ServerProtocolType::Jov;
        const auto json = JSON::MakeRootCodec();
        auto served = json->Decode<StartSessionResponsePayload>(session);
        // The change goes into `session` before Launch, because that is when Configure copies the
        // session into the server's routes. With no change left, the dialog would have nothing to
        // send.
        served.data->player.nicknameChangesRemaining = 1;
        session = json->Encode(served);
        Launch();
        WaitUntilShown("LandingScreen");
        Settle();
        // Set only now, because Launch has just made the server anew: a reply put on an earlier
        // one would have gone with it.
        server->Reply("/changeNickname", std::move(answer));
        Resolve<UI::Meta::ShowSettingsMenu>()({});
        Settle();
        app->Tap("Rename");
        Settle();
    }

    // Empty means a game without a server. Setting it before Launch is what makes Configure start
    // one and point the game at it.
    std::optional<ServerProtocolType> protocol;
    /// The certificate of the server that the game starts from.
    Testing::Tls tls = Testing::Tls::None;
    std::optional<LoopbackServer> server;
    // The JSON of the reply to /startSession and the bytes of the shipped content. Editing them
    // does nothing to a running server until Serve is called again.
    std::string session, content;
    AssetManager::PackedFiles bundles;
};

TEST_F(BootFromServer, ContentAndTextsAreDownloadedOnce) {
    protocol = ServerProtocolType::Offline;
    Launch();
    WaitUntilShown("LandingScreen");
    EXPECT_EQ(Resolve<ILocalization>()->GetString("LID_FATAL_ERROR_HEADER"), "Oh, server!");

    // Cuts the log between the two starts. The second start still shows the served texts although
    // its requests hold no bundle and no GET of the content, so both must come from what the first
    // start stored.
    const size_t before = server->requests().size();
    Restart();
    WaitUntilShown("LandingScreen");
    EXPECT_EQ(Resolve<ILocalization>()->GetString("LID_FATAL_ERROR_HEADER"), "Oh, server!");
    std::vector<std::string> again;
    // Copied into a local first, so that the span below looks at a list that neither grows nor
    // goes away while the loop reads it.
    const auto requests = server->requests();
    for (const auto& request : std::span(requests).subspan(before))
        again.push_back(request.method + " " + request.path);
    // The offline backend and the client each ask whether the content has changed.
    EXPECT_THAT(
        again, testing::ElementsAre("GET /Environment.config", "GET /ABTesting.xml", "HEAD /content", "HEAD /content"));
}

// The limit checked here is on the whole download and not on the silence between two bytes. A byte
// comes every five seconds, so the download never falls silent for long, and still it has to be
// given up after 30 seconds. The same steps run for a bundle and then for the content, each
// followed by a start that asks for it again.
TEST_F(BootFromServer, AStartUpDownloadThatDripsGivesWayToWhatIsAtHandInTrueWordsAndIsAskedForAgain) {
    protocol = ServerProtocolType::Jov;
    Launch();
    // A bundle first, which comes after the content; that is then cached, and a new tag has it fetched again.
    std::vector<std::pair<std::string, Testing::LoopbackReply>> downloads;
    for (const auto& [name, bytes] : bundles.files) {
        if (name == bundles.mapFileName) continue;
        downloads.emplace_back("/liveops/assetbundles/" + name, Testing::LoopbackReply{200, bytes});
        break;
    }
    // The first start has cached the content under the tag "1". Only a different tag makes the
    // next start send a GET that can then drip.
    downloads.emplace_back("/content", Testing::LoopbackReply{200, content, {{"ETag", "\"2\""}}});
    // Read from the frame loop, whose clock the test moves in known steps, so the limits below do
    // not depend on how fast the machine runs.
    const auto now = [] { return Base::FrameLoop::Current().Now(Base::TimeBase::Real); };
    for (const auto& [path, served] : downloads) {
        SCOPED_TRACE(path);
        Testing::LoopbackReply dripping = served;
        dripping.fault = Testing::Fault::Drip;
        server->Reply(path, dripping);
        // The start begun by Launch is still under way when the bundle's reply is put in place, so
        // the bundle needs no restart. The content has been loaded by then, and is asked for only
        // by a new start.
        if (path == "/content") Restart();
        const auto isAsked = [&, path = path] {
            const auto requests = server->RequestsTo(path);
            // The content may first be asked about with HEAD, which carries no body to drip. Only
            // a GET as the latest request shows that the download itself has begun.
            return !requests.empty() && requests.back().method == "GET";
        };
        ASSERT_TRUE(Testing::AdvanceBetweenRequests(*app, isAsked));

        // A byte every five seconds. The clock moves only while the dripping download is the one request under way:
        // any other is awaited in real time, so that the pause strikes none of them.
        const auto onlyTheDripRuns = [] { return Engine::WebRequest::runningCount() <= 1; };
        const Base::TimeSpan start = now();
        // The bound of two minutes ends the loop if no dialog comes, and the check that at most 40
        // seconds went by then fails instead of the run hanging.
        while (!app->IsShown("GenericDialog") && now() - start < std::chrono::minutes(2)) {
            const int dripped = server->drippedBytes();
            server->Resume();
            // Unless the download has ended, and nobody asks for a byte.
            ASSERT_TRUE(Testing::PumpUntil(
                [&] { return server->drippedBytes() > dripped || Engine::WebRequest::runningCount() == 0; }));
            // Fifty steps of 100 milliseconds make up the five seconds between two bytes. Small
            // steps let the loop stop close to the moment at which the dialog comes, so that the
            // time measured below is worth something.
            for (int step = 0; step < 50 && !app->IsShown("GenericDialog"); ++step) {
                ASSERT_TRUE(Testing::PumpUntil(onlyTheDripRuns));
                app->Advance(std::chrono::milliseconds(100));
            }
        }
        // The download gives up after 30 seconds; the rest of the start then takes a few seconds more.
        EXPECT_GE(now() - start, std::chrono::seconds(30));
        EXPECT_LE(now() - start, std::chrono::seconds(40));
        WaitUntilShown("LandingScreen");
        Settle();
        EXPECT_FALSE(app->IsShown("FatalError"));
        EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon"), ShippedText("LID_UNDELIVERED_CONTENT_HEADER"));
        EXPECT_EQ(app->TextOf("GenericDialog/Frame/Body/Message"),
                  ShippedText(path == "/content" ? "LID_UNDELIVERED_CONTENT_KEPT_BODY" : "LID_UNDELIVERED_TEXTS_BODY"));

        app->Tap("GenericDialog/Frame/Body/Buttons");
        ExpectTheNextStartToAskAgain(path);
    }
}

// Values that the fields can hold but the game cannot use are put right one by one, and play goes
// on: -1 coins become 0, the lives are cut to the largest count, and the unknown resource and
// decor are dropped. A number that does not fit its field at all makes the whole session fail, as
// the last part shows.
TEST_F(BootFromServer, ASessionsStateIsCheckedAsASavedOneIsAndANumberBeyondItsFieldIsRefused) {
    protocol = ServerProtocolType::Jov;
    const auto json = JSON::MakeRootCodec();
    auto served = json->Decode<StartSessionResponsePayload>(session);
    Portable::GameState& state = *served.data;
    state.persistent.At("coins").count = -1;
    state.persistent.At("lives").count = 1'000'000'000'000'000'000;
    state.persistent.Set("doubloons", {5, state.creationTime});
    state.decors.Set("ghost_lamp", 1);
    // The length 6 is needed, as a string made from the literal alone would end at the null
    // character and hold just "Ba". Without that character "Baker" is left, and ten letters x fill
    // the nickname up to its fifteen units.
    state.player.nickName = std::string("Ba\0ker", 6) + std::string(5000, 'x');
    session = json->Encode(served);

    // The repairs are logged during the start, so the capture has to begin before Launch. Google
    // Test allows one capture of stderr at a time, so this one must be ended by GetCapturedStderr
    // before the next begins further down.
    testing::internal::CaptureStderr();
    Launch();
    WaitUntilShown("LandingScreen");
    const std::string log = testing::internal::GetCapturedStderr();
    const std::shared_ptr<Portable::GameState> played = Resolve<std::shared_ptr<Portable::GameState>>();
    EXPECT_EQ(played->persistent.At("coins").count, 0);
    EXPECT_EQ(meta().lives().count(), Portable::SavedStateCheck::MaxCounter);
    EXPECT_FALSE(played->persistent.ContainsKey("doubloons"));
    EXPECT_FALSE(played->decors.ContainsKey("ghost_lamp"));
    EXPECT_EQ(played->player.nickName, "Baker" + std::string(10, 'x'));
    for (const char* change : {"The count of coins was -1, and is now 0", "A resource named doubloons",
                               "A decor named ghost_lamp", "The nickname held control characters"}) {
        EXPECT_THAT(log,
                    testing::HasSubstr("The game state of the session does not fit the game: " + std::string(change)));
    }

    GetPlayerProfilePayload profile{std::make_shared<PlayerProfile>()};
    profile.profile->nickname = std::string("Ch\0ef", 5) + std::string(5000, 'y');
    // Another player's profile gets the same treatment as one's own nickname: "Chef" and eleven
    // letters y make fifteen units. The empty nickname marks the second case, in which the profile
    // is null and loading has to end in an error that names the player.
    for (const auto& [reply, nickname] : {std::pair(json->Encode(profile), std::string("Chef") + std::string(11, 'y')),
                                          std::pair(std::string(R"({"profile":null})"), std::string())}) {
        server->Reply("/getPlayerProfile", {200, reply});
        const Async::Task<PlayerProfile> loading = meta().players().LoadProfile("chef");
        ASSERT_TRUE(Testing::PumpUntil([&] { return loading.IsCompleted(); }));
        if (nickname.empty()) {
            EXPECT_EQ(Base::MessageOf(loading.error()), "The server sent no profile of the player chef");
        } else {
            EXPECT_EQ(loading.Result().nickname, nickname);
        }
    }

    // 9223372036854775808 is one more than a signed 64-bit integer can hold, so it cannot be set
    // through the decoded state and is written into the JSON instead. The pattern finds its place
    // by the -1 that was given to the coins above.
    server->Reply("/startSession", {200, Base::Replace(session, "\"count\":-1,", "\"count\":9223372036854775808,")});
    testing::internal::CaptureStderr();
    Restart();
    WaitUntilShown("FatalError");
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("Invalid long number format: 9223372036854775808"));
}

// A server may send a daily quest at a place that no slot has: only that quest is dropped, and the day goes on.
TEST_F(BootFromServer, ADailyQuestAtAWrongPlaceInTheSessionLosesOnlyItself) {
    protocol = ServerProtocolType::Jov;
    const auto json = JSON::MakeRootCodec();
    auto served = json->Decode<StartSessionResponsePayload>(session);
    Portable::QuestsState& quests = served.data->quests;
    ASSERT_EQ(quests.activeQuests.size(), 3u);
    // Shares the slots, so they outlive the clear below. The wrong ones are made as copies, which
    // leaves these as the server first had them, to compare with at the end.
    const std::vector<std::shared_ptr<Portable::QuestSlotState>> good = quests.activeQuests;
    quests.activeQuests.clear();
    quests.isQuestReplaceUsed = true;
    // The copies take the three good quests in turn, so place 0 gets the first, -5 the second, 2
    // the third, 1000000 the first again, the repeated 0 the second and INT_MIN the third. What
    // should remain is the first at place 0 and the third at place 2. The second 0 loses to the
    // one before it, and place 1 is filled with a new quest whose progress is 0.
    for (const int place : {0, -5, 2, 1'000'000, 0, INT_MIN}) {
        auto slot = std::make_shared<Portable::QuestSlotState>(*good[quests.activeQuests.size() % 3]);
        slot->slotIndex = place;
        slot->questProgress = 1;
        quests.activeQuests.push_back(slot);
    }
    session = json->Encode(served);

    Launch();
    WaitUntilShown("LandingScreen");
    const Portable::QuestsState& played = Resolve<std::shared_ptr<Portable::GameState>>()->quests;
    ASSERT_EQ(played.activeQuests.size(), 3u);
    for (int place = 0; place < 3; ++place) EXPECT_EQ(played.activeQuests[place]->slotIndex, place);
    EXPECT_EQ(played.activeQuests[0]->questId, good[0]->questId);
    EXPECT_EQ(played.activeQuests[0]->questProgress, 1);
    EXPECT_EQ(played.activeQuests[1]->questProgress, 0) << "a new quest in the empty slot";
    EXPECT_EQ(played.activeQuests[2]->questId, good[2]->questId);
    EXPECT_EQ(played.activeQuests[2]->questProgress, 1);
    EXPECT_TRUE(played.isQuestReplaceUsed) << "the day goes on";
    EXPECT_EQ(played.lastQuestsResetTime, quests.lastQuestsResetTime);
}

TEST_F(BootFromServer, ASessionsTimesAfterTheServersAreBroughtBackAndOnesNoRuleCanCountWithAreRefusedInPlainWords) {
    protocol = ServerProtocolType::Jov;
    const auto json = JSON::MakeRootCodec();
    // The state is shared by copies of a reply, so each is decoded anew.
    const std::string sound = session;
    // Adding even a millisecond to this time leaves the years that four digits can write, so a
    // rule that counts onward from it has nowhere to go.
    const Base::DateTime endOfTheCalendar = Base::DateTime::Parse("9999-12-31T23:59:59.999Z");
    // A day begun, which the device keeps and plays again over the next session, through rules that count a day from
    // the session's last quest reset.
    Launch();
    WaitUntilShown("LandingScreen");
    StartDay();
    auto served = json->Decode<StartSessionResponsePayload>(sound);
    // A reset in the future is brought back to the present and the start goes on, even with a kept
    // day to play again. The cases further down are stricter and end in a dialog.
    served.data->quests.lastQuestsResetTime = endOfTheCalendar;
    server->Reply("/startSession", {200, json->Encode(served)});
    testing::internal::CaptureStderr();
    Restart();
    WaitUntilShown("LandingScreen");
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("a clock ahead of the server's: The last quest reset was 9999-12-31T23:59:59.999"));
    EXPECT_LE(meta().quests().lastDailyQuestsResetTime(), Resolve<Portable::ITimeContext>()->utcTime());
    EXPECT_FALSE(app->IsShown("FatalError"));

    // One field spoiled in an otherwise sound reply, with the words by which the log must name it.
    // `change` gets the whole reply and not just the state, because the last case spoils the
    // server's own time.
    struct Case {
        std::function<void(StartSessionResponsePayload&)> change;
        std::string named;
    };
    const Case cases[] = {
        {[&](auto& state) { state.data->immortalityStamp = endOfTheCalendar; },
         "The end of unlimited lives is 9999-12-31T23:59:59.999"},
        {[&](auto& state) { state.data->exchanger.timeNextRequest = endOfTheCalendar; },
         "The next exchange is 9999-12-31T23:59:59.999"},
        {[&](auto& state) { state.serverTime = endOfTheCalendar; }, "The time now is 9999-12-31T23:59:59.999"},
    };
    for (const Case& unreachable : cases) {
        SCOPED_TRACE(unreachable.named);
        // Decoded afresh in each round, so that only the field of this case is wrong and the log
        // can name no other.
        served = json->Decode<StartSessionResponsePayload>(sound);
        unreachable.change(served);
        server->Reply("/startSession", {200, json->Encode(served)});
        testing::internal::CaptureStderr();
        Restart();
        WaitUntilShown("FatalError");
        Settle();
        EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr(unreachable.named));
        EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon"), ShippedText("LID_UNREACHABLE_TIME_HEADER"));
        EXPECT_THAT(app->TextOf("GenericDialog/Frame/Body/Message"), testing::HasSubstr("Try again later"));
        Shot("unreachable_time");
        // Once the server has put it right, the same button opens the shop.
        server->Reply("/startSession", {200, sound});
        app->Tap("Buttons");
        WaitUntilReloading();
        WaitUntilShown("LandingScreen");
        EXPECT_FALSE(app->IsShown("FatalError"));
    }
}

TEST_F(BootFromServer, AnOnlineWelcomeBackOffersTheCollectionThatTheDeviceKeeps) {
    protocol = ServerProtocolType::Jov;
    const auto json = JSON::MakeRootCodec();
    auto served = json->Decode<StartSessionResponsePayload>(session);
    // Both clocks of the tip jar, the last collection and the start of its idle coins, are set a
    // day before the server's time, so that something has gathered when the session starts.
    const Base::DateTime dayBefore = served.serverTime - Base::TimeSpan::FromDays(1);
    served.data->lastAfkRewardsConsumeTime = dayBefore;
    served.data->persistent.Set("idle_coins", {0, dayBefore});
    session = json->Encode(served);
    Launch();
    WaitUntilShown("LandingScreen");
    Settle();
    EXPECT_TRUE(meta().afkRewards().HasRewardsToConsume());
    ASSERT_TRUE(app->IsShown("AfkRewardsDialog"));
    Shot("online_idle_rewards");
    EXPECT_TRUE(app->IsShown("Prize/Items"));
    // Read before the tap, because only the difference matters: the coins must have grown, by
    // whatever the content pays for a day. That nothing is left to consume afterwards shows that
    // the same rewards cannot be collected twice.
    const int64_t coins = meta().currencies().GetQuantity(meta().reference().Get<CurrencyRef>("coins"));
    app->Tap("Rewards/Collect");
    Settle();
    EXPECT_FALSE(app->IsShown("AfkRewardsDialog"));
    EXPECT_FALSE(app->IsShown("FatalError"));
    EXPECT_GT(meta().currencies().GetQuantity(meta().reference().Get<CurrencyRef>("coins")), coins);
    EXPECT_FALSE(meta().afkRewards().HasRewardsToConsume());
}

TEST_F(BootFromServer, AnOnlineSessionOpensTheShopThoughTheServerKeepsNoMissions) {
    protocol = ServerProtocolType::Jov;
    Launch();
    WaitUntilShown("LandingScreen");
    StartDay();
    Shot("online_match");
    EXPECT_FALSE(app->IsShown("FatalError"));
}

TEST_F(BootFromServer, EveryCommandOfTheStartWhoseRepliesAreCutEndsInTheNoConnectionDialogWithItsRetry) {
    protocol = ServerProtocolType::Jov;
    Launch();
    WaitUntilShown("LandingScreen");
    for (const std::string path : {"/auth", "/ABTestingResolve", "/startSession"}) {
        SCOPED_TRACE(path);
        // Spoils one request of the start at a time while the others still answer well, so each of
        // the three is seen to lead to the dialog by itself.
        server->Reply(path, {.fault = Testing::Fault::Reset});
        Restart();
        WaitUntilShown("FatalError");
        Settle();
        EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon"), ShippedText("LID_NETWORK_ERROR_TITLE"));
        EXPECT_FALSE(app->IsShown("WaitingHint"));
        app->TakeErrors();
        // The good replies have to be back before the button is tapped, or the retry would run
        // into the same cut reply.
        Serve(*server);
        app->Tap("Buttons");
        WaitUntilReloading();
        WaitUntilShown("LandingScreen");
        EXPECT_EQ(meta().player().id(), "baker");
    }
}

TEST_F(BootFromServer, AnOnlineSessionReachesTheMenuAndARefusalShowsOneDialog) {
    protocol = ServerProtocolType::Jov;
    Launch();
    WaitUntilShown("LandingScreen");
    EXPECT_EQ(meta().player().id(), "baker");

    // The replies are given out in this order: the first heartbeat is refused with 409, which the
    // player is told of as a content update, and the next one succeeds, so that the session after
    // the retry is not refused as well.
    server->Script("/heartBeat", {{409}, {200}});
    Resolve<IServerProtocol>()->ValidateTimeAndConfigsVersion().Ignore();
    WaitUntilShown("FatalError");
    Settle();
    EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon"), ShippedText("LID_CONTENT_UPDATE_HEADER"));
    app->Tap("Buttons");
    WaitUntilReloading();
    WaitUntilShown("LandingScreen");
    // One login for the first start and one for the start after the dialog. A third would mean
    // that a single refusal had restarted the game twice.
    EXPECT_EQ(server->RequestsTo("/auth").size(), 2u);
}

TEST_F(BootFromServer, ANameChangeWhoseAnswerNamesNoResultIsToldAsOneThatMayHaveBeenMade) {
    // The reply is well-formed and its status is 200, but 9 is no result that the game knows. The
    // game cannot tell whether the name was changed, so the message says that it may have been,
    // and the single request checked at the end shows that it does not try again by itself.
    OpenTheNameDialog({200, R"({"result":9})"});
    app->Tap("ChangeNamePopup/Frame/Body/Field");
    app->Type("Rosa");
    app->Tap("ChangeNamePopup/Frame/Body/Buttons/Apply");
    WaitUntilShown("FatalError");
    Settle();
    Shot("unreadable_reply");
    EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon"), ShippedText("LID_UNREADABLE_REPLY_HEADER"));
    EXPECT_THAT(app->TextOf("GenericDialog/Frame/Body/Message"), testing::HasSubstr("may well have been done"));
    EXPECT_EQ(server->RequestsTo("/changeNickname").size(), 1u);
}

// A name dialog that the player closes while the server thinks the name over lets go of its wait at once: the answer
// still renames the player, and nothing of the dialog is left to take it.
TEST_F(BootFromServer, ANameDialogClosedWhileTheServerThinksLetsGoAndTheAnswerStillRenames) {
    OpenTheNameDialog({.body = R"({"result":0})", .fault = Testing::Fault::Stall});
    const auto dialogs = rootScope().Resolve<UI::IRootViewModel>()->foregroundDialogs();
    // Weak, so that the test does not itself keep the dialog alive. Once expired() is true,
    // nothing else holds it either. The name dialog was opened last, so it is the last in the
    // list.
    const std::weak_ptr<UI::IRootDialogViewModel> asking = dialogs->At(dialogs->Count() - 1);
    app->Find<Engine::InputField>("ChangeNamePopup/Frame/Body/Field").SetText("");
    app->Tap("ChangeNamePopup/Frame/Body/Field");
    app->Type("Rosa");
    const size_t before = server->requests().size();
    app->Tap("ChangeNamePopup/Frame/Body/Buttons/Apply");
    // Escape may be pressed only after the server has the request. Closing the dialog earlier
    // would leave it open whether the change was sent at all, and there would be no wait to let go
    // of.
    server->WaitForRequests(before + 1);
    ASSERT_EQ(server->RequestsTo("/changeNickname").size(), 1u);

    app->PressKey(Engine::Key::Escape);
    Settle();
    EXPECT_FALSE(app->IsShown("ChangeNamePopup"));
    EXPECT_TRUE(asking.expired()) << "the dialog's wait holds on to it";
    server->Resume();
    ASSERT_TRUE(Testing::PumpUntil([] { return Engine::WebRequest::runningCount() == 0; }));
    Settle();
    EXPECT_EQ(Resolve<UI::Meta::IMetaModel>()->player().nickname(), "Rosa");
    EXPECT_FALSE(app->IsShown("FatalError"));
}

TEST_F(BootFromServer, AHeartbeatThatFailsDuringADayIsToldOnceTheDayAndItsResultAreOver) {
    protocol = ServerProtocolType::Jov;
    Launch();
    WaitUntilShown("LandingScreen");
    // The session is gone, or the server fails at every attempt, or every reply is cut, or the server has restarted
    // and hands out a session of another player. A refusal has the served texts' ribbon of the fatal-error dialog.
    const std::vector<std::pair<Testing::LoopbackReply, std::string>> failures{
        {{403}, "Oh, server!"},
        {{500}, "Oh, server!"},
        {{.fault = Testing::Fault::Reset}, ShippedText("LID_NETWORK_ERROR_TITLE")},
        {{200, "", {{"token", "e30.eyJjaWQiOiJtYWxsb3J5In0.c2lnbg"}}}, ShippedText("LID_FOREIGN_SESSION_HEADER")},
    };
    for (const auto& [reply, ribbon] : failures) {
        SCOPED_TRACE(reply.status);
        StartDay();

        // Set after the day has begun, so that no earlier heartbeat runs into it. The failure then
        // has to be held back twice, first during play and then behind the day's result, and
        // appear when the result is closed.
        server->Reply("/heartBeat", reply);
        const Async::Task<> heartBeat = Resolve<IServerProtocol>()->ValidateTimeAndConfigsVersion();
        // A failing heartbeat may be tried again after a pause. This moves the clock over the
        // pauses, but never while a request is under way, which could time it out.
        ASSERT_TRUE(Testing::AdvanceBetweenRequests(*app, [&] { return heartBeat.IsCompleted(); }));
        EXPECT_TRUE(heartBeat.IsFaulted());
        Settle();
        EXPECT_FALSE(app->IsShown("FatalError"));
        EXPECT_FALSE(app->IsShown("WaitingHint"));
        EXPECT_TRUE(app->IsShown("Top/Pause")) << "the day goes on";

        PlayToTheResult();
        ASSERT_TRUE(app->IsShown("MissionFailDialog"));
        EXPECT_FALSE(app->IsShown("FatalError")) << "the result comes first";
        // Closing the result is what lets the dialog that was held back appear. The same failure
        // must not have been shown before, which the two checks above make sure of.
        app->PressKey(Engine::Key::Escape);
        WaitUntilShown("FatalError");
        Settle();
        Shot("refused_heartbeat_after_the_day");
        EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon"), ribbon);
        app->TakeErrors();
        app->Tap("Buttons");
        WaitUntilReloading();
        // Set once the old session is gone and before the new one is fully up, so that the failure
        // reaches the session under test and the next round starts from a sound one.
        server->Reply("/heartBeat", {200});
        WaitUntilShown("LandingScreen");
    }
}

TEST_F(BootFromServer, AHeartbeatWhoseAttemptsTimeOutWhileTheResultIsShownLeavesTheResultAndShowsNoWait) {
    protocol = ServerProtocolType::Jov;
    Launch();
    WaitUntilShown("LandingScreen");
    StartDay();
    WaitUntilShown("StoryDialog");
    PlayToTheResult();
    ASSERT_TRUE(app->IsShown("MissionFailDialog"));
    const size_t before = server->RequestsTo("/heartBeat").size();
    server->Reply("/heartBeat", {.status = 500, .fault = Testing::Fault::Stall});
    const Async::Task<> heartBeat = Resolve<IServerProtocol>()->ValidateTimeAndConfigsVersion();
    // Three attempts of ten seconds, five seconds apart, each of which the server may still answer.
    for (int second = 0; second < 60; ++second) {
        // Requests that the server holds stay under way, so waiting for none to run would never
        // end. The clock may move once no more are running than the server has received. Otherwise
        // a second could pass while an attempt is still on its way to the server, and count
        // against its ten seconds.
        ASSERT_TRUE(Testing::PumpUntil([&] {
            const size_t held = server->RequestsTo("/heartBeat").size() - before;
            return static_cast<size_t>(Engine::WebRequest::runningCount()) <= held;
        }));
        app->Advance(std::chrono::seconds(1));
    }
    // The attempts begin at 0, 15 and 30 seconds and the last one runs out at 40, so the 60
    // seconds above cover them with room for a fourth to show itself. The heartbeat is still not
    // over, because the server holds the three requests and could yet answer one with a success.
    EXPECT_EQ(server->RequestsTo("/heartBeat").size(), before + 3);
    EXPECT_FALSE(heartBeat.IsCompleted());
    EXPECT_FALSE(app->IsShown("WaitingHint"));
    // Releases the held replies, which carry status 500. Only now is it certain that no attempt
    // succeeded, and the heartbeat fails.
    server->Resume();
    ASSERT_TRUE(Testing::AdvanceBetweenRequests(*app, [&] { return heartBeat.IsCompleted(); }));
    EXPECT_TRUE(heartBeat.IsFaulted());
    Settle();
    EXPECT_TRUE(app->IsShown("MissionFailDialog"));
    EXPECT_FALSE(app->IsShown("FatalError"));
    // What the game sent of its own accord and the server let time out is no news to the player.
    app->PressKey(Engine::Key::Escape);
    WaitUntilShown("LandingScreen");
    Settle();
    EXPECT_FALSE(app->IsShown("FatalError"));
    EXPECT_FALSE(app->IsShown("WaitingHint"));
}

// Here the player asked for something, so in contrast to a heartbeat the wait is shown while the
// attempts go on and the failure is told in a dialog at once.
TEST_F(BootFromServer, ACommandThatCannotReachTheServerDuringPlayShowsTheWaitAndIsToldAsNoConnection) {
    protocol = ServerProtocolType::Jov;
    Launch();
    WaitUntilShown("LandingScreen");
    const std::string path = "/dailyQuestsClaimQuestReward";
    const auto now = [] { return Base::FrameLoop::Current().Now(Base::TimeBase::Real); };
    // Every reply is cut, or none comes until the end: three attempts of ten seconds, five seconds apart.
    for (const auto& [fault, error, takes] : {std::tuple(Testing::Fault::Reset, "Connection reset by peer", 10),
                                              std::tuple(Testing::Fault::Stall, "HTTP request timed out", 40)}) {
        SCOPED_TRACE(error);
        Settle();
        const size_t before = server->RequestsTo(path).size();
        server->Reply(path, {.status = 500, .fault = fault});
        Resolve<IServerProtocol>()->QuestsClaimDailyQuestReward(0).Forget();
        // The clock moves on only while no request is under way but those that the server holds.
        const auto held = [&, fault = fault] {
            // A cut reply leaves nothing under way, so the clock waits until no request runs. With
            // a stall it allows as many as the server has received in this round, from none up to
            // the three attempts.
            return fault == Testing::Fault::Stall ? static_cast<int>(server->RequestsTo(path).size() - before) : 0;
        };
        const Base::TimeSpan start = now();
        std::optional<Base::TimeSpan> shownAt;
        // A cut reply fails at once, so three attempts take only the two pauses between them, 2 ×
        // 5 = 10 seconds. Held ones take 3 × 10 + 2 × 5 = 40. The five seconds on top give a late
        // dialog time to come in the first case, and in the second show that none comes while the
        // server may still answer.
        while (!app->IsShown("FatalError") && now() - start < std::chrono::seconds(takes + 5)) {
            ASSERT_TRUE(Testing::PumpUntil([&] { return Engine::WebRequest::runningCount() <= held(); }));
            app->Advance(std::chrono::milliseconds(100));
            // Only the first frame with the hint counts. It may not come before three seconds have
            // gone by, so a command that is answered sooner shows no hint.
            if (!shownAt && app->IsShown("WaitingHint")) {
                shownAt = now();
                EXPECT_GE(*shownAt - start, std::chrono::seconds(3));
                EXPECT_EQ(app->TextOf("WaitingHint/Bubble/Hint"), ShippedText("LID_WAITING_FOR_SERVER"));
            }
            // An exact comparison takes one picture and no more. It is certain to be met because
            // the clock moves in steps of 100 milliseconds, ten of which make the second.
            if (shownAt && now() - *shownAt == std::chrono::seconds(1)) Shot("waiting_for_the_server");
        }
        EXPECT_TRUE(shownAt);
        if (fault == Testing::Fault::Stall) {
            // Every attempt may still be answered with a success, so nothing is told and the wait is still shown,
            // until the server fails them all.
            EXPECT_FALSE(app->IsShown("FatalError"));
            EXPECT_TRUE(app->IsShown("WaitingHint"));
            // Lets the held replies go out with status 500. With the three attempts failed for
            // certain, the command fails and the dialog may come.
            server->Resume();
            ASSERT_TRUE(Testing::AdvanceBetweenRequests(*app, [&] { return app->IsShown("FatalError"); }));
        } else {
            EXPECT_NEAR((now() - start).totalSeconds(), takes, 1);
        }
        Settle();
        EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon"), ShippedText("LID_NETWORK_ERROR_TITLE"));
        EXPECT_FALSE(app->IsShown("WaitingHint"));
        EXPECT_EQ(server->RequestsTo(path).size(), before + 3);
        EXPECT_THAT(app->TakeErrors(), testing::Contains(testing::HasSubstr(error)));
        server->Reply(path, {200});
        server->Resume();
        app->Tap("Buttons");
        WaitUntilReloading();
        WaitUntilShown("LandingScreen");
    }
}

TEST_F(BootFromServer, ACommandStillQueuedWhenTheSessionEndsIsNoError) {
    // A player new to the meta game finishes a step at once, and the step is still queued behind the first heartbeat
    // when the game restarts or ends.
    protocol = ServerProtocolType::Jov;
    const auto json = JSON::MakeRootCodec();
    auto served = json->Decode<StartSessionResponsePayload>(session);
    // Clears the finished steps in the session before Launch, so that the new session has one to
    // finish right away. The order matters, as the server takes its copy of the session at Launch.
    served.data->tutorial.finishedTutorials.clear();
    session = json->Encode(served);
    Launch();
    WaitUntilShown("LandingScreen");
    // The step is left queued twice, by this restart and by the end of the test, so both ways of
    // closing a session are passed through.
    Restart();
    WaitUntilShown("LandingScreen");
}

TEST_F(BootFromServer, ARestartWhileTheServerHoldsAPlayersCommandLeavesNoWaitBehind) {
    // The player restarts before the wait shows, while it shows, or once the first attempt has timed out and the
    // next waits for its turn; the server never answers the old session.
    protocol = ServerProtocolType::Jov;
    Launch();
    WaitUntilShown("LandingScreen");
    const std::string path = "/dailyQuestsClaimQuestReward";
    server->Reply(path, {.fault = Testing::Fault::Stall});
    // The hint comes after three seconds, and the first attempt runs out at ten with the next due
    // at fifteen. So one second is before the hint, four is while it shows, and twelve falls into
    // the pause between two attempts.
    for (const int waited : {1, 4, 12}) {
        SCOPED_TRACE(waited);
        Settle();
        const size_t before = server->RequestsTo(path).size();
        Resolve<IServerProtocol>()->QuestsClaimDailyQuestReward(0).Ignore();
        server->WaitForRequests(server->requests().size() + 1);
        ASSERT_EQ(server->RequestsTo(path).size(), before + 1);
        app->Advance(std::chrono::seconds(waited));
        EXPECT_EQ(app->IsShown("WaitingHint"), waited > 3);
        Restart();
        WaitUntilShown("LandingScreen");
        // Sixty seconds outlast the 40 that the old command's three attempts would have taken. A
        // retry or a hint that outlived the restart would show up within them, and the count below
        // checks that the old request was not sent again.
        for (int second = 0; second < 60; ++second) {
            ASSERT_TRUE(Testing::PumpUntil([] { return Engine::WebRequest::runningCount() == 0; }));
            app->Advance(std::chrono::seconds(1));
            ASSERT_FALSE(app->IsShown("WaitingHint")) << second;
        }
        EXPECT_FALSE(app->IsShown("FatalError"));
        EXPECT_EQ(server->RequestsTo(path).size(), before + 1);
    }
}

/// The glyphs of a label reach no further than its rectangle, give or take a line.
testing::AssertionResult KeepsItsPlace(std::string_view path) {
    Engine::Label& label = Testing::AppDriver::Find<Engine::Label>(path);
    const Engine::Rect rect = label.transform().rect();
    // One font size on each side, as glyphs may reach a little over their rectangle. Markup that
    // took effect is far beyond that: a size in the thousands would put the corners of a letter
    // way outside.
    const float slack = label.fontSize();
    for (const Engine::Vertex& vertex : label.textLayout().vertices) {
        const Engine::Vector3 at = vertex.position;
        if (at.x < rect.x - slack || at.x > rect.x + rect.width + slack || at.y < rect.y - slack ||
            at.y > rect.y + rect.height + slack) {
            return testing::AssertionFailure() << path << " draws at " << at.x << " " << at.y << ", out of its "
                                               << rect.width << " by " << rect.height;
        }
    }
    return testing::AssertionSuccess();
}

TEST_F(BootFromServer, WhatAServerNamesIsShownAsItStandsAndKeepsItsPlace) {
    protocol = ServerProtocolType::Jov;
    const auto json = JSON::MakeRootCodec();
    auto served = json->Decode<StartSessionResponsePayload>(session);
    // Within the nickname's fifteen units, and no control character among them.
    served.data->player.nickName = "<size=3400>W";
    session = json->Encode(served);
    // The player's id comes from the claims in the middle part of the token, so a server can put
    // there what it likes. This one tries the place in two ways, by markup and by the sheer length
    // of 400 letters.
    token =
        "e30." + Base::ToBase64(Base::AsBytes(R"({"cid":"<size=2000>W)" + std::string(400, 'q') + "\"}")) + ".c2lnbg";
    Launch();
    WaitUntilShown("LandingScreen");
    Settle();
    EXPECT_EQ(app->TextOf("Nickname"), "<size=3400>W");
    EXPECT_TRUE(KeepsItsPlace("Nickname"));

    Resolve<UI::Meta::ShowSettingsMenu>()({});
    // The settings are where the id is shown, so they have to be open before its label can be read
    // and measured.
    Settle();
    Shot("server_names");
    EXPECT_FALSE(app->IsShown("SavedGames")) << "the server keeps the game, and no saved game is played on the device";
    EXPECT_THAT(app->TextOf("CopyId/Id"), testing::HasSubstr("<size=2000>Wqqq"));
    EXPECT_TRUE(KeepsItsPlace("CopyId/Id"));
}

TEST_F(BootFromServer, AMaintenanceMessageIsShownAsAFewLinesOfPlainText) {
    protocol = ServerProtocolType::Jov;
    std::string marks;
    // One letter with thousands of combining accents is short to the eye but long in characters.
    // The accent takes two bytes in UTF-8, so the 199 that may stay are 2 × 199 = 398 bytes, and
    // with the letter A they make 200 characters before the ellipsis.
    for (int mark = 0; mark < 3000; ++mark) marks += "\u0301";
    // Each message breaks one rule of the note. Markup is shown as it stands. A control character
    // is dropped, and of forty line breaks five stay while the other 35 become spaces. Beyond 200
    // characters the text is cut and gets an ellipsis, whether it is made of letters or of
    // accents.
    for (const auto& [message, shown] :
         {std::pair<std::string, std::string>{"<size=4600>Back</size> at ten", "<size=4600>Back</size> at ten"},
          {"Back\u0007 at" + std::string(40, '\n') + "ten", "Back at\n\n\n\n\n" + std::string(35, ' ') + "ten"},
          {std::string(200'000, 'W'), std::string(200, 'W') + "\u2026"},
          {"A" + marks, "A" + marks.substr(0, 2 * 199) + "\u2026"}}) {
        environment = R"({"maintenance": true, "message": ")" + message + "\"}";
        Launch();
        WaitUntilShown("GenericDialog");
        Settle();
        Shot("maintenance_message");
        EXPECT_EQ(app->TextOf("Body/Note"), shown);
        EXPECT_TRUE(KeepsItsPlace("Body/Note")) << shown.substr(0, 40);
        // The button must stay within the window whatever the length of the note. A message that
        // pushed it off the screen would leave the player with nothing to tap.
        const Engine::Rect button = Testing::AppDriver::ScreenRectOf(Testing::AppDriver::Find("Body/Buttons"));
        EXPECT_GE(button.y, 0);
        EXPECT_LE(button.y + button.height, windowHeight);
        server.reset();
    }
}

/// The game's own content with the price of its first decor upgrade that has one changed.
std::string WithFirstPrice(const std::function<void(Amounts&)>& change) {
    // Loads a copy of the content for itself, so the const_cast below changes nothing that the
    // running game uses. The result comes from the game's own serializer, so only the price
    // differs from the shipped content. It is unchanged if no upgrade has a price.
    const auto content =
        Reference::Reference::CreateFromBytes(Base::AsBytes(*Engine::Resources::LoadText("content")), false);
    for (const auto* upgrade : content->GetAll<DecorUpgradeRef>()) {
        if (upgrade->price.empty()) continue;
        change(const_cast<Amounts&>(upgrade->price));
        break;
    }
    std::ostringstream changed;
    content->Serialize(changed);
    return changed.str();
}

/// Served content that the game must refuse, in each of the ways that it can be unusable.
std::vector<std::pair<std::string, std::string>> UnusableContents() {
    const std::string plain = *Engine::Resources::LoadText("content");
    const auto& withPrice = WithFirstPrice;
    std::string otherVersion = plain;
    // Raising the first byte by one is enough to make the content claim another version, while the
    // rest stays as shipped.
    ++otherVersion[0];
    // The first two can be read, and are refused for what their prices say. The others are no
    // usable content to begin with, down to one that is a single byte larger than the download
    // limit.
    return {{"a price below zero", withPrice([](Amounts& price) { price.Set(price.begin()->first, -500); })},
            {"a price in a currency that is not there", withPrice([](Amounts& price) { price.Set("doubloons", 5); })},
            {"cut short", plain.substr(0, plain.size() / 2)},
            {"of another version", otherVersion},
            {"not content at all", "<html>Welcome to the hotel's network</html>"},
            {"larger than a download may be", std::string(DownloadableFiles::DefaultMaxFileBytes + 1, 'x')}};
}

TEST_F(BootFromServer, ServedContentThatCannotBeUsedGivesWayToTheLastKeptOrTheShippedWithAPlainWord) {
    protocol = ServerProtocolType::Jov;
    Launch();
    WaitUntilShown("LandingScreen");
    const auto priceOf = [&] { return PricesInUse(); };
    const int64_t price = priceOf();
    int tag = 1;
    // The first pass leaves the copy kept from the sound start in place, and the second removes it
    // before each start. Going the other way round would leave no kept copy for the first pass to
    // fall back on.
    for (const bool isKept : {true, false}) {
        for (const auto& [unusable, bytes] : UnusableContents()) {
            SCOPED_TRACE(unusable);
            if (!isKept) std::filesystem::remove(Meta::OnlineReferenceFactory::KeptPath());
            // A new tag each time, beginning with "2", so that the game sees changed content and
            // downloads it. With a tag that it knows it could go on with what it has stored, and
            // the bytes would not be looked at.
            server->Reply("/content", {200, bytes, {{"ETag", Base::Format("\"{0}\"", ++tag)}}});
            Restart();
            WaitUntilShown("GenericDialog");
            Settle();
            Shot(isKept ? "served_content_kept" : "served_content_shipped");
            EXPECT_FALSE(app->IsShown("FatalError"));
            EXPECT_TRUE(app->IsShown("LandingScreen"));
            EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon"), ShippedText("LID_SERVED_CONTENT_HEADER"));
            EXPECT_EQ(app->TextOf("GenericDialog/Frame/Body/Message"),
                      ShippedText(isKept ? "LID_SERVED_CONTENT_KEPT_BODY" : "LID_SERVED_CONTENT_SHIPPED_BODY"));
            // The same sum in both passes, since the kept copy is the shipped content as served.
            // It shows that not even a part of the refused content, such as its price of -500, has
            // come into use.
            EXPECT_EQ(priceOf(), price);
            app->Tap("GenericDialog/Frame/Body/Buttons");
            Settle();
            EXPECT_FALSE(app->IsShown("GenericDialog"));
        }
    }

    // Sound content again is taken up, and told of by nobody.
    server->Reply("/content", {200, content, {{"ETag", "\"sound\""}}});
    Restart();
    WaitUntilShown("LandingScreen");
    Settle();
    EXPECT_FALSE(app->IsShown("GenericDialog"));
    // The second pass removed the copy before each of its starts. Sound content that has opened
    // the game must leave one again, or the next bad download would have only the shipped content
    // behind it.
    EXPECT_TRUE(std::filesystem::exists(Meta::OnlineReferenceFactory::KeptPath()));
}

TEST_F(BootFromServer, ContentOrTextsThatTheServerFailsToSendGiveWayToWhatIsAtHandInTrueWordsAndAreAskedForAgain) {
    protocol = ServerProtocolType::Jov;
    Launch();
    WaitUntilShown("LandingScreen");
    const std::string mapPath = "/liveops/assetbundles/" + bundles.mapFileName;
    const std::pair<const char*, Testing::LoopbackReply> failures[] = {
        {"not found", {404, "Not found"}},
        {"an error", {500, "Internal error"}},
        {"unavailable", {503, "Try later"}},
        {"a redirect loop", {302, "", {{"Location", "/loop"}}}},
    };
    for (const bool isContent : {true, false}) {
        for (const bool isKept : {true, false}) {
            // Whether something is kept matters only for the content, which has a message of its
            // own for each case. Texts have a single fallback and a single message, so they run
            // once.
            if (!isContent && !isKept) continue;
            for (const auto& [failure, reply] : failures) {
                SCOPED_TRACE(Base::Format("{0} {1}{2}", isContent ? "content" : "texts", failure,
                                          isKept ? "" : " with nothing kept"));
                const std::string path = isContent ? "/content" : mapPath;
                // Leads back to the path under test. When the reply is the redirect to /loop, the
                // two send the client round in a circle, and for the other failures this route is
                // not reached.
                server->Reply("/loop", {302, "", {{"Location", path}}});
                server->Reply(path, reply);
                if (isContent && !isKept) std::filesystem::remove(Meta::OnlineReferenceFactory::KeptPath());
                // Bundles that are at hand are not asked for again.
                std::filesystem::remove_all(Engine::Folders::persistentData() / "AssetsBundles");
                Restart();
                WaitUntilShown("GenericDialog");
                Settle();
                EXPECT_FALSE(app->IsShown("FatalError"));
                EXPECT_TRUE(app->IsShown("LandingScreen"));
                EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon"), ShippedText("LID_UNDELIVERED_CONTENT_HEADER"));
                // Three outcomes, three messages: the game's own texts, the content kept from an
                // earlier start, or the shipped content. The player has to be told the one that is
                // in use.
                const char* body = !isContent ? "LID_UNDELIVERED_TEXTS_BODY"
                                   : isKept   ? "LID_UNDELIVERED_CONTENT_KEPT_BODY"
                                              : "LID_UNDELIVERED_CONTENT_SHIPPED_BODY";
                EXPECT_EQ(app->TextOf("GenericDialog/Frame/Body/Message"), ShippedText(body));
                Shot(Base::ToLower(body));
                app->Tap("GenericDialog/Frame/Body/Buttons");
                Settle();
                EXPECT_FALSE(app->IsShown("GenericDialog"));

                ExpectTheNextStartToAskAgain(path);
            }
        }
    }
}

TEST_F(BootFromServer, TheKeptContentIsWhatLastOpenedAndIsUsedOnlyAsItWasWritten) {
    protocol = ServerProtocolType::Jov;
    Launch();
    WaitUntilShown("LandingScreen");
    const int64_t shipped = PricesInUse();
    const auto refuseAndExpect = [&](const char* body, int64_t prices) {
        server->Reply("/content", {200, "<html>Welcome to the hotel's network</html>"});
        Restart();
        WaitUntilShown("GenericDialog");
        Settle();
        EXPECT_EQ(app->TextOf("GenericDialog/Frame/Body/Message"), ShippedText(body));
        EXPECT_EQ(PricesInUse(), prices);
        app->Tap("GenericDialog/Frame/Body/Buttons");
        Settle();
    };
    // A server that tags its content with nothing, while the content changes from start to start.
    for (const int64_t raise : {10, 20}) {
        server->Reply("/content", {200, WithFirstPrice([&](Amounts& price) {
                                       price.Set(price.begin()->first, price.begin()->second + raise);
                                   })});
        Restart();
        WaitUntilShown("LandingScreen");
        ASSERT_EQ(PricesInUse(), shipped + raise);
    }
    refuseAndExpect("LID_SERVED_CONTENT_KEPT_BODY", shipped + 20);

    // One byte of the kept copy changed on the disk: a digit of a price.
    const std::string damaged =
        WithFirstPrice([](Amounts& price) { price.Set(price.begin()->first, (price.begin()->second + 20) ^ 4); });
    std::string kept = Base::File::ReadAllText(Meta::OnlineReferenceFactory::KeptPath());
    // Makes sure that the damage is as small as intended. The XOR with 4 flips one bit of the
    // price: 120 would become 124, where only the last digit differs, but 16 would become 20,
    // where two do. If the content's prices change so that more than one byte differs, the test
    // stops here.
    ASSERT_EQ(kept.size(), damaged.size());
    size_t changed = 0;
    for (size_t at = 0; at < kept.size(); ++at) changed += kept[at] != damaged[at];
    ASSERT_EQ(changed, 1u);
    // The damaged copy is still well-formed content with a valid price. Only a check against what
    // was once written can tell that it is not the same, and then the shipped content has to be
    // used instead.
    Base::File::WriteAllText(Meta::OnlineReferenceFactory::KeptPath(), damaged);
    refuseAndExpect("LID_SERVED_CONTENT_SHIPPED_BODY", shipped);
}

TEST_F(BootFromServer, ServedTextsThatCannotBeUsedLeaveTheGamesOwnWithAPlainWord) {
    protocol = ServerProtocolType::Jov;
    // Cuts the bundles in half and leaves their map whole, so the game finds and downloads them,
    // and fails only when it comes to use them. This has to happen before Launch, which copies
    // them into the routes.
    for (auto& [name, bytes] : bundles.files) {
        if (name != bundles.mapFileName) bytes = bytes.substr(0, bytes.size() / 2);
    }
    Launch();
    WaitUntilShown("GenericDialog");
    Settle();
    Shot("served_texts");
    EXPECT_FALSE(app->IsShown("FatalError"));
    EXPECT_EQ(app->TextOf("GenericDialog/Frame/Body/Message"), ShippedText("LID_SERVED_TEXTS_BODY"));
    EXPECT_EQ(Resolve<ILocalization>()->GetString("LID_FATAL_ERROR_HEADER"), ShippedText("LID_FATAL_ERROR_HEADER"));
}

/// Each certificate that the game refuses, with what the player is told of it.
constexpr std::pair<Testing::Tls, const char*> RefusedCertificates[] = {
    {Testing::Tls::Expired, "LID_UNTRUSTED_SERVER_EXPIRED_BODY"},
    {Testing::Tls::NotYetValid, "LID_UNTRUSTED_SERVER_NOT_YET_VALID_BODY"},
    {Testing::Tls::WrongHost, "LID_UNTRUSTED_SERVER_OTHER_NAME_BODY"},
    {Testing::Tls::IncompleteChain, "LID_UNTRUSTED_SERVER_UNKNOWN_ISSUER_BODY"}};

// Two places where trust can fail, in turn: the server that the game starts from, which needs a
// Launch for each certificate, and then a separate backend behind a plain server, which a Restart
// reaches. The messages are the shipped ones in both halves.
TEST_F(BootFromServer, AServerWhoseCertificateCannotBeTrustedIsToldInPlainWordsWithTryAgain) {
    protocol = ServerProtocolType::Jov;
    const auto& certificates = RefusedCertificates;
    const auto expectTold = [&](const char* body) { ExpectUntrustedServerTold(body); };
    // The server that the game starts from, and then the backend that its environment names.
    for (const auto& [certificate, body] : certificates) {
        SCOPED_TRACE(static_cast<int>(certificate));
        tls = certificate;
        Launch();
        expectTold(body);
        Shot(Base::ToLower(body));
        server.reset();
    }
    tls = Testing::Tls::None;
    Launch();
    WaitUntilShown("LandingScreen");
    for (const auto& [certificate, body] : certificates) {
        SCOPED_TRACE(static_cast<int>(certificate));
        LoopbackServer backend(certificate);
        // The backend gets a full set of good replies, so that its certificate is the only thing
        // that can make the start fail.
        Serve(backend);
        environment = R"({"jovUrl": ")" + backend.url() + "\"}";
        // Has to follow the change of `environment`, since Serve copies it into the route. From
        // here on the plain server sends the game to the other backend.
        Serve(*server);
        Restart();
        expectTold(body);
        // The connection is refused while it is being set up, so no request, and with it nothing
        // about the player, has reached that backend.
        EXPECT_TRUE(backend.requests().empty());
        // Try again reaches a backend that the game can trust.
        environment.reset();
        Serve(*server);
        app->Tap("Buttons");
        WaitUntilReloading();
        WaitUntilShown("LandingScreen");
    }
}

TEST_F(BootFromServer, ACertificateRefusedWhereTheContentOrTheTextsComeFromIsToldInPlainWordsWithTryAgain) {
    protocol = ServerProtocolType::Jov;
    Launch();
    WaitUntilShown("LandingScreen");
    for (const bool isContent : {true, false}) {
        for (const auto& [certificate, body] : RefusedCertificates) {
            SCOPED_TRACE(Base::Format("{0} {1}", isContent ? "content" : "texts", static_cast<int>(certificate)));
            LoopbackServer store(certificate);
            // Only one address in the served variant changes, and the other store stays on the
            // main server. The refusal can then come from nowhere but the content or the bundles.
            Serve(*server, isContent ? Stores{.content = &store} : Stores{.bundles = &store});
            // Bundles that are at hand are not asked for again.
            std::filesystem::remove_all(Engine::Folders::persistentData() / "AssetsBundles");
            Restart();
            ExpectUntrustedServerTold(body);
            Shot(std::string(isContent ? "content_" : "texts_") + Base::ToLower(body));
            EXPECT_TRUE(store.requests().empty());
            // Moves the address back to the main server before the retry. It also has to happen
            // within this round, because `store` ends with it and the game would then be sent to a
            // server that is gone.
            Serve(*server);
            app->Tap("Buttons");
            WaitUntilReloading();
            WaitUntilShown("LandingScreen");
        }
    }
}

TEST_F(BootFromServer, ASessionOfThousandsOfRegionsHasTheFirstFewMeasured) {
    protocol = ServerProtocolType::Jov;
    const auto json = JSON::MakeRootCodec();
    auto served = json->Decode<StartSessionResponsePayload>(session);
    // Each would take two threads, and each answer a write of all the latencies.
    for (int region = 0; region < 2000; ++region)
        served.regions.push_back({"r" + std::to_string(region), "http://127.0.0.1:1/"});
    session = json->Encode(served);
    testing::internal::CaptureStderr();
    Launch();
    WaitUntilShown("LandingScreen");
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("The session names 2000 regions, and only the first 16 are measured"));
    const auto measured = meta().pings().regionsPingObservable().value();
    // The regions are numbered from r0, so r15 is the sixteenth. Together with the count of 16 it
    // shows that the list is cut after its beginning, and not thinned out in some other way.
    EXPECT_EQ(measured.size(), 16u);
    EXPECT_TRUE(measured.ContainsKey("r15"));
}

/// A player against a backend that keeps no decor, days, customers, dialogs, lives, takings or tip jars.
const Base::TimeSpan ADay = Base::TimeSpan::FromDays(1);

// `session` is the backend's copy of the game, which nothing that the game does can alter. A
// change made through meta() is therefore lacking from the next session, and can be there after a
// start only if the device kept it and played it over the served state. `app` and `meta` are made
// public for the lambdas in the tables below, which are not members.
class KeptOnTheDevice : public BootFromServer {
public:
    using GameTest::app;
    using GameTest::meta;

    KeptOnTheDevice() {
        protocol = ServerProtocolType::Jov;
        // With a known number of coins, a test can tell the served state without any kept change
        // by its 1000 coins. ChangeSession works this early because the base has already opened an
        // offline menu, from which it takes the time.
        ChangeSession([](Portable::GameState& state) { state.persistent.At("coins").count = 1000; });
    }

    /// The backend hands out this state from now on, as if it had been changed there.
    void ChangeSession(const std::function<void(Portable::GameState&)>& change) {
        const auto json = JSON::MakeRootCodec();
        auto served = json->Decode<StartSessionResponsePayload>(session);
        change(*served.data);
        // A backend that has made a change since tells a time no earlier than the change's, as the game brings a later
        // time back to the backend's.
        served.serverTime =
            std::max(served.serverTime, Resolve<Portable::ITimeContext>()->utcTime() + Base::TimeSpan::FromSeconds(1));
        session = json->Encode(served);
    }

    /// A new session of the backend, whose clock has gone on since the last.
    void Start() {
        // Changes nothing in the state. The call is made for its side effect, which moves the
        // server's time to at least a second after the game's present one.
        ChangeSession([](Portable::GameState&) {});
        StartAsServed();
    }
    /// A new session, at the time that it names.
    void StartAsServed() {
        // Launch makes a new server from `session` as it is now. Tests that set the server's time
        // themselves, an hour back or a day ahead, start here, because Start could move that time
        // again.
        Launch();
        WaitUntilShown("LandingScreen");
        Settle();
    }

    /// Runs the day that the shop offers, and wins it by a cheat.
    void WinADay() {
        using Game::Views::GamePlayContainerPleaseDeleteMe;
        app->Tap("HomeTab");
        app->WaitFor("MissionInfo");
        Settle();
        app->Tap("StartPlace/Start");
        WaitUntilShown("Top/Pause");
        Settle();
        // Repeats until no story dialog is left, as one may follow another. The day cannot be won
        // by the cheat below while the test still has a dialog to get past.
        do {
            rootScope().Resolve<UI::IRootViewModel>()->CloseAllDialogs();
            Settle();
        } while (app->IsShown("StoryDialog"));
        // The cheat belongs to the running match, so it is taken from that match's own scope and
        // not from the root. It is there only between the start of the day and its end.
        Base::Deref(GamePlayContainerPleaseDeleteMe::DIScope()).Resolve<Game::Simulation::IGameplayCheats>()->WinRace();
        app->WaitFor("MissionWinDialog", std::chrono::seconds(60));
        app->Advance(std::chrono::seconds(2));
        app->Tap("MissionWinDialog/Frame/Body/Continue");
        WaitUntilShown("LandingScreen");
        Settle();
    }

    // Looked up at each call, because a start replaces the state. A reference from before a Start
    // must not be used after it.
    const Portable::GameState& state() const { return *Resolve<std::shared_ptr<Portable::GameState>>(); }
    int64_t Count(const char* resource) const { return state().persistent.At(resource).count; }
    template <class T>
    const T& Get(const std::string& id) const {
        // A record such as a DecorRef belongs to the content of one start. Tests therefore keep
        // its id as a string and look the record up here again after each start.
        return meta().reference().Get<T>(id);
    }

    /// All that the kinds of change touch, in a form to compare.
    std::string Progress() const {
        // Match records go in by their number only, and resources by count and start time. A kind
        // of change that touches some other field has to have that field added here, or
        // EveryKindOfChange would not see whether it was kept.
        const auto json = JSON::MakeRootCodec();
        const Portable::GameState& played = state();
        std::string wares;
        for (const auto& [id, resource] : played.persistent) {
            // Reading a resource that was never given makes its entry.
            if (resource.count == 0 && resource.startTime == Base::DateTime::UnixEpoch()) continue;
            wares += Base::Format("{0} {1} {2}\n", id.ToString(), resource.count, resource.startTime.ToString());
        }
        return Base::Format("decor {0}\ncustomers {1}\ndialogs {2}\nregions {3}\nidle {4}\nrecords {5}\n{6}",
                            json->Encode(played.decors), json->Encode(played.customers), json->Encode(played.dialogs),
                            json->Encode(played.regions), played.lastAfkRewardsConsumeTime.ToString(),
                            played.matchRecords.size(), wares);
    }

    // The name is made from the player's id, so that players on one device do not share a file.
    // The id is fixed to the first player's: even when another one is logged in, the helpers here
    // look at the file of the first.
    static std::filesystem::path KeptFile() {
        return Engine::Folders::persistentData() / ("deviceProgress_v9_" + Base::Md5Hex("baker"));
    }
    /// The changes that the device keeps for the player.
    static std::string KeptChanges() {
        return Base::File::Exists(KeptFile()) ? Base::File::ReadAllText(KeptFile()) : std::string();
    }
    // The file may stay behind with no change in it, so its existence says nothing. A kept change
    // has a "command" key, and its absence is what counts. A file that is not there reads as empty
    // and passes too.
    static bool KeepsNoChange() { return KeptChanges().find("\"command\"") == std::string::npos; }

    /// One that could be upgraded once more after that.
    const DecorRef& AnUpgradableDecor() const {
        for (const DecorRef* decor : meta().decor().GetListOfDecors()) {
            // Leaves out a decor whose next upgrade is its last: at level 2 of 3 it is skipped, at
            // level 1 of 3 it is taken. The result depends on coins and levels at the time, so a
            // second call after an upgrade may return another decor.
            const bool isLast = meta().decor().GetCurrentLevel(*decor) + 1 == meta().decor().GetMaxLevel(*decor);
            if (meta().decor().CanUpgrade(*decor) == UpgradeDecorErrorCode::None && !isLast) return *decor;
        }
        throw Base::InvalidOperationException("No decor can be upgraded");
    }
};

TEST_F(KeptOnTheDevice, ADecorUpgradedAgainstABackendStaysAfterTheOkOfAFailureAndAfterARestart) {
    Start();
    const DecorRef& decor = AnUpgradableDecor();
    const std::string id = decor.id.ToString();
    const int64_t coins = Count("coins");
    meta().decor().Upgrade(decor);
    const int level = meta().decor().GetCurrentLevel(decor);
    const int64_t left = Count("coins");
    ASSERT_LT(left, coins);

    // The OK of a failure dialog loads the meta game again, over a new session of the same state.
    server->Reply("/dailyQuestsReplaceQuest", {400});
    // The upgrade sends the backend nothing that could fail, so another command is refused to
    // bring up the dialog. What is under test is the load that the dialog's OK sets off.
    meta().quests().GetDailyQuestModel(meta().quests().currentDailyQuestStates().at(0))->ResetQuest();
    WaitUntilShown("FatalError");
    Settle();
    app->Tap("Buttons");
    WaitUntilReloading();
    WaitUntilShown("LandingScreen");
    EXPECT_EQ(meta().decor().GetCurrentLevel(Get<DecorRef>(id)), level);
    EXPECT_EQ(Count("coins"), left);

    Start();
    EXPECT_EQ(meta().decor().GetCurrentLevel(Get<DecorRef>(id)), level);
    EXPECT_EQ(Count("coins"), left);
    EXPECT_THAT(KeptChanges(), testing::HasSubstr("\"UpgradeDecor\""));
}

TEST_F(KeptOnTheDevice, KeptChangesThatCannotBeReadAreSetAsideAndTheGameGoesOnWithTheSession) {
    Start();
    meta().decor().Upgrade(AnUpgradableDecor());
    const std::string damaged = R"({"changes":[{"command":)";
    Base::File::WriteAllText(KeptFile(), damaged);
    testing::internal::CaptureStderr();
    Start();
    EXPECT_THAT(testing::internal::GetCapturedStderr(),
                testing::HasSubstr("changes that the device kept cannot be read, and are kept as"));
    // The unreadable bytes are moved aside unchanged, under a numbered name. Nothing is played
    // from them, which is why the coins are back at the 1000 of the session.
    EXPECT_EQ(Base::File::ReadAllText(KeptFile().string() + ".unusable-1"), damaged);
    EXPECT_EQ(Count("coins"), 1000);
    EXPECT_FALSE(app->IsShown("FatalError"));
}

TEST_F(KeptOnTheDevice, AnotherPlayerOnTheSameDeviceGetsNoneOfTheChangesKeptForTheFirst) {
    Start();
    const DecorRef& decor = AnUpgradableDecor();
    const std::string id = decor.id.ToString();
    const int level = meta().decor().GetCurrentLevel(decor);
    meta().decor().Upgrade(decor);
    const std::string kept = KeptChanges();

    // The claims of this token name another player, while the served state stays the same. The old
    // level and the 1000 coins are thus what the session holds when no kept change is played over
    // it.
    token = "e30.eyJjaWQiOiJtYWxsb3J5In0.c2lnbg";
    Start();
    EXPECT_EQ(meta().decor().GetCurrentLevel(Get<DecorRef>(id)), level);
    EXPECT_EQ(Count("coins"), 1000);
    EXPECT_EQ(KeptChanges(), kept) << "the first player's changes stay theirs";
}

TEST_F(KeptOnTheDevice, ABackendThatHasMadeTheFirstOfTwoKeptUpgradesGetsOnlyTheSecondAgain) {
    ChangeSession([](Portable::GameState& served) { served.persistent.At("coins").count = 100'000; });
    Start();
    const DecorRef& decor = AnUpgradableDecor();
    const std::string id = decor.id.ToString();
    meta().decor().Upgrade(decor);
    const int first = meta().decor().GetCurrentLevel(decor);
    const int64_t paid = 100'000 - Count("coins");
    ASSERT_EQ(meta().decor().CanUpgrade(decor), UpgradeDecorErrorCode::None);
    meta().decor().Upgrade(decor);
    const int64_t paidAgain = 100'000 - paid - Count("coins");
    // The backend now stands where it would after the first upgrade alone, with that level and
    // that price paid. Playing both again would either charge for the first twice or go a level
    // too far, and dropping both would lose the second.
    ChangeSession([&](Portable::GameState& served) {
        served.decors.Set(id, first);
        served.persistent.At("coins").count = 100'000 - paid;
    });

    Start();
    EXPECT_EQ(meta().decor().GetCurrentLevel(Get<DecorRef>(id)), first + 1);
    EXPECT_EQ(Count("coins"), 100'000 - paid - paidAgain);
    const std::string kept = KeptChanges();
    // Splitting at the command's name gives one piece more than there are occurrences, so two
    // pieces mean that exactly one upgrade is still kept.
    EXPECT_EQ(Base::Split(kept, "\"UpgradeDecor\"").size(), 2u) << kept;
}

TEST_F(KeptOnTheDevice, AChangeKeptByAClockAheadOfTheServersIsStampedAtTheServersTimeAndKeptAsItWas) {
    Start();
    meta().afkRewards().Consume(false);
    const Base::DateTime kept = state().lastAfkRewardsConsumeTime;
    // The server that hands out the next session runs an hour behind the clock that the change was kept by.
    const auto json = JSON::MakeRootCodec();
    auto served = json->Decode<StartSessionResponsePayload>(session);
    // An hour behind the kept change. This is why StartAsServed is used below: Start would lift
    // the server's time above the game's present one, and the case would be gone.
    served.serverTime = kept - Base::TimeSpan::FromHours(1);
    session = json->Encode(served);

    StartAsServed();
    const Base::DateTime now = Resolve<Portable::ITimeContext>()->utcTime();
    ASSERT_LT(now, kept);
    // Two times are told apart here. The state played gets a time no later than the server's, and
    // the file goes on holding the original one, so the change is not moved for good by one start
    // with a slow clock.
    EXPECT_LE(state().lastAfkRewardsConsumeTime, now) << "the tip jar would wait for the clock that ran ahead";
    EXPECT_NE(state().lastAfkRewardsConsumeTime, served.data->lastAfkRewardsConsumeTime) << "and is still emptied";
    EXPECT_THAT(KeptChanges(), testing::HasSubstr(std::to_string(kept.ToUnixMilliseconds())))
        << "a clock that runs behind for one start moves no kept time";
}

TEST_F(KeptOnTheDevice, KeptChangesAreDroppedByAServerStateBegunAfterThem) {
    Start();
    const DecorRef& decor = AnUpgradableDecor();
    const std::string id = decor.id.ToString();
    const int level = meta().decor().GetCurrentLevel(decor);
    meta().decor().Upgrade(decor);
    // The server has forgotten the player, and hands out a new game.
    const Base::DateTime begun = Resolve<Portable::ITimeContext>()->utcTime() + Base::TimeSpan::FromSeconds(1);
    ChangeSession([&](Portable::GameState& served) {
        served.creationTime = begun;
        served.lastSessionStartTime = begun;
    });

    Start();
    EXPECT_EQ(meta().decor().GetCurrentLevel(Get<DecorRef>(id)), level);
    EXPECT_EQ(Count("coins"), 1000);
    EXPECT_TRUE(KeepsNoChange()) << KeptChanges();
}

TEST_F(KeptOnTheDevice, AKeptDayCountsTowardsTheQuestsOfItsOwnDayAndNotOfALaterOne) {
    const auto progressOf = [](const Portable::GameState& played) {
        std::string progress;
        for (const auto& slot : played.quests.activeQuests)
            progress += Base::Format("{0} {1}\n", slot->questId.ToString(), slot->questProgress);
        return progress;
    };
    const auto json = JSON::MakeRootCodec();
    const std::string served = progressOf(*json->Decode<StartSessionResponsePayload>(session).data);
    Start();
    WinADay();
    const std::string won = progressOf(state());
    ASSERT_NE(won, served) << "no quest counts a won day";

    Start();
    EXPECT_EQ(progressOf(state()), won) << "the day counts again on the day it was won";

    // The next day the server serves its quests as they were before the day: its reset has replaced none of them, as
    // it replaces only those that it saw claimed.
    const Base::DateTime nextDay = (Resolve<Portable::ITimeContext>()->utcTime() + ADay).date();
    auto next = json->Decode<StartSessionResponsePayload>(session);
    next.serverTime = nextDay + Base::TimeSpan::FromHours(1);
    next.data->quests.lastQuestsResetTime = nextDay;
    session = json->Encode(next);
    StartAsServed();
    EXPECT_EQ(progressOf(state()), won) << "a later day that holds the same quests lost the day's progress";

    // Other quests in their slots, as the server hands out in place of those that it saw claimed.
    auto& slots = next.data->quests.activeQuests;
    ASSERT_GE(slots.size(), 2u);
    const auto first = slots.front()->questId;
    // Moves the quests round by one slot, so that a, b, c become b, c, a. The same quests are
    // served, but none in the slot that it had when the day was won, and the progress may not
    // follow them.
    for (size_t slot = 0; slot + 1 < slots.size(); ++slot) slots[slot]->questId = slots[slot + 1]->questId;
    slots.back()->questId = first;
    session = json->Encode(next);
    StartAsServed();
    EXPECT_EQ(progressOf(state()), progressOf(*next.data)) << "the day counts towards another day's quests";
    // Only the quests pass over the day. Its match record is still played over the served state,
    // which does not have it, hence one more.
    EXPECT_EQ(state().matchRecords.size(), next.data->matchRecords.size() + 1) << "the day itself is kept";
}

TEST_F(KeptOnTheDevice, AChangeThatWouldMakeTheKeptFileTooLargeToReadIsRefusedAndTheFileStaysReadable) {
    Start();
    // Changes kept over a long time, just short of what the device reads.
    const std::string padding(DeviceProgress::MaxFileBytes - 200, 'x');
    Base::File::WriteAllText(KeptFile(), R"({"changes":[{"command":"RegisterReminderShow","record":")" + padding +
                                             R"(","time":)" +
                                             std::to_string(state().lastRequestTime.ToUnixMilliseconds()) + "}]}");
    Start();
    ASSERT_THAT(KeptChanges(), testing::HasSubstr(padding));
    const DecorRef& decor = AnUpgradableDecor();
    const std::string id = decor.id.ToString();
    const int level = meta().decor().GetCurrentLevel(decor);
    meta().decor().Upgrade(decor);
    Settle();
    // Exactly one error, which names the upgrade. The change is refused as a whole before the file
    // is written, so the older changes stay readable and the file is not set aside at the next
    // start.
    EXPECT_THAT(app->TakeErrors(), testing::ElementsAre(testing::HasSubstr("Upgrade decor")));

    Start();
    EXPECT_FALSE(Base::File::Exists(KeptFile().string() + ".unusable-1"));
    EXPECT_THAT(KeptChanges(), testing::HasSubstr(padding));
    EXPECT_EQ(meta().decor().GetCurrentLevel(Get<DecorRef>(id)), level) << "the refused change is not made again";
}

TEST_F(KeptOnTheDevice, AQuestThatTheDevicesDaysFinishedIsClaimedOnTheDeviceAndItsRewardStaysAndIsSpentThere) {
    ChangeSession([](Portable::GameState& served) {
        served.quests.activeQuests.clear();
        for (const char* quest : {"daily_wins", "daily_serve", "daily_tips"}) {
            const int slot = Base::Count(served.quests.activeQuests);
            // The slot's number is the size of the list before the quest is added, which gives 0,
            // 1 and 2 and keeps the place in the list equal to the slot.
            served.quests.activeQuests.push_back(std::make_shared<QuestSlotState>(QuestSlotState{quest, slot}));
        }
        // Set so that a single won day finishes the quest, which the check of CanClaimReward
        // confirms: its 0 means that nothing stands in the way of the claim.
        served.quests.activeQuests[0]->questProgress = 2;
        served.quests.lastQuestsResetTime = served.lastRequestTime.date();
        // The backend's copy stays at no gems for the whole test, so gems that are there after a
        // start can only come from the claim that the device kept.
        served.persistent.At("gems").count = 0;
    });
    Start();
    // The server has none of the days, and refuses the claim.
    server->Reply("/dailyQuestsClaimQuestReward", {400});
    WinADay();
    const auto quest = meta().quests().GetDailyQuestModel(state().quests.activeQuests[0]);
    ASSERT_EQ(quest->CanClaimReward(), 0) << "the won day finishes the quest";
    const int64_t gems = Count("gems");
    quest->GrapReward();
    Settle();
    EXPECT_FALSE(app->IsShown("FatalError"));
    const int64_t claimed = Count("gems");
    ASSERT_GT(claimed, gems);

    Start();
    EXPECT_TRUE(state().quests.activeQuests[0]->isRewardClaimed);
    EXPECT_EQ(Count("gems"), claimed);

    // The gems are the device's alone, and the server refuses to exchange them.
    server->Reply("/exchange", {400});
    const ItemMap coins{{"coins", 10}};
    ASSERT_TRUE(meta().inventory().CanExchange(coins, true));
    const int64_t before = Count("coins");
    meta().inventory().Exchange(coins);
    Settle();
    EXPECT_FALSE(app->IsShown("FatalError"));
    const int64_t exchanged = Count("gems");
    ASSERT_LT(exchanged, claimed);
    Start();
    // The exchange is played again over the session together with the claim that paid for it. They
    // have to be made in their old order, because the served state has no gems to exchange before
    // the claim.
    EXPECT_EQ(Count("coins"), before + 10);
    EXPECT_EQ(Count("gems"), exchanged);

    // The next day the server has rolled its quests: the reward that it never paid stays.
    const auto json = JSON::MakeRootCodec();
    const Base::DateTime nextDay = (Resolve<Portable::ITimeContext>()->utcTime() + ADay).date();
    auto next = json->Decode<StartSessionResponsePayload>(session);
    next.serverTime = nextDay + Base::TimeSpan::FromHours(1);
    next.data->quests.lastQuestsResetTime = nextDay;
    *next.data->quests.activeQuests[0] = {"daily_merges", 0};
    session = json->Encode(next);
    StartAsServed();
    EXPECT_FALSE(state().quests.activeQuests[0]->isRewardClaimed);
    EXPECT_EQ(Count("gems"), exchanged);
}

TEST_F(KeptOnTheDevice, AnUpgradeThatTheServersCoinsNoLongerPayForIsToldInPlainWordsAndWaits) {
    Start();
    const DecorRef& decor = AnUpgradableDecor();
    const std::string id = decor.id.ToString();
    const int level = meta().decor().GetCurrentLevel(decor);
    meta().decor().Upgrade(decor);
    // Another device has spent the coins on the server's copy.
    ChangeSession([](Portable::GameState& served) { served.persistent.At("coins").count = 0; });
    Start();
    ASSERT_TRUE(app->IsShown("GenericDialog"));
    EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon"), "Not on the server yet");
    EXPECT_EQ(app->TextOf("GenericDialog/Frame/Body/Message"),
              "A decor upgrade could not be made on the server's copy of your game, as it costs more than your shop "
              "has on the server now. This device keeps it, and makes it at a later start that allows it.");
    Shot("kept_change_waiting");
    app->Tap("Buttons");
    Settle();
    EXPECT_FALSE(app->IsShown("GenericDialog"));
    // The change waits: it is not in the state that is played, so the level is the old one, but
    // the file still has it, and the start with 1000 coins further down can make it.
    EXPECT_EQ(meta().decor().GetCurrentLevel(Get<DecorRef>(id)), level);
    EXPECT_THAT(KeptChanges(), testing::HasSubstr("\"UpgradeDecor\""));

    ChangeSession([](Portable::GameState& served) { served.persistent.At("coins").count = 1000; });
    Start();
    EXPECT_FALSE(app->IsShown("GenericDialog"));
    EXPECT_EQ(meta().decor().GetCurrentLevel(Get<DecorRef>(id)), level + 1) << "made once a start allows it";
}

/// One kind of change that the backend has no command for.
struct KeptChange {
    const char* name;
    // Prepares the backend's state so that the change is allowed, before the first start. Null
    // when the ordinary session already allows it.
    std::function<void(Portable::GameState&)> serve;
    // Makes the change in the running game. It may use fatal assertions, which leave only the
    // function itself, so the test has to look for them after the call.
    std::function<void(KeptOnTheDevice&)> make;
};

// Google Test finds this by the type's namespace and prints the name of the case with a failure.
// Without it, it would print the raw bytes of the struct.
void PrintTo(const KeptChange& change, std::ostream* out) { *out << change.name; }

class EveryKindOfChange : public KeptOnTheDevice, public testing::WithParamInterface<KeptChange> {};

// Progress is compared over two starts, because one would not tell the whole story. The first
// shows that the change was kept. The second would catch a change that is counted once more each
// time it is played over the backend's state, or that is dropped after its first use.
TEST_P(EveryKindOfChange, IsAsThePlayerLeftItAfterARestart) {
    if (GetParam().serve) ChangeSession(GetParam().serve);
    Start();
    const std::string before = Progress();
    ASSERT_NO_FATAL_FAILURE(GetParam().make(*this));
    Settle();
    const std::string made = Progress();
    // Guards against a case that changes nothing that Progress can see. Such a case would pass the
    // comparisons below without having tested anything.
    ASSERT_NE(made, before);
    EXPECT_FALSE(app->IsShown("FatalError"));

    Start();
    EXPECT_EQ(Progress(), made);
    Start();
    EXPECT_EQ(Progress(), made) << "played again over the backend's state at every start";
}

/// The letters of a case's name.
std::string TestNameOf(std::string_view name) {
    // Google Test takes only letters, digits and underscores in the name of a parameterised case,
    // so "a won day" becomes "awonday". The names in a table must still differ once the rest is
    // taken out.
    std::string letters;
    for (const char letter : name) {
        // The cast is needed because isalpha is undefined for negative values, which a plain char
        // can have.
        if (std::isalpha(static_cast<unsigned char>(letter))) letters += letter;
    }
    return letters;
}

/// A way that the kept changes are lost or damaged on the disk, and what the player then reads.
struct KeptLoss {
    const char* name;
    // Gets the lines of the kept file without empty ones, one change to a line with the newest at
    // the end, and may alter or clear them. The test writes back what is left.
    std::function<void(std::vector<std::string>& lines)> damage;
    const char* header;
    // The whole text in English. "{file}" stands for the name under which the damaged file is set
    // aside, which the test puts in, since it contains a digest of the player's id.
    const char* body;
};

void PrintTo(const KeptLoss& loss, std::ostream* out) { *out << loss.name; }

class AKeptLoss : public KeptOnTheDevice, public testing::WithParamInterface<KeptLoss> {};

TEST_P(AKeptLoss, IsToldInPlainWordsThatAreTrue) {
    Start();
    const DecorRef& decor = AnUpgradableDecor();
    const std::string id = decor.id.ToString();
    const int level = meta().decor().GetCurrentLevel(decor);
    meta().decor().Upgrade(decor);
    meta().afkRewards().Consume(false);
    // The newest of three changes, and the one that the damage is aimed at. It may fall on the
    // same decor as the first upgrade, so the level expected after the damage is one above the old
    // one and not two.
    meta().decor().Upgrade(AnUpgradableDecor());
    std::vector<std::string> lines = Base::Split(KeptChanges(), "\n", Base::SplitOptions::RemoveEmptyEntries);
    GetParam().damage(lines);
    Base::File::WriteAllText(KeptFile(), lines.empty() ? "" : Base::Join("\n", lines) + "\n");

    Start();
    ASSERT_TRUE(app->IsShown("GenericDialog"));
    EXPECT_EQ(app->TextOf("GenericDialog/Frame/Ribbon"), GetParam().header);
    EXPECT_EQ(app->TextOf("GenericDialog/Frame/Body/Message"),
              Base::Replace(GetParam().body, "{file}", KeptFile().filename().string() + ".unusable-1"));
    Shot(std::string("kept_loss_") + TestNameOf(GetParam().name));
    app->Tap("Buttons");
    Settle();
    EXPECT_FALSE(app->IsShown("GenericDialog"));
    // Holds also for the case in which the file was emptied altogether, so the older changes must
    // not depend on that one file alone.
    EXPECT_EQ(meta().decor().GetCurrentLevel(Get<DecorRef>(id)), level + 1) << "the older upgrade goes on";
    Start();
    EXPECT_FALSE(app->IsShown("GenericDialog")) << "told once read";
}

/// Gives the change of a line a refusal that began longer ago than a change waits.
void RefusedLongAgo(std::string& line) {
    // A line is a digest, a space and the change in JSON. The digest is cut off here and made anew
    // at the end, so the line passes as undamaged and is judged only by its refusal.
    std::string change = line.substr(line.find(' ') + 1);
    // Of a decor that the content no longer has.
    const size_t record = change.find("\"record\":\"") + 10;
    change.insert(record, "gone_");
    // A line leaves out what it does not hold, a change never refused its refusal's clocks among them.
    for (const char* clock : {"\"refusedSince\":", "\"refusedSinceServed\":"}) {
        // One day after the Unix epoch, if read in milliseconds as the other times in the file
        // are. That is longer ago than a change could wait.
        const std::string set = std::string(clock) + "86400000";
        // A clock that the line does not have is inserted right after the opening brace. One that
        // is there as null has its null replaced, and one that already has a number stays as it
        // is.
        if (change.find(clock) == std::string::npos) {
            change.insert(change.find('{') + 1, set + ",");
        } else {
            change = Base::Replace(change, std::string(clock) + "null", set);
        }
    }
    line = Base::Md5Hex(change) + " " + change;
}

// The three cases stop at different checks. An emptied file has no lines to check. In the second,
// an "amount":50 would become "amount":950 while the line's digest stays, so the two no longer
// agree. In the third the line's own digest is right, and only the age of its refusal speaks
// against it.
INSTANTIATE_TEST_SUITE_P(
    KeptOnTheDevice, AKeptLoss,
    testing::Values(
        KeptLoss{"a file emptied", [](auto& lines) { lines.clear(); }, "A step back",
                 "What this device keeps for the server was damaged. The shop goes on with all of it that could be "
                 "checked, but the last things you did may be missing from it."},
        KeptLoss{"a digit changed in the newest change",
                 [](auto& lines) { lines.back() = Base::Replace(lines.back(), "\"amount\":", "\"amount\":9"); },
                 "A step back",
                 "What this device keeps for the server was damaged. The shop goes on with all of it that could be "
                 "checked; the last thing you did could not be, so it is not in your shop. It is kept aside in the "
                 "game's data folder as {file}."},
        KeptLoss{"a change refused for longer than it waits",
                 [](auto& lines) {
                     // Mends the digest of the line itself. The separate digest file would still
                     // not match the altered contents, so it has to go as well, or the start would
                     // tell of damage instead of the refusal.
                     RefusedLongAgo(lines.back());
                     // Read as a file that was kept before digests were.
                     std::filesystem::remove(KeptOnTheDevice::KeptFile().string() + ".digest");
                 },
                 "Not kept", "A decor upgrade is no longer kept, as the game no longer has what it was for."}));

// Where a case needs it, the first function sets up the backend's state so that the change is
// allowed, and the last one makes the change through the same models that the screens use. A new
// kind of kept change belongs in this table, and what it touches in Progress.
INSTANTIATE_TEST_SUITE_P(
    KeptOnTheDevice, EveryKindOfChange,
    testing::Values(
        KeptChange{"a won day", nullptr, [](KeptOnTheDevice& game) { game.WinADay(); }},
        KeptChange{"a won day's rewards doubled by a video",
                   [](Portable::GameState& state) {
                       state.persistent.Set("doubled_rewards", {1, state.lastRequestTime});
                   },
                   [](KeptOnTheDevice& game) {
                       game.WinADay();
                       const auto doubling = game.meta().cva().ShowDoubleLastMatchRewardsCvaAsync();
                       // The doubling runs as a task, so the game has to be moved on until it is
                       // done before its result can be read. The day has to be won first, since it
                       // is that day's rewards that are doubled.
                       ASSERT_TRUE(Testing::AdvanceBetweenRequests(*game.app, [&] { return doubling.IsCompleted(); }));
                       ASSERT_TRUE(doubling.Result().success);
                   }},
        KeptChange{"a customer's level",
                   [](Portable::GameState& state) {
                       // Coins and relationship points far in excess of need, so that the farmer's
                       // upgrade does not hang on the exact prices in the content.
                       state.persistent.At("coins").count = 100'000;
                       state.customers.items.Set("farmer", {.relationshipPoints = 10'000});
                   },
                   [](KeptOnTheDevice& game) {
                       auto& customers = game.meta().customers();
                       for (const CustomerRef* customer : customers.GetListOfCustomers()) {
                           if (customers.CanUpgradeRelationshipLevel(*customer) != UpgradeCustomerErrorCode::None)
                               continue;
                           // Leaves the lambda after the first customer that can be upgraded, so
                           // exactly one change is made. FAIL is reached only when the loop found
                           // none, and the same pattern serves the story dialogs below.
                           return customers.UpgradeRelationshipLevel(*customer);
                       }
                       FAIL() << "No customer can be upgraded";
                   }},
        KeptChange{"a story dialog", [](Portable::GameState& state) { state.dialogs.finished.clear(); },
                   [](KeptOnTheDevice& game) {
                       auto& dialogs = game.meta().dialogs();
                       for (const DialogRef* dialog : dialogs.GetNotFinishedDialogs(DialogTypes::Gameplay)) {
                           if (dialogs.CanFinish(*dialog) != CanFinishDialogCheckFlags::NoError) continue;
                           return dialogs.Finish(*dialog);
                       }
                       FAIL() << "No dialog can be finished";
                   }},
        KeptChange{"lives",
                   [](Portable::GameState& state) {
                       state.persistent.At("gems").count = 100;
                       // With no lives left there is room to buy one, and the gems pay for it.
                       state.persistent.At("lives").count = 0;
                   },
                   [](KeptOnTheDevice& game) { game.meta().lives().PurchaseLives(1); }},
        KeptChange{"the shop's takings",
                   [](Portable::GameState& state) {
                       // The takings began to gather a day before the last request, so there is
                       // something to claim when the game starts.
                       state.persistent.Set("bakery_takings", {0, state.lastRequestTime - ADay});
                   },
                   [](KeptOnTheDevice& game) {
                       const auto& region = game.Get<MissionRegionRef>("bakery");
                       ASSERT_EQ(game.meta().missions().CanClaimRegionPersistentReward(region),
                                 CanClaimRegionPersistentRewardCheckFlags::NoError);
                       game.meta().missions().ClaimRegionPersistentReward(region);
                   }},
        KeptChange{"the tip jar",
                   [](Portable::GameState& state) {
                       // Both the last collection and the start of the idle coins go back a day,
                       // as canCollect is checked before the jar is emptied.
                       state.lastAfkRewardsConsumeTime = state.lastRequestTime - ADay;
                       state.persistent.Set("idle_coins", {0, state.lastRequestTime - ADay});
                   },
                   [](KeptOnTheDevice& game) {
                       ASSERT_TRUE(game.meta().afkRewards().canCollect());
                       game.meta().afkRewards().Consume(false);
                   }}),
    [](const testing::TestParamInfo<KeptChange>& info) { return TestNameOf(info.param.name); });

/// A change that the backend has made since, by whatever way, and what the backend's state then holds.
struct OvertakenChange {
    const char* name;
    std::function<void(KeptOnTheDevice&)> make;
    // `made` is a copy of the game's state after the change, and `served` is the backend's own
    // state, which the function brings to where it would be had the backend made the change
    // itself.
    std::function<void(const Portable::GameState& made, Portable::GameState& served)> overtake;
};

void PrintTo(const OvertakenChange& change, std::ostream* out) { *out << change.name; }

class AChangeTheBackendHasMade : public KeptOnTheDevice, public testing::WithParamInterface<OvertakenChange> {};

TEST_P(AChangeTheBackendHasMade, IsDroppedAndNotMadeTwice) {
    Start();
    GetParam().make(*this);
    // A copy by way of JSON, since copies of a state share its parts and the next start replaces
    // the state that state() returns.
    const Portable::GameState made =
        *JSON::MakeRootCodec()->Decode<std::shared_ptr<Portable::GameState>>(JSON::MakeRootCodec()->Encode(state()));
    ChangeSession([&](Portable::GameState& served) {
        GetParam().overtake(made, served);
        // And the backend has given coins besides, enough for the change again.
        served.persistent.At("coins").count += 5000;
    });
    // The change must still be kept at this point. Otherwise its absence after the start would not
    // show that the start had dropped it.
    ASSERT_FALSE(KeepsNoChange());

    Start();
    EXPECT_EQ(Count("coins"), made.persistent.At("coins").count + 5000);
    EXPECT_TRUE(KeepsNoChange()) << KeptChanges();
    const std::string dropped = Progress();
    Start();
    EXPECT_EQ(Progress(), dropped);
}

// Each case copies into the backend's state what the change touched: for the decor its levels and
// the coins, for the others the resources as a whole besides their own mark.
INSTANTIATE_TEST_SUITE_P(
    KeptOnTheDevice, AChangeTheBackendHasMade,
    testing::Values(
        OvertakenChange{"decor", [](KeptOnTheDevice& game) { game.meta().decor().Upgrade(game.AnUpgradableDecor()); },
                        [](const Portable::GameState& made, Portable::GameState& served) {
                            served.decors = made.decors;
                            served.persistent.At("coins") = made.persistent.At("coins");
                        }},
        OvertakenChange{"a story dialog",
                        [](KeptOnTheDevice& game) {
                            // Does nothing if no dialog can be finished. The test would then stop
                            // at its check that a change is kept.
                            auto& dialogs = game.meta().dialogs();
                            for (const DialogRef* dialog : dialogs.GetNotFinishedDialogs(DialogTypes::Gameplay)) {
                                if (dialogs.CanFinish(*dialog) == CanFinishDialogCheckFlags::NoError)
                                    return dialogs.Finish(*dialog);
                            }
                        },
                        [](const Portable::GameState& made, Portable::GameState& served) {
                            served.dialogs = made.dialogs;
                            served.persistent = made.persistent;
                        }},
        OvertakenChange{"the tip jar", [](KeptOnTheDevice& game) { game.meta().afkRewards().Consume(false); },
                        [](const Portable::GameState& made, Portable::GameState& served) {
                            // A second later than the device's own collection. The times need not
                            // be equal: a backend that has emptied the jar at or after the kept
                            // time has overtaken the change.
                            served.lastAfkRewardsConsumeTime =
                                made.lastAfkRewardsConsumeTime + Base::TimeSpan::FromSeconds(1);
                            served.persistent = made.persistent;
                        }}),
    [](const testing::TestParamInfo<OvertakenChange>& info) { return TestNameOf(info.param.name); });

}  // namespace
}  // namespace Qev::Qaz
