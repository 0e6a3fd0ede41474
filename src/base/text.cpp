#include "base/text.h"

#include <utf8proc.h>

#include <algorithm>
#include <compare>
#include <cstdlib>
#include <functional>

#include "base/errors.h"

namespace Base {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kLastCodePoint = 0x10FFFF;

utf8proc_category_t CategoryOf(char32_t codePoint) { return utf8proc_category(static_cast<int32_t>(codePoint)); }

int SequenceLength(uint8_t lead) {
    if (lead >= 0xF8 || lead < 0xC0) return 0;
    if (lead >= 0xF0) return 4;
    return lead >= 0xE0 ? 3 : 2;
}

// Unmapped and malformed bytes are copied, so that a text never loses data by a change of case.
std::string MapCase(std::string_view text, int32_t (*map)(int32_t)) {
    std::string mapped;
    mapped.reserve(text.size());
    for (size_t position = 0; position < text.size();) {
        const size_t start = position;
        const char32_t original = NextCodePoint(text, position);
        const auto changed = static_cast<char32_t>(map(static_cast<int32_t>(original)));
        if (changed == original) {
            mapped += text.substr(start, position - start);
        } else {
            AppendCodePoint(mapped, changed);
        }
    }
    return mapped;
}

}  // namespace

// Malformed bytes read as U+FFFD, so one that is not spelt out in the text was not a character.
size_t FindNonUtf8(std::string_view text) {
    constexpr std::string_view kReplacement = "\uFFFD";
    for (size_t position = 0; position < text.size();) {
        const size_t start = position;
        if (static_cast<uint8_t>(text[position]) < 0x80) {
            ++position;
            continue;
        }
        const char32_t character = Base::NextCodePoint(text, position);
        if ((character == U'\uFFFD' && text.substr(start, position - start) != kReplacement) ||
            (character >= 0xD800 && character <= 0xDFFF))
            return start;
    }
    return std::string_view::npos;
}

char32_t NextCodePoint(std::string_view text, size_t& position) {
    const auto lead = static_cast<uint8_t>(text.at(position++));
    if (lead < 0x80) return lead;
    const int length = SequenceLength(lead);
    if (length == 0 || position + length - 1 > text.size()) return kReplacement;

    char32_t codePoint = lead & (0x7F >> length);
    for (int i = 0; i < length - 1; ++i) {
        const auto byte = static_cast<uint8_t>(text[position + i]);
        if ((byte & 0xC0) != 0x80) return kReplacement;
        codePoint = codePoint << 6 | (byte & 0x3F);
    }
    constexpr char32_t kSmallestOfLength[] = {0, 0, 0x80, 0x800, 0x10000};
    if (codePoint < kSmallestOfLength[length] || codePoint > kLastCodePoint) return kReplacement;
    position += length - 1;
    return codePoint;
}

void AppendCodePoint(std::string& text, char32_t codePoint) {
    utf8proc_uint8_t bytes[4];
    const auto length =
        utf8proc_encode_char(static_cast<int32_t>(codePoint > kLastCodePoint ? kReplacement : codePoint), bytes);
    text.append(bytes, bytes + length);
}

std::u32string ToCodePoints(std::string_view text) {
    std::u32string codePoints;
    for (size_t position = 0; position < text.size();) codePoints += NextCodePoint(text, position);
    return codePoints;
}

std::string FromCodePoints(std::u32string_view codePoints) {
    std::string text;
    for (const char32_t codePoint : codePoints) AppendCodePoint(text, codePoint);
    return text;
}

bool IsWhiteSpace(char32_t codePoint) {
    if (codePoint < 0x80) return codePoint == ' ' || (codePoint >= '\t' && codePoint <= '\r');
    const auto category = CategoryOf(codePoint);
    return codePoint == 0x85 || (category >= UTF8PROC_CATEGORY_ZS && category <= UTF8PROC_CATEGORY_ZP);
}

bool IsControl(char32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F); }

bool IsDigit(char32_t codePoint) { return CategoryOf(codePoint) == UTF8PROC_CATEGORY_ND; }

bool IsLetter(char32_t codePoint) {
    const auto category = CategoryOf(codePoint);
    return category >= UTF8PROC_CATEGORY_LU && category <= UTF8PROC_CATEGORY_LO;
}

bool IsUpper(char32_t codePoint) { return CategoryOf(codePoint) == UTF8PROC_CATEGORY_LU; }

bool IsStackedMark(char32_t codePoint) {
    const auto category = CategoryOf(codePoint);
    return category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_ME;
}

bool IsWordCharacter(char32_t codePoint) {
    const auto category = CategoryOf(codePoint);
    return IsLetter(codePoint) || category == UTF8PROC_CATEGORY_MN || category == UTF8PROC_CATEGORY_ND ||
           category == UTF8PROC_CATEGORY_PC;
}

