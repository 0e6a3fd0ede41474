/*
 * Splits JSON text into a flat list of tokens in which each container knows its depth and item
 * count. The main loop sends structural characters to one method and the rest to the literal
 * reader, while a stack of indexes names the open containers. Flags carried between tokens tell
 * whether a value has just ended and whether a type tag is being read. A tag and its name become
 * part of their object's token and get no tokens of their own. Tokens view the input text or the
 * lexer's unescaped copies, so they last only as long as both, and no longer than the next call.
 */
#include "foundation/json/lexer.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "base/format.h"
#include "base/text.h"
#include "foundation/json/extensions.h"

namespace Qev::JSON {
namespace {

bool IsStructural(char c) { return c == '"' || c == ',' || c == ':' || c == '[' || c == ']' || c == '{' || c == '}'; }

/// Steps over one character, and tells whether it only separates tokens.
bool StepOverBlank(std::string_view text, size_t& position) {
    const auto byte = static_cast<uint8_t>(text[position]);
    if (byte < 0x80) {
        ++position;
        return byte <= ' ' || byte == 0x7F;
    }
    // A character beyond ASCII is decoded whole, so the position cannot stop inside its bytes.
    const char32_t character = Base::NextCodePoint(text, position);
    return Base::IsWhiteSpace(character) || Base::IsControl(character);
}

/// The control character of the escape at `at`, a backslash, "u" and four hexadecimal digits, if one stands there.
std::optional<char> EscapedControlAt(std::string_view raw, size_t at) {
    if (raw.substr(at, 2) != "\\u" || raw.size() - at < 6) return std::nullopt;
    uint16_t unit = 0;
    const char* digits = raw.data() + at + 2;
    const auto [end, error] = std::from_chars(digits, digits + 4, unit, 16);
    if (error != std::errc() || end != digits + 4 || unit >= 0x20) return std::nullopt;
    return static_cast<char>(unit);
}

/// A backslash before a double quote or a backslash is dropped, and a control character comes back from the escape
/// that the writer gives it. Any other backslash is kept as it stands.
std::string UnescapeDoubleQuotes(std::string_view raw) {
    std::string text;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (const std::optional<char> control = EscapedControlAt(raw, i)) {
            text += *control;
            // Five more characters are skipped here, and the loop's own step makes it six, the
            // length of the escape.
            i += 5;
            continue;
        }
        if (raw[i] == '\\' && i + 1 < raw.size() && (raw[i + 1] == '"' || raw[i + 1] == '\\')) ++i;
        text += raw[i];
    }
    return text;
}

}  // namespace

void Lexer::ThrowCorrupted() { throw JSONException("JSON string is corrupted"); }

const std::vector<Token>& Lexer::Tokenize(std::string_view text) {
    _tokens.clear();
    _open.clear();
    _unescapedTexts.clear();
    // A call that threw may have left these set, so each call starts by clearing them.
    _isAfterValue = _isAwaitingTypeName = _isTypeNameGiven = false;
    // A text is UTF-8, and a byte that is not cannot be told apart from damage.
    if (const size_t bad = Base::FindNonUtf8(text); bad != std::string_view::npos)
        throw JSONException(Base::Format("JSON string is not valid UTF-8 at byte {0}", bad));
    for (_rest = text; !_rest.empty();) {
        if (const char c = _rest.front(); IsStructural(c)) {
            _rest.remove_prefix(1);
            ReadStructural(c);
        } else {
            ReadLiteral();
        }
    }
    if (!_open.empty()) ThrowCorrupted();
    return _tokens;
}

void Lexer::ReadStructural(char c) {
    switch (c) {
        case '"': return ReadString();
        case '{': return Open(TokenType::Object);
        case '[': return Open(TokenType::Array);
        case '}': return Close(TokenType::Object);
        case ']': return Close(TokenType::Array);
        case ':':
            if (!_isAfterValue) ThrowCorrupted();
            break;
        // Commas count the items, and Close adds one for the last. The comma after a type name is
        // passed over: an object with a tag and two entries has two commas, counts one, and closes
        // with 2.
        default: Innermost().itemsCount += std::exchange(_isTypeNameGiven, false) ? 0 : 1;
    }
    _isAfterValue = false;
}

