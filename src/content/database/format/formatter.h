#pragma once

#include "base/reflection/value.h"
#include "content/database/entity_ref.h"
#include "content/database/format/bytes.h"

#include <optional>

namespace Qev::Reference {

/// What stands in the file for a null text, reference or collection.
inline constexpr int32_t nullIndex = -1;

/// Numbers the records and the texts of the file being written.
class ISerializationContext {
public:
    virtual ~ISerializationContext() = default;

    /// A record met for the first time is queued, so that it ends up in the file.
    virtual int32_t GetObjectId(const EntityRef* record) = 0;
    virtual int32_t GetStringId(const std::string* text) = 0;
};

/// Gives the records and the texts of the file being read. `nullIndex` gives null, any other bad index an error.
class IDeserializationContext {
public:
    virtual ~IDeserializationContext() = default;

    /// The record may not be filled yet.
    virtual Base::Value GetObjectById(int32_t id) = 0;
    virtual std::optional<std::string_view> GetStringById(int32_t id) = 0;
};

/// Resolves the ids in a text form.
class IStringDeserializationContext {
public:
    virtual ~IStringDeserializationContext() = default;

    virtual const EntityRef* GetEntity(const EntityRefId& id) = 0;
};

/// Encodes the values of one field type, as bytes and as text. Each `value` points at an object of that type.
/// Formatters have no state; `StaticCaches::GetFormatter` shares one per type.
class Formatter {
public:
    virtual ~Formatter() = default;

    virtual void Serialize(Bytes& output, const void* value, ISerializationContext& context) const = 0;
    virtual void Deserialize(ByteReader& input, void* value, IDeserializationContext& context) const = 0;
    virtual Text SerializeToString(const void* value) const = 0;
    /// A null or empty text gives the default, and an empty collection. Texts and ids are taken as they are.
    virtual void DeserializeFromString(const Text& text, void* value, IStringDeserializationContext& context) const = 0;
    virtual bool AreEqual(const void* first, const void* second) const = 0;
};

/// Numbers, booleans, enums, dates, spans, texts and ids. Null for any other type.
std::unique_ptr<Formatter> MakePrimitiveFormatter(const Base::Type& type);
/// Lists, dictionaries, pairs and references to records. Null for any other type.
std::unique_ptr<Formatter> MakeCompositeFormatter(const Base::Type& type);

/// Creates, encodes and compares the records of one class. A field index is a position in the wire order: `id` first,
/// then all other fields, inherited ones among them, sorted by the bytes of their names.
class IClassFormatter {
public:
    virtual ~IClassFormatter() = default;

    virtual const Base::Type& recordClass() const = 0;
    virtual int32_t typeIndex() const = 0;
    virtual const Base::Map<std::string, int32_t>& fieldnameToInt() const = 0;

    virtual std::unique_ptr<EntityRef> CreateInstance() const = 0;
    /// Appends the header and the fields, and returns their length.
    virtual int32_t Serialize(const EntityRef& record, Bytes& output, ISerializationContext& context) const = 0;
    /// `input` stands at the record's header.
    virtual void Deserialize(EntityRef& record, ByteReader& input, IDeserializationContext& context) const = 0;

    /// An index that names no field gives null, changes nothing and is never equal.
    virtual Text SerializeFieldToString(const EntityRef& record, int32_t fieldIndex) const = 0;
    virtual void DeserializeFieldFromString(EntityRef& record, int32_t fieldIndex, const Text& text,
                                            IStringDeserializationContext& context) const = 0;
    virtual bool AreFieldsEqual(const EntityRef& first, const EntityRef& second, int32_t fieldIndex) const = 0;
    virtual bool AreEqual(const EntityRef& first, const EntityRef& second) const = 0;
};

/// The formatter of a described record class.
std::unique_ptr<IClassFormatter> MakeClassFormatter(const Base::Type& recordClass, int32_t typeIndex);

}  // namespace Qev::Reference
