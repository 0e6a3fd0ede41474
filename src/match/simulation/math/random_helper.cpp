/*
 * Derives random-looking values from seeds alone, so equal arguments repeat the same draw. Callers
 * mix several values into one seed with the combiners, and the 64-bit Range scrambles that seed
 * and reduces it to the interval. The other ranges convert their bounds and go through it, and the
 * chance tests compare a percentage drawn the same way.
 */
#include "match/simulation/math/random_helper.h"

#include <limits>

#include "base/numeric.h"
#include "base/text.h"
#include "match/simulation/math/umath.h"

namespace Qev::Qaz::Portable::RandomHelper {
namespace {

using Base::FixedPoint;

constexpr float FloatScale = 1048576.0f;

// Everything here wraps around, so it is computed in unsigned types.
uint64_t Bits(int64_t value) { return static_cast<uint64_t>(value); }

int64_t Times(int64_t seed, uint64_t factor) { return static_cast<int64_t>(Bits(seed) * factor); }

int32_t Times32(int32_t seed, uint32_t factor) { return static_cast<int32_t>(static_cast<uint32_t>(seed) * factor); }

/// One round of a multiply-with-carry generator. Not negative, except for the one value that has no magnitude.
int64_t Scramble(int64_t seed) {
    // A zero seed would stay zero through the multiplications below, so fixed starting values
    // replace it.
    const uint64_t state = seed != 0 ? Bits(seed) : 521288629u;
    const auto carry = static_cast<uint32_t>(seed != 0 ? seed % 127773 * 16807 : 362436069);
    const uint64_t low = (carry * 30903u + (carry >> 16)) & 0xFFFFu;
    const uint64_t high = state + (state & 0xFFFFu) * 0x46500000u;
    // The upper 48 bits come from the state and the lower 16 from the carry.
    const uint64_t mixed = (high & ~uint64_t{0xFFFF}) | low;
    // Negating in unsigned type avoids signed overflow.
    return static_cast<int64_t>(static_cast<int64_t>(mixed) < 0 ? 0 - mixed : mixed);
}

int32_t RollPercent(int64_t seed) { return Range(1, 101, seed); }

}  // namespace

// Each position has its own factor, so order matters: seeds 1 and 2 give 20057, but 2 and 1 give
// 11477.
int64_t CombineSeed(int64_t seed0, int64_t seed1) { return Times(seed0, 1231) ^ Times(seed1, 9547); }

int64_t CombineSeed(int64_t seed0, int64_t seed1, int64_t seed2) {
    return Times(seed0, 1123) ^ Times(seed1, 4643) ^ Times(seed2, 9337);
}

int64_t CombineSeed(int64_t seed0, int64_t seed1, int64_t seed2, int64_t seed3) {
    return Times(seed0, 1237) ^ Times(seed1, 3457) ^ Times(seed2, 6481) ^ Times(seed3, 9323);
}

int32_t CombineSeed32(int32_t seed0, int32_t seed1) { return Times32(seed0, 1249) ^ Times32(seed1, 8537); }

int32_t CombineSeed32(int32_t seed0, int32_t seed1, int32_t seed2) {
    return Times32(seed0, 1259) ^ Times32(seed1, 3767) ^ Times32(seed2, 8634);
}

int32_t CombineSeed32(int32_t seed0, int32_t seed1, int32_t seed2, int32_t seed3) {
    return Times32(seed0, 1231) ^ Times32(seed1, 3449) ^ Times32(seed2, 6473) ^ Times32(seed3, 9319);
}

// The cast can turn a large hash into a negative seed.
int32_t HashSeed(std::string_view text) { return text.empty() ? 0 : static_cast<int32_t>(Base::StableHash(text)); }

int64_t Range(int64_t from, int64_t to, int64_t seed) {
    const auto distance = static_cast<int64_t>(Bits(to) - Bits(from));
    // Returning here also avoids a remainder by zero.
    if (distance == 0) return to;
    // The remainder of the most negative value by -1 traps on some processors.
    const int64_t offset = distance == -1 ? 0 : Scramble(seed) % distance;
    // For 1 to 101 the distance is 100, so an offset of 37 gives 38.
    return static_cast<int64_t>(Bits(from) + Bits(offset));
}

int32_t Range(int32_t from, int32_t to, int64_t seed) {
    return static_cast<int32_t>(Range(int64_t{from}, int64_t{to}, seed));
}

// Drawing on the raw representation makes each fixed-point step reachable without going through
// floats.
FixedPoint Range(FixedPoint min, FixedPoint max, int64_t seed) {
    return FixedPoint::FromRaw(Range(min.raw(), max.raw(), seed));
}

float Range(float min, float max, int64_t seed) {
    if (max - min < std::numeric_limits<float>::denorm_min()) return min;
    // Bounds 0 and 1 become 0 and 1048576, so a draw of 524288 returns 0.5.
    const int64_t from = Base::ToInt64(min * FloatScale);
    const int64_t to = Base::ToInt64(max * FloatScale);
    return static_cast<float>(Range(from, to, seed)) / FloatScale;
}

EngineFree::FVector2 RangeInCircle(float radiusMin, float radiusMax, int64_t seed) {
    const float radius = Range(radiusMin, radiusMax, seed);
    // The next seed keeps the angle from reusing the radius's draw; the addition is unsigned
    // because the largest seed would overflow.
    const float angle = Range(0.0f, 1.0f, static_cast<int64_t>(Bits(seed) + 1)) * 3.141593f * 2;
    return {FixedPoint(radius * EngineFree::UMathf::Sin(angle)), FixedPoint(radius * EngineFree::UMathf::Cos(angle))};
}

// The chance is a percentage, not a fraction: 25 accepts rolls up to 25, and 12.5 accepts the same
// whole rolls as 12.
bool Chance(float successChance, int64_t seed) { return static_cast<float>(RollPercent(seed)) <= successChance; }

bool Chance(FixedPoint successChance, int64_t seed) { return FixedPoint(RollPercent(seed)) <= successChance; }

}  // namespace Qev::Qaz::Portable::RandomHelper
