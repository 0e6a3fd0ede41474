/*
 * Encodes references to records, lists, dictionaries and pairs, as bytes for a content file and as
 * text. `MakeCompositeFormatter` picks a formatter by the kind of the type. Collections and pairs
 * leave the work on their parts to an `EntryFormatter`, which takes the formatters of the key and
 * element types from `StaticCaches`, so nested types are handled by nesting formatters. Bytes
 * carry no tags or separators, so reading must follow exactly the order of writing. What varies
 * from call to call comes in through the context argument.
 */
#include "base/text.h"
#include "content/database/format/formatter.h"
#include "content/database/format/static_caches.h"

namespace Qev::Reference {
namespace {

constexpr std::string_view LIST_SEPARATOR = ",";
constexpr std::string_view DICT_SEPARATOR = "=";

/// A reference travels as the record's object index; its text form is the id, empty for null.
class EntityRefFormatter final : public Formatter {
public:
    explicit EntityRefFormatter(const Base::Type& type) : _type(type) {}

    // Asking for the index also queues a record met for the first time, so writing a reference
    // pulls its target into the file.
    void Serialize(Bytes& output, const void* value, ISerializationContext& context) const override {
        AppendNumber(output, context.GetObjectId(RecordAt(value)));
    }
    // The record stored here may still be unfilled, so nothing may look at its fields yet.
    void Deserialize(ByteReader& input, void* value, IDeserializationContext& context) const override {
        _type.Store(value, context.GetObjectById(input.Read<int32_t>()));
    }
    Text SerializeToString(const void* value) const override {
        const EntityRef* record = RecordAt(value);
        return record ? record->id.id() : Text("");
    }
    void DeserializeFromString(const Text& text, void* value, IStringDeserializationContext& context) const override {
        // An empty text stores null without asking the context, which is the reverse of what
        // `SerializeToString` gives for null.
        _type.Store(value, text.empty() ? Base::Value() : Base::Value::From(context.GetEntity(text)));
    }
    bool AreEqual(const void* first, const void* second) const override {
        const EntityRef* a = RecordAt(first);
        const EntityRef* b = RecordAt(second);
        // Two records are equal when their ids are, even if they are different objects. With a
        // null on either side the pointers are compared, which holds only when both are null.
        return a && b ? a->id == b->id : a == b;
    }

private:
    const EntityRef* RecordAt(const void* value) const { return _type.Load(value).TryGet<EntityRef>(); }

    const Base::Type& _type;
};

/// One element of a list (which has no key), one entry of a dictionary, or a pair.
class EntryFormatter {
public:
    // Two type arguments mean a dictionary or a pair. A list has no key formatter, and the null
    // `_key` is what the other methods go by.
    explicit EntryFormatter(const Base::Type& type)
        : _key(type.typeArguments().size() == 2 ? &StaticCaches::GetFormatter(type.keyType()) : nullptr),
          _element(StaticCaches::GetFormatter(type.elementType())) {}

    const Formatter& element() const { return _element; }

    void Serialize(Bytes& output, const void* key, const void* element, ISerializationContext& context) const {
        if (_key) _key->Serialize(output, key, context);
        _element.Serialize(output, element, context);
    }
    void Deserialize(ByteReader& input, void* key, void* element, IDeserializationContext& context) const {
        if (_key) _key->Deserialize(input, key, context);
        _element.Deserialize(input, element, context);
    }
    std::string Print(const void* key, const void* element) const {
        // Key 3 with element 7 gives "3=7"; in a list the element 7 gives just "7".
        std::string text = _key ? _key->SerializeToString(key) + std::string(DICT_SEPARATOR) : std::string();
        return text + _element.SerializeToString(element);
    }
    void Parse(const std::string& text, void* key, void* element, IStringDeserializationContext& context) const {
        // A list element gets the whole piece, so an equals sign within it is kept as text.
        if (!_key) return _element.DeserializeFromString(text, element, context);
        const std::vector<std::string> halves = Base::Split(text, DICT_SEPARATOR);
        // For "3=7" the element is parsed from "7" and then the key from "3". The checked access
        // refuses a piece that has no equals sign.
        _element.DeserializeFromString(Base::At(halves, 1), element, context);
        _key->DeserializeFromString(halves.front(), key, context);
    }
    // Needs a key formatter, so it must not be called for the entry of a list.
    bool AreKeysEqual(const void* first, const void* second) const { return _key->AreEqual(first, second); }

private:
    const Formatter* _key;
    const Formatter& _element;
};

/// A list or a dictionary: a count, then the entries in order. The separators of the text form are not escaped.
class CollectionFormatter final : public Formatter {
public:
    explicit CollectionFormatter(const Base::Type& type)
        : _type(type), _nullMark(Base::TypeOf<NullMark>()), _entry(type) {}

