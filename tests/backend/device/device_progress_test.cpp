#include "backend/device/device_progress.h"

#include <gmock/gmock.h>

#include "base/file.h"
#include "base/text.h"
#include "content/records/records.h"
#include "foundation/json/lexer.h"
#include "rules/game_state.h"
#include "support/device/kept_player.h"
#include "support/rules/rules_fixture.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

using namespace Qaz::Portable;
using testing::HasSubstr;
using testing::Not;

const Base::TimeSpan ADay = Base::TimeSpan::FromDays(1);

/// A player whose backend has none of the commands that the device keeps.
class KeptOnTheDevice : public testing::Test, protected Testing::KeptPlayer {
protected:
    KeptOnTheDevice() { SetTime(Base::DateTime(2024, 1, 15, 12, 0, 0)); }

    /// All that the kept changes touch, in a form to compare.
    std::string Progress() const {
        const auto& played = *state;
        const auto& counters = played.playerGameplay;
        return Base::Format(
            "coins {0} gems {1} cookies {2}\nscore {3} best {4} wins {5} losses {6} in a row {7}/{8} matches {9}\n"
            "decor {10}\nregions {11}\ncustomers {12}\nrecords {13}\ntips {14}\n",
            Count("coins"), Count("gems"), played.consumables.GetValueOrDefault("cookie", 0), counters.score,
            counters.bestScoreEver, counters.totalWinCount, counters.totalLoseCount, counters.winsInRow,
            counters.losesInRow, counters.matchNum, json->Encode(played.decors), json->Encode(played.regions),
            json->Encode(played.customers), played.matchRecords.size(), played.lastAfkRewardsConsumeTime.ToString());
    }
    std::vector<std::string> KeptLines() const {
        return Base::Split(KeptText(), "\n", Base::SplitOptions::RemoveEmptyEntries);
    }
};

TEST_F(KeptOnTheDevice, WhatThePlayerDidIsAsTheyLeftItAtEveryLaterStart) {
    Start();
    PlayDay();
    UpgradeDecor("oven");
    CollectTips();
    const std::string made = Progress();
    ASSERT_THAT(made, HasSubstr("wins 1"));
    for (int start = 0; start < 3; ++start) {
        Pass(Base::TimeSpan::FromMinutes(5));
        Start();
        EXPECT_EQ(Progress(), made) << "start " << start;
    }
}

/// The progress without the instant of the tip jar's collection, which is played at its instant by the server's clock.
std::string WithoutTips(std::string progress) { return progress.substr(0, progress.find("tips ")); }

/// How far the server's clock runs ahead of the device's, in hours, and whether it ran so when the account was begun.
class ClocksThatDisagree : public KeptOnTheDevice, public testing::WithParamInterface<std::tuple<double, bool>> {};

TEST_P(ClocksThatDisagree, LoseNothingOverSeveralStarts) {
    const Base::TimeSpan skew = Base::TimeSpan::FromHours(std::get<0>(GetParam()));
    const Base::TimeSpan right;
    const bool isBegunBySkew = std::get<1>(GetParam());
    // An account younger than the clocks' difference, begun by one of them.
    serverAhead = isBegunBySkew ? skew : right;
    served->creationTime = served->lastSessionStartTime = served->lastRequestTime = Base::UtcNow() + serverAhead;
    served->lastAfkRewardsConsumeTime = served->creationTime;
    Start();
    PlayDay();
    UpgradeDecor("oven");
    Pass(Base::TimeSpan::FromMinutes(10));
    CollectTips();
    PlayDay(false);
    const std::string made = Progress();
    const std::string kept = KeptText();
    for (const Base::TimeSpan ahead : {skew, right, skew, right}) {
        Pass(Base::TimeSpan::FromMinutes(5));
        serverAhead = ahead;
        Start();
        EXPECT_EQ(WithoutTips(Progress()), WithoutTips(made)) << "the server " << ahead.ToString() << " ahead";
        EXPECT_NE(state->lastAfkRewardsConsumeTime, served->lastAfkRewardsConsumeTime) << "the tips are collected";
        EXPECT_LE(state->lastAfkRewardsConsumeTime, time->utcTime()) << "and no timer waits for another clock";
        EXPECT_EQ(KeptText(), kept) << "no kept time is written over";
    }
}

INSTANTIATE_TEST_SUITE_P(AheadAndBehind, ClocksThatDisagree,
                         testing::Combine(testing::Values(1, -1, 24, -24, 24 * 365, -24 * 365), testing::Bool()));

