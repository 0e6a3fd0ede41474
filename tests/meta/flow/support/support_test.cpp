#include "base/rx/rx.h"
#include "meta/flow/support/customer_queue_presets.h"
#include "meta/flow/support/heartbeat.h"
#include "rules/game_analytics_dummy.h"
#include "support/driver/app_driver.h"

#include <gmock/gmock.h>

namespace Qev::Qaz::Meta {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

class FlowSupport : public Testing::AppTest {};

struct BeatLog final : Portable::GameAnalyticsDummy {
    void LogHeartBeatEvent(const std::string& display) override { beats.push_back(display); }
    std::vector<std::string> beats;
};

TEST_F(FlowSupport, TheHeartbeatNamesTheScreenOnceEachPeriodInSampledRuns) {
    const auto sampled = std::make_shared<BeatLog>(), unsampled = std::make_shared<BeatLog>();
    const Rx::Property<std::string> tab("Home");
    HeartBeatService active(sampled, 2, 100, tab), idle(unsampled, 2, -1, tab);
    app.Advance(2100ms);
    tab.Set("Quests");
    app.Advance(2100ms);
    active.SetCurrentDisplay("bakery_01");
    app.Advance(2100ms);
    EXPECT_THAT(sampled->beats, ElementsAre("Home", "Quests", "bakery_01"));
    EXPECT_THAT(unsampled->beats, IsEmpty());
}

TEST_F(FlowSupport, AQueuePresetIsKeptOnlyWhileItIsKnown) {
    using Presets = CustomerQueuePresetUtility;
    Presets::SavePresetData({{{"miller", "fine", 2, 1, 3}, {"baker", "", 1, 0, 1}}}, "rush");
    EXPECT_FALSE(Presets::GetPresetData("rush"));

    EXPECT_TRUE(Presets::AddKnownPreset("rush"));
    EXPECT_FALSE(Presets::AddKnownPreset("rush"));
    const auto queue = Presets::GetPresetData("rush").value().customers;
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].itemQualityIdString, "fine");
    EXPECT_EQ(queue[0].itemTier, 3);
    EXPECT_EQ(queue[1].customerRefIdString, "baker");

    Presets::RemoveKnownPreset("rush");
    Presets::AddKnownPreset("rush");
    EXPECT_TRUE(Presets::GetPresetData("rush").value().customers.empty());
}

}  // namespace
}  // namespace Qev::Qaz::Meta
