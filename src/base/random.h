#pragma once

#include <cstdint>
#include <span>

namespace Base {

/// A uniform generator whose sequence depends on its seed alone, on every processor. Not for secrets.
class Random {
public:
    /// Seeded from the operating system.
    Random();
    explicit Random(int64_t seed) : _state(static_cast<uint64_t>(seed)) {}

    /// This thread's generator for effects and other choices that need not be repeatable.
    static Random& Shared();

    /// From 0 up to, but without, the largest int.
    int32_t Next() { return Next(INT32_MAX); }
    /// From 0 or `min` up to, but without, `max`; an empty range gives its start, a reversed one throws.
    int32_t Next(int32_t max) { return Next(0, max); }
    int32_t Next(int32_t min, int32_t max);
    /// In [0, 1).
    double NextDouble();
    float NextFloat();
    float Range(float min, float max) { return min + (max - min) * NextFloat(); }
    uint64_t NextBits();
    void NextBytes(std::span<uint8_t> bytes);

private:
    uint64_t _state;
};

}  // namespace Base
