/*
 * Turns parsed YAML documents into linked, typed records and writes those as a content file. The
 * entries are first indexed by id, then `like` is expanded and a record is created for each entry
 * that is not a pattern, along with the records written inside it. Fields are filled in a second
 * pass, where a reference is found either by the address of its YAML node or by its id. Nodes must
 * therefore stay in place between the two passes. The expanded fields outlive loading, as they
 * give the file and line for later problems.
 */
#include "content/authoring/authored_content.h"

#include "base/encoding.h"
#include "base/time.h"
#include "base/yaml/reader.h"
#include "content/database/format/content_file.h"
#include "content/database/format/static_caches.h"
#include "content/records/registration.h"

#include <algorithm>
#include <deque>
#include <sstream>

namespace Content {
namespace {

using namespace Qev::Reference;
using Base::Type;
using Base::TypeKind;
using Base::Value;
using Base::Yaml::Entry;
using Base::Yaml::Node;

// A pattern can be named in `like`, but makes no record of its own, so it may lack a class.
bool IsPattern(const std::string& id) { return id.starts_with('_'); }
bool IsReference(const Type& type) { return type.kind() == TypeKind::Pointer; }
// A tag is enough: `!AccessRef` with nothing after it is an inline record, while an untagged
// scalar is read as an id.
bool IsInlineRecord(const Node& node) { return node.isMap() || !node.tag().empty(); }

/// The top-level entries of all documents by id, and inheritance between them.
class Definitions {
public:
    // Keeps pointers into the documents instead of copies, so the documents must outlive this
    // object.
    Definitions(const std::vector<Node>& documents, bool replacesRepeatedIds) {
        for (const Node& document : documents) {
            for (const Entry& entry : document.entries()) {
                const Entry* earlier = _entries.GetValueOrDefault(entry.key.text());
                if (earlier && !replacesRepeatedIds)
                    entry.key.Fail(
                        Base::Format("the id '{0}' is already used at {1}", entry.key.text(), earlier->key.location()));
                // With replacement on, the later entry takes over the id for `like` as well, so
                // records that inherit from it get the new fields.
                _entries.Set(entry.key.text(), &entry);
            }
        }
    }

    const Base::Map<std::string, const Entry*>& entries() const { return _entries; }

    /// A record's own fields over those of the records that it is `like`, later ones over earlier ones.
    Node Expand(const Node& written, size_t depth = 0) const {
        // A chain without repeats can pass through each top-level entry once at most. With 3
        // entries, depths 1 to 3 can be three different models, but depth 4 must have met one of
        // them twice.
        if (depth > _entries.size()) written.Fail("'like' leads back to this record");
        // A class name alone, as in "key: !AccessRef", arrives as an empty scalar.
        const bool isBare = written.isScalar() && written.text().empty();
        Node expanded = written.EmptyMap();
        if (isBare) return expanded;
        if (const Node* like = written.Find("like")) {
            // Models are applied in the order written. With `like: [_a, _b]`, where `_a` has price
            // 5 and `_b` has price 7, the result is 7, unless the record writes a price itself.
            for (const Node& name : like->isList() ? like->items() : std::vector{*like}) {
                const Entry* model = _entries.GetValueOrDefault(name.text());
                if (!model) name.Fail(Base::Format("like: there is no top-level record or pattern '{0}'", name.text()));
                const Node inherited = Expand(model->value, depth + 1);
                // The class is inherited like a field: the last model that has one decides, but a
                // tag on the record itself wins.
                if (written.tag().empty() && !inherited.tag().empty()) expanded.SetTag(inherited.tag());
                for (const Entry& field : inherited.entries()) {
                    // An inherited id would give the model and its heirs the same id, which
                    // Declare refuses.
                    if (field.key.text() != "id") expanded.Set(field.key, field.value);
                }
            }
        }
        // Own fields go in last so that they replace inherited ones. `like` is dropped because it
        // is an instruction to this class and not a field of the record.
        for (const Entry& field : written.entries()) {
            if (field.key.text() != "like") expanded.Set(field.key, field.value);
        }
        return expanded;
    }

private:
    Base::Map<std::string, const Entry*> _entries;
};

/// A record and its fields, with inheritance applied.
struct Draft {
    std::unique_ptr<EntityRef> record;
    Node fields;
};

/// Creates every record first, inline ones too, and fills them afterwards, so that references may point anywhere.
class RecordLoader final : Base::Yaml::Reader, IStringDeserializationContext {
public:
    explicit RecordLoader(const Definitions& definitions) : _definitions(definitions) {}

