/*
 * Pins the results of the simulation's random draws, weighted picks and shuffles, and of its
 * vector, angle, quaternion and box arithmetic. Fixed seeds give fixed draws, so even the
 * statistical check repeats exactly and a changed formula shows up as a changed number. Values are
 * compared exactly where the arithmetic allows it and within a small tolerance elsewhere.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "match/simulation/math/selection.h"
#include "match/simulation/math/umath.h"

namespace {

using namespace Qev::EngineFree;
using namespace Qev::Qaz::Portable::RandomHelper;
using namespace Qev::Qaz::Game::Simulation;
using Base::FixedPoint;
using testing::ElementsAre;

void ExpectNear(UVector3 actual, UVector3 expected) {
    EXPECT_LT(UVector3::Distance(actual, expected), 1e-5f) << actual.ToString() << " is not " << expected.ToString();
}

TEST(RandomHelper, DrawsKnownValues) {
    struct Case {
        int32_t from, to, seed, value;
    };
    // With seed 5, the ranges 0 to 10 and -5 to 5 draw 0 and -5, the same offset from the lower
    // bound. Reversed bounds are not swapped: 10 to 5 gives 12, outside both.
    for (const Case draw : {Case{0, 100, 0, 93},
                            {0, 100, 1, 21},
                            {0, 100, 2, 42},
                            {0, 100, 3, 63},
                            {0, 100, -1, 78},
                            {0, 100, 7, 12},
                            {1, 101, 42, 5},
                            {0, 10, 5, 0},
                            {-5, 5, 5, -5},
                            {5, 5, 9, 5},
                            {10, 5, 7, 12}}) {
        EXPECT_EQ(Range(draw.from, draw.to, draw.seed), draw.value) << "seed " << draw.seed;
    }
    EXPECT_EQ(Range(0.0f, 1.0f, 1), 0.013276100158691406f);
    EXPECT_EQ(Range(3.0f, 1.0f, 1), 3.0f);
    // Seed 42 draws 5 in the table's row for 1 to 101, and Chance turns true between 4.9 and 5.
    EXPECT_TRUE(Chance(5.0f, 42));
    EXPECT_FALSE(Chance(FixedPoint(4.9), 42));
    EXPECT_NEAR(RangeInCircle(2, 2, 99).magnitude().ToFloat(), 2, 1e-5);
}

TEST(RandomHelper, SeedsWrapInTheirOwnWidth) {
    // 1231 * 2^30 needs more than 32 bits, hence the int64_t before the shift; the 32-bit version
    // wraps and keeps only bit 30 of its shifted part.
    EXPECT_EQ(CombineSeed(1 << 30, 1), (int64_t{1231} << 30) ^ 9547);
    EXPECT_EQ(CombineSeed32(1 << 30, 1), (1 << 30) ^ 8537);
    EXPECT_EQ(CombineSeed32(1, 1, -1), 1259 ^ 3767 ^ -8634);
    EXPECT_EQ(HashSeed(""), 0);
    EXPECT_EQ(HashSeed("é"), 0x1E9DE8C1);
    EXPECT_EQ(Range(int64_t{1}, int64_t{0}, std::numeric_limits<int64_t>::min()), 1);
}

TEST(Selection, PicksByWeightKeyAndShuffle) {
    const auto itself = [](int32_t value) { return value; };
    int32_t heavy = 0;
    for (int64_t seed = 0; seed < 1000; ++seed) {
        const auto picked = SelectElementByWeight(std::vector{0, 1, 0, 9}, itself, CombineSeed(seed, 5));
        ASSERT_THAT(picked, testing::AnyOf(1, 9));
        heavy += picked == 9;
    }
    // The weights are the values themselves, so 9 should come up in 9 of 10 draws, about 900 of
    // 1000, and the zeros must not be picked at all.
    EXPECT_NEAR(heavy, 900, 40);
    EXPECT_FALSE(SelectElementByWeight(std::vector{0, 0}, itself, 1));

    const auto tens = [](int32_t value) { return value / 10; };
    EXPECT_EQ(MostSuitable(std::vector{30, 71, 72, 50}, tens), 71);
    EXPECT_FALSE(MostSuitable(std::vector{30}, tens, [](int32_t) { return false; }));

    std::vector cards{1, 2, 3, 4};
    Shuffle(cards, [](int32_t) { return 0; });
    // Drawing 0 each time fits a walk from the back that swaps with the front: 4 2 3 1, then 3 2 4
    // 1, then 2 3 4 1.
    EXPECT_THAT(cards, ElementsAre(2, 3, 4, 1));
}

TEST(FVector2, MeasuresNormalisesAndClamps) {
    EXPECT_EQ(FVector2::Distance({1, 1}, {4, 5}), 5);
    EXPECT_EQ((FVector2{0, -7}).normalized(), FVector2::down());
    EXPECT_EQ((FVector2{FixedPoint(1e-6), 0}).normalized(), FVector2::zero());
    EXPECT_EQ(FVector2::Normalize({3, 0}), FVector2::right());
    EXPECT_EQ(FVector2::Magnitude({-3, 4}), 5);
    // The factor 2 is clamped to 1; unclamped it would give (4, 8).
    EXPECT_EQ(FVector2::Lerp({0, 0}, {2, 4}, 2), (FVector2{2, 4}));
    EXPECT_EQ(FVector2::From(UVector3{1.5f, -2, 9}).To<UVector3>(), (UVector3{1.5f, -2, 0}));
}

TEST(UMathf, RoundsToEvenAndWrapsAngles) {
    EXPECT_THAT((std::vector{UMathf::RoundToInt(0.5f), UMathf::RoundToInt(1.5f), UMathf::RoundToInt(-2.5f)}),
                ElementsAre(0, 2, -2));
    EXPECT_EQ(UMathf::FloorToInt(std::numeric_limits<float>::infinity()), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(UMathf::Repeat(-1, 360), 359);
    // From 350 to 10 is 20 degrees the short way, and half of that is added without wrapping, so
    // the result is 360 and not 0.
    EXPECT_EQ(UMathf::LerpAngle(350, 10, 0.5f), 360);
}

TEST(UVector3, MeasuresAndNormalises) {
    EXPECT_EQ(UVector3::Magnitude({2, 3, 6}), 7);
    EXPECT_EQ(UVector3::SqrMagnitude({2, 3, 6}), 49);
    EXPECT_EQ(UVector3::Normalize({0, 0, -4}), -UVector3::forward());
    EXPECT_EQ(UVector3::Normalize({1e-6f, 0, 0}), UVector3::zero());
}

TEST(UQuaternion, TurnsAndLooks) {
    const UQuaternion quarter = UQuaternion::AngleAxis(90, UVector3::up());
    ExpectNear(quarter * UVector3::forward(), UVector3::right());
    ExpectNear(quarter * quarter * UVector3::forward(), -UVector3::forward());
    EXPECT_NEAR(UVector3::SignedAngle(UVector3::right(), UVector3::forward(), UVector3::up()), -90, 1e-4);
    for (const UVector3 direction : {UVector3{1, 2, 3}, {0, 0, -1}, {1, 0.2f, -3}, {-0.1f, -5, -1}}) {
        ExpectNear(UQuaternion::LookRotation(direction) * UVector3::forward(), direction.normalized());
    }
}

TEST(UBounds, GrowsToHoldAnotherBox) {
    UBounds box(UVector3::zero(), UVector3::one() * 2);
    // Centre 4 with size 2 spans 3 to 5 on the first axis, and size 6 spans -3 to 3 on the second.
    box.Encapsulate(UBounds({4, 0, 0}, {2, 6, 0}));
    EXPECT_EQ(box.min(), (UVector3{-1, -3, -1}));
    EXPECT_EQ(box.max(), (UVector3{5, 3, 1}));
}

}  // namespace