bool IsBlank(std::string_view text) { return TrimStart(text).empty(); }

std::string Trim(std::string_view text) { return TrimEnd(TrimStart(text)); }

std::string TrimStart(std::string_view text) {
    for (size_t position = 0; position < text.size();) {
        const size_t start = position;
        if (!IsWhiteSpace(NextCodePoint(text, position))) return std::string(text.substr(start));
    }
    return {};
}

std::string TrimEnd(std::string_view text) {
    size_t end = 0;
    for (size_t position = 0; position < text.size();) {
        if (!IsWhiteSpace(NextCodePoint(text, position))) end = position;
    }
    return std::string(text.substr(0, end));
}

std::string Trim(std::string_view text, std::string_view characters) {
    return TrimEnd(TrimStart(text, characters), characters);
}

std::string TrimStart(std::string_view text, std::string_view characters) {
    const size_t start = text.find_first_not_of(characters);
    return start == std::string_view::npos ? std::string() : std::string(text.substr(start));
}

std::string TrimEnd(std::string_view text, std::string_view characters) {
    return std::string(text.substr(0, text.find_last_not_of(characters) + 1));
}

std::string ToLower(std::string_view text) { return MapCase(text, utf8proc_tolower); }

std::string ToUpper(std::string_view text) {
    // The sharp s stays: its capital form is missing from most fonts.
    return MapCase(text, [](int32_t codePoint) { return codePoint == 0xDF ? codePoint : utf8proc_toupper(codePoint); });
}

namespace {

/// The code points of `text` mapped by utf8proc with `options`; text that is not UTF-8 is taken as it is.
std::u32string Mapped(std::string_view text, int options) {
    utf8proc_uint8_t* mapped = nullptr;
    const utf8proc_ssize_t length =
        utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()), static_cast<utf8proc_ssize_t>(text.size()),
                     &mapped, static_cast<utf8proc_option_t>(options));
    if (length < 0) return ToCodePoints(text);
    std::u32string codePoints = ToCodePoints(std::string_view(reinterpret_cast<const char*>(mapped), length));
    std::free(mapped);
    return codePoints;
}

/// Spaces, punctuation and symbols, then digits, then letters and everything else, each group by code point.
std::pair<int, char32_t> LetterWeight(char32_t codePoint) {
    const utf8proc_category_t category = CategoryOf(codePoint);
    if (category >= UTF8PROC_CATEGORY_PC && category <= UTF8PROC_CATEGORY_ZP) return {0, codePoint};
    if (category == UTF8PROC_CATEGORY_ND) return {1, codePoint};
    return {2, codePoint};
}

std::pair<int, char32_t> CaseWeight(char32_t codePoint) { return {IsUpper(codePoint) ? 1 : 0, codePoint}; }

template <class Weight>
int CompareBy(const std::u32string& left, const std::u32string& right, Weight weight) {
    const auto order =
        std::lexicographical_compare_three_way(left.begin(), left.end(), right.begin(), right.end(),
                                               [&](char32_t a, char32_t b) { return weight(a) <=> weight(b); });
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

}  // namespace

int CompareInvariant(std::string_view left, std::string_view right) {
    constexpr int Letters = UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT | UTF8PROC_CASEFOLD | UTF8PROC_STRIPMARK;
    if (const int order = CompareBy(Mapped(left, Letters), Mapped(right, Letters), LetterWeight)) return order;
    constexpr int Accents = UTF8PROC_DECOMPOSE | UTF8PROC_CASEFOLD;
    if (const int order = CompareBy(Mapped(left, Accents), Mapped(right, Accents), std::identity())) return order;
    return CompareBy(Mapped(left, UTF8PROC_DECOMPOSE), Mapped(right, UTF8PROC_DECOMPOSE), CaseWeight);
}

bool EqualsIgnoreCase(std::string_view left, std::string_view right) { return ToUpper(left) == ToUpper(right); }

bool ContainsIgnoreCase(std::string_view text, std::string_view part) { return Contains(ToUpper(text), ToUpper(part)); }

std::string Replace(std::string_view text, std::string_view what, std::string_view replacement) {
    if (what.empty()) throw ArgumentException("The text to replace cannot be empty.", "what");
    return Join(replacement, Split(text, what));
}

std::vector<std::string> Split(std::string_view text, std::string_view separator, SplitOptions options) {
    std::vector<std::string> pieces;
    while (true) {
        const size_t cut = separator.empty() ? std::string_view::npos : text.find(separator);
        const std::string_view piece = text.substr(0, cut);
        if (!piece.empty() || options == SplitOptions::None) pieces.emplace_back(piece);
        if (cut == std::string_view::npos) return pieces;
        text.remove_prefix(cut + separator.size());
    }
}

}  // namespace Base
