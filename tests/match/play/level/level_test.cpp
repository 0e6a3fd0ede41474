/*
 * Builds small scenes from YAML text and checks the level data that LevelDataBuilder reads from
 * their markers: slots with their neighbours, grids, consumable places and customer places. It
 * also compares the shipped level file with a fresh build of it. Inactive markers count as absent,
 * and the tests use this both to leave objects out and to provoke the errors that name what is
 * missing.
 */
#include <gmock/gmock.h>

#include "engine/assets/resources.h"
#include "match/play/level/level_design.h"
#include "match/play/level/level_file.h"
#include "match/presentation/registration.h"
#include "support/driver/app_driver.h"

namespace Qev::Qaz::Gameplay {
namespace {

using testing::ElementsAre;

FVector2 Point(int x, int y) { return {FixedPoint(x), FixedPoint(y)}; }

class LevelDesign : public Testing::AppTest {
protected:
    // The component types are registered before any test body runs, since the scene texts refer to
    // them by name.
    LevelDesign() {
        RegisterLevelDesignTypes();
        Game::Views::RegisterMatchPresentationTypes();
    }

    // Adds the markers under /Rest that the tests here do not vary, so each test writes only what
    // it is about. The text passed in is appended as further top-level entries and has to start at
    // the same indentation.
    LevelDataBuilder& Lay(const std::string& markers) {
        return *app.Build(
                       "LevelDataBuilder: .\n"
                       "/Rest: {CoinsIncomeMarker: {}, IngredientsStorageMarker: {}, BackgroundMarker: {}}\n" +
                       markers)
                    .GetComponent<LevelDataBuilder>();
    }
};

TEST_F(LevelDesign, TheShippedLevelFileIsWhatTheScenesBuild) {
    // The comparison is made inside EXPECT_TRUE, so a failure prints the command to run and not
    // two whole level files.
    EXPECT_TRUE(Engine::Resources::LoadText("data/levels") == BuildLevelFile())
        << "Run: build_levels assets/data/levels.json";
}

TEST_F(LevelDesign, SlotsFindTheirNeighboursOnceHoweverOftenTheyAreBuilt) {
    LevelDataBuilder& builder = Lay(R"(
/BottomRight: {position: [100, 0, 0], LevelSlotMarker: {size: 100}}
/TopLeft: {position: [0, 100, 0], LevelSlotMarker: {size: 100}}
/TopRight: {position: [100, 100, 0], LevelSlotMarker: {size: 100}}
/Hidden: {active: false, LevelSlotMarker: {size: 100}}
/Alone: {position: [300, 0, 0], LevelSlotMarker: {size: 100}}
)");
    // The first build is thrown away on purpose: neighbours left over from it would appear twice
    // in the second.
    builder.BuildLevelData();
    const auto slots = builder.BuildLevelData().buildingPoints;

    const auto links = [&](int id) {
        return std::array{slots[id].left, slots[id].right, slots[id].top, slots[id].bottom};
    };
    ASSERT_EQ(slots.size(), 4u);
    // Ids follow the order in the scene without the inactive slot: BottomRight 0, TopLeft 1,
    // TopRight 2, Alone 3. The slotIndex runs by rows from the top left instead, hence 2, 0, 1.
    EXPECT_THAT((std::array{slots[0].slotIndex, slots[1].slotIndex, slots[2].slotIndex}), ElementsAre(2, 0, 1));
    EXPECT_THAT(slots[2].lineNeighbours, ElementsAre(0, 1));
    EXPECT_THAT(slots[0].diagonalNeighbours, ElementsAre(1));
    EXPECT_THAT(links(0), ElementsAre(-1, -1, 2, -1));
    EXPECT_THAT(links(1), ElementsAre(-1, 2, -1, -1));
    EXPECT_THAT(links(2), ElementsAre(1, -1, -1, 0));
    // Alone lies 200 from the nearest slot, twice the slot size, so it has no neighbour.
    EXPECT_THAT(links(3), ElementsAre(-1, -1, -1, -1));
}

TEST_F(LevelDesign, AGridIsCentredAndReplacesItsChildren) {
    LevelDataBuilder& builder = Lay(R"(
/Grid:
  SlotGrid: {slotPrototype: $Board/SlotMarker, colCount: 3, rowCount: 2, size: 10, verticalSpacing: 2}
  /Old: {LevelSlotMarker: {}}
)");
    builder.GetComponentInChildren<SlotGrid>()->Rebuild();
    const auto slots = builder.BuildLevelData().buildingPoints;
    ASSERT_EQ(slots.size(), 6u);
    // Three columns of 10 are centred on x = -10, 0 and 10. The rows are 10 + 2 = 12 apart, so
    // they lie at y = 6 and -6. Six slots, not seven, show that /Old was removed.
    EXPECT_EQ(slots.front().position, Point(-10, 6));
    EXPECT_EQ(slots.back().position, Point(10, -6));
}

TEST_F(LevelDesign, ConsumablePlacesGoByTheirIdsAndAMissingMarkerIsNamed) {
    LevelDataBuilder& builder = Lay(R"(
/C: {position: [3, 0, 0], ConsumablePositionMarker: 3}
/A: {position: [1, 0, 0], ConsumablePositionMarker: 1}
/B: {position: [2, 0, 0], ConsumablePositionMarker: 2}
)");
    EXPECT_THAT(builder.BuildLevelData().consumablesPositions, ElementsAre(Point(1, 0), Point(2, 0), Point(3, 0)));

    // Switching off the parent hides all three of its markers; the error names the coins marker.
    app.Find("Rest").SetActive(false);
    EXPECT_THAT([&] { builder.BuildLevelData(); },
                testing::ThrowsMessage<Base::InvalidDataException>(testing::HasSubstr("CoinsIncomeMarker")));
}

TEST_F(LevelDesign, ACustomerPlaceWithoutItsTwoPointsIsNamed) {
    LevelDataBuilder& builder = Lay(R"(
/Counter:
  CustomerPositionMarker: {dragAndDropCenter: ./Hand, chestCenter: ./Chest}
  /Hand: {position: [0, 1, 0]}
  /Chest: {position: [0, 2, 0]}
/Door: {position: [5, 0, 0], CustomerPositionMarker: {}}
)");
    EXPECT_THAT([&] { builder.BuildLevelData(); },
                testing::ThrowsMessage<Base::InvalidDataException>(
                    testing::HasSubstr("The customer place 'Door' has no dragAndDropCenter")));

    // Once inactive, the incomplete place is skipped and no longer fails the build.
    app.Find("Door").SetActive(false);
    const auto places = builder.BuildLevelData().customerSlotPoints;
    ASSERT_EQ(places.size(), 1u);
    EXPECT_EQ(places[0].chestCenter, Point(0, 2));
}

}  // namespace
}  // namespace Qev::Qaz::Gameplay
