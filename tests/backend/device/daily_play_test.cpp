#include "support/device/daily_play.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

/// A number from the environment, with which a developer asks for a longer run.
int Setting(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text ? std::stoi(text) : fallback;
}

struct DailyPlayCase {
    const char* name;
    DailyBackend backend;
    bool isClaiming;
    int days;
};

class DailyPlayOnline : public testing::TestWithParam<DailyPlayCase> {};

// Nothing that the player did is told to differ, so every figure after every start is the offline one: of days,
// coins, gems, decor, customers, consumables, the time played and the quests. A backend's new day that holds the
// quests that it held has replaced none of them, as its reset replaces only those that it saw claimed: the quests that
// the game handed out for the claims on the device go on, with their progress.
TEST_P(DailyPlayOnline, EndsEachStartWithTheFiguresOfTheSamePlayOffline) {
    const auto [name, backend, isClaiming, fallback] = GetParam();
    const int days = Setting("TILLHOUSE_DAYS", fallback);
    const std::vector<DailyFigures> offline = PlayDaily(DailyBackend::Offline, 7, days, isClaiming);
    const std::vector<DailyFigures> online = PlayDaily(backend, 7, days, isClaiming);
    ASSERT_EQ(online.size(), offline.size());
    for (size_t day = 0; day < online.size(); ++day) {
        ASSERT_EQ(online[day].text, offline[day].text) << "day " << day;
        ASSERT_EQ(online[day].quests, offline[day].quests) << "day " << day;
    }
    EXPECT_GT(offline.back().won, days / 2);
    EXPECT_GT(offline.back().timePlayed, days * 10 * 60);
}

INSTANTIATE_TEST_SUITE_P(
    Backends, DailyPlayOnline,
    testing::Values(DailyPlayCase{"TakesNothing", DailyBackend::TakesNothing, false, 60},
                    DailyPlayCase{"NewQuestsDaily", DailyBackend::NewQuestsDaily, false, 60},
                    // The game hands out the quests of each new day in place of those claimed,
                    // whatever the backend's day.
                    DailyPlayCase{"TakesNothingWithQuestsClaimed", DailyBackend::TakesNothing, true, 36},
                    DailyPlayCase{"NewQuestsDailyWithQuestsClaimed", DailyBackend::NewQuestsDaily, true, 36}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Testing
