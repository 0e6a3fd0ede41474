#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>

namespace Base {

/// Truncates toward zero with one result on every processor: NaN gives 0, positive infinity the type's minimum, and
/// every other value out of range the nearest bound.
template <std::integral Integer>
constexpr Integer Truncate(double value) {
    using Limits = std::numeric_limits<Integer>;
    if (value != value) return 0;
    if (value == std::numeric_limits<double>::infinity()) return Limits::min();
    if (value >= static_cast<double>(Limits::max())) return Limits::max();
    if (value <= static_cast<double>(Limits::min())) return Limits::min();
    return static_cast<Integer>(value);
}

constexpr int32_t ToInt32(double value) { return Truncate<int32_t>(value); }
constexpr int64_t ToInt64(double value) { return Truncate<int64_t>(value); }

/// Rounds to the nearest whole number, and a half to its even neighbour.
template <std::floating_point Real>
Real RoundHalfEven(Real value) {
    return std::nearbyint(value);
}
/// The same at 0 to 15 decimal places.
double RoundHalfEven(double value, int digits);

/// Halves go to the even neighbour.
inline int32_t RoundToInt(double value) { return ToInt32(RoundHalfEven(value)); }
inline int32_t FloorToInt(double value) { return ToInt32(std::floor(value)); }
inline int32_t CeilToInt(double value) { return ToInt32(std::ceil(value)); }

/// Unlike `std::clamp` this is defined for min > max: the lower bound is tested first.
template <class T>
constexpr T Clamp(T value, std::type_identity_t<T> min, std::type_identity_t<T> max) {
    if (value < min) return min;
    return value > max ? max : value;
}

// Two's-complement arithmetic that wraps where the plain operator would be undefined.
template <std::integral T>
constexpr T WrappingAdd(T left, std::type_identity_t<T> right) {
    return static_cast<T>(static_cast<uint64_t>(left) + static_cast<uint64_t>(right));
}
template <std::integral T>
constexpr T WrappingSubtract(T left, std::type_identity_t<T> right) {
    return static_cast<T>(static_cast<uint64_t>(left) - static_cast<uint64_t>(right));
}
template <std::integral T>
constexpr T WrappingMultiply(T left, std::type_identity_t<T> right) {
    return static_cast<T>(static_cast<uint64_t>(left) * static_cast<uint64_t>(right));
}

[[noreturn]] void ThrowOverflow();
[[noreturn]] void ThrowDivideByZero();

// Arithmetic that throws `OverflowException` or `DivideByZeroException`.
template <std::integral T>
constexpr T CheckedAdd(T left, std::type_identity_t<T> right) {
    if (__builtin_add_overflow(left, right, &left)) ThrowOverflow();
    return left;
}
template <std::integral T>
constexpr T CheckedSubtract(T left, std::type_identity_t<T> right) {
    if (__builtin_sub_overflow(left, right, &left)) ThrowOverflow();
    return left;
}
template <std::integral T>
constexpr T CheckedMultiply(T left, std::type_identity_t<T> right) {
    if (__builtin_mul_overflow(left, right, &left)) ThrowOverflow();
    return left;
}
template <std::integral To, std::integral From>
constexpr To CheckedCast(From value) {
    To result{};
    if (__builtin_add_overflow(value, 0, &result)) ThrowOverflow();
    return result;
}
template <std::integral T>
constexpr T Divide(T dividend, std::type_identity_t<T> divisor) {
    if (divisor == 0) ThrowDivideByZero();
    if constexpr (std::is_signed_v<T>) {
        if (divisor == -1) return CheckedSubtract(T{0}, dividend);
    }
    return dividend / divisor;
}
template <std::integral T>
constexpr T Remainder(T dividend, std::type_identity_t<T> divisor) {
    return static_cast<T>(dividend - Divide(dividend, divisor) * divisor);
}

/// Reads a bool, an integer, a float or a double in invariant form, with white space around it allowed. Throws
/// `FormatException` for other text and `OverflowException` for a number outside the type.
template <class T>
T Parse(std::string_view text);

/// Like `Parse`, but gives nothing on failure.
template <class T>
std::optional<T> TryParse(std::string_view text);

}  // namespace Base