    void Serialize(Bytes& output, const void* value, ISerializationContext& context) const override {
        // Null is written as -1 and an empty collection as 0, so the bytes keep them apart. The
        // loop below adds nothing for null, because `IsNull` holds only at a count of zero.
        AppendNumber(output, IsNull(value) ? nullIndex : static_cast<int32_t>(_type.Count(value)));
        _type.ForEach(value, [&](void* key, void* element) { _entry.Serialize(output, key, element, context); });
    }

    void Deserialize(ByteReader& input, void* value, IDeserializationContext& context) const override {
        const auto count = input.Read<int32_t>();
        // An entry takes at least one byte, so a count above the bytes left must be false. With 20
        // bytes left, a count of 1000 is refused before `Reserve` can allocate for it.
        if (count < nullIndex || count > static_cast<int64_t>(input.remaining()))
            throw Base::InvalidDataException(Base::Format("A collection cannot have {0} entries here.", count));
        // The target may already hold entries, which would otherwise mix with those read or clash
        // with their keys.
        Reset(value, count == nullIndex);
        // The test keeps the -1 of a null collection from turning into a huge size.
        if (count > 0) _type.Reserve(value, static_cast<size_t>(count));
        for (int32_t index = 0; index < count; ++index)
            Add(value, [&](void* key, void* element) { _entry.Deserialize(input, key, element, context); });
    }

    Text SerializeToString(const void* value) const override {
        std::vector<std::string> pieces;
        // Null and empty both print as an empty text, so the text form does not tell them apart.
        _type.ForEach(value, [&](void* key, void* element) { pieces.push_back(_entry.Print(key, element)); });
        return Base::Join(LIST_SEPARATOR, pieces);
    }

    void DeserializeFromString(const Text& text, void* value, IStringDeserializationContext& context) const override {
        // Entries go into a separate collection first. If a piece cannot be parsed or a key comes
        // twice, the exception leaves `value` as it was.
        const Base::Value parsed = _type.Create();
        if (!text.empty()) {
            const std::vector<std::string> pieces = Base::Split(text, LIST_SEPARATOR);
            _type.Reserve(parsed.data(), pieces.size());
            for (const std::string& piece : pieces)
                Add(parsed.data(), [&](void* key, void* element) { _entry.Parse(piece, key, element, context); });
        }
        Reset(value, false);
        _type.Copy(value, parsed.data());
    }

    bool AreEqual(const void* first, const void* second) const override {
        // Null and empty are unequal here. Equal counts also make it enough to look up the entries
        // of one side, since the keys of a dictionary are distinct, and they keep `theirs[index]`
        // in range for lists.
        if (IsNull(first) != IsNull(second) || _type.Count(first) != _type.Count(second)) return false;
        const std::vector<Entry> ours = EntriesOf(first);
        const std::vector<Entry> theirs = EntriesOf(second);
        for (size_t index = 0; index < ours.size(); ++index) {
            // List elements are compared by position, dictionary entries by key whatever their
            // order.
            const Entry* counterpart = ours[index].key ? FindKey(theirs, ours[index].key) : &theirs[index];
            if (!counterpart || !_entry.element().AreEqual(ours[index].element, counterpart->element)) return false;
        }
        return true;
    }

private:
    // Borrows from the collection and copies nothing. The pointers are used after `ForEach` has
    // ended, so the collection must not change while entries are in use.
    struct Entry {
        const void* key;
        const void* element;
    };

    // Gives null for a collection type without a `NullMark`, so callers must test the result. The
    // cast lets the reading and the writing methods share this; only `Reset` writes through it.
    NullMark* MarkOf(const void* value) const {
        return static_cast<NullMark*>(_type.Upcast(const_cast<void*>(value), _nullMark));
    }

