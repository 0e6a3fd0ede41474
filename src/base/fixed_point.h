#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace Base {

/// A signed number with 32 whole and 32 fraction bits whose arithmetic gives the same bits on every processor.
/// A result that does not fit saturates.
class FixedPoint {
public:
    static constexpr int FractionBits = 32;

    constexpr FixedPoint() = default;
    /// Implicit, because it is exact.
    constexpr FixedPoint(int32_t whole) : _raw(whole * RawOne) {}
    /// Truncates toward zero; a value that is not a number gives 0.
    explicit FixedPoint(double value);
    explicit FixedPoint(float value) : FixedPoint(static_cast<double>(value)) {}

    static constexpr FixedPoint FromRaw(int64_t raw) {
        FixedPoint result;
        result._raw = raw;
        return result;
    }
    static constexpr FixedPoint MaxValue() { return FromRaw(std::numeric_limits<int64_t>::max()); }
    static constexpr FixedPoint MinValue() { return FromRaw(std::numeric_limits<int64_t>::min()); }

    constexpr int64_t raw() const { return _raw; }
    /// Rounds down.
    constexpr int32_t ToInt32() const { return static_cast<int32_t>(_raw >> FractionBits); }
    constexpr float ToFloat() const { return static_cast<float>(_raw) / static_cast<float>(RawOne); }
    constexpr double ToDouble() const { return static_cast<double>(_raw) / static_cast<double>(RawOne); }
    /// The decimal form, to ten places without trailing zeros.
    std::string ToString() const;

    friend constexpr auto operator<=>(FixedPoint, FixedPoint) = default;
    friend constexpr FixedPoint operator+(FixedPoint a, FixedPoint b) { return Saturate(Wide{a._raw} + b._raw); }
    friend constexpr FixedPoint operator-(FixedPoint a, FixedPoint b) { return Saturate(Wide{a._raw} - b._raw); }
    friend constexpr FixedPoint operator-(FixedPoint a) { return Saturate(-Wide{a._raw}); }
    /// Rounds down.
    friend constexpr FixedPoint operator*(FixedPoint a, FixedPoint b) {
        return Saturate((Wide{a._raw} * b._raw) >> FractionBits);
    }
    /// Rounds to nearest, ties away from zero. Throws when `b` is 0.
    friend FixedPoint operator/(FixedPoint a, FixedPoint b);

    constexpr FixedPoint& operator+=(FixedPoint other) { return *this = *this + other; }
    constexpr FixedPoint& operator-=(FixedPoint other) { return *this = *this - other; }
    constexpr FixedPoint& operator*=(FixedPoint other) { return *this = *this * other; }
    FixedPoint& operator/=(FixedPoint other) { return *this = *this / other; }

    static constexpr FixedPoint Min(FixedPoint a, FixedPoint b) { return b < a ? b : a; }
    static constexpr FixedPoint Max(FixedPoint a, FixedPoint b) { return a < b ? b : a; }
    static constexpr FixedPoint Abs(FixedPoint value) { return value < 0 ? -value : value; }
    static constexpr FixedPoint Clamp(FixedPoint value, FixedPoint min, FixedPoint max) {
        return value < min ? min : Min(value, max);
    }
    /// Rounds down. Throws for a negative value.
    static FixedPoint Sqrt(FixedPoint value);

private:
    using Wide = __int128;
    static constexpr int64_t RawOne = int64_t{1} << FractionBits;

    static constexpr FixedPoint Saturate(Wide raw) {
        if (raw > MaxValue()._raw) return MaxValue();
        if (raw < MinValue()._raw) return MinValue();
        return FromRaw(static_cast<int64_t>(raw));
    }

    int64_t _raw = 0;
};

}  // namespace Base

template <>
struct std::hash<Base::FixedPoint> {
    size_t operator()(Base::FixedPoint value) const noexcept { return static_cast<size_t>(value.raw()); }
};
