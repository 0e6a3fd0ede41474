/*
 * Turns integers and floating-point numbers into text for a one-letter format or a digit pattern.
 * `FormatWhole` and `FormatReal` read the format; what `ReadStandard` does not recognise is
 * treated as a pattern. For most formats the value first becomes a `Decimal`, so that rounding,
 * scaling and grouping work on decimal digits and not on the binary value. `D` and `X` bypass it,
 * as they need the integer's own digits or bits, and NaN and the infinities return before any
 * format is read.
 */
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "base/errors.h"
#include "base/format.h"
#include "base/numeric.h"
#include "base/text.h"

namespace Base {
namespace {

// The largest `uint64_t` has 20 digits, so `G` without a precision neither rounds an integer nor
// gives it an exponent.
constexpr int kIntegerDigits = 20;

/// A number as 0.d1d2... times ten to the `scale`, without trailing zeros. Zero has no digits and no sign.
struct Decimal {
    bool negative = false;
    // 1234.5 is "12345" with scale 4, and 0.05 is "5" with scale -1.
    std::string digits;
    int scale = 0;

    int size() const { return static_cast<int>(digits.size()); }
    // Positions outside the digits read as zeros, so callers need no special cases: for 0.05,
    // `Digits(-1, 1)` gives the two decimals "05".
    char Digit(int index) const { return index >= 0 && index < size() ? digits[index] : '0'; }
    std::string Digits(int from, int to) const {
        std::string run;
        for (int index = from; index < to; ++index) run += Digit(index);
        return run;
    }
    std::string sign() const { return negative ? "-" : ""; }
    // Zero keeps the scale 0, whatever the shift.
    void Shift(int places) { scale += digits.empty() ? 0 : places; }

