/*
 * Tests a pool that hands out instances of a template, takes them back and counts what it did in a
 * shared statistics collector. Instances enter through Push or are created by Get when none is
 * idle; Return deactivates them and makes them available again.
 */
#include "foundation/pooling/scene_object_pool.h"

#include <gmock/gmock.h>

#include "support/stage/stage_fixture.h"

namespace Qev::Pooling {
namespace {

using Engine::Handle;
using Engine::SceneObject;

// Compares the whole message, so rewording one in the pool means changing it here too.
auto Refuses(const char* message) {
    return testing::ThrowsMessage<Base::InvalidOperationException>(testing::StrEq(message));
}

class Pool : public Testing::StageTest {
protected:
    const std::shared_ptr<SceneObjectPoolStatisticsCollector> statistics =
        std::make_shared<SceneObjectPoolStatisticsCollector>();
    const std::shared_ptr<SceneObject> slot = SceneObject::CreateTemplate("Slot");
    // Declared last, so the pool is destroyed before the template and before the fixture lets go
    // of the collector.
    SceneObjectPool pool{statistics};
};

TEST_F(Pool, ReusesLastInFirstOutAndCounts) {
    SceneObject& prewarmed = Engine::Instantiate(*slot);
    pool.Push(*slot, prewarmed);
    EXPECT_FALSE(prewarmed.activeSelf());
    EXPECT_EQ(&pool.Get(*slot), &prewarmed);
    SceneObject& second = pool.Get(*slot);
    pool.Return(&prewarmed);
    pool.Return(&second.transform());
    EXPECT_FALSE(second.activeSelf());
    // The second instance was returned last, so it comes out first.
    EXPECT_EQ(&pool.Get(*slot), &second);
    EXPECT_TRUE(second.activeSelf());
    // One instance was pushed and one created, with three Gets and two Returns. Part of the name
    // is enough to find the template, but its case must match: slo finds nothing and gives empty
    // statistics.
    EXPECT_EQ(statistics->GetStatistics("Slo"), (TemplateUseStatistics{1, 1, 3, 2}));
    EXPECT_EQ(statistics->GetStatistics("slo"), TemplateUseStatistics());

    Base::Map<std::string, int32_t> counts{{"Coin", 4}};
    for (const char* name : {"Slot", "Coin", "Slot"}) SceneObjectPoolStatisticsCollector::Increment(counts, name);
    EXPECT_EQ(counts, (Base::Map<std::string, int32_t>{{"Coin", 5}, {"Slot", 2}}));
}

TEST_F(Pool, RefusesStrangersAndSkipsDestroyedInstances) {
    SceneObject& taken = pool.Get(*slot);
    // An instance in use still belongs to the pool, so it cannot be pushed again.
    EXPECT_THAT([&] { pool.Push(*slot, taken); }, Refuses("Instance is already is pool"));
    pool.Return(&taken);
    Engine::DestroyImmediate(&taken);
    loop.Frames();
    EXPECT_THAT([&] { pool.Return(&Engine::Instantiate(*slot)); },
                Refuses("Cannot return instance that was not instantiated by this pool"));
    EXPECT_TRUE(pool.Get(*slot).activeInHierarchy());
    // The first Get created one instance, and the last Get a second because the idle one had been
    // destroyed. The stranger does not count.
    EXPECT_EQ(statistics->GetStatistics().runtimeCreateCount, 2);
}

TEST_F(Pool, OnceDisposedItDestroysWhatItHoldsAndWhatComesBack) {
    const Handle idle = &pool.Get(*slot);
    const Handle inUse = &pool.Get(*slot);
    pool.Return(idle);
    pool.Dispose();
    loop.Frames();
    EXPECT_FALSE(idle);
    // Disposal leaves instances in use alone; this one is destroyed only when it is returned.
    ASSERT_TRUE(inUse);
    pool.Return(inUse);
    loop.Frames();
    EXPECT_FALSE(inUse);
}

TEST_F(Pool, APresetNamesTemplates) {
    RegisterPoolingTypes();
    // The file holds no name, so the template takes Coin from its file name, and $Coin in the
    // preset refers to it.
    assets.Write("templates/Coin.yaml", "{}");
    assets.Write("preset.yaml", "entries: [{template: $Coin, count: 4}]");
    const auto preset = Engine::Resources::Require<SceneObjectPoolPreset>("preset");
    EXPECT_EQ(preset->entries.at(0).original->name(), "Coin");
}

}  // namespace
}  // namespace Qev::Pooling
