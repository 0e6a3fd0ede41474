#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/json/model.h"

namespace Qev::JSON {

enum class TokenType { Object, Array, Quoted, Literal };

/// The start of one value.
struct Token {
    TokenType type = TokenType::Literal;
    /// Whether an object came with a type name.
    bool isTagged = false;
    /// The number of containers around it.
    int depthLevel = 0;
    /// The pairs of an object, without its tag, or the elements of an array.
    int itemsCount = 0;
    /// The text of a string or a literal; the type name of a tagged object.
    std::string_view value;

    bool isContainer() const { return type == TokenType::Object || type == TokenType::Array; }
};

/// Cuts a text into a flat list of tokens in which every container knows how many entries it has.
class Lexer {
public:
    /// Reading recurses, so deeper text is refused.
    static constexpr int MaxDepth = 256;
    /// Each value read takes a few hundred bytes, and a text of millions of them would take gigabytes. The game's own
    /// texts hold a few thousand.
    static constexpr size_t MaxValues = 1 << 18;

    explicit Lexer(const CodecOptions& options) : _options(options) {}

    /// The tokens point into `text` and into this lexer, and last until the next call.
    const std::vector<Token>& Tokenize(std::string_view text);

    [[noreturn]] static void ThrowCorrupted();

private:
    void ReadStructural(char c);
    void ReadLiteral();
    void ReadString();
    std::string_view Unescaped(std::string_view raw);
    void Open(TokenType type);
    void Close(TokenType type);
    void Add(TokenType type, std::string_view value = {});
    Token& Innermost();
    bool IsInnermostEmpty() const { return !_open.empty() && _open.back() + 1 == _tokens.size(); }

    const CodecOptions& _options;
    std::vector<Token> _tokens;
    std::vector<size_t> _open;
    std::deque<std::string> _unescapedTexts;
    std::string_view _rest;
    bool _isAfterValue = false;
    bool _isAwaitingTypeName = false;
    bool _isTypeNameGiven = false;
};

}  // namespace Qev::JSON
