#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "base/reflection/type.h"

namespace Qev::JSON {

/// The member rules, string escapes and number forms of the dialect.
struct JSONExtensions {
    /// A public data member, or a public property with a setter, that is not marked `NonSerialized`.
    static bool CanBeSerialized(const Base::Member& member);
    static bool HasAnyAttribute(const Base::Member& member, Base::MemberFlags attributes) {
        return member.Has(attributes);
    }

    /// Escapes the common controls, quotes and slashes, and each other control and each UTF-16 unit above 127 by its
    /// number.
    static std::string EscapeASCII(std::string_view text);
    /// Escapes quotes and backslashes, and each control by its number: no reader of JSON takes one as it stands.
    static std::string EscapeDoubleQuotes(std::string_view text);
    /// The characters below 32, which a JSON string holds only escaped.
    static bool IsControl(char c) { return static_cast<uint8_t>(c) < 0x20; }
    /// Throws `FormatException` for an unfinished escape.
    static std::string UnescapeASCII(std::string_view text);

    /// Digits, after a minus sign if the type has one. A number beyond the type fails rather than wrap, as it would
    /// become another; no digits and a failure give 0.
    template <std::integral T>
    static bool TryParseAs(std::string_view text, T& result) {
        const bool negative = std::is_signed_v<T> && text.starts_with('-');
        const uint64_t most = static_cast<uint64_t>(std::numeric_limits<T>::max()) + (negative ? 1 : 0);
        uint64_t value = 0;
        result = 0;
        for (const char c : text.substr(negative ? 1 : 0)) {
            if (c < '0' || c > '9') return false;
            const auto digit = static_cast<uint64_t>(c - '0');
            if (value > (most - digit) / 10) return false;
            value = value * 10 + digit;
        }
        result = static_cast<T>(negative ? 0 - value : value);
        return true;
    }
    /// These add the whole and the fractional part separately. The last bit can differ from a correctly rounded
    /// reading, and stored fixed-point numbers depend on it.
    static bool TryParseAs(std::string_view text, float& result);
    static bool TryParseAs(std::string_view text, double& result);
};

}  // namespace Qev::JSON
