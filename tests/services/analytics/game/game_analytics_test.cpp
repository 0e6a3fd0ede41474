/*
 * Runs the game's analytics against a loaded player and checks which records each call produces,
 * slot by slot. GameAnalytics builds the records and hands them to SharedAnalytics, which passes
 * them on to a tapped sender that keeps a copy before the real one sees it. Tests read the copies
 * through Sent, which also empties the list, so LastFields and direct looks at the records must
 * come first. A launch can be repeated within a test to see what one run leaves behind for the
 * next.
 */
#include "services/analytics/game/game_analytics.h"

#include <gmock/gmock.h>

#include "base/text.h"
#include "content/records/records.h"
#include "engine/device/application.h"
#include "engine/device/folders.h"
#include "engine/device/preferences.h"
#include "foundation/json/content/game_codecs.h"
#include "foundation/preferences/local_client_prefs.h"
#include "services/sdk/desktop_sdks.h"
#include "services/sdk/publisher.h"
#include "support/loopback/loopback_server.h"
#include "support/rules/rules_fixture.h"

namespace {

using namespace Qev::Analytics;
using testing::ElementsAre;
using testing::IsEmpty;

/// Keeps what passes through to the real sender.
struct TappedSender final : IAnalyticsSender {
    void SetTargetUrl(std::string url) override { real.SetTargetUrl(std::move(url)); }
    void SetEnabled(bool isEnabled) override { real.SetEnabled(isEnabled); }
    void SetUseQueue(bool useQueue) override { real.SetUseQueue(useQueue); }
    // The copy is taken first, so a record counts as sent here even when the real sender has no
    // collector and posts nothing.
    void SendEventInfo(const Record& record) override {
        records.push_back(record);
        real.SendEventInfo(record);
    }

