#include "backend/device/device_progress.h"

#include <gmock/gmock.h>

#include <random>
#include <set>
#include <tuple>

#include "backend/offline/digested_file.h"
#include "backend/offline/offline_server_protocol.h"
#include "backend/offline/set_aside_files.h"
#include "base/file.h"
#include "base/md5.h"
#include "base/text.h"
#include "content/records/records.h"
#include "engine/device/preferences.h"
#include "foundation/json/lexer.h"
#include "foundation/storage/save_file.h"
#include "rules/game_analytics_dummy.h"
#include "rules/game_state.h"
#include "rules/play_rules.h"
#include "support/content/content.h"
#include "support/device/daily_play.h"
#include "support/device/kept_player.h"
#include "support/rules/rules_content.h"
#include "support/rules/rules_fixture.h"

namespace Qev::Jub::Meta::Protocol {
namespace {

using namespace Qaz::Portable;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

const Base::TimeSpan ADay = Base::TimeSpan::FromDays(1);

}  // namespace

void PrintTo(const DeviceNotice& notice, std::ostream* out) {
    *out << Base::Format("{0} {1} {2} x{3} {4}", static_cast<int>(notice.kind), notice.command, notice.lidWhy,
                         notice.count, notice.file);
}

namespace {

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
    /// The lives as the state keeps them, which recover by themselves from when their timer started: those bought
    /// beyond the limit stay.
    std::string Lives() const {
        const PersistentState& lives = state->persistent.At("lives");
        return Base::Format("lives {0} from {1:o} of {2}\n", lives.count, lives.startTime, rules->lives().GetCount());
    }
    /// A purchase of gems, given as the store's model gives it, and then told to the backend.
    void Buy(const char* transaction) {
        IapNotification delivery;
        delivery.productId = "gems.small";
        delivery.transactionId = transaction;
        rules->iap().Give(content->Get<IapRef>("gem_product"), delivery.transactionId);
        const auto told = protocol->ConsumeInAppNotification(delivery);
        ASSERT_TRUE(Testing::PumpUntil([&] { return told.IsCompleted(); }));
        ASSERT_TRUE(told.IsSucceeded()) << Base::Describe(told.error());
    }
    /// Every later start counts the time played from `begun` to now once.
    void ExpectPlayedAtLaterStartsSince(Base::DateTime begun) {
        const int64_t played = (Base::UtcNow() - begun).ticks() / Base::TimeSpan::TicksPerSecond;
        for (int start = 0; start < 2; ++start) {
            Pass(ADay);
            Start();
            EXPECT_EQ(state->totalTimeInGame, played) << "start " << start;
        }
    }
    /// The daily quests by slot.
    static std::vector<std::string> QuestIdsOf(const GameState& played) {
        std::vector<std::string> ids;
        for (const auto& slot : played.quests.activeQuests) ids.push_back(slot->questId.ToString());
        return ids;
    }
    /// At two later starts, the start goes through and `quest` stands in no slot.
    void ExpectStartsWithoutTheQuest(const std::string& quest) {
        for (int start = 0; start < 2; ++start) {
            Pass(Base::TimeSpan::FromHours(1));
            ASSERT_EQ(Testing::ErrorOf([&] { Start(); }), "no error") << "start " << start;
            EXPECT_THAT(QuestIdsOf(*state), testing::Not(testing::Contains(quest))) << "start " << start;
        }
    }
    /// At a start later in the day and at the next day's, the daily quests and the gems stay as they are now, and
    /// nothing is told.
    void ExpectTheQuestsToStandAtLaterStarts() {
        const std::string quests = Testing::DailyFigures::Of(*state).quests;
        const int64_t gems = Count("gems");
        for (const Base::TimeSpan later : {Base::TimeSpan::FromHours(1), ADay}) {
            Pass(later);
            Start();
            EXPECT_EQ(Testing::DailyFigures::Of(*state).quests, quests);
            EXPECT_EQ(Count("gems"), gems);
            EXPECT_THAT(progress->Due(), testing::IsEmpty());
        }
    }
    /// Another device replaces the quest of slot 1, `replaced`, after a day played, by a command that the backend takes
    /// and the changes keep nothing of; every quest is claimed on that day and the next. In the order whose draw two
    /// days later gives the slots their first quests again.
    void ClaimTwoDaysAfterAnotherDevicesReplacement(EntityRefId& replaced) {
        BeginGame();
        auto& slots = served->quests.activeQuests;
        std::swap(slots.at(1)->questId, slots.at(2)->questId);
        replaced = slots.at(1)->questId;
        Start();
        PlayDay();
        OnBackend([](IPlayRules& backend) { backend.quests().ReplaceQuest(1); });
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        for (int day = 0; day < 2; ++day) {
            if (day > 0) {
                Pass(ADay);
                RollQuests();
                Start();
            }
            FinishAndClaimTheQuests();
        }
    }
    /// The player plays a day, and on the backend's next day another device replaces its first quest: the start shows
    /// the quest that the replacement drew there, `drawn`, in place of the one that the backend held before.
    void StartOnAnotherDevicesReplacementOfTheFirst(EntityRefId& drawn) {
        BeginGame();
        Start();
        PlayDay();
        const EntityRefId noted = served->quests.activeQuests.at(0)->questId;
        Pass(ADay);
        RollQuests();
        OnBackend([](IPlayRules& backend) { backend.quests().ReplaceQuest(0); });
        Start();
        drawn = state->quests.activeQuests.at(0)->questId;
        ASSERT_NE(drawn, noted);
    }
    /// The player plays a day, and on the next another device claims the quest that the backend holds in slot 2,
    /// `claimed`, which the player's session an hour later finds and shows claimed, and plays a day there. Where
    /// `isFirstClaimed`, the backend holds the quest of slot 0 one short of done after the first day, and the player
    /// finishes and claims it on the second, before the other device's claim.
    void PlayTwoDaysAndFindAnotherDevicesClaim(EntityRefId& claimed, bool isFirstClaimed = false) {
        BeginGame();
        Start();
        PlayDay();
        if (isFirstClaimed) {
            OnBackend([this](IPlayRules& backend) {
                QuestSlotState& played = *backend.gameState().quests.activeQuests.at(0);
                backend.quests().SetQuestProgress(played, content->Get<DailyQuestRef>(played.questId).count - 1);
            });
        }
        Pass(ADay);
        Start();
        PlayDay();
        if (isFirstClaimed) ASSERT_EQ(ClaimQuests(), (std::vector<int>{0}));
        OnBackend([this](IPlayRules& backend) {
            QuestSlotState& slot = *backend.gameState().quests.activeQuests.at(2);
            backend.quests().SetQuestProgress(slot, content->Get<DailyQuestRef>(slot.questId).count);
            backend.quests().ClaimRewardForDailyQuest(2);
        });
        claimed = served->quests.activeQuests.at(2)->questId;
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        PlayDay();
        ASSERT_TRUE(state->quests.activeQuests.at(2)->isRewardClaimed);
    }
    /// At two starts an hour apart, the daily quests are `quests` and the gems `gems`, and nothing is told.
    void ExpectAtStartsLaterInTheDay(const std::string& quests, int64_t gems) {
        for (int start = 0; start < 2; ++start) {
            Pass(Base::TimeSpan::FromHours(1));
            Start();
            EXPECT_EQ(Testing::DailyFigures::Of(*state).quests, quests) << "start " << start;
            EXPECT_EQ(Count("gems"), gems) << "start " << start;
            EXPECT_THAT(progress->Due(), testing::IsEmpty()) << "start " << start;
        }
    }
    /// Plays the games that finish each daily quest, and claims them all.
    void FinishAndClaimTheQuests() {
        for (int game = 0; game < 3; ++game) PlayDay();
        ASSERT_EQ(ClaimQuests().size(), 3u);
    }
    /// On the backend's next day another device claims the quest that the backend holds in slot 2, the draw of
    /// `claimed` that the player claimed, and on the day after its reset draws another over it: the backend's pay of
    /// that claim stands for the player's, who holds `gems` at each later start, and nothing waits.
    void ClaimOnAnotherDeviceAndDrawOverIt(const EntityRefId& claimed, int64_t gems) {
        Pass(ADay);
        OnBackend([&](IPlayRules& backend) {
            auto& slot = *backend.gameState().quests.activeQuests.at(2);
            backend.quests().SetQuestProgress(slot, content->Get<DailyQuestRef>(slot.questId).count);
            backend.quests().ClaimRewardForDailyQuest(2);
        });
        ASSERT_EQ(served->quests.activeQuests.at(2)->questId, claimed);
        Start();
        ASSERT_EQ(Count("gems"), gems);
        Pass(ADay);
        OnBackend([](IPlayRules&) {});
        ASSERT_NE(served->quests.activeQuests.at(2)->questId, claimed);
        for (int start = 0; start < 2; ++start) {
            Pass(Base::TimeSpan::FromHours(1));
            Start();
            EXPECT_EQ(Count("gems"), gems) << "start " << start;
            EXPECT_THAT(progress->Due(), testing::IsEmpty()) << "start " << start;
        }
    }
    /// The player claims the quests that a session finds on the backend's second day, as another device does too with
    /// the one in slot 2 before the backend's reset draws over it (`ClaimOnAnotherDeviceAndDrawOverIt`). Where given,
    /// `replace` replaces that quest first, and the player claims its draw at a start an hour later, or on the
    /// backend's next day (`isNextDay`).
    void ClaimTheDrawThatAnotherDeviceClaims(const std::function<void()>& replace = nullptr, bool isNextDay = false) {
        BeginGame();
        Start();
        PlayDay();
        Pass(ADay);
        OnBackend([](IPlayRules&) {});
        Start();
        if (replace) {
            const EntityRefId noted = served->quests.activeQuests.at(2)->questId;
            ASSERT_NO_FATAL_FAILURE(replace());
            ASSERT_NE(served->quests.activeQuests.at(2)->questId, noted);
            if (isNextDay) {
                Pass(ADay);
                OnBackend([](IPlayRules&) {});
            } else {
                Pass(Base::TimeSpan::FromHours(1));
            }
            Start();
            ASSERT_EQ(state->quests.activeQuests.at(2)->questId, served->quests.activeQuests.at(2)->questId);
        }
        FinishAndClaimTheQuests();
        const EntityRefId claimed = served->quests.activeQuests.at(2)->questId;
        ClaimOnAnotherDeviceAndDrawOverIt(claimed, Count("gems"));
    }
    /// The player claims the backend's quests, and the next day those that the game drew in their place; the backend,
    /// which took neither, holds its quests at a later day, where the game's draw in place of those claimed gives the
    /// same ones, and takes a replacement of the quest in slot 1. Where `isReplacedBefore`, the player replaced the
    /// quest in slot 1 after a game on the first day, which the backend took, and whose note the changes keep: the
    /// first day claims the quest that it drew.
    void ClaimTwoDaysAndReplaceTheSecondQuest(bool isReplacedBefore = false) {
        BeginGame();
        Start();
        if (isReplacedBefore) {
            PlayDay();
            ASSERT_TRUE(ReplaceQuest(1));
        }
        for (int day = 0; day < 3; ++day) PlayDay();
        ASSERT_EQ(ClaimQuests().size(), 3u);
        Pass(ADay);
        Start();
        for (int day = 0; day < 3; ++day) PlayDay();
        ASSERT_EQ(ClaimQuests().size(), 3u);
        // At an instant whose draw gives the backend's quests, slot by slot.
        Pass(ADay + Base::TimeSpan::FromMinutes(56));
        RollQuests();
        Start();
        ASSERT_EQ(QuestIdsOf(*state), QuestIdsOf(*served));
        ASSERT_TRUE(ReplaceQuest(1));
    }
    /// Cuts the last kept line, a change of `command`, inside, as a damage to the file does.
    void CutTheLastLine(const std::string& command) {
        std::vector<std::string> lines = KeptLines();
        ASSERT_THAT(lines.back(), HasSubstr("\"" + command + "\""));
        lines.back().pop_back();
        Base::File::WriteAllText(KeptFile(), Base::Join("\n", lines) + "\n");
    }
    /// As `ClaimTwoDaysAfterAnotherDevicesReplacement`, and on the day after, the player replaces the quest of slot 1,
    /// `before`, which the backend takes and whose note the changes keep.
    void ReplaceAfterClaimsOverAnotherDevicesReplacement(EntityRefId& before) {
        const auto questsOf = [](const GameState& of) { return Testing::DailyFigures::Of(of).quests; };
        EntityRefId first;
        ClaimTwoDaysAfterAnotherDevicesReplacement(first);
        Pass(ADay);
        RollQuests();
        Start();
        ASSERT_EQ(questsOf(*state), questsOf(*served));
        before = state->quests.activeQuests.at(1)->questId;
        ASSERT_TRUE(ReplaceQuest(1));
        ASSERT_THAT(KeptText(), HasSubstr("\"QuestReplaced\""));
    }
    /// As `ReplaceAfterClaimsOverAnotherDevicesReplacement`, and on the next day another device replaces the quest that
    /// the kept replacement drew, after which the device starts. `gems` are those that the player holds before.
    void ReplaceOverClaimsAndHaveAnotherDeviceReplaceAfter(EntityRefId& before, int64_t& gems) {
        ASSERT_NO_FATAL_FAILURE(ReplaceAfterClaimsOverAnotherDevicesReplacement(before));
        const EntityRefId drawn = state->quests.activeQuests.at(1)->questId;
        gems = Count("gems");
        ASSERT_NO_FATAL_FAILURE(StartAfterAnotherDeviceReplacesTheNextDay(before, drawn));
    }
    /// On the next day another device replaces the quest of slot 1, which the changes keep nothing of, with another
    /// than `before` and `drawn`, or with `before` where `isBeforeDrawnBack`; the player starts `later`.
    void StartAfterAnotherDeviceReplacesTheNextDay(const EntityRefId& before, const EntityRefId& drawn,
                                                   Base::TimeSpan later = Base::TimeSpan::FromHours(1),
                                                   bool isBeforeDrawnBack = false) {
        Pass(ADay);
        RollQuests();
        Pass(Base::TimeSpan::FromHours(1));
        OnBackend([](IPlayRules& backend) { backend.quests().ReplaceQuest(1); });
        ASSERT_THAT(served->quests.activeQuests.at(1)->questId, Not(testing::AnyOf(before, drawn)));
        // As a draw that gave it: no other slot holds it.
        if (isBeforeDrawnBack) {
            ASSERT_THAT(QuestIdsOf(*served), Not(testing::Contains(before.ToString())));
            served->quests.activeQuests.at(1)->questId = before;
        }
        Pass(later);
        Start();
    }
    std::vector<std::string> KeptLines() const {
        return Base::Split(KeptText(), "\n", Base::SplitOptions::RemoveEmptyEntries);
    }
    /// A damage to the file cuts the last kept line, a change of `command`: the start an hour later tells of the loss
    /// alone.
    void StartAfterTheLastLineIsCut(const std::string& command) {
        ASSERT_NO_FATAL_FAILURE(CutTheLastLine(command));
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        ASSERT_THAT(progress->Due(), testing::ElementsAre(testing::Field(&DeviceNotice::command, testing::IsEmpty())));
        progress->Read(progress->Due().front());
    }
    /// A damage to the file cuts the note of the replacement kept last: the start after it tells of the loss alone, and
    /// the quests and the gems stay as they are, at that start and later ones.
    void CutTheReplacementsNoteAndExpectTheQuestsToStand() {
        const std::string quests = Testing::DailyFigures::Of(*state).quests;
        const int64_t gems = Count("gems");
        ASSERT_NO_FATAL_FAILURE(StartAfterTheLastLineIsCut("QuestReplaced"));
        EXPECT_EQ(Testing::DailyFigures::Of(*state).quests, quests);
        EXPECT_EQ(Count("gems"), gems);
        ExpectTheQuestsToStandAtLaterStarts();
    }
    /// Claims the daily quests that are finished, each of which pays a gem, and starts again an hour later: the quests
    /// and the gems are as the player left them, and nothing is told.
    void ClaimAndStartAgain(int64_t& gems, int day) {
        const auto questsOf = [&] { return Testing::DailyFigures::Of(*state).quests; };
        gems += static_cast<int64_t>(ClaimQuests().size());
        const std::string quests = questsOf();
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        ASSERT_EQ(questsOf(), quests) << "day " << day;
        ASSERT_EQ(Count("gems"), gems) << "day " << day;
        ASSERT_THAT(progress->Due(), testing::IsEmpty()) << "day " << day;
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
        EXPECT_THAT(KeptText(), StartsWith(kept)) << "no kept time is written over";
    }
}

INSTANTIATE_TEST_SUITE_P(AheadAndBehind, ClocksThatDisagree,
                         testing::Combine(testing::Values(1, -1, 24, -24, 24 * 365, -24 * 365), testing::Bool()));

TEST_F(KeptOnTheDevice, CountsTheTimePlayedFromEachSessionsStartToItsLastChangeOnceAtEveryLaterStart) {
    Start();
    Pass(Base::TimeSpan::FromMinutes(10));
    PlayDay();
    Pass(Base::TimeSpan::FromSeconds(15 * 60 + 30));
    CollectTips();
    // The hours while the game is closed are not played.
    Pass(ADay);
    Start();
    Pass(Base::TimeSpan::FromMinutes(5));
    PlayDay();
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(2));
        Start();
        EXPECT_EQ(state->totalTimeInGame, (10 + 15 + 5) * 60 + 30) << "start " << start;
    }
}

/// Whether the backend takes the chest that ends the session, or the device keeps it, the backend's state having too
/// few gems for it.
class ABackendThatTakesSomeCommands : public KeptOnTheDevice, public testing::WithParamInterface<bool> {};

// The backend counts the time played up to each command that it takes, from its own last one; the device counts only
// what the backend does not.
TEST_P(ABackendThatTakesSomeCommands, HasTheTimePlayedCountedOnceUpToTheLastCommandOfTheSession) {
    const bool isChestTaken = GetParam();
    served->persistent.At("gems").count = isChestTaken ? 20 : 12;
    Start();
    Pass(Base::TimeSpan::FromMinutes(10));
    PlayDay();
    Pass(Base::TimeSpan::FromMinutes(10));
    ExchangeForCoins(100);
    Pass(Base::TimeSpan::FromMinutes(5));
    PlayDay();
    Pass(Base::TimeSpan::FromMinutes(7));
    ASSERT_TRUE(BuyChest());
    ASSERT_EQ(KeptText().find("\"BuyChest\"") == std::string::npos, isChestTaken);
    ASSERT_EQ(KeptText().find("\"Exchange\""), std::string::npos) << "the backend takes the exchange";
    for (int start = 0; start < 2; ++start) {
        Pass(ADay);
        Start();
        EXPECT_EQ(state->totalTimeInGame, (10 + 10 + 5 + 7) * 60) << "start " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, ABackendThatTakesSomeCommands, testing::Bool(), [](const auto& info) {
    return info.param ? "WhichTakesTheLastChest" : "WhichRefusesTheLastChest";
});

// The player holds the most cookies, which the backend's state does not know of: the chest's cookie comes as coins.
TEST_F(KeptOnTheDevice, AChestThatWouldGiveTheBackendOtherThanThePlayerSawIsKeptAsThePlayerSawIt) {
    Start();
    PlayDay(true, 120, 1, 3);
    const int64_t coins = Count("coins");
    ASSERT_TRUE(BuyChest());
    ASSERT_EQ(state->consumables.GetValueOrDefault("cookie", 0), 3);
    ASSERT_GT(Count("coins"), coins);
    const std::string bought = Progress();
    for (int start = 0; start < 2; ++start) {
        Pass(ADay);
        Start();
        EXPECT_EQ(Progress(), bought) << "start " << start;
    }
}

// The retries wait on the game's clock, so that a start ends in the server's own failure, and not in the test's.
TEST_F(KeptOnTheDevice, AStartWithTheServerDownFailsAsItsRetriesEndAndLosesNothingKept) {
    Start();
    PlayDay();
    UpgradeDecor("oven");
    const std::string made = Progress();
    const std::filesystem::path file = KeptFile();
    const std::string kept = KeptText();
    isDown = true;
    for (int start = 0; start < 2; ++start) {
        Pass(ADay);
        try {
            Start();
            ADD_FAILURE() << "a start without the server";
        } catch (const std::exception& error) {
            EXPECT_THAT(error.what(), Not(HasSubstr("The backend does not answer"))) << "the start still waits";
        }
    }
    EXPECT_EQ(Base::File::ReadAllText(file), kept);
    isDown = false;
    Pass(ADay);
    Start();
    EXPECT_EQ(Progress(), made);
}

struct AnsweredCommand {
    const char* name;
    Testing::KeptPlayer::Answer answer;
    /// Whether the backend took it.
    bool isBought;
};

const AnsweredCommand EveryAnswer[] = {{"Taken", Testing::KeptPlayer::Answer::Takes, true},
                                       {"AnsweredLate", Testing::KeptPlayer::Answer::Late, true},
                                       {"Refused", Testing::KeptPlayer::Answer::Refuses, false},
                                       {"Lost", Testing::KeptPlayer::Answer::Loses, false}};

/// A command between days of a session that the device keeps, and how the backend answers it.
struct BetweenKeptDays {
    /// Whether it is the word of a purchase, which nothing of the device's judges, or else an exchange.
    bool isPurchaseNotice = false;
    AnsweredCommand answered;
};

std::string NameOfTheCommand(const BetweenKeptDays& command) {
    return std::string(command.isPurchaseNotice ? "APurchaseNotice" : "AnExchange") + command.answered.name;
}

void PrintTo(const BetweenKeptDays& command, std::ostream* out) { *out << NameOfTheCommand(command); }

std::vector<BetweenKeptDays> EveryCommandBetweenKeptDays() {
    std::vector<BetweenKeptDays> every;
    for (const bool isPurchaseNotice : {false, true}) {
        for (const AnsweredCommand& answered : EveryAnswer) every.push_back({isPurchaseNotice, answered});
    }
    return every;
}

class ACommandBetweenKeptDays : public KeptOnTheDevice, public testing::WithParamInterface<BetweenKeptDays> {};

// The backend counts the time played up to a command that it takes, and the device counts on from there; up to one
// that it does not take, the device counts it with the change after it.
TEST_P(ACommandBetweenKeptDays, LeavesTheTimePlayedFromTheSessionsStartToItsLastChangeCountedOnce) {
    const auto [isPurchaseNotice, answered] = GetParam();
    served->persistent.At("gems").count = 20;
    Start();
    const Base::DateTime begun = Base::UtcNow();
    Pass(Base::TimeSpan::FromMinutes(10));
    PlayDay();
    Pass(Base::TimeSpan::FromMinutes(10));
    answers = [answer = answered.answer] { return answer; };
    ASSERT_EQ(isPurchaseNotice ? TellOfAPurchase("t-1") : ExchangeForCoins(100), answered.isBought);
    answers = nullptr;
    Pass(Base::TimeSpan::FromMinutes(5));
    PlayDay();
    Pass(Base::TimeSpan::FromMinutes(7));
    CollectTips();
    ExpectPlayedAtLaterStartsSince(begun);
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, ACommandBetweenKeptDays, testing::ValuesIn(EveryCommandBetweenKeptDays()),
                         [](const auto& info) { return NameOfTheCommand(info.param); });

/// Of two exchanges sent at once, the second of which the backend loses, whether it takes the first, and the gems that
/// its state holds after both.
struct TwoExchangesOut {
    const char* name;
    bool isFirstTaken;
    int64_t gems;
};

void PrintTo(const TwoExchangesOut& exchanges, std::ostream* out) { *out << exchanges.name; }

class TwoExchangesOutAtOnce : public KeptOnTheDevice, public testing::WithParamInterface<TwoExchangesOut> {};

// Each command is judged against the backend's state as those sent before it leave it: one that the backend does not
// take leaves it as it found it, whatever was sent after it.
TEST_P(TwoExchangesOutAtOnce, LeaveTheBackendsStateAsTheCommandsThatItTookMadeIt) {
    const auto [name, isFirstTaken, gems] = GetParam();
    served->persistent.At("gems").count = 20;
    Start();
    const ItemMap fifty{{"coins", 50}};
    // The first attempt of the first is answered where it is taken; the others are lost.
    bool isAnswered = isFirstTaken;
    server.Handle([&isAnswered](const Testing::LoopbackRequest& request) {
        if (request.path == "/heartBeat" || std::exchange(isAnswered, false)) return Testing::LoopbackReply();
        return Testing::LoopbackReply{.fault = Testing::Fault::Stall};
    });
    const Async::Task<> first = protocol->Exchange(fifty);
    const Async::Task<> second = protocol->Exchange(fifty);
    ASSERT_TRUE(Testing::AdvanceWhileStalled(
        loop, server, [&] { return first.IsCompleted() && second.IsCompleted(); }, Base::TimeSpan::FromMinutes(10)));
    ASSERT_EQ(first.IsSucceeded(), isFirstTaken);
    ASSERT_TRUE(second.IsFaulted());
    server.Handle([](const Testing::LoopbackRequest&) { return Testing::LoopbackReply(); });
    if (isFirstTaken) {
        OnBackend([&](IPlayRules& backend) { backend.exchange().Exchange(fifty); });
        rules->exchange().Exchange(fifty);
    }
    EXPECT_EQ(progress->backendState()->persistent.At("gems").count, gems);
    // An exchange of all of them is the backend's to take.
    ASSERT_TRUE(ExchangeForCoins(gems / 5 * 100));
    EXPECT_EQ(KeptText().find("\"Exchange\""), std::string::npos);
    Pass(ADay);
    Start();
    EXPECT_EQ(Count("gems"), 0);
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, TwoExchangesOutAtOnce,
                         testing::Values(TwoExchangesOut{"BothLost", false, 20},
                                         TwoExchangesOut{"TheFirstTakenTheSecondLost", true, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

/// How the backend answers the chest that the player buys.
class ACommandThatTheBackendOffers : public KeptOnTheDevice, public testing::WithParamInterface<AnsweredCommand> {};

// A purchase that the backend refuses, or never answers, is told and never made; one that it answers late is made once,
// and the chest holds what the player was shown, which the backend rolled when the command came.
TEST_P(ACommandThatTheBackendOffers, IsMadeOnceWhereTheBackendTookItAndToldWhereNot) {
    const auto [name, answer, isBought] = GetParam();
    served->persistent.At("gems").count = 20;
    Start();
    answers = [answer] { return answer; };
    ASSERT_EQ(BuyChest(), isBought);
    EXPECT_EQ(failed, isBought ? 0 : 1);
    EXPECT_EQ(KeptText().find("\"BuyChest\""), std::string::npos) << "the backend's state allows it";
    const int64_t gems = Count("gems");
    EXPECT_EQ(gems < 20, isBought) << gems << " gems";
    const std::string shown = Progress();
    for (int start = 0; start < 2; ++start) {
        Pass(ADay);
        Start();
        EXPECT_EQ(Progress(), shown) << "start " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, ACommandThatTheBackendOffers, testing::ValuesIn(EveryAnswer),
                         [](const auto& info) { return std::string(info.param.name); });

/// How the backend answers the word of a purchase, which no state of the device's judges.
class ACommandSentWithoutAJudgement : public KeptOnTheDevice, public testing::WithParamInterface<AnsweredCommand> {};

// The time played that kept changes counted goes to the backend with the next command that it takes: where it does not
// take it, the device goes on counting it, and it is counted once.
TEST_P(ACommandSentWithoutAJudgement, LeavesTheTimePlayedCountedOnceWhateverTheAnswer) {
    Start();
    Pass(Base::TimeSpan::FromMinutes(10));
    PlayDay();
    Pass(Base::TimeSpan::FromMinutes(5));
    answers = [answer = GetParam().answer] { return answer; };
    ASSERT_EQ(TellOfAPurchase("t-1"), GetParam().isBought);
    answers = nullptr;
    for (int start = 0; start < 2; ++start) {
        Pass(ADay);
        Start();
        // The backend counts up to its answer, which comes later where it is late.
        if (GetParam().isBought) ASSERT_GE(served->totalTimeInGame, (10 + 5) * 60);
        EXPECT_EQ(state->totalTimeInGame, GetParam().isBought ? served->totalTimeInGame : 10 * 60) << "start " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, ACommandSentWithoutAJudgement, testing::ValuesIn(EveryAnswer),
                         [](const auto& info) { return std::string(info.param.name); });

/// Of the command that the backend loses and the one sent after it while it is out, whether each judges a change of
/// the device's (an exchange), or nothing does (the word of a purchase).
class ACommandLostWhileTheNextIsOut : public KeptOnTheDevice,
                                      public testing::WithParamInterface<std::tuple<bool, bool>> {};

// Were the second taken, the backend would count the time played up to it from its own last command, the first's
// among it; it fails with the first, queued behind it, and the device counts it all once, with the next change.
TEST_P(ACommandLostWhileTheNextIsOut, FailsWithItAndLeavesTheTimePlayedCountedOnce) {
    served->persistent.At("gems").count = 20;
    Start();
    const Base::DateTime begun = Base::UtcNow();
    Pass(Base::TimeSpan::FromMinutes(10));
    PlayDay();
    Pass(Base::TimeSpan::FromMinutes(5));
    // Every attempt is lost.
    server.Handle([](const Testing::LoopbackRequest& request) {
        return request.path == "/heartBeat" ? Testing::LoopbackReply()
                                            : Testing::LoopbackReply{.fault = Testing::Fault::Stall};
    });
    const auto send = [&](bool isExchange, const char* transaction) {
        if (isExchange) return protocol->Exchange(ItemMap{{"coins", 50}});
        IapNotification delivery;
        delivery.productId = "gems.small";
        delivery.transactionId = transaction;
        rules->iap().Give(content->Get<IapRef>("gem_product"), transaction);
        return protocol->ConsumeInAppNotification(delivery);
    };
    const Async::Task<> lost = send(std::get<0>(GetParam()), "t-1");
    const Async::Task<> next = send(std::get<1>(GetParam()), "t-2");
    ASSERT_TRUE(Testing::AdvanceWhileStalled(
        loop, server, [&] { return lost.IsCompleted() && next.IsCompleted(); }, Base::TimeSpan::FromMinutes(10)));
    ASSERT_TRUE(lost.IsFaulted());
    ASSERT_TRUE(next.IsFaulted());
    Pass(Base::TimeSpan::FromMinutes(3));
    CollectTips();
    ExpectPlayedAtLaterStartsSince(begun);
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, ACommandLostWhileTheNextIsOut,
                         testing::Combine(testing::Bool(), testing::Bool()), [](const auto& info) {
                             const auto nameOf = [](bool isExchange) {
                                 return isExchange ? "AnExchange" : "APurchaseNotice";
                             };
                             return std::string(nameOf(std::get<0>(info.param))) + "Then" +
                                    nameOf(std::get<1>(info.param));
                         });

// The commands of the tutorial's reminder answer nothing, as the backend's own do: a change of theirs that cannot be
// kept reaches the game's report of unhandled errors, which tells the player, and the time played up to it is counted
// with the next change.
TEST_F(KeptOnTheDevice, AReminderChangeThatCannotBeKeptIsReportedAndItsTimePlayedGoesWithTheNextChange) {
    Start();
    const Base::DateTime begun = Base::UtcNow();
    Pass(Base::TimeSpan::FromMinutes(10));
    PlayDay();
    Pass(Base::TimeSpan::FromMinutes(5));
    // Nothing can be written where a folder stands in the file's place.
    std::filesystem::remove(KeptFile());
    std::filesystem::create_directory(KeptFile());
    protocol->RegisterWin();
    EXPECT_EQ(loop.TakeErrors().size(), 1u);
    std::filesystem::remove(KeptFile());
    Pass(Base::TimeSpan::FromMinutes(3));
    CollectTips();
    ExpectPlayedAtLaterStartsSince(begun);
}

// The note by which the device took back the time that it had counted, with a command that the backend then did not
// take, goes from the file with the next change kept where the file could not be written anew at once: that change
// does not bring it back.
TEST_F(KeptOnTheDevice, ATimeNoteThatCannotBeTakenOutOfTheFileAtOnceGoesWithTheNextChange) {
    Start();
    const Base::DateTime begun = Base::UtcNow();
    Pass(Base::TimeSpan::FromMinutes(10));
    PlayDay();
    Pass(Base::TimeSpan::FromMinutes(5));
    // A folder in the place of the file's temporary copy lets no new version be written, while lines can be added.
    const std::filesystem::path temporary = KeptFile().string() + ".tmp";
    std::filesystem::create_directory(temporary);
    answers = [] { return Answer::Refuses; };
    EXPECT_FALSE(TellOfAPurchase("t-1"));
    answers = nullptr;
    ASSERT_THAT(KeptText(), HasSubstr("PlayedOnTheBackend"));
    std::filesystem::remove(temporary);
    Pass(Base::TimeSpan::FromMinutes(3));
    CollectTips();
    EXPECT_THAT(KeptText(), Not(HasSubstr("PlayedOnTheBackend")));
    ExpectPlayedAtLaterStartsSince(begun);
}

/// How the backend answers the commands of a session.
class APurchaseThatTheBackendDoesNotTake : public KeptOnTheDevice,
                                           public testing::WithParamInterface<Testing::KeptPlayer::Answer> {};

// A purchase that the backend's state would pay for is not shown, nor counted as made there, and one that only the
// device can pay for is kept, shown, and made again at every later start.
TEST_P(APurchaseThatTheBackendDoesNotTake, IsShownOnlyWhereKeptAndAKeptOneStays) {
    served->persistent.At("gems").count = 13;
    Start();
    const std::string before = Progress();
    answers = [] { return GetParam(); };
    EXPECT_FALSE(BuyChest());
    EXPECT_EQ(Progress(), before) << "not shown";
    PlayDay(true, 120, 1, 3);
    ASSERT_EQ(Count("gems"), 16) << "the win pays gems that only the device has";
    // As the store's model makes it: once the backend, or the device in its place, has taken it.
    const auto& pack = content->Get<StoreItemSoftCurrencyRef>("coin_pack");
    const auto bought = protocol->BuyScPack(pack);
    ASSERT_TRUE(Testing::PumpUntil([&] { return bought.IsCompleted(); }));
    ASSERT_TRUE(bought.IsSucceeded()) << "the backend's state cannot pay for it";
    rules->store().BuyScPack(pack);
    EXPECT_THAT(KeptText(), HasSubstr("\"BuyScPack\""));
    const std::string made = Progress();
    answers = nullptr;
    for (int start = 0; start < 3; ++start) {
        Pass(ADay);
        Start();
        EXPECT_EQ(Progress(), made) << "start " << start;
    }
    EXPECT_EQ(failed, 1);
}

INSTANTIATE_TEST_SUITE_P(RefusedOrNeverAnswered, APurchaseThatTheBackendDoesNotTake,
                         testing::Values(Testing::KeptPlayer::Answer::Refuses, Testing::KeptPlayer::Answer::Loses),
                         [](const auto& info) {
                             return info.param == Testing::KeptPlayer::Answer::Refuses ? "Refused" : "NeverAnswered";
                         });

TEST_F(KeptOnTheDevice, DaysAfterAStartWhoseServerRanAheadCountTheirMatchesAndTipsAsTheyWerePlayed) {
    Start();
    // The server a year ahead at one start: what it stamped is brought back at the next, before more is played.
    serverAhead = Base::TimeSpan::FromDays(365);
    Start();
    PlayDay();
    PlayDay();
    CollectTips();
    serverAhead = {};
    Pass(ADay);
    Start();
    PlayDay();
    Pass(Base::TimeSpan::FromHours(3));
    CollectTips();
    const auto figures = [&] {
        return Base::Format("{0}matches of the day {1}", Progress(), state->matchRewards.receivedRewards);
    };
    const std::string played = figures();
    ASSERT_THAT(played, HasSubstr("matches of the day 3"));
    Pass(Base::TimeSpan::FromMinutes(5));
    Start();
    EXPECT_EQ(figures(), played);
}

// The meta game plays a session over times that its start brought back to its now: at later starts the session's
// changes play over the times brought back so, whatever came between.
TEST_F(KeptOnTheDevice, ASessionsDaysCountTheirMatchesOfTheDayOverTheTimesThatItsStartBroughtBack) {
    const Base::DateTime midnight =
        Base::DateTime(2024, 1, 16, 0, 0, 0).WithKind(Base::DateTimeKind::Local).ToUniversalTime();
    const auto ofTheDay = [&] { return state->matchRewards.receivedRewards; };
    // The server's own last match, stamped by its clock ahead, after midnight.
    served->matchRewards.dayTime = midnight + Base::TimeSpan::FromMinutes(10);
    served->matchRewards.receivedRewards = 1;
    SetTime(midnight - Base::TimeSpan::FromMinutes(10));
    Start();
    ASSERT_EQ(ofTheDay(), 1) << "the last match counts towards the day before midnight";
    Pass(Base::TimeSpan::FromMinutes(30));
    PlayDay();
    ASSERT_EQ(ofTheDay(), 1) << "the first match after midnight";
    Pass(Base::TimeSpan::FromMinutes(5));
    Start();
    EXPECT_EQ(ofTheDay(), 1);
}

// A start that brings back what a clock ahead stamped is kept, though its session keeps nothing: the next session
// plays on from there, as it would over a backend that took every change.
TEST_F(KeptOnTheDevice, AStartThatKeptNothingBringsBackTheTimesThatAClockAheadStampedForEveryLaterStart) {
    const auto ofTheDay = [&] { return state->matchRewards.receivedRewards; };
    serverAhead = ADay;
    Start();
    PlayDay();
    ASSERT_EQ(ofTheDay(), 1);
    serverAhead = {};
    Pass(Base::TimeSpan::FromHours(1));
    Start();
    ASSERT_EQ(state->matchRewards.dayTime, time->utcTime()) << "the day of the last match is brought back to now";
    // A day later, the same day as the clock ahead's match.
    Pass(Base::TimeSpan::FromHours(23) + Base::TimeSpan::FromMinutes(5));
    Start();
    PlayDay();
    EXPECT_EQ(ofTheDay(), 1) << "the day's first match, after the day of the last one";
    Pass(Base::TimeSpan::FromMinutes(5));
    Start();
    EXPECT_EQ(ofTheDay(), 1);
    const size_t lines = KeptLines().size();
    Pass(Base::TimeSpan::FromMinutes(5));
    Start();
    EXPECT_EQ(KeptLines().size(), lines) << "a start that brings nothing back keeps nothing";
}

/// The progress of each daily quest.
std::string ProgressOf(const GameState& played) {
    std::string progress;
    for (const auto& slot : played.quests.activeQuests) progress += std::to_string(slot->questProgress) + " ";
    return progress;
}

TEST_F(KeptOnTheDevice, ADayCountsTowardsTheQuestsOfItsOwnDayByTheServersDaysHoweverItsClockRuns) {
    // A backend whose rules handed out its quests, which its later days hold where none was claimed.
    BeginGame();
    Start();
    const std::string before = ProgressOf(*state);
    PlayDay();
    const std::string won = ProgressOf(*state);
    ASSERT_NE(won, before) << "no quest counts a won day";
    // A server a day ahead has not handed out new quests.
    serverAhead = ADay;
    Start();
    EXPECT_EQ(ProgressOf(*state), won);
    // Its reset replaced none of them, as it replaces only those that it saw claimed.
    serverAhead = {};
    Pass(ADay);
    RollQuests();
    Start();
    EXPECT_EQ(ProgressOf(*state), won) << "a later day that holds the same quests lost the day's progress";
    // A backend that hands out other quests in their slots, as one that saw them claimed does at its reset.
    served->quests = json->Decode<QuestsState>(json->Encode(state->quests));
    std::vector<std::string> others;
    for (const char* quest : {"daily_a", "daily_b", "daily_c", "daily_d", "daily_e", "daily_f"}) {
        if (std::ranges::none_of(state->quests.activeQuests,
                                 [&](const auto& slot) { return slot->questId.ToString() == quest; }))
            others.push_back(quest);
    }
    ASSERT_GE(others.size(), served->quests.activeQuests.size());
    for (auto& slot : served->quests.activeQuests) {
        slot->questId = others.at(slot->slotIndex);
        slot->questProgress = 0;
    }
    Pass(ADay);
    RollQuests();
    Start();
    EXPECT_EQ(ProgressOf(*state), before) << "the day counts towards another day's quests";
    EXPECT_EQ(state->playerGameplay.totalWinCount, 1) << "but is kept";
}

// A backend that holds no quests leaves the game to hand out its own, which the backend never holds: the days played on
// them count towards none of those that the backend hands out later, though of the same day, and are kept.
TEST_F(KeptOnTheDevice, DaysPlayedOnTheQuestsThatTheGameHandsOutCountTowardsNoneThatTheBackendHandsOutLater) {
    Start();
    ASSERT_TRUE(served->quests.activeQuests.empty());
    const std::string before = ProgressOf(*state);
    for (int game = 0; game < 2; ++game) PlayDay();
    ASSERT_NE(ProgressOf(*state), before) << "no quest counts a won day";
    Pass(Base::TimeSpan::FromMinutes(5));
    // By the rules of a command that it takes.
    OnBackend([](IPlayRules&) {});
    ASSERT_FALSE(served->quests.activeQuests.empty());
    for (int start = 0; start < 2; ++start, Pass(Base::TimeSpan::FromMinutes(5))) {
        Start();
        EXPECT_EQ(ProgressOf(*state), ProgressOf(*served)) << "start " << start;
        EXPECT_EQ(state->playerGameplay.totalWinCount, 2) << "start " << start;
    }
}

// A day lost that would take the backend's score below none is refused, and adds nothing while it waits: neither its
// takings nor its stocks, nor the record of its match.
TEST_F(KeptOnTheDevice, ADayThatItsScoreRefusesAddsNothingWhileItWaits) {
    served->playerGameplay.score = 100;
    Start();
    PlayDay(false, 150, 1, 3);
    ASSERT_LT(state->playerGameplay.score, 100) << "a day lost takes no score";
    // Lost elsewhere since: the kept day would take the score below none.
    served->playerGameplay.score = 0;
    Start();
    EXPECT_THAT(progress->Due(), testing::ElementsAre(testing::Field(&DeviceNotice::command, "ApplyEndGameResults")));
    EXPECT_EQ(Count("coins"), served->persistent.At("coins").count);
    EXPECT_EQ(state->consumables.GetValueOrDefault("cookie", 0), served->consumables.GetValueOrDefault("cookie", 0));
    EXPECT_EQ(state->matchRecords.size(), served->matchRecords.size());
    EXPECT_EQ(state->playerGameplay.score, 0);
}

// A clock behind at a start brings the day of the backend's quests back to its now: the days played on them and
// their claims count, at a later start by the same clock and by a right one, which hands out a new day's quests in
// place of those claimed; nothing waits.
TEST_F(KeptOnTheDevice, QuestsClaimedByAClockBehindStayClaimedAndPaid) {
    const auto questsOf = [&] { return Testing::DailyFigures::Of(*state).quests; };
    BeginGame();
    Start();
    Pass(Base::TimeSpan::FromHours(1));
    serverAhead = -Base::TimeSpan::FromDays(30);
    Start();
    for (int day = 0; day < 5; ++day) PlayDay();
    ASSERT_FALSE(ClaimQuests().empty());
    const std::string claimed = questsOf();
    const int64_t gems = Count("gems");
    Pass(Base::TimeSpan::FromHours(1));
    Start();
    EXPECT_EQ(questsOf(), claimed);
    EXPECT_EQ(Count("gems"), gems);
    EXPECT_TRUE(progress->Due().empty());
    Pass(Base::TimeSpan::FromHours(1));
    serverAhead = {};
    Start();
    EXPECT_THAT(questsOf(), Not(HasSubstr("+"))) << "the claimed quests make way for a new day's";
    EXPECT_EQ(Count("gems"), gems);
    EXPECT_TRUE(progress->Due().empty());
}

/// How the backend hands out quests: the same in the same slots each day; none, so that the game rolls them; or none at
/// first, and its own after a day played on those that the game handed out.
enum class HandedOut { Daily, Never, Later };

class AQuestClaim : public KeptOnTheDevice, public testing::WithParamInterface<HandedOut> {};

// The claim is of the day that it was made on, and no later day's quest refuses it.
TEST_P(AQuestClaim, BelongsToItsQuestDayAndIsNotLostToALaterDay) {
    Start();
    if (GetParam() == HandedOut::Daily) served->quests = json->Decode<QuestsState>(json->Encode(state->quests));
    if (GetParam() == HandedOut::Later) {
        PlayDay();
        Pass(Base::TimeSpan::FromMinutes(5));
        // By the rules of a command that it takes.
        OnBackend([](IPlayRules&) {});
        Pass(ADay);
        Start();
    }
    const std::string quest = state->quests.activeQuests.at(0)->questId.ToString();
    for (int day = 0; day < 3; ++day) PlayDay();
    // As the quests' model claims it.
    rules->quests().ClaimRewardForDailyQuest(0);
    const auto claimed = protocol->QuestsClaimDailyQuestReward(0);
    ASSERT_TRUE(Testing::PumpUntil([&] { return claimed.IsCompleted(); }));
    ASSERT_TRUE(claimed.IsSucceeded());
    ASSERT_THAT(KeptText(), HasSubstr("\"QuestsClaimDailyQuestReward\""));
    const int64_t gems = Count("gems");
    for (const int days : {1, 31}) {
        SCOPED_TRACE(days);
        Pass(Base::TimeSpan::FromDays(days));
        RollQuests();
        Start();
        if (GetParam() == HandedOut::Daily) ASSERT_EQ(state->quests.activeQuests.at(0)->questId.ToString(), quest);
        EXPECT_FALSE(state->quests.activeQuests.at(0)->isRewardClaimed)
            << "the new day's quest is the player's to claim";
        EXPECT_EQ(Count("gems"), gems);
        EXPECT_TRUE(progress->Due().empty());
    }
}

std::string NameOf(const testing::TestParamInfo<HandedOut>& info) {
    constexpr const char* Names[] = {"HandedOutDaily", "NeverHandedOut", "HandedOutLater"};
    return Names[static_cast<size_t>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, AQuestClaim,
                         testing::Values(HandedOut::Daily, HandedOut::Never, HandedOut::Later), &NameOf);

/// Where the claims of the quests that the game handed out lie: among the few days of their session, or after more days
/// of it than stay whole, so that the session's first days are folded at the next start.
class ClaimsOfTheGamesOwnQuests : public KeptOnTheDevice, public testing::WithParamInterface<int> {};

// A backend that holds no quests leaves the game to hand out its own, and the player claims them; a command of that
// session that the backend takes makes its rules hand out their own for the same day, which are never the quests
// claimed: the claims are paid once, at every later start, and nothing waits.
TEST_P(ClaimsOfTheGamesOwnQuests, StandWhereTheBackendHandsOutItsOwnForTheirDay) {
    Start();
    ASSERT_TRUE(served->quests.activeQuests.empty());
    for (int day = 0; day < GetParam(); ++day) PlayDay();
    ASSERT_EQ(ClaimQuests().size(), state->quests.activeQuests.size());
    EXPECT_THAT(KeptText(), Not(testing::ContainsRegex("\"claimedDay\":[0-9]"))) << "a claim names its quest day once";
    const std::string claimed = Testing::DailyFigures::Of(*state).quests;
    Pass(Base::TimeSpan::FromMinutes(5));
    ASSERT_TRUE(BuyChest());
    ASSERT_FALSE(served->quests.activeQuests.empty()) << "the backend's rules handed out none";
    ASSERT_EQ(served->quests.lastQuestsResetTime, state->quests.lastQuestsResetTime) << "of another day";
    const int64_t gems = Count("gems");
    const int64_t coins = Count("coins");
    for (const int days : {0, 1, 31}) {
        SCOPED_TRACE(days);
        Pass(Base::TimeSpan::FromDays(days) + Base::TimeSpan::FromMinutes(5));
        Start();
        if (days == 0) EXPECT_EQ(Testing::DailyFigures::Of(*state).quests, claimed) << "as the player left them";
        EXPECT_EQ(Count("gems"), gems);
        EXPECT_EQ(Count("coins"), coins);
        EXPECT_TRUE(progress->Due().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, ClaimsOfTheGamesOwnQuests, testing::Values(3, DeviceProgress::WholeDays + 3));

/// How many days the player plays, a start each, after the claims and before the backend hands out its own quests: with
/// more than are kept whole, the claims are folded with them.
class ClaimsOfTheGamesOwnQuestsInAnEarlierSession : public KeptOnTheDevice, public testing::WithParamInterface<int> {};

// A backend that holds no quests leaves the game to hand out its own, and the player claims some of them; in a later
// session a command that the backend takes makes its rules hand out their own. The quests claimed before were never
// the backend's: the claims are paid once, as of an earlier day, and at every later start the game goes on from the
// backend's quests, and draws none of its own over them.
TEST_P(ClaimsOfTheGamesOwnQuestsInAnEarlierSession, AreOfAnEarlierDayThanTheQuestsThatTheBackendHandsOutLater) {
    Start();
    PlayDay();
    // On a later day than the first change kept, to which the replay brings the backend's quest day back.
    Pass(ADay);
    Start();
    for (int day = 0; day < 3; ++day) PlayDay();
    // Not all of them: the new day's quests are drawn beside the one that stays.
    for (const int slot : {0, 1}) {
        rules->quests().ClaimRewardForDailyQuest(slot);
        const auto claimed = game->QuestsClaimDailyQuestReward(slot);
        ASSERT_TRUE(Testing::PumpUntil([&] { return claimed.IsCompleted(); }));
        ASSERT_TRUE(claimed.IsSucceeded());
    }
    for (int day = 0; day <= GetParam(); ++day) {
        Pass(ADay);
        Start();
        PlayDay();
    }
    ASSERT_TRUE(served->quests.activeQuests.empty());
    if (GetParam() > 0) ASSERT_THAT(KeptText(), HasSubstr("\"FoldedDays\""));
    Pass(Base::TimeSpan::FromMinutes(5));
    ASSERT_TRUE(BuyChest());
    ASSERT_FALSE(served->quests.activeQuests.empty()) << "the backend's rules handed out none";
    const int64_t gems = Count("gems");
    for (const Base::TimeSpan later : {Base::TimeSpan::FromMinutes(5), ADay}) {
        Pass(later);
        Start();
        EXPECT_EQ(QuestIdsOf(*state), QuestIdsOf(*served));
        EXPECT_EQ(Count("gems"), gems);
        EXPECT_THAT(progress->Due(), testing::IsEmpty());
    }
    // The days after count towards the backend's quests, whose claims stand.
    for (int day = 0; day < 3; ++day) PlayDay();
    ASSERT_EQ(ClaimQuests().size(), state->quests.activeQuests.size());
    const std::string claimed = Testing::DailyFigures::Of(*state).quests;
    Pass(Base::TimeSpan::FromMinutes(5));
    Start();
    EXPECT_EQ(Testing::DailyFigures::Of(*state).quests, claimed);
    EXPECT_EQ(Count("gems"), gems + static_cast<int64_t>(state->quests.activeQuests.size()));
    EXPECT_THAT(progress->Due(), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, ClaimsOfTheGamesOwnQuestsInAnEarlierSession,
                         testing::Values(0, DeviceProgress::WholeDays + 1));

// A backend that holds no quests leaves the game to hand out its own, and the player claims one of them; on a later day
// the backend hands out its own, by no command of that session. The claim is of an earlier day than the backend's
// quests, though its session is the last that found none: it is paid once and lays its quest over none of theirs, so
// that no later new day draws over a quest of the backend's that the player never claimed. By the days that the player
// plays in that session before the claim, folded too. So too after midnight in a session begun the day before, where
// the backend hands out its own a few minutes after the claim, on the day after that of the game's quests that the
// session showed from its start: by a right clock, and by one an hour behind at the claim, whose midnight then comes
// later. So too where the player plays on in that session after the claim, so that it is folded with the days after
// it, which lay their quests over none of the backend's either. So too after midnight where the player starts again
// before the backend hands out its own, whose replay goes on to the new day and keeps it, and where that start folds
// the claim with the days after it.
struct LastSessionOverNone {
    int days = 3;
    /// The hour on the second day at which the session begins, and the minutes after it at which the player claims.
    int hour = 12;
    int claimedAfter = 0;
    /// The days played after the claim, in the same session.
    int daysAfter = 0;
    /// Whether the player starts again a minute after the claim, or the days after it, while the backend holds none.
    bool isStartedBetween = false;
    /// How many hours the server's clock runs ahead in that session.
    int ahead = 0;
    Base::TimeSpan handedOutAfter = Base::TimeSpan::FromDays(2);
};

class AClaimOfTheGamesOwnQuestsInTheLastSessionOverNone : public KeptOnTheDevice,
                                                          public testing::WithParamInterface<LastSessionOverNone> {};

TEST_P(AClaimOfTheGamesOwnQuestsInTheLastSessionOverNone, LaysNoneOverThoseThatTheBackendHandsOutOnALaterDay) {
    const auto questsOf = [](const GameState& played) {
        std::vector<std::string> quests;
        for (const auto& slot : played.quests.activeQuests)
            quests.push_back(slot->questId.ToString() + (slot->isRewardClaimed ? "+" : ""));
        return quests;
    };
    Start();
    PlayDay();
    // On a later day than the first change kept, to which the replay brings the backend's quest day back.
    const LastSessionOverNone& it = GetParam();
    SetTime(Base::DateTime(2024, 1, 16, it.hour, 0, 0));
    serverAhead = Base::TimeSpan::FromHours(it.ahead);
    Start();
    for (int day = 0; day < it.days; ++day) PlayDay();
    Pass(Base::TimeSpan::FromMinutes(it.claimedAfter));
    rules->quests().ClaimRewardForDailyQuest(1);
    const auto claimed = game->QuestsClaimDailyQuestReward(1);
    ASSERT_TRUE(Testing::PumpUntil([&] { return claimed.IsCompleted(); }));
    ASSERT_TRUE(claimed.IsSucceeded());
    for (int day = 0; day < it.daysAfter; ++day) PlayDay();
    if (it.daysAfter > 0 || it.isStartedBetween) {
        Pass(Base::TimeSpan::FromMinutes(1));
        Start();
    }
    if (it.daysAfter > 0) {
        ASSERT_THAT(KeptText(), HasSubstr("\"FoldedDays\""));
        ASSERT_THAT(KeptText(), Not(HasSubstr("\"QuestsClaimDailyQuestReward\"")));
    }
    ASSERT_TRUE(served->quests.activeQuests.empty());
    const int64_t gems = Count("gems");
    serverAhead = {};
    Pass(it.handedOutAfter);
    RollQuests();
    // A new day drawn at another instant than the backend's draw draws other quests.
    for (const Base::TimeSpan later : {Base::TimeSpan::FromMinutes(5), Base::TimeSpan::FromMinutes(5), ADay}) {
        Pass(later);
        Start();
        EXPECT_EQ(questsOf(*state), questsOf(*served));
        EXPECT_EQ(Count("gems"), gems);
        EXPECT_THAT(progress->Due(), testing::IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    KeptOnTheDevice, AClaimOfTheGamesOwnQuestsInTheLastSessionOverNone,
    testing::Values(
        LastSessionOverNone{}, LastSessionOverNone{.days = DeviceProgress::WholeDays + 3},
        LastSessionOverNone{.hour = 23, .claimedAfter = 70, .handedOutAfter = Base::TimeSpan::FromMinutes(10)},
        LastSessionOverNone{
            .hour = 23, .claimedAfter = 150, .ahead = -1, .handedOutAfter = Base::TimeSpan::FromMinutes(10)},
        LastSessionOverNone{.daysAfter = DeviceProgress::WholeDays + 3},
        LastSessionOverNone{.hour = 23,
                            .claimedAfter = 70,
                            .daysAfter = DeviceProgress::WholeDays + 3,
                            .handedOutAfter = Base::TimeSpan::FromDays(1)},
        LastSessionOverNone{.hour = 23,
                            .claimedAfter = 70,
                            .isStartedBetween = true,
                            .handedOutAfter = Base::TimeSpan::FromMinutes(10)},
        LastSessionOverNone{.hour = 23,
                            .claimedAfter = 70,
                            .daysAfter = DeviceProgress::WholeDays + 3,
                            .handedOutAfter = Base::TimeSpan::FromMinutes(10)}));

// A backend's new day replaces only the quests that it saw claimed: one that took none of the device's claims holds the
// quests that it held, and the claims, the progress and the quests that the game handed out in place of those claimed
// stand, over days that go on and are folded.
TEST_F(KeptOnTheDevice, ClaimsStandWhereTheBackendsLaterDayHoldsTheQuestsThatItHeld) {
    const auto questsOf = [](const GameState& played) {
        std::string quests;
        for (const auto& slot : played.quests.activeQuests)
            quests += Base::Format("{0} {1}{2} ", slot->questId, slot->questProgress, slot->isRewardClaimed ? "+" : "");
        return quests;
    };
    BeginGame();
    Start();
    const std::string handedOut = questsOf(*served);
    for (int day = 0; day < 2 * DeviceProgress::WholeDays; ++day) {
        // Each day begins with a start, whose rules hand out new quests in place of those claimed.
        if (day > 0) Start();
        for (int game = 0; game < 3; ++game) PlayDay();
        ClaimQuests();
        const std::string quests = questsOf(*state);
        const int64_t gems = Count("gems");
        Pass(Base::TimeSpan::FromHours(1));
        // A command that the backend takes makes its rules, which move its day on at a new day.
        if (day % 7 == 3) OnBackend([](IPlayRules&) {});
        Start();
        ASSERT_EQ(questsOf(*state), quests) << "day " << day;
        ASSERT_EQ(Count("gems"), gems) << "day " << day;
        ASSERT_TRUE(progress->Due().empty()) << "day " << day;
        Pass(Base::TimeSpan::FromHours(23));
    }
    ASSERT_EQ(questsOf(*served), handedOut);
    EXPECT_NE(served->quests.lastQuestsResetTime, Base::DateTime(2024, 1, 15, 0, 0, 0));
    EXPECT_THAT(KeptText(), HasSubstr("\"FoldedDays\""));
}

// A backend whose new days replace none of its quests, as it saw none claimed, holds in each slot the quest that a
// session found there, though it has replaced another since: the days played on it count at every later start, and
// the claims made on them stand.
TEST_F(KeptOnTheDevice, DaysCountTowardsAQuestThatTheBackendsLaterDaysHoldInItsSlotStill) {
    const auto questsOf = [&] { return Testing::DailyFigures::Of(*state).quests; };
    BeginGame();
    Start();
    PlayDay(false);
    // Taken by the backend, after a change kept before it: the sessions after it find other quests than the first.
    ASSERT_TRUE(ReplaceQuest(0));
    // Over days that are folded too.
    for (int day = 0; day < DeviceProgress::WholeDays + 3; ++day) {
        PlayDay();
        const std::string quests = questsOf();
        Pass(ADay);
        RollQuests();
        Start();
        ASSERT_EQ(questsOf(), quests) << "day " << day;
        ASSERT_THAT(progress->Due(), testing::IsEmpty()) << "day " << day;
    }
    const int64_t before = Count("gems");
    ASSERT_THAT(ClaimQuests(), testing::Not(testing::IsEmpty())) << "the days finished a quest";
    const int64_t gems = Count("gems");
    const std::string quests = questsOf();
    ASSERT_GT(gems, before);
    Pass(Base::TimeSpan::FromHours(1));
    Start();
    EXPECT_EQ(questsOf(), quests);
    Pass(ADay);
    RollQuests();
    Start();
    EXPECT_EQ(Count("gems"), gems);
    EXPECT_THAT(progress->Due(), testing::IsEmpty());
    EXPECT_THAT(KeptText(), HasSubstr("\"FoldedDays\""));
}

/// With the changes as this version keeps them, or as earlier versions did, whose note of a replacement named no quest
/// that it replaced.
class AReplacementKept : public KeptOnTheDevice, public testing::WithParamInterface<bool> {
protected:
    /// Writes the file as an earlier version would have: without the quest that a replacement replaced.
    void WriteAsEarlierVersionsKeptIt() {
        std::string text;
        int named = 0;
        for (const std::string& line : KeptLines()) {
            std::string change = line.substr(line.find(' ') + 1);
            const std::string key = ",\"replaced\":\"";
            // A change that replaced nothing leaves the field out.
            if (const size_t at = change.find(key); at != std::string::npos) {
                const size_t end = change.find('"', at + key.size());
                if (end > at + key.size()) ++named;
                change.erase(at, end + 1 - at);
            }
            text += Base::Md5Hex(change) + " " + change + "\n";
        }
        ASSERT_EQ(named, 1) << "only the replacement's note names a quest that it replaced";
        DigestedFile(KeptFile(), DeviceProgress::MaxFileBytes).Write(text, std::nullopt);
    }
};

// The player claims the backend's quests, and the next day those that the game drew in their place; the backend, which
// took neither, holds its quests at a later day, where the game's draw in place of those claimed gives the same ones,
// and takes a replacement of one of them. Its one quest replaced leaves the days before it as they were: at every later
// start the claims stand, paid once, and nothing waits.
TEST_P(AReplacementKept, LeavesTheClaimsOfTheDaysBeforeItStanding) {
    ASSERT_NO_FATAL_FAILURE(ClaimTwoDaysAndReplaceTheSecondQuest());
    if (GetParam()) WriteAsEarlierVersionsKeptIt();
    ExpectTheQuestsToStandAtLaterStarts();
}

INSTANTIATE_TEST_SUITE_P(AsEarlierVersionsKeptIt, AReplacementKept, testing::Bool());

// The backend has the progress of two of its quests, as by another device's days, and takes their claims, while the
// device keeps the claim of the third. The backend's next day replaces the two that it saw claimed and holds the third:
// the claim kept is paid once, and its quest is not offered again, as the game hands out another in its place.
TEST_F(KeptOnTheDevice, AClaimKeptBesideClaimsThatTheBackendTookIsPaidOnce) {
    BeginGame();
    for (const int slot : {0, 2}) served->quests.activeQuests.at(slot)->questProgress = 5;
    Start();
    for (int game = 0; game < 3; ++game) PlayDay();
    ASSERT_EQ(ClaimQuests().size(), 3u);
    ASSERT_THAT(KeptText(), HasSubstr("\"QuestsClaimDailyQuestReward\""));
    const int64_t gems = Count("gems");
    const EntityRefId claimed = state->quests.activeQuests.at(1)->questId;
    Pass(ADay);
    // A command that the backend takes makes its rules, which hand out its new day.
    OnBackend([](IPlayRules&) {});
    Start();
    ASSERT_EQ(served->quests.activeQuests.at(1)->questId, claimed);
    EXPECT_EQ(Count("gems"), gems);
    EXPECT_NE(state->quests.activeQuests.at(1)->questId, claimed);
    EXPECT_THAT(ClaimQuests(), testing::IsEmpty());
    EXPECT_THAT(progress->Due(), testing::IsEmpty());
}

// The backend's day written by a clock ahead, and written again since by the right one over the same quests: the days
// kept since go on from the right one, so that a replacement that the backend took later, of a quest claimed before,
// leaves the claims kept before it paid once, at every later start.
TEST_F(KeptOnTheDevice, ClaimsKeptOverABackendsDayWrittenAheadAndAgainSinceStandAfterAReplacementThatItTook) {
    const auto questsOf = [](const GameState& of) { return Testing::DailyFigures::Of(of).quests; };
    serverAhead = Base::TimeSpan::FromDays(365);
    BeginGame();
    // In the order that the game's draws come back to after two days of every quest claimed.
    auto& slots = served->quests.activeQuests;
    std::swap(slots.front()->questId, slots.back()->questId);
    Start();
    PlayDay();
    serverAhead = {};
    Pass(ADay);
    RollQuests();
    Start();
    for (int day = 0; day < 2; ++day) {
        if (day > 0) {
            Pass(ADay);
            Start();
        }
        for (int game = 0; game < 3; ++game) PlayDay();
        ASSERT_EQ(ClaimQuests().size(), 3u);
    }
    Pass(ADay);
    Start();
    ASSERT_EQ(questsOf(*state), questsOf(*served));
    ASSERT_TRUE(ReplaceQuest(0));
    ASSERT_THAT(KeptText(), HasSubstr("\"QuestReplaced\""));
    const std::string played = questsOf(*state);
    const int64_t gems = Count("gems");
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        Pass(ADay);
        Start();
        EXPECT_EQ(questsOf(*state), played);
        EXPECT_EQ(Count("gems"), gems);
        EXPECT_THAT(progress->Due(), testing::IsEmpty());
    }
}

// Another device's replacement that the backend took, of which the changes keep nothing, and claims kept after it: a
// later day that drew the quest before it into its slot again, claimed too, says nothing of the quest that the backend
// replaced there. The claims are paid once, at every later day of the backend's, and offer nothing again.
TEST_F(KeptOnTheDevice, ClaimsKeptAfterAnotherDevicesReplacementStandWhereALaterDayDrewTheQuestThatItReplaced) {
    const auto questsOf = [](const GameState& of) { return Testing::DailyFigures::Of(of).quests; };
    EntityRefId first;
    ClaimTwoDaysAfterAnotherDevicesReplacement(first);
    ASSERT_EQ(state->quests.activeQuests.at(1)->questId, first);
    const int64_t gems = Count("gems");
    for (int day = 0; day < 2; ++day) {
        SCOPED_TRACE(day);
        Pass(ADay);
        RollQuests();
        Start();
        EXPECT_EQ(questsOf(*state), questsOf(*served));
        EXPECT_EQ(Count("gems"), gems);
        EXPECT_THAT(progress->Due(), testing::IsEmpty());
    }
    EXPECT_THAT(ClaimQuests(), testing::IsEmpty());
}

// The backend's reset draws another quest in place of another device's claim of its last, which a later session finds
// there and the player claims; on a later day of the backend's, another device replaces it. The claim is of a day
// before the backend's, and is paid as it was made, at every later start, nothing told.
TEST_F(KeptOnTheDevice, AClaimOfTheQuestThatALaterSessionFoundStandsWhereAnotherDeviceReplacedItOnALaterDay) {
    BeginGame();
    Start();
    PlayDay();
    const EntityRefId noted = served->quests.activeQuests.at(2)->questId;
    OnBackend([&](IPlayRules& backend) {
        auto& slot = *backend.gameState().quests.activeQuests.at(2);
        backend.quests().SetQuestProgress(slot, content->Get<DailyQuestRef>(slot.questId).count);
        backend.quests().ClaimRewardForDailyQuest(2);
    });
    Pass(ADay);
    OnBackend([](IPlayRules&) {});
    const EntityRefId found = served->quests.activeQuests.at(2)->questId;
    ASSERT_NE(found, noted);
    ASSERT_FALSE(served->quests.activeQuests.at(2)->isRewardClaimed);
    Start();
    ASSERT_EQ(state->quests.activeQuests.at(2)->questId, found);
    FinishAndClaimTheQuests();
    const int64_t gems = Count("gems");
    Pass(ADay);
    OnBackend([](IPlayRules& backend) { backend.quests().ReplaceQuest(2); });
    // In place of what it drew, a quest of none of those names: one of the first session's would pass for its quest
    // held on.
    for (const auto* quest : content->GetAll<DailyQuestRef>()) {
        if (quest->id != noted && quest->id != found && !Base::Contains(QuestIdsOf(*served), quest->id.ToString())) {
            *served->quests.activeQuests.at(2) = {.questId = quest->id, .slotIndex = 2};
            break;
        }
    }
    ASSERT_TRUE(served->quests.isQuestReplaceUsed);
    ASSERT_NE(served->quests.activeQuests.at(2)->questId, noted);
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(Count("gems"), gems) << "start " << start;
        EXPECT_THAT(progress->Due(), testing::IsEmpty()) << "start " << start;
        EXPECT_EQ(state->quests.activeQuests.at(2)->questId, served->quests.activeQuests.at(2)->questId)
            << "start " << start;
    }
}

// The player claims the quests that a session found unclaimed on the backend's second day; on its next day another
// device claims the very draw of one of them, which a later session finds claimed, and the backend's reset on the day
// after draws another quest over it. The backend's pay of that claim stands for the player's, which is paid once.
TEST_F(KeptOnTheDevice, AClaimOfTheDrawThatAnotherDeviceClaimedBeforeTheBackendsResetDrewOverItIsPaidOnce) {
    ClaimTheDrawThatAnotherDeviceClaims();
}

// As before, where the quest claimed is one that another device's replacement drew after the first session kept had
// found another in the slot: a later session found it unclaimed, the player claimed it, another device claimed the same
// draw, and the backend's reset drew over it. The backend's pay of the other device's claim stands for the player's:
// nothing waits, nothing is paid again.
TEST_F(KeptOnTheDevice, AClaimOfAnotherDevicesReplacementsDrawThatAnotherDeviceClaimedIsPaidOnce) {
    ClaimTheDrawThatAnotherDeviceClaims(
        [this] { OnBackend([](IPlayRules& backend) { backend.quests().ReplaceQuest(2); }); }, false);
}

// As before, where the quest claimed is one that the player's replacement drew on the day before, which the backend
// took and whose note the changes keep: the claim of its draw, which another device claimed too before the backend's
// reset drew over it, is paid once.
TEST_F(KeptOnTheDevice, AClaimOfAKeptReplacementsDrawThatAnotherDeviceClaimedIsPaidOnce) {
    ClaimTheDrawThatAnotherDeviceClaims([this] { ASSERT_TRUE(ReplaceQuest(2)); }, true);
}

// Another device's replacement that the backend took, of which the changes keep nothing, claims kept after it, and
// later a replacement of the same slot that the backend took, whose note the changes keep: the note explains the
// quest that the slot holds now, not the one that it replaced, which the claims before it were of. They are paid once.
TEST_F(KeptOnTheDevice, ClaimsKeptBetweenAnotherDevicesReplacementAndOneKeptInTheSameSlotArePaidOnce) {
    EntityRefId before;
    ASSERT_NO_FATAL_FAILURE(ReplaceAfterClaimsOverAnotherDevicesReplacement(before));
    ExpectTheQuestsToStandAtLaterStarts();
}

// As before, and on the next day another device replaces the quest that the kept replacement drew: the changes keep
// nothing of it, but it came after that replacement, which the slot goes back to the quest before. The claims are paid
// once, and the slot holds the quest that the backend holds.
TEST_F(KeptOnTheDevice, ClaimsKeptBeforeAReplacementOfTheSameSlotThatAnotherDevicesReplacementFollowedArePaidOnce) {
    const auto questsOf = [](const GameState& of) { return Testing::DailyFigures::Of(of).quests; };
    EntityRefId before;
    int64_t gems = 0;
    ASSERT_NO_FATAL_FAILURE(ReplaceOverClaimsAndHaveAnotherDeviceReplaceAfter(before, gems));
    EXPECT_EQ(questsOf(*state), questsOf(*served));
    EXPECT_EQ(Count("gems"), gems);
    EXPECT_THAT(progress->Due(), testing::IsEmpty());
    ExpectTheQuestsToStandAtLaterStarts();
}

// As before, and days played after it, so that a later start folds the first day's claims: the claim kept first in the
// slot is then of the quest noted first, which the second day drew there again, and not of the quest that another
// device's replacement left there. The claims stay paid once, and the slot holds the backend's quest, at every later
// start.
TEST_F(KeptOnTheDevice, ClaimsKeptBeforeAReplacementOfTheSameSlotThatAnotherDevicesReplacementFollowedStandOnceFolded) {
    const auto claimedInTheSlot = [&] {
        std::vector<std::string> claimed;
        for (const std::string& line : KeptLines()) {
            const auto change = json->Decode<DeviceChange>(line.substr(line.find(' ') + 1));
            if (change.command == "QuestsClaimDailyQuestReward" && change.amount == 1) claimed.push_back(change.record);
        }
        return claimed;
    };
    EntityRefId before;
    int64_t gems = 0;
    ASSERT_NO_FATAL_FAILURE(ReplaceOverClaimsAndHaveAnotherDeviceReplaceAfter(before, gems));
    const EntityRefId held = served->quests.activeQuests.at(1)->questId;
    ASSERT_EQ(state->quests.activeQuests.at(1)->questId, held);
    ASSERT_THAT(claimedInTheSlot(), testing::ElementsAre(before.ToString(), Not(before.ToString())));
    // As many as leave the second day's claims whole.
    for (int game = 0; game < DeviceProgress::WholeDays - 3; ++game) PlayDay();
    ExpectTheQuestsToStandAtLaterStarts();
    ASSERT_THAT(claimedInTheSlot(), testing::ElementsAre(Not(before.ToString()))) << "the first day's claim is folded";
    EXPECT_EQ(state->quests.activeQuests.at(1)->questId, held);
    EXPECT_EQ(Count("gems"), gems);
}

// As before, and the player claims the quest that the kept replacement drew, on its day, before another device
// replaces it on the next day, drawing another quest or the one that the player replaced: the claim is of the
// replacement's day, and it is paid once. The player's next day is handed out over the backend's quest, which stays in
// its slot and which no other slot draws, at any instant.
class AClaimOfTheQuestThatAKeptReplacementDrew : public KeptOnTheDevice,
                                                 public testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(AClaimOfTheQuestThatAKeptReplacementDrew, StandsOverAnotherDevicesReplacementOfItTheNextDay) {
    const auto [minutes, isBeforeDrawnBack] = GetParam();
    EntityRefId before;
    ASSERT_NO_FATAL_FAILURE(ReplaceAfterClaimsOverAnotherDevicesReplacement(before));
    const EntityRefId drawn = state->quests.activeQuests.at(1)->questId;
    for (int game = 0; game < 3; ++game) PlayDay();
    ASSERT_THAT(ClaimQuests(), testing::Contains(1));
    ASSERT_TRUE(state->quests.activeQuests.at(1)->isRewardClaimed);
    const int64_t gems = Count("gems");
    ASSERT_NO_FATAL_FAILURE(StartAfterAnotherDeviceReplacesTheNextDay(
        before, drawn, Base::TimeSpan::FromMinutes(minutes), isBeforeDrawnBack));
    EXPECT_EQ(state->quests.activeQuests.at(1)->questId, served->quests.activeQuests.at(1)->questId);
    const std::vector<std::string> quests = QuestIdsOf(*state);
    EXPECT_EQ(std::set<std::string>(quests.begin(), quests.end()).size(), quests.size())
        << testing::PrintToString(quests);
    EXPECT_EQ(Count("gems"), gems);
    EXPECT_THAT(progress->Due(), testing::IsEmpty());
    ExpectTheQuestsToStandAtLaterStarts();
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, AClaimOfTheQuestThatAKeptReplacementDrew,
                         testing::Combine(testing::Values(60, 81, 95, 109, 130), testing::Bool()),
                         [](const auto& info) {
                             return Base::Format("{0}MinutesLater{1}", std::get<0>(info.param),
                                                 std::get<1>(info.param) ? "DrawingTheReplacedOneBack" : "");
                         });

// A clock set back begins a session at the very instant at which an earlier one began, after another device's
// replacement on the backend. It is another session: the days played in it count towards the quests that it found, and
// the times that the earlier one stamped later were brought back to its start, which the tips count from.
TEST_F(KeptOnTheDevice, ASessionBegunAtTheInstantOfAnEarlierOneIsPlayedAsItsOwn) {
    const auto played = [&] { return Progress() + Testing::DailyFigures::Of(*state).quests; };
    BeginGame();
    const Base::DateTime begun = Base::UtcNow();
    Start();
    PlayDay();
    Pass(Base::TimeSpan::FromHours(3));
    CollectTips();
    OnBackend([](IPlayRules& backend) { backend.quests().ReplaceQuest(1); });
    SetTime(begun);
    Start();
    ASSERT_EQ(QuestIdsOf(*state), QuestIdsOf(*served));
    Pass(Base::TimeSpan::FromHours(1));
    for (int game = 0; game < 2; ++game) PlayDay();
    CollectTips();
    ASSERT_GT(state->quests.activeQuests.at(1)->questProgress, 0);
    const std::string made = played();
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(played(), made) << "start " << start;
    }
    EXPECT_THAT(progress->Due(), testing::IsEmpty());
}

// Days folded into one began at the start of the first of their sessions: where a session by a clock ahead wrote its
// quest day before them, the quests that they left, claims among them, stand, and the claims that came after them are
// paid once, at every later start.
TEST_F(KeptOnTheDevice, QuestsLeftByDaysFoldedAfterASessionByAClockAheadStandWithTheClaimsAfterThem) {
    BeginGame();
    Start();
    PlayDay();
    Pass(Base::TimeSpan::FromHours(1));
    serverAhead = Base::TimeSpan::FromDays(90);
    Start();
    PlayDay();
    // Which is never folded, and ends the days before it.
    UpgradeDecor("lantern");
    serverAhead = {};
    // Each claim pays a gem, and nothing else does.
    int64_t gems = Count("gems");
    for (int day = 0; day < DeviceProgress::WholeDays; ++day) {
        Pass(ADay);
        Start();
        // Days lost, which are folded, whatever mission they play.
        for (int game = 0; game < 3; ++game) PlayDay(false);
        ASSERT_NO_FATAL_FAILURE(ClaimAndStartAgain(gems, day));
    }
    EXPECT_THAT(KeptText(), HasSubstr("\"FoldedDays\""));
}

/// What the first sessions of days that are folded into one with later ones found: a backend that held no quests, so
/// that the game handed out its own, until it handed out its own; or a server's clock months behind, at two of them.
enum class FoldedOver { QuestsHandedOutLater, AClockBehind };

class DaysFoldedOverSessions : public KeptOnTheDevice, public testing::WithParamInterface<FoldedOver> {};

// One day played a day, so that a quest takes several to finish, and the quests claimed: what each session handed out
// in place of those claimed stands, with what the days folded made of it, and the claims that they finished are paid
// once, at every later start.
TEST_P(DaysFoldedOverSessions, KeepTheQuestsThatTheyLeftWithTheirProgressAndTheClaimsAfterThem) {
    const bool isBehind = GetParam() == FoldedOver::AClockBehind;
    if (isBehind) BeginGame();
    Start();
    if (!isBehind) {
        ASSERT_TRUE(served->quests.activeQuests.empty());
        // Days lost, which are folded, whatever mission they play.
        PlayDay(false);
        Pass(ADay);
        // By the rules of a command that it takes.
        OnBackend([](IPlayRules&) {});
        ASSERT_FALSE(served->quests.activeQuests.empty());
    }
    int64_t gems = Count("gems");
    for (int day = 0; day < DeviceProgress::WholeDays + 8; ++day) {
        Pass(ADay);
        serverAhead = isBehind && (day == 3 || day == 4) ? -Base::TimeSpan::FromDays(200) : Base::TimeSpan();
        Start();
        PlayDay(false);
        ASSERT_NO_FATAL_FAILURE(ClaimAndStartAgain(gems, day));
    }
    EXPECT_THAT(KeptText(), HasSubstr("\"FoldedDays\""));
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, DaysFoldedOverSessions,
                         testing::Values(FoldedOver::QuestsHandedOutLater, FoldedOver::AClockBehind),
                         [](const testing::TestParamInfo<FoldedOver>& info) {
                             return info.param == FoldedOver::AClockBehind ? "AClockBehind" : "QuestsHandedOutLater";
                         });

/// Whether the server hands out new quests each day, or its state never moves.
class YearsOfDailyPlay : public KeptOnTheDevice, public testing::WithParamInterface<bool> {};

TEST_P(YearsOfDailyPlay, AreFoldedWithoutLosingAnything) {
    const bool isRolled = GetParam();
    const auto questsOf = [](const GameState& played) {
        std::string quests;
        for (const auto& slot : played.quests.activeQuests)
            quests += Base::Format("{0} {1}, ", slot->questId.ToString(), slot->questProgress);
        return quests;
    };
    Start();
    size_t halfway = 0;
    for (int day = 0; day < 150; ++day) {
        if (day == 75) halfway = KeptLines().size();
        PlayDay(day % 3 != 2, 100 + day);
        if (day % 50 == 10) UpgradeDecor(day < 50 ? "lantern" : "oven");
        if (day % 4 == 0) CollectTips();
        if (day % 5 == 1) GivePoints("miller", 2);
        if (day % 2 == 0) CollectIncome();
        if (isRolled) ClaimQuests();
        // The days count towards the quests that the server still gives.
        const auto progressOf = [&] { return Progress() + (isRolled ? "" : questsOf(*state)); };
        const std::string made = progressOf();
        Pass(ADay);
        if (isRolled) RollQuests();
        Start();
        ASSERT_EQ(progressOf(), made) << "day " << day;
    }
    const size_t bytes = KeptText().size();
    // The newest days claim their quests too, each with the day at which the server held its quest unclaimed.
    EXPECT_LT(bytes, 88u << 10);
    // Those of the newest days, whole, and some folds between the changes that may not be folded.
    EXPECT_LT(KeptLines().size(), 8u * DeviceProgress::WholeDays);
    EXPECT_LE(KeptLines().size(), halfway + 4) << "the file does not grow with the days";
    EXPECT_NE(KeptText().find("\"FoldedDays\""), std::string::npos);
    EXPECT_EQ(state->playerGameplay.matchNum, 150);
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, YearsOfDailyPlay, testing::Bool(), [](const auto& info) {
    return info.param ? "AgainstAServerThatHandsOutNewQuestsDaily" : "AgainstAServerWhoseStateNeverMoves";
});

// The game's rules live from the session's start: quests finished in a session begun before midnight and claimed after
// it are claimed on their day, and at the next day's start make way for new ones, as any claimed quest does.
TEST_F(KeptOnTheDevice, QuestsClaimedAfterMidnightInASessionBegunBeforeItStayClaimed) {
    SetTime(Base::DateTime(2024, 1, 15, 21, 0, 0));
    Start();
    for (int day = 0; day < 3; ++day) PlayDay();
    SetTime(Base::DateTime(2024, 1, 16, 0, 30, 0));
    const std::vector<int> claimed = ClaimQuests();
    ASSERT_FALSE(claimed.empty());
    const auto unclaimed = [&] {
        std::string finished;
        for (const auto& slot : state->quests.activeQuests) {
            if (!slot->isRewardClaimed && rules->quests().CanClaimRewardForDailyQuest(slot->slotIndex) ==
                                              CanClaimRewardForDailyQuestCheckFlags::NoError)
                finished += Base::Format("{0} ", slot->questId.ToString());
        }
        return finished;
    };
    const int64_t gems = Count("gems");
    Pass(Base::TimeSpan::FromHours(12));
    Start();
    EXPECT_EQ(unclaimed(), "") << "a claimed quest is claimable again";
    EXPECT_EQ(Count("gems"), gems);
}

/// Whether the device remembers a purchase, which a start gives the state again.
class TheQuestsThatAStartHandsOutForThoseClaimed : public KeptOnTheDevice, public testing::WithParamInterface<bool> {};

// A start at a new day hands out new quests in place of those claimed, drawn at its now: a later start shows them,
// though its session kept nothing, at a later hour and by a clock that is behind.
TEST_P(TheQuestsThatAStartHandsOutForThoseClaimed, AreThoseOfEveryLaterStart) {
    const auto questsOf = [&] { return Testing::DailyFigures::Of(*state).quests; };
    Start();
    if (GetParam()) Buy("t-1");
    for (int day = 0; day < 3; ++day) PlayDay();
    ASSERT_FALSE(ClaimQuests().empty());
    const std::string claimed = questsOf();
    Pass(ADay);
    Start();
    const std::string handedOut = questsOf();
    ASSERT_NE(handedOut, claimed);
    for (const Base::TimeSpan ahead : {Base::TimeSpan(), -Base::TimeSpan::FromDays(30)}) {
        Pass(Base::TimeSpan::FromHours(3));
        serverAhead = ahead;
        Start();
        EXPECT_EQ(questsOf(), handedOut) << "the server " << ahead.ToString() << " ahead";
    }
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, TheQuestsThatAStartHandsOutForThoseClaimed, testing::Bool(),
                         [](const auto& info) { return info.param ? "WithAPurchaseRemembered" : "WithNone"; });

TEST_F(KeptOnTheDevice, QuestsThatTheGameHandsOutAfterABackendsDayWrittenByAClockAheadCountTheDaysPlayedOnThem) {
    const auto questsOf = [&] { return Testing::DailyFigures::Of(*state).quests; };
    // The backend hands out its quests by a clock three weeks ahead, and its day stays there.
    serverAhead = Base::TimeSpan::FromDays(21);
    RollQuests();
    Start();
    serverAhead = {};
    Pass(ADay);
    Start();
    for (int day = 0; day < 3; ++day) PlayDay();
    ASSERT_FALSE(ClaimQuests().empty());
    // The game hands out new ones for those claimed, at its own new day, before the backend's.
    Pass(ADay);
    Start();
    PlayDay();
    const std::string played = questsOf();
    Pass(Base::TimeSpan::FromHours(3));
    Start();
    EXPECT_EQ(questsOf(), played) << "the day played on the game's new quests lost its progress";
}

/// Whether the backend hands out quests, or none, so that the game draws them at the backend's day.
class QuestsOfABackendsDaysWrittenAhead : public KeptOnTheDevice, public testing::WithParamInterface<bool> {};

// The backend's days written by clocks ahead, the later holding the same quests: a day played on them counts, and on
// the same quests, at a start by a right clock or one behind too, which brings the backend's day back to its now,
// before the day that the day played noted.
TEST_P(QuestsOfABackendsDaysWrittenAhead, CountADayPlayedOnThemAtAStartByARightClockOrOneBehind) {
    const auto questsOf = [&] { return Testing::DailyFigures::Of(*state).quests; };
    if (GetParam()) BeginGame();
    serverAhead = Base::TimeSpan::FromDays(30);
    RollQuests();
    serverAhead = {};
    Start();
    const std::string before = questsOf();
    PlayDay();
    const std::string played = questsOf();
    ASSERT_NE(played, before) << "no quest counts a won day";
    for (const int ahead : {60, 0, -30}) {
        SCOPED_TRACE(ahead);
        Pass(Base::TimeSpan::FromHours(1));
        serverAhead = Base::TimeSpan::FromDays(ahead);
        if (ahead > 0) RollQuests();
        Start();
        EXPECT_EQ(questsOf(), played);
        EXPECT_TRUE(progress->Due().empty());
    }
}

INSTANTIATE_TEST_SUITE_P(HandedOutAndDrawn, QuestsOfABackendsDaysWrittenAhead, testing::Bool());

// The backend's day written by a clock ahead, then moved back by a right one, and on, each holding the same quests:
// the days played on them count at every later day of the backend's, those noted at the earlier right day among them.
TEST_F(KeptOnTheDevice, DaysPlayedOnTheQuestsOfABackendsDayWrittenAheadAndMovedBackSinceCountAtItsLaterDays) {
    const auto questsOf = [&] { return Testing::DailyFigures::Of(*state).quests; };
    BeginGame();
    serverAhead = Base::TimeSpan::FromDays(30);
    RollQuests();
    serverAhead = {};
    Start();
    PlayDay();
    Pass(ADay);
    RollQuests();
    Start();
    PlayDay();
    const std::string played = questsOf();
    for (int day = 0; day < 2; ++day) {
        SCOPED_TRACE(day);
        Pass(ADay);
        RollQuests();
        Start();
        EXPECT_EQ(questsOf(), played);
        EXPECT_TRUE(progress->Due().empty());
    }
}

// A day that a session begun the day before played after midnight, before the backend's first command of the new day,
// which hands out its quests: it counts towards them, and alike at every later start.
TEST_F(KeptOnTheDevice, ADayPlayedAfterMidnightBeforeTheBackendsNewQuestsCountsAlikeAtEveryLaterStart) {
    const auto questsOf = [&] { return Testing::DailyFigures::Of(*state).quests; };
    Start();
    PlayDay();
    SetTime(Base::DateTime(2024, 1, 16, 23, 0, 0));
    Start();
    PlayDay();
    SetTime(Base::DateTime(2024, 1, 17, 0, 30, 0));
    PlayDay();
    ASSERT_TRUE(ExchangeForCoins(100));
    std::vector<std::string> starts;
    for (const int hours : {12, 3}) {
        Pass(Base::TimeSpan::FromHours(hours));
        Start();
        starts.push_back(questsOf());
    }
    EXPECT_EQ(starts[1], starts[0]) << "the second start weighs the day after midnight otherwise";
}

/// The quests, claims and progress, with the rest that the player has, at three later starts, an hour, half a day and a
/// day apart.
std::vector<std::string> LaterStarts(Testing::KeptPlayer& player) {
    std::vector<std::string> starts;
    for (const int hours : {1, 12, 24}) {
        player.Pass(Base::TimeSpan::FromHours(hours));
        player.Start();
        const Testing::DailyFigures figures = Testing::DailyFigures::Of(*player.state);
        starts.push_back(figures.quests + figures.text);
    }
    return starts;
}

/// What a session begun the day before makes after midnight: it claims the quests; or it claims them before, and plays
/// a day after it, or only exchanges what the backend takes, whose rules then hand out the new day's quests.
enum class AfterMidnightIt { Claims, PlaysADay, Exchanges };

class AfterMidnight : public testing::TestWithParam<AfterMidnightIt> {};

// The backend hands out a new day's quests at its first command after midnight, in place of those claimed, though the
// game shows the day's quests until its next start: that start shows the quests, claims and progress that the same
// play shows offline.
TEST_P(AfterMidnight, TheQuestsOfASessionBegunTheDayBeforeAreThoseOfTheSamePlayOffline) {
    const bool isClaimedAfter = GetParam() == AfterMidnightIt::Claims;
    // One player at a time, as each drives the loop.
    const auto play = [&](bool isOffline) {
        Testing::KeptPlayer player;
        player.isOffline = isOffline;
        player.SetTime(Base::DateTime(2024, 1, 15, 23, 0, 0));
        if (!player.isOffline) player.BeginGame();
        player.Start();
        for (int day = 0; day < 3; ++day) player.PlayDay();
        if (!isClaimedAfter) EXPECT_FALSE(player.ClaimQuests().empty());
        player.SetTime(Base::DateTime(2024, 1, 16, 0, 30, 0));
        if (GetParam() == AfterMidnightIt::Exchanges) {
            EXPECT_TRUE(player.ExchangeForCoins(100));
        } else {
            player.PlayDay();
        }
        if (isClaimedAfter) EXPECT_FALSE(player.ClaimQuests().empty());
        return LaterStarts(player);
    };
    const std::vector<std::string> online = play(false);
    EXPECT_EQ(online, play(true));
}

INSTANTIATE_TEST_SUITE_P(ClaimedAfterAndBefore, AfterMidnight,
                         testing::Values(AfterMidnightIt::Claims, AfterMidnightIt::PlaysADay,
                                         AfterMidnightIt::Exchanges));

/// How far the device's clock runs from the server's, which the game's follows.
class AfterMidnightByADeviceClock : public testing::TestWithParam<int> {};

// The backend hands out the new day's quests by its own day: a device whose clock runs a year ahead or behind shows the
// quests, claims and progress of the same play by a right one.
TEST_P(AfterMidnightByADeviceClock, TheQuestsAreThoseOfTheSamePlayByARightOne) {
    const auto play = [](int days) {
        const Base::TimeSpan off = Base::TimeSpan::FromDays(days);
        Testing::KeptPlayer player;
        player.SetTime(Base::DateTime(2024, 1, 15, 23, 0, 0) + off);
        player.serverAhead = -off;
        player.BeginGame();
        player.Start();
        for (int day = 0; day < 3; ++day) player.PlayDay();
        EXPECT_FALSE(player.ClaimQuests().empty());
        player.SetTime(Base::DateTime(2024, 1, 16, 0, 30, 0) + off);
        EXPECT_TRUE(player.ExchangeForCoins(100));
        return LaterStarts(player);
    };
    EXPECT_EQ(play(GetParam()), play(0));
}

INSTANTIATE_TEST_SUITE_P(AheadAndBehind, AfterMidnightByADeviceClock, testing::Values(365, -365));

/// How the backend answers the command after midnight, and whether the days before it took time, which the device
/// counts out of the time played as it sends the command.
class AfterMidnightARefusedCommand : public testing::TestWithParam<std::tuple<Testing::KeptPlayer::Answer, bool>> {};

// A command that the backend refused after midnight, or never answered, made no rules of its, nor counted the time
// played up to it: the new day's quests are those of the same play without it, which the next command that the backend
// takes hands out, and the time played is counted once.
TEST_P(AfterMidnightARefusedCommand, HandsOutNoQuests) {
    const auto [answer, isTimed] = GetParam();
    const auto play = [&](bool isSent) {
        Testing::KeptPlayer player;
        player.SetTime(Base::DateTime(2024, 1, 15, 23, 0, 0));
        player.BeginGame();
        player.Start();
        for (int day = 0; day < 3; ++day) {
            player.PlayDay();
            if (isTimed) player.Pass(Base::TimeSpan::FromMinutes(5));
        }
        EXPECT_FALSE(player.ClaimQuests().empty());
        player.SetTime(Base::DateTime(2024, 1, 16, 0, 30, 0));
        player.answers = [&] { return answer; };
        if (isSent) EXPECT_FALSE(player.ExchangeForCoins(100));
        // However long its attempts took.
        player.SetTime(Base::DateTime(2024, 1, 16, 1, 0, 0));
        player.answers = nullptr;
        EXPECT_TRUE(player.ExchangeForCoins(100));
        player.Pass(Base::TimeSpan::FromHours(1));
        player.Start();
        const Testing::DailyFigures figures = Testing::DailyFigures::Of(*player.state);
        return Base::Format("{0}played {1}", figures.quests, figures.timePlayed);
    };
    const std::string refused = play(true);
    EXPECT_EQ(refused, play(false));
}

INSTANTIATE_TEST_SUITE_P(RefusedOrNeverAnswered, AfterMidnightARefusedCommand,
                         testing::Combine(testing::Values(Testing::KeptPlayer::Answer::Refuses,
                                                          Testing::KeptPlayer::Answer::Loses),
                                          testing::Bool()));

// The instant at which the backend's rules handed out a new day's quests adds something only over claims that the
// device keeps: with none kept before it, as against a backend that takes them all, it stays no longer than a start.
TEST_F(KeptOnTheDevice, TheInstantOfANewQuestDayGoesWhereNothingIsKeptBeforeIt) {
    Start();
    const std::string before = Progress();
    progress->Keep(KeptCommands::NewQuestDay, {.time = Base::UtcNow(), .started = Base::UtcNow()});
    ASSERT_THAT(KeptText(), HasSubstr("NewQuestDay"));
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromMinutes(5));
        Start();
        EXPECT_THAT(KeptText(), Not(HasSubstr("NewQuestDay"))) << "start " << start;
        EXPECT_EQ(Progress(), before);
    }
}

// What the device noted beside the player's changes of a game that the backend has since replaced is none of the
// things that the player did, of which the player is told.
TEST_F(KeptOnTheDevice, NotesOfAGameReplacedSinceAreNotToldAmongWhatThePlayerDid) {
    Start();
    progress->Keep(KeptCommands::NewQuestDay, {.time = Base::UtcNow(), .started = Base::UtcNow()});
    PlayDay();
    for (const KeptCommand* note : {&KeptCommands::SessionStart, &KeptCommands::PlayedOnTheBackend})
        progress->Keep(*note, {.time = Base::UtcNow(), .started = Base::UtcNow()});
    ASSERT_EQ(KeptLines().size(), 5u);
    Pass(ADay);
    served->creationTime = served->creationTime + ADay;
    Start();
    EXPECT_THAT(progress->Due(), testing::ElementsAre(testing::Field(&DeviceNotice::count, 2)));
    EXPECT_TRUE(KeptLines().empty());
}

TEST_F(KeptOnTheDevice, AChangeIsAddedAtTheEndOfTheFileWhichIsNotWrittenAnew) {
    Start();
    PlayDay();
    // A second name of each file, which a file written anew and put in its place would leave with the old content.
    const auto secondNameOf = [](const std::filesystem::path& path) {
        const std::filesystem::path name = path.string() + ".second";
        std::filesystem::create_hard_link(path, name);
        return name;
    };
    const std::filesystem::path file = secondNameOf(KeptFile()), previous = secondNameOf(progress->PreviousPath());
    const std::string kept = KeptText();
    UpgradeDecor("oven");
    PlayDay(false);
    EXPECT_EQ(Base::File::ReadAllText(file), KeptText());
    EXPECT_EQ(Base::File::ReadAllText(previous), Base::File::ReadAllText(progress->PreviousPath()))
        << "nor is the version before it";
    std::filesystem::remove(file);
    std::filesystem::remove(previous);
    EXPECT_TRUE(KeptText().starts_with(kept));
    // The version before it is the file but for its last line.
    const std::vector<std::string> lines = KeptLines();
    std::string before;
    for (size_t line = 0; line + 1 < lines.size(); ++line) before += lines[line] + "\n";
    EXPECT_EQ(Base::File::ReadAllText(progress->PreviousPath()), before);
    Start();
    EXPECT_EQ(state->decors.GetValueOrDefault("oven", 0), 1);
    EXPECT_EQ(state->playerGameplay.totalLoseCount, 1);
}

class ALineMovedAmongOlderChanges : public KeptOnTheDevice, public testing::WithParamInterface<bool> {};

TEST_P(ALineMovedAmongOlderChanges, IsPutBackAndTheChangesGoOnInTheOrderKept) {
    Start();
    PlayDay();
    PlayDay(false);
    UpgradeDecor("oven");
    const std::vector<std::string> lines = KeptLines();
    ASSERT_GE(lines.size(), 5u);
    // The version before it an older one that the digests name, and a change after that one copied into it, or two
    // after it swapped.
    Base::File::WriteAllText(progress->PreviousPath(), lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n");
    std::vector<std::string> damaged = lines;
    if (GetParam()) {
        damaged.insert(damaged.begin() + 2, lines[4]);
    } else {
        std::swap(damaged[3], damaged[4]);
    }
    Base::File::WriteAllText(KeptFile(), Base::Join("\n", damaged) + "\n");
    Start();
    EXPECT_EQ(KeptLines(), lines) << "the version that the digests name goes on, in its order";
    EXPECT_TRUE(progress->Due().empty()) << "nothing is lost";
    EXPECT_EQ(state->decors.GetValueOrDefault("oven", 0), 1);
    EXPECT_EQ(state->playerGameplay.totalLoseCount, 1);
}

INSTANTIATE_TEST_SUITE_P(CopiedOrSwapped, ALineMovedAmongOlderChanges, testing::Bool());

// A start writes the file anew, in the form of this version, and ends before the file holds it: here, as another writer
// holds the file while the digests that were there are none to put back. What the file holds goes on, all of it.
TEST_F(KeptOnTheDevice, AStartThatEndsBeforeTheFileWrittenAnewIsInPlaceLosesNothingAndTellsNothing) {
    Start();
    PlayDay();
    UpgradeDecor("oven");
    const std::string made = Progress();
    // As an earlier version wrote it: without digests, of the file or of its lines.
    std::string older;
    for (const std::string& line : KeptLines()) older += line.substr(line.find(' ') + 1) + "\n";
    Base::File::WriteAllText(KeptFile(), older);
    Base::File::Delete(DigestedFile::DigestPathOf(KeptFile()));
    {
        auto other = Qev::SaveFileUtility::SaveFile::Create(KeptFile());
        Start();
    }
    ASSERT_EQ(Base::File::ReadAllText(KeptFile()), older) << "the file is not written anew";
    Start();
    EXPECT_EQ(Progress(), made);
    EXPECT_EQ(progress->Due(), std::vector<DeviceNotice>());
}

/// The change of a day, as the game keeps it.
std::string DayOf(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        if (line.find("\"ApplyEndGameResults\"") != std::string::npos) return line.substr(line.find(' ') + 1);
    }
    return "";
}

/// A line of the file, which vouches for the change with its digest.
std::string LineOf(const std::string& change) { return Base::Md5Hex(change) + " " + change + "\n"; }

// Earlier versions wrote every field of a change, those that it does not use as null or empty, which this one leaves
// out: their lines read as they were, digests and all, and nothing is told.
TEST_F(KeptOnTheDevice, LinesThatAnEarlierVersionWroteWithEveryFieldReadWhole) {
    Start();
    PlayDay();
    UpgradeDecor("oven");
    CollectTips();
    const std::string made = Progress();
    std::string older;
    for (const std::string& line : KeptLines()) {
        ASSERT_THAT(line, Not(HasSubstr(":null")));
        older += LineOf(json->Encode(json->Decode<DeviceChange>(line.substr(line.find(' ') + 1))));
    }
    ASSERT_THAT(older, HasSubstr("\"seenClaimed\":null"));
    DigestedFile(KeptFile(), DeviceProgress::MaxFileBytes).Write(older, std::nullopt);
    Start();
    EXPECT_EQ(Progress(), made);
    EXPECT_EQ(progress->Due(), std::vector<DeviceNotice>());
    PlayDay();
    const std::string later = Progress();
    Start();
    EXPECT_EQ(Progress(), later);
    EXPECT_EQ(progress->Due(), std::vector<DeviceNotice>());
}

/// Starts with gems that days folded long ago earned on the device, of which the backend knows nothing: the exchanges
/// and lives that they pay for are kept on the device too.
void KeepEarnedGems(Testing::KeptPlayer& player, int64_t gems) {
    player.served->persistent.At("gems").count = 0;
    player.Start();
    const DeviceChange days{.command = "FoldedDays",
                            .time = Base::UtcNow(),
                            .begun = player.served->creationTime,
                            .days = std::make_shared<FoldedDays>(FoldedDays{.takings = {{"gems", gems}}})};
    DigestedFile(player.KeptFile(), DeviceProgress::MaxFileBytes)
        .Write(LineOf(player.json->Encode(days)), std::nullopt);
    player.Start();
}

TEST_F(KeptOnTheDevice, FoldedDaysAddExactlyWhatTheirDaysAddedOneByOneConsumablesAmongThem) {
    std::mt19937_64 random(11);
    const auto between = [&](int low, int high) { return std::uniform_int_distribution(low, high)(random); };
    KeepEarnedGems(*this, 500);
    // Days kept without a start between, so that the next start plays each on its own before it folds them. Only the
    // oldest use cookies, now and then, so that the stock is what the folded days left it at.
    for (int day = 0; day < 3 * DeviceProgress::WholeDays; ++day) {
        const bool isCookieUsed = day < DeviceProgress::WholeDays && between(0, 2) == 0;
        PlayDay(between(0, 2) == 0, between(0, 300), between(-3, 3),
                isCookieUsed ? std::optional(between(0, 5)) : std::nullopt);
        if (between(0, 2) == 0) ExchangeForCoins(100);
        if (between(0, 2) == 0) PurchaseLife();
        Pass(Base::TimeSpan::FromHours(between(1, 20)));
    }
    const size_t unfolded = KeptLines().size();
    Start();
    const std::string oneByOne = Progress() + Lives();
    ASSERT_LT(KeptLines().size(), unfolded / 2) << "the oldest days are folded";
    Start();
    EXPECT_EQ(Progress() + Lives(), oneByOne);
}

TEST_F(KeptOnTheDevice, ExchangesLivesAndStorePurchasesPaidDailyOnTheDeviceAreFoldedSoTheFileDoesNotGrow) {
    KeepEarnedGems(*this, 4000);
    size_t halfway = 0;
    for (int day = 0; day < 80; ++day) {
        if (day == 40) halfway = KeptLines().size();
        PlayDay(day % 3 != 2);
        ExchangeForCoins(100);
        PurchaseLife();
        BuyInStore();
        const std::string made = Progress() + Lives();
        Pass(ADay);
        Start();
        ASSERT_EQ(Progress() + Lives(), made) << "day " << day;
    }
    EXPECT_LE(KeptLines().size(), halfway + 4) << "the file does not grow with the days";
}

TEST_F(KeptOnTheDevice, DaysFoldedOnTheDayThatIsPlayedCountTowardsItsMatchesAndItsDoublings) {
    Start();
    // More days in an afternoon than are kept whole, the takings of some doubled.
    for (int day = 0; day < DeviceProgress::WholeDays + 5; ++day) {
        PlayDay();
        if (day % 3 == 0) DoubleTakings();
        Pass(Base::TimeSpan::FromMinutes(20));
    }
    const auto figures = [&] {
        return Base::Format("{0}{1}matches of the day {2}\ndoublings {3} {4}\n", Progress(), Lives(),
                            state->matchRewards.receivedRewards, json->Encode(state->persistent.At("doublings")),
                            json->Encode(state->dailyItems));
    };
    const std::string played = figures();
    ASSERT_THAT(played, HasSubstr(Base::Format("matches of the day {0}", DeviceProgress::WholeDays + 5)));
    const size_t unfolded = KeptLines().size();
    for (int start = 0; start < 2; ++start) {
        Start();
        EXPECT_EQ(figures(), played) << "start " << start;
    }
    EXPECT_LT(KeptLines().size(), unfolded) << "the oldest days are folded";
}

/// A large kept file, of which some lines the version that its digests name already holds twice, and a line copied
/// into its middle.
struct CopiedInALargeFile {
    const char* name;
    size_t linesHeldTwice;
};

void PrintTo(const CopiedInALargeFile& copied, std::ostream* out) { *out << copied.name; }

class ALineCopiedInALargeFile : public KeptOnTheDevice, public testing::WithParamInterface<CopiedInALargeFile> {};

// Where few copies are tried, the copy is dropped; else the version before it goes on with the newest line after it,
// which is the newest version.
TEST_P(ALineCopiedInALargeFile, IsDroppedAndNothingIsLost) {
    Start();
    UpgradeDecor("lantern");
    // Changes that wait for decor that the content lacks, which no start folds, far past what a folded file holds.
    const std::string upgrade = KeptLines().back().substr(33);
    std::string text;
    for (int decor = 0; text.size() <= 256 << 10; ++decor) {
        const std::string line = LineOf(Base::Replace(upgrade, "\"lantern\"", Base::Format("\"gone_{0}\"", decor)));
        text += line;
        if (static_cast<size_t>(decor) < GetParam().linesHeldTwice) text += line;
    }
    DigestedFile(KeptFile(), DeviceProgress::MaxFileBytes).Write(text, std::nullopt);
    Start();
    PlayDay();
    PlayDay();
    std::vector<std::string> lines = KeptLines();
    const std::string newest = lines.back();
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lines.size() / 2), newest);
    Base::File::WriteAllText(KeptFile(), Base::Join("\n", lines) + "\n");

    Start();
    EXPECT_EQ(state->playerGameplay.totalWinCount, 2);
    for (const DeviceNotice& notice : progress->Due())
        EXPECT_NE(notice.kind, DeviceNotice::Kind::SteppedBack) << "nothing is lost";
    const std::string kept = KeptText();
    EXPECT_EQ(kept.find(newest), kept.rfind(newest)) << "the copy is dropped";
    EXPECT_THAT(kept, HasSubstr(newest));
    Start();
    EXPECT_EQ(state->playerGameplay.totalWinCount, 2) << "nor at a later start";
}

INSTANTIATE_TEST_SUITE_P(
    KeptOnTheDevice, ALineCopiedInALargeFile,
    testing::Values(CopiedInALargeFile{"the only copy", 0},
                    // Each try weighs the whole file: the copy lies past the lines held twice that are tried first.
                    CopiedInALargeFile{"more copies than are tried", KeptFile::MovedLineTries}),
    [](const auto& info) { return Base::Replace(info.param.name, " ", "_"); });

TEST_F(KeptOnTheDevice, AFileOfTheLargestSizeThatIsReadWithALineCopiedGoesOnWhole) {
    Start();
    PlayDay();
    const std::string day = DayOf(KeptLines());
    ASSERT_FALSE(day.empty());
    std::vector<std::string> lines;
    size_t bytes = 0;
    const auto kept = [&](const std::string& name) { return LineOf(Base::Replace(day, "\"day-1\"", name)); };
    while (bytes + 4 * day.size() < DeviceProgress::MaxFileBytes) {
        lines.push_back(kept(Base::Format("\"kept-{0}\"", lines.size())));
        bytes += lines.back().size();
    }
    const std::string copied = lines[lines.size() / 3];
    // The last day's name fills the file, with the copy, to the byte.
    const size_t rest = DeviceProgress::MaxFileBytes - bytes - copied.size();
    lines.push_back(kept("\"kept-" + std::string(rest - kept("\"kept-\"").size(), 'x') + "\""));
    const std::string text = Base::Join("", lines);
    DigestedFile(KeptFile(), DeviceProgress::MaxFileBytes).Write(text, std::nullopt);
    // After the line that it copies, which is tried first.
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(lines.size() / 2), copied);
    const std::string damaged = Base::Join("", lines);
    ASSERT_EQ(damaged.size(), DeviceProgress::MaxFileBytes);
    Base::File::WriteAllText(KeptFile(), damaged);

    for (int start = 0; start < 2; ++start) {
        Start();
        EXPECT_EQ(state->playerGameplay.totalWinCount, static_cast<int>(lines.size()) - 1) << "start " << start;
        EXPECT_TRUE(progress->Due().empty()) << "nothing is lost, start " << start;
    }
    EXPECT_FALSE(Base::File::Exists(KeptFile().string() + ".unusable-1"));
}

// Earlier versions kept no count of the sessions begun at the instant of a change's: their lines play as they did.
TEST_F(KeptOnTheDevice, ChangesKeptByEarlierVersionsWithoutTheSessionsBegunAtTheirStartPlayAsTheyDid) {
    Start();
    PlayDay();
    UpgradeDecor("oven");
    const std::string made = Progress();
    std::string text;
    for (const std::string& line : KeptLines()) {
        const std::string change = line.substr(line.find(' ') + 1);
        ASSERT_THAT(change, HasSubstr(",\"startedAgain\":0"));
        text += LineOf(Base::Replace(change, ",\"startedAgain\":0", ""));
    }
    DigestedFile(KeptFile(), DeviceProgress::MaxFileBytes).Write(text, std::nullopt);
    Pass(Base::TimeSpan::FromMinutes(5));
    Start();
    EXPECT_EQ(Progress(), made);
    EXPECT_THAT(progress->Due(), testing::IsEmpty());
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
            text += LineOf(Base::Replace(day, "\"day-1\"", Base::Format("\"kept-{0}\"", ++days)));
        // As the game writes it, with the digest that vouches for it.
        DigestedFile(KeptFile(), DeviceProgress::MaxFileBytes).Write(text, std::nullopt);
        Start();
        EXPECT_EQ(state->playerGameplay.totalWinCount, days) << bytes << " bytes";
        EXPECT_FALSE(Base::File::Exists(KeptFile().string() + ".unusable-1")) << bytes << " bytes";
        if (bytes == DeviceProgress::MaxFileBytes) break;
    }
    // Changes that no start can fold, as those that wait for a decor that the content lacks, up to the largest: then
    // a day would take the file past what is read.
    UpgradeDecor("lantern");
    const std::string upgrade = KeptLines().back().substr(33);
    std::string text;
    for (int decor = 0; text.size() + 2 * upgrade.size() < DeviceProgress::MaxFileBytes; ++decor)
        text += LineOf(Base::Replace(upgrade, "\"lantern\"", Base::Format("\"gone_{0}\"", decor)));
    DigestedFile(KeptFile(), DeviceProgress::MaxFileBytes).Write(text, std::nullopt);
    Start();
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

TEST_F(KeptOnTheDevice, FoldedDaysWithADailyQuestThatTheServedContentLacksLayTheRestAndTheGameDrawsAnotherInItsSlot) {
    Start();
    // As days folded by a version whose content had another quest in the middle slot.
    auto quests = std::make_shared<FoldedQuests>(FoldedQuests{.day = state->quests.lastQuestsResetTime});
    for (const auto& slot : state->quests.activeQuests)
        quests->slots.push_back(std::make_shared<QuestSlotState>(*slot));
    ASSERT_EQ(quests->slots.size(), 3u);
    *quests->slots[0] = {
        .questId = quests->slots[0]->questId, .slotIndex = 0, .questProgress = 5, .isRewardClaimed = true};
    quests->slots[1]->questId = "gone_quest";
    quests->slots[2]->questProgress = 3;
    const DeviceChange days{.command = "FoldedDays",
                            .time = Base::UtcNow(),
                            .begun = served->creationTime,
                            .days = std::make_shared<FoldedDays>(
                                FoldedDays{.days = 2, .wins = 2, .takings = {{"coins", 300}}, .dailyQuests = quests})};
    const std::string kept = LineOf(json->Encode(days));
    DigestedFile(KeptFile(), DeviceProgress::MaxFileBytes).Write(kept, std::nullopt);
    const int64_t coins = Count("coins");
    Pass(Base::TimeSpan::FromHours(1));
    ASSERT_EQ(Testing::ErrorOf([&] { Start(); }), "no error");
    EXPECT_EQ(state->playerGameplay.totalWinCount, 2);
    EXPECT_EQ(Count("coins"), coins + 300);
    const auto& slots = state->quests.activeQuests;
    ASSERT_EQ(slots.size(), 3u);
    EXPECT_TRUE(slots[0]->isRewardClaimed);
    EXPECT_EQ(slots[2]->questProgress, 3);
    EXPECT_EQ(slots[1]->slotIndex, 1);
    EXPECT_TRUE(content->Find<DailyQuestRef>(slots[1]->questId)) << slots[1]->questId.ToString();
    EXPECT_TRUE(progress->Due().empty());
    EXPECT_THAT(KeptText(), HasSubstr(kept)) << "the days stay kept whole";
    const std::vector<std::string> drawn = QuestIdsOf(*state);
    Pass(Base::TimeSpan::FromHours(1));
    Start();
    EXPECT_EQ(QuestIdsOf(*state), drawn) << "the slot keeps the quest drawn there";
}

/// Whether the planted days are stamped at the end of the calendar themselves, or lay quests handed out then.
class DaysPlantedFurtherAheadThanAnyRuleCounts : public KeptOnTheDevice, public testing::WithParamInterface<bool> {};

// Whoever holds the file may plant a change in it, with its own digest: one that counts from further ahead than any
// rule counts waits as a refused one, and the rest plays.
TEST_P(DaysPlantedFurtherAheadThanAnyRuleCounts, WaitAndTheRestPlays) {
    Start();
    const Base::DateTime end(9999, 12, 31, 12, 0, 0);
    auto quests = std::make_shared<FoldedQuests>(FoldedQuests{.day = GetParam() ? end.date() : Base::UtcNow().date()});
    for (const auto& slot : state->quests.activeQuests)
        quests->slots.push_back(std::make_shared<QuestSlotState>(*slot));
    const DeviceChange days{.command = "FoldedDays",
                            .time = GetParam() ? Base::UtcNow() : end,
                            .begun = served->creationTime,
                            .days = std::make_shared<FoldedDays>(
                                FoldedDays{.days = 2, .wins = 2, .takings = {{"coins", 300}}, .dailyQuests = quests})};
    DigestedFile(KeptFile(), DeviceProgress::MaxFileBytes).Write(LineOf(json->Encode(days)), std::nullopt);
    ASSERT_EQ(Testing::ErrorOf([&] { Start(); }), "no error");
    PlayDay();
    const int64_t coins = Count("coins");
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        ASSERT_EQ(Testing::ErrorOf([&] { Start(); }), "no error") << "start " << start;
        EXPECT_EQ(state->playerGameplay.totalWinCount, 1) << "start " << start;
        EXPECT_EQ(Count("coins"), coins) << "start " << start;
        EXPECT_EQ(progress->Due(), (std::vector<DeviceNotice>{{.kind = DeviceNotice::Kind::Waiting,
                                                               .command = "FoldedDays",
                                                               .lidWhy = "LID_DEVICE_WHY_REFUSED"}}))
            << "start " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, DaysPlantedFurtherAheadThanAnyRuleCounts, testing::Bool(),
                         [](const auto& info) { return info.param ? "TheirQuests" : "TheirInstant"; });

TEST_F(KeptOnTheDevice, FoldedDaysWithACustomerThatTheServedContentLacksAddAllTheRestAndStayKeptWhole) {
    Start();
    const int64_t coins = Count("coins");
    const DeviceChange days{
        .command = "FoldedDays",
        .time = Base::UtcNow(),
        .begun = served->creationTime,
        .days = std::make_shared<FoldedDays>(FoldedDays{.days = 3,
                                                        .wins = 3,
                                                        .run = 3,
                                                        .takings = {{"coins", 300}},
                                                        .reputation = {{"gone_baker", 2}, {"miller", 1}}})};
    const std::string kept = LineOf(json->Encode(days));
    DigestedFile(KeptFile(), DeviceProgress::MaxFileBytes).Write(kept, std::nullopt);
    Start();
    EXPECT_EQ(state->playerGameplay.totalWinCount, 3);
    EXPECT_EQ(state->playerGameplay.winsInRow, 3);
    EXPECT_EQ(Count("coins"), coins + 300);
    EXPECT_EQ(state->customers.items.GetValueOrDefault("miller", {}).relationshipPoints, 1);
    EXPECT_TRUE(progress->Due().empty()) << "nothing that the player can see waits";
    EXPECT_EQ(KeptText(), kept) << "the customer's points come back with the customer";

    // Days that spent more than the server's copy has are refused whole, and make nothing.
    auto spent = days;
    spent.days = std::make_shared<FoldedDays>(*days.days);
    spent.days->takings = {{"gems", 1}, {"coins", -1'000'000}};
    DigestedFile(KeptFile(), DeviceProgress::MaxFileBytes).Write(LineOf(json->Encode(spent)), std::nullopt);
    Start();
    EXPECT_EQ(state->playerGameplay.totalWinCount, 0);
    EXPECT_EQ(Count("gems"), served->persistent.At("gems").count);
    EXPECT_EQ(progress->Due().size(), 1u);
}

/// A way that the kept file is damaged on the disk, the decor level that then goes on, and what the player is told.
struct Damage {
    const char* name;
    std::function<void(std::vector<std::string>& lines, std::filesystem::path file)> damage;
    int ovenLevel;
    std::vector<DeviceNotice::Kind> told;
};

void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class ADamagedKeptFile : public KeptOnTheDevice, public testing::WithParamInterface<Damage> {};

TEST_P(ADamagedKeptFile, KeepsEveryChangeThatCanBeTrustedAndTellsWhatIsLost) {
    Start();
    PlayDay();
    PlayDay(false);
    UpgradeDecor("oven");
    const std::string made = Progress();
    std::vector<std::string> lines = KeptLines();
    ASSERT_THAT(lines.back(), HasSubstr("\"UpgradeDecor\""));
    GetParam().damage(lines, KeptFile());
    if (!lines.empty()) Base::File::WriteAllText(KeptFile(), Base::Join("\n", lines) + "\n");

    Start();
    EXPECT_EQ(state->decors.GetValueOrDefault("oven", 0), GetParam().ovenLevel);
    EXPECT_EQ(state->playerGameplay.totalWinCount, 1) << "the days are kept";
    EXPECT_EQ(state->playerGameplay.totalLoseCount, 1);
    std::vector<DeviceNotice::Kind> told;
    for (const DeviceNotice& notice : progress->Due()) told.push_back(notice.kind);
    EXPECT_EQ(told, GetParam().told);
    for (const DeviceNotice& notice : progress->Due()) {
        // Where nothing of what was lost is left, nothing is kept aside.
        if (notice.count > 0)
            EXPECT_TRUE(Base::File::Exists(KeptFile().parent_path() / notice.file)) << "what is lost is kept";
    }
    if (GetParam().ovenLevel == 1) EXPECT_EQ(Progress(), made);

    // Read back as it was written, with nothing more to tell.
    for (const DeviceNotice& notice : progress->Due()) progress->Read(notice);
    const std::string after = Progress();
    Start();
    EXPECT_EQ(Progress(), after);
    EXPECT_TRUE(progress->Due().empty());
}

/// Changes a digit of the coins that a line holds, leaving its digest.
void RaiseTheTakings(std::string& line) { line = Base::Replace(line, "\"coins\":120", "\"coins\":10000120"); }
void RaiseTheLevel(std::string& line) { line = Base::Replace(line, "\"amount\":1", "\"amount\":9"); }
/// Gives the line the digest of what it now holds.
void Vouch(std::string& line) {
    const std::string change = line.substr(line.find(' ') + 1);
    line = Base::Md5Hex(change) + " " + change;
}
/// Whether the game, a change of its state seen nowhere in the progress compared.
const char* const Reminder = R"({"command":"RegisterReminderShow","time":1705320000000})";

/// The file and the version before it, with their digests, change places.
void SwapWithPrevious(std::vector<std::string>& lines, const std::filesystem::path& file) {
    const std::string previous = file.string() + ".previous";
    for (const std::string extension : {"", ".digest"}) {
        const std::string swap = file.string() + ".swap";
        std::filesystem::rename(file.string() + extension, swap);
        std::filesystem::rename(previous + extension, file.string() + extension);
        std::filesystem::rename(swap, previous + extension);
    }
    lines = Base::Split(Base::File::ReadAllText(file), "\n", Base::SplitOptions::RemoveEmptyEntries);
}

INSTANTIATE_TEST_SUITE_P(
    KeptOnTheDevice, ADamagedKeptFile,
    testing::Values(
        Damage{"a file cut by a byte",
               [](auto& lines, auto) { lines.back().pop_back(); },
               0,
               {DeviceNotice::Kind::SteppedBack}},
        Damage{"a file cut in the line before the last",
               [](auto& lines, auto) {
                   lines.pop_back();
                   lines.back().resize(lines.back().size() / 2);
               },
               0,
               {DeviceNotice::Kind::SteppedBack}},
        Damage{"a file emptied",
               [](auto& lines, auto file) {
                   lines.clear();
                   Base::File::WriteAllText(file, "");
               },
               0,
               {DeviceNotice::Kind::SteppedBack}},
        Damage{"a digit changed in an older change", [](auto& lines, auto) { RaiseTheTakings(lines[1]); }, 1, {}},
        Damage{"a digit changed in the newest change",
               [](auto& lines, auto) { RaiseTheLevel(lines.back()); },
               0,
               {DeviceNotice::Kind::SteppedBack}},
        Damage{"an older change that cannot be read", [](auto& lines, auto) { lines[1] = "{\"command\":"; }, 1, {}},
        Damage{"its digest gone and an entry that cannot be read",
               [](auto& lines, auto file) {
                   Base::File::Delete(DigestedFile::DigestPathOf(file));
                   lines[0] = "{\"command\":";
               },
               1,
               {DeviceNotice::Kind::Unreadable}},
        Damage{"the version before it damaged too",
               [](auto& lines, auto file) {
                   const std::string previous = file.string() + ".previous";
                   Base::File::WriteAllText(previous, Base::File::ReadAllText(previous) + "x");
                   RaiseTheLevel(lines.back());
               },
               0,
               {DeviceNotice::Kind::Unreadable}},
        Damage{"gone, with the version before it whole",
               [](auto& lines, auto file) {
                   Base::File::Delete(file);
                   lines.clear();
               },
               0,
               {DeviceNotice::Kind::SteppedBack}},
        Damage{"cut after the line before the last",
               [](auto& lines, auto) { lines.pop_back(); },
               0,
               {DeviceNotice::Kind::SteppedBack}},
        Damage{"cut after the line two before the last, with the version before it whole",
               [](auto& lines, auto) { lines.resize(lines.size() - 2); },
               0,
               {DeviceNotice::Kind::SteppedBack}},
        Damage{"back at its lines before the last, with the newest in the version before it",
               [](auto& lines, auto file) {
                   Base::File::WriteAllText(file.string() + ".previous", Base::Join("\n", lines) + "\n");
                   lines.pop_back();
               },
               1,
               {}},
        Damage{"back at its lines two before the last, with the newest in the version before it",
               [](auto& lines, auto file) {
                   Base::File::WriteAllText(file.string() + ".previous", Base::Join("\n", lines) + "\n");
                   lines.resize(lines.size() - 2);
               },
               1,
               {}},
        Damage{"swapped with the version before it, digests and all", &SwapWithPrevious, 1, {}},
        // The version before it names the file as its own older version: the newer goes on.
        Damage{"swapped with the version before it, digests and all, the file's digest lost since",
               [](auto& lines, auto file) {
                   SwapWithPrevious(lines, file);
                   Base::File::Delete(DigestedFile::DigestPathOf(file));
               },
               1,
               {}},
        // What the damaged older version holds, the newest holds whole.
        Damage{"swapped with the version before it, digests and all, which had a digit changed in an older change",
               [](auto& lines, auto file) {
                   const std::string previous = file.string() + ".previous";
                   std::vector<std::string> older =
                       Base::Split(Base::File::ReadAllText(previous), "\n", Base::SplitOptions::RemoveEmptyEntries);
                   RaiseTheTakings(older[1]);
                   Base::File::WriteAllText(previous, Base::Join("\n", older) + "\n");
                   SwapWithPrevious(lines, file);
               },
               1,
               {}},
        Damage{"an older change swapped with the newest, with the version before it whole",
               [](auto& lines, auto) { std::swap(lines[1], lines.back()); },
               1,
               {}},
        // Of the same instant, as the first two are: no line of the file before them is a version that it held.
        Damage{"its first two changes swapped", [](auto& lines, auto) { std::swap(lines[0], lines[1]); }, 1, {}},
        Damage{"its first two changes swapped, with the version before it gone",
               [](auto& lines, auto file) {
                   Base::File::Delete(file.string() + ".previous");
                   std::swap(lines[0], lines[1]);
               },
               1,
               {}},
        Damage{"each line ending in two characters",
               [](auto& lines, auto) {
                   for (std::string& line : lines) line += "\r";
               },
               1,
               {}},
        Damage{"its first change written with spaces, with its digest made again",
               [](auto& lines, auto) {
                   lines[0] = Base::Replace(lines[0], ",\"", ", \"");
                   Vouch(lines[0]);
               },
               1,
               {}},
        Damage{"a digit changed in the newest change, with its digest made again",
               [](auto& lines, auto) {
                   RaiseTheLevel(lines.back());
                   Vouch(lines.back());
               },
               1,
               {}},
        Damage{"a change added with its own digest",
               [](auto& lines, auto) {
                   lines.emplace_back(Reminder);
                   Vouch(lines.back());
               },
               1,
               {}},
        Damage{"a change planted among the older ones with its own digest",
               [](auto& lines, auto) {
                   lines.insert(lines.begin() + 1, Reminder);
                   Vouch(lines[1]);
               },
               1,
               {}},
        Damage{"a digit changed in an older change, with its digest made again",
               [](auto& lines, auto) {
                   RaiseTheTakings(lines[1]);
                   Vouch(lines[1]);
               },
               1,
               {}},
        Damage{"gone with its digest, with the version before it whole",
               [](auto& lines, auto file) {
                   Base::File::Delete(file);
                   Base::File::Delete(DigestedFile::DigestPathOf(file));
                   lines.clear();
               },
               0,
               {DeviceNotice::Kind::SteppedBack}}));

// After a month of days, each start folding the oldest, the lines before the newest session's are those that the last
// start wrote whole, and no version that the digests name begins with them: one of them that changed places with the
// next, or was made again with its own digest, leaves the newest changes as they were, with nothing told.
TEST_F(KeptOnTheDevice, AnOlderLineOfAMonthOfDaysMovedOrMadeAgainLosesNothing) {
    const std::pair<const char*, std::function<void(std::vector<std::string>&)>> damages[] = {
        {"swapped with the next", [](auto& lines) { std::swap(lines[5], lines[6]); }},
        // Taken beside the one that it was made of, as any line with its own digest is: a mission's start, of which a
        // second shows in nothing that the progress compares.
        {"made again with its own digest",
         [](auto& lines) {
             std::string& line = *std::find_if(lines.begin() + 5, lines.end(), [](const std::string& kept) {
                 return kept.find("\"HandleMissionStart\"") != std::string::npos;
             });
             line = Base::Replace(line, ",\"", ", \"");
             Vouch(line);
         }},
    };
    Start();
    for (int day = 0; day < 30; ++day) {
        PlayDay();
        Pass(ADay);
        Start();
    }
    PlayDay();
    UpgradeDecor("oven");
    const std::string made = Progress();
    ASSERT_GT(KeptLines().size(), Protocol::KeptFile::NamedVersions + 1);
    std::vector<std::pair<std::filesystem::path, std::string>> files;
    for (const std::filesystem::path& file : {KeptFile(), progress->PreviousPath()}) {
        for (const std::filesystem::path& kept : {file, DigestedFile::DigestPathOf(file)})
            files.emplace_back(kept, Base::File::ReadAllText(kept));
    }
    for (const auto& [name, damage] : damages) {
        SCOPED_TRACE(name);
        for (const auto& [file, text] : files) Base::File::WriteAllText(file, text);
        std::vector<std::string> lines = KeptLines();
        damage(lines);
        Base::File::WriteAllText(KeptFile(), Base::Join("\n", lines) + "\n");
        Start();
        EXPECT_EQ(Progress(), made);
        EXPECT_THAT(progress->Due(), testing::IsEmpty());
    }
}

/// How many of the changes added last a rewrite drops again, as a start drops the notes of a session that the backend
/// has counted since, and whether it is a start's rewrite of what it read.
class AKeptFileWrittenBackToAVersionBeforeIt : public KeptOnTheDevice,
                                               public testing::WithParamInterface<std::tuple<size_t, bool>> {};

TEST_P(AKeptFileWrittenBackToAVersionBeforeIt, GoesOnWhenTheVersionsChangePlacesAndTellsOfTheOlderPutInItsPlace) {
    const auto [dropped, isAgain] = GetParam();
    Start();
    KeptNotices notices(json);
    notices.BeginStart("player");
    const std::filesystem::path path = KeptFile().parent_path() / "written_back";
    std::vector<DeviceChange> changes;
    for (size_t index = 0; index < 3 + dropped; ++index) {
        changes.push_back({.command = "RegisterReminderShow",
                           .time = Base::UtcNow() + Base::TimeSpan::FromSeconds(static_cast<double>(index))});
    }
    const std::vector<DeviceChange> kept(changes.begin(), changes.begin() + 3);
    {
        Protocol::KeptFile file(json, notices, path);
        file.Write(kept);
        for (size_t index = kept.size(); index < changes.size(); ++index)
            file.Append(changes[index], {changes.begin(), changes.begin() + static_cast<std::ptrdiff_t>(index)});
        isAgain ? file.WriteAgain(kept) : file.Write(kept);
    }
    const auto read = [&] {
        bool isRewritten = false;
        std::vector<std::string> lines;
        for (const DeviceChange& change : Protocol::KeptFile(json, notices, path).Read(isRewritten))
            lines.push_back(json->Encode(change));
        return lines;
    };
    std::vector<std::string> written;
    for (const DeviceChange& change : kept) written.push_back(json->Encode(change));
    ASSERT_EQ(read(), written);

    std::vector<std::string> lines;
    SwapWithPrevious(lines, path);
    EXPECT_EQ(read(), written) << "the version written last goes on, without the changes that it dropped";
    EXPECT_EQ(notices.Due(), std::vector<DeviceNotice>()) << "nothing is lost";

    SwapWithPrevious(lines, path);
    Base::File::WriteAllText(path, Base::File::ReadAllText(path.string() + Protocol::KeptFile::PreviousExtension));
    EXPECT_EQ(read().size(), changes.size()) << "the file is the version before, which it reads";
    EXPECT_THAT(notices.Due(),
                testing::ElementsAre(testing::Field(&DeviceNotice::kind, DeviceNotice::Kind::SteppedBack)));
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, AKeptFileWrittenBackToAVersionBeforeIt,
                         testing::Combine(testing::Values(size_t{1}, size_t{2}), testing::Bool()));

/// What is done to a kept file whose newest version a rewrite made of an older one, five changes held as three: the
/// last in place of the three before it, as days folded again, or the first three, as where the changes added last
/// are dropped again. The two versions may change places, digests and all, or the file be given the older version's
/// digests; then a line of the file is changed. Which of the two versions goes on, and how many lines are told lost.
struct AfterARewrite {
    enum class Files { AsWritten, Swapped, WithTheOlderDigests };
    const char* name;
    bool isWrittenBack;
    Files files;
    std::function<void(std::vector<std::string>& lines)> damage;
    bool isOlderRead;
    int told;
};

void PrintTo(const AfterARewrite& damage, std::ostream* out) { *out << damage.name; }

class ADamagedFileAfterARewrite : public KeptOnTheDevice, public testing::WithParamInterface<AfterARewrite> {};

TEST_P(ADamagedFileAfterARewrite, GoesOnFromTheNewestAndTellsOnlyWhatTheDigestsCannotShowOlder) {
    using Files = AfterARewrite::Files;
    Start();
    KeptNotices notices(json);
    notices.BeginStart("player");
    const std::filesystem::path path = KeptFile().parent_path() / "rewritten";
    std::vector<DeviceChange> changes;
    for (int index = 0; index < 6; ++index)
        changes.push_back(
            {.command = "RegisterReminderShow", .time = Base::UtcNow() + Base::TimeSpan::FromSeconds(index)});
    const std::vector<DeviceChange> older(changes.begin(), changes.begin() + 5);
    const std::vector<DeviceChange> newest = {changes[0], changes[1], changes[GetParam().isWrittenBack ? 2 : 5]};
    {
        Protocol::KeptFile file(json, notices, path);
        file.Write({older.begin(), older.begin() + 3});
        file.Append(older[3], {older.begin(), older.begin() + 3});
        file.Append(older[4], {older.begin(), older.begin() + 4});
        file.Write(newest);
    }
    std::vector<std::string> lines;
    if (GetParam().files == Files::Swapped) SwapWithPrevious(lines, path);
    if (GetParam().files == Files::WithTheOlderDigests) {
        std::filesystem::copy_file(DigestedFile::DigestPathOf(path.string() + Protocol::KeptFile::PreviousExtension),
                                   DigestedFile::DigestPathOf(path), std::filesystem::copy_options::overwrite_existing);
    }
    if (GetParam().damage) {
        lines = Base::Split(Base::File::ReadAllText(path), "\n", Base::SplitOptions::RemoveEmptyEntries);
        GetParam().damage(lines);
        Base::File::WriteAllText(path, Base::Join("\n", lines) + "\n");
    }

    bool isRewritten = false;
    std::vector<std::string> read;
    for (const DeviceChange& change : Protocol::KeptFile(json, notices, path).Read(isRewritten))
        read.push_back(json->Encode(change));
    std::vector<std::string> expected;
    for (const DeviceChange& change : GetParam().isOlderRead ? older : newest) expected.push_back(json->Encode(change));
    EXPECT_EQ(read, expected);
    std::vector<int> told;
    for (const DeviceNotice& notice : notices.Due()) {
        EXPECT_EQ(notice.kind, DeviceNotice::Kind::SteppedBack);
        told.push_back(notice.count);
    }
    EXPECT_EQ(told, GetParam().told ? std::vector<int>{GetParam().told} : std::vector<int>());
}

void CutTheLastLine(std::vector<std::string>& lines) { lines.back().resize(lines.back().size() / 2); }

INSTANTIATE_TEST_SUITE_P(
    KeptOnTheDevice, ADamagedFileAfterARewrite,
    testing::Values(
        // The file's own digests name it the older version, which the newest names as written before it: the newest
        // was made of it, and holds what it held. Nor is a line planted in it with its own digest taken: it is not the
        // version that goes on.
        AfterARewrite{"swapped, the older cut inside its last line", false, AfterARewrite::Files::Swapped,
                      &CutTheLastLine, false, 0},
        AfterARewrite{"swapped, the older with a digit changed in its first line", false, AfterARewrite::Files::Swapped,
                      [](auto& lines) { lines[0][40] ^= 0x04; }, false, 0},
        AfterARewrite{"swapped, the older with a change added with its own digest", false,
                      AfterARewrite::Files::Swapped,
                      [](auto& lines) {
                          lines.emplace_back(Reminder);
                          Vouch(lines.back());
                      },
                      false, 0},
        AfterARewrite{"written back and swapped, the older cut inside its last line", true,
                      AfterARewrite::Files::Swapped, &CutTheLastLine, false, 0},
        // The newest damaged: what it added to the older version is lost.
        AfterARewrite{"the newest cut inside its last line", false, AfterARewrite::Files::AsWritten, &CutTheLastLine,
                      true, 1},
        // Digests that name the older version as the file's own leave its lines that the older one lacks unknown.
        AfterARewrite{"the newest, with the older version's digests", false, AfterARewrite::Files::WithTheOlderDigests,
                      nullptr, true, 1}));

/// The server's copy of the game after another device has spent its coins.
void SpendTheCoins(GameState& served) { served.persistent.At("coins").count = 0; }

TEST_F(KeptOnTheDevice, AChangeThatASessionRefusesIsToldWhyAndWaitsForOneThatAllowsIt) {
    Start();
    UpgradeDecor("lantern");
    const std::string kept = KeptText();
    const auto coins = served->persistent.At("coins").count;
    SpendTheCoins(*served);
    Start();
    EXPECT_EQ(state->decors.GetValueOrDefault("lantern", 0), 0);
    ASSERT_EQ(progress->Due().size(), 1u);
    EXPECT_EQ(progress->Due()[0],
              (DeviceNotice{
                  .kind = DeviceNotice::Kind::Waiting, .command = "UpgradeDecor", .lidWhy = "LID_DEVICE_WHY_PRICE"}));
    EXPECT_THAT(KeptText(), HasSubstr("\"UpgradeDecor\""));

    // The other device's coins come back: the upgrade is made.
    served->persistent.At("coins").count = coins;
    Pass(ADay);
    Start();
    EXPECT_EQ(state->decors.GetValueOrDefault("lantern", 0), 1);
    EXPECT_EQ(Count("coins"), coins - 10);
    EXPECT_TRUE(progress->Due().empty());
}

/// A change that the player made, and what the backend's state then lost to another device, that the change needs;
/// and why the rule refuses it.
struct RefusedChange {
    const char* name;
    const char* command;
    std::function<void(Testing::KeptPlayer&)> made;
    const char* why = "LID_DEVICE_WHY_PRICE";
};

/// The kept file holds `change` alone, as made now over the backend's game.
void KeepOnly(Testing::KeptPlayer& player, DeviceChange change) {
    change.time = Base::UtcNow();
    change.begun = player.served->creationTime;
    DigestedFile(player.KeptFile(), DeviceProgress::MaxFileBytes)
        .Write(LineOf(player.json->Encode(change)), std::nullopt);
}

/// The backend holds the quests that the game handed out at its start.
const QuestsState& GiveTheQuests(Testing::KeptPlayer& player) {
    player.served->quests = player.json->Decode<QuestsState>(player.json->Encode(player.state->quests));
    return player.served->quests;
}

/// A claim of the daily quest in the first slot, whose quest is `quest` or the one that the backend gives there.
void KeepADailyClaim(Testing::KeptPlayer& player, std::optional<EntityRefId> quest = std::nullopt) {
    const auto& quests = GiveTheQuests(player);
    KeepOnly(player, {.command = "QuestsClaimDailyQuestReward",
                      .claimedDay = quests.lastQuestsResetTime,
                      .record = quest.value_or(quests.activeQuests.at(0)->questId).ToString()});
}

void PrintTo(const RefusedChange& change, std::ostream* out) { *out << change.name; }

class ARefusedChange : public KeptOnTheDevice, public testing::WithParamInterface<RefusedChange> {};

// Where the rule can say why it refuses, the player reads it, and not the plain refusal.
TEST_P(ARefusedChange, IsToldWhyAsTheRuleSaysIt) {
    Start();
    GetParam().made(*this);
    Pass(Base::TimeSpan::FromMinutes(5));
    Start();
    EXPECT_THAT(progress->Due(),
                testing::Contains(DeviceNotice{
                    .kind = DeviceNotice::Kind::Waiting, .command = GetParam().command, .lidWhy = GetParam().why}));
}

INSTANTIATE_TEST_SUITE_P(
    KeptOnTheDevice, ARefusedChange,
    testing::Values(
        RefusedChange{"ADayWhoseEnergyIsSpent", "HandleMissionStart",
                      [](Testing::KeptPlayer& player) {
                          player.PlayDay();
                          // Spent to the last, from now on: nothing has recovered by
                          // the day's start.
                          player.served->persistent.Set("energy", {0, Base::UtcNow()});
                      }},
        RefusedChange{"LivesWhoseGemsAreSpent", "PurchaseLives",
                      [](Testing::KeptPlayer& player) {
                          player.PurchaseLife();
                          player.served->persistent.At("gems").count = 0;
                      }},
        RefusedChange{"AFriendshipLevelWhoseCoinsAreSpent", "UpgradeRelationshipLevel",
                      [](Testing::KeptPlayer& player) {
                          player.GivePoints("miller", 10);
                          const auto& miller = player.content->Get<CustomerRef>("miller");
                          player.rules->customers().UpgradeRelationshipLevel(miller);
                          const auto told = player.game->UpgradeRelationshipLevel(miller);
                          ASSERT_TRUE(Testing::PumpUntil([&] { return told.IsCompleted(); }));
                          SpendTheCoins(*player.served);
                      }},
        RefusedChange{"DaysThatSpentTheCoinsSpentElsewhere", "FoldedDays",
                      [](Testing::KeptPlayer& player) {
                          KeepOnly(player,
                                   {.command = "FoldedDays",
                                    .days = std::make_shared<FoldedDays>(FoldedDays{.takings = {{"coins", -50}}})});
                          SpendTheCoins(*player.served);
                      }},
        RefusedChange{"AClaimOfAQuestThatTheBackendHasNotFinished", "QuestsClaimDailyQuestReward",
                      [](Testing::KeptPlayer& player) { KeepADailyClaim(player); }, "LID_DEVICE_WHY_UNFINISHED"},
        RefusedChange{"AClaimOfAQuestThatHasLeftItsSlot", "QuestsClaimDailyQuestReward",
                      [](Testing::KeptPlayer& player) {
                          const EntityRefId given = GiveTheQuests(player).activeQuests.at(0)->questId;
                          for (const auto* quest : player.content->GetAll<DailyQuestRef>()) {
                              if (quest->id != given) return KeepADailyClaim(player, quest->id);
                          }
                      },
                      "LID_DEVICE_WHY_QUEST_GONE"},
        // Its claim came before the claim of what gives it, which waits.
        RefusedChange{"AClaimOfAStoryQuestNotGivenYet", "QuestsClaimStoryQuestReward",
                      [](Testing::KeptPlayer& player) {
                          KeepOnly(player, {.command = "QuestsClaimStoryQuestReward", .record = "story_quest"});
                      },
                      "LID_DEVICE_WHY_STORY_NOT_GIVEN"},
        RefusedChange{
            "IncomeThatIsNotDueOnTheBackend", "ClaimRegionPersistentReward",
            [](Testing::KeptPlayer& player) {
                // Collected elsewhere a moment ago.
                const auto& bakery = player.content->Get<MissionRegionRef>("bakery");
                player.served->persistent.Set(Base::Deref(bakery.persistentRewardRef).id, {0, Base::UtcNow()});
                KeepOnly(player,
                         {.command = "ClaimRegionPersistentReward", .since = Base::UtcNow(), .record = "bakery"});
            },
            "LID_DEVICE_WHY_NOT_DUE"}),
    [](const auto& info) { return std::string(info.param.name); });

/// Replaces the daily quest in the first slot, answered as `how` says: the quest there before, and the one after.
std::pair<EntityRefId, EntityRefId> ReplaceTheFirstQuest(Testing::KeptPlayer& player, const AnsweredCommand& how) {
    const EntityRefId before = player.state->quests.activeQuests.at(0)->questId;
    player.answers = [answer = how.answer] { return answer; };
    EXPECT_EQ(player.ReplaceQuest(0), how.isBought);
    player.answers = nullptr;
    const EntityRefId replaced = player.state->quests.activeQuests.at(0)->questId;
    EXPECT_NE(replaced, before);
    return {before, replaced};
}

/// The backend holds the quests that the game handed out, and days are played on them for long enough to be folded.
void PlayDaysToBeFolded(Testing::KeptPlayer& player) {
    player.Start();
    GiveTheQuests(player);
    for (int day = 0; day < 2 * DeviceProgress::WholeDays; ++day) {
        player.Start();
        player.PlayDay();
        player.Pass(ADay);
    }
}

/// Claims the reward of the daily quest in `slot` alone, as the quests' model does.
void ClaimTheDailyQuest(Testing::KeptPlayer& player, int slot) {
    player.rules->quests().ClaimRewardForDailyQuest(slot);
    const auto claimed = player.game->QuestsClaimDailyQuestReward(slot);
    ASSERT_TRUE(Testing::PumpUntil([&] { return claimed.IsCompleted(); }));
}

// A replacement that the backend took long ago is folded with its note: the days kept go on from none of the backend's.
// The player claims the quest of a slot, where the backend, which took none of the claims, holds it still, then the one
// that the game drew in its place, and replaces the next that it drew there, while the backend's rule, replacing its
// own quest, draws the same. Until then the backend held its quest in the slot, and the days before counted towards
// the quests that the game drew over it: at every later start the claims stand, paid once, and nothing waits.
TEST_F(KeptOnTheDevice, DaysBeforeAReplacementThatTheBackendTookCountInItsSlotStill) {
    BeginGame();
    Start();
    PlayDay();
    ASSERT_TRUE(ReplaceQuest(0));
    for (int day = 0; day < 2 * DeviceProgress::WholeDays; ++day) {
        Start();
        PlayDay();
        Pass(ADay);
        RollQuests();
    }
    Start();
    ASSERT_THAT(KeptText(), Not(HasSubstr("\"QuestReplaced\"")));
    ClaimTheDailyQuest(*this, 1);
    Pass(ADay);
    RollQuests();
    Start();
    for (int game = 0; game < 3; ++game) PlayDay();
    ClaimTheDailyQuest(*this, 1);
    // The command of the replacement moves the backend's day on.
    Pass(ADay);
    Start();
    ASSERT_NE(state->quests.activeQuests.at(1)->questId, served->quests.activeQuests.at(1)->questId);
    ASSERT_TRUE(ReplaceQuest(1));
    ASSERT_EQ(QuestIdsOf(*state), QuestIdsOf(*served));
    ExpectTheQuestsToStandAtLaterStarts();
}

// The replacement's note goes with the changes kept before it, which the backend has since: the quest that it drew
// stays in its slot, and the one before it does not come back.
TEST_F(KeptOnTheDevice, AReplacementStaysWhereTheChangesBeforeItAreTheBackendsSince) {
    BeginGame();
    Start();
    UpgradeDecor("oven");
    ASSERT_TRUE(ReplaceQuest(0));
    ASSERT_THAT(KeptText(), HasSubstr("\"QuestReplaced\""));
    Pass(ADay);
    RollQuests();
    // Another device's upgrade.
    OnBackend([this](IPlayRules& backend) { backend.decor().Upgrade(content->Get<DecorRef>("oven")); });
    Start();
    EXPECT_THAT(KeptText(), Not(HasSubstr("\"UpgradeDecor\"")));
    EXPECT_EQ(QuestIdsOf(*state), QuestIdsOf(*served));
    ExpectTheQuestsToStandAtLaterStarts();
}

/// Which change kept before the backend's later day stays: none, as the backend has them all since; the oldest, of the
/// day before; or one that a later session kept on the backend's day, beside the oldest that the backend has since.
enum class KeptStays { None, TheOldest, ALaterOne };

std::string NameOf(KeptStays stays, bool isReplaced) {
    const char* const kept = stays == KeptStays::None        ? "EveryKeptChangeTaken"
                             : stays == KeptStays::TheOldest ? "TheOldestKept"
                                                             : "ALaterOneKept";
    return std::string(kept) + (isReplaced ? "AfterAReplacement" : "AfterAClaim");
}

/// Which kept change stays, and whether the backend replaced a quest on its later day, or claimed one.
class TheBackendsOwnDay : public KeptOnTheDevice, public testing::WithParamInterface<std::tuple<KeptStays, bool>> {};

// The backend claimed or replaced a quest on its later day: the quests stand as it serves them, with what stays kept
// played over them, at every later start. Put back to the kept day, whose next day the replay or the start hands out
// again, they would lose what it did on it: the claimed quest replaced by a new draw, or the replacement given again.
TEST_P(TheBackendsOwnDay, StandsOverTheChangesKeptBeforeIt) {
    const auto [stays, isReplaced] = GetParam();
    BeginGame();
    Start();
    UpgradeDecor("oven");
    Pass(ADay);
    RollQuests();
    if (stays == KeptStays::ALaterOne) {
        Start();
        UpgradeDecor("lantern");
        Pass(Base::TimeSpan::FromHours(1));
    }
    if (stays != KeptStays::TheOldest)
        OnBackend([this](IPlayRules& backend) { backend.decor().Upgrade(content->Get<DecorRef>("oven")); });
    served->quests.activeQuests.at(0)->questProgress = 100000;
    OnBackend([isReplaced](IPlayRules& backend) {
        if (isReplaced)
            backend.quests().ReplaceQuest(2);
        else
            backend.quests().ClaimRewardForDailyQuest(0);
    });
    const auto questsOf = [](const GameState& played) {
        return Testing::DailyFigures::Of(played).quests + (played.quests.isQuestReplaceUsed ? "replaced" : "");
    };
    const std::string made = questsOf(*served);
    ASSERT_THAT(made, HasSubstr(isReplaced ? "replaced" : "+"));
    for (int start = 0; start < 2; ++start) {
        Start();
        ASSERT_EQ(KeptText().empty(), stays == KeptStays::None) << "start " << start;
        EXPECT_EQ(questsOf(*state), made) << "start " << start;
        Pass(Base::TimeSpan::FromHours(1));
    }
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, TheBackendsOwnDay,
                         testing::Combine(testing::Values(KeptStays::None, KeptStays::TheOldest, KeptStays::ALaterOne),
                                          testing::Bool()),
                         [](const auto& info) { return NameOf(std::get<0>(info.param), std::get<1>(info.param)); });

// The backend's day, written by a server's clock ahead, holds on while the game hands out its own days before it, and
// each session finds the backend's quest on that day unclaimed. Another device claims that quest on that day after
// them: the next start shows the claim as the backend holds it, at every later start. Laid where the replay comes to
// the backend's day, the claim would be drawn over by the game's later day, which the device handed out before it.
TEST_F(KeptOnTheDevice, AnotherDevicesClaimOnTheBackendsDayAfterTheSessionsThatFoundItUnclaimedIsNotDrawnOver) {
    BeginGame();
    Start();
    UpgradeDecor("oven");
    serverAhead = Base::TimeSpan::FromDays(3);
    Pass(ADay);
    RollQuests();
    const EntityRefId quest = served->quests.activeQuests.at(0)->questId;
    Start();
    UpgradeDecor("lantern");
    serverAhead = {};
    for (int day = 0; day < 2; ++day) {
        Pass(ADay);
        Start();
        CollectTips();
        ASSERT_EQ(state->quests.activeQuests.at(0)->questId, quest);
    }
    served->quests.activeQuests.at(0)->questProgress = 100000;
    OnBackend([](IPlayRules& backend) { backend.quests().ClaimRewardForDailyQuest(0); });
    const std::string made = Testing::DailyFigures::Of(*served).quests;
    ASSERT_THAT(made, HasSubstr("+"));
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(Testing::DailyFigures::Of(*state).quests, made) << "start " << start;
    }
}

// As above, where the sessions never come to the backend's day, which the start then hands out over the claim: the
// claim stands on it, as the backend's own.
TEST_F(KeptOnTheDevice, AnotherDevicesClaimOnTheBackendsDayAfterTheSessionsThatFoundItUnclaimedStandsOnThatDay) {
    BeginGame();
    Start();
    UpgradeDecor("oven");
    serverAhead = Base::TimeSpan::FromDays(3);
    Pass(ADay);
    RollQuests();
    serverAhead = {};
    const EntityRefId quest = served->quests.activeQuests.at(0)->questId;
    for (const Base::TimeSpan later : {Base::TimeSpan(), ADay}) {
        Pass(later);
        Start();
        CollectTips();
        ASSERT_EQ(state->quests.activeQuests.at(0)->questId, quest);
    }
    served->quests.activeQuests.at(0)->questProgress = 100000;
    OnBackend([](IPlayRules& backend) { backend.quests().ClaimRewardForDailyQuest(0); });
    const std::string made = Testing::DailyFigures::Of(*served).quests;
    ASSERT_THAT(made, HasSubstr("+"));
    for (const Base::TimeSpan later : {Base::TimeSpan::FromHours(1), Base::TimeSpan::FromDays(2)}) {
        Pass(later);
        Start();
        EXPECT_EQ(Testing::DailyFigures::Of(*state).quests, made) << Base::UtcNow().ToString();
    }
}

// The player claims the quest of the last slot, which the backend never sees. On the backend's next day, which holds
// its quests on, another device claims the quest of another slot: the next start draws the game's quests in place of
// the claims, and every later start, which plays that session again, shows the same ones, each claim paid once.
class AStartsDrawAroundAnotherDevicesClaimOfTheBackendsDay : public KeptOnTheDevice,
                                                             public testing::WithParamInterface<int> {};

TEST_P(AStartsDrawAroundAnotherDevicesClaimOfTheBackendsDay, IsThatOfEveryLaterStart) {
    const int claimedElsewhere = GetParam();
    BeginGame();
    // Finished by the day's game, which the backend never sees.
    auto& last = *served->quests.activeQuests.at(2);
    last.questProgress = content->Get<DailyQuestRef>(last.questId).count - 1;
    Start();
    PlayDay();
    ASSERT_EQ(ClaimQuests(), std::vector<int>{2});
    Pass(ADay);
    OnBackend([&](IPlayRules& backend) {
        auto& slot = *backend.gameState().quests.activeQuests.at(static_cast<size_t>(claimedElsewhere));
        slot.questProgress = content->Get<DailyQuestRef>(slot.questId).count;
        backend.quests().ClaimRewardForDailyQuest(claimedElsewhere);
    });
    ASSERT_TRUE(served->quests.activeQuests.at(static_cast<size_t>(claimedElsewhere))->isRewardClaimed);
    Pass(Base::TimeSpan::FromHours(2));
    Start();
    ASSERT_THAT(KeptText(), HasSubstr("\"QuestsClaimDailyQuestReward\""));
    ExpectAtStartsLaterInTheDay(Testing::DailyFigures::Of(*state).quests, Count("gems"));
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, AStartsDrawAroundAnotherDevicesClaimOfTheBackendsDay, testing::Values(0, 1),
                         [](const auto& info) { return "OfSlot" + std::to_string(info.param); });

// The player claims the day's quests, which the backend never sees: it holds them on into its next day, where the game
// draws others in their place, which the player claims in turn. Another device then claims the first of them on the
// backend, which stands for the player's claim of it: the game's quests stand at later starts, each claim paid once.
class ClaimsOfTheQuestsThatTheGameDrewOnTheBackendsDay : public KeptOnTheDevice {
protected:
    void ClaimThemAndTheOneBeforeOnAnotherDevice() {
        BeginGame();
        Start();
        FinishAndClaimTheQuests();
        // The backend's next day, which holds the quests claimed on the device still.
        Pass(ADay);
        RollQuests();
        Start();
        FinishAndClaimTheQuests();
        ASSERT_NE(state->quests.activeQuests.at(0)->questId, served->quests.activeQuests.at(0)->questId);
        quests = Testing::DailyFigures::Of(*state).quests;
        gems = Count("gems");
        served->quests.activeQuests.at(0)->questProgress = 100000;
        OnBackend([](IPlayRules& backend) { backend.quests().ClaimRewardForDailyQuest(0); });
    }
    std::string quests;
    int64_t gems = 0;
};

TEST_F(ClaimsOfTheQuestsThatTheGameDrewOnTheBackendsDay, StandOverAnotherDevicesClaimOfTheOneBefore) {
    ClaimThemAndTheOneBeforeOnAnotherDevice();
    ExpectAtStartsLaterInTheDay(quests, gems);
}

// A start takes that claim for the player's, and the backend's reset of a later day draws another quest over it: the
// claims stand, none waits.
TEST_F(ClaimsOfTheQuestsThatTheGameDrewOnTheBackendsDay, StandWhereTheBackendsResetDrawsOverTheOneBefore) {
    ClaimThemAndTheOneBeforeOnAnotherDevice();
    const EntityRefId claimed = served->quests.activeQuests.at(0)->questId;
    Start();
    ASSERT_EQ(Count("gems"), gems);
    Pass(ADay);
    OnBackend([](IPlayRules&) {});
    ASSERT_NE(served->quests.activeQuests.at(0)->questId, claimed);
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(Count("gems"), gems) << "start " << start;
        EXPECT_THAT(progress->Due(), testing::IsEmpty()) << "start " << start;
    }
}

// The player claims the day's three quests, which the backend never sees. At its next day it holds the first two of
// them on, in two slots only: the replay goes on from the kept day over the slots that both hold. The claims are of
// the kept day, and each stands as it was paid, none refused as unfinished, and none is paid again on the later day.
TEST_F(KeptOnTheDevice, ClaimsOfADayWhoseQuestsTheBackendHoldsInFewerSlotsSinceStandAsPaid) {
    BeginGame();
    Start();
    FinishAndClaimTheQuests();
    const int64_t gems = Count("gems");
    Pass(ADay);
    RollQuests();
    served->quests.activeQuests.pop_back();
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(Count("gems"), gems) << "start " << start;
        EXPECT_THAT(progress->Due(), testing::IsEmpty()) << "start " << start;
    }
    EXPECT_THAT(ClaimQuests(), testing::IsEmpty());
    EXPECT_EQ(Count("gems"), gems);
}

// The player claims the day's quests, which the backend never sees, and the game's next day draws others in their
// place, which the player plays. The backend's next day holds its quests on unclaimed, and another device replaces the
// first of them there: a backend that took the player's claim would have refused it, as the slot held the game's quest
// since. The quests that the game drew stand as the player played them, at every later start, and nothing is told,
// also once a session of that day has found the replacement's draw there, and on the backend's next day, which gives
// its replacement again.
TEST_F(KeptOnTheDevice, QuestsThatTheGameDrewOverClaimsStandWhereAnotherDeviceReplacesAClaimedOneOnTheBackendLater) {
    BeginGame();
    Start();
    FinishAndClaimTheQuests();
    Pass(ADay);
    Start();
    PlayDay();
    ASSERT_NE(QuestIdsOf(*state), QuestIdsOf(*served));
    const std::string quests = Testing::DailyFigures::Of(*state).quests;
    const int64_t gems = Count("gems");
    Pass(Base::TimeSpan::FromHours(1));
    RollQuests();
    OnBackend([](IPlayRules& backend) { backend.quests().ReplaceQuest(0); });
    ASSERT_TRUE(served->quests.isQuestReplaceUsed);
    ExpectAtStartsLaterInTheDay(quests, gems);
    CollectTips();
    ExpectAtStartsLaterInTheDay(quests, gems);
    Pass(ADay);
    RollQuests();
    ASSERT_FALSE(served->quests.isQuestReplaceUsed);
    ExpectAtStartsLaterInTheDay(quests, gems);
}

// The same, where the backend's later day, on which another device replaces its quest, is one on which the game draws
// that very quest again in the slot, over the player's claim of the quest that it drew the day before: a backend that
// took every claim would hold that draw there, which the replacement replaced. The slot holds the quest that the
// replacement drew, as the backend does, with the day's replacement spent, at every later start, and nothing is told.
TEST_F(KeptOnTheDevice, AnotherDevicesReplacementOnTheBackendsDayReplacesTheGamesDrawOfTheQuestThatItReplaced) {
    BeginGame();
    Start();
    const std::vector<std::string> noted = QuestIdsOf(*served);
    FinishAndClaimTheQuests();
    Pass(ADay);
    Start();
    FinishAndClaimTheQuests();
    Pass(ADay);
    RollQuests();
    Start();
    // The game's draw of the day in place of the claims: the names that the backend holds, one of them in its slot.
    const std::vector<std::string> drawn = QuestIdsOf(*state);
    size_t slot = 0;
    while (slot < drawn.size() && drawn[slot] != noted[slot]) ++slot;
    ASSERT_LT(slot, drawn.size()) << testing::PrintToString(drawn) << " over " << testing::PrintToString(noted);
    const int64_t gems = Count("gems");
    Pass(Base::TimeSpan::FromHours(1));
    OnBackend([&](IPlayRules& backend) { backend.quests().ReplaceQuest(static_cast<int>(slot)); });
    ASSERT_NE(QuestIdsOf(*served)[slot], noted[slot]);
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(QuestIdsOf(*state)[slot], QuestIdsOf(*served)[slot]) << "start " << start;
        EXPECT_TRUE(state->quests.isQuestReplaceUsed) << "start " << start;
        EXPECT_EQ(Count("gems"), gems) << "start " << start;
        EXPECT_THAT(progress->Due(), testing::IsEmpty()) << "start " << start;
    }
}

// Another device replaces the backend's first quest on its next day, and the start shows the quest drawn, which the
// player claims; the game's next day draws another over the claim, which the player plays, while the backend holds the
// claimed one unclaimed. Then another device replaces that one on the backend's day: a backend that took the claim
// would have refused it. The quest that the game drew stands as the player played it, at every later start, and nothing
// is told, also once a session has found the backend's quest there.
TEST_F(KeptOnTheDevice,
       QuestsThatTheGameDrewOverAClaimOfAnotherDevicesReplacementStandWhereAnotherDeviceReplacesItLater) {
    EntityRefId replacedIn;
    ASSERT_NO_FATAL_FAILURE(StartOnAnotherDevicesReplacementOfTheFirst(replacedIn));
    ASSERT_EQ(replacedIn, served->quests.activeQuests.at(0)->questId);
    FinishAndClaimTheQuests();
    Pass(ADay);
    RollQuests();
    Start();
    PlayDay();
    ASSERT_NE(state->quests.activeQuests.at(0)->questId, replacedIn);
    const std::string quests = Testing::DailyFigures::Of(*state).quests;
    const int64_t gems = Count("gems");
    Pass(Base::TimeSpan::FromHours(1));
    OnBackend([](IPlayRules& backend) { backend.quests().ReplaceQuest(0); });
    ASSERT_NE(served->quests.activeQuests.at(0)->questId, replacedIn);
    ExpectAtStartsLaterInTheDay(quests, gems);
    // A session that finds the backend's quest there keeps what it showed too.
    CollectTips();
    ExpectAtStartsLaterInTheDay(Testing::DailyFigures::Of(*state).quests, gems);
}

// Another device replaces the backend's first quest on its next day, and the start shows the quest drawn, which the
// player plays and leaves unclaimed; on the backend's day after, another device replaces that one in turn. Until then
// the slot held the quest that the device showed, towards which the player played: the backend's quest stands with the
// progress that the backend holds, the other slots as the player left them, at every later start, also of the
// backend's next day, and nothing is told.
TEST_F(KeptOnTheDevice,
       AnotherDevicesReplacementOfAnUnclaimedQuestThatAnotherReplacementDrewStandsAsTheBackendHoldsIt) {
    const auto slotsOf = [](const GameState& of) {
        std::vector<std::pair<std::string, int64_t>> slots;
        for (const auto& slot : of.quests.activeQuests)
            slots.emplace_back(slot->questId.ToString(), slot->questProgress);
        return slots;
    };
    EntityRefId between;
    ASSERT_NO_FATAL_FAILURE(StartOnAnotherDevicesReplacementOfTheFirst(between));
    PlayDay();
    ASSERT_GT(state->quests.activeQuests.at(0)->questProgress, 0);
    auto expected = slotsOf(*state);
    Pass(ADay);
    RollQuests();
    OnBackend([](IPlayRules& backend) { backend.quests().ReplaceQuest(0); });
    ASSERT_NE(served->quests.activeQuests.at(0)->questId, between);
    expected.at(0) = slotsOf(*served).at(0);
    const int64_t gems = Count("gems");
    Start();
    EXPECT_EQ(slotsOf(*state), expected);
    EXPECT_EQ(Count("gems"), gems);
    EXPECT_THAT(progress->Due(), testing::IsEmpty());
    ExpectTheQuestsToStandAtLaterStarts();
    // So too on the backend's next day, whose replacement is free again.
    const std::string quests = Testing::DailyFigures::Of(*state).quests;
    Pass(ADay);
    RollQuests();
    Start();
    EXPECT_EQ(Testing::DailyFigures::Of(*state).quests, quests);
    EXPECT_THAT(progress->Due(), testing::IsEmpty());
}

/// What the backend's reset draws in place of another device's claim of its first quest, after the game's next day drew
/// another over that claim: a quest of its own, once the player claimed the game's quests, or the very quest that the
/// game drew, which the player plays on the backend's next day.
class TheBackendsResetOverAnotherDevicesClaim : public KeptOnTheDevice, public testing::WithParamInterface<bool> {
protected:
    void DrawOverTheClaimAndReset() {
        const bool isTheGamesQuestDrawn = GetParam();
        BeginGame();
        Start();
        OnBackend([&](IPlayRules& backend) {
            auto& slot = *backend.gameState().quests.activeQuests.at(0);
            backend.quests().SetQuestProgress(slot, content->Get<DailyQuestRef>(slot.questId).count);
            backend.quests().ClaimRewardForDailyQuest(0);
        });
        Pass(ADay);
        Start();
        const EntityRefId claimedElsewhere = served->quests.activeQuests.at(0)->questId;
        const EntityRefId drawnOverIt = state->quests.activeQuests.at(0)->questId;
        ASSERT_NE(drawnOverIt, claimedElsewhere);
        if (isTheGamesQuestDrawn)
            PlayDay();
        else
            FinishAndClaimTheQuests();
        Pass(Base::TimeSpan::FromHours(1));
        RollQuests();
        for (const auto* quest : content->GetAll<DailyQuestRef>()) {
            if (isTheGamesQuestDrawn ? quest->id == drawnOverIt
                                     : !Base::Contains(QuestIdsOf(*served), quest->id.ToString()) &&
                                           !Base::Contains(QuestIdsOf(*state), quest->id.ToString())) {
                *served->quests.activeQuests.at(0) = {.questId = quest->id, .slotIndex = 0};
                break;
            }
        }
        ASSERT_NE(served->quests.activeQuests.at(0)->questId, claimedElsewhere);
        if (isTheGamesQuestDrawn) {
            Pass(ADay);
            RollQuests();
            Start();
            PlayDay();
            ASSERT_GT(state->quests.activeQuests.at(0)->questProgress, 0);
        }
    }
};

// Until the player's day, the slot held the other device's claim, and the quest that the game drew over it stands as
// the player played it, at every later start, and nothing is told.
TEST_P(TheBackendsResetOverAnotherDevicesClaim, LeavesTheGamesQuestDrawnOverTheClaimAsPlayed) {
    ASSERT_NO_FATAL_FAILURE(DrawOverTheClaimAndReset());
    ExpectAtStartsLaterInTheDay(Testing::DailyFigures::Of(*state).quests, Count("gems"));
}

// So too where the start tells of a line of the file lost, the last: the backend's quest in the slot, which the last
// session kept found claimed, is its reset's draw and no replacement of the player's, whose note the loss took.
TEST_P(TheBackendsResetOverAnotherDevicesClaim, LeavesTheGamesQuestAsPlayedWhereALineIsLost) {
    ASSERT_NO_FATAL_FAILURE(DrawOverTheClaimAndReset());
    CollectTips();
    const std::string quests = Testing::DailyFigures::Of(*state).quests;
    const int64_t gems = Count("gems");
    ASSERT_NO_FATAL_FAILURE(StartAfterTheLastLineIsCut("CollectAfkRewards"));
    EXPECT_EQ(Testing::DailyFigures::Of(*state).quests, quests);
    EXPECT_EQ(Count("gems"), gems);
    ExpectAtStartsLaterInTheDay(quests, gems);
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, TheBackendsResetOverAnotherDevicesClaim, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "TheGamesQuestPlayedOnTheBackendsNextDay" : "AQuestOfItsOwn";
                         });

// The player plays a day, which the backend never sees, over its first quest unclaimed. Another device claims that
// quest: on the backend's next day, after which the player claims the two others and the game's next day draws its
// quests over the three claims; or late on the day played, so that the backend serves that day still at the next
// start, whose rules draw the game's quest over the claim. The player plays on, where the claim is of the backend's
// next day claiming the game's quest drawn over it on the day after too, or not, and the backend's reset then draws a
// quest of its own over the other device's claim. Until the session that found the claim, the slot held the quest
// unclaimed, and claimed from there on: after that session's start where the claim is of the day that the start handed
// out, before it where it is of an earlier day. The game's quests stand as the player played them, at every later
// start, each claim paid once.
struct FoundClaimCase {
    const char* name;
    bool isOfTheBackendsNextDay = false;
    /// Whether the player claims the game's quest drawn over the other device's claim.
    bool isTheGamesDrawClaimed = false;
};

class AnotherDevicesClaimFoundAfterASessionFoundItUnclaimed : public KeptOnTheDevice,
                                                              public testing::WithParamInterface<FoundClaimCase> {};

TEST_P(AnotherDevicesClaimFoundAfterASessionFoundItUnclaimed, LeavesTheGamesQuestsDrawnOverItStandingOverTheReset) {
    const auto [name, isOfTheBackendsNextDay, isTheGamesDrawClaimed] = GetParam();
    const auto claimFirst = [&](IPlayRules& backend) {
        auto& slot = *backend.gameState().quests.activeQuests.at(0);
        backend.quests().SetQuestProgress(slot, content->Get<DailyQuestRef>(slot.questId).count);
        backend.quests().ClaimRewardForDailyQuest(0);
    };
    BeginGame();
    Start();
    PlayDay();
    if (isOfTheBackendsNextDay) {
        Pass(ADay);
        RollQuests();
        OnBackend(claimFirst);
    } else {
        OnBackend(claimFirst, Base::UtcNow() + serverAhead + Base::TimeSpan::FromHours(11));
        Pass(ADay);
    }
    Start();
    const EntityRefId claimedElsewhere = served->quests.activeQuests.at(0)->questId;
    ASSERT_EQ(state->quests.activeQuests.at(0)->questId == claimedElsewhere, isOfTheBackendsNextDay);
    ASSERT_EQ(state->quests.activeQuests.at(0)->isRewardClaimed, isOfTheBackendsNextDay);
    // Where the start drew the game's quest over the claim, the player leaves that one unclaimed.
    for (int game = 0; game < (isOfTheBackendsNextDay ? 3 : 1); ++game) PlayDay();
    ASSERT_EQ(ClaimQuests(), isOfTheBackendsNextDay ? (std::vector<int>{1, 2}) : std::vector<int>());
    Pass(ADay);
    Start();
    PlayDay();
    ASSERT_NE(state->quests.activeQuests.at(0)->questId, claimedElsewhere);
    // The game's quest drawn over the claim on the day after, which the player claims with the two others.
    if (isTheGamesDrawClaimed) {
        for (int game = 0; game < 2; ++game) PlayDay();
        ASSERT_EQ(ClaimQuests(), (std::vector<int>{0, 1, 2}));
    }
    const std::string quests = Testing::DailyFigures::Of(*state).quests;
    const int64_t gems = Count("gems");
    Pass(Base::TimeSpan::FromHours(1));
    RollQuests();
    for (const auto* quest : content->GetAll<DailyQuestRef>()) {
        if (!Base::Contains(QuestIdsOf(*served), quest->id.ToString()) &&
            !Base::Contains(QuestIdsOf(*state), quest->id.ToString())) {
            *served->quests.activeQuests.at(0) = {.questId = quest->id, .slotIndex = 0};
            break;
        }
    }
    ASSERT_NE(served->quests.activeQuests.at(0)->questId, claimedElsewhere);
    ExpectAtStartsLaterInTheDay(quests, gems);
}

INSTANTIATE_TEST_SUITE_P(
    KeptOnTheDevice, AnotherDevicesClaimFoundAfterASessionFoundItUnclaimed,
    testing::Values(FoundClaimCase{"OnTheBackendsNextDay", true}, FoundClaimCase{"OnTheDayPlayed", false},
                    FoundClaimCase{"OnTheBackendsNextDayWithTheGamesDrawOverItClaimed", true, true}),
    [](const testing::TestParamInfo<FoundClaimCase>& info) { return info.param.name; });

// Another device claims the backend's first quest, before the device's first start or between two starts of the day,
// and a start finds the claim. The game's next day draws its quest over the claim, which the player sees, while the
// backend holds on to its day; then it moves on to a later day that holds the claim still. That claim is none of the
// backend's later day: at every start the slot holds the game's draw, as the player played it, and the claimed quest
// shows in no slot.
class AnotherDevicesClaimThatTheGamesNextDayDrewOver : public KeptOnTheDevice,
                                                       public testing::WithParamInterface<bool> {};

TEST_P(AnotherDevicesClaimThatTheGamesNextDayDrewOver, StaysDrawnOverOnTheBackendsLaterDay) {
    const bool isBeforeTheFirstStart = GetParam();
    const auto claimFirst = [&](IPlayRules& backend) {
        auto& slot = *backend.gameState().quests.activeQuests.at(0);
        backend.quests().SetQuestProgress(slot, content->Get<DailyQuestRef>(slot.questId).count);
        backend.quests().ClaimRewardForDailyQuest(0);
    };
    BeginGame();
    const EntityRefId claimedElsewhere = served->quests.activeQuests.at(0)->questId;
    if (isBeforeTheFirstStart) OnBackend(claimFirst);
    Start();
    PlayDay();
    if (!isBeforeTheFirstStart) {
        OnBackend(claimFirst);
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        PlayDay();
    }
    ASSERT_TRUE(state->quests.activeQuests.at(0)->isRewardClaimed);
    Pass(ADay);
    Start();
    PlayDay();
    ASSERT_NE(state->quests.activeQuests.at(0)->questId, claimedElsewhere);
    const std::string shown = Testing::DailyFigures::Of(*state).quests;
    const int64_t gems = Count("gems");
    Pass(ADay);
    RollQuests();
    ASSERT_TRUE(served->quests.activeQuests.at(0)->isRewardClaimed);
    Start();
    EXPECT_EQ(Testing::DailyFigures::Of(*state).quests, shown);
    EXPECT_THAT(QuestIdsOf(*state), testing::Not(testing::Contains(claimedElsewhere.ToString())));
    ExpectAtStartsLaterInTheDay(shown, gems);
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, AnotherDevicesClaimThatTheGamesNextDayDrewOver, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "BeforeTheFirstStart" : "BetweenTwoStartsOfTheDay";
                         });

// Another device claims the backend's first quest, and a start late on that day finds the claim. The player plays on
// past midnight, and the next start comes on a later day of the backend's, which holds the claim still. The game
// handed out no day of its own over the claim, as its rules hand out a day only at a start, whatever day the replay
// counts the commands after midnight towards: that start shows it claimed in its slot, and so does every later start
// of the day.
TEST_F(KeptOnTheDevice, AnotherDevicesClaimThatASessionPlayedPastMidnightFoundStandsOnTheBackendsLaterDay) {
    BeginGame();
    const EntityRefId claimedElsewhere = served->quests.activeQuests.at(0)->questId;
    OnBackend([&](IPlayRules& backend) {
        auto& slot = *backend.gameState().quests.activeQuests.at(0);
        backend.quests().SetQuestProgress(slot, content->Get<DailyQuestRef>(slot.questId).count);
        backend.quests().ClaimRewardForDailyQuest(0);
    });
    Pass(Base::TimeSpan::FromHours(11) + Base::TimeSpan::FromMinutes(30));
    Start();
    ASSERT_TRUE(state->quests.activeQuests.at(0)->isRewardClaimed);
    PlayDay();
    Pass(Base::TimeSpan::FromHours(1));
    PlayDay();
    Pass(ADay);
    RollQuests();
    ASSERT_TRUE(served->quests.activeQuests.at(0)->isRewardClaimed);
    Start();
    ASSERT_EQ(state->quests.activeQuests.at(0)->questId, claimedElsewhere);
    ASSERT_TRUE(state->quests.activeQuests.at(0)->isRewardClaimed);
    PlayDay();
    ExpectAtStartsLaterInTheDay(Testing::DailyFigures::Of(*state).quests, Count("gems"));
}

// Another device claims the backend's first quest on its next day, which the player plays. The backend's reset of the
// day after draws another quest over that claim, which another device replaces with the first quest again and claims:
// the session of that day finds the quest claimed again, another draw of it, which the player plays around. The
// backend's next reset draws a quest of its own over the second claim: at every later start that slot holds it as the
// backend drew it, with none of the days that the player played over the claims, and the others as they were played.
TEST_F(KeptOnTheDevice,
       AQuestThatAnotherDeviceClaimedOnTwoDaysOfTheBackendsAfterASessionFoundItUnclaimedGoesOnAsDrawnOverIt) {
    BeginGame();
    Start();
    PlayDay();
    Pass(ADay);
    RollQuests();
    OnBackend([&](IPlayRules& backend) {
        auto& slot = *backend.gameState().quests.activeQuests.at(0);
        backend.quests().SetQuestProgress(slot, content->Get<DailyQuestRef>(slot.questId).count);
        backend.quests().ClaimRewardForDailyQuest(0);
    });
    Start();
    const QuestSlotState claimedElsewhere = *served->quests.activeQuests.at(0);
    PlayDay();
    Pass(ADay);
    RollQuests();
    *served->quests.activeQuests.at(0) = claimedElsewhere;
    served->quests.isQuestReplaceUsed = true;
    Start();
    ASSERT_TRUE(state->quests.activeQuests.at(0)->isRewardClaimed);
    PlayDay();
    const auto expected = json->Decode<std::shared_ptr<GameState>>(json->Encode(*state));
    const int64_t gems = Count("gems");
    Pass(ADay);
    RollQuests();
    for (const auto* quest : content->GetAll<DailyQuestRef>()) {
        if (!Base::Contains(QuestIdsOf(*served), quest->id.ToString())) {
            *served->quests.activeQuests.at(0) = {.questId = quest->id, .slotIndex = 0};
            break;
        }
    }
    *expected->quests.activeQuests.at(0) = *served->quests.activeQuests.at(0);
    ExpectAtStartsLaterInTheDay(Testing::DailyFigures::Of(*expected).quests, gems);
}

// Another device claims the backend's first quest, over which the game's next day draws another, which the player
// plays. The backend's reset draws a quest of its own there, which another device claims too: the start that finds it
// so shows the game's quest still. The backend's next reset draws the first quest again, of the name that the kept day
// found claimed, unclaimed: the slot shows the game's quest as the player played it, at every later start, and nothing
// is told.
TEST_F(KeptOnTheDevice, AQuestThatTheBackendsResetDrawsAgainWhereTheKeptDayFoundItClaimedLeavesTheGamesQuestInItsSlot) {
    const auto claimFirst = [&](IPlayRules& backend) {
        auto& slot = *backend.gameState().quests.activeQuests.at(0);
        backend.quests().SetQuestProgress(slot, content->Get<DailyQuestRef>(slot.questId).count);
        backend.quests().ClaimRewardForDailyQuest(0);
    };
    const auto drawFirst = [&](const EntityRefId& quest) {
        Pass(ADay);
        RollQuests();
        *served->quests.activeQuests.at(0) = {.questId = quest, .slotIndex = 0};
    };
    BeginGame();
    OnBackend(claimFirst);
    const EntityRefId claimed = served->quests.activeQuests.at(0)->questId;
    Start();
    PlayDay();
    Pass(ADay);
    Start();
    const EntityRefId shown = state->quests.activeQuests.at(0)->questId;
    ASSERT_NE(shown, claimed);
    PlayDay();
    for (const auto* quest : content->GetAll<DailyQuestRef>()) {
        if (!Base::Contains(QuestIdsOf(*served), quest->id.ToString()) &&
            !Base::Contains(QuestIdsOf(*state), quest->id.ToString())) {
            drawFirst(quest->id);
            break;
        }
    }
    ASSERT_NE(served->quests.activeQuests.at(0)->questId, claimed);
    OnBackend(claimFirst);
    Start();
    const std::string quests = Testing::DailyFigures::Of(*state).quests;
    const int64_t gems = Count("gems");
    ASSERT_EQ(state->quests.activeQuests.at(0)->questId, shown);
    drawFirst(claimed);
    ExpectAtStartsLaterInTheDay(quests, gems);
}

/// Where the session that claims the quests began: on the day that the game handed out after the backend's, or the
/// evening before, claiming after midnight.
class AClaimOfTheGamesNewDay : public KeptOnTheDevice, public testing::WithParamInterface<bool> {};

// The backend, which took nothing since its first day, holds its quests on unclaimed, as the game's next day does,
// whose quests the player claims. Another device then claims the first of them on the backend's own day, which is that
// day too: a backend that took the player's claim would have refused it, and the player's claim is paid once, at every
// later start, and nothing is told.
TEST_P(AClaimOfTheGamesNewDay, IsPaidOnceWhereAnotherDeviceClaimsItsQuestOnTheSameDay) {
    const bool isAfterMidnight = GetParam();
    BeginGame();
    Start();
    Pass(isAfterMidnight ? Base::TimeSpan::FromHours(11) : ADay);
    Start();
    for (int game = 0; game < 3; ++game) PlayDay();
    if (isAfterMidnight) SetTime(Base::DateTime(2024, 1, 16, 0, 40, 0));
    ASSERT_EQ(ClaimQuests().size(), 3u);
    ASSERT_LT(served->quests.lastQuestsResetTime, Base::DateTime(2024, 1, 16));
    const std::string quests = Testing::DailyFigures::Of(*state).quests;
    const int64_t gems = Count("gems");
    Pass(Base::TimeSpan::FromHours(2));
    OnBackend([&](IPlayRules& backend) {
        auto& slot = *backend.gameState().quests.activeQuests.at(0);
        slot.questProgress = content->Get<DailyQuestRef>(slot.questId).count;
        backend.quests().ClaimRewardForDailyQuest(0);
    });
    ASSERT_EQ(served->quests.lastQuestsResetTime, Base::DateTime(2024, 1, 16));
    ExpectAtStartsLaterInTheDay(quests, gems);
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, AClaimOfTheGamesNewDay, testing::Bool(),
                         [](const auto& info) { return info.param ? "ClaimedAfterMidnight" : "ClaimedOnItsDay"; });

// A server clock a month ahead moves the backend's quest day on over the same quests, which it held unclaimed, and the
// replay goes on from the day that the kept changes noted before. The player claims the quests by the device's clock,
// and another device claims the first of them on the backend's day as it was served: a backend that took the player's
// claim would have refused it, as no reset came between, and the player's claim is paid once, at every later start.
TEST_F(KeptOnTheDevice, AClaimOfTheBackendsQuestsOnADayThatAClockAheadWroteIsPaidOnceWhereAnotherDeviceClaimsItThere) {
    BeginGame();
    Start();
    PlayDay();
    serverAhead = Base::TimeSpan::FromDays(30);
    OnBackend([](IPlayRules&) {});
    serverAhead = {};
    const Base::DateTime servedDay = served->quests.lastQuestsResetTime;
    ASSERT_GT(servedDay, Base::DateTime(2024, 2, 1));
    Pass(Base::TimeSpan::FromHours(2));
    Start();
    FinishAndClaimTheQuests();
    const std::string quests = Testing::DailyFigures::Of(*state).quests;
    const int64_t gems = Count("gems");
    serverAhead = Base::TimeSpan::FromDays(30);
    OnBackend([&](IPlayRules& backend) {
        auto& slot = *backend.gameState().quests.activeQuests.at(0);
        slot.questProgress = content->Get<DailyQuestRef>(slot.questId).count;
        backend.quests().ClaimRewardForDailyQuest(0);
    });
    serverAhead = {};
    ASSERT_EQ(served->quests.lastQuestsResetTime, servedDay);
    ExpectAtStartsLaterInTheDay(quests, gems);
}

/// What another device does on the backend with the quests that the player claimed on the kept day: the slots that it
/// claims or replaces there, whether the backend's reset at the next day follows, and the gems that its claims paid
/// on the backend beside the player's.
struct ElsewhereOnTheKeptDay {
    const char* name;
    std::vector<int> claimed;
    bool isReplaced;
    bool isReset;
    int64_t paidElsewhere;
};

void PrintTo(const ElsewhereOnTheKeptDay& elsewhere, std::ostream* out) { *out << elsewhere.name; }

class QuestsClaimedOnTheDeviceAndPlayedElsewhere : public KeptOnTheDevice,
                                                   public testing::WithParamInterface<ElsewhereOnTheKeptDay> {};

// The player claims the day's three quests, which the backend never sees. Another device claims or replaces some of
// them there, and the backend's reset at the next day, where one comes, draws others in place of those that it saw
// claimed. The slots that the other device played hold the quests that the backend holds there; the others go on from
// the kept day, where the player claimed theirs, so that the start's new day draws others in their place: no claim is
// paid twice or lost, and nothing is told. After its reset, the backend's state does not tell the other device's claims
// from a new day's draw, so each is paid on its own device.
TEST_P(QuestsClaimedOnTheDeviceAndPlayedElsewhere, StandSlotBySlot) {
    const ElsewhereOnTheKeptDay& elsewhere = GetParam();
    BeginGame();
    Start();
    FinishAndClaimTheQuests();
    const int64_t gems = Count("gems");
    for (const int slot : elsewhere.claimed) served->quests.activeQuests.at(slot)->questProgress = 100000;
    OnBackend([&](IPlayRules& backend) {
        for (const int slot : elsewhere.claimed) backend.quests().ClaimRewardForDailyQuest(slot);
        if (elsewhere.isReplaced) backend.quests().ReplaceQuest(0);
    });
    Pass(ADay);
    if (elsewhere.isReset) OnBackend([](IPlayRules&) {});
    Pass(Base::TimeSpan::FromHours(1));
    Start();
    EXPECT_THAT(ClaimQuests(), testing::IsEmpty());
    std::vector<int> played = elsewhere.claimed;
    if (elsewhere.isReplaced) played.push_back(0);
    for (const int slot : played) {
        EXPECT_EQ(state->quests.activeQuests.at(slot)->questId, served->quests.activeQuests.at(slot)->questId)
            << "slot " << slot;
    }
    EXPECT_EQ(Count("gems"), gems + elsewhere.paidElsewhere);
    EXPECT_THAT(progress->Due(), testing::IsEmpty());
    ExpectAtStartsLaterInTheDay(Testing::DailyFigures::Of(*state).quests, gems + elsewhere.paidElsewhere);
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, QuestsClaimedOnTheDeviceAndPlayedElsewhere,
                         testing::Values(ElsewhereOnTheKeptDay{"OneClaimedBeforeTheReset", {0}, false, true, 1},
                                         ElsewhereOnTheKeptDay{"TwoClaimedBeforeTheReset", {0, 1}, false, true, 2},
                                         ElsewhereOnTheKeptDay{"OneReplacedBeforeTheReset", {}, true, true, 0},
                                         ElsewhereOnTheKeptDay{"OneReplacedWithoutAReset", {}, true, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

/// How the backend drew the quest of the slot again after it left it unclaimed: not at all; by its resets, each seen by
/// a start of the device's; by its resets, or by its replacements, with no start of the device's between them and the
/// other device's claim.
enum class DrawnAgain { No, SeenAtStarts, ByResets, ByReplacements };

/// When another device claims the quest that folded days claimed: on the backend's day of the claim, which the days
/// were played on, on a later one that holds the quest still, or on one after the backend replaced it unclaimed and
/// drew it again in the slot.
struct ClaimedElsewhere {
    const char* name;
    Base::TimeSpan betweenDays;
    bool isOfALaterDay;
    DrawnAgain drawnAgain;
    /// Whether an earlier version folded the claim, which kept nothing of the day that it was of: a claim of its quest
    /// on any day stands for it.
    bool isOfAnEarlierVersion = false;
    /// Whether the claim is kept apart still, played for too short a time to be among folded days.
    bool isKeptApart = false;
};

void PrintTo(const ClaimedElsewhere& claimed, std::ostream* out) { *out << claimed.name; }

class AClaimFoldedBeforeAnotherDevicesClaimOfItsQuest : public KeptOnTheDevice,
                                                        public testing::WithParamInterface<ClaimedElsewhere> {};

// The player claims the quest of a slot, which the backend, taking none of the claims, holds on unclaimed, and plays
// on for long enough that the claim is among folded days, or for a day, so that it is kept apart. Another device then
// claims the same quest on the backend: that claim stands for the player's, which is paid once, at every later start
// and after the backend's reset, which saw it claimed, draws another quest in the slot. A claim of the quest that the
// backend drew again is another one, whether or not a start of the device's saw the slot between, but where an earlier
// version folded the player's, which kept nothing that tells the draws apart.
TEST_P(AClaimFoldedBeforeAnotherDevicesClaimOfItsQuest, IsPaidOnce) {
    const ClaimedElsewhere& elsewhere = GetParam();
    BeginGame();
    Start();
    for (int game = 0; game < 3; ++game) PlayDay();
    const Base::TimeSpan upToTheClaim = Base::TimeSpan::FromMinutes(7);
    Pass(upToTheClaim);
    ClaimTheDailyQuest(*this, 0);
    for (int day = 0; day < (elsewhere.isKeptApart ? 1 : 2 * DeviceProgress::WholeDays); ++day) {
        Pass(elsewhere.betweenDays);
        Start();
        PlayDay();
    }
    Pass(elsewhere.betweenDays);
    if (elsewhere.isOfALaterDay) RollQuests();
    Start();
    ASSERT_EQ(KeptText().find("\"FoldedDays\"") == std::string::npos, elsewhere.isKeptApart);
    ASSERT_EQ(KeptText().find("\"QuestsClaimDailyQuestReward\"") != std::string::npos, elsewhere.isKeptApart);
    auto& slot = *served->quests.activeQuests.at(0);
    ASSERT_FALSE(slot.isRewardClaimed);
    const EntityRefId claimed = slot.questId;
    const EntityRefId other = claimed == "daily_f" ? "daily_d" : "daily_f";
    const int64_t gems = Count("gems");
    // As the backend's reset hands out a new quest in a slot, or its replacement draws one on its day, and nothing was
    // made of it yet.
    const auto drawOnTheBackend = [&](const EntityRefId& quest, bool isReplaced, bool isSeen) {
        if (isReplaced) {
            served->quests.isQuestReplaceUsed = true;
        } else {
            Pass(ADay);
            RollQuests();
        }
        slot = {.questId = quest, .slotIndex = 0};
        if (isSeen) Start();
    };
    if (elsewhere.isOfAnEarlierVersion) {
        std::string text;
        int claims = 0;
        for (const std::string& line : KeptLines()) {
            auto change = json->Decode<DeviceChange>(line.substr(line.find(' ') + 1));
            if (change.days) {
                for (FoldedClaim& claim : change.days->claims) {
                    ++claims;
                    claim.day.reset();
                }
            }
            // Nor did a claim kept apart keep the day at which the backend held its quest unclaimed.
            if (change.seenUnclaimed) ++claims;
            change.seenUnclaimed.reset();
            text += LineOf(json->Encode(change));
        }
        ASSERT_EQ(claims, 1);
        DigestedFile(KeptFile(), DeviceProgress::MaxFileBytes).Write(text, std::nullopt);
    }
    const bool isDrawnAgain = elsewhere.drawnAgain != DrawnAgain::No;
    // A reset draws only over a claimed quest: where no start saw the slot between, another device claimed each quest
    // that the resets drew over, the first of them the one that the player claimed, whose claim stands for the
    // player's. The other quest's claim is paid on its own.
    const bool isClaimedBeforeEachReset = elsewhere.drawnAgain == DrawnAgain::ByResets;
    int64_t paidBetween = 0;
    const auto claimOnTheBackend = [&] {
        slot.questProgress = 100000;
        const int64_t before = served->persistent.At("gems").count;
        OnBackend([](IPlayRules& backend) { backend.quests().ClaimRewardForDailyQuest(0); });
        return served->persistent.At("gems").count - before;
    };
    if (isDrawnAgain) {
        const bool isReplaced = elsewhere.drawnAgain == DrawnAgain::ByReplacements;
        const bool isSeen = elsewhere.drawnAgain == DrawnAgain::SeenAtStarts;
        if (isClaimedBeforeEachReset) claimOnTheBackend();
        drawOnTheBackend(other, isReplaced, isSeen);
        // The day's replacement is spent: the next is of the backend's next day.
        if (isReplaced) {
            Pass(ADay);
            RollQuests();
        }
        if (isClaimedBeforeEachReset) paidBetween = claimOnTheBackend();
        drawOnTheBackend(claimed, isReplaced, isSeen);
        ASSERT_EQ(Count("gems"), gems);
    }
    slot.questProgress = 100000;
    // The time played up to the player's claim is the device's, whoever's claim stands for it. Where no start saw what
    // the backend drew since, the game played on, open, after the session that the state is of.
    const bool isSeenSince = elsewhere.drawnAgain == DrawnAgain::No || elsewhere.drawnAgain == DrawnAgain::SeenAtStarts;
    const int64_t played = state->totalTimeInGame;
    ASSERT_GE(played, upToTheClaim.ticks() / Base::TimeSpan::TicksPerSecond);
    OnBackend([](IPlayRules& backend) { backend.quests().ClaimRewardForDailyQuest(0); });
    const int64_t paid =
        gems + paidBetween + (isDrawnAgain && (!elsewhere.isOfAnEarlierVersion || isClaimedBeforeEachReset) ? 1 : 0);
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(Count("gems"), paid) << "start " << start;
        if (isSeenSince) EXPECT_EQ(state->totalTimeInGame, played) << "start " << start;
        EXPECT_THAT(progress->Due(), testing::IsEmpty()) << "start " << start;
    }
    drawOnTheBackend(other, false, true);
    EXPECT_EQ(Count("gems"), paid);
    EXPECT_THAT(progress->Due(), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    KeptOnTheDevice, AClaimFoldedBeforeAnotherDevicesClaimOfItsQuest,
    testing::Values(
        ClaimedElsewhere{"OnItsDay", Base::TimeSpan::FromMinutes(10), false, DrawnAgain::No},
        ClaimedElsewhere{"OnALaterDay", ADay, true, DrawnAgain::No},
        ClaimedElsewhere{"AfterTheBackendDrewItAgain", ADay, true, DrawnAgain::SeenAtStarts},
        ClaimedElsewhere{"AfterTheBackendsResetsDrewItAgainUnseen", ADay, true, DrawnAgain::ByResets},
        ClaimedElsewhere{"AfterTheBackendsReplacementsDrewItAgainUnseen", ADay, true, DrawnAgain::ByReplacements},
        ClaimedElsewhere{"AfterTheBackendsResetsDrewItAgainUnseenOfAnEarlierVersion", ADay, true, DrawnAgain::ByResets,
                         true},
        ClaimedElsewhere{"KeptApartOnItsDay", Base::TimeSpan::FromMinutes(10), false, DrawnAgain::No, false, true},
        ClaimedElsewhere{"KeptApartOnALaterDay", ADay, true, DrawnAgain::No, false, true},
        ClaimedElsewhere{"KeptApartAfterTheBackendDrewItAgain", ADay, true, DrawnAgain::SeenAtStarts, false, true},
        ClaimedElsewhere{"KeptApartAfterTheBackendsResetsDrewItAgainUnseen", ADay, true, DrawnAgain::ByResets, false,
                         true},
        ClaimedElsewhere{"KeptApartAfterTheBackendsReplacementsDrewItAgainUnseen", ADay, true,
                         DrawnAgain::ByReplacements, false, true},
        ClaimedElsewhere{"KeptApartAfterTheBackendsResetsDrewItAgainUnseenOfAnEarlierVersion", ADay, true,
                         DrawnAgain::ByResets, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

/// The player claims the quest of slot 0, which the backend, taking none of the claims, holds on unclaimed.
class AClaimThatTheBackendHoldsOnUnclaimed : public KeptOnTheDevice {
protected:
    /// Kept apart, or among folded days after it (`isFolded`). The player's gems then.
    int64_t ClaimTheFirst(bool isFolded) {
        BeginGame();
        Start();
        for (int game = 0; game < 3; ++game) PlayDay();
        Pass(Base::TimeSpan::FromMinutes(7));
        ClaimTheDailyQuest(*this, 0);
        for (int day = 0; day < (isFolded ? 2 * DeviceProgress::WholeDays : 0); ++day) {
            Pass(ADay);
            RollQuests();
            Start();
            PlayDay();
        }
        EXPECT_EQ(KeptText().find("\"FoldedDays\"") != std::string::npos, isFolded);
        return Count("gems");
    }
    /// Another device claims the quest of slot 0 on the backend, held on unclaimed there still.
    void ClaimTheFirstElsewhere() {
        auto& slot = *served->quests.activeQuests.at(0);
        ASSERT_FALSE(slot.isRewardClaimed);
        slot.questProgress = 100000;
        OnBackend([](IPlayRules& backend) { backend.quests().ClaimRewardForDailyQuest(0); });
    }
    /// The player claims the quest of slot 0 on the backend's day, and on the device's next day, which the backend has
    /// not come to, plays the game's quest drawn over it; the backend then comes to that day, holding the quest on
    /// unclaimed, where another device claims it, an hour before the next start. The claimed quest.
    EntityRefId ClaimTheFirstOnTheGamesLaterDayElsewhere() {
        BeginGame();
        Start();
        PlayDay();
        Pass(ADay);
        RollQuests();
        Start();
        for (int game = 0; game < 3; ++game) PlayDay();
        Pass(Base::TimeSpan::FromMinutes(7));
        ClaimTheDailyQuest(*this, 0);
        const EntityRefId claimed = served->quests.activeQuests.at(0)->questId;
        Pass(ADay);
        Start();
        EXPECT_NE(state->quests.activeQuests.at(0)->questId, claimed);
        PlayDay();
        RollQuests();
        ClaimTheFirstElsewhere();
        Pass(Base::TimeSpan::FromHours(1));
        return claimed;
    }
    /// At each of the next two starts the player has `gems`, and is told nothing; `shown` checks what the game shows.
    void ExpectPaidOnce(int64_t gems, const std::function<void()>& shown = {}) {
        for (int start = 0; start < 2; ++start) {
            Pass(Base::TimeSpan::FromHours(1));
            Start();
            EXPECT_EQ(Count("gems"), gems) << "start " << start;
            EXPECT_THAT(progress->Due(), testing::IsEmpty()) << "start " << start;
            if (shown) shown();
        }
    }
};

class AnotherDevicesClaimOnTheBackendsNextDayUnseen : public AClaimThatTheBackendHoldsOnUnclaimed,
                                                      public testing::WithParamInterface<bool> {};

// The player claims the quest of a slot, which the backend, taking none of the claims, holds on unclaimed into its next
// day, where another device claims it before any start of the device's sees that day; the claim kept apart still, or
// among folded days, over which the backend's days went on with the device's. Only the reset of that day came between,
// which draws over claimed quests alone and never the quest that it replaces: the backend's claim is of the quest that
// the player claimed, and stands for it, paid once.
TEST_P(AnotherDevicesClaimOnTheBackendsNextDayUnseen, IsOfTheQuestThatThePlayerClaimed) {
    const int64_t gems = ClaimTheFirst(GetParam());
    Pass(ADay);
    RollQuests();
    ClaimTheFirstElsewhere();
    ExpectPaidOnce(gems);
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, AnotherDevicesClaimOnTheBackendsNextDayUnseen, testing::Values(false, true),
                         [](const auto& info) { return info.param ? "AmongFoldedDays" : "KeptApart"; });

// The player claims the quest of a slot, which the backend, taking none of the claims, holds on unclaimed, and on the
// game's next day claims the quest that the game drew over it there too. Another device then claims the backend's quest
// on its next day: that claim is of the very draw that the player claimed and stands for it, paid once, at that start
// and the next, which still see the first claim made, so that the game's next day drew over it and the later claim
// finds its quest in the slot.
TEST_F(AClaimThatTheBackendHoldsOnUnclaimed, IsPaidOnceWhereThePlayerClaimedTheSlotAgainOnALaterDay) {
    ClaimTheFirst(false);
    const EntityRefId claimed = served->quests.activeQuests.at(0)->questId;
    Pass(ADay);
    Start();
    for (int game = 0; game < 3; ++game) PlayDay();
    ASSERT_NE(state->quests.activeQuests.at(0)->questId, claimed);
    ClaimTheDailyQuest(*this, 0);
    const int64_t gems = Count("gems");
    Pass(ADay);
    RollQuests();
    ClaimTheFirstElsewhere();
    ExpectPaidOnce(gems);
}

// The player claims a quest that the backend, taking none of the claims, holds on unclaimed, and the game's next day
// draws over the claim. Two of the backend's days later, unseen, another device claims it, and a start sees that claim,
// which stands for the player's. Another device then replaces another quest on that day, spending its replacement,
// which draws over no claimed quest: at every later start of the day the backend's claim is the player's, paid once.
TEST_F(AClaimThatTheBackendHoldsOnUnclaimed, StaysThePlayersWhereAnotherDeviceReplacesAnotherQuestLaterThatDay) {
    BeginGame();
    Start();
    for (int game = 0; game < 3; ++game) PlayDay();
    Pass(ADay);
    RollQuests();
    Start();
    PlayDay();
    Pass(Base::TimeSpan::FromMinutes(7));
    ClaimTheDailyQuest(*this, 1);
    Pass(ADay);
    Start();
    PlayDay();
    const int64_t gems = Count("gems");
    Pass(ADay);
    RollQuests();
    served->quests.activeQuests.at(1)->questProgress = 100000;
    OnBackend([](IPlayRules& backend) { backend.quests().ClaimRewardForDailyQuest(1); });
    Pass(Base::TimeSpan::FromHours(1));
    Start();
    EXPECT_EQ(Count("gems"), gems);
    OnBackend([](IPlayRules& backend) { backend.quests().ReplaceQuest(2); });
    ASSERT_TRUE(served->quests.isQuestReplaceUsed);
    ASSERT_TRUE(served->quests.activeQuests.at(1)->isRewardClaimed);
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(Count("gems"), gems) << "start " << start;
    }
}

/// Whether the backend's reset of the day after another device's claim draws over that claim, or the slot holds its
/// quest claimed still.
class AClaimTakenForAnotherDevicesOnTheBackendsNextDay : public AClaimThatTheBackendHoldsOnUnclaimed,
                                                         public testing::WithParamInterface<bool> {};

// The player claims the quest of slot 0 on the backend's day, and on the device's next day, which the backend has not
// come to, plays the game's quest drawn over it. The backend then comes to that day, holding the quest on unclaimed,
// and another device claims it, which a start that keeps nothing finds and takes for the player's. On the backend's
// day after, another device replaces the quest of another slot: that replacement drew nothing in the claimed slot,
// where the backend paid the player's claim already, and it is never paid again, at every later start.
TEST_P(AClaimTakenForAnotherDevicesOnTheBackendsNextDay, IsNotPaidAgainWhereAnotherDeviceReplacesAnotherQuestAfter) {
    ASSERT_NO_FATAL_FAILURE(ClaimTheFirstOnTheGamesLaterDayElsewhere());
    const int64_t gems = Count("gems");
    Start();
    ASSERT_EQ(Count("gems"), gems);
    Pass(ADay);
    RollQuests();
    // The reset draws over the claim a quest that none of the slots holds.
    for (const auto* quest : content->GetAll<DailyQuestRef>()) {
        if (GetParam() && !Base::Contains(QuestIdsOf(*served), quest->id.ToString())) {
            *served->quests.activeQuests.at(0) = {.questId = quest->id, .slotIndex = 0};
            break;
        }
    }
    ASSERT_NE(served->quests.activeQuests.at(0)->isRewardClaimed, GetParam());
    OnBackend([](IPlayRules& backend) { backend.quests().ReplaceQuest(2); });
    ASSERT_TRUE(served->quests.isQuestReplaceUsed);
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(Count("gems"), gems) << "start " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, AClaimTakenForAnotherDevicesOnTheBackendsNextDay, testing::Bool(),
                         [](const auto& info) { return info.param ? "DrawnOver" : "HeldOn"; });

// The same, where the backend's next day is the one that its rules handed out at the player's replacement of another
// quest past midnight, in the session of the claim: the one replacement of that day, which it took, drew in the other
// slot and drew no quest again in the claimed one, where the other device's claim stands for the player's.
TEST_F(AClaimThatTheBackendHoldsOnUnclaimed, IsPaidOnceWhereAnotherDeviceClaimsItOnTheDayOfThePlayersReplacement) {
    const int64_t gems = ClaimTheFirst(false);
    Pass(ADay);
    ASSERT_TRUE(ReplaceQuest(1));
    ASSERT_TRUE(served->quests.isQuestReplaceUsed);
    ClaimTheFirstElsewhere();
    ExpectPaidOnce(gems);
}

// The player claims the quest of slot 0 on the backend's day, and on the device's next day, which the backend has not
// come to, plays the game's quest drawn over it; the backend then comes to that day, holding the quest on unclaimed,
// and another device claims it, which a start finds, and the kept claim waits. On the day after, the backend's reset
// draws over that claim, and another device replaces a quest on the backend's day. No replacement draws over a
// claimed quest, and the player claimed the quest that the last start found: the day's replacement took nothing from
// that slot, which goes on with the backend's draw, as a backend that took every command holds it.
TEST_F(AClaimThatTheBackendHoldsOnUnclaimed, GoesOnWithTheBackendsResetsDrawOverItWhereAnotherDeviceReplacesAfter) {
    EntityRefId claimed;
    ASSERT_NO_FATAL_FAILURE(claimed = ClaimTheFirstOnTheGamesLaterDayElsewhere());
    Start();
    ASSERT_THAT(KeptText(), HasSubstr("\"QuestsClaimDailyQuestReward\""));
    PlayDay();
    Pass(ADay);
    OnBackend([](IPlayRules& backend) { backend.quests().ReplaceQuest(1); });
    ASSERT_TRUE(served->quests.isQuestReplaceUsed);
    ASSERT_NE(served->quests.activeQuests.at(0)->questId, claimed);
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(QuestIdsOf(*state), QuestIdsOf(*served)) << "start " << start;
    }
}

// The player replaces the quest of slot 0, which the backend takes, and another device claims the quest drawn there,
// over which the backend's reset draws the game's quest on its next day. A start finds that unclaimed, the player
// claims it, which the backend refuses, and another device claims it there too: the same draw, whose claim stands for
// the player's, paid once, though the replay brings the slot back to before the player's replacement and draws on.
TEST_F(AClaimThatTheBackendHoldsOnUnclaimed, IsPaidOnceWhereItsSlotGoesBackToBeforeAReplacementThatTheBackendTook) {
    BeginGame();
    Start();
    PlayDay();
    ASSERT_TRUE(ReplaceQuest(0));
    for (int game = 0; game < 3; ++game) PlayDay();
    ClaimTheFirstElsewhere();
    Pass(ADay);
    RollQuests();
    Start();
    // The backend's reset draws over the other device's claim the quest that the game drew there, which none of its
    // slots holds.
    const EntityRefId drawn = state->quests.activeQuests.at(0)->questId;
    for (const auto& slot : served->quests.activeQuests) ASSERT_NE(drawn, slot->questId);
    *served->quests.activeQuests.at(0) = {.questId = drawn, .slotIndex = 0};
    Pass(Base::TimeSpan::FromHours(1));
    Start();
    for (int game = 0; game < 3; ++game) PlayDay();
    Pass(Base::TimeSpan::FromMinutes(7));
    ClaimTheDailyQuest(*this, 0);
    const int64_t gems = Count("gems");
    ClaimTheFirstElsewhere();
    // The backend's claim stands for the player's: the slot shows that draw claimed, from the first start that sees it.
    ExpectPaidOnce(gems, [&] {
        EXPECT_EQ(state->quests.activeQuests.at(0)->questId, drawn);
        EXPECT_TRUE(state->quests.activeQuests.at(0)->isRewardClaimed);
    });
    // The game's next day draws over it, and the player's claim of that draw is paid.
    Pass(ADay);
    Start();
    for (int game = 0; game < 3; ++game) PlayDay();
    EXPECT_NE(state->quests.activeQuests.at(0)->questId, drawn);
    Pass(Base::TimeSpan::FromMinutes(7));
    ClaimTheDailyQuest(*this, 0);
    const int64_t paid = Count("gems");
    EXPECT_GT(paid, gems);
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(Count("gems"), paid) << "start " << start;
        EXPECT_THAT(progress->Due(), testing::IsEmpty()) << "start " << start;
    }
}

/// How the backend wrote its later day, on which another device claims a quest: ahead of the device's clock, at an
/// instant that begins no day, or by the device's clock at its next day.
struct AheadOfTheDevice {
    const char* name;
    std::function<void(Testing::KeptPlayer&)> roll;
};

void PrintTo(const AheadOfTheDevice& ahead, std::ostream* out) { *out << ahead.name; }

const AheadOfTheDevice ByItsClockAhead{"ByItsClockAhead", [](Testing::KeptPlayer& player) {
                                           player.serverAhead = Base::TimeSpan::FromDays(3);
                                           player.RollQuests();
                                       }};

class TheBackendsOwnDayAhead : public KeptOnTheDevice, public testing::WithParamInterface<AheadOfTheDevice> {};

// The start's now does not come to the backend's day, which it then hands out nothing of: the quests stand as the
// backend serves them, and the start keeps nothing, at every later start.
TEST_P(TheBackendsOwnDayAhead, IsNotKeptByAStartThatHandsOutNothingOfIt) {
    BeginGame();
    Start();
    UpgradeDecor("oven");
    Pass(Base::TimeSpan::FromHours(1));
    GetParam().roll(*this);
    served->quests.activeQuests.at(0)->questProgress = 100000;
    OnBackend([](IPlayRules& backend) { backend.quests().ClaimRewardForDailyQuest(0); });
    serverAhead = {};
    const std::string quests = Testing::DailyFigures::Of(*served).quests;
    Start();
    const std::string kept = KeptText();
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(KeptText(), kept) << "start " << start;
        EXPECT_EQ(Testing::DailyFigures::Of(*state).quests, quests) << "start " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, TheBackendsOwnDayAhead,
                         testing::Values(ByItsClockAhead,
                                         AheadOfTheDevice{"AtAnInstantThatBeginsNoDay",
                                                          [](Testing::KeptPlayer& player) {
                                                              player.RollQuests();
                                                              player.served->quests.lastQuestsResetTime +=
                                                                  ADay + Base::TimeSpan::FromHours(5);
                                                          }}),
                         [](const auto& info) { return std::string(info.param.name); });

class AStartOnADayPastTheKeptOne : public KeptOnTheDevice, public testing::WithParamInterface<AheadOfTheDevice> {};

// The player comes back a day after the kept one, which the backend has not begun: the start's rules hand it out over
// the day kept, drawing a quest in place of the one that another device claimed on the backend's own day, at the
// start's instant. Later starts that day show the same quests, and keep nothing more.
TEST_P(AStartOnADayPastTheKeptOne, ShowsTheQuestsThatItDrewAtLaterStarts) {
    BeginGame();
    Start();
    UpgradeDecor("oven");
    GetParam().roll(*this);
    served->quests.activeQuests.at(0)->questProgress = 100000;
    OnBackend([](IPlayRules& backend) { backend.quests().ClaimRewardForDailyQuest(0); });
    serverAhead = {};
    const EntityRefId claimed = served->quests.activeQuests.at(0)->questId;
    Pass(ADay);
    Start();
    ASSERT_NE(state->quests.activeQuests.at(0)->questId, claimed);
    const std::string quests = Testing::DailyFigures::Of(*state).quests;
    const std::string kept = KeptText();
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromMinutes(7));
        Start();
        EXPECT_EQ(Testing::DailyFigures::Of(*state).quests, quests) << "start " << start;
        EXPECT_EQ(KeptText(), kept) << "start " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, AStartOnADayPastTheKeptOne,
                         testing::Values(ByItsClockAhead, AheadOfTheDevice{"ADayAfterTheBackendsOwn",
                                                                           [](Testing::KeptPlayer& player) {
                                                                               player.Pass(ADay);
                                                                               player.RollQuests();
                                                                           }}),
                         [](const auto& info) { return std::string(info.param.name); });

// The player claims two of the day's quests, which the backend never sees, while another device claims the third there,
// and the backend, by its clock a day ahead, begins its next day, whose reset draws another in place of that one. The
// game shows the quest that the backend drew, and the player replaces it, drawing back the quest claimed on the
// backend, as the backend's rule draws it too, and claims that. The claim is of the quest that the replacement drew,
// and the days kept go on from the day of the claims: at the next day's start the game hands out new quests in place of
// all three, and none of those claimed can be claimed again.
TEST_F(KeptOnTheDevice, QuestsClaimedAroundAReplacementThatDrewBackTheQuestThatTheBackendReplacedAreNotClaimedAgain) {
    BeginGame();
    Start();
    for (int game = 0; game < 3; ++game) PlayDay();
    ClaimTheDailyQuest(*this, 0);
    ClaimTheDailyQuest(*this, 1);
    const EntityRefId claimedElsewhere = served->quests.activeQuests.at(2)->questId;
    served->quests.activeQuests.at(2)->questProgress = 100000;
    OnBackend([](IPlayRules& backend) { backend.quests().ClaimRewardForDailyQuest(2); });
    serverAhead = ADay;
    OnBackend([](IPlayRules&) {});
    serverAhead = {};
    Pass(Base::TimeSpan::FromHours(1));
    Start();
    ASSERT_NE(state->quests.activeQuests.at(2)->questId, claimedElsewhere);
    // The first instant at which the game's replacement and the backend's draw the quest claimed on the backend.
    const auto operations = std::make_shared<TimeOperations>();
    const auto drawsItBack = [&](const GameState& over) {
        const auto copy = std::make_shared<GameState>(json->Decode<GameState>(json->Encode(over)));
        MakeOfflinePlayRulesFactory(operations)(copy, Base::UtcNow(), content)->quests().ReplaceQuest(2);
        return copy->quests.activeQuests.at(2)->questId == claimedElsewhere;
    };
    for (int minute = 0; !drawsItBack(*state) || !drawsItBack(*served); ++minute) {
        ASSERT_LT(minute, 600);
        Pass(Base::TimeSpan::FromMinutes(1));
    }
    ASSERT_TRUE(ReplaceQuest(2));
    for (int game = 0; game < 3; ++game) PlayDay();
    ASSERT_EQ(ClaimQuests(), std::vector<int>{2});
    for (int start = 0; start < 2; ++start) {
        Pass(start == 0 ? ADay : Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_THAT(ClaimQuests(), testing::IsEmpty()) << "start " << start;
    }
}

/// How the backend answers a daily quest that the player replaces.
class AQuestReplacement : public KeptOnTheDevice, public testing::WithParamInterface<AnsweredCommand> {};

// The device keeps nothing of it: a replacement that the backend took is the quest of its slot at later starts, with
// the days kept after it, and one that it refused or never answered is told, and the quest before it goes on.
TEST_P(AQuestReplacement, StaysWhereTheBackendTookItAndIsToldWhereNot) {
    const bool isTaken = GetParam().isBought;
    Start();
    GiveTheQuests(*this);
    Start();
    const auto [before, replaced] = ReplaceTheFirstQuest(*this, GetParam());
    EXPECT_EQ(failed, isTaken ? 0 : 1);
    EXPECT_EQ(KeptText().find("\"QuestsReplaceDailyQuest\""), std::string::npos);
    // A day kept after it counts towards the quests that the player saw.
    PlayDay();
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(state->quests.activeQuests.at(0)->questId, isTaken ? replaced : before) << "start " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, AQuestReplacement, testing::ValuesIn(EveryAnswer),
                         [](const auto& info) { return std::string(info.param.name); });

/// How the backend answers a daily quest that the player replaces after days kept long enough to be folded.
class AQuestReplacedAfterFoldedDays : public KeptOnTheDevice, public testing::WithParamInterface<AnsweredCommand> {};

// Folded days keep the quests as they left them, which the backend's later replacements moved on: at the backend's next
// days the quest that it drew stays in its slot, replacement after replacement, and where it took none the quest before
// goes on.
TEST_P(AQuestReplacedAfterFoldedDays, StaysAtTheBackendsLaterDaysWhereItTookIt) {
    const bool isTaken = GetParam().isBought;
    PlayDaysToBeFolded(*this);
    for (int replacement = 0; replacement < 3; ++replacement) {
        Start();
        ASSERT_NE(KeptText().find("\"FoldedDays\""), std::string::npos);
        const auto [before, replaced] = ReplaceTheFirstQuest(*this, GetParam());
        // Days kept after it, which are folded in turn.
        for (int start = 0; start < 3; ++start) {
            PlayDay();
            Pass(ADay);
            RollQuests();
            Start();
            EXPECT_EQ(state->quests.activeQuests.at(0)->questId, isTaken ? replaced : before)
                << "replacement " << replacement << ", start " << start;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, AQuestReplacedAfterFoldedDays, testing::ValuesIn(EveryAnswer),
                         [](const auto& info) { return std::string(info.param.name); });

// The quest that the backend drew in place of one with progress kept on the device begins anew: the progress of the
// days kept before the replacement was made on the quest replaced.
TEST_F(KeptOnTheDevice, AQuestThatTheBackendDrewInPlaceOfOneReplacedBeginsAnewAtLaterStarts) {
    Start();
    GiveTheQuests(*this);
    Start();
    PlayDay();
    ASSERT_GT(state->quests.activeQuests.at(0)->questProgress, 0);
    const auto [before, replaced] = ReplaceTheFirstQuest(*this, EveryAnswer[0]);
    ASSERT_NE(KeptText().find("\"QuestReplaced\""), std::string::npos);
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(state->quests.activeQuests.at(0)->questId, replaced) << "start " << start;
        EXPECT_EQ(state->quests.activeQuests.at(0)->questProgress, 0) << "start " << start;
    }
}

/// The player replaces the quest of slot 1, which the backend takes, and another device claims the quest that it drew;
/// the game's next day draws another there over that claim.
class AKeptReplacementClaimedElsewhere : public KeptOnTheDevice {
protected:
    void ReplaceAndHaveTheDrawnQuestClaimedElsewhere() {
        BeginGame();
        Start();
        PlayDay();
        replaced = state->quests.activeQuests.at(1)->questId;
        ASSERT_TRUE(ReplaceQuest(1));
        ASSERT_THAT(KeptText(), HasSubstr("\"QuestReplaced\""));
        ClaimElsewhere();
        Pass(ADay);
        Start();
        ASSERT_NE(state->quests.activeQuests.at(1)->questId, served->quests.activeQuests.at(1)->questId);
    }
    /// Another device finishes the backend's quest of slot 1 and claims it. The gems that the backend paid for it.
    int64_t ClaimElsewhere() {
        int64_t paid = 0;
        OnBackend([&](IPlayRules& backend) {
            const auto gems = [&] { return backend.persistent().GetCount(content->Get<PersistentRef>("gems")); };
            const int64_t before = gems();
            auto& slot = *backend.gameState().quests.activeQuests.at(1);
            backend.quests().SetQuestProgress(slot, content->Get<DailyQuestRef>(slot.questId).count);
            backend.quests().ClaimRewardForDailyQuest(1);
            paid = gems() - before;
        });
        return paid;
    }
    /// A quest that neither the kept changes nor the backend's slots nor the device's name, nor `besides`.
    EntityRefId QuestNamedNowhere(const EntityRefId& besides) {
        for (const auto* quest : content->GetAll<DailyQuestRef>()) {
            if (KeptText().find("\"" + quest->id.ToString() + "\"") == std::string::npos &&
                !Base::Contains(QuestIdsOf(*served), quest->id.ToString()) &&
                !Base::Contains(QuestIdsOf(*state), quest->id.ToString()) && quest->id != besides)
                return quest->id;
        }
        throw Base::InvalidOperationException("Every quest is named");
    }
    /// The backend's later day, at which its reset draws `quest` in slot 1 over the other device's claim.
    void DrawOnTheBackendsLaterDay(const EntityRefId& quest) {
        Pass(ADay);
        RollQuests();
        *served->quests.activeQuests.at(1) = {.questId = quest, .slotIndex = 1};
    }

    /// The quest of slot 1 that the player's replacement replaced.
    EntityRefId replaced;
};

/// What the backend draws in the slot at its later day, and by how many hours the server's clock is ahead of the
/// device's at the starts after it.
struct DrawnLater {
    enum class Quest { Another, TheGamesOwn, TheReplaced };
    const char* name;
    Quest quest = Quest::Another;
    int serverAhead = 0;
};

class AQuestThatTheBackendDrawsLongAfterAKeptReplacement : public AKeptReplacementClaimedElsewhere,
                                                           public testing::WithParamInterface<DrawnLater> {};

// The player finishes and claims the quest that the game drew over the other device's claim; the backend, which took
// nothing of it, draws a quest there at a later day of its own, after every session that found the other device's
// claim in the slot: the same as the game's, the one that the player's replacement replaced, or another. The quest
// that the player claimed was the game's own: the claim stays paid at later starts, by a server's clock right or behind
// the backend's day, and nothing waits.
TEST_P(AQuestThatTheBackendDrawsLongAfterAKeptReplacement, LeavesTheClaimOfTheGamesQuestPaid) {
    using enum DrawnLater::Quest;
    ReplaceAndHaveTheDrawnQuestClaimedElsewhere();
    const EntityRefId drawn = state->quests.activeQuests.at(1)->questId;
    FinishAndClaimTheQuests();
    const int64_t gems = Count("gems");
    const DrawnLater::Quest later = GetParam().quest;
    ASSERT_NE(replaced, drawn);
    DrawOnTheBackendsLaterDay(later == TheGamesOwn   ? drawn
                              : later == TheReplaced ? replaced
                                                     : QuestNamedNowhere(drawn));
    serverAhead = Base::TimeSpan::FromHours(GetParam().serverAhead);
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(Count("gems"), gems) << "start " << start;
        EXPECT_THAT(progress->Due(), testing::IsEmpty()) << "start " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(
    KeptOnTheDevice, AQuestThatTheBackendDrawsLongAfterAKeptReplacement,
    testing::Values(DrawnLater{"TheGamesOwn", DrawnLater::Quest::TheGamesOwn}, DrawnLater{"Another"},
                    DrawnLater{"TheReplaced", DrawnLater::Quest::TheReplaced},
                    DrawnLater{"TheGamesOwnByAServerClockBehind", DrawnLater::Quest::TheGamesOwn, -20},
                    DrawnLater{"AnotherByAServerClockBehind", DrawnLater::Quest::Another, -20},
                    DrawnLater{"TheReplacedByAServerClockBehind", DrawnLater::Quest::TheReplaced, -20}),
    [](const auto& info) { return std::string(info.param.name); });

class AQuestThatAnotherDeviceClaimsWhereTheBackendDrewItOverAKeptReplacement
    : public AKeptReplacementClaimedElsewhere,
      public testing::WithParamInterface<DrawnLater::Quest> {};

// The player only plays on the quest that the game drew over the other device's claim, and the backend's later day
// draws another there, or the one that the player's replacement replaced, which another device claims as well: the
// game's quest stays in its slot with what the days counted towards it, and no new day's draw takes its place.
TEST_P(AQuestThatAnotherDeviceClaimsWhereTheBackendDrewItOverAKeptReplacement, LeavesTheGamesQuestInItsSlot) {
    ReplaceAndHaveTheDrawnQuestClaimedElsewhere();
    PlayDay();
    const QuestSlotState drawn = *state->quests.activeQuests.at(1);
    ASSERT_GT(drawn.questProgress, 0);
    DrawOnTheBackendsLaterDay(GetParam() == DrawnLater::Quest::TheReplaced ? replaced
                                                                           : QuestNamedNowhere(drawn.questId));
    ClaimElsewhere();
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(state->quests.activeQuests.at(1)->questId, drawn.questId) << "start " << start;
        EXPECT_EQ(state->quests.activeQuests.at(1)->questProgress, drawn.questProgress) << "start " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, AQuestThatAnotherDeviceClaimsWhereTheBackendDrewItOverAKeptReplacement,
                         testing::Values(DrawnLater::Quest::Another, DrawnLater::Quest::TheReplaced),
                         [](const auto& info) {
                             return info.param == DrawnLater::Quest::TheReplaced ? "TheReplaced" : "Another";
                         });

// The game's days draw over the other device's claim, and at last draw the replacement's quest again in slot 1, which
// the player plays; then the backend's reset draws another there. That draw of the game's is its own, not the
// replacement's: the backend's quest is laid over none of them, and the quest stays as the player played it.
TEST_F(AKeptReplacementClaimedElsewhere, LeavesTheGamesLaterDrawOfItsQuestAsPlayedWhereTheBackendDrawsAnotherThere) {
    ReplaceAndHaveTheDrawnQuestClaimedElsewhere();
    const EntityRefId replacementsDraw = served->quests.activeQuests.at(1)->questId;
    for (int day = 0; day < 8 && state->quests.activeQuests.at(1)->questId != replacementsDraw; ++day) {
        FinishAndClaimTheQuests();
        Pass(ADay);
        Start();
    }
    ASSERT_EQ(state->quests.activeQuests.at(1)->questId, replacementsDraw);
    PlayDay();
    const QuestSlotState played = *state->quests.activeQuests.at(1);
    ASSERT_GT(played.questProgress, 0);
    DrawOnTheBackendsLaterDay(QuestNamedNowhere(played.questId));
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(state->quests.activeQuests.at(1)->questId, played.questId) << "start " << start;
        EXPECT_EQ(state->quests.activeQuests.at(1)->questProgress, played.questProgress) << "start " << start;
    }
}

// The player claims the quests that the game drew over the other device's claim. The backend's later day draws in slot
// 1 the very quest that the game's next day draws there, and another device claims it on the backend, which two
// sessions of the player's find, playing the game's quest; the backend's next day then draws another there. The game's
// quest of that name is none of the backend's: it stays in its slot with what the days counted towards it, unclaimed,
// at every later start, and nothing is told.
TEST_F(AKeptReplacementClaimedElsewhere, AQuestThatTheGameDrawsOfTheNameThatAnotherDeviceClaimedStaysTheGamesOwn) {
    ReplaceAndHaveTheDrawnQuestClaimedElsewhere();
    FinishAndClaimTheQuests();
    Pass(ADay);
    RollQuests();
    const auto next = std::make_shared<GameState>(json->Decode<GameState>(json->Encode(*state)));
    MakeOfflinePlayRulesFactory(std::make_shared<TimeOperations>())(next, Base::UtcNow(), content);
    const EntityRefId quest = next->quests.activeQuests.at(1)->questId;
    *served->quests.activeQuests.at(1) = {.questId = quest, .slotIndex = 1};
    ClaimElsewhere();
    for (int session = 0; session < 2; ++session) {
        if (session > 0) Pass(Base::TimeSpan::FromHours(1));
        Start();
        PlayDay();
    }
    const QuestSlotState drawn = *state->quests.activeQuests.at(1);
    ASSERT_EQ(drawn.questId, quest);
    ASSERT_GT(drawn.questProgress, 0);
    ASSERT_FALSE(drawn.isRewardClaimed);
    DrawOnTheBackendsLaterDay(QuestNamedNowhere(quest));
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        const QuestSlotState& shown = *state->quests.activeQuests.at(1);
        EXPECT_EQ(shown.questId, drawn.questId) << "start " << start;
        EXPECT_EQ(shown.questProgress, drawn.questProgress) << "start " << start;
        EXPECT_FALSE(shown.isRewardClaimed) << "start " << start;
        EXPECT_THAT(progress->Due(), testing::IsEmpty()) << "start " << start;
    }
}

/// Of the backend's later day that draws again in slot 1 the quest that the kept replacement drew there: whether a day
/// of its own came between, which drew another there that another device claimed; whether another device claims the
/// quest drawn again; and whether the player finished and claimed the game's quests only on the day between, in a
/// session that found the backend's other quest in the slot.
struct DrawnAgainLater {
    const char* name;
    bool isAnotherDayBetween = false;
    bool isClaimedAgain = false;
    bool isClaimedOnTheDayBetween = false;
};

class TheKeptReplacementsQuestDrawnAgain : public AKeptReplacementClaimedElsewhere,
                                           public testing::WithParamInterface<DrawnAgainLater> {};

// The player claims the quest that the game drew over the other device's claim; at a later day the backend's reset
// draws the quest that the replacement drew in that slot again. It is another draw of it than the replacement's, which
// the sessions since found claimed, or found another in place of: the claim of the game's quest stays paid, once, and
// nothing waits.
TEST_P(TheKeptReplacementsQuestDrawnAgain, LeavesTheClaimOfTheGamesQuestPaid) {
    ReplaceAndHaveTheDrawnQuestClaimedElsewhere();
    const EntityRefId replacementsDraw = served->quests.activeQuests.at(1)->questId;
    if (!GetParam().isClaimedOnTheDayBetween) FinishAndClaimTheQuests();
    int64_t gems = Count("gems");
    if (GetParam().isAnotherDayBetween) {
        DrawOnTheBackendsLaterDay(QuestNamedNowhere(replacementsDraw));
        gems += ClaimElsewhere();
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        ASSERT_EQ(Count("gems"), gems);
        if (GetParam().isClaimedOnTheDayBetween) {
            FinishAndClaimTheQuests();
            gems = Count("gems");
        }
    }
    DrawOnTheBackendsLaterDay(replacementsDraw);
    if (GetParam().isClaimedAgain) gems += ClaimElsewhere();
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(Count("gems"), gems) << "start " << start;
        EXPECT_THAT(progress->Due(), testing::IsEmpty()) << "start " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, TheKeptReplacementsQuestDrawnAgain,
                         testing::Values(DrawnAgainLater{"Unclaimed"}, DrawnAgainLater{"AfterAnotherDay", true, false},
                                         DrawnAgainLater{"AfterAnotherDayClaimedElsewhere", true, true},
                                         DrawnAgainLater{"ClaimedOnTheDayBetweenClaimedElsewhere", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The player replaces the quest of slot 1 on two days, the backend taking each, and claims the quest that the second
// drew; at the backend's next day another device replaces that quest, which the backend holds unclaimed, and draws the
// quest that the first replacement drew. The second replacement stands as the backend took it, and the claim of its
// quest stays paid at later starts, once, with nothing waiting.
TEST_F(KeptOnTheDevice, AClaimOfTheLaterOfTwoKeptReplacementsStandsWhereAnotherDeviceDrawsTheEarliersQuestAgain) {
    BeginGame();
    Start();
    PlayDay();
    ASSERT_TRUE(ReplaceQuest(1));
    const EntityRefId first = served->quests.activeQuests.at(1)->questId;
    Pass(ADay);
    RollQuests();
    Start();
    PlayDay();
    ASSERT_TRUE(ReplaceQuest(1));
    ASSERT_NE(served->quests.activeQuests.at(1)->questId, first);
    FinishAndClaimTheQuests();
    const int64_t gems = Count("gems");
    Pass(ADay);
    RollQuests();
    *served->quests.activeQuests.at(1) = {.questId = first, .slotIndex = 1};
    served->quests.isQuestReplaceUsed = true;
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(Count("gems"), gems) << "start " << start;
        EXPECT_THAT(progress->Due(), testing::IsEmpty()) << "start " << start;
    }
}

// The player replaces the quest of slot 1, which the backend takes, and plays on the next day over the quest drawn;
// later that day another device replaces it on the backend's new day, and the player plays again over the quest that
// it drew. That play counted towards the quest that the player saw: it stays at later starts of the day.
TEST_F(KeptOnTheDevice, APlayAfterAnotherDevicesReplacementOfAKeptReplacementsQuestCountsTowardsTheQuestDrawn) {
    BeginGame();
    Start();
    PlayDay();
    ASSERT_TRUE(ReplaceQuest(1));
    ASSERT_THAT(KeptText(), HasSubstr("\"QuestReplaced\""));
    Pass(ADay);
    Start();
    PlayDay();
    RollQuests();
    OnBackend([](IPlayRules& backend) { backend.quests().ReplaceQuest(1); });
    Pass(Base::TimeSpan::FromHours(1));
    Start();
    ASSERT_EQ(state->quests.activeQuests.at(1)->questId, served->quests.activeQuests.at(1)->questId);
    PlayDay();
    const QuestSlotState shown = *state->quests.activeQuests.at(1);
    ASSERT_GT(shown.questProgress, 0);
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(state->quests.activeQuests.at(1)->questId, shown.questId) << "start " << start;
        EXPECT_EQ(state->quests.activeQuests.at(1)->questProgress, shown.questProgress) << "start " << start;
    }
}

// The player replaces the quest of slot 0, which the backend takes, and starts on the backend's next day, which finds
// the quest drawn unclaimed; another device claims it on that day, and the player starts again. The game's rules of
// that day drew around the quest unclaimed: the slot shows it claimed, as the backend holds it, and no other quest.
TEST_F(KeptOnTheDevice, AKeptReplacementsQuestThatAnotherDeviceClaimsOnALaterDayStandsClaimedInItsSlot) {
    BeginGame();
    Start();
    PlayDay();
    ASSERT_TRUE(ReplaceQuest(0));
    ASSERT_THAT(KeptText(), HasSubstr("\"QuestReplaced\""));
    const EntityRefId drawn = served->quests.activeQuests.at(0)->questId;
    Pass(ADay);
    RollQuests();
    Start();
    ASSERT_EQ(state->quests.activeQuests.at(0)->questId, drawn);
    ASSERT_FALSE(state->quests.activeQuests.at(0)->isRewardClaimed);
    PlayDay();
    OnBackend([this](IPlayRules& backend) {
        QuestSlotState& slot = *backend.gameState().quests.activeQuests.at(0);
        backend.quests().SetQuestProgress(slot, content->Get<DailyQuestRef>(slot.questId).count);
        backend.quests().ClaimRewardForDailyQuest(0);
    });
    const int64_t gems = Count("gems") + 1;
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(state->quests.activeQuests.at(0)->questId, drawn) << "start " << start;
        EXPECT_TRUE(state->quests.activeQuests.at(0)->isRewardClaimed) << "start " << start;
        EXPECT_EQ(Count("gems"), gems) << "start " << start;
        EXPECT_THAT(progress->Due(), testing::IsEmpty()) << "start " << start;
    }
}

// The player replaces the quest of slot 1, which the backend takes, and another device claims the quest drawn; at the
// next day's start the game's rules draw another over the claim, which the player plays, and the backend's reset
// draws the same there on the day after, which a start finds and the player plays. Then another device replaces it on
// the backend, and the replacement draws back the quest that the player's had replaced. A backend that took every
// command holds that quest unplayed, as the backend does: the days' play counted towards the quest replaced after it.
TEST_F(KeptOnTheDevice, AnotherDevicesReplacementThatDrawsBackTheQuestThatAKeptReplacementReplacedStandsInItsSlot) {
    BeginGame();
    Start();
    PlayDay();
    const EntityRefId replaced = served->quests.activeQuests.at(1)->questId;
    ASSERT_TRUE(ReplaceQuest(1));
    OnBackend([this](IPlayRules& backend) {
        QuestSlotState& slot = *backend.gameState().quests.activeQuests.at(1);
        backend.quests().SetQuestProgress(slot, content->Get<DailyQuestRef>(slot.questId).count);
        backend.quests().ClaimRewardForDailyQuest(1);
    });
    Pass(ADay);
    Start();
    const EntityRefId drawn = state->quests.activeQuests.at(1)->questId;
    ASSERT_NE(drawn, served->quests.activeQuests.at(1)->questId);
    ASSERT_NE(drawn, replaced);
    PlayDay();
    Pass(ADay);
    OnBackend([](IPlayRules&) {});
    *served->quests.activeQuests.at(1) = {.questId = drawn, .slotIndex = 1};
    Start();
    ASSERT_EQ(state->quests.activeQuests.at(1)->questId, drawn);
    PlayDay();
    ASSERT_FALSE(Base::Contains(QuestIdsOf(*served), replaced.ToString()));
    *served->quests.activeQuests.at(1) = {.questId = replaced, .slotIndex = 1};
    served->quests.isQuestReplaceUsed = true;
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(state->quests.activeQuests.at(1)->questId, replaced) << "start " << start;
        EXPECT_EQ(state->quests.activeQuests.at(1)->questProgress, 0) << "start " << start;
        EXPECT_TRUE(state->quests.isQuestReplaceUsed) << "start " << start;
    }
}

// The player replaces the second quest, which another device claims; the game's next day draws another over the claim,
// and the backend's reset draws one of the same name, which the next session finds there, and the player plays and
// claims on the device. Another device then claims the backend's: the backend paid the quest that the player saw in
// the slot once, for the player's claim, and the device shows it claimed, at every later start, and tells nothing.
TEST_F(KeptOnTheDevice, AnotherDevicesClaimOfTheBackendsDrawOfTheNameThatTheGameDrewStandsForThePlayersClaim) {
    BeginGame();
    Start();
    PlayDay();
    ASSERT_TRUE(ReplaceQuest(1));
    const auto claimElsewhere = [this] {
        OnBackend([this](IPlayRules& backend) {
            QuestSlotState& slot = *backend.gameState().quests.activeQuests.at(1);
            backend.quests().SetQuestProgress(slot, content->Get<DailyQuestRef>(slot.questId).count);
            backend.quests().ClaimRewardForDailyQuest(1);
        });
    };
    claimElsewhere();
    Pass(ADay);
    Start();
    const EntityRefId drawn = state->quests.activeQuests.at(1)->questId;
    ASSERT_NE(drawn, served->quests.activeQuests.at(1)->questId);
    Pass(ADay);
    OnBackend([](IPlayRules&) {});
    *served->quests.activeQuests.at(1) = {.questId = drawn, .slotIndex = 1};
    ASSERT_EQ(std::ranges::count(QuestIdsOf(*served), drawn.ToString()), 1);
    Start();
    ASSERT_EQ(state->quests.activeQuests.at(1)->questId, drawn);
    for (int game = 0; game < 3; ++game) PlayDay();
    ASSERT_TRUE(Base::Contains(ClaimQuests(), 1));
    const int64_t gems = Count("gems");
    Pass(Base::TimeSpan::FromHours(1));
    claimElsewhere();
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(Count("gems"), gems) << "start " << start;
        EXPECT_THAT(progress->Due(), testing::IsEmpty()) << "start " << start;
        EXPECT_EQ(state->quests.activeQuests.at(1)->questId, drawn) << "start " << start;
        EXPECT_TRUE(state->quests.activeQuests.at(1)->isRewardClaimed) << "start " << start;
    }
}

/// Whether the backend took a replacement of the quest in the first slot a day before the one whose note is lost, so
/// that the quest lost drew in place of the one that the earlier drew.
class AReplacementWhoseNoteIsLost : public KeptOnTheDevice, public testing::WithParamInterface<bool> {};

// The backend took a replacement of the quest in the first slot, and a damage to the file, which the player is told of,
// lost its note. The slot holds the quest that the backend drew, with none of the days played before it, which counted
// towards the quest replaced: at the backend's day and at its later ones, whatever an earlier replacement drew there.
TEST_P(AReplacementWhoseNoteIsLost, LeavesTheQuestThatTheBackendDrewWithNoneOfTheDaysBeforeIt) {
    const auto questsOf = [&] { return Testing::DailyFigures::Of(*state).quests; };
    BeginGame();
    Start();
    // Kept before it, so that its note is kept.
    PlayDay();
    if (GetParam()) {
        ASSERT_TRUE(ReplaceQuest(0));
        Pass(ADay);
        RollQuests();
        Start();
        PlayDay();
    }
    ASSERT_TRUE(ReplaceQuest(0));
    const std::string quests = questsOf();
    ASSERT_NO_FATAL_FAILURE(CutTheLastLine("QuestReplaced"));
    Pass(Base::TimeSpan::FromHours(1));
    Start();
    ASSERT_THAT(progress->Due(),
                testing::ElementsAre(testing::Field(&DeviceNotice::kind, DeviceNotice::Kind::SteppedBack)));
    progress->Read(progress->Due().front());
    EXPECT_EQ(questsOf(), quests);
    Pass(ADay);
    RollQuests();
    Start();
    EXPECT_EQ(questsOf(), quests) << "the backend's next day";
    EXPECT_THAT(progress->Due(), testing::IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, AReplacementWhoseNoteIsLost, testing::Bool(),
                         [](const auto& info) { return info.param ? "OverTheQuestOfAnEarlierReplacement" : "Alone"; });

/// Whether an earlier replacement in the same slot, whose note the changes keep, drew the quest that the first day
/// claimed there.
class ClaimsKeptBeforeAReplacementWhoseNoteIsLost : public KeptOnTheDevice, public testing::WithParamInterface<bool> {};

// The claims of two days that the backend took none of, and a replacement that it took later, of a quest that the
// first of them claimed, whose note a damage to the file lost, which the player is told of: the loss of that line does
// not take the claims kept in the others with it, nor where the quest claimed was drawn by an earlier replacement whose
// note the changes keep, which explains the slot up to the lost one and not after it. They stand, paid once, over the
// quest that the backend drew, at every later start, and nothing waits.
TEST_P(ClaimsKeptBeforeAReplacementWhoseNoteIsLost, Stand) {
    ASSERT_NO_FATAL_FAILURE(ClaimTwoDaysAndReplaceTheSecondQuest(GetParam()));
    CutTheReplacementsNoteAndExpectTheQuestsToStand();
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, ClaimsKeptBeforeAReplacementWhoseNoteIsLost, testing::Bool(),
                         [](const auto& info) { return info.param ? "OfTheQuestOfAnEarlierReplacement" : "Alone"; });

// Another device's replacement that the backend took, of which the changes keep nothing, claims kept after it, and a
// later replacement of the same slot that the backend took, whose note a damage to the file lost, which the player is
// told of: until then the slot held the quest that the sessions kept since found there, which the claims were of, and
// not the one that the backend holds now. They stand, paid once.
TEST_F(KeptOnTheDevice, ClaimsKeptAfterAnotherDevicesReplacementStandWhereTheNoteOfALaterOneIsLost) {
    EntityRefId first;
    ClaimTwoDaysAfterAnotherDevicesReplacement(first);
    Pass(ADay);
    RollQuests();
    Start();
    ASSERT_EQ(QuestIdsOf(*state), QuestIdsOf(*served));
    ASSERT_TRUE(ReplaceQuest(1));
    CutTheReplacementsNoteAndExpectTheQuestsToStand();
}

// The player upgrades the oven and replaces the quest of slot 1, which the backend takes, and on the next day claims
// the quest that the replacement drew and replaces it too. Another device then upgrades the oven on the backend, so
// that everything kept before the first replacement is there already and goes: the slot goes on from the quest that the
// first replaced, which the first moves on, and the claim between them stands, paid once, and nothing waits.
TEST_F(KeptOnTheDevice, AClaimBetweenTwoReplacementsOfASlotStandsWhereAllKeptBeforeThemIsOnTheBackend) {
    BeginGame();
    Start();
    UpgradeDecor("oven");
    ASSERT_TRUE(ReplaceQuest(1));
    PlayDay();
    Pass(ADay);
    RollQuests();
    Start();
    for (int game = 0; game < 3; ++game) PlayDay();
    ClaimTheDailyQuest(*this, 1);
    ASSERT_TRUE(ReplaceQuest(1));
    ASSERT_EQ(Base::Split(KeptText(), "\"QuestReplaced\"").size(), 3u);
    const std::string quests = Testing::DailyFigures::Of(*state).quests;
    const int64_t gems = Count("gems");
    OnBackend([this](IPlayRules& backend) { backend.decor().Upgrade(content->Get<DecorRef>("oven")); });
    ExpectAtStartsLaterInTheDay(quests, gems);
}

// A replacement sent while an exchange is out fails with it where the backend loses the exchange: the quest that the
// backend would have drawn in its place is not laid at later starts.
TEST_F(KeptOnTheDevice, AReplacementSentBehindALostExchangeLeavesTheQuestBeforeIt) {
    served->persistent.At("gems").count = 20;
    Start();
    GiveTheQuests(*this);
    Start();
    Pass(Base::TimeSpan::FromMinutes(10));
    PlayDay();
    Pass(Base::TimeSpan::FromMinutes(5));
    const EntityRefId before = state->quests.activeQuests.at(0)->questId;
    server.Handle([](const Testing::LoopbackRequest& request) {
        return request.path == "/heartBeat" ? Testing::LoopbackReply()
                                            : Testing::LoopbackReply{.fault = Testing::Fault::Stall};
    });
    const Async::Task<> exchange = protocol->Exchange(ItemMap{{"coins", 50}});
    rules->quests().ReplaceQuest(0);
    const Async::Task<> replacement = protocol->QuestsReplaceDailyQuest(0);
    ASSERT_NE(KeptText().find("\"QuestReplaced\""), std::string::npos);
    ASSERT_TRUE(Testing::AdvanceWhileStalled(
        loop, server, [&] { return exchange.IsCompleted() && replacement.IsCompleted(); },
        Base::TimeSpan::FromMinutes(10)));
    ASSERT_TRUE(exchange.IsFaulted());
    ASSERT_TRUE(replacement.IsFaulted());
    EXPECT_EQ(KeptText().find("\"QuestReplaced\""), std::string::npos);
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(state->quests.activeQuests.at(0)->questId, before) << "start " << start;
    }
}

/// Another device's day over the backend's state, which serves the miller twice.
void PlayADayElsewhere(Testing::KeptPlayer& player) {
    player.OnBackend([](IPlayRules& backend) {
        const MissionRef& mission = backend.missions().GetNextMission(backend.missions().GetLastUnlockedRegion());
        backend.missions().HandleMissionStart(mission);
        auto stats = std::make_shared<EndGamePlayerStats>();
        stats->statistics = std::make_shared<GameStatisticsForPlayer>();
        stats->statistics->servedCustomers.Add("miller", 2);
        IPlayerMatchmakingRules& matches = backend.playerMatchmaking();
        const MatchContext match{.matchId = "elsewhere"};
        matches.ApplyEndGameResults(
            match, matches.CalculateGameResultForPlayer(match, mission, 0, true, {matches.GetScore()}, stats));
    });
}

/// What another device did on the backend with the quest that a replacement drew.
struct DoneElsewhere {
    const char* name;
    int days;
    bool isClaimed;
};

void PrintTo(const DoneElsewhere& done, std::ostream* out) { *out << done.name; }

class AReplacementsQuestPlayedElsewhere : public KeptOnTheDevice, public testing::WithParamInterface<DoneElsewhere> {};

// The backend took a replacement whose note the changes keep, and another device then played the quest that it drew,
// or finished and claimed it: what the backend counted towards it stands at every later start, with what the days kept
// here add, and a claim that it took is not offered again.
TEST_P(AReplacementsQuestPlayedElsewhere, KeepsWhatTheBackendCountedTowardsIt) {
    const DoneElsewhere& done = GetParam();
    BeginGame();
    Start();
    // Kept before it, so that its note is kept.
    PlayDay();
    ASSERT_TRUE(ReplaceQuest(0));
    ASSERT_THAT(KeptText(), HasSubstr("\"QuestReplaced\""));
    for (int day = 0; day < done.days; ++day) PlayADayElsewhere(*this);
    if (done.isClaimed) OnBackend([](IPlayRules& backend) { backend.quests().ClaimRewardForDailyQuest(0); });
    const QuestSlotState held = *served->quests.activeQuests.at(0);
    ASSERT_EQ(held.questProgress, std::min(2 * done.days, 5));
    ASSERT_EQ(held.isRewardClaimed, done.isClaimed);
    const int64_t gems = Count("gems");
    Pass(Base::TimeSpan::FromHours(1));
    Start();
    const auto& slot = *state->quests.activeQuests.at(0);
    EXPECT_EQ(slot.questId, held.questId);
    EXPECT_EQ(slot.questProgress, held.questProgress);
    EXPECT_EQ(slot.isRewardClaimed, done.isClaimed);
    EXPECT_EQ(rules->quests().CanClaimRewardForDailyQuest(0) == CanClaimRewardForDailyQuestCheckFlags::NoError,
              held.questProgress == 5 && !done.isClaimed);
    EXPECT_EQ(Count("gems"), gems + (done.isClaimed ? 1 : 0));
    PlayDay();
    const std::string quests = Testing::DailyFigures::Of(*state).quests;
    Pass(Base::TimeSpan::FromHours(1));
    Start();
    EXPECT_EQ(Testing::DailyFigures::Of(*state).quests, quests);
    EXPECT_EQ(state->quests.activeQuests.at(0)->questProgress, std::min(held.questProgress + 2, int64_t{5}));
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, AReplacementsQuestPlayedElsewhere,
                         testing::Values(DoneElsewhere{"ADay", 1, false}, DoneElsewhere{"ToItsClaim", 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A replacement that the backend took after days kept long enough to be folded spent the day's: the folded days lay
// their day's quests as they left them, before it, and the quest drawn in its place is laid after them, with the
// replacement spent until the backend's next day.
TEST_F(KeptOnTheDevice, AReplacementAfterFoldedDaysLeavesNoneForTheRestOfTheDay) {
    PlayDaysToBeFolded(*this);
    Start();
    PlayDay();
    ASSERT_TRUE(ReplaceQuest(0));
    ASSERT_NE(KeptText().find("\"QuestReplaced\""), std::string::npos);
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_TRUE(rules->quests().IsQuestReplaceUsed()) << "start " << start;
        PlayDay();
    }
    Pass(ADay);
    RollQuests();
    Start();
    EXPECT_FALSE(rules->quests().IsQuestReplaceUsed()) << "the backend's next day";
}

// Another device replaced a quest on the backend's day, after the folded days: its slot holds the quest that it drew,
// and the start shows the replacement spent, as the backend holds them. A replacement sent all the same, by a model
// that read the quests before, would meet the backend's rule, which leaves the quest where it is and answers as if it
// had replaced it. The player is told at once, as of a replacement that the backend refuses, and the quest stays.
TEST_F(KeptOnTheDevice, AReplacementThatTheBackendsDaySpentAlreadyIsToldAndTheQuestStays) {
    PlayDaysToBeFolded(*this);
    Start();
    OnBackend([](IPlayRules& backend) { backend.quests().ReplaceQuest(1); });
    Pass(Base::TimeSpan::FromHours(1));
    Start();
    ASSERT_TRUE(served->quests.isQuestReplaceUsed);
    EXPECT_TRUE(rules->quests().IsQuestReplaceUsed());
    const EntityRefId stays = state->quests.activeQuests.at(0)->questId;
    EXPECT_FALSE(ReplaceQuest(0));
    EXPECT_EQ(failed, 1);
    Pass(Base::TimeSpan::FromHours(1));
    Start();
    EXPECT_EQ(state->quests.activeQuests.at(0)->questId, stays);
}

// The backend's day written by a server's clock a year ahead, whose replacement it spent: by the right clock, its rules
// hand out no new day until that one has passed, and leave the quest where it is. The device's starts bring the day
// back, and its game hands out a day of its own with the replacement free: one made after midnight is told as refused,
// and the quest stays as the backend holds it, at the next start too.
TEST_F(KeptOnTheDevice, AReplacementAfterMidnightOverADayThatTheBackendsClockWroteAheadIsToldAndTheQuestStays) {
    BeginGame();
    Start();
    PlayDay();
    serverAhead = Base::TimeSpan::FromDays(300);
    Pass(ADay);
    Start();
    ASSERT_TRUE(ReplaceQuest(0));
    serverAhead = {};
    for (int day = 0; day < 2; ++day) {
        Pass(ADay);
        Start();
    }
    ASSERT_TRUE(served->quests.isQuestReplaceUsed);
    ASSERT_FALSE(rules->quests().IsQuestReplaceUsed());
    const std::string held = Testing::DailyFigures::Of(*served).quests;
    const auto notes = [&] { return Base::Split(KeptText(), "\"QuestReplaced\"").size(); };
    const size_t noted = notes();
    SetTime(Base::UtcNow().date() + ADay + Base::TimeSpan::FromMinutes(30));
    EXPECT_FALSE(ReplaceQuest(1));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(notes(), noted);
    Pass(Base::TimeSpan::FromHours(1));
    Start();
    EXPECT_EQ(Testing::DailyFigures::Of(*served).quests, held);
    EXPECT_EQ(state->quests.activeQuests.at(1)->questId, served->quests.activeQuests.at(1)->questId);
}

/// Days kept long enough to be folded, and after them another device's replacement of the quest in the last slot, which
/// the backend took and the changes keep nothing of.
struct ReplacedElsewhere {
    const char* name;
    std::function<void(Testing::KeptPlayer&)> play;
};

void PrintTo(const ReplacedElsewhere& replaced, std::ostream* out) { *out << replaced.name; }

class FoldedDaysAroundAnotherDevicesReplacement : public KeptOnTheDevice,
                                                  public testing::WithParamInterface<ReplacedElsewhere> {};

// Folded days lay the quests that their days left in the slots where the backend holds still the quest that the last of
// their sessions found: where another device's replacement came after them, on the backend's day or a later one, the
// slot holds the quest that it drew, with what the backend counted towards it, as a backend that took every command
// would hold it, and the days played since count towards it.
TEST_P(FoldedDaysAroundAnotherDevicesReplacement, LayTheirQuestsOnlyWhereTheBackendHoldsThoseThatTheyFound) {
    GetParam().play(*this);
    auto expected = json->Decode<QuestsState>(json->Encode(state->quests));
    *expected.activeQuests.at(2) = *served->quests.activeQuests.at(2);
    const auto questsOf = [&](const QuestsState& quests) {
        std::string text;
        for (const auto& held : quests.activeQuests)
            text += Base::Format("{0} {1} {2}\n", held->questId.ToString(), held->questProgress, held->isRewardClaimed);
        return text;
    };
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(questsOf(state->quests), questsOf(expected)) << "start " << start;
        EXPECT_THAT(progress->Due(), testing::IsEmpty()) << "start " << start;
    }
    PlayDay();
    const std::string played = questsOf(state->quests);
    EXPECT_EQ(state->quests.activeQuests.at(2)->questProgress, served->quests.activeQuests.at(2)->questProgress + 2);
    Pass(Base::TimeSpan::FromHours(1));
    Start();
    EXPECT_EQ(questsOf(state->quests), played);
}

/// Another device replaces the quest in the last slot, over the backend's state.
void ReplaceTheLastQuestElsewhere(Testing::KeptPlayer& player) {
    player.OnBackend([](IPlayRules& backend) { backend.quests().ReplaceQuest(2); });
}

void ReplaceOnTheBackendsDay(Testing::KeptPlayer& player) {
    PlayDaysToBeFolded(player);
    ReplaceTheLastQuestElsewhere(player);
}

void ReplaceOnALaterDayOfTheBackends(Testing::KeptPlayer& player) {
    PlayDaysToBeFolded(player);
    player.Pass(ADay);
    player.RollQuests();
    ReplaceTheLastQuestElsewhere(player);
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, FoldedDaysAroundAnotherDevicesReplacement,
                         testing::Values(ReplacedElsewhere{"OnTheBackendsDay", ReplaceOnTheBackendsDay},
                                         ReplacedElsewhere{"OnALaterDayOfTheBackends",
                                                           ReplaceOnALaterDayOfTheBackends}),
                         [](const auto& info) { return std::string(info.param.name); });

/// The shop's daily quests, each finished at `count`.
void WithQuestsOf(Testing::KeptPlayer& player, int count) {
    std::string text(Testing::RulesContent());
    const std::string five = "count: 5, rewards: {gems: 1}";
    const auto at = text.find(five);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, five.size(), "count: " + std::to_string(count) + ", rewards: {gems: 1}");
    player.content = Testing::LoadContent(text);
}

/// Days kept long enough to be folded, all in one quest day, and the start that folds them.
void PlayDaysToBeFoldedInADay(Testing::KeptPlayer& player) {
    player.Start();
    for (int day = 0; day < 2 * DeviceProgress::WholeDays; ++day) {
        player.PlayDay();
        player.Pass(Base::TimeSpan::FromMinutes(10));
    }
    player.Start();
    ASSERT_NE(player.KeptText().find("\"FoldedDays\""), std::string::npos);
}

/// What another device did on the backend with the quests that folded days lay, on their day: its days, and a claim of
/// the first where it finished it, with the count that finishes each.
struct DoneAfterTheFold {
    const char* name;
    int count;
    int days;
    bool isClaimed;
};

void PrintTo(const DoneAfterTheFold& done, std::ostream* out) { *out << done.name; }

class FoldedDaysBeforeAnotherDevicesPlay : public KeptOnTheDevice,
                                           public testing::WithParamInterface<DoneAfterTheFold> {};

// Folded days lay their quests as their days left them, over what the backend had counted towards them when they were
// folded. Another device's days count towards the quests that the backend holds still, on the days' own day, and it
// may claim one: what the backend counted and claimed since stands beside what the days added, as a backend that took
// every command would hold it, at every later start. A claim that such a backend allows is allowed and paid, and one
// that it took is not offered again.
TEST_P(FoldedDaysBeforeAnotherDevicesPlay, KeepWhatTheBackendCountedSince) {
    const DoneAfterTheFold& done = GetParam();
    WithQuestsOf(*this, done.count);
    BeginGame();
    ASSERT_NO_FATAL_FAILURE(PlayDaysToBeFoldedInADay(*this));
    ASSERT_EQ(state->quests.lastQuestsResetTime, served->quests.lastQuestsResetTime);
    for (int day = 0; day < done.days; ++day) {
        PlayADayElsewhere(*this);
        Pass(Base::TimeSpan::FromMinutes(10));
    }
    if (done.isClaimed) OnBackend([](IPlayRules& backend) { backend.quests().ClaimRewardForDailyQuest(0); });
    ASSERT_EQ(served->quests.activeQuests.at(0)->isRewardClaimed, done.isClaimed);
    const int64_t gems = Count("gems");
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromMinutes(10));
        Start();
        for (const auto& slot : state->quests.activeQuests) {
            EXPECT_EQ(slot->questProgress, done.count) << "start " << start << ", slot " << slot->slotIndex;
            EXPECT_EQ(slot->isRewardClaimed, done.isClaimed && slot->slotIndex == 0)
                << "start " << start << ", slot " << slot->slotIndex;
        }
        EXPECT_EQ(Count("gems"), gems + (done.isClaimed ? 1 : 0)) << "start " << start;
    }
    const std::vector<int> offered = done.isClaimed ? std::vector{1, 2} : std::vector{0, 1, 2};
    EXPECT_EQ(ClaimQuests(), offered);
    Pass(Base::TimeSpan::FromMinutes(10));
    Start();
    EXPECT_EQ(Count("gems"), gems + 3);
    EXPECT_THAT(progress->Due(), testing::IsEmpty());
}

// Two customers a day: the days here leave each quest at 80, and the day elsewhere finishes one of 81; the shop's
// quests of 5, which the days here finish, the other device claims.
INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, FoldedDaysBeforeAnotherDevicesPlay,
                         testing::Values(DoneAfterTheFold{"ADay", 4 * DeviceProgress::WholeDays + 1, 1, false},
                                         DoneAfterTheFold{"ToItsClaim", 5, 3, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Another device spent the replacement of the folded days' day on the backend, which holds their day still: the slot
// holds the quest that it drew, and the replacement stays spent at every start of that day, as the backend holds it,
// which would refuse one. The backend's next day gives one again.
TEST_F(KeptOnTheDevice, TheReplacementThatAnotherDeviceSpentOnTheDayOfFoldedDaysStaysSpent) {
    BeginGame();
    ASSERT_NO_FATAL_FAILURE(PlayDaysToBeFoldedInADay(*this));
    ASSERT_EQ(state->quests.lastQuestsResetTime, served->quests.lastQuestsResetTime);
    ASSERT_FALSE(rules->quests().IsQuestReplaceUsed());
    OnBackend([](IPlayRules& backend) { backend.quests().ReplaceQuest(2); });
    ASSERT_TRUE(served->quests.isQuestReplaceUsed);
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromMinutes(10));
        Start();
        EXPECT_EQ(QuestIdsOf(*state), QuestIdsOf(*served)) << "start " << start;
        EXPECT_TRUE(rules->quests().IsQuestReplaceUsed()) << "start " << start;
    }
    Pass(ADay);
    RollQuests();
    Start();
    EXPECT_FALSE(rules->quests().IsQuestReplaceUsed()) << "the backend's next day";
}

// The player spent the replacement of the backend's day, which took it, and then the backend took nothing of the days
// of the next, which were folded: they lay a day of their own, whose replacement is free, as the backend's rules hand
// that day out at its next command, whatever it spent on the one before.
TEST_F(KeptOnTheDevice, FoldedDaysOfADayAfterTheBackendsLeaveItsReplacementFree) {
    BeginGame();
    Start();
    ASSERT_TRUE(ReplaceQuest(0));
    ASSERT_TRUE(served->quests.isQuestReplaceUsed);
    Pass(ADay);
    answers = [] { return Answer::Loses; };
    ASSERT_NO_FATAL_FAILURE(PlayDaysToBeFoldedInADay(*this));
    answers = nullptr;
    ASSERT_LT(served->quests.lastQuestsResetTime, state->quests.lastQuestsResetTime);
    ASSERT_FALSE(rules->quests().IsQuestReplaceUsed());
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromMinutes(10));
        Start();
        EXPECT_FALSE(rules->quests().IsQuestReplaceUsed()) << "start " << start;
    }
}

// Where the player replaced the quest that folded days found in a slot, after them, by a replacement that the backend
// took and the changes keep, what the backend holds there since came of it or after it, here as another device's
// replacement a day later. Until it, the slot held the days' quest, and a claim of that quest kept between them is paid
// once; from it on, the slot holds the backend's quest.
TEST_F(KeptOnTheDevice, FoldedDaysBeforeAReplacementKeptInTheSlotLeaveTheirQuestThereUntilIt) {
    PlayDaysToBeFolded(*this);
    Start();
    ASSERT_EQ(QuestIdsOf(*state), QuestIdsOf(*served));
    ASSERT_EQ(rules->quests().CanClaimRewardForDailyQuest(2), CanClaimRewardForDailyQuestCheckFlags::NoError);
    ASSERT_NO_FATAL_FAILURE(ClaimTheDailyQuest(*this, 2));
    ASSERT_TRUE(ReplaceQuest(2));
    ASSERT_THAT(KeptText(), HasSubstr("\"QuestReplaced\""));
    const int64_t gems = Count("gems");
    Pass(ADay);
    RollQuests();
    ReplaceTheLastQuestElsewhere(*this);
    const auto slotOf = [](const GameState& of) {
        const auto& held = *of.quests.activeQuests.at(2);
        return Base::Format("{0} {1} {2}", held.questId.ToString(), held.questProgress, held.isRewardClaimed);
    };
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(Count("gems"), gems) << "start " << start;
        EXPECT_EQ(slotOf(*state), slotOf(*served)) << "start " << start;
        EXPECT_THAT(progress->Due(), testing::IsEmpty()) << "start " << start;
    }
}

/// What the player did before replacing the quest of `slot`, over which the quests are not the backend's.
struct QuestsApart {
    const char* name;
    std::function<void(Testing::KeptPlayer&)> part;
    int slot;
};

/// The player claims the quest in the first slot, which the backend never finishes, and the next day's start draws
/// another in its place, while the backend holds the quest that it held.
void ClaimTheFirstQuestForADay(Testing::KeptPlayer& player) {
    player.BeginGame();
    player.Start();
    while (player.rules->quests().CanClaimRewardForDailyQuest(0) != CanClaimRewardForDailyQuestCheckFlags::NoError)
        player.PlayDay();
    ASSERT_NO_FATAL_FAILURE(ClaimTheDailyQuest(player, 0));
    ASSERT_NE(player.KeptText().find("\"QuestsClaimDailyQuestReward\""), std::string::npos);
    player.Pass(ADay);
    player.RollQuests();
    player.Start();
    ASSERT_NE(player.state->quests.activeQuests.at(0)->questId, player.served->quests.activeQuests.at(0)->questId);
}

void PrintTo(const QuestsApart& apart, std::ostream* out) { *out << apart.name; }

class AReplacementOverOtherQuests : public KeptOnTheDevice, public testing::WithParamInterface<QuestsApart> {};

// The backend's rule replaces the quest that it holds in the slot, drawing among those that its other slots leave:
// over other quests than the player sees it would replace another quest, or draw another, and the kept changes would
// play again over quests that they were not made over, losing their claims. The player is told at once, as of a
// replacement that the backend refuses; the quests stay, and the claims stand.
TEST_P(AReplacementOverOtherQuests, IsToldAndTheClaimsStand) {
    GetParam().part(*this);
    const std::string quests = Testing::DailyFigures::Of(*state).quests;
    const int64_t gems = Count("gems");
    EXPECT_FALSE(ReplaceQuest(GetParam().slot));
    EXPECT_EQ(failed, 1);
    ExpectAtStartsLaterInTheDay(quests, gems);
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, AReplacementOverOtherQuests,
                         testing::Values(QuestsApart{"InTheSlotThatTheGameDrewAnew", ClaimTheFirstQuestForADay, 0},
                                         QuestsApart{"BesideIt", ClaimTheFirstQuestForADay, 1},
                                         QuestsApart{"TheGamesOwnOverABackendThatHoldsNone",
                                                     [](Testing::KeptPlayer& player) {
                                                         player.Start();
                                                         ASSERT_TRUE(player.served->quests.activeQuests.empty());
                                                         player.PlayDay();
                                                     },
                                                     0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeptOnTheDevice, AChangeRefusedForLongerThanItWaitsIsDroppedAndToldUntilThePlayerHasReadIt) {
    Start();
    UpgradeDecor("lantern");
    SpendTheCoins(*served);
    for (int day = 0; day <= DeviceProgress::WaitingDays; ++day) {
        Pass(ADay);
        Start();
        ASSERT_THAT(KeptText(), HasSubstr("\"UpgradeDecor\"")) << "day " << day;
    }
    Pass(ADay);
    Start();
    EXPECT_THAT(KeptText(), Not(HasSubstr("\"UpgradeDecor\"")));
    const std::vector<DeviceNotice> dropped{
        {.kind = DeviceNotice::Kind::Dropped, .command = "UpgradeDecor", .lidWhy = "LID_DEVICE_WHY_PRICE"}};
    EXPECT_EQ(progress->Due(), dropped);
    // A start that ends before the player reads it tells it again.
    Start();
    EXPECT_EQ(progress->Due(), dropped);
    progress->Read(dropped[0]);
    Start();
    EXPECT_TRUE(progress->Due().empty());
}

TEST_F(KeptOnTheDevice, ThousandsOfChangesOfAGameThatTheServerHasReplacedAreDroppedAndToldOnceWithTheirCount) {
    Start();
    PlayDay();
    std::string start = KeptLines().front();
    start = start.substr(start.find(' ') + 1);
    ASSERT_THAT(start, HasSubstr("\"HandleMissionStart\""));
    std::string text;
    constexpr int Kept = 3000;
    const std::string time = Base::Format(
        "\"time\":{0},", static_cast<int64_t>((Base::UtcNow() - Base::DateTime::UnixEpoch()).totalMilliseconds()));
    ASSERT_THAT(start, HasSubstr(time));
    for (int change = 0; change < Kept; ++change)
        text += LineOf(Base::Replace(start, time, Base::Format("\"time\":{0},", change)));
    DigestedFile(KeptFile(), DeviceProgress::MaxFileBytes).Write(text, std::nullopt);
    const std::string digest = Base::File::ReadAllText(DigestedFile::DigestPathOf(KeptFile()));
    // Begun a day later, by a true clock.
    Pass(ADay);
    served->creationTime = served->creationTime + ADay;
    const std::vector<DeviceNotice> dropped{
        {.kind = DeviceNotice::Kind::Dropped, .lidWhy = "LID_DEVICE_WHY_NEW_GAME", .count = Kept}};
    Start();
    EXPECT_EQ(progress->Due(), dropped);
    EXPECT_TRUE(KeptLines().empty());
    // A start that ended before it wrote the file anew: the next finds the same, and tells it once.
    Base::File::WriteAllText(KeptFile(), text);
    Base::File::WriteAllText(DigestedFile::DigestPathOf(KeptFile()), digest);
    Start();
    EXPECT_EQ(progress->Due(), dropped);
    EXPECT_TRUE(KeptLines().empty());
    // One that ended once it had written the file anew, before its digests named that the newest: the version before
    // it goes on, and the same is told once.
    const DigestedFile file(KeptFile(), DeviceProgress::MaxFileBytes);
    std::vector<std::string> named = file.ReadDigests().known;
    ASSERT_GE(named.size(), 2u);
    std::swap(named[0], named[1]);
    file.WriteDigestList(named);
    Start();
    EXPECT_EQ(progress->Due(), dropped);
    EXPECT_TRUE(KeptLines().empty());
}

TEST_F(KeptOnTheDevice, ChangesOfAGameBegunByAServerClockAheadAreDroppedWhenAnotherIsBegunByATrueOne) {
    // The backend began the game while its clock ran a year ahead; the one that it begins later, by a true clock, was
    // begun before it by the times that the two write.
    served->creationTime = served->creationTime + Base::TimeSpan::FromDays(365);
    Start();
    PlayDay();
    UpgradeDecor("oven");
    // What the player did, and not what the device noted beside it, as the start that the clock ahead brought back.
    const auto isMade = [](const std::string& line) {
        return std::ranges::none_of(KeptCommands::All(), [&](const KeptCommand& command) {
            return command.isNote && line.find(Base::Format("\"command\":\"{0}\"", command.name)) != std::string::npos;
        });
    };
    const int kept = static_cast<int>(std::ranges::count_if(KeptLines(), isMade));
    ASSERT_GT(kept, 0);
    ASSERT_LT(kept, static_cast<int>(KeptLines().size()));
    Pass(ADay);
    BeginGame();
    Start();
    EXPECT_EQ(state->playerGameplay.totalWinCount, 0);
    EXPECT_EQ(state->decors.GetValueOrDefault("oven", 0), 0);
    EXPECT_EQ(progress->Due(),
              (std::vector<DeviceNotice>{
                  {.kind = DeviceNotice::Kind::Dropped, .lidWhy = "LID_DEVICE_WHY_NEW_GAME", .count = kept}}));
}

// What the changes of the game before noted of its quests, and of a replacement that the backend took, says nothing of
// a game begun anew since, whose draw gave the quests that the game before held after it.
TEST_F(KeptOnTheDevice, TheQuestsOfAGameBegunAnewStandWhateverTheChangesOfTheGameBeforeNoted) {
    BeginGame();
    Start();
    PlayDay();
    const std::vector<std::string> noted = QuestIdsOf(*served);
    ASSERT_TRUE(ReplaceQuest(0));
    ASSERT_NE(QuestIdsOf(*served), noted);
    const auto drawn = json->Decode<QuestsState>(json->Encode(served->quests));
    Pass(ADay);
    BeginGame();
    served->quests.activeQuests = drawn.activeQuests;
    Start();
    EXPECT_EQ(QuestIdsOf(*state), QuestIdsOf(*served));
    EXPECT_EQ(state->quests.lastQuestsResetTime, served->quests.lastQuestsResetTime);
    ASSERT_EQ(progress->Due().size(), 1u);
    EXPECT_EQ(progress->Due()[0].lidWhy, "LID_DEVICE_WHY_NEW_GAME");
}

/// Whether a change is kept first, at a start by the server's clock, which still ran ahead: its session brought nothing
/// back.
class TheTimersOfAGameBegunByAServerClockAhead : public KeptOnTheDevice, public testing::WithParamInterface<bool> {};

TEST_P(TheTimersOfAGameBegunByAServerClockAhead, RunOnFromTheFirstStartThatBroughtThemBack) {
    // The backend began the game while its clock ran a month ahead: its times lie after every start's now by a true
    // clock.
    const Base::DateTime today = Base::UtcNow();
    const Base::TimeSpan ahead = Base::TimeSpan::FromDays(30);
    SetTime(today + ahead);
    BeginGame();
    SetTime(today);
    if (GetParam()) {
        serverAhead = ahead;
        Start();
        UpgradeDecor("oven");
        ASSERT_FALSE(KeptLines().empty());
        serverAhead = {};
    }
    Start();
    Pass(Base::TimeSpan::FromMinutes(10));
    const std::string tips = json->Encode(rules->afkRewards().CalculateRewards());
    ASSERT_NE(tips, json->Encode(ItemMap()));
    // The tips that the player saw growing since the start are there after the next.
    Start();
    EXPECT_EQ(json->Encode(rules->afkRewards().CalculateRewards()), tips);
    Pass(Base::TimeSpan::FromMinutes(10));
    Start();
    EXPECT_GT(rules->afkRewards().CalculateRewards().GetValueOrDefault("coins", 0),
              json->Decode<ItemMap>(tips).GetValueOrDefault("coins", 0));
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, TheTimersOfAGameBegunByAServerClockAhead, testing::Bool());

TEST_F(KeptOnTheDevice, AChangeThatWaitsIsNotDroppedByOneStartWhoseClockRunsFarAheadOfTheOther) {
    Start();
    UpgradeDecor("lantern");
    const auto coins = served->persistent.At("coins").count;
    SpendTheCoins(*served);
    Start();
    const Base::DateTime today = Base::UtcNow();
    const Base::TimeSpan aYear = Base::TimeSpan::FromDays(365);
    // The device's clock a year ahead of the server's, and then the server's a year ahead of the device's.
    for (const Base::TimeSpan deviceAhead : {aYear, -aYear}) {
        SetTime(today + deviceAhead);
        serverAhead = -deviceAhead;
        Start();
        ASSERT_THAT(KeptText(), HasSubstr("\"UpgradeDecor\"")) << "the device " << deviceAhead.ToString() << " ahead";
        EXPECT_EQ(progress->Due().at(0).kind, DeviceNotice::Kind::Waiting);
    }
    SetTime(today + ADay);
    serverAhead = {};
    served->persistent.At("coins").count = coins;
    Start();
    EXPECT_EQ(state->decors.GetValueOrDefault("lantern", 0), 1);
}

/// Whether the device's clock is the wrong one at the start that refuses the change, and the server's at the start a
/// true day later; or the other way round.
class TwoClocksEachWrongOnce : public KeptOnTheDevice, public testing::WithParamInterface<bool> {};

TEST_P(TwoClocksEachWrongOnce, DoNotDropAChangeThatWaits) {
    const bool isDeviceWrongFirst = GetParam();
    const Base::DateTime today = Base::UtcNow();
    const Base::TimeSpan aYear = Base::TimeSpan::FromDays(365), aMonth = Base::TimeSpan::FromDays(31);
    Start();
    UpgradeDecor("lantern");
    const auto coins = served->persistent.At("coins").count;
    SpendTheCoins(*served);
    // A year behind at the refusal.
    SetTime(isDeviceWrongFirst ? today - aYear : today);
    serverAhead = isDeviceWrongFirst ? aYear : -aYear;
    Start();
    ASSERT_EQ(progress->Due().at(0).kind, DeviceNotice::Kind::Waiting);
    // A month ahead a true day later.
    SetTime(today + ADay + (isDeviceWrongFirst ? Base::TimeSpan() : aMonth));
    serverAhead = isDeviceWrongFirst ? aMonth : -aMonth;
    Start();
    ASSERT_THAT(KeptText(), HasSubstr("\"UpgradeDecor\""));
    EXPECT_EQ(progress->Due().at(0).kind, DeviceNotice::Kind::Waiting);

    SetTime(today + ADay + ADay);
    serverAhead = {};
    served->persistent.At("coins").count = coins;
    Start();
    EXPECT_EQ(state->decors.GetValueOrDefault("lantern", 0), 1);
}

INSTANTIATE_TEST_SUITE_P(DeviceFirstAndServerFirst, TwoClocksEachWrongOnce, testing::Bool());

TEST_F(KeptOnTheDevice, AChangeOfARecordThatTheServedContentLacksWaitsAndIsToldSo) {
    Start();
    UpgradeDecor("oven");
    // As a change kept by a version whose content had another decor.
    std::string change = KeptLines().back();
    change = Base::Replace(change.substr(change.find(' ') + 1), "\"oven\"", "\"marble_oven\"");
    DigestedFile(KeptFile(), DeviceProgress::MaxFileBytes).Write(LineOf(change), std::nullopt);
    Start();
    EXPECT_EQ(progress->Due(),
              (std::vector<DeviceNotice>{
                  {.kind = DeviceNotice::Kind::Waiting, .command = "UpgradeDecor", .lidWhy = "LID_DEVICE_WHY_GONE"}}));
    EXPECT_THAT(KeptText(), HasSubstr("marble_oven"));
}

TEST_F(KeptOnTheDevice, AnExchangeOfACurrencyThatTheServedContentLacksWaitsAndIsToldSo) {
    KeepEarnedGems(*this, 500);
    ExchangeForCoins(100);
    // As an exchange kept by a version whose content had another currency.
    std::string text;
    for (const std::string& line : KeptLines())
        text +=
            LineOf(Base::Replace(line.substr(line.find(' ') + 1), "\"items\":{\"coins\"", "\"items\":{\"florins\""));
    ASSERT_THAT(text, HasSubstr("florins"));
    DigestedFile(KeptFile(), DeviceProgress::MaxFileBytes).Write(text, std::nullopt);
    ASSERT_EQ(Testing::ErrorOf([&] { Start(); }), "no error");
    EXPECT_EQ(progress->Due(),
              (std::vector<DeviceNotice>{
                  {.kind = DeviceNotice::Kind::Waiting, .command = "Exchange", .lidWhy = "LID_DEVICE_WHY_GONE"}}));
    EXPECT_EQ(Count("gems"), 500) << "the earned gems are played, and the exchange waits";
}

// A command that the list of those kept lacks would be kept aside unread at the next start: its change is refused as
// it is kept, and the file stays as it was.
TEST_F(KeptOnTheDevice, AChangeOfACommandThatTheListOfThoseKeptLacksIsRefusedAsItIsKept) {
    Start();
    PlayDay();
    const std::string kept = KeptText();
    KeptCommand another = KeptCommands::RegisterWin;
    another.name = "RegisterAnotherWin";
    EXPECT_EQ(Testing::ErrorOf([&] { progress->Keep(another, {.time = Base::UtcNow()}); }),
              "No kept command is named RegisterAnotherWin");
    EXPECT_EQ(KeptText(), kept);
}

// The protocol keeps each command of the player's that the backend lacks or refuses under its own entry, which later
// starts play: under another's, the player's change would play as that one. Each entry of the table that no command of
// the player's makes the device notes itself.
TEST_F(KeptOnTheDevice, EachCommandThatTheDeviceKeepsIsKeptUnderItsOwnEntry) {
    // Gems that only the device has pay for what the backend's state then refuses.
    KeepEarnedGems(*this, 4000);
    const auto& customer = content->Get<CustomerRef>("miller");
    const ItemMap coins{{"coins", 100}};
    const std::pair<const KeptCommand*, std::function<void()>> commands[] = {
        {&KeptCommands::UpgradeDecor, [&] { protocol->UpgradeDecor(content->Get<DecorRef>("oven")).Result(); }},
        {&KeptCommands::UpgradeRelationshipLevel, [&] { protocol->UpgradeRelationshipLevel(customer).Result(); }},
        {&KeptCommands::Customers_ChangeRelationshipPoints,
         [&] { protocol->Customers_ChangeRelationshipPoints(customer, 1).Result(); }},
        {&KeptCommands::FinishDialog, [&] { protocol->FinishDialog(content->Get<DialogRef>("welcome")).Result(); }},
        {&KeptCommands::HandleMissionStart,
         [&] {
             protocol->HandleMissionStart(rules->missions().GetNextMission(rules->missions().GetLastUnlockedRegion()))
                 .Result();
         }},
        {&KeptCommands::ApplyEndGameResults, [&] { PlayDay(); }},
        {&KeptCommands::DoubleLastMatchRewardsCva, [&] { protocol->DoubleLastMatchRewardsCva().Result(); }},
        {&KeptCommands::ClaimRegionPersistentReward,
         [&] { protocol->ClaimRegionPersistentReward(content->Get<MissionRegionRef>("bakery")).Result(); }},
        {&KeptCommands::CollectAfkRewards, [&] { protocol->CollectAfkRewards(false).Result(); }},
        {&KeptCommands::QuestsClaimDailyQuestReward, [&] { FinishAndClaimTheQuests(); }},
        // The second mission's win gives the story quest, which an upgrade of the decor finishes.
        {&KeptCommands::QuestsClaimStoryQuestReward,
         [&] {
             PlayDay();
             PlayDay();
             UpgradeDecor("oven");
             ClaimStoryQuests();
         }},
        {&KeptCommands::Exchange, [&] { protocol->Exchange(coins).Result(); }},
        {&KeptCommands::BuyChest, [&] { protocol->BuyChest(content->Get<StoreItemChestRef>("chest_item")).Result(); }},
        {&KeptCommands::BuyScPack,
         [&] { protocol->BuyScPack(content->Get<StoreItemSoftCurrencyRef>("coin_pack")).Result(); }},
        {&KeptCommands::PurchaseLives, [&] { protocol->PurchaseLives(1).Result(); }},
        {&KeptCommands::RegisterWin, [&] { protocol->RegisterWin(); }},
        {&KeptCommands::RegisterFail, [&] { protocol->RegisterFail(); }},
        {&KeptCommands::RegisterReminderShow, [&] { protocol->RegisterReminderShow(); }},
    };
    for (const KeptCommand& command : KeptCommands::All()) {
        // The device makes its notes and folds itself, and remembers a purchase apart from the changes.
        if (command.isNote || command.isPurchase || &command == &KeptCommands::FoldedDays) continue;
        const auto found = std::ranges::find(commands, &command, [](const auto& made) { return made.first; });
        ASSERT_TRUE(found != std::end(commands))
            << command.name << " is kept, and no command of the player's here keeps it";
        found->second();
        ASSERT_FALSE(KeptLines().empty());
        EXPECT_THAT(KeptLines().back(), HasSubstr(Base::Format("\"command\":\"{0}\"", command.name)));
    }
}

// A name held twice would play the later entry's changes as the earlier one, and an entry without its rules could not
// play its changes: the table of those kept, which the game is built with, is refused either way.
TEST(KeptCommands, ATableThatHoldsANameTwiceOrAnEntryWithoutItsRulesIsRefused) {
    EXPECT_EQ(KeptCommands::Flaw(KeptCommands::All()), "");
    const std::pair<std::function<void(std::vector<KeptCommand>&)>, std::string_view> cases[] = {
        {[](auto& table) { table.push_back(table.front()); }, "A name is held twice"},
        {[](auto& table) { table[3].name = table.back().name; }, "A name is held twice"},
        {[](auto& table) { table[3].apply = nullptr; }, "An entry has no rules to play its changes by"},
        {[](auto& table) { table.back().isThere = nullptr; }, "An entry has no rules to play its changes by"},
    };
    for (size_t index = 0; index < std::size(cases); ++index) {
        std::vector<KeptCommand> table(KeptCommands::All().begin(), KeptCommands::All().end());
        cases[index].first(table);
        EXPECT_EQ(KeptCommands::Flaw(table), cases[index].second) << "case " << index;
    }
}

TEST_F(KeptOnTheDevice, AChangeOfACommandThatThisVersionDoesNotKeepIsKeptAsideAndTold) {
    Start();
    UpgradeDecor("oven");
    std::string change = KeptLines().back();
    change = Base::Replace(change.substr(change.find(' ') + 1), "\"UpgradeDecor\"", "\"UpgradeDecorr\"");
    DigestedFile(KeptFile(), DeviceProgress::MaxFileBytes).Write(KeptText() + LineOf(change), std::nullopt);
    Start();
    EXPECT_EQ(state->decors.GetValueOrDefault("oven", 0), 1);
    EXPECT_EQ(progress->Due(), (std::vector<DeviceNotice>{{.kind = DeviceNotice::Kind::Unreadable,
                                                           .file = KeptFile().filename().string() + ".unusable-1"}}));
    EXPECT_THAT(Base::File::ReadAllText(KeptFile().string() + ".unusable-1"), HasSubstr("UpgradeDecorr"));
}

TEST_F(KeptOnTheDevice, APurchaseThatTheBackendTookIsRememberedWithTheKeptProgressWhereItsStateDoesNotNameIt) {
    Start();
    Buy("t-1");

    Start();
    EXPECT_TRUE(rules->iap().IsGiven("t-1")) << "a delivery of it again is known";
    EXPECT_EQ(Count("gems"), served->persistent.At("gems").count) << "what it gave is the backend's to hand out";
    // The backend's state names it: nothing more is kept of it.
    served->payments = {{.paymentDate = Base::UtcNow(), .amount = 498, .transactionId = "t-1"}};
    Start();
    EXPECT_TRUE(rules->iap().IsGiven("t-1"));
    EXPECT_THAT(KeptText(), Not(HasSubstr("\"ConsumeInAppNotification\"")));
}

TEST_F(KeptOnTheDevice, AsManyRememberedPurchasesAsAFileHoldsLeaveRoomForTheProgressAndTheNextPurchase) {
    Start();
    // As earlier versions kept them, among the changes, up to the largest file that is read.
    const DeviceChange remembered{.command = "ConsumeInAppNotification", .time = Base::UtcNow(), .record = "t-0"};
    const std::string change = json->Encode(remembered);
    std::string text;
    int purchases = 0;
    while (text.size() + 2 * change.size() < DeviceProgress::MaxFileBytes)
        text += LineOf(Base::Replace(change, "\"t-0\"", Base::Format("\"t-{0}\"", purchases++)));
    DigestedFile(KeptFile(), DeviceProgress::MaxFileBytes).Write(text, std::nullopt);
    Start();
    EXPECT_TRUE(rules->iap().IsGiven("t-0"));
    EXPECT_TRUE(rules->iap().IsGiven(Base::Format("t-{0}", purchases - 1)));
    PlayDay();
    Buy("t-new");
    Start();
    EXPECT_TRUE(rules->iap().IsGiven("t-new"));
    EXPECT_TRUE(rules->iap().IsGiven(Base::Format("t-{0}", purchases / 2)));
    EXPECT_EQ(state->playerGameplay.totalWinCount, 1);
    EXPECT_LT(KeptText().size(), 16u << 10) << "the progress does not grow with the purchases";
}

/// The purchases that fill the file: how long their ids are, and how many they are, where not as many as its bytes
/// hold. Short ids fill it with more than the game's state reads beside the rest of it, long ones with fewer.
struct FullPurchases {
    const char* name;
    size_t padding;
    size_t count;
};

void PrintTo(const FullPurchases& full, std::ostream* out) { *out << full.name; }

class AsManyRememberedPurchasesAsTheFileHolds : public KeptOnTheDevice,
                                                public testing::WithParamInterface<FullPurchases> {};

TEST_P(AsManyRememberedPurchasesAsTheFileHolds, LeaveTheProgressAndTheNewestRememberedAndForgetTheOldestHalfPastIt) {
    Start();
    PlayDay();
    std::vector<PaymentData> purchases;
    const std::filesystem::path path = KeptFile().string() + RememberedPurchases::Extension;
    const std::string padding(GetParam().padding, 'x');
    // As an earlier start wrote them, but for a few bytes: a digest, a space and a line end beside each.
    std::string text;
    while (GetParam().count ? purchases.size() < GetParam().count
                            : text.size() + 1024 < RememberedPurchases::MaxFileBytes) {
        purchases.push_back(
            {.paymentDate = Base::UtcNow(), .transactionId = Base::Format("t-{0}{1}", purchases.size(), padding)});
        text += LineOf(json->Encode(purchases.back()));
    }
    if (!GetParam().count) {
        // The last fills it: the next is remembered past its bound.
        purchases.push_back({.paymentDate = Base::UtcNow(), .transactionId = "t-last"});
        const size_t filled = text.size() + LineOf(json->Encode(purchases.back())).size();
        purchases.back().transactionId += std::string(RememberedPurchases::MaxFileBytes - filled - 8, 'x');
        text += LineOf(json->Encode(purchases.back()));
    }
    Base::File::WriteAllText(path, text);
    const auto lines = [&] {
        return Base::Split(Base::File::ReadAllText(path), "\n", Base::SplitOptions::RemoveEmptyEntries).size();
    };
    const bool isPast = purchases.size() > RememberedPurchases::MaxPurchases;
    Start();
    EXPECT_EQ(state->playerGameplay.totalWinCount, 1) << "the day is kept";
    EXPECT_TRUE(rules->iap().IsGiven(purchases.back().transactionId));
    EXPECT_NE(rules->iap().IsGiven(purchases.front().transactionId), isPast);
    EXPECT_LE(lines(), RememberedPurchases::MaxPurchases);
    Buy("t-new");
    Start();
    EXPECT_TRUE(rules->iap().IsGiven("t-new"));
    EXPECT_TRUE(rules->iap().IsGiven(purchases.back().transactionId));
    EXPECT_FALSE(rules->iap().IsGiven(purchases.front().transactionId)) << "the oldest are forgotten";
    EXPECT_EQ(state->playerGameplay.totalWinCount, 1);
    EXPECT_LE(std::filesystem::file_size(path), RememberedPurchases::MaxFileBytes);
    EXPECT_LE(lines(), RememberedPurchases::MaxPurchases);
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, AsManyRememberedPurchasesAsTheFileHolds,
                         testing::Values(FullPurchases{"OfShortIds", 0, 0}, FullPurchases{"OfLongIds", 200, 0},
                                         FullPurchases{"AsManyAsAreRemembered", 0, RememberedPurchases::MaxPurchases}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeptOnTheDevice, RememberedPurchasesThatCannotBeReadAreKeptAsideAndNotWrittenOver) {
    Start();
    // More than is read, as no version of the game writes.
    KeptNotices notices(json);
    RememberedPurchases remembered(json, notices, KeptFile());
    std::string text;
    for (int purchase = 0; text.size() <= RememberedPurchases::MaxFileBytes; ++purchase)
        text += LineOf(json->Encode(PaymentData{.transactionId = Base::Format("t-{0}", purchase)}));
    Base::File::WriteAllText(remembered.path(), text);
    ASSERT_GT(std::filesystem::file_size(remembered.path()), RememberedPurchases::MaxFileBytes);
    Start();
    const std::string aside = remembered.path().string() + ".unusable-1";
    EXPECT_EQ(progress->Due(), (std::vector<DeviceNotice>{{.kind = DeviceNotice::Kind::Unreadable,
                                                           .count = 0,
                                                           .file = std::filesystem::path(aside).filename().string()}}));
    Buy("t-new");
    Start();
    EXPECT_TRUE(rules->iap().IsGiven("t-new"));
    ASSERT_TRUE(Base::File::Exists(aside));
    EXPECT_THAT(Base::File::ReadAllText(aside), HasSubstr("\"t-0\""));
}

TEST_F(KeptOnTheDevice, PurchasesThatEarlierVersionsKeptAmongTheChangesJoinAFullFileAndTheNewestAreRemembered) {
    Start();
    // A file all but full, a digest, a space and a line end beside each, of fewer purchases than it may hold.
    std::vector<PaymentData> purchases;
    KeptNotices notices(json);
    RememberedPurchases remembered(json, notices, KeptFile());
    for (size_t bytes = 0; bytes + 1024 < RememberedPurchases::MaxFileBytes;) {
        purchases.push_back({.paymentDate = Base::UtcNow(),
                             .transactionId = Base::Format("t-{0}{1}", purchases.size(), std::string(200, 'x'))});
        bytes += 32 + 2 + json->Encode(purchases.back()).size();
    }
    remembered.KeepOnly(purchases);
    ASSERT_GT(std::filesystem::file_size(remembered.path()), RememberedPurchases::MaxFileBytes - 1024);
    std::string text;
    for (int purchase = 0; purchase < 100; ++purchase) {
        text += LineOf(json->Encode(DeviceChange{.command = "ConsumeInAppNotification",
                                                 .time = Base::UtcNow(),
                                                 .record = Base::Format("kept-{0}", purchase)}));
    }
    DigestedFile(KeptFile(), DeviceProgress::MaxFileBytes).Write(text, std::nullopt);
    for (int start = 0; start < 2; ++start) {
        Start();
        EXPECT_TRUE(rules->iap().IsGiven("kept-99")) << "start " << start;
        EXPECT_TRUE(rules->iap().IsGiven(purchases.back().transactionId)) << "start " << start;
    }
    EXPECT_LE(std::filesystem::file_size(remembered.path()), RememberedPurchases::MaxFileBytes);
    EXPECT_FALSE(Base::File::Exists(remembered.path().string() + ".unusable-1"));
}

/// Damage to the line that remembers a purchase, and whether the purchase is known again: where the line's digest
/// shows the one byte that changed, it is read as it was written.
struct PurchaseLineDamage {
    const char* name;
    /// The damaged line, without its end, in place of `line`.
    std::function<std::string(std::string line)> damage;
    bool isKnown;
};

void PrintTo(const PurchaseLineDamage& damage, std::ostream* out) { *out << damage.name; }

class ADamagedLineOfTheRememberedPurchases : public KeptOnTheDevice,
                                             public testing::WithParamInterface<PurchaseLineDamage> {
protected:
    std::filesystem::path Path() const { return KeptFile().string() + RememberedPurchases::Extension; }
    std::vector<std::string> Lines() const {
        return Base::Split(Base::File::ReadAllText(Path()), "\n", Base::SplitOptions::RemoveEmptyEntries);
    }
};

// The purchase of a line that cannot be mended cannot be known: its line is kept aside, told of once, and not written
// over. The others are known as before, and so is one remembered after it.
TEST_P(ADamagedLineOfTheRememberedPurchases, IsReadAsWrittenOrKeptAsideAndTold) {
    const PurchaseLineDamage& damage = GetParam();
    Start();
    for (const char* transaction : {"t-0", "t-1", "t-2"}) Buy(transaction);
    std::vector<std::string> lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    ASSERT_THAT(lines[1], HasSubstr("\"t-1\""));
    lines[1] = damage.damage(lines[1]);
    const std::string damaged = lines[1];
    Base::File::WriteAllText(Path(), Base::Join("\n", lines) + "\n");
    const std::filesystem::path aside = Path().string() + ".unusable-1";
    const std::vector<DeviceNotice> told =
        damage.isKnown
            ? std::vector<DeviceNotice>()
            : std::vector<DeviceNotice>{{.kind = DeviceNotice::Kind::Unreadable, .file = aside.filename().string()}};
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(Base::Format("start {0}", start));
        Start();
        EXPECT_EQ(rules->iap().IsGiven("t-1"), damage.isKnown) << "a delivery of it again is known";
        EXPECT_TRUE(rules->iap().IsGiven("t-0"));
        EXPECT_TRUE(rules->iap().IsGiven("t-2"));
        EXPECT_EQ(progress->Due(), told);
        EXPECT_EQ(Base::File::Exists(aside), !damage.isKnown);
        if (!damage.isKnown) EXPECT_EQ(Base::File::ReadAllText(aside), damaged + "\n");
        EXPECT_FALSE(Base::File::Exists(Path().string() + ".unusable-2")) << "nothing is kept aside twice";
        if (start == 0) Buy("t-3");
        if (start == 1) EXPECT_TRUE(rules->iap().IsGiven("t-3"));
    }
    EXPECT_THAT(Lines(), testing::Each(Not(HasSubstr(damaged)))) << "the file is mended";
}

/// The line with the byte at `at` of it, from its end where negative, made `value`.
std::string WithByte(std::string line, int at, char value) {
    line[at < 0 ? line.size() + at : at] = value;
    return line;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ADamagedLineOfTheRememberedPurchases,
    testing::Values(
        PurchaseLineDamage{"AByteOfTheTransaction", [](std::string line) { return Base::Replace(line, "t-1", "t-7"); },
                           true},
        PurchaseLineDamage{"AByteOfTheDate",
                           [](std::string line) {
                               const std::string field = "\"paymentDate\":";
                               const int at = static_cast<int>(line.find(field) + field.size()) + 3;
                               return WithByte(line, at, line[at] == '9' ? '8' : '9');
                           },
                           true},
        PurchaseLineDamage{"AByteThatLeavesNoJson", [](std::string line) { return WithByte(line, 33, '['); }, true},
        PurchaseLineDamage{"AByteOfTheDigest",
                           [](std::string line) { return WithByte(line, 5, line[5] == '0' ? '1' : '0'); }, true},
        PurchaseLineDamage{"ALetterForADigitOfTheDigest", [](std::string line) { return WithByte(line, 31, 'z'); },
                           true},
        PurchaseLineDamage{"TheSpaceAfterTheDigest", [](std::string line) { return WithByte(line, 32, '_'); }, true},
        PurchaseLineDamage{"TheLineCopied", [](std::string line) { return line + "\n" + line; }, true},
        PurchaseLineDamage{"ALineEndOfTwoCharacters", [](std::string line) { return line + "\r"; }, true},
        PurchaseLineDamage{
            "TwoBytes",
            [](std::string line) { return WithByte(WithByte(line, 5, line[5] == '0' ? '1' : '0'), -3, '7'); }, false},
        PurchaseLineDamage{"TheLineCut", [](std::string line) { return line.substr(0, line.size() - 12); }, false},
        PurchaseLineDamage{"TheLineCutInItsDigest", [](std::string line) { return line.substr(0, 20); }, false},
        PurchaseLineDamage{"BytesCutFromItsMiddle",
                           [](std::string line) { return line.substr(0, 40) + line.substr(50); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines past those that a start tries to mend are kept aside at once, and told of with them.
TEST_F(KeptOnTheDevice, ManyDamagedLinesOfTheRememberedPurchasesAreMendedOnlyAsFarAsAStartTries) {
    Start();
    KeptNotices notices(json);
    RememberedPurchases remembered(json, notices, KeptFile());
    std::vector<PaymentData> purchases;
    for (int purchase = 0; purchase < 100; ++purchase)
        purchases.push_back({.paymentDate = Base::UtcNow(), .transactionId = Base::Format("t-{0:00}", purchase)});
    remembered.KeepOnly(purchases);
    // A byte of each transaction changed.
    Base::File::WriteAllText(remembered.path(), Base::Replace(Base::File::ReadAllText(remembered.path()), "t-", "u-"));
    Start();
    const auto known = std::ranges::count_if(
        purchases, [&](const PaymentData& purchase) { return rules->iap().IsGiven(purchase.transactionId); });
    const size_t bytes = json->Encode(purchases.front()).size();
    EXPECT_EQ(known, RememberedPurchases::MendedBytes / bytes);
    EXPECT_EQ(progress->Due(),
              (std::vector<DeviceNotice>{{.kind = DeviceNotice::Kind::Unreadable,
                                          .count = static_cast<int>(100 - known),
                                          .file = remembered.path().filename().string() + ".unusable-1"}}));
}

/// The text with `added` before its last `]}`, the end of the list of notices.
std::string WithLastNotice(std::string text, const std::string& added) { return text.insert(text.rfind("]}"), added); }

/// Damage to what the preferences keep of the notices due, which tell first of a dropped change and then of changes
/// kept aside in a file of an odd name, and how many of the two are still told.
struct NoticesDamage {
    const char* name;
    /// The damaged text, in place of `text`.
    std::function<std::string(const std::string& text)> damage;
    size_t told;
};

void PrintTo(const NoticesDamage& damage, std::ostream* out) { *out << damage.name; }

class DamagedNoticesInThePreferences : public KeptOnTheDevice, public testing::WithParamInterface<NoticesDamage> {};

// What can be read is told still, the player hears once that the rest is lost, and a start goes on. A later loss is
// told beside them, and written over nothing untold.
TEST_P(DamagedNoticesInThePreferences, KeepWhatCanBeReadAndTellOnceThatTheRestIsLost) {
    Start();
    const DeviceNotice dropped{
        .kind = DeviceNotice::Kind::Dropped, .command = "UpgradeDecor", .lidWhy = "LID_DEVICE_WHY_PRICE", .count = 2};
    const DeviceNotice asideOddly{.kind = DeviceNotice::Kind::Unreadable, .count = 3, .file = "a\\\",]}[{b"};
    KeptNotices written(json);
    written.BeginStart("another player");
    written.Tell(dropped);
    written.Tell(asideOddly);
    written.Store("digest");
    const std::string text =
        Engine::Preferences::GetString(std::string(KeptNotices::DueNoticesKey) + "_" + Base::Md5Hex("another player"));
    ASSERT_THAT(text, HasSubstr("UpgradeDecor"));
    // The player's own, by the digest of their id that the kept file's name ends in too.
    const std::string key = std::string(KeptNotices::DueNoticesKey) +
                            KeptFile().filename().string().substr(std::string(DeviceProgress::FileKey).size());
    Engine::Preferences::SetString(key, GetParam().damage(text));
    // A line of the kept file that cannot be read is a loss of this start.
    Base::File::WriteAllText(KeptFile(), "not a change\n");
    const DeviceNotice aside{.kind = DeviceNotice::Kind::Unreadable,
                             .file = KeptFile().filename().string() + ".unusable-1"};
    const DeviceNotice lost{.kind = DeviceNotice::Kind::SteppedBack, .count = 0};
    std::vector<DeviceNotice> told{dropped, asideOddly};
    told.resize(GetParam().told);
    told.push_back(lost);
    told.push_back(aside);
    for (int start = 0; start < 2; ++start) {
        ASSERT_NO_THROW(Start()) << "start " << start;
        EXPECT_EQ(progress->Due(), told) << "start " << start;
    }
    progress->Read(lost);
    Start();
    EXPECT_THAT(progress->Due(), Not(testing::Contains(lost))) << "told once";
    EXPECT_THAT(progress->Due(), testing::Contains(aside));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedNoticesInThePreferences,
    testing::Values(
        NoticesDamage{"CutInTheSecond", [](const std::string& text) { return text.substr(0, text.rfind("count")); }, 1},
        NoticesDamage{"CutInTheFirst", [](const std::string& text) { return text.substr(0, text.find("count")); }, 0},
        NoticesDamage{"NoJson", [](const std::string&) { return std::string("<html>Not found</html>"); }, 0},
        NoticesDamage{"AByteChangedInTheSecond",
                      [](const std::string& text) { return Base::Replace(text, "\"count\":3", "\"count\":x"); }, 1},
        NoticesDamage{"ANoticeOfNoKind", [](const std::string& text) { return WithLastNotice(text, ",{\"kind\":42}"); },
                      2},
        NoticesDamage{"AListOfNumbers", [](const std::string&) { return std::string("[1,2,3]"); }, 0},
        NoticesDamage{"PastWhatTheCodecReads",
                      [](const std::string& text) {
                          std::string values = "[0";
                          for (size_t value = 0; value < JSON::Lexer::MaxValues; ++value) values += ",0";
                          return WithLastNotice(text, "," + values + "]");
                      },
                      2}),
    [](const auto& info) { return std::string(info.param.name); });

// Of the damaged lines of the remembered purchases kept aside start after start, the newest few copies stay, as of the
// kept progress, and an older one that holds a purchase that nothing else remembers.
TEST_F(KeptOnTheDevice, TheCopiesOfRememberedPurchasesKeptAsideAreAsFewAsThoseOfTheKeptProgress) {
    Start();
    const std::filesystem::path path = KeptFile().string() + RememberedPurchases::Extension;
    const auto aside = [&](int number) { return Base::Format("{0}.{1}-{2}", path.string(), "unusable", number); };
    Base::File::WriteAllText(aside(1), LineOf(json->Encode(PaymentData{.transactionId = "t-aside"})));
    Base::File::WriteAllText(aside(2), LineOf(json->Encode(PaymentData{.transactionId = "t-0"})));
    Buy("t-0");
    constexpr int Starts = 6;
    for (int start = 1; start <= Starts; ++start) {
        Buy(Base::Format("t-{0}", start).c_str());
        Base::File::WriteAllText(path, Base::File::ReadAllText(path) + "not a purchase\n");
        Start();
        ASSERT_EQ(progress->Due().size(), 1u) << "start " << start;
        progress->Read(progress->Due()[0]);
    }
    std::vector<int> kept;
    for (const SetAsideFiles::Aside& copy : SetAsideFiles::Of(path, RememberedPurchases::AsideKind))
        kept.push_back(copy.number);
    const int newest = Starts + 2;
    EXPECT_EQ(kept, (std::vector<int>{1, newest - 2, newest - 1, newest}));
    for (int start = 0; start <= Starts; ++start) EXPECT_TRUE(rules->iap().IsGiven(Base::Format("t-{0}", start)));
}

// A purchase remembered after a line cut at the file's end, as by an append that ended early, is a line of its own.
TEST_F(KeptOnTheDevice, APurchaseRememberedAfterALineCutAtTheEndOfTheRememberedOnesIsKnown) {
    Start();
    Buy("t-0");
    Buy("t-1");
    const std::filesystem::path path = KeptFile().string() + RememberedPurchases::Extension;
    const std::string text = Base::File::ReadAllText(path);
    Base::File::WriteAllText(path, text.substr(0, text.size() - 10));
    Buy("t-2");
    Start();
    EXPECT_TRUE(rules->iap().IsGiven("t-0"));
    EXPECT_TRUE(rules->iap().IsGiven("t-2"));
    EXPECT_FALSE(rules->iap().IsGiven("t-1")) << "its line is cut";
    EXPECT_EQ(progress->Due(), (std::vector<DeviceNotice>{{.kind = DeviceNotice::Kind::Unreadable,
                                                           .file = path.filename().string() + ".unusable-1"}}));
}

TEST_F(KeptOnTheDevice, AStorePurchasePaidWithWhatOnlyTheDeviceEarnedIsKeptAndStaysAsItRolled) {
    served->persistent.At("gems").count = 5;
    Start();
    PlayDay();
    ASSERT_EQ(Count("gems"), 8) << "the first win pays gems that only the device has";
    const auto& chest = content->Get<StoreItemChestRef>("chest_item");
    // As the store's model makes it: once the backend, or the device in its place, has taken it.
    const auto bought = protocol->BuyChest(chest);
    ASSERT_TRUE(Testing::PumpUntil([&] { return bought.IsCompleted(); }));
    ASSERT_TRUE(bought.IsSucceeded());
    rules->store().BuyChest(chest);
    ASSERT_EQ(Count("gems"), 0);
    const std::string made = Progress();
    EXPECT_THAT(KeptText(), HasSubstr("\"BuyChest\""));
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromMinutes(5));
        Start();
        EXPECT_EQ(Progress(), made) << "start " << start;
    }
    EXPECT_TRUE(progress->Due().empty());
}

struct KeptBeforeACommand {
    const char* name;
    /// Whether the player buys a life, which the device always keeps, or a chest, which the backend cannot pay for.
    bool isLifeBought;
    /// Whether two of the quests are claimed before the purchase and the last one right after it, or all after it.
    bool isBoughtBetweenClaims;
    /// Whether a start comes between the kept changes and the command that the backend offers.
    bool isStartBetween;
};

class OlderKeptChanges : public KeptOnTheDevice, public testing::WithParamInterface<KeptBeforeACommand> {};

// The purchase is kept, and the claims pay gems that only the device has: the backend's state must keep what the
// purchase takes of it when the kept changes play again over it, so that an exchange of the claims' gems is kept after
// them too.
TEST_P(OlderKeptChanges, KeepWhatTheyTakeOfTheBackendsStateFromACommandThatItTakesLater) {
    const auto [name, isLifeBought, isBoughtBetweenClaims, isStartBetween] = GetParam();
    // As the quests' model claims it.
    const auto claim = [&](int slot) {
        rules->quests().ClaimRewardForDailyQuest(slot);
        const auto claimed = protocol->QuestsClaimDailyQuestReward(slot);
        ASSERT_TRUE(Testing::PumpUntil([&] { return claimed.IsCompleted(); }));
        ASSERT_TRUE(claimed.IsSucceeded());
    };
    // A life costs 10 gems, a chest 8; the first win pays 3, and each claim 1.
    served->persistent.At("gems").count = isLifeBought ? 9 : 7;
    Start();
    for (int day = 0; day < 3; ++day) PlayDay();
    if (isBoughtBetweenClaims) {
        claim(0);
        claim(1);
    }
    if (isLifeBought) {
        PurchaseLife();
    } else {
        ASSERT_TRUE(BuyChest());
    }
    ASSERT_THAT(KeptText(), HasSubstr(isLifeBought ? "\"PurchaseLives\"" : "\"BuyChest\""));
    if (isBoughtBetweenClaims) {
        claim(2);
    } else {
        ASSERT_EQ(ClaimQuests().size(), 3u);
    }
    if (isStartBetween) {
        Pass(Base::TimeSpan::FromMinutes(5));
        Start();
    }
    ASSERT_EQ(Count("gems"), 5);
    ASSERT_TRUE(ExchangeForCoins(100));
    ASSERT_EQ(Count("gems"), 0);
    const std::string made = Progress() + Lives();
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromMinutes(5));
        Start();
        EXPECT_EQ(Progress() + Lives(), made) << "start " << start;
        EXPECT_THAT(progress->Due(), testing::IsEmpty()) << "start " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, OlderKeptChanges,
                         testing::Values(KeptBeforeACommand{"AChestOfTheSameSession", false, false, false},
                                         KeptBeforeACommand{"AChestOfAnEarlierStart", false, false, true},
                                         KeptBeforeACommand{"AChestWithAClaimRightAfterIt", false, true, false},
                                         KeptBeforeACommand{"ALifeWithAClaimRightAfterIt", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A server's clock far ahead may write a time at the end of the calendar, from which no rule can count a day: the
// kept changes are played over it as the game plays, and what no rule can count with is refused in plain words.
TEST_F(KeptOnTheDevice, ServedTimesAtTheEndOfTheCalendarAreBroughtBackBeforeTheKeptChangesArePlayed) {
    const Base::DateTime end = Base::DateTime::MaxValue().WithKind(Base::DateTimeKind::Utc);
    const struct {
        const char* name;
        std::function<void(GameState&)> change;
        const char* refusal;
    } cases[] = {
        {"the quests reset at the calendar's last instant", [&](auto& at) { at.quests.lastQuestsResetTime = end; }},
        {"the quests reset on the calendar's last day, which has no day after it",
         [&](auto& at) { at.quests.lastQuestsResetTime = end.date(); }},
        {"the tip jar emptied at the end", [&](auto& at) { at.lastAfkRewardsConsumeTime = end; }},
        {"the lives' timer at the end", [&](auto& at) { at.persistent.At("lives").startTime = end; }},
        {"a region's income collected at the end",
         [&](auto& at) {
             at.persistent.Set("bakery_income", {0, end});
         }},
        {"the matches of the day counted at the end", [&](auto& at) { at.matchRewards.dayTime = end; }},
        {"the last request at the end", [&](auto& at) { at.lastRequestTime = end; }},
        {"unlimited lives to the end", [&](auto& at) { at.immortalityStamp = end; },
         "The end of unlimited lives is 9999-12-31T23:59:59.999"},
        {"the next exchange at the end", [&](auto& at) { at.exchanger.timeNextRequest = end; },
         "The next exchange is 9999-12-31T23:59:59.999"},
    };
    Start();
    // Quests handed out by the server, which the rules count a day from.
    served->quests = json->Decode<QuestsState>(json->Encode(state->quests));
    PlayDay();
    UpgradeDecor("oven");
    Buy("t-1");
    const std::string sound = json->Encode(*served);
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        *served = json->Decode<GameState>(sound);
        row.change(*served);
        const std::string error = Testing::ErrorOf([&] { Start(); });
        if (row.refusal) {
            EXPECT_THAT(error, HasSubstr(row.refusal));
            continue;
        }
        ASSERT_EQ(error, "no error");
        EXPECT_EQ(state->playerGameplay.totalWinCount, 1);
        EXPECT_EQ(state->decors.GetValueOrDefault("oven", 0), 1);
        EXPECT_TRUE(rules->iap().IsGiven("t-1"));
        EXPECT_LE(state->quests.lastQuestsResetTime, time->utcTime());
        EXPECT_FALSE(rules->quests().CanResetDailyQuests());
        const std::string kept = KeptText();
        Pass(Base::TimeSpan::FromMinutes(1));
        Start();
        EXPECT_EQ(KeptText(), kept) << "a start that plays nothing keeps nothing more";
        // Nor can the rules that judge a command over the backend's state count from there: they count from the times
        // brought back.
        answers = [] { return Answer::Refuses; };
        EXPECT_EQ(Testing::ErrorOf([&] { ExchangeForCoins(10); }), "no error");
        answers = nullptr;
    }
}

// A day that only the device keeps reports its stock of cookies, which replaces the one before it. A chest that the
// backend takes after it gives its cookie as it did when it was bought, at every later start.
TEST_F(KeptOnTheDevice, AChestThatTheBackendTakesAfterADayOfCookiesGivesItsCookieAtEveryLaterStart) {
    Start();
    PlayDay(true, 120, 1, 0);
    ASSERT_EQ(state->consumables.GetValueOrDefault("cookie", 0), served->consumables.GetValueOrDefault("cookie", 0))
        << "the first win gives one, as the backend holds";
    ASSERT_TRUE(BuyChest());
    ASSERT_EQ(KeptText().find("\"BuyChest\""), std::string::npos) << "the backend takes it";
    ASSERT_EQ(state->consumables.GetValueOrDefault("cookie", 0), 2);
    const std::string made = Progress();
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromMinutes(5));
        Start();
        EXPECT_EQ(Progress(), made) << "start " << start;
    }
}

// A day that gave its cookie below the most that the player holds gives it so at every later start, though chests
// that the backend took after it have since filled the backend's stock: the day plays over the stock as it was.
TEST_F(KeptOnTheDevice, ADaysCookieStaysACookieThoughChestsThatTheBackendTookAfterItFilledItsStock) {
    served->persistent.At("gems").count = 20;
    Start();
    PlayDay();
    ASSERT_TRUE(BuyChest());
    PlayDay(true, 120, 1, 0);
    ASSERT_TRUE(BuyChest());
    ASSERT_EQ(KeptText().find("\"BuyChest\""), std::string::npos) << "the backend takes both";
    ASSERT_EQ(served->consumables.GetValueOrDefault("cookie", 0), 3) << "the backend holds the most";
    const std::string made = Progress();
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromMinutes(5));
        Start();
        EXPECT_EQ(Progress(), made) << "start " << start;
    }
}

// The content served at a later start no longer has the quest that a replacement drew, which the backend holds still:
// the start mends it out of the state, as of any quest that the content lacks, and the kept changes lay it back in
// neither by the replacement's note nor by the backend's slot under folded days, at every later start.
void WithoutTheQuest(Testing::KeptPlayer& player, const std::string& quest) {
    std::string text(Testing::RulesContent());
    const std::string line = quest + ": {like: _daily, tag: " + quest.substr(6) + "}\n";
    const auto at = text.find(line);
    ASSERT_NE(at, std::string::npos) << quest;
    text.erase(at, line.size());
    player.content = Testing::LoadContent(text);
}

TEST_F(KeptOnTheDevice, AQuestThatTheContentNoLongerHasStaysOutWhereAKeptReplacementDrewIt) {
    BeginGame();
    Start();
    PlayDay();
    ASSERT_TRUE(ReplaceQuest(0));
    ASSERT_THAT(KeptText(), HasSubstr("\"QuestReplaced\""));
    const std::string drawn = served->quests.activeQuests.at(0)->questId.ToString();
    WithoutTheQuest(*this, drawn);
    ExpectStartsWithoutTheQuest(drawn);
}

TEST_F(KeptOnTheDevice, AQuestThatTheContentNoLongerHasStaysOutWhereAnotherDevicesReplacementDrewItUnderFoldedDays) {
    ReplaceOnTheBackendsDay(*this);
    const std::string drawn = served->quests.activeQuests.at(2)->questId.ToString();
    WithoutTheQuest(*this, drawn);
    ExpectStartsWithoutTheQuest(drawn);
}

/// Another device claims the backend's first quest, by commands that the changes keep nothing of.
void ClaimTheFirstOfTheBackends(Testing::KeptPlayer& player) {
    player.OnBackend([&player](IPlayRules& backend) {
        QuestSlotState& slot = *backend.gameState().quests.activeQuests.at(0);
        backend.quests().SetQuestProgress(slot, player.content->Get<DailyQuestRef>(slot.questId).count);
        backend.quests().ClaimRewardForDailyQuest(0);
    });
}

/// On the next day the backend hands out its quests, and another device claims the first.
void ClaimTheFirstOfTheBackendsNextDay(Testing::KeptPlayer& player, Base::TimeSpan after) {
    player.Pass(after);
    player.RollQuests();
    ClaimTheFirstOfTheBackends(player);
}

/// Whether the backend held daily quests of its own before the day on which another device claims one.
class AnotherDevicesClaimOnTheBackendsDay : public KeptOnTheDevice, public testing::WithParamInterface<bool> {};

// The player starts and plays a day; on the next day the backend hands out its quests, and another device claims the
// first of them, by commands that the changes keep nothing of. The device shows the quest claimed in its slot, as the
// backend holds it, and draws none there that the player could claim again: at that start, and at the next, after a
// day played that the backend refused, which the changes keep.
TEST_P(AnotherDevicesClaimOnTheBackendsDay, StandsInItsSlot) {
    if (GetParam()) BeginGame();
    Start();
    PlayDay();
    ClaimTheFirstOfTheBackendsNextDay(*this, ADay);
    const int64_t gems = Count("gems") + 1;
    for (const bool isAfterARefusal : {false, true}) {
        if (isAfterARefusal) {
            answers = [] { return Answer::Refuses; };
            PlayDay();
            answers = nullptr;
        }
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        const QuestSlotState& claimed = *state->quests.activeQuests.at(0);
        EXPECT_EQ(claimed.questId, served->quests.activeQuests.at(0)->questId) << isAfterARefusal;
        EXPECT_TRUE(claimed.isRewardClaimed) << isAfterARefusal;
        EXPECT_EQ(Count("gems"), gems) << isAfterARefusal;
        if (!isAfterARefusal) EXPECT_THAT(progress->Due(), testing::IsEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(OverQuestsOrNone, AnotherDevicesClaimOnTheBackendsDay, testing::Bool());

// The player starts where the backend holds no quests, and plays a day; at the next midnight the backend hands out its
// quests, another device claims the first, and the device starts at that very instant, at which the game's rules hand
// out no new day yet. It shows the claim on the backend's day, and a moment later the game's rules may hand out no
// other over it.
TEST_F(KeptOnTheDevice, AnotherDevicesClaimOnADayThatBeginsAsTheDeviceStartsStandsInItsSlot) {
    Start();
    PlayDay();
    ClaimTheFirstOfTheBackendsNextDay(*this, ADay - Base::UtcNow().timeOfDay());
    const int64_t gems = Count("gems") + 1;
    Start();
    EXPECT_EQ(state->quests.lastQuestsResetTime, served->quests.lastQuestsResetTime);
    Pass(Base::TimeSpan::FromMinutes(5));
    EXPECT_FALSE(rules->quests().CanResetDailyQuests());
    const QuestSlotState& claimed = *state->quests.activeQuests.at(0);
    EXPECT_EQ(claimed.questId, served->quests.activeQuests.at(0)->questId);
    EXPECT_TRUE(claimed.isRewardClaimed);
    EXPECT_EQ(Count("gems"), gems);
}

// The player plays a day, and a session after it by a device clock a month ahead, while the backend takes nothing.
// On the backend's next day another device claims its first quest. The replay's session by the clock ahead began while
// the backend served the day before, and the day that it hands out passes the backend's own by the device's clock
// only: it came before the claim, which stands in its slot as the backend holds it, drawn over by no day of the
// device's, at that start and at the later ones of the day, paid once.
TEST_F(KeptOnTheDevice, AnotherDevicesClaimAfterASessionByAClockAheadStandsInItsSlot) {
    BeginGame();
    Start();
    PlayDay();
    const Base::TimeSpan ahead = Base::TimeSpan::FromDays(30);
    Pass(ahead);
    Start();
    PlayDay();
    Pass(ADay - ahead);
    ClaimTheFirstOfTheBackends(*this);
    const int64_t gems = Count("gems") + 1;
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        const QuestSlotState& claimed = *state->quests.activeQuests.at(0);
        EXPECT_EQ(claimed.questId, served->quests.activeQuests.at(0)->questId) << "start " << start;
        EXPECT_TRUE(claimed.isRewardClaimed) << "start " << start;
        EXPECT_EQ(Count("gems"), gems) << "start " << start;
    }
}

// As above, but at the first start of the backend's day the player replaces a quest of another slot, which the backend
// takes, spending the replacement of its day. The replay makes that replacement at its own instant: it tells nothing
// of another device's commands, and the claim stands at the next start as it did at the first.
TEST_F(KeptOnTheDevice, AnotherDevicesClaimAfterASessionByAClockAheadStandsAfterThePlayersReplacementOfTheDay) {
    BeginGame();
    Start();
    PlayDay();
    const Base::TimeSpan ahead = Base::TimeSpan::FromDays(30);
    Pass(ahead);
    Start();
    PlayDay();
    Pass(ADay - ahead);
    ClaimTheFirstOfTheBackends(*this);
    const int64_t gems = Count("gems") + 1;
    Pass(Base::TimeSpan::FromHours(1));
    Start();
    ASSERT_TRUE(state->quests.activeQuests.at(0)->isRewardClaimed);
    ASSERT_TRUE(ReplaceQuest(2));
    ASSERT_TRUE(served->quests.isQuestReplaceUsed);
    const EntityRefId drawn = state->quests.activeQuests.at(2)->questId;
    Pass(Base::TimeSpan::FromHours(1));
    Start();
    const QuestSlotState& claimed = *state->quests.activeQuests.at(0);
    EXPECT_EQ(claimed.questId, served->quests.activeQuests.at(0)->questId);
    EXPECT_TRUE(claimed.isRewardClaimed);
    EXPECT_EQ(state->quests.activeQuests.at(2)->questId, drawn);
    EXPECT_EQ(Count("gems"), gems);
}

// The player plays a day, a session by a device clock a month ahead, and a day on the next; on the backend's day after,
// another device claims its first quest, which the player's session an hour later finds claimed, as does the one after
// it, begun by a server's clock two days behind, on a date before the backend's day. Both found the backend on that
// very day: the claim is of it, and no day that the replay hands out before it draws over the claim. At the later
// starts the game draws anew over the claim only, beside the quests that the days played counted towards.
TEST_F(KeptOnTheDevice, AnotherDevicesClaimFoundOnTheBackendsDayBySessionsByARightClockAndOneBehindIsOfThatDay) {
    BeginGame();
    Start();
    PlayDay();
    const Base::TimeSpan ahead = Base::TimeSpan::FromDays(30);
    Pass(ahead);
    Start();
    PlayDay();
    Pass(ADay - ahead);
    Start();
    PlayDay();
    Pass(ADay);
    ClaimTheFirstOfTheBackends(*this);
    for (const Base::TimeSpan off : {Base::TimeSpan(), Base::TimeSpan::FromDays(-2)}) {
        serverAhead = off;
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        PlayDay();
        ASSERT_TRUE(state->quests.activeQuests.at(0)->isRewardClaimed);
    }
    serverAhead = {};
    const auto besideTheClaim = [this] {
        std::vector<std::pair<EntityRefId, int64_t>> beside;
        for (size_t slot = 1; slot < state->quests.activeQuests.size(); ++slot)
            beside.emplace_back(state->quests.activeQuests[slot]->questId,
                                state->quests.activeQuests[slot]->questProgress);
        return beside;
    };
    const auto played = besideTheClaim();
    for (const Base::TimeSpan later : {Base::TimeSpan::FromHours(1), ADay}) {
        Pass(later);
        Start();
        const std::string shown = Testing::DailyFigures::Of(*state).quests;
        EXPECT_EQ(state->quests.activeQuests.at(0)->questProgress, 0) << shown;
        EXPECT_EQ(besideTheClaim(), played) << shown;
    }
}

struct LaterClaim {
    const char* name;
    /// Whether the player plays a day after the claim, over the backend's day, which stays as the claim left it.
    bool isPlayedAfter = false;
};

class AnotherDevicesLaterClaim : public KeptOnTheDevice, public testing::WithParamInterface<LaterClaim> {};

// Another device plays the backend's last quest nearly to its end, and the next day the player finishes and claims it;
// the game's day after draws its own in its place, beside the backend's other quests, which the backend never saw
// change. Then another device claims the second on the backend's later day. The replay goes back to the kept day,
// where the backend held that quest unclaimed: the game's days draw the same quests beside it as before, and the claim
// stands in its slot, paid once, at every later start. Where the player plays a day after the claim, whose start found
// it claimed and drew over it, the quests of that day stand as the game showed them.
TEST_P(AnotherDevicesLaterClaim, LeavesTheQuestsThatTheGameDrewBesideItsQuest) {
    BeginGame();
    Start();
    OnBackend([this](IPlayRules& backend) {
        QuestSlotState& played = *backend.gameState().quests.activeQuests.at(2);
        backend.quests().SetQuestProgress(played, content->Get<DailyQuestRef>(played.questId).count - 1);
    });
    Pass(ADay);
    Start();
    PlayDay();
    ASSERT_EQ(ClaimQuests(), (std::vector<int>{2}));
    Pass(ADay);
    Start();
    const EntityRefId kept = served->quests.activeQuests.at(1)->questId;
    ASSERT_EQ(state->quests.activeQuests.at(1)->questId, kept);
    ASSERT_FALSE(state->quests.activeQuests.at(1)->isRewardClaimed);
    std::vector<EntityRefId> shown;
    for (const auto& slot : state->quests.activeQuests) shown.push_back(slot->questId);
    Pass(ADay);
    RollQuests();
    OnBackend([this](IPlayRules& backend) {
        QuestSlotState& slot = *backend.gameState().quests.activeQuests.at(1);
        backend.quests().SetQuestProgress(slot, content->Get<DailyQuestRef>(slot.questId).count);
        backend.quests().ClaimRewardForDailyQuest(1);
    });
    int64_t gems = Count("gems") + 1;
    std::string figures;
    if (GetParam().isPlayedAfter) {
        Pass(ADay);
        Start();
        PlayDay();
        shown.clear();
        for (const auto& slot : state->quests.activeQuests) shown.push_back(slot->questId);
        figures = Testing::DailyFigures::Of(*state).quests;
        gems = Count("gems");
    }
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        std::vector<EntityRefId> held;
        for (const auto& slot : state->quests.activeQuests) held.push_back(slot->questId);
        EXPECT_EQ(held, shown) << "start " << start;
        if (GetParam().isPlayedAfter)
            EXPECT_EQ(Testing::DailyFigures::Of(*state).quests, figures) << "start " << start;
        else
            EXPECT_TRUE(state->quests.activeQuests.at(1)->isRewardClaimed) << "start " << start;
        EXPECT_EQ(Count("gems"), gems) << "start " << start;
        EXPECT_THAT(progress->Due(), testing::IsEmpty()) << "start " << start;
    }
}

INSTANTIATE_TEST_SUITE_P(KeptOnTheDevice, AnotherDevicesLaterClaim,
                         testing::Values(LaterClaim{"AfterTheDaysKept"}, LaterClaim{"AndADayPlayedAfterIt", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The player plays two days while the backend takes nothing; on the second another device claims the backend's last
// quest, which the player's next session that day finds, and the game's next day draws its own over that claim and
// over the player's. Then the backend moves on to a later day of its own, which holds the claim on. The replay goes
// back to the first day, where the quest stood unclaimed: it stands so until the session that found the claim, and
// the backend's later day lays no claim of its own over the quest that the game drew in its place.
TEST_F(KeptOnTheDevice, AnotherDevicesClaimThatTheBackendHoldsOnIntoItsLaterDayLeavesTheGamesDrawOverIt) {
    EntityRefId claimed;
    ASSERT_NO_FATAL_FAILURE(PlayTwoDaysAndFindAnotherDevicesClaim(claimed, true));
    Pass(ADay);
    Start();
    PlayDay();
    ASSERT_NE(state->quests.activeQuests.at(2)->questId, claimed);
    const std::string shown = Testing::DailyFigures::Of(*state).quests;
    const int64_t gems = Count("gems");
    Pass(ADay);
    RollQuests();
    ASSERT_TRUE(served->quests.activeQuests.at(2)->isRewardClaimed);
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(Testing::DailyFigures::Of(*state).quests, shown) << "start " << start;
        EXPECT_EQ(Count("gems"), gems) << "start " << start;
        EXPECT_THAT(progress->Due(), testing::IsEmpty()) << "start " << start;
    }
}

// As above, and on the backend's later day the player finishes and claims the quest that the game drew over the claim:
// the next start of that day shows it claimed in its slot, and refuses nothing.
TEST_F(KeptOnTheDevice, AClaimOfTheGamesDrawOverAnotherDevicesClaimThatTheBackendHoldsOnStandsOnItsDay) {
    EntityRefId claimed;
    ASSERT_NO_FATAL_FAILURE(PlayTwoDaysAndFindAnotherDevicesClaim(claimed));
    Pass(ADay);
    Start();
    PlayDay();
    ASSERT_NE(state->quests.activeQuests.at(2)->questId, claimed);
    Pass(ADay);
    RollQuests();
    Start();
    for (int day = 0; day < 5 && !state->quests.activeQuests.at(2)->isRewardClaimed; ++day) {
        PlayDay();
        ClaimQuests();
    }
    ASSERT_TRUE(state->quests.activeQuests.at(2)->isRewardClaimed);
    const std::string shown = Testing::DailyFigures::Of(*state).quests;
    const int64_t gems = Count("gems");
    Pass(Base::TimeSpan::FromHours(1));
    Start();
    EXPECT_EQ(Testing::DailyFigures::Of(*state).quests, shown);
    EXPECT_EQ(Count("gems"), gems);
    EXPECT_THAT(progress->Due(), testing::IsEmpty());
}

// As above, but the backend moves on to a later day of its own that holds the claim before the game's next day: the
// player's session of that day finds the claim there, which the device shows. When the backend moves on to another
// day that holds it still, the device goes on showing the claim in its slot, and draws the quest in no other.
TEST_F(KeptOnTheDevice, AnotherDevicesClaimThatASessionFoundOnALaterDayOfTheBackendsStaysInItsSlot) {
    EntityRefId claimed;
    ASSERT_NO_FATAL_FAILURE(PlayTwoDaysAndFindAnotherDevicesClaim(claimed));
    Pass(ADay);
    RollQuests();
    Start();
    PlayDay();
    ASSERT_EQ(state->quests.activeQuests.at(2)->questId, claimed);
    ASSERT_TRUE(state->quests.activeQuests.at(2)->isRewardClaimed);
    const std::string shown = Testing::DailyFigures::Of(*state).quests;
    const int64_t gems = Count("gems");
    Pass(ADay);
    RollQuests();
    for (int start = 0; start < 2; ++start) {
        Pass(Base::TimeSpan::FromHours(1));
        Start();
        EXPECT_EQ(Testing::DailyFigures::Of(*state).quests, shown) << "start " << start;
        EXPECT_EQ(Count("gems"), gems) << "start " << start;
        EXPECT_THAT(progress->Due(), testing::IsEmpty()) << "start " << start;
    }
}

// The player starts where the backend holds no quests, and plays nothing; by the server's clock, set far behind since,
// another device has the backend hand out its quests and claims the first. The session kept is of a later day than the
// backend's quests, which it never saw: the device shows the claim as the backend holds it.
TEST_F(KeptOnTheDevice, AnotherDevicesClaimStandsOverALaterDayOfASessionThatFoundNoQuests) {
    SetTime(served->creationTime - Base::TimeSpan::FromHours(3));
    Start();
    Pass(ADay);
    serverAhead = -Base::TimeSpan::FromDays(300);
    OnBackend([this](IPlayRules& backend) {
        QuestSlotState& slot = *backend.gameState().quests.activeQuests.at(0);
        backend.quests().SetQuestProgress(slot, content->Get<DailyQuestRef>(slot.questId).count);
        backend.quests().ClaimRewardForDailyQuest(0);
    });
    const int64_t gems = Count("gems") + 1;
    Pass(Base::TimeSpan::FromHours(1));
    Start();
    const QuestSlotState& claimed = *state->quests.activeQuests.at(0);
    EXPECT_EQ(claimed.questId, served->quests.activeQuests.at(0)->questId);
    EXPECT_TRUE(claimed.isRewardClaimed);
    EXPECT_EQ(Count("gems"), gems);
}

// As above, but by a server's clock far ahead the player played a day over the game's own quests, which the backend
// refused, into the next, after midnight; by the server's clock set right since, another device has the backend hand
// out its quests and claims the first. A day that the rules of that later change hand out draws a quest in place of
// the one claimed, which begins anew: none holds the progress of the quest claimed.
TEST_F(KeptOnTheDevice, AQuestDrawnOverAnotherDevicesClaimBeginsAnew) {
    SetTime(served->creationTime - Base::TimeSpan::FromHours(3));
    Start();
    Pass(ADay);
    serverAhead = Base::TimeSpan::FromDays(255);
    answers = [] { return Answer::Refuses; };
    Pass(Base::TimeSpan::FromHours(23) - (Base::UtcNow() + serverAhead).timeOfDay());
    Start();
    PlayDay();
    Pass(Base::TimeSpan::FromHours(2));
    PlayDay();
    answers = nullptr;
    serverAhead = {};
    OnBackend([this](IPlayRules& backend) {
        QuestSlotState& slot = *backend.gameState().quests.activeQuests.at(0);
        backend.quests().SetQuestProgress(slot, content->Get<DailyQuestRef>(slot.questId).count);
        backend.quests().ClaimRewardForDailyQuest(0);
    });
    Pass(Base::TimeSpan::FromHours(1));
    Start();
    const QuestSlotState& held = *state->quests.activeQuests.at(0);
    const QuestSlotState& claimed = *served->quests.activeQuests.at(0);
    if (held.questId != claimed.questId) EXPECT_EQ(held.questProgress, 0) << held.questId;
    EXPECT_TRUE(held.questId == claimed.questId || !held.isRewardClaimed) << held.questId;
}

}  // namespace
}  // namespace Qev::Jub::Meta::Protocol
