/*
 * Holds the longer routines of `Math`, mostly special cases around a short formula. The angle
 * helpers build on each other: `MoveTowardsAngle` asks `DeltaAngle` for the shorter turn and
 * leaves the step to `MoveTowards`.
 */
#include "core/mirto/math.h"

namespace Vyx::Mirto::Core {

double Math::Log(double a, double newBase) {
    // Without this, Log(8, 1) would divide by zero and give infinity, and Log(8, Infinity) would
    // give 0.
    const bool hasNoLogarithm = newBase == 1 || (a != 1 && (newBase == 0 || newBase == Infinity));
    return hasNoLogarithm ? std::numeric_limits<double>::quiet_NaN() : Log(a) / Log(newBase);
}

double Math::Round(double value, int digits, MidpointRounding mode) {
    static constexpr double kPowers[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (digits < 0 || digits >= std::ssize(kPowers)) throw Base::ArgumentOutOfRangeException("digits");
    if (mode == MidpointRounding::ToEven) return Base::RoundHalfEven(value, digits);
    if (mode != MidpointRounding::AwayFromZero) throw Base::ArgumentException("Unknown midpoint mode.", "mode");
    // From 1e16 on a double has no fraction, so scaling is skipped. Below it, 0.125 at two digits
    // becomes 12.5, then 13, then 0.13.
    return Abs(value) >= 1e16 ? value : Round(value * kPowers[digits]) / kPowers[digits];
}

float Math::InverseLerp(float from, float to, float value) {
    if (from < to) {
        if (value < from) return 0;
        return value > to ? 1 : (value - from) / (to - from);
    }
    if (from == to || value > from) return 0;
    // Descending range: from 10 to 0, the value 7.5 gives 1 - 7.5 / 10 = 0.25.
    return value < to ? 1 : static_cast<float>(1 - (double{value} - to) / (double{from} - to));
}

float Math::DeltaAngle(float current, float target) {
    // From 350 to 10 the difference -340 repeats to 20; from 10 to 350 it is 340, which becomes
    // -20.
    const float delta = Repeat(target - current, 360);
    return delta > 180 ? delta - 360 : delta;
}

float Math::MoveTowardsAngle(float current, float target, float maxDelta) {
    // The result is not wrapped: 350 towards 10 by at most 30 gives 370.
    return MoveTowards(current, current + DeltaAngle(current, target), maxDelta);
}

float Math::MoveTowards(float current, float target, float maxDelta) {
    // Lands exactly on the target instead of stepping past it.
    if (Abs(target - current) <= maxDelta) return target;
    return current + static_cast<float>(Sign(target - current)) * maxDelta;
}

float Math::Gamma(float value, float absmax, float gamma) {
    const float magnitude = Abs(value);
    // The power is taken of the magnitude and the sign put back afterwards, as a negative base
    // with a fractional exponent gives NaN.
    const float result = magnitude > absmax ? magnitude : Pow(magnitude / absmax, gamma) * absmax;
    return value < 0 ? -result : result;
}

// The floor of `8 * Epsilon` lets 0 equal 0, since the comparison is strict.
bool Math::Approximately(float a, float b) { return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), 8 * Epsilon); }

}  // namespace Vyx::Mirto::Core
