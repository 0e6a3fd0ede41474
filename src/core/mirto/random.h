#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "base/random.h"

namespace Vyx::Mirto::Core {

/// A uniform generator. The static operations seed a new one from the clock at every call.
class Random {
public:
    Random();
    explicit Random(int32_t seed) : _rnd(seed) {}

    static Random NewRandom() { return {}; }
    static double Value() { return NewRandom().NextDouble(); }
    static double Range(double min, double max) { return (max - min) * Value() + min; }
    static float Range(float min, float max) { return static_cast<float>(Range(double{min}, double{max})); }
    static int Range(int min, int max) { return RandomRangeInt(min, max); }
    static int RandomRangeInt(int min, int max);

    int Next() { return _rnd.Next(); }
    int Next(int maxValue) { return _rnd.Next(maxValue); }
    int Next(int minValue, int maxValue) { return _rnd.Next(minValue, maxValue); }
    double NextDouble() { return _rnd.NextDouble(); }

private:
    Base::Random _rnd;
};

/// A subtractive lagged generator with a fixed sequence for each seed.
class Randomizer {
public:
    static constexpr int A = 97;
    static constexpr int B = 33;

    explicit Randomizer(int32_t sid, bool andRegenerate = true) { Init(sid, andRegenerate); }

    void Init(int32_t sid, bool andRegenerate);
    /// Discards enough draws to stir the table.
    void Regenerate();
    int32_t GetInt();
    /// Both bounds are included.
    int32_t GetInt(int32_t min, int32_t max);

private:
    std::array<int32_t, A + 1> _array{};
    int _step = 0;
};

}  // namespace Vyx::Mirto::Core

/// Draws normally distributed numbers. A uniform generator is anything with `NextDouble()`.
class RngGauss {
public:
    struct ValuePair {
        double first = 0;
        double second = 0;
    };

    double Next(float mean, float dev);
    static double GetValue(auto& rng, float mean, float dev) {
        return GetValuePair_BoxMuller_basic(rng).first * dev + mean;
    }

    static ValuePair GetValuePair_BoxMuller_basic(auto& rng) {
        double u1 = 0;
        while (u1 == 0) u1 = rng.NextDouble();  // zero has no logarithm
        const double radius = std::sqrt(-2 * std::log(u1));
        const double angle = 6.283185307179586 * rng.NextDouble();
        return {radius * std::cos(angle), radius * std::sin(angle)};
    }

    static ValuePair GetValuePair_BoxMuller_polar(auto& rng) {
        while (true) {
            const double x = 2 * rng.NextDouble() - 1;
            const double y = 2 * rng.NextDouble() - 1;
            const double square = x * x + y * y;
            if (square == 0 || square >= 1) continue;
            const double scale = std::sqrt(-2 * std::log(square) / square);
            return {x * scale, y * scale};
        }
    }

private:
    Base::Random _rng;
    double _second = 0;
    bool _isReady = false;
};