    /// Keeps `count` digits; a half goes away from zero.
    void Round(int count) {
        // Read before the digits are cut. A negative count reads '0' here and so leaves zero.
        const bool up = Digit(count) >= '5';
        digits.resize(std::clamp(count, 0, size()));
        while (!digits.empty() && digits.back() == (up ? '9' : '0')) digits.pop_back();
        // A carry has removed each trailing 9. If none but nines were kept, the number grows by a
        // place: 9.96 to two digits drops "99" and becomes "1" with scale 2, which is 10.
        if (up && digits.empty()) {
            digits = "1";
            ++scale;
        } else if (up) {
            ++digits.back();
        }
        // Clears the sign and scale as well, so that -0.001 to two decimals prints "0.00" without
        // a minus.
        if (digits.empty()) *this = {};
    }
};

/// A format of one letter and an optional precision.
struct Standard {
    char letter = 'G';
    bool lowerCase = false;
    std::optional<int> precision;
};

// Accepts a letter with at most two digits and reads an empty format as `G`. Anything else, such
// as "00" or "#,0", gives nothing and is left to `ApplyPattern`.
std::optional<Standard> ReadStandard(std::string_view format) {
    if (format.empty()) return Standard{};
    const char letter = static_cast<char>(format[0] & ~0x20);
    if (letter < 'A' || letter > 'Z' || format.size() > 3) return std::nullopt;
    if (format.find_first_not_of("0123456789", 1) != std::string_view::npos) return std::nullopt;
    return Standard{letter, letter != format[0], TryParse<int>(format.substr(1))};
}

Decimal DecimalOfInteger(bool negative, uint64_t magnitude) {
    Decimal number{negative, std::to_string(magnitude)};
    number.scale = number.size();
    // Drops no significant digit; it strips trailing zeros and normalises zero. 1200 becomes "12"
    // with scale 4.
    number.Round(number.size());
    return number;
}

/// A precision of 0 gives the fewest digits that read back as the same value.
template <class Real>
Decimal DecimalOfReal(Real value, int precision) {
    // The longest text comes from a precision of 99 and takes about 105 characters.
    char buffer[128];
    const Real magnitude = std::abs(value);
    const auto style = std::chars_format::scientific;
    char* end = precision > 0 ? std::to_chars(buffer, std::end(buffer), magnitude, style, precision - 1).ptr
                              : std::to_chars(buffer, std::end(buffer), magnitude, style).ptr;
    char* exponentAt = std::find(buffer, end, 'e');
    int exponent = 0;
    // `from_chars` accepts a minus but no plus, so a plus is skipped. "1.5e+01" gives the digits
    // "15" and the scale 2.
    std::from_chars(exponentAt + (exponentAt[1] == '+' ? 2 : 1), end, exponent);
    Decimal number{value < 0, std::string(buffer, std::remove(buffer, exponentAt, '.')), exponent + 1};
    number.Round(number.size());
    return number;
}

std::string PadWithZeros(std::string digits, int width) {
    if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

std::string Grouped(std::string digits) {
    // Goes from right to left, so that an inserted comma does not move the places still to come:
    // "1234567" becomes "1234,567" and then "1,234,567".
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, 1, ',');
    return digits;
}

std::string Fixed(Decimal number, int decimals, bool grouped = false) {
    // Must come before the scale is read for the split, because a carry can raise it: 999.996 with
    // two decimals becomes 1000.00.
    number.Round(number.scale + decimals);
    const std::string whole = PadWithZeros(number.Digits(0, number.scale), 1);
    const std::string fraction = decimals > 0 ? "." + number.Digits(number.scale, number.scale + decimals) : "";
    return number.sign() + (grouped ? Grouped(whole) : whole) + fraction;
}

std::string Scientific(Decimal number, int decimals, bool lowerCase, int exponentDigits) {
    // Rounds before taking the exponent: 9.996 with two decimals becomes 10 and so prints as
    // "1.00E+001", not "10.00E+000".
    number.Round(decimals + 1);
    const int exponent = number.digits.empty() ? 0 : number.scale - 1;
    number.Shift(-exponent);
    return Fixed(number, decimals) + (lowerCase ? "e" : "E") + (exponent < 0 ? "-" : "+") +
           PadWithZeros(std::to_string(std::abs(exponent)), exponentDigits);
}

std::string General(Decimal number, int precision, bool lowerCase) {
    number.Round(precision);
    // Small numbers stay plain down to 0.0001, whose scale is -3; 0.00001 prints as "1E-05".
    if (number.scale > precision || number.scale < -3) return Scientific(number, number.size() - 1, lowerCase, 2);
    return Fixed(number, std::max(number.size() - number.scale, 0));
}

std::string Apply(const Standard& format, Decimal number, int defaultPrecision) {
    const int decimals = format.precision.value_or(2);
    switch (format.letter) {
        case 'F': return Fixed(number, decimals);
        case 'N': return Fixed(number, decimals, true);
        // Moves the scale by two places instead of multiplying, so 0.256 gives exactly "25.60 %".
        case 'P': number.Shift(2); return Fixed(number, decimals, true) + " %";
        case 'E': return Scientific(number, format.precision.value_or(6), format.lowerCase, 3);
        case 'G':
        // An absent precision compares as less than 0, so both "G" and "G0" take the default.
        case 'R': return General(number, format.precision > 0 ? *format.precision : defaultPrecision, format.lowerCase);
        default: throw FormatException("The format specifier is not valid for this number.");
    }
}

/// One section of a pattern such as "#,0.0# coins": literal text around digit placeholders.
class Pattern {
public:
    // Each placeholder starts a new literal, and other text is added to the latest one. There is
    // thus always one literal more than there are placeholders.
    explicit Pattern(std::string_view section) {
        bool hasPoint = false;
        for (size_t i = 0; i < section.size(); ++i) {
            const char c = section[i];
            if (c == '0' || c == '#') {
                AddPlaceholder(c, hasPoint);
            } else if (c == '.') {
                hasPoint = true;
            } else if (c == ',') {
                _grouped = !hasPoint;
            } else if (c == '\\' && i + 1 < section.size()) {
                _literals.back() += section[++i];
            } else if (c == '\'' || c == '"') {
                while (++i < section.size() && section[i] != c) _literals.back() += section[i];
            } else {
                // An unquoted percent sign is printed and also multiplies the number by 100.
                if (c == '%') _shift += 2;
                _literals.back() += c;
            }
        }
    }

    Decimal Rounded(Decimal number) const {
        number.Shift(_shift);
        number.Round(number.scale + _maxDecimals);
        return number;
    }

