#include <chrono>

#include "backend/device/device_progress.h"
#include "backend/device/remembered_purchases.h"
#include "backend/offline/digested_file.h"
#include "base/file.h"
#include "base/md5.h"
#include "base/text.h"
#include "rules/game_state.h"
#include "support/bench/measure.h"
#include "support/device/daily_play.h"
#include "support/device/kept_player.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point begun) {
    return std::chrono::duration<double, std::milli>(Clock::now() - begun).count();
}

/// Years of a day played every day against a backend that takes none of them, with a start each day, as a player who
/// opens the game daily makes it: the size of the kept file after them, and the time that the next start takes. The
/// backend hands out new quests each day, or its state never moves.
void DailyPlay(const char* name, int years, bool isRolled) {
    Testing::KeptPlayer player;
    player.SetTime(Base::DateTime(2024, 1, 15, 12, 0, 0));
    player.Start();
    const int days = Bench::Once() ? 40 : years * 365;
    for (int day = 0; day < days; ++day) {
        player.PlayDay(day % 3 != 2, 100 + day % 50);
        if (day % 4 == 0) player.CollectTips();
        player.Pass(Base::TimeSpan::FromDays(1));
        if (isRolled) player.RollQuests();
        player.Start();
    }
    const Clock::time_point begun = Clock::now();
    player.Start();
    const double start = MillisecondsSince(begun);
    const std::string prefix = std::string("device.") + name;
    Bench::Report(prefix + ".kept_file", static_cast<double>(player.KeptText().size()), "bytes");
    Bench::Report(prefix + ".start", start, "ms");
    Bench::Report(prefix + ".replay", player.replayTime.count(), "ms");
}

MEASUREMENT(FiveYearsOfDays, "device.five_years.") { DailyPlay("five_years", 5, true); }

MEASUREMENT(TenYearsOfDaysAgainstAStateThatNeverMoves, "device.ten_years_unmoved.") {
    DailyPlay("ten_years_unmoved", 10, false);
}

/// A start with as many purchases remembered on the device as a player who buys daily makes in decades.
MEASUREMENT(RememberedPurchases, "device.purchases_20000.") {
    Testing::KeptPlayer player;
    player.SetTime(Base::DateTime(2024, 1, 15, 12, 0, 0));
    player.Start();
    const int count = Bench::Once() ? 200 : 20'000;
    std::vector<Qev::Qaz::Portable::PaymentData> purchases;
    for (int purchase = 0; purchase < count; ++purchase)
        purchases.push_back({.paymentDate = Base::UtcNow(), .transactionId = "t-" + std::to_string(purchase)});
    Qev::Jub::Meta::Protocol::KeptNotices notices(player.json);
    Qev::Jub::Meta::Protocol::RememberedPurchases(player.json, notices, player.KeptFile()).KeepOnly(purchases);
    player.PlayDay();
    const Clock::time_point begun = Clock::now();
    player.Start();
    const double start = MillisecondsSince(begun);
    Bench::Report("device.purchases_20000.start", start, "ms");
    Bench::Report("device.purchases_20000.replay", player.replayTime.count(), "ms");
    Bench::Report("device.purchases_20000.kept_file", static_cast<double>(player.KeptText().size()), "bytes");
}

/// A start against a backend that has begun a new game for the player since the device kept thousands of changes of
/// the game before: all are dropped, in one pass, with one notice.
MEASUREMENT(ChangesOfAReplacedGame, "device.new_game_3000.") {
    using Qev::Jub::Meta::Protocol::DeviceProgress;
    Testing::KeptPlayer player;
    player.SetTime(Base::DateTime(2024, 1, 15, 12, 0, 0));
    player.Start();
    player.PlayDay();
    std::string start = Base::Split(player.KeptText(), "\n", Base::SplitOptions::RemoveEmptyEntries).front();
    start = start.substr(start.find(' ') + 1);
    const int count = Bench::Once() ? 100 : 3'000;
    const std::string time = Base::Format(
        "\"time\":{0},", static_cast<int64_t>((Base::UtcNow() - Base::DateTime::UnixEpoch()).totalMilliseconds()));
    std::string text;
    for (int change = 0; change < count; ++change) {
        const std::string line = Base::Replace(start, time, Base::Format("\"time\":{0},", change));
        text += Base::Md5Hex(line) + " " + line + "\n";
    }
    Qev::Jub::Meta::Protocol::DigestedFile(player.KeptFile(), DeviceProgress::MaxFileBytes).Write(text, std::nullopt);
    player.served->creationTime = player.served->creationTime + Base::TimeSpan::FromDays(1);
    const Clock::time_point begun = Clock::now();
    player.Start();
    const double took = MillisecondsSince(begun);
    Bench::Report("device.new_game_3000.start", took, "ms");
    Bench::Report("device.new_game_3000.replay", player.replayTime.count(), "ms");
    Bench::Report("device.new_game_3000.notices", static_cast<double>(player.progress->Due().size()), "notices");
}

