/*
 * Writes, reads, compares and converts to text the fields of one record class. The constructor
 * measures each field's offset on a sample instance and pairs it with the formatter for its type;
 * later calls add that offset to a record's address and hand the result to the formatter. A
 * field's index is its place in that list, and the binary form holds the fields in the same order
 * after an eight-byte header, with no names or tags, so reader and writer must agree on the order.
 */
#include "content/database/format/content_layout.h"
#include "content/database/format/formatter.h"
#include "content/database/format/static_caches.h"

namespace Qev::Reference {
namespace {

/// Walks a class's described fields, each of which it has resolved to an offset and a formatter beforehand.
class ClassFormatter final : public IClassFormatter {
public:
    ClassFormatter(const Base::Type& recordClass, int32_t typeIndex) : _class(recordClass), _typeIndex(typeIndex) {
        const Base::Value sample = recordClass.Create();
        const EntityRef& record = sample.Get<EntityRef>();
        // A `type_info` lives until the program ends, so the pointer outlasts the sample.
        _info = &typeid(record);
        // Offsets count from the `EntityRef` part of the object, the same origin that `AddressIn`
        // adds them to.
        const auto* start = reinterpret_cast<const std::byte*>(&record);
        for (const Base::Member* field : WireFields(recordClass)) {
            const auto* address = static_cast<const std::byte*>(field->Address(sample));
            // The count is taken before the push, so it equals the index the field is about to
            // get: 0 for the first.
            _fieldnameToInt.Add(field->name(), Base::Count(_fields));
            _fields.push_back({address - start, &StaticCaches::GetFormatter(field->type())});
        }
    }

    const Base::Type& recordClass() const override { return _class; }
    int32_t typeIndex() const override { return _typeIndex; }
    const Base::Map<std::string, int32_t>& fieldnameToInt() const override { return _fieldnameToInt; }
    std::unique_ptr<EntityRef> CreateInstance() const override { return _class.CreateUnique<EntityRef>(); }

    int32_t Serialize(const EntityRef& record, Bytes& output, ISerializationContext& context) const override {
        RequireRecordClass(record);
        const size_t start = output.size();
        AppendNumber(output, _typeIndex);
        // Holds the place of the length, which is known only once the fields are written.
        AppendNumber<int32_t>(output, 0);
        for (const Field& field : _fields) field.formatter->Serialize(output, AddressIn(record, field), context);
        const auto length = static_cast<int32_t>(output.size() - start);
        // `start` is an offset because appending may move the buffer. The length counts the header
        // too: 12 bytes of fields give 20, stored at `start` + 4.
        std::memcpy(output.data() + start + sizeof _typeIndex, &length, sizeof length);
        return length;
    }

    void Deserialize(EntityRef& record, ByteReader& input, IDeserializationContext& context) const override {
        RequireRecordClass(record);
        input.Take(headerSize);
        for (const Field& field : _fields) field.formatter->Deserialize(input, AddressIn(record, field), context);
    }

    Text SerializeFieldToString(const EntityRef& record, int32_t fieldIndex) const override {
        const Field* field = FieldAt(fieldIndex);
        // An index out of range gives the null text, not an error.
        return field ? field->formatter->SerializeToString(AddressIn(record, *field)) : Text();
    }

    void DeserializeFieldFromString(EntityRef& record, int32_t fieldIndex, const Text& text,
                                    IStringDeserializationContext& context) const override {
        if (const Field* field = FieldAt(fieldIndex))
            field->formatter->DeserializeFromString(text, AddressIn(record, *field), context);
    }

    bool AreFieldsEqual(const EntityRef& first, const EntityRef& second, int32_t fieldIndex) const override {
        const Field* field = FieldAt(fieldIndex);
        // An index out of range counts as unequal, even when both records are the same object.
        return field && field->formatter->AreEqual(AddressIn(first, *field), AddressIn(second, *field));
    }

    bool AreEqual(const EntityRef& first, const EntityRef& second) const override {
        for (int32_t index = 0; index < Base::Count(_fields); ++index) {
            if (!AreFieldsEqual(first, second, index)) return false;
        }
        return true;
    }

private:
    /// The type index and the record's length, which readers ignore.
    static constexpr int64_t headerSize = 8;

    struct Field {
        std::ptrdiff_t offset;
        // Not owned: the formatter must outlive this object.
        const Formatter* formatter;
    };

    const Field* FieldAt(int32_t index) const {
        return index >= 0 && index < Base::Count(_fields) ? &_fields[static_cast<size_t>(index)] : nullptr;
    }

    /// Before anything is written or read, so that a refusal leaves the bytes as they were.
    void RequireRecordClass(const EntityRef& record) const {
        // The pointer comparison is the quick path for the exact class. A subclass fails it and
        // passes by `IsAssignableFrom`, and then only the fields listed for `_class` are handled.
        if (&typeid(record) != _info && !_class.IsAssignableFrom(Base::RuntimeTypeOf(record)))
            throw Base::InvalidCastException(Base::Format("A {0} is not a {1}.", record.className(), _class.name()));
    }

    void* AddressIn(const EntityRef& record, const Field& field) const {
        RequireRecordClass(record);
        // Reading and writing share this function, so it drops the const; the methods that write
        // take a non-const record.
        return reinterpret_cast<std::byte*>(const_cast<EntityRef*>(&record)) + field.offset;
    }

    const Base::Type& _class;
    const std::type_info* _info = nullptr;
    int32_t _typeIndex;
    std::vector<Field> _fields;
    Base::Map<std::string, int32_t> _fieldnameToInt;
};

}  // namespace

std::unique_ptr<IClassFormatter> MakeClassFormatter(const Base::Type& recordClass, int32_t typeIndex) {
    return std::make_unique<ClassFormatter>(recordClass, typeIndex);
}

}  // namespace Qev::Reference
