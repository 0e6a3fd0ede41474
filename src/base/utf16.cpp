/*
 * Walks UTF-8 text one code point at a time to count, convert, compare and hash it as UTF-16
 * units. The hash and the harder comparisons go through a full conversion, while the length and
 * most of the ordering work on the bytes alone. No state is kept between calls.
 */
#include "base/utf16.h"

#include <algorithm>
#include <bit>

#include "base/text.h"

namespace Base {
namespace {

constexpr char32_t kHighSurrogates = 0xD800;
constexpr char32_t kLowSurrogates = 0xDC00;
constexpr char32_t kFirstPaired = 0x10000;

bool IsIn(char32_t surrogates, char32_t unit) { return (unit & 0xFC00) == surrogates; }

}  // namespace

int Utf16Length(std::string_view text) {
    int units = 0;
    for (size_t position = 0; position < text.size();) units += NextCodePoint(text, position) < kFirstPaired ? 1 : 2;
    return units;
}

std::u16string ToUtf16(std::string_view text) {
    std::u16string units;
    // Enough for valid UTF-8: one to three bytes give one unit, four bytes give two.
    units.reserve(text.size());
    for (size_t position = 0; position < text.size();) {
        const char32_t codePoint = NextCodePoint(text, position);
        if (codePoint < kFirstPaired) {
            units += static_cast<char16_t>(codePoint);
        } else {
            // U+1F600 gives 0xD800 + 0x3D = 0xD83D, then 0xDC00 + 0x200 = 0xDE00. The low half
            // needs no subtraction, as 0x10000 has no bits in the lower ten.
            units += static_cast<char16_t>(kHighSurrogates + ((codePoint - kFirstPaired) >> 10));
            units += static_cast<char16_t>(kLowSurrogates + (codePoint & 0x3FF));
        }
    }
    return units;
}

std::string FromUtf16(std::u16string_view units) {
    std::string text;
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t codePoint = units[i];
        // Only a high unit directly followed by a low one is joined; any other surrogate is passed
        // on as it is.
        if (IsIn(kHighSurrogates, codePoint) && i + 1 < units.size() && IsIn(kLowSurrogates, units[i + 1])) {
            codePoint = kFirstPaired + ((codePoint - kHighSurrogates) << 10) + (units[++i] - kLowSurrogates);
        }
        AppendCodePoint(text, codePoint);
    }
    return text;
}

int CompareOrdinal(std::string_view left, std::string_view right) {
    const auto [leftAt, rightAt] = std::mismatch(left.begin(), left.end(), right.begin(), right.end());
    // When one text is a prefix of the other, the shorter comes first; equal texts give 0.
    if (leftAt == left.end() || rightAt == right.end()) return (leftAt != left.end()) - (rightAt != right.end());

    // Bytes order like units until surrogates or the characters above them take part.
    const auto leftByte = static_cast<uint8_t>(*leftAt);
    const auto rightByte = static_cast<uint8_t>(*rightAt);
    // With both bytes from 0xED up the orders can differ: U+FF5E starts with 0xEF and U+1F600 with
    // 0xF0, but as units 0xFF5E is above 0xD83D.
    if (leftByte < 0xED || rightByte < 0xED) return leftByte - rightByte;
    return ToUtf16(left).compare(ToUtf16(right));
}

int32_t Utf16Hash(std::string_view text) {
    uint32_t lanes[] = {5381, 5381};
    size_t index = 0;
    for (const char16_t unit : ToUtf16(text)) {
        if (unit == 0) break;
        uint32_t& lane = lanes[index++ % 2];
        // Units at even positions feed the first lane, odd ones the second; unsigned arithmetic
        // makes the overflow wrap.
        lane = lane * 33 ^ unit;
    }
    return std::bit_cast<int32_t>(lanes[0] + lanes[1] * 1566083941u);
}

}  // namespace Base
