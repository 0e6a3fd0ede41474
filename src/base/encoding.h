#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Conversions between bytes and their text forms.
namespace Base {

inline std::span<const uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}
inline std::string_view AsText(std::span<const uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

/// Two lower-case digits a byte.
std::string ToHex(std::span<const uint8_t> bytes);

std::string ToBase64(std::span<const uint8_t> bytes);
/// Skips white space; throws `FormatException` for any other stray character or wrong padding.
std::vector<uint8_t> FromBase64(std::string_view text);

/// A new random identifier, as lower-case hexadecimal groups of 8-4-4-4-12 digits.
std::string NewGuid();

}  // namespace Base
