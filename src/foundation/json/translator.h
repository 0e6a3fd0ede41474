#pragma once

#include <span>
#include <string>

#include "foundation/json/lexer.h"
#include "foundation/json/model.h"

namespace Qev::JSON {

/// Walks the tokens of one text, depth first, and fills objects from them.
class Translator {
public:
    Translator(Model& model, std::span<const Token> tokens, NumberFit fit = NumberFit::Exact)
        : _model(model), _tokens(tokens), _fit(fit) {}

    /// The token that was taken last.
    const Token& currentToken() const { return _tokens[_next - 1]; }

    /// Takes the next token and decodes the value that starts with it into the object of `type` at that address.
    void ReadNextValue(const Base::Type& type, void* object);
    /// The same into a new value. A tagged object may be of a subclass.
    Base::Value ReadNextValue(const Base::Type& type);

    /// Decodes the current token as if its type had no converter.
    void ReadDefaultValue(const Base::Type& type, void* object);
    template <class T>
    T ReadDefaultValue() {
        T value{};
        ReadDefaultValue(Base::TypeOf<T>(), &value);
        return value;
    }

private:
    const Token& TakeToken();
    bool IsNull(const Token& token, const Base::Type& expected) const;
    void SkipContent();

    void ReadCurrent(const Base::Type& type, void* object);
    void ReadOptional(const Base::Type& type, void* optional);
    void ReadPointer(const Base::Type& type, void* pointer);
    void ReadScalar(const Base::Type& type, void* object);
    void ReadEnum(const Base::Type& type, const Token& token, void* object);
    void ReadCollectionBody(const Base::Type& type, void* container);
    void ReadDictionaryBody(const Base::Type& type, void* map);
    void ReadObject(const Base::Type& type, void* object);
    void ReadObjectBody(const Base::Value& instance);
    void ReadMember(const Base::Member& member, const Base::Value& instance);
    Base::Value ReadPolymorphicValue(const Base::Type* expected);
    Base::Value ReadUntyped();

    Model& _model;
    std::span<const Token> _tokens;
    NumberFit _fit;
    size_t _next = 0;
    int _depth = 0;
    std::string _key;
};

}  // namespace Qev::JSON
