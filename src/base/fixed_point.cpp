/*
 * Builds fixed-point numbers from doubles, and divides, roots and prints them. The last three work
 * on an unsigned 128-bit magnitude, so that shifting by 32 bits loses nothing; division and
 * printing put the sign back afterwards.
 */
#include "base/fixed_point.h"

#include <cmath>

#include "base/errors.h"

namespace Base {
namespace {

using Magnitude = unsigned __int128;

// Widens before negating, because the magnitude of the smallest `int64_t` does not fit 64 signed
// bits.
Magnitude MagnitudeOf(int64_t raw) { return raw < 0 ? -static_cast<__int128>(raw) : raw; }

}  // namespace

FixedPoint::FixedPoint(double value) {
    constexpr double Limit = 2147483648.0;
    if (std::isnan(value)) return;
    if (value >= Limit) {
        *this = MaxValue();
    } else if (value <= -Limit) {
        *this = MinValue();
    } else {
        _raw = static_cast<int64_t>(value * static_cast<double>(RawOne));
    }
}

FixedPoint operator/(FixedPoint a, FixedPoint b) {
    if (b._raw == 0) throw DivideByZeroException();
    const Magnitude divisor = MagnitudeOf(b._raw);
    // The extra bit turns adding the divisor into adding one half: raw 1 divided by 2.0 is half a
    // unit and gives raw 1.
    const Magnitude doubled = MagnitudeOf(a._raw) << (FixedPoint::FractionBits + 1);
    const auto quotient = static_cast<FixedPoint::Wide>((doubled + divisor) / (2 * divisor));
    return FixedPoint::Saturate((a._raw < 0) != (b._raw < 0) ? -quotient : quotient);
}

FixedPoint FixedPoint::Sqrt(FixedPoint value) {
    if (value < 0) throw ArithmeticException("Cannot take the square root of " + value.ToString() + ".");
    const Magnitude square = MagnitudeOf(value._raw) << FractionBits;
    uint64_t root = 0;
    // The square has at most 95 bits, so its root has at most 48.
    for (uint64_t bit = uint64_t{1} << 47; bit != 0; bit >>= 1) {
        // Keeps each bit, from the highest down, whose square still fits. For 4.0 the square is
        // 2^66 and the root 2^33, which is 2.0.
        const Magnitude candidate = root | bit;
        if (candidate * candidate <= square) root |= bit;
    }
    return FromRaw(static_cast<int64_t>(root));
}

std::string FixedPoint::ToString() const {
    constexpr uint64_t Scale = 10'000'000'000;
    const Magnitude scaled = (MagnitudeOf(_raw) * Scale + RawOne / 2) >> FractionBits;
    std::string text = (_raw < 0 ? "-" : "") + std::to_string(static_cast<uint64_t>(scaled / Scale));
    // Adding the scale keeps the fraction's leading zeros.
    std::string fraction = std::to_string(static_cast<uint64_t>(scaled % Scale) + Scale).substr(1);
    // For a whole number the search finds nothing, and `npos + 1` is 0, so the entire fraction
    // goes.
    fraction.erase(fraction.find_last_not_of('0') + 1);
    return fraction.empty() ? text : text + "." + fraction;
}

}  // namespace Base
