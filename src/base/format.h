#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

namespace Base {

/// Invariant number texts. The format is empty, a letter with an optional precision ("D2", "F1", "N0", "P0", "X8",
/// "E3", "G", "R") or a pattern ("00", "0.##", "#,0", "+0;-0;0", "0%"). Without one, a float has up to 7 significant
/// digits and a double up to 15.
std::string FormatInteger(int64_t value, std::string_view format = {}, int bits = 64);
std::string FormatUnsigned(uint64_t value, std::string_view format = {});
std::string FormatFloat(float value, std::string_view format = {});
std::string FormatDouble(double value, std::string_view format = {});

/// Gives the member name of an enum value, or an empty text if the enum is not described. Reflection installs one.
using EnumNamer = std::string (*)(const std::type_info& type, int64_t value);
void SetEnumNamer(EnumNamer namer);

namespace Detail {
std::string EnumText(const std::type_info& type, int64_t value, std::string_view format);
std::string CharacterText(char32_t character);
std::string ClassText(const std::type_info& type);
}  // namespace Detail

/// The text form of any value. A class takes part through `ToString()` or `ToString(format)`, as a member or as a free
/// function beside it. Booleans give "True" and "False"; a null pointer and an empty optional give "".
template <class T>
std::string ToText(const T& value, std::string_view format = {}) {
    if constexpr (std::same_as<T, std::nullptr_t>) {
        return {};
    } else if constexpr (std::same_as<T, const char*> || std::same_as<T, char*>) {
        return value ? value : "";
    } else if constexpr (std::convertible_to<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::same_as<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::same_as<T, char>) {
        return std::string(1, value);
    } else if constexpr (std::same_as<T, char16_t> || std::same_as<T, char32_t>) {
        return Detail::CharacterText(value);
    } else if constexpr (std::signed_integral<T>) {
        return FormatInteger(value, format, sizeof(T) * 8);
    } else if constexpr (std::unsigned_integral<T>) {
        return FormatUnsigned(value, format);
    } else if constexpr (std::same_as<T, float>) {
        return FormatFloat(value, format);
    } else if constexpr (std::floating_point<T>) {
        return FormatDouble(static_cast<double>(value), format);
    } else if constexpr (requires { value.ToString(format); }) {
        return value.ToString(format);
    } else if constexpr (requires { value.ToString(); }) {
        return ToText(value.ToString());
    } else if constexpr (requires { ToString(value); }) {
        return ToText(ToString(value));
    } else if constexpr (std::is_enum_v<T>) {
        return Detail::EnumText(typeid(T), static_cast<int64_t>(value), format);
    } else if constexpr (requires { static_cast<bool>(value), *value, sizeof(*value); }) {
        return value ? ToText(*value, format) : std::string();
    } else {
        return Detail::ClassText(typeid(value));
    }
}

/// A borrowed value of any type that can be turned into text.
class FormatArgument {
public:
    template <class T>
    explicit FormatArgument(const T& value)
        : _value(&value), _toText([](const void* held, std::string_view format) {
              return ToText(*static_cast<const T*>(held), format);
          }) {}

    std::string ToString(std::string_view format) const { return _toText(_value, format); }

private:
    const void* _value;
    std::string (*_toText)(const void*, std::string_view);
};

/// `Format` with arguments known only at run time.
std::string FormatList(std::string_view pattern, std::span<const FormatArgument> arguments);

/// Fills each `{index[,width][:format]}` of the pattern; "{{" and "}}" are braces. Throws `FormatException` for a
/// malformed pattern or an index without an argument.
template <class... Arguments>
std::string Format(std::string_view pattern, const Arguments&... arguments) {
    const std::array<FormatArgument, sizeof...(Arguments)> list{FormatArgument(arguments)...};
    return FormatList(pattern, list);
}

}  // namespace Base