void Lexer::ReadLiteral() {
    size_t length = 0;
    size_t consumed = 0;
    // The blank that ends a literal is consumed but not included in its length: "12 ," gives the
    // literal 12 and leaves the comma. A blank at the start gives length 0 and no token, so blanks
    // are taken off one at a time.
    while (consumed < _rest.size() && !IsStructural(_rest[consumed]) && !StepOverBlank(_rest, consumed))
        length = consumed;
    if (length > 0) {
        Add(TokenType::Literal, _rest.substr(0, length));
        _isAfterValue = true;
    }
    _rest.remove_prefix(consumed);
}

void Lexer::ReadString() {
    size_t end = 0;
    bool hasEscapes = false;
    // The character after a backslash is skipped, so an escaped quote does not end the string. A
    // backslash at the very end pushes the index past the text, which the check below refuses.
    for (; end < _rest.size() && _rest[end] != '"'; ++end) {
        if (_rest[end] != '\\') continue;
        hasEscapes = true;
        ++end;
    }
    if (_isAfterValue || end >= _rest.size()) ThrowCorrupted();
    const std::string_view raw = _rest.substr(0, end);
    _rest.remove_prefix(end + 1);
    _isAfterValue = true;

    const std::string_view text = hasEscapes ? Unescaped(raw) : raw;
    // The string after the tag key names the type of the open object and is kept in that object's
    // token. The key is recognized only at the start of an untagged object, and by its raw text
    // before any unescaping.
    if (std::exchange(_isAwaitingTypeName, false)) {
        Innermost().value = text;
        Innermost().isTagged = _isTypeNameGiven = true;
    } else if (IsInnermostEmpty() && Innermost().type == TokenType::Object && !Innermost().isTagged &&
               raw == _options.polymorphicTypeKey) {
        _isAwaitingTypeName = true;
    } else {
        Add(TokenType::Quoted, text);
    }
}

std::string_view Lexer::Unescaped(std::string_view raw) {
    // The token keeps a view of this new string, so the container must not move its elements when
    // it grows.
    return _unescapedTexts.emplace_back(_options.charactersEscaping ? JSONExtensions::UnescapeASCII(raw)
                                                                    : UnescapeDoubleQuotes(raw));
}

void Lexer::Open(TokenType type) {
    if (_isAfterValue || _open.size() == MaxDepth) ThrowCorrupted();
    // The token is added before the container is pushed, so it has the depth of its surroundings
    // and its contents lie one deeper. The stack holds an index, because the token list may move
    // as it grows.
    Add(type);
    _open.push_back(_tokens.size() - 1);
}

void Lexer::Close(TokenType type) {
    if (Innermost().type != type || _isAwaitingTypeName) ThrowCorrupted();
    // An empty container must be told apart here, since one comma fewer than the items would
    // otherwise give [] one item.
    Innermost().itemsCount = IsInnermostEmpty() ? 0 : Innermost().itemsCount + 1;
    _open.pop_back();
    _isAfterValue = true;
    // After an object that holds only its tag, the next comma belongs to the container around it and must count.
    _isTypeNameGiven = false;
}

void Lexer::Add(TokenType type, std::string_view value) {
    // After the tag key only a string may follow, and that one does not come through here. A
    // number or a container in its place fails.
    if (_isAwaitingTypeName) ThrowCorrupted();
    if (_tokens.size() == MaxValues)
        throw JSONException(Base::Format("The JSON text holds more than the {0} values that it may", MaxValues));
    _tokens.push_back({.type = type, .depthLevel = static_cast<int>(_open.size()), .value = value});
}

Token& Lexer::Innermost() {
    // A comma or closing bracket outside any container ends up here and fails.
    if (_open.empty()) ThrowCorrupted();
    return _tokens[_open.back()];
}

}  // namespace Qev::JSON
