/*
 * Fills objects from the lexer's flat token list in one forward pass with a single cursor,
 * `_next`. ReadNextValue takes a value's first token, deals with null, and passes the rest to a
 * converter or to ReadDefaultValue, which picks a reader by the kind of type. Containers and
 * objects call ReadNextValue again for their entries, so nesting in the text becomes recursion.
 * The readers work on the token taken last, and must note what they need from it before they read
 * a nested value. No token marks the end of a container, so each value has to take exactly its own
 * tokens or the ones after it are misread.
 */
#include "foundation/json/translator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "base/numeric.h"
#include "base/time.h"
#include "base/utf16.h"
#include "foundation/json/extensions.h"

namespace Qev::JSON {
namespace {

using Base::Type;
using Base::TypeKind;
using Base::TypeOf;
using Base::Value;

/// Stray commas can make a container claim its neighbours, so the lexer's bound on nesting is not enough.
class NestingGuard {
public:
    explicit NestingGuard(int& depth) : _depth(depth) {
        // The test comes before the increment: a constructor that throws runs no destructor, so
        // the count stays balanced. Depths 0 to 256 pass, which allows 257 nested reads.
        if (_depth > Lexer::MaxDepth) Lexer::ThrowCorrupted();
        ++_depth;
    }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    ~NestingGuard() { --_depth; }

private:
    int& _depth;
};

/// The number that `text` names brought within an integer `T`, towards zero; none for text that names no number.
template <std::integral T>
std::optional<T> NearestOf(std::string_view text) {
    // Keeps out forms that strtold would also accept, such as "inf", "nan", "0x10" or leading
    // blanks.
    if (text.find_first_not_of("0123456789+-.eE") != std::string_view::npos) return std::nullopt;
    const std::string number(text);
    char* end = nullptr;
    const long double value = std::strtold(number.c_str(), &end);
    if (number.empty() || end != number.c_str() + number.size() || std::isnan(value)) return std::nullopt;
    // The bounds are tested before the cast, which is undefined for a value out of range. For
    // int8_t, "300" gives 127, "-1e9" gives -128 and "-7.9" gives -7.
    if (value <= static_cast<long double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (value >= static_cast<long double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(std::trunc(value));
}

template <class T>
void ReadNumber(const Token& token, void* object, const char* name, NumberFit fit) {
    T& number = *static_cast<T*>(object);
    if (!token.isContainer() && JSONExtensions::TryParseAs(token.value, number)) return;
    if constexpr (std::integral<T>) {
        // Only an unquoted number meant for an integer is brought within range, and only after the
        // exact parse has refused it. A quoted one, a container or a float target goes on to the
        // exception.
        const std::optional<T> nearest =
            fit == NumberFit::Nearest && token.type == TokenType::Literal ? NearestOf<T>(token.value) : std::nullopt;
        if (nearest) return void(number = *nearest);
    }
    throw Base::FormatException(Base::Format("Invalid {0} number format: {1}", name, token.value));
}

char16_t FirstUnit(std::string_view text) {
    if (text.empty()) throw Base::FormatException("A character cannot be read from an empty text.");
    return Base::ToUtf16(text).front();
}

Value UntypedLiteral(std::string_view text) {
    if (text == "true" || text == "false") return text == "true";
    if (text.find('.') == std::string_view::npos) return Base::Parse<int64_t>(text);
    return Value::From(Decimal::Parse(text));
}

}  // namespace

const Token& Translator::TakeToken() {
    if (_next == _tokens.size()) throw JSONException("Attempting to read Token out of range");
    return _tokens[_next++];
}

// A quoted "null" is a text like any other where a text can stand: it is a valid nickname.
bool Translator::IsNull(const Token& token, const Type& expected) const {
    if (token.value != "null" || token.isContainer()) return false;
    if (token.type == TokenType::Literal) return true;
    // An optional is judged by its content: a quoted "null" is a real text for an optional text,
    // but means null for an optional int.
    if (expected.kind() == TypeKind::Optional) return IsNull(token, expected.elementType());
    return expected.kind() != TypeKind::Any && !TypeOf<std::string>().IsAssignableFrom(expected);
}

void Translator::SkipContent() {
    // Deeper tokens directly follow their container in the list. For [1,[2],3] at depth 0, the
    // tokens after it have depths 1, 1, 2 and 1, and all four are skipped. A plain value skips
    // nothing.
    const int depth = currentToken().depthLevel;
    while (_next < _tokens.size() && _tokens[_next].depthLevel > depth) ++_next;
}

void Translator::ReadNextValue(const Type& type, void* object) {
    const NestingGuard guard(_depth);
    if (IsNull(TakeToken(), type)) {
        type.Store(object, nullptr);
    } else {
        ReadCurrent(type, object);
    }
}

Value Translator::ReadNextValue(const Type& type) {
    const NestingGuard guard(_depth);
    const Token& token = TakeToken();
    if (IsNull(token, type)) return nullptr;
    if (type.kind() == TypeKind::Any) return ReadUntyped();
    if (const Converter* converter = _model.ConverterForType(type.pointeeOrSelf())) {
        return converter->Read(*this, type.pointeeOrSelf());
    }
    // A new value may be of a subclass, as its storage is not fixed yet. This comes before Create,
    // so a tagged object can be read even where the expected class is abstract.
    if (token.isTagged && type.kind() == TypeKind::Class) return ReadPolymorphicValue(&type);
    Value value = type.Create();
    ReadCurrent(type, value.data());
    return type.kind() == TypeKind::Pointer || type.kind() == TypeKind::Optional ? type.Load(value.data()) : value;
}

void Translator::ReadCurrent(const Type& type, void* object) {
    if (type.kind() == TypeKind::Optional) return ReadOptional(type, object);
    // The optional was unwrapped first, so the converter is chosen by its content. A pointer is
    // matched by its target but handed over whole, for ReadInto to fill.
    if (const Converter* converter = _model.ConverterForType(type.pointeeOrSelf())) {
        return converter->ReadInto(*this, type, object);
    }
    ReadDefaultValue(type, object);
}

// A converter can call this for its own type: no converter is looked up for the value itself,
// which would loop, but the entries inside still get theirs through ReadNextValue.
void Translator::ReadDefaultValue(const Type& type, void* object) {
    if (type.kind() == TypeKind::Any) return type.Store(object, ReadUntyped());
    if (type.kind() == TypeKind::Optional) return ReadOptional(type, object);
    if (type.kind() == TypeKind::Pointer) return ReadPointer(type, object);
    if (currentToken().isTagged) {
        if (_model.FindType(currentToken().value, &type) != type) {
            throw Base::InvalidCastException("A member that holds a " + type.fullName() +
                                             " by value cannot hold a subclass.");
        }
        // A tagged object starts from what a null would leave there, while an untagged one is read
        // over the present content.
        if (type.canCopy()) type.Store(object, nullptr);
    }
    switch (type.kind()) {
        case TypeKind::List:
        case TypeKind::Set: return ReadCollectionBody(type, object);
        case TypeKind::Map: return ReadDictionaryBody(type, object);
        case TypeKind::Pair:
        case TypeKind::Struct:
        case TypeKind::Class: return ReadObject(type, object);
        default: return ReadScalar(type, object);
    }
}

void Translator::ReadOptional(const Type& type, void* optional) {
    const Type& content = type.elementType();
    // Worked out before reading, which can move the current token. An optional text that meets a
    // container skips it and ends up empty.
    const bool isNoText = content.kind() == TypeKind::Text && currentToken().isContainer();
    const auto read = [&](void*, void* element) { ReadCurrent(content, element); };
    if (type.Count(optional) == 0) {
        type.Add(optional, read);
    } else {
        type.ForEach(optional, read);
    }
    if (isNoText) type.Clear(optional);
}

void Translator::ReadPointer(const Type& type, void* pointer) {
    const Type& declared = type.elementType();
    if (currentToken().isTagged)
        return ReadObjectBody(type.Emplace(pointer, _model.FindType(currentToken().value, &declared)));
    Value target = type.Load(pointer);
    // An object that the pointer already holds is kept and filled over; a container is replaced by
    // a new one.
    if (target.isNull() || declared.isContainer()) target = type.Emplace(pointer, declared);
    // ReadCurrent has already looked for a converter of the target, or a converter is itself the
    // caller, so none is looked up again.
    ReadDefaultValue(declared, target.Cast(declared));
}

void Translator::ReadScalar(const Type& type, void* object) {
    const Token& token = currentToken();
    switch (type.kind()) {
        case TypeKind::Int8: return ReadNumber<int8_t>(token, object, "sbyte", _fit);
        case TypeKind::UInt8: return ReadNumber<uint8_t>(token, object, "byte", _fit);
        case TypeKind::Int16: return ReadNumber<int16_t>(token, object, "short", _fit);
        case TypeKind::UInt16: return ReadNumber<uint16_t>(token, object, "ushort", _fit);
        case TypeKind::Int32: return ReadNumber<int32_t>(token, object, "int", _fit);
        case TypeKind::UInt32: return ReadNumber<uint32_t>(token, object, "uint", _fit);
        case TypeKind::Int64: return ReadNumber<int64_t>(token, object, "long", _fit);
        case TypeKind::UInt64: return ReadNumber<uint64_t>(token, object, "ulong", _fit);
        case TypeKind::Float: return ReadNumber<float>(token, object, "float", _fit);
        case TypeKind::Double: return ReadNumber<double>(token, object, "double", _fit);
        case TypeKind::Char: *static_cast<char16_t*>(object) = FirstUnit(token.value); break;
        case TypeKind::Text:
            *static_cast<std::string*>(object) = token.value;
            // Without the skip, the next value would start inside the container.
            if (token.isContainer()) SkipContent();
            break;
        case TypeKind::Enum: return ReadEnum(type, token, object);
        default: type.Parse(object, token.value);
    }
}

/// Whatever reads the field switches on its constants, and a server, a file or another version of the game may send any
/// number: one that names none is refused.
void Translator::ReadEnum(const Type& type, const Token& token, void* object) {
    const std::optional<int64_t> value = type.TryParseEnum(token.value);
    if (!value || !type.NamesEnumValue(*value)) {
        throw Base::FormatException(Base::Format("'{0}' names no {1}", token.value, type.name()));
    }
    type.StoreInteger(object, *value);
}

void Translator::ReadCollectionBody(const Type& type, void* container) {
    const Type& elementType = type.elementType();
    type.Clear(container);
    for (int left = currentToken().itemsCount; left > 0; --left) {
        type.Add(container, [&](void*, void* element) { ReadNextValue(elementType, element); });
    }
}

void Translator::ReadDictionaryBody(const Type& type, void* map) {
    const Type& keyType = type.keyType();
    type.Clear(map);
    for (int left = currentToken().itemsCount; left > 0; --left) {
        // Kept because the cursor has moved on by the time the key is checked. For {"a":1,"b":2}
        // the count is 2, and each round takes two tokens, a key and its value.
        const size_t keyPosition = _next;
        const bool isNew = type.Add(map, [&](void* key, void* element) {
            ReadNextValue(keyType, key);
            if (IsNull(_tokens[keyPosition], keyType)) throw Base::ArgumentNullException("key");
            ReadNextValue(type.elementType(), element);
        });
        if (!isNew) Base::Detail::ThrowDuplicateKey(std::string(_tokens[keyPosition].value));
    }
}

void Translator::ReadObject(const Type& type, void* object) {
    const std::string_view text = currentToken().value;
    if (type == TypeOf<Decimal>()) {
        *static_cast<Decimal*>(object) = Decimal::Parse(text);
    } else if (type == TypeOf<Base::DateTime>()) {
        *static_cast<Base::DateTime*>(object) = Base::DateTime::Parse(text).WithKind(Base::DateTimeKind::Utc);
    } else if (TravelsAsText(type, _model.PlanFor(type))) {
        type.Parse(object, ReadDefaultValue<std::string>());
    } else {
        ReadObjectBody(Value::At(type, object));
    }
}

void Translator::ReadObjectBody(const Value& instance) {
    const Type& type = instance.type();
    // Must come before the keys: with no known members each key would count as unknown, and
    // ignoreUnknownIVars would drop them all unseen.
    RequireDescription(type);
    const TypePlan& plan = _model.PlanFor(type);
    const auto& members = plan.membersByName;
    // A repeated key would let the last of two values win unseen, where a reader of the first sees another object.
    // Only a name that the type itself writes for several members may come as often as it writes it.
    std::vector<const Base::Member*> read;
    for (int left = currentToken().itemsCount; left > 0; --left) {
        // `_key` is one buffer for the whole translator and nested objects overwrite it, so it
        // must not be used after ReadMember.
        ReadNextValue(TypeOf<std::string>(), &_key);
        if (const auto found = members.find(_key); found != members.end()) {
            // If two members are both named "id", a third "id" throws, as 2 have been read against
            // 2 members. An ordinary name throws on its second use, 1 against 1.
            const auto times = std::ranges::count(read, found->second);
            if (times > 0 && times >= std::ranges::count(plan.members, _key, &SerializableMember::name))
                throw JSONException("The key " + _key + " is repeated in an object of type " + type.fullName());
            read.push_back(found->second);
            ReadMember(*found->second, instance);
        } else if (_model.options().ignoreUnknownIVars) {
            // The key is already taken; its value is one token and whatever lies deeper.
            TakeToken();
            SkipContent();
        } else {
            throw JSONException("Can't find field/property for serialized key " + _key + " for type " +
                                type.fullName());
        }
    }
}

void Translator::ReadMember(const Base::Member& member, const Value& instance) {
    const Type& type = member.type();
    if (member.isStored()) return ReadNextValue(type, member.Address(instance));
    const Value holder = type.Create();
    // The property's present value is loaded first, so an object can be filled over it. The setter
    // is called once, after the whole value has been read, and not at all if reading throws.
    type.Store(holder.data(), member.Get(instance));
    ReadNextValue(type, holder.data());
    member.Set(instance, type.Load(holder.data()));
}

Value Translator::ReadPolymorphicValue(const Type* expected) {
    // The current token must be tagged, since its value is used as the type name. A null
    // `expected` admits any type marked for JSON.
    Value instance = _model.FindType(currentToken().value, expected).Create();
    ReadObjectBody(instance);
    return instance;
}

Value Translator::ReadUntyped() {
    const Token& token = currentToken();
    if (token.isTagged) return ReadPolymorphicValue(nullptr);
    if (token.type == TokenType::Object) return Value::From(ReadDefaultValue<UntypedMap>());
    if (token.type == TokenType::Array) return Value::From(ReadDefaultValue<UntypedList>());
    // The quotes decide: "12" stays a text, while a bare 12 becomes a number.
    return token.type == TokenType::Quoted ? Value(token.value) : UntypedLiteral(token.value);
}

}  // namespace Qev::JSON
