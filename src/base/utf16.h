#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The UTF-16 view of UTF-8 text, for the few lengths, orders and hashes that count 16-bit units.
namespace Base {

int Utf16Length(std::string_view text);
std::u16string ToUtf16(std::string_view text);
/// A lone surrogate becomes three bytes, so that a cut through a pair survives the way back.
std::string FromUtf16(std::u16string_view units);

/// Negative, zero or positive, comparing unit by unit.
int CompareOrdinal(std::string_view left, std::string_view right);

/// Orders texts by `CompareOrdinal`.
struct OrdinalLess {
    using is_transparent = void;
    bool operator()(std::string_view left, std::string_view right) const { return CompareOrdinal(left, right) < 0; }
};

/// A fixed hash of the units before the first zero, for values that must stay the same between runs and versions.
int32_t Utf16Hash(std::string_view text);

}  // namespace Base
