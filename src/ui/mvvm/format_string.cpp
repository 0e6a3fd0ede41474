/*
 * Converts named placeholders to numbered ones once, in the constructor, so that `Apply` only has
 * to fill the numbered text. "Buy {count} for {price:N0}" becomes "Buy {0} for {1:N0}". A brace
 * that is escaped or opens no complete placeholder is copied as it stands.
 */
#include "ui/mvvm/format_string.h"

#include "base/collections.h"
#include "base/text.h"

namespace Vyx::RxMvvm {
namespace {

bool OpensPlaceholder(std::string_view text, std::size_t index) {
    return text[index] == '{' && (index == 0 || text[index - 1] != '\\');
}

// `end` lags one code point behind `next`, so the result is where the first non-word character
// starts, or `start` itself when there is no word.
std::size_t EndOfWord(std::string_view text, std::size_t start) {
    std::size_t end = start;
    for (std::size_t next = start; next < text.size(); end = next) {
        const char32_t character = Base::NextCodePoint(text, next);
        if (!Base::IsWordCharacter(character)) break;
    }
    return end;
}

/// A name ends in a closing brace, or in a colon and a format part that a later unescaped brace closes.
bool ClosesPlaceholder(std::string_view rest) {
    if (rest.starts_with('}')) return true;
    if (!rest.starts_with(':')) return false;
    // Starting at 2 demands at least one character of format: ":N0}" closes at i = 3, while ":}"
    // does not close.
    for (std::size_t i = 2; i < rest.size() && rest[i - 2] != '\n'; ++i) {
        if (rest[i] == '}' && rest[i - 1] != '\\') return true;
    }
    return false;
}

}  // namespace

FormatString::FormatString(std::string_view format) : _format(format) {
    for (std::size_t index = 0; index < format.size();) {
        const bool opens = OpensPlaceholder(format, index);
        _stringFormat += format[index++];
        if (!opens) continue;
        const std::size_t end = EndOfWord(format, index);
        if (end == index || !ClosesPlaceholder(format.substr(end))) continue;
        _propertyNames.emplace_back(format.substr(index, end - index));
        // A repeated name gets its first number again: "{a} {b} {a}" gives "{0} {1} {0}", though
        // the list then holds three names.
        _stringFormat += std::to_string(IndexOf(_propertyNames.back()));
        index = end;
    }
}

int FormatString::IndexOf(std::string_view name) const { return Base::IndexOf(_propertyNames, name); }

std::string FormatString::Apply(std::span<const Base::Value> arguments) const {
    return FormatValues(_stringFormat, arguments);
}

std::string FormatValues(std::string_view pattern, std::span<const Base::Value> arguments) {
    return Base::FormatList(pattern, std::vector<Base::FormatArgument>(arguments.begin(), arguments.end()));
}

}  // namespace Vyx::RxMvvm
