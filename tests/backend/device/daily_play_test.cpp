#include "support/device/daily_play.h"

#include <gmock/gmock.h>

namespace Testing {
namespace {

/// A number from the environment, with which a developer asks for a longer run.
int Setting(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text ? std::stoi(text) : fallback;
}

class DailyPlayOnline : public testing::TestWithParam<DailyBackend> {};

// Nothing that the player did is told to differ, so every figure after every start is the offline one: of days,
// coins, gems, decor, customers, consumables and the time played, and against the backend that takes nothing, which
// holds the quests as it handed them out, of the quests too. A backend that hands out new quests each day begins
// their progress anew. The play claims no daily quest.
TEST_P(DailyPlayOnline, EndsEachStartWithTheFiguresOfTheSamePlayOffline) {
    const int days = Setting("TILLHOUSE_DAYS", 60);
    const std::vector<DailyFigures> offline = PlayDaily(DailyBackend::Offline, 7, days, false);
    const std::vector<DailyFigures> online = PlayDaily(GetParam(), 7, days, false);
    ASSERT_EQ(online.size(), offline.size());
    for (size_t day = 0; day < online.size(); ++day) {
        ASSERT_EQ(online[day].text, offline[day].text) << "day " << day;
        if (GetParam() == DailyBackend::TakesNothing)
            ASSERT_EQ(online[day].quests, offline[day].quests) << "day " << day;
    }
    EXPECT_GT(offline.back().won, days / 2);
    EXPECT_GT(offline.back().timePlayed, days * 10 * 60);
}

INSTANTIATE_TEST_SUITE_P(Backends, DailyPlayOnline,
                         testing::Values(DailyBackend::TakesNothing, DailyBackend::NewQuestsDaily),
                         [](const auto& info) {
                             return info.param == DailyBackend::TakesNothing ? "TakesNothing" : "NewQuestsDaily";
                         });

}  // namespace
}  // namespace Testing