    AnalyticsJsonSender real{Qev::JSON::MakeRootCodec()};
    std::vector<Record> records;
};

class GameEvents : public Testing::RulesTest {
protected:
    // These records steer later expectations: bakery_1 has tutorial signals that lead to an extra
    // event after its match, two rolls merge into a loaf, and the pack's price of 4.99 is reported
    // as 499.
    GameEvents() {
        NewPlayer({R"(
first_match: !TutorialMissionAnalyticsSignalsRef {missionRef: bakery_1, endSignal: {str1: basics, str2: done}}
roll: !WareRef {tier: 1, mergeResult: loaf}
sample_pack: !IapRef {productId: pack.sample, defaultPrice: 4.99})"});
        Launch();
    }
    // The body runs before the members go, so a session stop that Dispose still reports finds a
    // living sender. Some tests have already disposed the game, which makes this a second call
    // that must add nothing and do no harm.
    ~GameEvents() override {
        game->Dispose();
        Engine::Application::Reset();
    }

    /// A new run, as after a kill: the old analytics get no chance to stop their session.
    void Launch() {
        // The old game is dropped without Dispose, so it logs no session_stop. Reloading the
        // preferences without saving them leaves the new run with just what the old one had stored
        // itself.
        game.reset();
        Engine::Preferences::Reload();
        const auto json = Qev::JSON::MakeContentCodec(content);
        // The rules come through a function and are looked up when needed, while the configuration
        // is passed as a pointer to the loaded record, so a change to that record is seen without
        // a new launch.
        const auto parameters = std::make_shared<GameAnalyticsParams>(
            GameAnalyticsParams::Sources{[this] { return rules; }, "test", [] { return true; }, [] { return false; },
                                         content, &rules->configRef(), state, timeContext, json, "ref"});
        game = std::make_shared<GameAnalytics>(GameAnalytics::Services{
            shared, std::make_shared<Qev::Qaz::SocialNetworkWrapper_Mock>(), nullptr, parameters,
            std::make_shared<Qev::Qaz::LocalClientPrefs>("ann", json), json, content, &rules->configRef()});
        // The flag is read through the fixture at the time of the call, so a test can change it
        // after the launch.
        game->FollowApplication([this] { return hasMetaStarted; });
    }

    /// Each record since the last call: its name, then the slots that it uses.
    std::vector<std::string> Sent() {
        // The list is swapped for an empty one, and references into the old records end here. Each
        // line covers the events since the previous call.
        std::vector<std::string> lines;
        for (const Record& record : std::exchange(sender->records, {})) {
            std::string line = record.At("evt_name").ToString();
            for (const auto& [key, value] : record) {
                // This relies on the key order: the slots come before jsonFields and evt_name.
                // Flat records have no jsonFields, so their keys are listed up to evt_name.
                if (key == "jsonFields" || key == "evt_name") break;
                // Standard records carry all their slots, used or not; leaving out the empty ones
                // keeps the expected lines short.
                if (!value.ToString().empty()) line += " " + key + "=" + value.ToString();
            }
            lines.push_back(line);
        }
        return lines;
    }

    // The reference points into the last kept record. It holds until another record is sent or
    // Sent is called, and at least one record must be there.
    const Fields& LastFields() const { return sender->records.back().At("jsonFields").Get<Fields>(); }

    Engine::TemporaryFolders folders;
    std::shared_ptr<TappedSender> sender = std::make_shared<TappedSender>();
    // The address is empty, so the real sender posts nothing unless a test gives it a collector.
    std::shared_ptr<SharedAnalytics> shared = std::make_shared<SharedAnalytics>(
        sender, std::make_shared<Qev::Qaz::ZelkWrapper>(Qev::Qaz::MakeDesktopPublisherSdk(""), "7", ""), "sid", "",
        "JUB");
    std::shared_ptr<GameAnalytics> game;
    bool hasMetaStarted = true;
};

TEST_F(GameEvents, TheCollectorGetsTheStandardRecordInItsKeyOrder) {
    Testing::LoopbackServer collector;
    sender->SetTargetUrl(collector.url("/"));
    game->LogSessionStart();
    // The collector is local and is gone before the fixture's destructor disposes the game.
    // Clearing the address now keeps the session_stop of that moment from being posted to it; the
    // request already on its way is not affected.
    sender->SetTargetUrl("");
    collector.WaitForRequests(1);
    EXPECT_THAT(
        collector.requests()[0].body,
        testing::AllOf(testing::StartsWith(R"({"st1":"","st2":"","st3":"","v1":"","v2":"","v3":"","v4":"","v5":"",)"
                                           R"("v6":"","v7":"","v8":"","v9":"","v10":"","level":"",)"
                                           R"("jsonFields":{"build":"NOT_TAGGED","device_version":")"),
                       testing::HasSubstr(R"("mmr":"0"},"evt_name":"session_start","ts":")")));

    const Fields& fields = LastFields();
    EXPECT_EQ(Base::Join(" ", fields.Keys()),
              "build device_version env installation_date nickname os_version sess_dur settings sid test_group tig "
              "totrev region balance buyers stash upgrades mmr");
    EXPECT_EQ(fields.At("settings"), "music:true;sfx:false");
    EXPECT_EQ(fields.At("region"), R"({"meta":"US-EAST","gameplay":""})");
    EXPECT_THAT(fields.At("balance"), testing::EndsWith("gems:20;energy:10;coins:100;;mmr:0"));
    EXPECT_EQ(fields.At("stash"), R"({"consumables":{"cookie":1}})");
    // The order of the two decors within their region is left open, so either one passes.
    EXPECT_THAT(fields.At("upgrades"),
                testing::AnyOf(R"({0:{"oven":0,"lantern":0}})", R"({0:{"lantern":0,"oven":0}})"));
}

TEST_F(GameEvents, OnlyARunThatEndedInASessionCountsAsACrash) {
    game->LogSessionStart();
    // Going to the background ends the session and coming back starts a new one, which is still
    // open when the next launch drops the game.
    Engine::Application::NotifyPause(true);
    Engine::Application::NotifyPause(false);
    EXPECT_THAT(Sent(), ElementsAre("session_start", "session_stop", "session_start"));

    Launch();
    // The crash is reported just before the new session_start and not at launch, which is why
    // android_dev, logged earlier, comes first.
    game->LogAndroidDev();
    game->LogSessionStart();
    // Disposing stops the open session, so the launch after this one finds a clean end and reports
    // no crash.
    game->Dispose();
    EXPECT_THAT(Sent(), ElementsAre("android_dev", "app_crash", "session_start", "session_stop"));

    Launch();
    // Until the meta has started, a pause leaves no record.
    hasMetaStarted = false;
    Engine::Application::NotifyPause(true);
    game->LogSessionStart();
    EXPECT_THAT(Sent(), ElementsAre("session_start"));
}

// As where the data folder is taken from under the game.
TEST_F(GameEvents, TheSessionsAreToldWhereTheirFlagCannotBeKept) {
    game->LogSessionStart();
    const std::filesystem::path data = Engine::Folders::persistentData();
    // From here on the session flag has no folder to be written to. The events must go out all the
    // same, and none of the calls may throw.
    std::filesystem::rename(data, data.string() + "-moved");
    game->LogSessionStop();
    game->LogSessionStart();
    game->Dispose();
    EXPECT_THAT(Sent(), ElementsAre("session_start", "session_stop", "session_start", "session_stop"));
}

TEST_F(GameEvents, AMatchFromItsButtonToItsResult) {
    const auto& miller = Get<CustomerRef>("miller");
    const auto& roll = Get<WareRef>("roll");
    const auto& loaf = Get<WareRef>("loaf");
    // One click gives two records, the click itself and the energy that the mission costs.
    game->LogGameStartClicked("solo", &Get<MissionRef>("bakery_0"));
    game->LogGameStarted("room", "solo", &Get<MissionRef>("bakery_1"));
    // The customer's index counts from 0 in the call and from 1 in the record: 0 becomes miller:1
    // here, and 1 becomes miller:2 in the sale below.
    game->LogBuyerRequest(miller, 0, 30, {&loaf, &roll}, "room");
    // A merge is reported by its result, so two rolls appear as a loaf. Two loaves have no result
    // and give item_merge_fail with both wares.
    game->LogItemMerge(roll, roll, "room");
    game->LogItemMerge(loaf, loaf, "room");
    game->LogItemSoldRequest(miller, 1, loaf, 12, 30, 0, 2, "room", 45);
    game->LogGamePlayTrapDestroyEvent("mouse", 1, 2, {"outside", "cat"}, "room", "tap", "cat", "outside");
    // Reward names are put in lower case, so Gems is reported as gems. The mission is the one
    // named by first_match, which adds tutorial_step_start after game_finish.
    game->LogGameFinished("room", {}, {.avg = 58.5f, .min = 29.5f}, 0,
                          {.isWin = true, .mmrDelta = -3, .rewardsReceived = {{"Gems", 3}, {"cookie", 1}}},
                          &Get<MissionRef>("bakery_1"));

    // The finish is the last record but one because of the tutorial step after it. Halves are
    // rounded to the even neighbour: 58.5 becomes 58 and 29.5 becomes 30.
    const Fields& finish = sender->records.end()[-2].At("jsonFields").Get<Fields>();
    EXPECT_EQ(finish.At("avg_fps") + " " + finish.At("min_fps"), "58 30");
    EXPECT_THAT(
        Sent(),
        ElementsAre(
            "mission_start_clicked st1=solo st2=level_name:bakery_0",
            R"(eco_sink st1=energy_green st2=mission_start st3={"region":"bakery","level_name":"bakery_0"} level=2)",
            "game_start st1=solo st2=level_name:bakery_1 v1=room",
            "buyer_request st1={miller:1} st2=requestedItem:[loaf,roll] st3=2 v1=room v2=30",
            "item_merge st2=loaf st3=2 v1=room", "item_merge_fail st1=loaf st2=loaf v1=room",
            "item_sell st1={miller:2} st2=loaf st3=2 v1=room v2={total_wait_time: 30, timer_progress: 12 rarity: 0} "
            "v3=yellow v4={sell_price:45}",
            "trap_destroyed st1=mouse v1=room v2=x: 1 y: 2 reason: destroyed_by_hunter",
            R"(game_finish st2=outcome:win;mmr:-3;level_name:bakery_1;rewards:{"gems":3,"cookie":1} v1=room)",
            "tutorial_step_start st1=basics st2=done"));
}

TEST_F(GameEvents, ATutorialStepWithoutAMissionIsReportedWithoutALevel) {
    // Without a mission the start has no level slot at all, while the finish keeps the label
    // level_name with nothing after it.
    game->LogGameStarted("tut_basics", "", nullptr);
    game->LogGameFinished("tut_basics", {}, {}, 0, {.isWin = true, .rewardsReceived = {{"coins", 5}}}, nullptr);
    EXPECT_THAT(Sent(),
                ElementsAre("game_start v1=tut_basics",
                            R"(game_finish st2=outcome:win;mmr:0;level_name:;rewards:{"coins":5} v1=tut_basics)"));
}

TEST_F(GameEvents, TheEconomyIsReportedEntryByEntry) {
    // Each part of the price gives its own eco_sink with the amount as level, and the upgrade
    // gained closes the group as an eco_source.
    game->LogDecorUpgrade({{"coins", 30}, {"cookie", 1}}, nullptr, Get<DecorRef>("oven"), 2);
    // Currencies and consumables are told apart in st2, and the coins are reported first although
    // they are listed last. The gems of this quest leave no record.
    game->LogEcoSourceQuest(Get<DailyQuestRef>("daily_a"), {{"cookie", 2}, {"gems", 1}, {"coins", 9}});
    // Amounts of zero or less leave no record, so this call adds nothing to the expected lines.
    game->LogEcoSinkGamePlayConsumable("room", {{"cookie", 0}, {"gems", -1}});
    game->LogEcoSinkGamePlayConsumable("room", {{"cookie", 1}});
    // The level is the default price in hundredths, 4.99 giving 499. The receipt goes into the
    // fields as transaction_id and not into a slot.
    game->LogIapSuccess("receipt", "pack", Get<IapRef>("sample_pack"), AnalyticIAPType::Pack);
    EXPECT_EQ(LastFields().At("transaction_id"), "receipt");
    EXPECT_THAT(Sent(), ElementsAre("eco_sink st1=coin st2=shop_upgrade st3=oven level=30",
                                    "eco_sink st1=cookie st2=shop_upgrade st3=oven v1=2 level=1",
                                    "eco_source st1=oven st2=shop_upgrade st3=upgrade v1=2 level=1",
                                    "eco_source st1=coin st2=currency st3=daily_a v2=coins level=9",
                                    "eco_source st1=cookie st2=consumables st3=daily_a level=2",
                                    "eco_source st1=cookie st2=consumables st3=gameplay v1=room level=1",
                                    "iap_success st1=pack.sample st2=Pack st3=sample_pack level=499"));
}

TEST_F(GameEvents, ARecordBuiltSlotBySlotKeepsItsOwnKeys) {
    GameAnalytics::LogEventContext context("custom");
    context.AddSt1("a").AddSt2("b").AddSt3("c").AddV("d").AddLevel("e").AddField("x", "1").AddField("y", "2");
    // A field name can be used once. The refused call leaves the context usable, and the record
    // that follows holds x and y alone.
    EXPECT_THROW(context.AddField("x", "3"), Base::ArgumentException);
    context.Send(*shared);
    const Record& record = sender->records.back();
    // A context sends just the slots that were added, in the order of the calls; the standard set
    // with its empty slots is not filled in.
    EXPECT_EQ(Base::Join(" ", record.Keys()),
              "st1 st2 st3 v level jsonFields evt_name ts player_id player_id_zelk project");
    EXPECT_EQ(Base::Join(" ", LastFields().Keys()), "x y");
    EXPECT_THAT(Sent(), ElementsAre("custom st1=a st2=b st3=c v=d level=e"));
}

TEST_F(GameEvents, ACustomRecordFillsFiveValueSlotsAndTakesItsLevelBeforeThem) {
    // The level is the fourth text after the event name and precedes the five values. The given
    // fields replace the standard ones, so x is the sole key in jsonFields.
    game->CustomLogEvent("custom", "a", "b", "c", "lvl", "1", "2", "3", "4", "5", {{{"x", "9"}}});
    const Record& record = sender->records.back();
    for (const char* empty : {"v6", "v7", "v8", "v9", "v10"}) EXPECT_EQ(record.At(empty).ToString(), "") << empty;
    EXPECT_EQ(Base::Join(" ", LastFields().Keys()), "x");
    EXPECT_THAT(Sent(), ElementsAre("custom st1=a st2=b st3=c v1=1 v2=2 v3=3 v4=4 v5=5 level=lvl"));
}

TEST_F(GameEvents, FlatEventsAreSentOnlyWhereTheConfigurationAsks) {
    game->LogChestStartUnlock("slot", "chest");
    EXPECT_THAT(Sent(), IsEmpty());
    // The switch is looked up when an event is logged, so turning it on in the loaded record is
    // enough and no new launch is needed.
    const_cast<GameConfigRef&>(rules->configRef()).enableZelkAnalytics = true;
    game->LogChestStartUnlock("slot", "chest");
    EXPECT_THAT(Sent(), ElementsAre(testing::StartsWith("chest_start_unlock slot_id=slot chest_id=chest nickname=")));
}

}  // namespace
