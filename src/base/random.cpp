/*
 * Advances a 64-bit state by a fixed step and scrambles it, and derives every integer, fraction
 * and byte from that one stream.
 */
#include "base/random.h"

#include <random>

#include "base/errors.h"

namespace Base {

Random::Random() {
    std::random_device device;
    _state = device();
    _state = _state << 32 | device();
}

Random& Random::Shared() {
    thread_local Random shared;
    return shared;
}

int32_t Random::Next(int32_t min, int32_t max) {
    if (min > max) throw ArgumentOutOfRangeException("max", "The upper bound lies below the lower bound.");
    const auto width = static_cast<uint64_t>(int64_t{max} - min);
    // The high 64 bits of the 128-bit product scale the draw to between 0 and width - 1: a draw of
    // 2^63 with width 10 gives 5. A width of 0 gives min.
    return static_cast<int32_t>(min + static_cast<int64_t>(static_cast<__uint128_t>(NextBits()) * width >> 64));
}

double Random::NextDouble() { return static_cast<double>(NextBits() >> 11) * 0x1p-53; }

float Random::NextFloat() { return static_cast<float>(NextBits() >> 40) * 0x1p-24f; }

// SplitMix64.
uint64_t Random::NextBits() {
    uint64_t bits = _state += 0x9e3779b97f4a7c15ULL;
    bits = (bits ^ bits >> 30) * 0xbf58476d1ce4e5b9ULL;
    bits = (bits ^ bits >> 27) * 0x94d049bb133111ebULL;
    return bits ^ bits >> 31;
}

void Random::NextBytes(std::span<uint8_t> bytes) {
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(NextBits());
}

}  // namespace Base
