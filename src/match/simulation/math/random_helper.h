#pragma once

#include <cstdint>
#include <string_view>

#include "base/fixed_point.h"
#include "match/simulation/math/fvector2.h"

/// The only source of chance in the simulation and the rules. There is no state: a draw is a function of its seed, and
/// seeds are combined from values that a replay reproduces.
namespace Qev::Qaz::Portable::RandomHelper {

int64_t CombineSeed(int64_t seed0, int64_t seed1);
int64_t CombineSeed(int64_t seed0, int64_t seed1, int64_t seed2);
int64_t CombineSeed(int64_t seed0, int64_t seed1, int64_t seed2, int64_t seed3);

/// The 32-bit combiners use other constants, so they have a name of their own and no argument type picks them.
int32_t CombineSeed32(int32_t seed0, int32_t seed1);
int32_t CombineSeed32(int32_t seed0, int32_t seed1, int32_t seed2);
int32_t CombineSeed32(int32_t seed0, int32_t seed1, int32_t seed2, int32_t seed3);

/// A seed from a text (32-bit FNV-1a over its bytes); 0 for the empty text.
int32_t HashSeed(std::string_view text);

/// A value in [from, to), or `to` when the two are equal.
int64_t Range(int64_t from, int64_t to, int64_t seed);
int32_t Range(int32_t from, int32_t to, int64_t seed);
Base::FixedPoint Range(Base::FixedPoint min, Base::FixedPoint max, int64_t seed);
/// A multiple of 2^-20 in [min, max), or `min` when `max` is not above it.
float Range(float min, float max, int64_t seed);

/// A point of a ring. Uses the C library's sine and cosine, so it may differ between machines.
EngineFree::FVector2 RangeInCircle(float radiusMin, float radiusMax, int64_t seed);

/// Whether a roll of 1 to 100 is at most `successChance`.
bool Chance(float successChance, int64_t seed);
bool Chance(Base::FixedPoint successChance, int64_t seed);

}  // namespace Qev::Qaz::Portable::RandomHelper
