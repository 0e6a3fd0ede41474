/*
 * Compares fixed-point numbers with 32 fraction bits against exact 128-bit integer arithmetic.
 * Operands supplies raw values, the first test tries each pair of them, and the expected results
 * show the rounding and saturation that the operators must keep. The remaining tests pin down
 * conversions, text and the refused operations.
 */
#include "base/fixed_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "base/errors.h"

namespace Base {
namespace {

using Wide = __int128;
constexpr Wide One = Wide{1} << 32;
constexpr int64_t Largest = FixedPoint::MaxValue().raw();
constexpr int64_t Smallest = FixedPoint::MinValue().raw();

Wide Abs(Wide value) { return value < 0 ? -value : value; }
// Results out of range stick to the nearest limit instead of wrapping round.
int64_t Clamped(Wide value) { return static_cast<int64_t>(std::clamp<Wide>(value, Smallest, Largest)); }

std::vector<int64_t> Operands() {
    // The smallest value stands here without its negative, which an int64_t cannot hold.
    std::vector<int64_t> raws = {0, Largest, Smallest};
    for (const int64_t raw : {1L, 2L, 3L, 1L << 31, (1L << 32) - 1, 1L << 32, 1L << 33, 1L << 47, Largest - 1}) {
        raws.insert(raws.end(), {raw, -raw});
    }
    std::mt19937_64 random(7);
    // The growing shift spreads the numbers over all magnitudes, and the fixed seed repeats them
    // in each run.
    for (int i = 0; i < 256; ++i) raws.push_back(static_cast<int64_t>(random()) >> (i % 64));
    return raws;
}

TEST(FixedPoint, AgreesWithExactIntegerArithmetic) {
    const std::vector<int64_t> raws = Operands();
    for (const int64_t a : raws) {
        for (const int64_t b : raws) {
            const FixedPoint x = FixedPoint::FromRaw(a), y = FixedPoint::FromRaw(b);
            ASSERT_EQ((x + y).raw(), Clamped(Wide{a} + b));
            ASSERT_EQ((x - y).raw(), Clamped(Wide{a} - b));

            const Wide product = Wide{a} * b;
            // Products round down, but integer division drops the fraction, so a negative
            // remainder takes one more off: raw -1 times 1 gives -1, not 0.
            ASSERT_EQ((x * y).raw(), Clamped(product / One - (product % One < 0))) << a << " * " << b;

            if (b == 0) continue;
            // Quotients round to the nearest, halves away from zero: raw 2 / 3 is 2863311530.67
            // and becomes 2863311531, raw -2 / 3 the negative of that.
            const Wide awayFromZero = 2 * Abs(a * One % b) >= Abs(b) ? ((a < 0) == (b < 0) ? 1 : -1) : 0;
            ASSERT_EQ((x / y).raw(), Clamped(a * One / b + awayFromZero)) << a << " / " << b;
        }
        if (a < 0) continue;
        // The root is rounded down: it is the largest raw number whose square does not exceed a *
        // One.
        const Wide root = FixedPoint::Sqrt(FixedPoint::FromRaw(a)).raw();
        ASSERT_TRUE(root * root <= a * One && (root + 1) * (root + 1) > a * One) << a;
    }
}

TEST(FixedPoint, FortyFramesFallJustShortOfASecond) {
    const FixedPoint frame = FixedPoint(25) / 1000;
    EXPECT_EQ(frame.raw(), 107374182);
    // 25/1000 is 107374182.4 raw and loses 0.4; forty frames make 4294967280, which is 16 short of
    // 2^32.
    EXPECT_EQ((1 - frame * 40).raw(), 16);
}

TEST(FixedPoint, Converts) {
    // The exact value is -429496729.6, so conversion from a double cuts towards zero.
    EXPECT_EQ(FixedPoint(-0.1).raw(), -429496729);
    EXPECT_EQ(FixedPoint(-0.5f).ToInt32(), -1);
    EXPECT_EQ(FixedPoint(std::nan("")), 0);
    EXPECT_EQ(FixedPoint(1e30f), FixedPoint::MaxValue());
    EXPECT_EQ(FixedPoint(-HUGE_VAL), FixedPoint::MinValue());
    EXPECT_EQ(-FixedPoint::MinValue(), FixedPoint::MaxValue());
    EXPECT_EQ(FixedPoint(-2.0625).ToString(), "-2.0625");
    EXPECT_EQ(FixedPoint::MinValue().ToString(), "-2147483648");
}

TEST(FixedPoint, RefusesWhatHasNoValue) {
    EXPECT_THROW(FixedPoint(1) / 0, DivideByZeroException);
    EXPECT_THROW(FixedPoint::Sqrt(FixedPoint::FromRaw(-1)), ArithmeticException);
}

}  // namespace
}  // namespace Base