    std::string Write(const Decimal& number) const {
        // Without a placeholder the section is plain text and the number does not appear.
        if (_literals.size() == 1) return _literals[0];
        std::string whole = PadWithZeros(number.Digits(0, number.scale), _minWhole);
        if (_grouped) whole = Grouped(whole);
        // Puts the literals between whole placeholders back, counting digits from the right.
        // "00-00" writes 1234 as "12-34" and 12345 as "123-45", since surplus digits go in front.
        for (int after = 1, inserted = 0; after < _wholePlaces; ++after) {
            const std::string& literal = _literals[_wholePlaces - after];
            whole.insert(std::max(static_cast<int>(whole.size()) - after - inserted, 0), literal);
            inserted += static_cast<int>(literal.size());
        }
        // Rounding has stripped trailing zeros, so the difference counts the decimals that matter;
        // the minimum adds zeros, as in "1.50" for "0.00".
        const int decimals = std::max(number.size() - number.scale, _minDecimals);
        const std::string fraction = decimals > 0 ? "." + number.Digits(number.scale, number.scale + decimals) : "";
        return _literals.front() + whole + fraction + _literals.back();
    }

private:
    void AddPlaceholder(char c, bool afterPoint) {
        if (afterPoint) {
            ++_maxDecimals;
            // A '0' also makes each '#' before it in the fraction mandatory; among whole places it
            // does so for those after it.
            if (c == '0') _minDecimals = _maxDecimals;
        } else {
            ++_wholePlaces;
            if (c == '0' || _minWhole > 0) ++_minWhole;
        }
        _literals.emplace_back();
    }

    /// The text before each placeholder, then the text after the last.
    std::vector<std::string> _literals{1};
    int _wholePlaces = 0;
    int _minWhole = 0;
    int _minDecimals = 0;
    int _maxDecimals = 0;
    int _shift = 0;
    bool _grouped = false;
};

// The sections serve positive numbers, negative numbers and zero.
std::string ApplyPattern(std::string_view format, const Decimal& number) {
    std::vector<std::string> sections = Split(format, ";");
    sections.resize(3);
    // A negative section brings its own sign, so "+0;-0;0" writes -5 as "-5" and no second minus
    // is added.
    const bool ownSign = number.negative && !sections[1].empty();
    const Pattern pattern(sections[ownSign ? 1 : 0]);
    const Decimal rounded = pattern.Rounded(number);
    // Decided after rounding: -0.4 in "0;(0)" rounds to zero and is written by the first section,
    // as there is no third.
    if (rounded.digits.empty()) return Pattern(sections[sections[2].empty() ? 0 : 2]).Write(rounded);
    return (ownSign ? "" : rounded.sign()) + pattern.Write(rounded);
}

std::string FormatWhole(bool negative, uint64_t magnitude, uint64_t bits, std::string_view format) {
    const auto standard = ReadStandard(format);
    if (!standard) return ApplyPattern(format, DecimalOfInteger(negative, magnitude));
    const int width = standard->precision.value_or(0);
    if (standard->letter == 'D') return (negative ? "-" : "") + PadWithZeros(std::to_string(magnitude), width);
    if (standard->letter == 'X') {
        // 64 bits need at most 16 hexadecimal digits, and `to_chars` adds no terminator.
        char buffer[16];
        const std::string hex(buffer, std::to_chars(buffer, std::end(buffer), bits, 16).ptr);
        return PadWithZeros(standard->lowerCase ? hex : ToUpper(hex), width);
    }
    return Apply(*standard, DecimalOfInteger(negative, magnitude), kIntegerDigits);
}

template <class Real>
std::string FormatReal(Real value, std::string_view format, int precision) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    const auto standard = ReadStandard(format);
    if (!standard) return ApplyPattern(format, DecimalOfReal(value, precision));
    // The shortest digits that read back never exceed `max_digits10`, so `General` does not cut
    // them.
    if (standard->letter == 'R')
        return General(DecimalOfReal(value, 0), std::numeric_limits<Real>::max_digits10, false);
    // A larger precision must be known before the digits are made: "G9" for a float asks for 9
    // digits, not 7.
    if (standard->letter == 'G') precision = std::max(precision, standard->precision.value_or(0));
    return Apply(*standard, DecimalOfReal(value, precision), precision);
}

}  // namespace

std::string FormatInteger(int64_t value, std::string_view format, int bits) {
    if (format.empty()) return std::to_string(value);
    const auto raw = static_cast<uint64_t>(value);
    // Negates in unsigned arithmetic, where the smallest value does not overflow. The mask cuts
    // the bits to the type's width, so an 8-bit -1 in "X" gives "FF"; `bits` must be from 1 to 64.
    return FormatWhole(value<0, value<0 ? 0 - raw : raw, raw & UINT64_MAX>>(64 - bits), format);
}

std::string FormatUnsigned(uint64_t value, std::string_view format) {
    return format.empty() ? std::to_string(value) : FormatWhole(false, value, value, format);
}

std::string FormatFloat(float value, std::string_view format) { return FormatReal(value, format, 7); }

std::string FormatDouble(double value, std::string_view format) { return FormatReal(value, format, 15); }

}  // namespace Base
