/*
 * Tests two helpers of the meta flow: a service that logs the current display at a fixed period,
 * and a store of customer queue presets kept in the device preferences. The heartbeat is driven by
 * advancing the app's time and read back from a log that stands in for analytics. The preset tests
 * save, list and remove presets by id, then edit queues in memory without saving them.
 */
#include "base/rx/rx.h"
#include "content/records/records.h"
#include "engine/device/preferences.h"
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
    // Each step is a little over the period of 2 seconds, so it holds one beat: after 2.1, 4.2 and
    // 6.3 seconds there have been one, two and three.
    app.Advance(2100ms);
    tab.Set("Quests");
    app.Advance(2100ms);
    // A display set by hand wins over the tab, which is still at Quests.
    active.SetCurrentDisplay("bakery_01");
    app.Advance(2100ms);
    EXPECT_THAT(sampled->beats, ElementsAre("Home", "Quests", "bakery_01"));
    EXPECT_THAT(unsampled->beats, IsEmpty());
}

TEST_F(FlowSupport, AQueuePresetIsKeptOnlyWhileItIsKnown) {
    using Presets = CustomerQueuePresetUtility;
    Presets::SavePresetData({{{"miller", "fine", 2, 1, 3}, {"baker", "", 1, 0, 1}}}, "rush");
    // The saved data is kept but cannot be read while the id is unknown: once the id is added
    // below, the same two customers come back.
    EXPECT_FALSE(Presets::GetPresetData("rush"));

    EXPECT_TRUE(Presets::AddKnownPreset("rush"));
    EXPECT_FALSE(Presets::AddKnownPreset("rush"));
    const auto queue = Presets::GetPresetData("rush").value().customers;
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].itemQualityIdString, "fine");
    EXPECT_EQ(queue[0].itemTier, 3);
    EXPECT_EQ(queue[1].customerRefIdString, "baker");

    EXPECT_TRUE(Presets::RemoveKnownPreset("rush"));
    // Removing took the saved queue with it, so the id returns with an empty queue.
    Presets::AddKnownPreset("rush");
    EXPECT_TRUE(Presets::GetPresetData("rush").value().customers.empty());
}

TEST_F(FlowSupport, TheKnownPresetsAreListedWholeIdsBetweenBars) {
    using Presets = CustomerQueuePresetUtility;
    Presets::AddKnownPreset("a");
    Presets::AddKnownPreset("b");
    EXPECT_EQ(Engine::Preferences::GetString("CQ_presetList"), "|a|b");
    EXPECT_THAT(Presets::ListKnownPresets(), ElementsAre("a", "b"));
    EXPECT_TRUE(Presets::SavePresetData({}, "a"));
    EXPECT_TRUE(Presets::RemoveKnownPreset("a"));
    EXPECT_FALSE(Engine::Preferences::HasKey(Presets::FormatPresetToPrefId("a")));
    EXPECT_TRUE(Presets::RemoveKnownPreset("zz"));
    EXPECT_THAT(Presets::ListKnownPresets(), ElementsAre("b"));

    Presets::RemoveKnownPreset("b");
    Presets::AddKnownPreset("ab");
    // The one known id is now ab, which a plain substring search for a would match; ids must match
    // whole.
    EXPECT_FALSE(Presets::IsPresetKnown("a"));
    EXPECT_TRUE(Presets::IsPresetKnown("ab"));
}

TEST_F(FlowSupport, AQueuePresetIsEditedInPlaceAndPositionsPastTheEndAppendOrChangeNothing) {
    using Presets = CustomerQueuePresetUtility;
    using Queue = Presets::CustomerQueueData;
    Vyx::Portable::Reference::CustomerRef cook;
    cook.id = std::string("cook");
    Vyx::Portable::Reference::WareQualityRef shiny;
    shiny.id = std::string("shiny");
    const Presets::Entry entry{cook, 4, 2, 5, shiny};
    const auto ids = [](const Queue& queue) {
        std::vector<std::string> names;
        for (const auto& customer : queue.customers) names.push_back(customer.customerRefIdString);
        return names;
    };
    const Queue three{{{"a", "", 1, 0, 1}, {"b", "", 1, 0, 1}, {"c", "", 1, 0, 1}}};

    struct Case {
        // Returns a reference, as the lambdas below spell out, so the address check can tell that
        // the argument itself came back.
        std::function<Queue&(Queue&)> edit;
        std::vector<std::string> expected;
    };
    // Positions count from 0 and the queue has 3 entries. Inserting at 5 or modifying at 3
    // appends, while removing at 3 changes nothing.
    const Case cases[] = {
        {[&](Queue& q) -> Queue& { return Presets::InsertPresetData(q, 5, entry); }, {"a", "b", "c", "cook"}},
        {[&](Queue& q) -> Queue& { return Presets::InsertPresetData(q, 1, entry); }, {"a", "cook", "b", "c"}},
        {[&](Queue& q) -> Queue& { return Presets::ModifyPresetData(q, 1, entry); }, {"a", "cook", "c"}},
        {[&](Queue& q) -> Queue& { return Presets::ModifyPresetData(q, 3, entry); }, {"a", "b", "c", "cook"}},
        {[&](Queue& q) -> Queue& { return Presets::RemovePresetDataEntry(q, 3); }, {"a", "b", "c"}},
        {[&](Queue& q) -> Queue& { return Presets::RemovePresetDataEntry(q, 0); }, {"b", "c"}},
    };
    for (const Case& edit : cases) {
        Queue preset = three;
        EXPECT_EQ(&edit.edit(preset), &preset);
        EXPECT_EQ(ids(preset), edit.expected);
    }

    Queue preset = three;
    // The reference points into preset, so preset must not be edited while it is read.
    const auto& written = Presets::ModifyPresetData(preset, 0, entry).customers.at(0);
    EXPECT_EQ(written.itemQualityIdString, "shiny");
    EXPECT_EQ(written.customerLevel, 4);
    EXPECT_EQ(written.itemCategoryIndex, 2);
    EXPECT_EQ(written.itemTier, 5);
    EXPECT_EQ(preset.customers.size(), 3u);
}

}  // namespace
}  // namespace Qev::Qaz::Meta
