/*
 * Implements text operations whose positions and lengths count UTF-16 units, though texts come and
 * go as byte strings. Searching, cutting and joining convert to units first, and what they cut or
 * join is converted back. Where a text is optional, a missing one has a defined result instead of
 * an error. The parsers come in pairs, one returning the value and one reporting success and
 * filling a holder.
 */
#include "core/mirto/strings.h"

#include <cmath>

#include "base/numeric.h"
#include "base/utf16.h"

namespace Vyx::Mirto::Core::Types {
namespace {

/// The checked number of units of a range that starts at `start`.
size_t RangeLength(const std::u16string& units, int start, std::optional<int> length) {
    const int64_t rest = std::ssize(units) - start;
    if (start < 0 || rest < 0) throw Base::ArgumentOutOfRangeException("start");
    // A start at the very end is valid and leaves nothing: with four units, start 4 gives length
    // 0, while start 1 with length 4 throws because only 3 remain.
    if (length && (*length < 0 || *length > rest)) throw Base::ArgumentOutOfRangeException("length");
    return length ? *length : rest;
}

// Picks "F1" for finite whole numbers other than zero: 3.0 leaves remainder 0 by 3, but 2.5 leaves
// 0.5 by 2. Below one the divisor is zero and the remainder NaN, which equals nothing, so 0 and
// 0.5 both get the empty format.
std::string_view FormatFor(double value) {
    const double magnitude = std::abs(value);
    return std::fmod(magnitude, std::trunc(magnitude)) == 0 ? "F1" : "";
}

template <class T>
bool TryParseInto(MirtoString::OptionalText text, RefObject<T>& holder) {
    const std::optional<T> parsed = text ? Base::TryParse<T>(*text) : std::nullopt;
    // The holder is overwritten on failure too, so a caller's earlier value does not survive a
    // failed parse.
    holder.Value = parsed.value_or(T{});
    return parsed.has_value();
}

}  // namespace

int MirtoString::GetLength(std::string_view text) { return Base::Utf16Length(text); }

int MirtoString::CompareTo(OptionalText a, OptionalText b) {
    // A missing text sorts before a present one, even an empty one, and two missing texts are
    // equal.
    return a && b ? Base::CompareOrdinal(*a, *b) : a.has_value() - b.has_value();
}

int MirtoString::IndexOf(std::string_view target, std::string_view value) {
    const size_t position = ToArray(target).find(ToArray(value));
    return position == std::u16string::npos ? -1 : static_cast<int>(position);
}

std::string MirtoString::Substring(std::string_view target, int start, std::optional<int> lenght) {
    const std::u16string units = ToArray(target);
    // The range check runs as an argument, before `substr` itself, so a bad start raises the
    // exception from `RangeLength`.
    return Base::FromUtf16(units.substr(start, RangeLength(units, start, lenght)));
}

std::string MirtoString::Remove(std::string_view target, int start, std::optional<int> count) {
    std::u16string units = ToArray(target);
    return Base::FromUtf16(units.erase(start, RangeLength(units, start, count)));
}

std::string MirtoString::Concat(OptionalText target, OptionalText value) {
    // Going through the units joins the halves of a pair that a cut has parted.
    return Base::FromUtf16(ToArray(target.value_or("")) + ToArray(value.value_or("")));
}

std::string MirtoString::Replace(std::string_view target, std::string_view what, OptionalText replacement) {
    return Base::Replace(target, what, replacement.value_or(""));
}

std::u16string MirtoString::ToArray(std::string_view target) { return Base::ToUtf16(target); }

std::vector<std::string> MirtoString::Split(std::string_view value, std::string_view separator,
                                            bool removeEmptyEntries) {
    return Base::Split(value, separator,
                       removeEmptyEntries ? Base::SplitOptions::RemoveEmptyEntries : Base::SplitOptions::None);
}

std::string MirtoString::ValueOf(float value) { return Base::FormatFloat(value, FormatFor(value)); }

std::string MirtoString::ValueOf(double value) { return Base::FormatDouble(value, FormatFor(value)); }

#define DEFINE_PARSERS(Name, T)                                                              \
    T PrimitivesParse::Parse##Name(std::string_view value) { return Base::Parse<T>(value); } \
    bool PrimitivesParse::TryParse##Name(OptionalText value, RefObject<T>& outValue) {       \
        return TryParseInto(value, outValue);                                                \
    }

DEFINE_PARSERS(Byte, uint8_t)
DEFINE_PARSERS(Short, int16_t)
DEFINE_PARSERS(Int, int32_t)
DEFINE_PARSERS(Long, int64_t)
DEFINE_PARSERS(Float, float)
DEFINE_PARSERS(Double, double)
DEFINE_PARSERS(Bool, bool)

char16_t PrimitivesParse::ParseCharacter(std::string_view value) {
    RefObject<char16_t> unit;
    if (!TryParseCharacter(value, unit)) throw Base::FormatException("The text must be exactly one character long.");
    return unit.Value;
}

// Succeeds for exactly one UTF-16 unit. A character stored as a surrogate pair has two units and
// fails, as does a missing text, which counts as empty; the holder then gets the null character.
bool PrimitivesParse::TryParseCharacter(OptionalText value, RefObject<char16_t>& outValue) {
    const std::u16string units = Base::ToUtf16(value.value_or(""));
    outValue.Value = units.size() == 1 ? units[0] : u'\0';
    return units.size() == 1;
}

}  // namespace Vyx::Mirto::Core::Types
