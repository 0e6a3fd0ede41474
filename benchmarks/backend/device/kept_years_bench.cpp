#include <chrono>

#include "base/file.h"
#include "support/bench/measure.h"
#include "support/device/kept_player.h"

namespace {

using Clock = std::chrono::steady_clock;

/// Five years of a day played every day against a backend that takes none of them, with a start each day, as a player
/// who opens the game daily makes it: the size of the kept file after them, and the time that the next start takes.
MEASUREMENT(FiveYearsOfDays, "device.") {
    Testing::KeptPlayer player;
    player.SetTime(Base::DateTime(2024, 1, 15, 12, 0, 0));
    player.Start();
    const int days = Bench::Once() ? 40 : 5 * 365;
    for (int day = 0; day < days; ++day) {
        player.PlayDay(day % 3 != 2, 100 + day % 50);
        if (day % 4 == 0) player.CollectTips();
        player.Pass(Base::TimeSpan::FromDays(1));
        player.RollQuests();
        player.Start();
    }
    const Clock::time_point begun = Clock::now();
    player.Start();
    const double start = std::chrono::duration<double, std::milli>(Clock::now() - begun).count();
    Bench::Report("device.five_years.kept_file", static_cast<double>(player.KeptText().size()), "bytes");
    Bench::Report("device.five_years.start", start, "ms");
    Bench::Report("device.five_years.replay", player.replayTime.count(), "ms");
}

}  // namespace
