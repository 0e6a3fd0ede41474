/*
 * Fills the placeholders of a pattern in one pass over its text. Each placeholder goes to `Fill`,
 * which parses it, asks the chosen argument for its text and pads that; a malformed one comes back
 * as nothing and becomes an exception quoting the whole pattern. The `Detail` functions serve
 * `ToText` for enums, characters and classes without a text of their own. The enum namer is one
 * pointer for the whole program, and until it is set enums print as numbers.
 */
#include "base/format.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "base/errors.h"
#include "base/numeric.h"
#include "base/text.h"
#include "base/utf16.h"

namespace Base {
namespace {

constexpr int kMaxWidth = 1'000'000;

EnumNamer enumNamer = nullptr;

[[noreturn]] void ThrowBadPattern(std::string_view pattern) {
    throw FormatException("The pattern '" + std::string(pattern) + "' is malformed or lacks an argument.");
}

// A positive width pads on the left and a negative one on the right: "ab" gives "   ab" for 5 and
// "ab   " for -5. Longer text is never cut.
std::string Aligned(std::string text, int width) {
    const int padding = std::abs(width) - Utf16Length(text);
    if (padding > 0) text.insert(width > 0 ? 0 : text.size(), padding, ' ');
    return text;
}

/// The text for "index[,width][:format]", or nothing if that is malformed.
std::optional<std::string> Fill(std::string_view placeholder, std::span<const FormatArgument> arguments) {
    // Split at the first colon before looking for the comma, because a format may hold commas
    // itself: "0,8:#,0" has the width 8 and the format "#,0".
    const size_t colon = placeholder.find(':');
    const std::string_view format = colon == std::string_view::npos ? "" : placeholder.substr(colon + 1);
    const std::string_view position = placeholder.substr(0, colon);
    const size_t comma = position.find(',');
    if (position.empty() || !IsDigit(static_cast<uint8_t>(position[0]))) return std::nullopt;

    const auto index = TryParse<uint32_t>(position.substr(0, comma));
    const auto width = comma == std::string_view::npos ? 0 : TryParse<int32_t>(position.substr(comma + 1));
    if (!index || *index >= arguments.size() || !width || *width > kMaxWidth || *width < -kMaxWidth)
        return std::nullopt;
    std::string text = arguments[*index].ToString(format);
    return *width == 0 ? text : Aligned(std::move(text), *width);
}

}  // namespace

void SetEnumNamer(EnumNamer namer) { enumNamer = namer; }

std::string Detail::EnumText(const std::type_info& type, int64_t value, std::string_view format) {
    const bool asNumber = format == "D" || format == "d";
    std::string name = enumNamer && !asNumber ? enumNamer(type, value) : std::string();
    return name.empty() ? FormatInteger(value) : name;
}

std::string Detail::CharacterText(char32_t character) { return FromCodePoints({&character, 1}); }

std::string Detail::ClassText(const std::type_info& type) {
    // The demangled name is allocated with `malloc`, hence `free`; it is null on failure, and the
    // raw name serves instead.
    const std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr),
                                                           &std::free);
    return Replace(name ? name.get() : type.name(), "::", ".");
}

std::string FormatList(std::string_view pattern, std::span<const FormatArgument> arguments) {
    std::string text;
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c != '{' && c != '}') {
            text += c;
        } else if (i + 1 < pattern.size() && pattern[i + 1] == c) {
            text += pattern[++i];
        } else {
            const size_t end = pattern.find_first_of("{}", i + 1);
            // A lone "}", a "{" that is never closed and a "{" inside a placeholder are all
            // malformed, so a format cannot contain braces.
            if (c == '}' || end == std::string_view::npos || pattern[end] == '{') ThrowBadPattern(pattern);
            const auto filled = Fill(pattern.substr(i + 1, end - i - 1), arguments);
            if (!filled) ThrowBadPattern(pattern);
            text += *filled;
            i = end;
        }
    }
    return text;
}

}  // namespace Base
