/*
 * Supplies stateless arithmetic in matching int, float and double forms, from absolute values and
 * rounding up to interpolation and angles. The overload chosen by the argument type decides the
 * precision and, for rounding, where halves go. The interpolation and angle helpers are layered:
 * `Clamp01` limits their progress, and `Repeat` does the wrapping for `DeltaAngle` and `PingPong`.
 */
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <ranges>

#include "base/errors.h"
#include "base/numeric.h"
#include "core/mirto/runtime.h"
#include "core/mirto/strings.h"

namespace Vyx::Mirto::Core {

/// Where a fraction of exactly one half goes.
enum class MidpointRounding { ToEven, AwayFromZero };

/// The arithmetic of the game rules. A float goes through the double operation and is narrowed again.
struct Math {
    // Saved results depend on these exact decimals.
    static constexpr double E = 2.71828;
    static constexpr double Pi = 3.14159;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -Infinity;
    // Both factors are written out and not computed from `Pi`, whose five decimals would make
    // `Rad2Deg` about 57.29583.
    static constexpr float Deg2Rad = 0x1.1df468p-6f;
    static constexpr float Rad2Deg = 57.29578f;
    // The smallest positive float, not the gap between 1 and the next float: adding it to 1 leaves
    // 1. Alone it is no useful tolerance for ordinary values.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

    /// The smallest int and long come back unchanged; the smallest short overflows.
    template <std::signed_integral T>
    static T Abs(T value) {
        // Wrapping keeps the negation of the smallest value defined, where a plain minus would
        // overflow a signed int.
        return value < 0 ? Base::WrappingSubtract(T{0}, value) : value;
    }
    // As a non-template it wins over the template for shorts. `std::abs` works in int, so -32768
    // becomes 32768 and fails on the way back.
    static int16_t Abs(int16_t value) { return Base::CheckedCast<int16_t>(std::abs(value)); }
    static float Abs(float value) { return std::abs(value); }
    static double Abs(double value) { return std::abs(value); }

// `double{x}` selects the double overload of the standard function. Passing the float itself would
// pick the float overload, whose last bit can differ.
#define MIRTO_THROUGH_DOUBLE(Name, function)             \
    static double Name(double x) { return function(x); } \
    static float Name(float x) { return static_cast<float>(function(double{x})); }

    MIRTO_THROUGH_DOUBLE(Acos, std::acos)
    MIRTO_THROUGH_DOUBLE(Asin, std::asin)
    MIRTO_THROUGH_DOUBLE(Atan, std::atan)
    MIRTO_THROUGH_DOUBLE(Cos, std::cos)
    MIRTO_THROUGH_DOUBLE(Sin, std::sin)
    MIRTO_THROUGH_DOUBLE(Tan, std::tan)
    MIRTO_THROUGH_DOUBLE(Exp, std::exp)
    MIRTO_THROUGH_DOUBLE(Log, std::log)
    MIRTO_THROUGH_DOUBLE(Log10, std::log10)
    MIRTO_THROUGH_DOUBLE(Sqrt, std::sqrt)
    MIRTO_THROUGH_DOUBLE(Floor, std::floor)
    /// Halves go away from zero.
    MIRTO_THROUGH_DOUBLE(Round, std::round)
#undef MIRTO_THROUGH_DOUBLE

    static double Cosh(double x) { return std::cosh(x); }
    static double Sinh(double x) { return std::sinh(x); }
    static double Tanh(double x) { return std::tanh(x); }
    static double Atan2(double y, double x) { return std::atan2(y, x); }
    static float Atan2(float y, float x) { return static_cast<float>(Atan2(double{y}, double{x})); }
    static double Pow(double x, double y) { return std::pow(x, y); }
    static float Pow(float f, float p) { return static_cast<float>(Pow(double{f}, double{p})); }
    static double Log(double a, double newBase);
    static float Log(float f, float p) { return static_cast<float>(Log(double{f}, double{p})); }
    // The quotient goes to the nearest integer, so the result can be negative: 5 and 3 give -1,
    // not 2.
    static double IeeeRemainder(double x, double y) { return std::remainder(x, y); }