    std::deque<Draft> Load() {
        // Top-level records pass no declared class, which is how Declare and ClassOf tell them
        // from inline ones.
        for (const auto& [id, entry] : _definitions.entries()) {
            if (!IsPattern(id)) Declare(entry->value, id, nullptr);
        }
        for (Draft& draft : _drafts) Fill(draft);
        return std::move(_drafts);
    }

private:
    /// A pattern that holds an inline record like itself would never end.
    static constexpr int maxInlineDepth = 32;

    // Creates the record with its id and class but leaves its other fields unread, then does the
    // same for the records written inside it. An inline record without an id gets its path as id:
    // the second item of the list `packs` in `shop` becomes `shop.packs.1`.
    const EntityRef& Declare(const Node& written, std::string id, const Type* declaredClass, int depth = 0) {
        // Expand cannot catch this case, because each level of nesting starts a new `like` chain
        // that ends normally.
        if (depth > maxInlineDepth) written.Fail("inline records nest without end");
        Node fields = _definitions.Expand(written);
        // Expand has removed inherited ids, so this one was written on the record itself. It may
        // rename an inline record, but must equal the key of a top-level one.
        if (const Node* ownId = fields.Find("id")) {
            if (!declaredClass && ownId->text() != id) ownId->Fail(id + ": the key of a top-level record is its id");
            id = ownId->text();
        }
        const Type& recordClass = ClassOf(fields, id, declaredClass);
        if (const Draft* earlier = _byId.GetValueOrDefault(id))
            fields.Fail(Base::Format("the id '{0}' is already used at {1}", id, earlier->fields.location()));

        // The fields move into the draft before they are walked, since the node addresses noted
        // below must be the ones that Fill meets later. Adding to the end of a deque leaves
        // earlier drafts in place, so `draft` and the stored pointers survive the recursion.
        Draft& draft = _drafts.emplace_back(Draft{recordClass.CreateUnique<EntityRef>(), std::move(fields)});
        draft.record->id = id;
        _byId.Add(id, &draft);
        for (const Entry& field : draft.fields.entries()) {
            if (const Base::Member* member = recordClass.FindMember(field.key.text()))
                DeclareInline(draft, field.value, member->type(), id + "." + member->name(), depth + 1);
        }
        return *draft.record;
    }

    /// Copies of a node share what it holds, so records that inherit one list, or a record that holds it twice
    /// through an alias, meet the same nodes: an inline record is one per record that holds it.
    void DeclareInline(const Draft& owner, const Node& node, const Type& type, const std::string& id, int depth) {
        if (IsReference(type) && IsInlineRecord(node)) {
            // A node reached twice within one owner keeps its first record. Declaring it again
            // would fail on the repeated id if it writes its own.
            if (!_inlineRecords.ContainsKey({&owner, &node}))
                _inlineRecords.Add({&owner, &node}, &Declare(node, id, &type.elementType(), depth));
        } else if (type.kind() == TypeKind::List && node.isList()) {
            // Positions count from 0 and nest, so a list within a list gives ids such as
            // `grid.0.1`. Dictionaries are not entered, so a reference in one has to be an id.
            int index = 0;
            for (const Node& item : node.items())
                DeclareInline(owner, item, type.elementType(), id + "." + std::to_string(index++), depth);
        }
    }

    static const Type& ClassOf(const Node& fields, const std::string& id, const Type* declaredClass) {
        if (fields.tag().empty() && !declaredClass) fields.Fail(id + ": the record needs a class, as in '!WareRef'");
        // A tag on the node takes precedence, which lets a field declared with a base class hold a
        // record of a subclass.
        const std::string& name = fields.tag().empty() ? declaredClass->name() : fields.tag();
        if (const Type* concrete = StaticCaches::nameToType().GetValueOrDefault(name)) return *concrete;
        const bool isAbstract = Type::Find(name, Base::TypeOf<EntityRef>()) != nullptr;
        fields.Fail(Base::Format(isAbstract ? "{0}: the class {1} is abstract" : "{0}: there is no record class {1}",
                                 id, name));
    }

    void Fill(Draft& draft) {
        const Scope scope(*this, draft.record->id);
        // ReadReference uses this draft as half of its lookup key, so it must be set before the
        // members are read.
        _filling = &draft;
        const Value record = Value::Borrow(*draft.record);
        ReadMembers(draft.fields, record, {"id"});
        for (const Base::Member* field : record.type().Members()) {
            if (!field->type().isContainer()) continue;
            // An omitted collection is empty, except for the one in which null means "all".
            const Node* written = draft.fields.Find(field->name());
            // A written field is null just when its node is null, so `[]` stays an empty
            // collection.
            const bool isNull = written ? written->isNull() : field->name() == "relevantSpawnerIndices";
            Value::At(field->type(), field->Address(record)).Get<NullMark>().MarkNull(isNull);
        }
    }

