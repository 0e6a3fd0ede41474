#include "base/text.h"

#include <utf8proc.h>

#include <algorithm>
#include <compare>
#include <cstdlib>
#include <functional>
#include <tuple>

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

/// ASCII's spaces, punctuation and symbols in a reader's order, which is not that of their codes.
constexpr std::string_view kAsciiMarks = " _-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$";

uint32_t AsciiMarkRank(char mark) { return 2 * static_cast<uint32_t>(kAsciiMarks.find(mark) + 1); }

/// White space; then punctuation, other marks and symbols among the ASCII ones in their order (punctuation before
/// symbols, currency last); then digits; then letters and everything else, each by code point. Dotless i and eng are
/// letters of their own, right after i and n.
std::tuple<int, uint32_t, char32_t> LetterWeight(char32_t codePoint) {
    if (IsWhiteSpace(codePoint)) return {0, 0, codePoint};
    if (codePoint < 0x80 && kAsciiMarks.find(static_cast<char>(codePoint)) != std::string_view::npos) {
        return {0, AsciiMarkRank(static_cast<char>(codePoint)), 0};
    }
    const utf8proc_category_t category = CategoryOf(codePoint);
    if (category >= UTF8PROC_CATEGORY_PC && category <= UTF8PROC_CATEGORY_PO) {
        return {0, AsciiMarkRank('`') - 1, codePoint};
    }
    if (category == UTF8PROC_CATEGORY_SC) return {0, AsciiMarkRank('$') + 1, codePoint};
    if (category >= UTF8PROC_CATEGORY_SM && category <= UTF8PROC_CATEGORY_ZP) {
        return {0, AsciiMarkRank('$') - 1, codePoint};
    }
    if (category == UTF8PROC_CATEGORY_ND) return {1, 0, codePoint};
    if (codePoint == 0x131) return {2, 2 * uint32_t('i') + 1, 0};
    if (codePoint == 0x14B) return {2, 2 * uint32_t('n') + 1, 0};
    return {2, 2 * static_cast<uint32_t>(codePoint), 0};
}

/// Letters that no decomposition takes apart, as the letters they are read as: their difference is one of accents.
std::u32string AsWrittenLetters(const std::u32string& codePoints) {
    std::u32string letters;
    letters.reserve(codePoints.size());
    for (const char32_t codePoint : codePoints) {
        switch (codePoint) {
            case 0xE6: letters += U"ae"; break;   // ae ligature
            case 0x153: letters += U"oe"; break;  // oe ligature
            case 0xF8: letters += U'o'; break;    // o with stroke
            case 0x142: letters += U'l'; break;   // l with stroke
            case 0x111:                           // d with stroke
            case 0xF0: letters += U'd'; break;    // eth
            case 0x127: letters += U'h'; break;   // h with stroke
            case 0x167: letters += U't'; break;   // t with stroke
            default: letters += codePoint;
        }
    }
    return letters;
}

/// The place of each of the combining diacritical marks, U+0300 to U+036F, in a reader's order of accents, which is not
/// that of their codes (an acute before a grave, a circumflex before a diaeresis); zero for one not seen at all.
constexpr uint8_t kMarkRanks[0x70] = {
    7,  5,  10, 17, 22, 77, 9,  18, 14,  78,  12,  16,  11,  23,  24,  79,  80,  81,  25,  2,   4,  26, 42,
    43, 44, 45, 27, 82, 46, 47, 48, 49,  50,  83,  84,  85,  86,  87,  88,  20,  21,  51,  52,  53, 54, 89,
    90, 55, 91, 92, 1,  56, 93, 76, 74,  75,  19,  94,  57,  58,  59,  28,  29,  30,  8,   6,   13, 3,  15,
    95, 31, 60, 61, 62, 32, 33, 34, 63,  64,  0,   35,  36,  37,  65,  66,  67,  68,  38,  96,  69, 70, 39,
    71, 40, 41, 72, 97, 98, 73, 99, 102, 104, 106, 109, 100, 101, 103, 105, 107, 108, 110, 111,
};

/// Letters before accents, and accents in their order, those of the table first.
std::tuple<int, uint32_t> AccentWeight(char32_t codePoint) {
    if (codePoint >= 0x300 && codePoint < 0x370) return {1, kMarkRanks[codePoint - 0x300]};
    if (IsStackedMark(codePoint) || CategoryOf(codePoint) == UTF8PROC_CATEGORY_MC) return {1, codePoint};
    return {0, codePoint};
}

std::pair<int, char32_t> CaseWeight(char32_t codePoint) { return {IsUpper(codePoint) ? 1 : 0, codePoint}; }

template <class Weight>
int CompareBy(const std::u32string& left, const std::u32string& right, Weight weight) {
    const auto order =
        std::lexicographical_compare_three_way(left.begin(), left.end(), right.begin(), right.end(),
                                               [&](char32_t a, char32_t b) { return weight(a) <=> weight(b); });
    return std::is_lt(order) ? -1 : std::is_gt(order) ? 1 : 0;
}

}  // namespace

int CompareInvariant(std::string_view left, std::string_view right) {
    // Characters that are not to be seen, such as a soft hyphen, count for nothing.
    constexpr int Letters =
        UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT | UTF8PROC_CASEFOLD | UTF8PROC_STRIPMARK | UTF8PROC_IGNORE;
    if (const int order = CompareBy(AsWrittenLetters(Mapped(left, Letters)), AsWrittenLetters(Mapped(right, Letters)),
                                    LetterWeight)) {
        return order;
    }
    constexpr int Accents = UTF8PROC_DECOMPOSE | UTF8PROC_CASEFOLD | UTF8PROC_IGNORE;
    if (const int order = CompareBy(Mapped(left, Accents), Mapped(right, Accents), AccentWeight)) return order;
    constexpr int Cases = UTF8PROC_DECOMPOSE | UTF8PROC_IGNORE;
    return CompareBy(Mapped(left, Cases), Mapped(right, Cases), CaseWeight);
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