    static double Ceiling(double value) { return std::ceil(value); }
    static float Ceil(float value) { return std::ceil(value); }
    static double Truncate(double value) { return std::trunc(value); }
    static int CeilToInt(float value) { return Base::CeilToInt(value); }
    static int FloorToInt(float value) { return Base::FloorToInt(value); }
    /// Halves go away from zero.
    static int RoundToInt(float value) { return Base::ToInt32(Round(value)); }
    static double Round(double value, MidpointRounding mode) { return Round(value, 0, mode); }
    // The default differs from the one-argument `Round`: 2.5 gives 3 there, but 2 here with zero
    // digits.
    static double Round(double value, int digits, MidpointRounding mode = MidpointRounding::ToEven);

    // Widened before multiplying, so 100000 * 100000 gives 10000000000 instead of overflowing an
    // int.
    static int64_t BigMul(int32_t a, int32_t b) { return int64_t{a} * b; }
    template <std::signed_integral T>
    static T DivRem(T a, std::type_identity_t<T> b, RefObject<T>& result) {
        // `a` and `b` are copies, so `result` may hold the variable that `a` was read from.
        result.Value = Base::Remainder(a, b);
        return a / b;
    }

    /// NaN on either side gives NaN.
    template <class T>
    static T Max(T a, T b) {
        // `a != a` holds just for NaN and returns it; a NaN in `b` makes the comparison false,
        // which returns `b`.
        return a > b || a != a ? a : b;
    }
    template <class T>
    static T Min(T a, T b) {
        return a < b || a != a ? a : b;
    }
    /// 0 for no values; NaN counts as below every number.
    static auto Max(const std::ranges::range auto& values) { return Extreme(values, 1); }
    // As NaN ranks lowest, one NaN among the values becomes the minimum, while `Max` over the same
    // values passes it over.
    static auto Min(const std::ranges::range auto& values) { return Extreme(values, -1); }

    template <class T>
    static int Sign(T value) {
        // Without this test both comparisons below would be false for NaN and the sign would come
        // out as 0.
        if (value != value) throw Base::ArithmeticException("A value that is not a number has no sign.");
        return (value > 0) - (value < 0);
    }

    /// The lower bound is tested first.
    template <class T>
    static T Clamp(T value, std::type_identity_t<T> min, std::type_identity_t<T> max) {
        return Base::Clamp(value, min, max);
    }
    static float Clamp01(float value) { return Clamp(value, 0, 1); }
    // No extrapolation: from 10 to 20 with `t` 1.5 gives 20.
    static float Lerp(float from, float to, float t) { return (to - from) * Clamp01(t) + from; }
    static float InverseLerp(float from, float to, float value);

    /// In degrees, within (-180, 180].
    static float DeltaAngle(float current, float target);
    // Takes the shorter way round and does not wrap: halfway from 350 to 10 is 360.
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    static float MoveTowards(float current, float target, float maxDelta);
    // Floor, unlike truncation, brings negatives into the range: -30 with length 360 gives -30 +
    // 360 = 330.
    static float Repeat(float t, float length) { return t - Floor(t / length) * length; }
    // Rises to `length` and falls back: with length 3, `t` 4 gives 3 - |4 - 3| = 2.
    static float PingPong(float t, float length) { return length - Abs(Repeat(t, length + length) - length); }
    static float Gamma(float value, float absmax, float gamma);
    static bool Approximately(float a, float b);

private:
    template <class Range>
    static auto Extreme(const Range& values, int direction) {
        std::ranges::range_value_t<Range> best{};
        bool isFirst = true;
        for (const auto value : values) {
            // `isFirst` lets the first value replace the default 0, or the maximum of -5 and -2
            // would be 0. Multiplying by `direction` turns the comparison round for the minimum.
            if (isFirst || Types::Comparator::Compare(value, best) * direction > 0) best = value;
            isFirst = false;
        }
        return best;
    }
};

}  // namespace Vyx::Mirto::Core
