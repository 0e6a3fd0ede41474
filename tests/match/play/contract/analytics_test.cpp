/*
 * Checks what match analytics pass on to the log and how the frame rate is sampled. The sale test
 * feeds a slot's timing and the configured thresholds through GameLoopAnalytics into a recording
 * log, and the frame test moves a virtual clock so that each sample falls on a known frame.
 */
#include <gmock/gmock.h>

#include "content/records/records.h"
#include "match/play/contract/game_loop_analytics.h"
#include "rules/game_analytics_dummy.h"
#include "support/loop/virtual_loop.h"

namespace Qev::Qaz::Gameplay {
namespace {

using namespace std::chrono_literals;

struct SalesLog final : Portable::GameAnalyticsDummy {
    void LogItemSoldRequest(const CustomerRef&, int, const WareRef&, int timeSold, int totalWaitTime, int,
                            int zoneIndex, const std::string& gameId, int) override {
        // Only the latest sale is kept, so it has to be compared after each call.
        sale = {timeSold, totalWaitTime, zoneIndex, gameId};
    }
    void LogItemMerge(const WareRef&, const WareRef&, const std::string&) override { ++merges; }

    std::tuple<int, int, int, std::string> sale;
    int merges = 0;
};

TEST(MatchAnalytics, ASaleIsLoggedWithTheZoneOfTheRemainingTimeAndAMergeOnlyBetweenWares) {
    Testing::VirtualLoop loop;
    GameplayConfigRef config;
    // The thresholds are percentages of the time that remains. With a limit of 100, an elapsed 49
    // leaves 51, above both, which is zone 3; 50 leaves exactly 50 and is already zone 2; 75
    // leaves 25 and is zone 1.
    config.timerThresholdsPct = std::vector{50, 25};
    const auto log = std::make_shared<SalesLog>();
    GameLoopAnalytics analytics(log, std::make_shared<GameplayPerformanceEvaluator>(2s),
                                {.simulationParameters = {.configRef = &config},
                                 .matchContext = std::make_shared<MatchContext>(MatchContext{.matchId = "m1"})});
    const CustomerRef customer;
    const WareRef ware;
    CustomerSlotState slot{.buyingData = std::make_shared<CustomerBuyingData>(CustomerBuyingData{&customer}),
                           .startTimeMs = 1000,
                           .thresholdTime = FixedPoint(100)};

    for (const auto& [elapsed, zone] : {std::pair(49, 3), {50, 2}, {74, 2}, {75, 1}}) {
        slot.elapsedTime = FixedPoint(elapsed);
        analytics.LogItemSoldRequest(slot, ware, WareQualityRef(), 8900, 12);
        // The wait is 8900 - 1000 = 7900 ms, logged as 7 whole seconds.
        EXPECT_EQ(log->sale, std::tuple(elapsed, 7, zone, "m1"));
    }

    // The analytics read the config through a pointer, so this change takes effect at once. An
    // elapsed 60 leaves 40, below the only threshold, and the lookup of a second one throws.
    config.timerThresholdsPct = std::vector{50};
    slot.elapsedTime = FixedPoint(60);
    EXPECT_THROW(analytics.LogItemSoldRequest(slot, ware, WareQualityRef(), 8900, 12), Base::IndexOutOfRangeException);

    const WareState onBoard{.wareRef = &ware};
    analytics.LogItemMerge(&onBoard, nullptr);
    analytics.LogItemMerge(&onBoard, &onBoard);
    EXPECT_EQ(log->merges, 1);
}

TEST(MatchAnalytics, TheFrameRateIsSampledAtEachInterval) {
    Testing::VirtualLoop loop;
    GameplayPerformanceEvaluator evaluator(2s);
    loop.frameLength = 20ms;
    // 99 frames of 20 ms stay just short of the 2 s interval, so there is no sample yet. The next
    // frame completes it and gives 50 fps; the 50 ms frames then give 20, and the average is 35.
    loop.Advance(1980ms);
    EXPECT_EQ(evaluator.fps().max, 0);
    loop.Frames();
    loop.frameLength = 50ms;
    loop.Advance(2s);

    EXPECT_NEAR(evaluator.fps().max, 50, 0.01);
    EXPECT_NEAR(evaluator.fps().min, 20, 0.01);
    EXPECT_NEAR(evaluator.fps().avg, 35, 0.01);
    EXPECT_NEAR(evaluator.fps().lastValue, 20, 0.01);
}

}  // namespace
}  // namespace Qev::Qaz::Gameplay
