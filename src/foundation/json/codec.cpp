/*
 * Turns described objects into JSON text and back, and adds converters for dates, fixed-point
 * numbers and pairs. Encoding refuses a null object and leaves the rest to the writer. Decoding
 * passes the text through the lexer and hands the tokens to a new translator, which fills an
 * object in place or builds a value. A converter reads through that translator and writes through
 * the writer it is given.
 */
#include "foundation/json/codec.h"

#include "base/fixed_point.h"
#include "base/time.h"
#include "foundation/json/translator.h"

namespace Qev::JSON {

using Base::Type;
using Base::TypeKind;
using Base::TypeOf;
using Base::Value;

namespace {

/// A view of no text at all, as opposed to an empty one.
std::string_view RequireText(std::string_view data) {
    if (data.data() == nullptr) throw Base::ArgumentException("JSON string must not be null");
    return data;
}

}  // namespace

std::string JSONCodec::EncodeAt(const Type& type, const void* object, const Type* baseType) {
    const bool isReference = type.kind() == TypeKind::Pointer || type.kind() == TypeKind::Any;
    // A pointer or an Any is loaded to see whether it is null, and an optional is null when it
    // counts no element. A value of another kind cannot be null.
    const bool isNull =
        isReference ? type.Load(object).isNull() : type.kind() == TypeKind::Optional && type.Count(object) == 0;
    if (isNull) throw Base::ArgumentException("Object instance must not be null");
    return _writer.Write(type, object, baseType);
}

void JSONCodec::DecodeAt(const Type& type, void* object, std::string_view data, NumberFit fit) {
    Translator(_model, _lexer.Tokenize(RequireText(data)), fit).ReadNextValue(type, object);
}

Value JSONCodec::Decode(const Type& type, std::string_view data) {
    return Translator(_model, _lexer.Tokenize(RequireText(data))).ReadNextValue(type);
}

DateTimeConverter::DateTimeConverter() : Converter(TypeOf<Base::DateTime>(), TypeMatching::Exact) {}

Value DateTimeConverter::Read(Translator& translator, const Type&) const {
    // The milliseconds do not tell which kind the date had, so it comes back as Unspecified.
    const auto date = Base::DateTime::FromUnixMilliseconds(translator.ReadDefaultValue<int64_t>());
    return Value::From(date.WithKind(Base::DateTimeKind::Unspecified));
}

void DateTimeConverter::Write(Writer& writer, const Value& value, const Type*) const {
    // The clock reading is labelled UTC before it is converted, so that the machine's time zone
    // cannot shift the number.
    writer.WriteValue(value.Get<Base::DateTime>().WithKind(Base::DateTimeKind::Utc).ToUnixMilliseconds());
}

FixedPointConverter::FixedPointConverter() : Converter(TypeOf<Base::FixedPoint>(), TypeMatching::SameOrDerived) {}

Value FixedPointConverter::Read(Translator& translator, const Type&) const {
    return Value::From(Base::FixedPoint(translator.ReadDefaultValue<double>()));
}

void FixedPointConverter::Write(Writer& writer, const Value& value, const Type*) const {
    writer.WriteValue(value.Get<Base::FixedPoint>().ToDouble());
}

KeyValueConverter::KeyValueConverter() : Converter(TypeOf<std::pair<int, int>>(), TypeMatching::Generic) {}

Value KeyValueConverter::Read(Translator& translator, const Type& type) const {
    Value pair = type.Create();
    // The key and the value are the next two values in the text, so the halves must be read in the
    // order in which the pair declares them.
    for (const Base::Member& half : type.ownMembers()) translator.ReadNextValue(half.type(), half.Address(pair));
    return pair;
}

void KeyValueConverter::Write(Writer& writer, const Value& value, const Type*) const {
    const auto& halves = value.type().ownMembers();
    writer.WriteObjectStart();
    writer.WriteKeyValuePair(halves.front().Get(value), halves.back().Get(value));
    writer.WriteObjectEnd();
}

}  // namespace Qev::JSON
