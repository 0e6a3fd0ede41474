/*
 * Turns text into numbers and bools, and rounds doubles to decimal places. Parse and TryParse trim
 * the text and pass it to the Read overload for the type, which reports its outcome as a Reading
 * instead of throwing. Parse turns a failure into an exception, TryParse into an empty optional.
 */
#include "base/numeric.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "base/errors.h"
#include "base/text.h"

namespace Base {
namespace {

enum class Reading { Good, Malformed, OutOfRange };

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

/// Removes a leading sign and tells whether it was a minus.
bool TakeSign(std::string_view& text) {
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+')) text.remove_prefix(1);
    return negative;
}

Reading Read(std::string_view text, bool& result) {
    std::string word(text);
    // White space and NUL characters may alternate at the ends, so both are trimmed until a pass
    // removes nothing more.
    for (size_t before = 0; before != word.size();) {
        before = word.size();
        word = Trim(Trim(word), std::string_view("\0", 1));
    }
    result = EqualsIgnoreCase(word, "true");
    return result || EqualsIgnoreCase(word, "false") ? Reading::Good : Reading::Malformed;
}

template <std::integral T>
Reading Read(std::string_view text, T& result) {
    const bool negative = TakeSign(text);
    // A lone sign is malformed. As only digits remain after this test, from_chars can fail only by
    // exceeding 64 bits.
    if (text.empty() || !std::all_of(text.begin(), text.end(), IsAsciiDigit)) return Reading::Malformed;
    uint64_t magnitude = 0;
    if (std::from_chars(text.data(), text.data() + text.size(), magnitude).ec != std::errc())
        return Reading::OutOfRange;
    // The builtins compute exactly and then test the fit in T. For int8_t, "-128" gives 0 - 128,
    // which fits, while "128" is out of range; an unsigned type accepts "-0" but not "-1".
    const bool overflow =
        negative ? __builtin_sub_overflow(0, magnitude, &result) : __builtin_add_overflow(0, magnitude, &result);
    return overflow ? Reading::OutOfRange : Reading::Good;
}

// Commas are dropped only before the point or exponent: "1,234.5" becomes "1234.5", but "1.2,3"
// keeps its comma and is later found malformed.
std::string WithoutGroupSeparators(std::string_view text) {
    const size_t integerEnd = std::min(text.find_first_of(".eE"), text.size());
    return Replace(text.substr(0, integerEnd), ",", "") + std::string(text.substr(integerEnd));
}

/// Tells a number that is too small for its type from one that is too large.
bool IsBelowOne(std::string_view number) {
    // Called only after a range error, when the number is far from one, so the rough place of its
    // first nonzero digit is enough. "1e-400" gives 1 - 0 - 400 = -399, too small; "1e400" gives
    // 401, too large.
    const size_t exponentAt = std::min(number.find_first_of("eE"), number.size());
    const auto point = static_cast<int64_t>(std::min(number.find('.'), exponentAt));
    const auto firstDigit = static_cast<int64_t>(number.find_first_of("123456789"));
    int32_t exponent = 0;
    // An exponent that does not fit 32 bits is judged by its sign alone.
    if (exponentAt < number.size() && Read(number.substr(exponentAt + 1), exponent) != Reading::Good) {
        return number[exponentAt + 1] == '-';
    }
    return point - firstDigit + exponent <= 0;
}

template <std::floating_point T>
Reading Read(std::string_view text, T& result) {
    using Limits = std::numeric_limits<T>;
    const std::pair<std::string_view, T> words[] = {
        {"NaN", Limits::quiet_NaN()}, {"Infinity", Limits::infinity()}, {"-Infinity", -Limits::infinity()}};
    for (const auto& [word, value] : words) {
        if (text != word) continue;
        result = value;
        return Reading::Good;
    }

    const bool negative = TakeSign(text);
    // from_chars would itself take a second minus or words such as "inf", so the first character
    // is checked here.
    if (text.empty() || !(IsAsciiDigit(text[0]) || text[0] == '.')) return Reading::Malformed;
    const std::string number = WithoutGroupSeparators(text);
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), result);
    // Tested before the error code: on a range error `end` still lies past the whole number, so
    // trailing junk counts as malformed first.
    if (end != number.data() + number.size()) return Reading::Malformed;
    if (error != std::errc()) {
        if (!IsBelowOne(number)) return Reading::OutOfRange;
        // Numbers too small for the type read as zero, and a minus sign then makes it negative
        // zero.
        result = 0;
    }
    if (negative) result = -result;
    return Reading::Good;
}

}  // namespace

double RoundHalfEven(double value, int digits) {
    if (digits < 0 || digits > 15) throw ArgumentOutOfRangeException("digits", "Digits must be between 0 and 15.");
    // Doubles this large are already whole. The negated test also returns NaN and the infinities
    // unchanged.
    if (!(std::abs(value) < 1e16)) return value;
    double scale = 1;
    for (int i = 0; i < digits; ++i) scale *= 10;
    // For example, 0.125 at 2 digits becomes 12.5, rounds to the even 12 and gives 0.12.
    return RoundHalfEven(value * scale) / scale;
}

void ThrowOverflow() { throw OverflowException(); }

void ThrowDivideByZero() { throw DivideByZeroException(); }

template <class T>
T Parse(std::string_view text) {
    T result{};
    const Reading reading = Read(Trim(text), result);
    if (reading == Reading::Malformed) throw FormatException();
    if (reading == Reading::OutOfRange) throw OverflowException("The number is too large or too small for its type.");
    return result;
}

template <class T>
std::optional<T> TryParse(std::string_view text) {
    T result{};
    return Read(Trim(text), result) == Reading::Good ? std::optional(result) : std::nullopt;
}

// The header only declares the templates, so using a type that is not instantiated below fails to
// link.
#define INSTANTIATE_PARSERS(T)             \
    template T Parse<T>(std::string_view); \
    template std::optional<T> TryParse<T>(std::string_view)

INSTANTIATE_PARSERS(bool);
INSTANTIATE_PARSERS(int8_t);
INSTANTIATE_PARSERS(uint8_t);
INSTANTIATE_PARSERS(int16_t);
INSTANTIATE_PARSERS(uint16_t);
INSTANTIATE_PARSERS(int32_t);
INSTANTIATE_PARSERS(uint32_t);
INSTANTIATE_PARSERS(int64_t);
INSTANTIATE_PARSERS(uint64_t);
INSTANTIATE_PARSERS(float);
INSTANTIATE_PARSERS(double);

}  // namespace Base
