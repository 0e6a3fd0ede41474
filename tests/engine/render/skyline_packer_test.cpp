/*
 * Checks the rectangle packer in two ways: exact corners for a short series worked out by hand,
 * then random sizes that must stay in bounds, never overlap and leave little room unused.
 */
#include "engine/render/skyline_packer.h"

#include <gmock/gmock.h>

#include <random>

namespace Engine {
namespace {

struct Placed {
    Vector2Int corner, size;

    // The comparisons are strict, so rectangles that only share an edge do not overlap.
    bool Overlaps(const Placed& other) const {
        return corner.x < other.corner.x + other.size.x && other.corner.x < corner.x + size.x &&
               corner.y < other.corner.y + other.size.y && other.corner.y < corner.y + size.y;
    }
};

TEST(SkylinePacker, PutsEachRectangleAsLowAndThenAsFarLeftAsItGoes) {
    SkylinePacker packer(100, 100);
    EXPECT_EQ(packer.Place(60, 50), (Vector2Int{0, 0}));
    EXPECT_EQ(packer.Place(30, 20), (Vector2Int{60, 0}));
    EXPECT_EQ(packer.Place(10, 30), (Vector2Int{90, 0}));
    // On the second and beside the first, where a row of shelves would have begun above everything.
    EXPECT_EQ(packer.Place(30, 25), (Vector2Int{60, 20}));
    // The highest top is 50, so a full-width rectangle must start there: 60 more would reach 110,
    // while 50 fits exactly.
    EXPECT_EQ(packer.Place(100, 60), std::nullopt);
    EXPECT_EQ(packer.Place(100, 50), (Vector2Int{0, 50}));
    EXPECT_EQ(packer.Place(1, 1), std::nullopt);
    EXPECT_EQ(packer.Place(0, 5), std::nullopt);
    EXPECT_EQ(SkylinePacker(10, 10).Place(11, 1), std::nullopt);
}

TEST(SkylinePacker, FillsMostOfItsAreaWithoutOverlapOrOverflow) {
    for (const unsigned seed : {1U, 2U, 3U}) {
        std::mt19937 random(seed);
        std::uniform_int_distribution side(8, 180);
        SkylinePacker packer(1024, 1024);
        std::vector<Placed> placed;
        int area = 0;
        // Refusals are counted in total, not in a row, so smaller rectangles still find gaps after
        // a large one fails.
        for (int refusals = 0; refusals < 20;) {
            // Rounds each side down to a multiple of 4: 179 becomes 176.
            const Vector2Int size{side(random) / 4 * 4, side(random) / 4 * 4};
            const auto corner = packer.Place(size.x, size.y);
            if (!corner) {
                ++refusals;
                continue;
            }
            const Placed next{*corner, size};
            ASSERT_TRUE(corner->x >= 0 && corner->y >= 0 && corner->x + size.x <= 1024 && corner->y + size.y <= 1024);
            for (const Placed& earlier : placed) ASSERT_FALSE(next.Overlaps(earlier)) << "seed " << seed;
            placed.push_back(next);
            area += size.x * size.y;
        }
        EXPECT_GT(area, 1024 * 1024 * 8 / 10) << "seed " << seed;
    }
}

}  // namespace
}  // namespace Engine