    bool IsNull(const void* value) const {
        const NullMark* mark = MarkOf(value);
        // The mark counts only while there are no entries. A collection marked null that has since
        // got two entries is written as a count of 2.
        return mark && mark->isMarkedNull() && _type.Count(value) == 0;
    }

    void Reset(void* value, bool isNull) const {
        if (_type.Count(value) != 0) _type.Clear(value);
        // The mark is set both ways, so a collection that was null before loses the mark. Without
        // a mark, null reads as empty.
        if (NullMark* mark = MarkOf(value)) mark->MarkNull(isNull);
    }

    void Add(void* value, Base::EntryCallback fill) const {
        // The key is filled inside the callback, so it has its final value before `Add` reports
        // whether it is new. For a list `key` is null and the check for a null key is skipped.
        const bool isNew = _type.Add(value, [&](void* key, void* element) {
            fill(key, element);
            if (key && _type.keyType().kind() == Base::TypeKind::Pointer && _type.keyType().Load(key).isNull())
                throw Base::InvalidDataException("A dictionary has a null key.");
        });
        // The text "1=2,1=3" ends here, as the second key 1 is not new.
        if (!isNew) throw Base::InvalidDataException("A dictionary has the same key twice.");
    }

    std::vector<Entry> EntriesOf(const void* value) const {
        std::vector<Entry> entries;
        _type.ForEach(value, [&](void* key, void* element) { entries.push_back({key, element}); });
        return entries;
    }

    /// Keys match as the dictionary matches them: records by identity, not by id.
    const Entry* FindKey(const std::vector<Entry>& entries, const void* key) const {
        for (const Entry& entry : entries) {
            if (_type.keyType().Equals(entry.key, key)) return &entry;
        }
        return nullptr;
    }

    const Base::Type& _type;
    const Base::Type& _nullMark;
    EntryFormatter _entry;
};

// Writes a pair as its key and then its value, with no count in front, since there are always two
// parts.
class KeyValuePairFormatter final : public Formatter {
public:
    explicit KeyValuePairFormatter(const Base::Type& type) : _type(type), _entry(type) {}

    void Serialize(Bytes& output, const void* pair, ISerializationContext& context) const override {
        _entry.Serialize(output, KeyOf(pair), ValueOf(pair), context);
    }
    void Deserialize(ByteReader& input, void* pair, IDeserializationContext& context) const override {
        _entry.Deserialize(input, KeyOf(pair), ValueOf(pair), context);
    }
    Text SerializeToString(const void* pair) const override { return _entry.Print(KeyOf(pair), ValueOf(pair)); }
    void DeserializeFromString(const Text& text, void* pair, IStringDeserializationContext& context) const override {
        _entry.Parse(text, KeyOf(pair), ValueOf(pair), context);
    }
    bool AreEqual(const void* first, const void* second) const override {
        // Keys that are references match by id here, through their formatter, unlike the keys of a
        // dictionary in `CollectionFormatter`.
        return _entry.AreKeysEqual(KeyOf(first), KeyOf(second)) &&
               _entry.element().AreEqual(ValueOf(first), ValueOf(second));
    }

private:
    // Relies on the pair type listing its key as the first member and its value as the last. The
    // address is writable even for a const pair, so the comparing and printing methods must only
    // read through it.
    void* KeyOf(const void* pair) const { return _type.ownMembers().front().Address(Base::Value::At(_type, pair)); }
    void* ValueOf(const void* pair) const { return _type.ownMembers().back().Address(Base::Value::At(_type, pair)); }

    const Base::Type& _type;
    EntryFormatter _entry;
};

}  // namespace

std::unique_ptr<Formatter> MakeCompositeFormatter(const Base::Type& type) {
    switch (type.kind()) {
        case Base::TypeKind::List:
        case Base::TypeKind::Map: return std::make_unique<CollectionFormatter>(type);
        case Base::TypeKind::Pair: return std::make_unique<KeyValuePairFormatter>(type);
        case Base::TypeKind::Pointer:
            // Pointers to `EntityRef` and to classes derived from it count as references; a
            // pointer to anything else has no formatter and gives null.
            return Base::TypeOf<EntityRef>().IsAssignableFrom(type) ? std::make_unique<EntityRefFormatter>(type)
                                                                    : nullptr;
        default: return nullptr;
    }
}

}  // namespace Qev::Reference
