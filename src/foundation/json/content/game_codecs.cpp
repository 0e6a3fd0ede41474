/*
 * Builds the codecs of the game and defines how record references, record ids and null-marked
 * types look in JSON. The factories start from common options and differ in the attributes they
 * accept, in leaving out empty fields, and in whether a database is there to resolve records.
 * Reference and id converters share the helpers that map a null text to JSON null, and the
 * null-mark converter uses them for its text type.
 */
#include "foundation/json/content/game_codecs.h"

#include "foundation/json/codec.h"
#include "foundation/json/translator.h"

namespace Qev::JSON {
namespace {

using Base::Type;
using Base::TypeOf;
using Base::Value;
using Reference::EntityRef;
using Reference::EntityRefId;
using Reference::NullMark;
using Reference::Text;

CodecOptions CommonOptions() {
    // The content types are registered before any converter or codec is made from these options.
    Reference::RegisterContentDatabaseTypes();
    return {.converters = {std::make_shared<EntityRefIdConverter>(), std::make_shared<NullMarkConverter>(),
                           std::make_shared<DateTimeConverter>(), std::make_shared<FixedPointConverter>()}};
}

CodecOptions RootOptions() {
    CodecOptions options = CommonOptions();
    options.serializableAttributes = Base::Serialized;
    return options;
}

Text ReadText(Translator& translator) {
    // Reading an optional keeps null apart from an empty string: null gives a Text without a
    // value, and "" gives an empty Text.
    const auto text = translator.ReadDefaultValue<std::optional<std::string>>();
    return text ? Text(*text) : Text();
}

void WriteText(Writer& writer, const Text& text) {
    if (text.isNull()) {
        writer.WriteValue(nullptr);
    } else {
        writer.WriteString(text);
    }
}

}  // namespace

std::shared_ptr<IJSON> MakeRootCodec() { return std::make_shared<JSONCodec>(RootOptions()); }

std::shared_ptr<IJSON> MakeKeptLinesCodec() {
    CodecOptions options = RootOptions();
    options.leavesOutEmptyFields = true;
    return std::make_shared<JSONCodec>(std::move(options));
}

std::shared_ptr<IJSON> MakeContentCodec(std::shared_ptr<const Reference::IReference> reference) {
    CodecOptions options = CommonOptions();
    // Only this codec has a database to look records up in, so only here is a record written as
    // its id.
    options.converters.push_back(std::make_shared<EntityRefConverter>(std::move(reference)));
    return std::make_shared<JSONCodec>(std::move(options));
}

EntityRefConverter::EntityRefConverter(std::shared_ptr<const Reference::IReference> reference)
    : Converter(TypeOf<EntityRef>(), TypeMatching::SameOrDerived), _reference(std::move(reference)) {}

Value EntityRefConverter::Read(Translator& translator, const Type&) const {
    // The value borrows the record that the database returns and makes no copy, so the database
    // must outlive what was decoded.
    return Value::Borrow(Base::Deref(_reference).Get(ReadText(translator)));
}

void EntityRefConverter::Write(Writer& writer, const Value& value, const Type*) const {
    WriteText(writer, value.Get<EntityRef>().id.id());
}

EntityRefIdConverter::EntityRefIdConverter() : Converter(TypeOf<EntityRefId>(), TypeMatching::Exact) {}

Value EntityRefIdConverter::Read(Translator& translator, const Type&) const {
    return Value::From(EntityRefId(ReadText(translator)));
}

void EntityRefIdConverter::Write(Writer& writer, const Value& value, const Type*) const {
    WriteText(writer, value.Get<EntityRefId>().id());
}

NullMarkConverter::NullMarkConverter() : Converter(TypeOf<NullMark>(), TypeMatching::SameOrDerived) {}

Value NullMarkConverter::Read(Translator& translator, const Type& type) const {
    Value value = type.Create();
    // The new object is filled through its own address, so reading a fresh value and reading into
    // an existing one follow the same path.
    ReadInto(translator, type, value.data());
    return value;
}

// In place, because a reflected copy of a collection takes its elements and not its mark.
void NullMarkConverter::ReadInto(Translator& translator, const Type& type, void* object) const {
    // A pointer holds no mark itself, so the base class handles it.
    if (type.kind() == Base::TypeKind::Pointer) return Converter::ReadInto(translator, type, object);
    const Value value = Value::At(type, object);
    if (auto* text = value.TryGet<Text>()) {
        *text = ReadText(translator);
    } else {
        translator.ReadDefaultValue(type, object);
        // The mark is cleared after the elements are read. A collection that was marked null
        // before and now reads [] is then empty but not null, and Write does not turn it back into
        // null.
        value.Get<NullMark>().MarkNull(false);
    }
}

void NullMarkConverter::Write(Writer& writer, const Value& value, const Type* declaredType) const {
    if (const auto* text = value.TryGet<Text>()) {
        // The mark counts only while the collection is empty. One that was marked null and has
        // since gained elements is written with them, so a stale mark loses no data.
        WriteText(writer, *text);
    } else if (value.Get<NullMark>().isMarkedNull() && value.type().Count(value.data()) == 0) {
        writer.WriteValue(nullptr);
    } else {
        writer.WriteDefaultValue(value, declaredType);
    }
}

}  // namespace Qev::JSON
