#include "base/encoding.h"

#include <array>
#include <random>

#include "base/errors.h"
#include "base/text.h"

namespace Base {
namespace {

constexpr std::string_view kBase64Digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

std::string ToHex(std::span<const uint8_t> bytes) {
    std::string text;
    for (const uint8_t byte : bytes) text += ToText(byte, "x2");
    return text;
}

std::string ToBase64(std::span<const uint8_t> bytes) {
    std::string text;
    uint32_t pending = 0;
    int pendingBits = 0;
    for (const uint8_t byte : bytes) {
        pending = pending << 8 | byte;
        for (pendingBits += 8; pendingBits >= 6; pendingBits -= 6)
            text += kBase64Digits[pending >> (pendingBits - 6) & 63];
    }
    if (pendingBits > 0) text += kBase64Digits[pending << (6 - pendingBits) & 63];
    while (text.size() % 4 != 0) text += '=';
    return text;
}

std::vector<uint8_t> FromBase64(std::string_view text) {
    std::string padded(text);
    std::erase_if(padded, [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    const std::string digits = TrimEnd(padded, "=");
    const bool wellPadded = padded.size() % 4 == 0 && padded.size() - digits.size() <= 2;
    if (!wellPadded || digits.find_first_not_of(kBase64Digits) != std::string::npos) {
        throw FormatException("The text is not valid Base64.");
    }

    std::vector<uint8_t> bytes;
    uint32_t pending = 0;
    int pendingBits = 0;
    for (const char digit : digits) {
        pending = pending << 6 | static_cast<uint32_t>(kBase64Digits.find(digit));
        pendingBits += 6;
        if (pendingBits < 8) continue;
        pendingBits -= 8;
        bytes.push_back(static_cast<uint8_t>(pending >> pendingBits));
    }
    return bytes;
}

std::string NewGuid() {
    std::random_device device;
    std::array<uint8_t, 16> bytes{};
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(device());
    bytes[6] = (bytes[6] & 0x0F) | 0x40;  // version 4
    bytes[8] = (bytes[8] & 0x3F) | 0x80;  // standard variant
    std::string text = ToHex(bytes);
    for (const size_t dash : {8, 13, 18, 23}) text.insert(dash, 1, '-');
    return text;
}

}  // namespace Base