/// A kept file near the bound of what is read, of changes that no start can fold (decor that the served content
/// lacks waits for it), with days played on it since, damaged on the disk as the repair at the start handles it: the
/// time of the start, and what the player is told.
MEASUREMENT(ADamagedFileNearItsBound, "device.damaged_4mib.") {
    using Qev::Jub::Meta::Protocol::DeviceProgress;
    using Lines = std::vector<std::string>;
    const std::pair<const char*, void (*)(Lines&)> damages[] = {
        {"line_copied", [](Lines& lines) { lines.insert(lines.begin() + lines.size() / 2, lines.back()); }},
        {"lines_swapped", [](Lines& lines) { std::swap(lines[lines.size() - 3], lines.back()); }},
        {"cut_inside_a_line", [](Lines& lines) { lines[lines.size() - 2].resize(lines[lines.size() - 2].size() / 2); }},
        // A twentieth of its lines copied once more before its last, far more copies than the search for one copied
        // line tries, each at the cost of the whole file: the file stays within what is read.
        {"a_twentieth_of_its_lines_copied",
         [](Lines& lines) {
             const Lines copied(lines.end() - static_cast<std::ptrdiff_t>(lines.size() / 20), lines.end() - 1);
             lines.insert(lines.end() - 1, copied.begin(), copied.end());
         }},
    };
    // Room for what a start notes on each change that waits, which grows a line that leaves out what it does not hold
    // by about a quarter, and for the days after it.
    const size_t bytes = Bench::Once() ? 256 << 10 : DeviceProgress::MaxFileBytes / 4 * 3;
    for (const auto& [name, damage] : damages) {
        Testing::KeptPlayer player;
        player.SetTime(Base::DateTime(2024, 1, 15, 12, 0, 0));
        player.Start();
        player.UpgradeDecor("lantern");
        const std::string kept = Base::Split(player.KeptText(), "\n", Base::SplitOptions::RemoveEmptyEntries).back();
        const std::string upgrade = kept.substr(kept.find(' ') + 1);
        std::string text;
        for (int decor = 0; text.size() + 2 * upgrade.size() < bytes; ++decor) {
            const std::string line = Base::Replace(upgrade, "\"lantern\"", Base::Format("\"gone_{0}\"", decor));
            text += Base::Md5Hex(line) + " " + line + "\n";
        }
        Qev::Jub::Meta::Protocol::DigestedFile(player.KeptFile(), DeviceProgress::MaxFileBytes)
            .Write(text, std::nullopt);
        player.Start();
        for (int day = 0; day < 3; ++day) player.PlayDay();
        Lines lines = Base::Split(player.KeptText(), "\n", Base::SplitOptions::RemoveEmptyEntries);
        damage(lines);
        Base::File::WriteAllText(player.KeptFile(), Base::Join("\n", lines) + "\n");
        const Clock::time_point begun = Clock::now();
        player.Start();
        const double took = MillisecondsSince(begun);
        const std::string prefix = std::string("device.damaged_4mib.") + name;
        Bench::Report(prefix + ".kept_file", static_cast<double>(Base::Join("\n", lines).size() + 1), "bytes");
        Bench::Report(prefix + ".start", took, "ms");
        Bench::Report(prefix + ".replay", player.replayTime.count(), "ms");
        Bench::Report(prefix + ".won", player.state->playerGameplay.totalWinCount, "days");
        Bench::Report(prefix + ".notices", static_cast<double>(player.progress->Due().size()), "notices");
    }
}

/// Five years of the same seeded play, a whole start each day, offline and against the two kinds of online backend:
/// the figures at the end of each, and how many of the starts against an online backend show other figures than the
/// same start offline, quests among them.
MEASUREMENT(FiveYearsAgainstEachBackend, "device.daily_against.") {
    using Testing::DailyBackend;
    const int days = Bench::Once() ? 40 : 5 * 365 + 1;
    const std::vector<Testing::DailyFigures> offline = Testing::PlayDaily(DailyBackend::Offline, 7, days);
    const std::pair<const char*, DailyBackend> backends[] = {{"offline", DailyBackend::Offline},
                                                             {"takes_nothing", DailyBackend::TakesNothing},
                                                             {"new_quests_daily", DailyBackend::NewQuestsDaily}};
    for (const auto& [name, backend] : backends) {
        const std::vector<Testing::DailyFigures> played =
            backend == DailyBackend::Offline ? offline : Testing::PlayDaily(backend, 7, days);
        int unlike = 0;
        for (size_t day = 0; day < played.size(); ++day) {
            unlike += played[day].text != offline[day].text || played[day].quests != offline[day].quests;
        }
        const Testing::DailyFigures& last = played.back();
        const std::string prefix = std::string("device.daily_against.") + name;
        Bench::Report(prefix + ".starts_unlike_offline", unlike, "starts");
        Bench::Report(prefix + ".won", last.won, "days");
        Bench::Report(prefix + ".lost", last.lost, "days");
        Bench::Report(prefix + ".coins", static_cast<double>(last.coins), "coins");
        Bench::Report(prefix + ".gems", static_cast<double>(last.gems), "gems");
        Bench::Report(prefix + ".decor", last.decor, "levels");
        Bench::Report(prefix + ".customers", last.customers, "levels");
        Bench::Report(prefix + ".consumables", last.consumables, "held");
        Bench::Report(prefix + ".quests_claimed", last.questsClaimed, "quests");
        Bench::Report(prefix + ".time_played", static_cast<double>(last.timePlayed), "s");
    }
}

}  // namespace
