#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/format.h"
#include "base/text.h"
#include "core/mirto/runtime.h"

namespace Vyx::Mirto::Core::Types {

/// The text operations of the game rules. Lengths, positions and order count UTF-16 units.
struct MirtoString {
    using OptionalText = std::optional<std::string_view>;

    static std::string Empty() { return {}; }
    static int GetLength(std::string_view text);
    /// An absent text sorts before every other.
    static int CompareTo(OptionalText a, OptionalText b);
    /// An absent text equals nothing, not even another absent one.
    static bool Equals(OptionalText a, OptionalText b) { return a && a == b; }
    static bool IsNullOrEmpty(OptionalText value) { return !value || value->empty(); }

    static bool Contains(std::string_view target, std::string_view value) { return Base::Contains(target, value); }
    static int IndexOf(std::string_view target, std::string_view value);
    static bool StartWith(std::string_view target, std::string_view value) { return target.starts_with(value); }
    static bool EndWith(std::string_view target, std::string_view value) { return target.ends_with(value); }

    /// Without a length or count these reach to the end. A range outside the text is an `ArgumentOutOfRangeException`.
    static std::string Substring(std::string_view target, int start, std::optional<int> lenght = {});
    static std::string Remove(std::string_view target, int start, std::optional<int> count = {});

    static std::string Concat(OptionalText target, OptionalText value);
    static std::string Replace(std::string_view target, std::string_view what, OptionalText replacement);
    static std::string ToLower(std::string_view target) { return Base::ToLower(target); }
    static std::string ToUpper(std::string_view target) { return Base::ToUpper(target); }
    static std::string Trim(std::string_view value) { return Base::Trim(value); }
    static std::u16string ToArray(std::string_view target);
    static std::u16string ToEnumerable(std::string_view target) { return ToArray(target); }

    static std::string Format(std::string_view pattern, const auto&... args) { return Base::Format(pattern, args...); }
    static std::string Join(OptionalText separator, const auto& args) {
        return Base::Join(separator.value_or(""), args);
    }
    /// The separator is literal text.
    static std::vector<std::string> Split(std::string_view value, std::string_view separator,
                                          bool removeEmptyEntries = false);

    /// Whole numbers other than zero keep one decimal: "2.0".
    static std::string ValueOf(float value);
    static std::string ValueOf(double value);
    template <class T>
    static std::string ValueOf(const T& value) {
        if constexpr (requires { value == nullptr; } && !std::convertible_to<T, std::string_view>) Base::Deref(value);
        return Base::ToText(value);
    }
};

/// Reads primitive values from invariant text. `Parse...` throws `FormatException` or `OverflowException`;
/// `TryParse...` gives false and the type's default instead.
struct PrimitivesParse {
    using OptionalText = MirtoString::OptionalText;

    static uint8_t ParseByte(std::string_view value);
    static int16_t ParseShort(std::string_view value);
    static int32_t ParseInt(std::string_view value);
    static int64_t ParseLong(std::string_view value);
    static float ParseFloat(std::string_view value);
    static double ParseDouble(std::string_view value);
    static bool ParseBool(std::string_view value);
    static char16_t ParseCharacter(std::string_view value);

    static bool TryParseByte(OptionalText value, RefObject<uint8_t>& outValue);
    static bool TryParseShort(OptionalText value, RefObject<int16_t>& outValue);
    static bool TryParseInt(OptionalText value, RefObject<int32_t>& outValue);
    static bool TryParseLong(OptionalText value, RefObject<int64_t>& outValue);
    static bool TryParseFloat(OptionalText value, RefObject<float>& outValue);
    static bool TryParseDouble(OptionalText value, RefObject<double>& outValue);
    static bool TryParseBool(OptionalText value, RefObject<bool>& outValue);
    static bool TryParseCharacter(OptionalText value, RefObject<char16_t>& outValue);
};

/// Three-way comparison as a number: negative, zero or positive. NaN equals itself and lies below every number.
struct Comparator {
    template <class T>
    static int Compare(const T& a, const T& b) {
        if constexpr (std::integral<T> && sizeof(T) < sizeof(int)) {
            return a - b;
        } else if constexpr (std::convertible_to<const T&, std::string_view>) {
            return MirtoString::CompareTo(a, b);
        } else if constexpr (requires { a.CompareTo(b); }) {
            return a.CompareTo(b);
        } else {
            if constexpr (std::floating_point<T>) {
                if (a != a || b != b) return (a == a) - (b == b);
            }
            return (b < a) - (a < b);
        }
    }
};

}  // namespace Vyx::Mirto::Core::Types
