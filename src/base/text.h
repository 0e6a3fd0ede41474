#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.h"

// Operations on UTF-8 text. None depends on the process locale, and none fails on malformed bytes.
namespace Base {

/// Reads the code point at `position` and steps past it. A malformed byte reads as U+FFFD; surrogates are accepted.
char32_t NextCodePoint(std::string_view text, size_t& position);
void AppendCodePoint(std::string& text, char32_t codePoint);
/// The position of the first byte that is not part of a UTF-8 character, or `npos`. A surrogate is half of a UTF-16
/// pair, which UTF-8 never encodes.
size_t FindNonUtf8(std::string_view text);
std::u32string ToCodePoints(std::string_view text);
std::string FromCodePoints(std::u32string_view codePoints);

bool IsWhiteSpace(char32_t codePoint);
bool IsControl(char32_t codePoint);
/// A decimal digit of any script.
bool IsDigit(char32_t codePoint);
bool IsLetter(char32_t codePoint);
bool IsUpper(char32_t codePoint);
/// A mark that is drawn on the character before it, taking no room of its own.
bool IsStackedMark(char32_t codePoint);
/// What a regular expression's word takes: letters, combining marks that take no space of their own, decimal digits
/// and connector punctuation such as "_".
bool IsWordCharacter(char32_t codePoint);
inline bool IsLetterOrDigit(char32_t codePoint) { return IsLetter(codePoint) || IsDigit(codePoint); }

/// True for an empty text and for one of white space only.
bool IsBlank(std::string_view text);
inline bool IsNullOrEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }

/// Without Unicode white space at the ends.
std::string Trim(std::string_view text);
std::string TrimStart(std::string_view text);
std::string TrimEnd(std::string_view text);
/// Without any of the ASCII `characters` at the ends.
std::string Trim(std::string_view text, std::string_view characters);
std::string TrimStart(std::string_view text, std::string_view characters);
std::string TrimEnd(std::string_view text, std::string_view characters);

std::string ToLower(std::string_view text);
std::string ToUpper(std::string_view text);
bool EqualsIgnoreCase(std::string_view left, std::string_view right);
/// Orders texts as a reader does, in no particular language: by letters first, whatever their case and accents (with
/// spaces, then punctuation, then symbols before digits, and digits before letters; a letter with a stroke, such as ø,
/// or a ligature, such as æ, is read as the letters it is written from), then by accents, then lower case before upper.
/// Texts that differ only in how their characters are composed, or in characters that are not seen, such as a soft
/// hyphen, are equal. Negative, zero or positive.
int CompareInvariant(std::string_view left, std::string_view right);
bool ContainsIgnoreCase(std::string_view text, std::string_view part);
inline bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

/// Replaces every occurrence, from the left. Throws `ArgumentException` if `what` is empty.
std::string Replace(std::string_view text, std::string_view what, std::string_view replacement);

enum class SplitOptions { None, RemoveEmptyEntries };
/// Cuts at every occurrence of the literal separator; an empty separator cuts nowhere.
std::vector<std::string> Split(std::string_view text, std::string_view separator,
                               SplitOptions options = SplitOptions::None);

/// The text forms of the items with the separator between neighbours.
template <class Range>
std::string Join(std::string_view separator, const Range& items) {
    std::string text;
    std::string_view between;
    for (const auto& item : items) {
        text += between;
        text += ToText(item);
        between = separator;
    }
    return text;
}

/// The 32-bit FNV-1a hash of the bytes: the same in every run and on every processor.
constexpr uint32_t StableHash(std::string_view text) {
    uint32_t hash = 2166136261u;
    for (const char byte : text) hash = (hash ^ static_cast<uint8_t>(byte)) * 16777619u;
    return hash;
}

}  // namespace Base