TEST_F(KeptOnTheDevice, ADayCountsTowardsTheQuestsOfItsOwnDayByTheServersDaysHoweverItsClockRuns) {
    const auto progressOf = [](const GameState& played) {
        std::string progress;
        for (const auto& slot : played.quests.activeQuests) progress += std::to_string(slot->questProgress) + " ";
        return progress;
    };
    Start();
    const std::string before = progressOf(*state);
    PlayDay();
    const std::string won = progressOf(*state);
    ASSERT_NE(won, before) << "no quest counts a won day";
    // A server a day ahead has not handed out new quests.
    serverAhead = ADay;
    Start();
    EXPECT_EQ(progressOf(*state), won);
    serverAhead = {};
    Pass(ADay);
    RollQuests();
    Start();
    EXPECT_EQ(progressOf(*state), before) << "the day does not count towards the next day's quests";
    EXPECT_EQ(state->playerGameplay.totalWinCount, 1) << "but is kept";
}

TEST_F(KeptOnTheDevice, YearsOfDailyPlayAreFoldedWithoutLosingAnything) {
    Start();
    for (int day = 0; day < 150; ++day) {
        PlayDay(day % 3 != 2, 100 + day);
        if (day % 50 == 10) UpgradeDecor(day < 50 ? "lantern" : "oven");
        const std::string made = Progress();
        Pass(ADay);
        RollQuests();
        Start();
        ASSERT_EQ(Progress(), made) << "day " << day;
    }
    const size_t bytes = KeptText().size();
    EXPECT_LT(bytes, 64u << 10);
    EXPECT_LT(KeptLines().size(), 4u * DeviceProgress::WholeDays);
    EXPECT_THAT(KeptText(), HasSubstr("\"FoldedDays\""));
    EXPECT_EQ(state->playerGameplay.matchNum, 150);
}

/// A day's kept line, as the game keeps it.
std::string DayOf(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (line.find("\"ApplyEndGameResults\"") != std::string::npos) return line;
    }
    return "";
}

TEST_F(KeptOnTheDevice, KeptFilesOfEverySizeUpToTheLargestThatTheGameWritesAreReadBackWhole) {
    Start();
    PlayDay();
    const std::string day = DayOf(KeptLines());
    ASSERT_FALSE(day.empty());
    for (size_t bytes = 1 << 10;; bytes = std::min(bytes * 8, DeviceProgress::MaxFileBytes)) {
        std::string text;
        int days = 0;
        while (text.size() + 2 * day.size() < bytes)
            text += Base::Replace(day, "\"day-1\"", Base::Format("\"kept-{0}\"", ++days)) + "\n";
        Base::File::WriteAllText(KeptFile(), text);
        Start();
        EXPECT_EQ(state->playerGameplay.totalWinCount, days) << bytes << " bytes";
        EXPECT_FALSE(Base::File::Exists(KeptFile().string() + ".unusable-1")) << bytes << " bytes";
        if (bytes == DeviceProgress::MaxFileBytes) break;
    }
    // Up to the largest: then a day would take the file past what is read.
    std::string error = "no error", largest;
    for (int day = 0; day < 10 && error == "no error"; ++day) {
        largest = KeptText();
        error = Testing::ErrorOf([&] { PlayDay(); });
    }
    EXPECT_THAT(error, HasSubstr("past the"));
    EXPECT_LE(KeptText().size(), DeviceProgress::MaxFileBytes);
    Start();
    EXPECT_FALSE(Base::File::Exists(KeptFile().string() + ".unusable-1"));
}

TEST_F(KeptOnTheDevice, AChangeOfMoreValuesThanTheFileReadsIsRefusedAndTheFileStaysReadable) {
    Start();
    PlayDay();
    const std::string kept = KeptText();
    ItemMap items;
    for (size_t item = 0; item < JSON::Lexer::MaxValues / 2; ++item) items.Add("ware_" + std::to_string(item), 1);
    const auto exchange = protocol->Exchange(items);
    ASSERT_TRUE(exchange.IsFaulted());
    EXPECT_THAT(Base::Describe(exchange.error()), HasSubstr("values"));
    EXPECT_EQ(KeptText(), kept);
    Start();
    EXPECT_EQ(state->playerGameplay.totalWinCount, 1);
    EXPECT_FALSE(Base::File::Exists(KeptFile().string() + ".unusable-1"));
}

}  // namespace
}  // namespace Qev::Jub::Meta::Protocol