    // Returns true when the value has been stored here, and false to leave the node to the base
    // reader, as for null.
    bool ReadCustom(const Node& node, const Type& type, void* object) override {
        if (node.isNull()) return false;
        if (IsReference(type)) {
            ReadReference(node, type, object);
        } else if (type.Is<Base::DateTime>() || type.Is<Base::TimeSpan>()) {
            if (!node.isScalar()) Fail(node, "expected a date or a time span");
            StaticCaches::GetFormatter(type).DeserializeFromString(node.text(), object, *this);
        } else if (type.kind() == TypeKind::Enum && node.isScalar()) {
            type.Parse(object, node.text());
            // Accepts values from -32768 to 32767.
            if (!std::in_range<int16_t>(type.LoadInteger(object))) Fail(node, node.text() + " does not fit in 16 bits");
        } else {
            return false;
        }
        return true;
    }

    void ReadReference(const Node& node, const Type& type, void* object) {
        // The inline lookup comes first because a tagged scalar also has text, which would
        // otherwise be taken for an id.
        const EntityRef* target = _inlineRecords.GetValueOrDefault({_filling, &node});
        if (!target && (!node.isScalar() || !node.tag().empty()))
            Fail(node, "expected the id of a " + type.elementType().name());
        if (!target) target = GetEntity(node.text());
        // An id can name a record of any class, so the class is compared before the pointer is
        // stored.
        if (!type.IsAssignableFrom(Base::RuntimeTypeOf(*target)))
            Fail(node,
                 Base::Format("'{0}' is a {1}, not a {2}", target->id, target->className(), type.elementType().name()));
        type.Store(object, Value::From(target));
    }

    const EntityRef* GetEntity(const EntityRefId& id) override {
        const Draft* draft = _byId.GetValueOrDefault(id);
        if (!draft) throw Base::KeyNotFoundException(Base::Format("there is no record '{0}'", id));
        return draft->record.get();
    }

    const Definitions& _definitions;
    // Owns the records until Load hands them over. The maps below hold plain pointers into it.
    std::deque<Draft> _drafts;
    Base::Map<std::string, const Draft*> _byId;
    Base::Map<std::pair<const Draft*, const Node*>, const EntityRef*> _inlineRecords;
    const Draft* _filling = nullptr;
};

}  // namespace

AuthoredContent::AuthoredContent(const std::vector<Node>& documents, bool replacesRepeatedIds) {
    Vyx::Portable::Reference::RegisterContentRecordsTypes();
    ReferenceInitializer::Init();
    const Definitions definitions(documents, replacesRepeatedIds);
    Records records;
    // The loader is gone once Load returns, but the returned deque lives until the loop ends.
    for (Draft& draft : RecordLoader(definitions).Load()) {
        // The address is taken before the record moves on. Moving a unique_ptr leaves the record
        // where it is, so this key stays valid.
        _sources.Add(draft.record.get(), std::move(draft.fields));
        records.push_back(std::move(draft.record));
    }
    _records = std::make_unique<Reference>(std::move(records), "");
}

std::vector<Node> AuthoredContent::ReadFolder(const std::filesystem::path& folder) {
    if (!std::filesystem::is_directory(folder))
        throw Base::FileNotFoundException(folder.string() + " is not a folder.");
    std::vector<std::filesystem::path> paths;
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder)) {
        if (file.path().extension() == ".yaml") paths.push_back(file.path());
    }
    // A directory iterator promises no order. Sorting makes runs repeatable and settles which file
    // wins when repeated ids are replaced.
    std::sort(paths.begin(), paths.end());
    std::vector<Node> documents;
    for (const std::filesystem::path& path : paths) documents.push_back(Base::Yaml::ParseFile(path));
    return documents;
}

std::string AuthoredContent::LocationOf(const EntityRef& record, std::string_view field) const {
    // The record must belong to this content, as the lookup goes by its address and not by its id.
    const Node& fields = _sources.At(&record);
    const Node* written = fields.Find(field);
    return (written ? *written : fields).location();
}

Bytes AuthoredContent::Compile() const {
    std::ostringstream stream;
    ReferenceSerializer::Serialize(_records->GetAll<EntityRef>(), stream);
    const std::span<const uint8_t> bytes = Base::AsBytes(stream.view());
    // The span looks into the stream's buffer, so the bytes are copied out before the stream ends.
    return {bytes.begin(), bytes.end()};
}

}  // namespace Content
