/*
 * Holds the text rules of the dialect: which members take part, how strings are escaped and
 * unescaped, and how real numbers are parsed. ASCII escaping works on UTF-16 units, while the
 * lighter form for quotes works on bytes and leaves UTF-8 sequences whole. Real numbers are built
 * by hand from a whole part, a fraction and a power of ten, and the public parsers clamp the
 * result to the finite range.
 */
#include "foundation/json/extensions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "base/errors.h"
#include "base/format.h"
#include "base/utf16.h"

namespace Qev::JSON {
namespace {

// Each character of the first text is written as a backslash and its counterpart in the second.
constexpr std::u16string_view kEscaped = u"\b\t\n\f\r\"/\\";
// The two texts are matched by index, so their order must stay the same: the line feed and the
// letter n both stand at index 2.
constexpr std::u16string_view kEscapeLetters = u"btnfr\"/\\";

char16_t HexUnit(std::u16string_view digits) {
    const std::string text = Base::FromUtf16(digits);
    uint16_t unit = 0;
    const char* end = std::from_chars(text.data(), text.data() + text.size(), unit, 16).ptr;
    // Parsing stops at the first character that is no hexadecimal digit, so an end before the last
    // one shows a bad digit. The length check catches a text that ends too soon.
    if (digits.size() != 4 || end != text.data() + text.size()) {
        throw Base::FormatException("A \\u escape needs four hexadecimal digits.");
    }
    return unit;
}

/// A backslash, "u" and the unit in four upper-case hexadecimal digits, which every reader of JSON reads.
std::string UnitEscape(char16_t unit) { return "\\u" + Base::FormatUnsigned(unit, "X4"); }

bool StartsWithDigit(std::string_view text) { return !text.empty() && text[0] >= '0' && text[0] <= '9'; }

int TakeDigit(std::string_view& text) {
    const int digit = text[0] - '0';
    text.remove_prefix(1);
    return digit;
}

// Takes the digits after the point off the text and gives their value below one. For "25" it
// gathers 25 with a count of 2 and returns 25 / 100 = 0.25.
template <class Real>
Real TakeFraction(std::string_view& text) {
    constexpr int kExactPowers = 18;
    int64_t digits = 0;
    int count = 0;
    for (bool fits = true; StartsWithDigit(text);) {
        const int digit = TakeDigit(text);
        // Once a digit would overflow the integer, it and all later ones are taken off the text
        // but not counted, so they change neither the digits nor the divisor.
        fits = fits && digits <= (INT64_MAX - digit) / 10;
        if (!fits) continue;
        digits = digits * 10 + digit;
        ++count;
    }
    auto fraction = static_cast<Real>(digits);
    int64_t divisor = 1;
    for (int i = 0; i < count; ++i) {
        // Up to 17 digits are divided once by an integer power of ten, and longer fractions by ten
        // at each step. The two ways round differently, so moving the limit can change the last
        // bit of a result.
        if (count < kExactPowers) {
            divisor *= 10;
        } else {
            fraction /= 10;
        }
    }
    return fraction / static_cast<Real>(divisor);
}

/// Ten to the power of the digits in the text, or nothing if that is beyond the type.
template <class Real>
std::optional<Real> PowerOfTen(std::string_view exponentText) {
    int exponent = 0;
    for (const char c : exponentText) {
        if (c >= '0' && c <= '9') exponent = exponent * 10 + (c - '0');
        // Checked after each character, so that a long exponent ends here before it can overflow
        // the int.
        if (exponent > std::numeric_limits<Real>::max_exponent10) return std::nullopt;
    }
    const std::string literal = "1e" + std::to_string(exponent);
    Real power = 1;
    std::from_chars(literal.data(), literal.data() + literal.size(), power);
    return power;
}

// Reads "-12.5e2" as follows: the sign is set aside, the whole part gives 12, the fraction makes
// it 12.5, the sign is put back, and the exponent multiplies by 100 to give -1250.
template <class Real>
std::optional<Real> ParseReal(std::string_view text) {
    const bool negative = text.starts_with('-');
    if (!negative && !StartsWithDigit(text)) return std::nullopt;
    text.remove_prefix(negative ? 1 : 0);

    Real value = 0;
    while (StartsWithDigit(text)) value = value * 10 + static_cast<Real>(TakeDigit(text));
    if (text.starts_with('.')) {
        text.remove_prefix(1);
        value += TakeFraction<Real>(text);
        // After a fraction, a blank or control character ends the number, and what follows it is
        // ignored.
        if (!text.empty() && static_cast<uint8_t>(text[0]) <= ' ') text = {};
    }
    if (negative) value = -value;
    if (text.empty()) return value;

    const auto power = text[0] == 'e' || text[0] == 'E' ? PowerOfTen<Real>(text) : std::nullopt;
    if (!power) return std::nullopt;
    // The leading sign is already gone, so a minus found here belongs to the exponent. The power
    // was read without its sign, and 5e-3 becomes 5 / 1000.
    return text.find('-') == std::string_view::npos ? value * *power : value / *power;
}

}  // namespace

bool JSONExtensions::CanBeSerialized(const Base::Member& member) {
    return member.isPublic() && !member.Has(Base::NonSerialized) && (member.isStored() || member.canWrite());
}

std::string JSONExtensions::EscapeASCII(std::string_view text) {
    std::string escaped;
    for (const char16_t unit : Base::ToUtf16(text)) {
        if (const size_t known = kEscaped.find(unit); known != std::u16string_view::npos) {
            escaped += {'\\', static_cast<char>(kEscapeLetters[known])};
        } else if (unit < 0x20 || unit > 127) {
            escaped += UnitEscape(unit);
        } else {
            escaped += static_cast<char>(unit);
        }
    }
    return escaped;
}

std::string JSONExtensions::EscapeDoubleQuotes(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        if (IsControl(c)) {
            escaped += UnitEscape(static_cast<uint8_t>(c));
            continue;
        }
        // A slash is left alone here, unlike in EscapeASCII.
        if (c == '"' || c == '\\') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

std::string JSONExtensions::UnescapeASCII(std::string_view text) {
    const std::u16string units = Base::ToUtf16(text);
    std::u16string plain;
    for (size_t i = 0; i < units.size(); ++i) {
        if (units[i] != u'\\') {
            plain += units[i];
        } else if (++i == units.size()) {
            throw Base::FormatException("The text ends inside an escape.");
        } else if (units[i] == u'u') {
            // If fewer than four characters are left, the shorter piece makes HexUnit throw. The
            // index then moves to the last digit, and the loop steps past it.
            plain += HexUnit(std::u16string_view(units).substr(i + 1, 4));
            i += 4;
        } else {
            const size_t known = kEscapeLetters.find(units[i]);
            // A letter without a meaning of its own stands for itself, so \q gives q.
            plain += known == std::u16string_view::npos ? units[i] : kEscaped[known];
        }
    }
    return Base::FromUtf16(plain);
}

bool JSONExtensions::TryParseAs(std::string_view text, float& result) {
    // Many digits add up past the largest float, and an infinity would reach whatever counts with it.
    constexpr float kLargest = std::numeric_limits<float>::max();
    const auto parsed = ParseReal<float>(text);
    // A failed parse gives 0, and an infinite sum becomes the largest finite value with its sign.
    // An exponent beyond the type has already failed, so 1e39 is not clamped to a float but
    // refused.
    result = std::clamp(parsed.value_or(0), -kLargest, kLargest);
    return parsed.has_value();
}

bool JSONExtensions::TryParseAs(std::string_view text, double& result) {
    constexpr double kLargest = std::numeric_limits<double>::max();
    const auto parsed = ParseReal<double>(text);
    result = std::clamp(parsed.value_or(0), -kLargest, kLargest);
    return parsed.has_value();
}

}  // namespace Qev::JSON
